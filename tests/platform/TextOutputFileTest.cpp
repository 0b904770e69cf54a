// The output file's lock, which keeps the texts of writers of one file apart, and its check
// at close that the file still has a name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/TextOutputFile.h"
#include "tests/support/TempDir.h"

namespace {

// Whether another writer could lock the file now.
bool CanLock(const std::string& strPath) {
    int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0) {
        return false;
    }
    const bool bLocked = ::flock(nFd, LOCK_EX | LOCK_NB) == 0;
    ::close(nFd);
    return bLocked;
}

TEST(TextOutputFile, HoldsALockFromItsFirstWriteToTheFileUntilItIsClosed) {
    CTempDir dir;
    const std::string strPath = dir.File("out.csv");
    CTextOutputFile file;
    ASSERT_TRUE(file.Open(strPath));
    file.WriteString("Log File Name: x\n");
    // Still in the buffer: opening and the header lines never wait for another writer.
    EXPECT_TRUE(CanLock(strPath));
    file.WriteRaw(std::string(3 << 20, 'x'));  // more than the buffer: it reaches the file
    EXPECT_FALSE(CanLock(strPath));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(CanLock(strPath));
    EXPECT_EQ(ReadFileBytes(strPath), "Log File Name: x\r\n" + std::string(3 << 20, 'x'));
}

TEST(TextOutputFile, AFileThatLostItsNameWhileWrittenFailsAtClose) {
    const struct {
        const char* pName;
        std::function<void(const CTempDir&)> change;
        bool bClosesWell;
    } kCases[] = {
        {"file deleted", [](const CTempDir& d) { std::filesystem::remove(d.File("out/a.csv")); },
         false},
        {"folder deleted", [](const CTempDir& d) { std::filesystem::remove_all(d.File("out")); },
         false},
        {"file renamed",
         [](const CTempDir& d) {
             std::filesystem::rename(d.File("out/a.csv"), d.File("out/b.csv"));
         },
         true},
        {"nothing", [](const CTempDir&) {}, true},
    };
    for (const auto& [pName, change, bClosesWell] : kCases) {
        SCOPED_TRACE(pName);
        CTempDir dir;
        std::filesystem::create_directory(dir.File("out"));
        CTextOutputFile file;
        ASSERT_TRUE(file.Open(dir.File("out/a.csv")));
        file.WriteRaw(std::string(2 << 20, 'x'));
        change(dir);
        file.WriteRaw("end\r\n");
        EXPECT_EQ(file.Close(), bClosesWell);
        if (!bClosesWell) {
            EXPECT_NE(file.GetErrorText().find("was deleted while it was written"),
                      std::string::npos)
                << file.GetErrorText();
        }
    }
}

TEST(TextOutputFile, AFileWithoutANameFromTheStartClosesWell) {
    const int nFd = ::memfd_create("ostrell-test", MFD_CLOEXEC);
    ASSERT_GE(nFd, 0);
    CTextOutputFile file;
    ASSERT_TRUE(file.Open("/proc/self/fd/" + std::to_string(nFd)));
    file.WriteString("text\n");
    EXPECT_TRUE(file.Close());
    ::close(nFd);
}

// A writer cuts back only what it wrote itself: the file's earlier text stays, what follows
// the cut is appended after it, and a cut beyond the end is refused as a failed write.
TEST(TextOutputFile, CutsBackToAnEarlierSizeAndAppendsAfterIt) {
    CTempDir dir;
    const std::string strPath = dir.File("out.csv");
    {
        CTextOutputFile earlier;
        ASSERT_TRUE(earlier.Open(strPath));
        earlier.WriteRaw("earlier\r\n");
        ASSERT_TRUE(earlier.Close());
    }
    CTextOutputFile file;
    ASSERT_TRUE(file.Open(strPath));
    EXPECT_TRUE(file.IsRegularFile());
    file.WriteRaw("header\r\n");
    const std::int64_t nMark = file.FlushAndGetSize();
    EXPECT_EQ(nMark, 17);
    file.WriteRaw("columns A\r\nrow 1\r\n");
    ASSERT_TRUE(file.CutBackTo(static_cast<std::uint64_t>(nMark)));
    file.WriteRaw("columns A,B\r\nrow 1,\r\n");
    EXPECT_FALSE(file.HasFailed());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(strPath), "earlier\r\nheader\r\ncolumns A,B\r\nrow 1,\r\n");

    CTextOutputFile beyond;
    ASSERT_TRUE(beyond.Open(strPath));
    EXPECT_FALSE(beyond.CutBackTo(1000));
    EXPECT_TRUE(beyond.HasFailed());
    beyond.Close();

    CTextOutputFile device;
    ASSERT_TRUE(device.Open("/dev/null"));
    EXPECT_FALSE(device.IsRegularFile());
    device.Close();
}

TEST(TextOutputFile, LargeTextsGoStraightToTheFileInTheirPlace) {
    // Texts from a few hundred KiB on pass the buffer by: what was buffered before them goes
    // first, and a full disk fails them as it fails buffered text.
    CTempDir dir;
    const std::string strPath = dir.File("out.csv");
    const std::string large1(300 << 10, 'a');
    const std::string large2((1 << 20) + 7, 'b');
    CTextOutputFile file;
    ASSERT_TRUE(file.Open(strPath));
    file.WriteRaw("small 1\r\n");
    file.WriteRaw(large1);
    file.WriteString("small 2\n");
    file.WriteRaw(large2);
    file.WriteRaw("end\r\n");
    EXPECT_EQ(file.GetBytesWritten(), 9 + large1.size() + 9 + large2.size() + 5);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(strPath), "small 1\r\n" + large1 + "small 2\r\n" + large2 + "end\r\n");

    CTextOutputFile full;
    ASSERT_TRUE(full.Open("/dev/full"));
    full.WriteRaw("small\r\n");
    full.WriteRaw(large1);
    EXPECT_TRUE(full.HasFailed());
    EXPECT_EQ(full.GetErrorText(), "cannot write /dev/full: No space left on device");
    EXPECT_FALSE(full.Close());
}

}  // namespace
