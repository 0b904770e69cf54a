#include "components/DbTableReader.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "components/AccessTableReader.h"
#include "components/DbTable.h"
#include "components/SqliteTableReader.h"

namespace {

constexpr std::size_t HEADER_BYTES = 20;

// Bytes 4 to 19 of an Access file: the format name and a zero byte.
constexpr char JET_SIGNATURE[] = "Standard Jet DB";
constexpr char ACE_SIGNATURE[] = "Standard ACE DB";
// Bytes 0 to 15 of a SQLite file, the zero byte included.
constexpr char SQLITE_SIGNATURE[] = "SQLite format 3";

bool HasBytesAt(const std::string& strHeader, std::size_t nAt, const char* pBytes,
                std::size_t nCount) {
    return strHeader.size() >= nAt + nCount &&
           std::memcmp(strHeader.data() + nAt, pBytes, nCount) == 0;
}

// The file's first bytes; throws when the file cannot be read.
std::string ReadHeader(const std::string& strPath) {
    struct stat info {};
    if (::stat(strPath.c_str(), &info) != 0) {
        throw CDbError(DB_ERROR_OPEN,
                       "Cannot open the database '" + strPath + "': " + std::strerror(errno) + ".");
    }
    if (S_ISDIR(info.st_mode)) {
        throw CDbError(DB_ERROR_OPEN,
                       "Cannot open the database '" + strPath + "': it is a folder, not a file.");
    }
    std::ifstream input(strPath, std::ios::binary);
    if (!input) {
        throw CDbError(DB_ERROR_OPEN,
                       "Cannot open the database '" + strPath + "': " + std::strerror(errno) + ".");
    }
    std::string strHeader(HEADER_BYTES, '\0');
    input.read(strHeader.data(), static_cast<std::streamsize>(strHeader.size()));
    strHeader.resize(static_cast<std::size_t>(input.gcount()));
    return strHeader;
}

}  // namespace

DbFileKind DbFileKindOfHeader(const std::string& strHeader) {
    // sizeof includes the terminating zero, which both formats store.
    if (HasBytesAt(strHeader, 4, JET_SIGNATURE, sizeof JET_SIGNATURE) ||
        HasBytesAt(strHeader, 4, ACE_SIGNATURE, sizeof ACE_SIGNATURE)) {
        return DB_FILE_ACCESS;
    }
    if (HasBytesAt(strHeader, 0, SQLITE_SIGNATURE, sizeof SQLITE_SIGNATURE)) {
        return DB_FILE_SQLITE;
    }
    return DB_FILE_UNKNOWN;
}

std::unique_ptr<IDbTableReader> OpenDbTableReader(const std::string& strPath,
                                                  const std::string& strTable) {
    switch (DbFileKindOfHeader(ReadHeader(strPath))) {
        case DB_FILE_ACCESS:
            return std::make_unique<CAccessTableReader>(strPath, strTable);
        case DB_FILE_SQLITE:
            return std::make_unique<CSqliteTableReader>(strPath, strTable);
        case DB_FILE_UNKNOWN:
            break;
    }
    throw CDbError(DB_ERROR_OPEN, "Cannot open the database '" + strPath +
                                      "': it is neither an Access nor a SQLite database.");
}
