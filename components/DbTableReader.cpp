#include "components/DbTableReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "components/AccessTableReader.h"
#include "components/DbError.h"
#include "components/SqliteTableReader.h"
#include "platform/RegularFile.h"

namespace {

constexpr std::size_t kHeaderBytes = 20;

// Bytes 4 to 19 of an Access file: the format name and a zero byte.
constexpr char kJetSignature[] = "Standard Jet DB";
constexpr char kAceSignature[] = "Standard ACE DB";
// Bytes 0 to 15 of a SQLite file, the zero byte included.
constexpr char kSqliteSignature[] = "SQLite format 3";

bool HasBytesAt(const std::string& strHeader, std::size_t nAt, const char* pBytes,
                std::size_t nCount) {
    return strHeader.size() >= nAt + nCount &&
           std::memcmp(strHeader.data() + nAt, pBytes, nCount) == 0;
}

// The file's first bytes; throws when the file cannot be read or is not a regular file.
std::string ReadHeader(const std::string& strPath) {
    std::string strError;
    int nFd = OpenRegularFileForReading(strPath, strError);
    if (nFd < 0) {
        if (strError == "it is a folder") {
            strError += ", not a file";
        }
        throw CDbError(DB_ERROR_OPEN,
                       "Cannot open the database '" + strPath + "': " + strError + ".");
    }
    std::string strHeader(kHeaderBytes, '\0');
    std::size_t nRead = 0;
    while (nRead < strHeader.size()) {
        ssize_t n = ::read(nFd, strHeader.data() + nRead, strHeader.size() - nRead);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        nRead += static_cast<std::size_t>(n);
    }
    ::close(nFd);
    strHeader.resize(nRead);
    return strHeader;
}

}  // namespace

DbFileKind DbFileKindOfHeader(const std::string& strHeader) {
    // sizeof includes the terminating zero, which both formats store.
    if (HasBytesAt(strHeader, 4, kJetSignature, sizeof kJetSignature) ||
        HasBytesAt(strHeader, 4, kAceSignature, sizeof kAceSignature)) {
        return DB_FILE_ACCESS;
    }
    if (HasBytesAt(strHeader, 0, kSqliteSignature, sizeof kSqliteSignature)) {
        return DB_FILE_SQLITE;
    }
    return DB_FILE_UNKNOWN;
}

bool SqliteHeaderSaysWal(const std::string& strHeader) {
    // Bytes 18 and 19: the file format's write and read versions, 2 in WAL mode.
    return strHeader.size() < 20 || strHeader[18] != 1 || strHeader[19] != 1;
}

std::unique_ptr<IDbTableReader> OpenDbTableReader(const std::string& strPath,
                                                  const std::string& strTable) {
    const std::string strHeader = ReadHeader(strPath);
    switch (DbFileKindOfHeader(strHeader)) {
        case DB_FILE_ACCESS:
            return std::make_unique<CAccessTableReader>(strPath, strTable);
        case DB_FILE_SQLITE:
            return std::make_unique<CSqliteTableReader>(strPath, strTable,
                                                        SqliteHeaderSaysWal(strHeader));
        case DB_FILE_UNKNOWN:
            break;
    }
    throw CDbError(DB_ERROR_OPEN, "Cannot open the database '" + strPath +
                                      "': it is neither an Access nor a SQLite database.");
}
