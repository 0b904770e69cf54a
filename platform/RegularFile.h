// Opening a file for reading only when it is a regular file. Opening a named pipe for
// reading blocks until a writer comes, and a device such as /dev/zero never ends: neither
// may stand for a file the system reads.
#pragma once

#include <cstdint>
#include <string>

// Opens strPath for reading (close-on-exec). The open itself never blocks; a folder, named
// pipe, device or socket is refused. Returns the descriptor, in blocking mode, or -1 with
// the reason in strError: the system's text, "it is a folder" or "it is not a regular file".
int OpenRegularFileForReading(const std::string& strPath, std::string& strError);

// Reads the whole regular file strPath into strBytes. False with the reason in strError
// when it cannot be opened (as above) or read, or holds more than nMaxBytes bytes
// ("it is larger than N bytes").
bool ReadRegularFile(const std::string& strPath, std::uint64_t nMaxBytes, std::string& strBytes,
                     std::string& strError);
