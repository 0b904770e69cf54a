/*
 * Creates a uniquely named folder, deletes its whole tree at the end of the object's life, and
 * reads and writes whole files as raw bytes.
 */
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

CTempDir::CTempDir() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "ostrell-test-XXXXXX");
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buffer(strTemplate.begin(), strTemplate.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_strPath = buffer.data();
}

CTempDir::~CTempDir() {
    // The error-code overloads are used throughout, because an exception must not leave a
    // destructor.
    std::error_code error;
    // Make read-only folders made by tests removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(m_strPath, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // A folder gets its permissions before the increment descends into it; otherwise an
        // unreadable one could not be listed.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(m_strPath, error);
}

std::string CTempDir::File(const std::string& strName) const {
    return m_strPath + "/" + strName;
}

std::string ReadFileBytes(const std::string& strPath) {
    std::ifstream input(strPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << input.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& strPath, const std::string& strBytes) {
    std::ofstream output(strPath, std::ios::binary | std::ios::trunc);
    output.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}
