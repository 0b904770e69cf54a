// Two names of one file are one file, whatever the spelling; two files are two.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "platform/FileIdentity.h"
#include "tests/support/TempDir.h"

namespace {

// Builds one log with a symbolic link, a hard link and a byte-identical copy beside it, then asks
// IsSameFile about pairs of them. Names are compared first and open descriptors after, so both
// forms of the call are held to the same idea of identity.
TEST(FileIdentity, NamesAndDescriptorsOfOneFile) {
    CTempDir dir;
    WriteFileBytes(dir.File("log.qlg"), "QLG\x01");
    WriteFileBytes(dir.File("copy.qlg"), "QLG\x01");
    std::filesystem::create_directory(dir.File("sub"));
    std::filesystem::create_symlink(dir.File("log.qlg"), dir.File("sub/link.csv"));
    std::filesystem::create_hard_link(dir.File("log.qlg"), dir.File("hard.csv"));
    const std::string strLog = dir.File("log.qlg");

    const std::pair<std::string, bool> kNames[] = {
        {strLog, true},
        {dir.File("sub/../log.qlg"), true},
        {dir.File("./log.qlg"), true},
        {dir.File("sub/link.csv"), true},
        {dir.File("hard.csv"), true},
        {dir.File("copy.qlg"), false},  // the same bytes, another file
        {dir.File("missing.csv"), false},
        {dir.File("sub"), false},
    };
    // Both argument orders are tried: a missing name or a folder must give false on either side.
    for (const auto& [strName, bSame] : kNames) {
        EXPECT_EQ(IsSameFile(strName, strLog), bSame) << strName;
        EXPECT_EQ(IsSameFile(strLog, strName), bSame) << strName;
    }

    const int nLog = ::open(strLog.c_str(), O_RDONLY | O_CLOEXEC);
    // open() follows the symbolic link, so this descriptor reaches log.qlg itself, and its
    // different access flags must not matter.
    const int nLink = ::open(dir.File("sub/link.csv").c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    const int nCopy = ::open(dir.File("copy.qlg").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_TRUE(IsSameFile(nLog, nLink));
    EXPECT_FALSE(IsSameFile(nLog, nCopy));
    // A failed open() returns -1, which must not match an open file.
    EXPECT_FALSE(IsSameFile(nLog, -1));
    ::close(nLog);
    ::close(nLink);
    ::close(nCopy);
}

}  // namespace
