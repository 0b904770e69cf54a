// The logs of --files-from: one path a line, from a file or standard input ("-").
#pragma once

#include <istream>
#include <string>
#include <vector>

// Appends the path of every line of the stream to logs: a line's "\r" ending is dropped, an
// empty line is skipped, every other character is part of the path.
void ReadLogList(std::istream& input, std::vector<std::string>& logs);

// Reads the list from strPath ("-": standard input). False with the message when the file
// cannot be read.
bool ReadLogListFile(const std::string& strPath, std::vector<std::string>& logs,
                     std::string& strError);
