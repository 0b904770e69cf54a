// The output file's lock, which keeps the texts of writers of one file apart, its check at
// close that the file still has a name, and the disk space it reserves ahead of a large file's
// end and gives back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

// The disk space a file holds, and its size.
struct CFileSpace {
    std::uint64_t nSize = 0;
    std::uint64_t nAllocated = 0;
};
CFileSpace SpaceOf(const std::string& strPath) {
    struct stat status = {};
    EXPECT_EQ(::stat(strPath.c_str(), &status), 0);
    return {static_cast<std::uint64_t>(status.st_size),
            static_cast<std::uint64_t>(status.st_blocks) * 512};
}

// Whether space can be reserved beyond a file's end in the folder (not on a memory file
// system, where the output file does not reserve).
bool CanReserveIn(const std::string& strFolder) {
    const std::string strProbe = strFolder + "/probe";
    const int nFd = ::open(strProbe.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (nFd < 0) {
        return false;
    }
    struct statfs info = {};
    const bool bCan = ::fstatfs(nFd, &info) == 0 && info.f_type != TMPFS_MAGIC &&
                      info.f_type != RAMFS_MAGIC &&
                      ::fallocate(nFd, FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
    ::close(nFd);
    ::unlink(strProbe.c_str());
    return bCan;
}

// A file written past a few megabytes: while it is open its size is what was written (space
// may be reserved after it); cut back and written on, then closed, it holds exactly its text
// and no more than the space for it.
TEST(TextOutputFile, SpaceReservedAheadOfALargeFileNeverShowsAndIsGivenBack) {
    CTempDir dir;
    const std::string strPath = dir.File("out.csv");
    std::string strText;
    for (int i = 0; strText.size() < (6u << 20); ++i) {
        strText += "row " + std::to_string(i) + ",\"value\"\r\n";
    }
    const std::string piece1 = strText.substr(0, 5u << 20);
    const std::string piece2 = strText.substr(5u << 20);
    CTextOutputFile file;
    ASSERT_TRUE(file.Open(strPath));
    file.WriteRaw("header\r\n");
    const std::int64_t nMark = file.FlushAndGetSize();
    ASSERT_EQ(nMark, 8);
    // In pieces that pass the buffer and pieces that fill it.
    for (std::size_t nAt = 0; nAt < piece1.size(); nAt += 700 << 10) {
        file.WriteRaw(std::string_view(piece1).substr(nAt, 700 << 10));
    }
    ASSERT_EQ(file.FlushAndGetSize(), static_cast<std::int64_t>(8 + piece1.size()));
    const CFileSpace open = SpaceOf(strPath);
    EXPECT_EQ(open.nSize, 8 + piece1.size());
    if (CanReserveIn(dir.Path())) {
        EXPECT_GT(open.nAllocated, open.nSize + (1u << 20)) << "no space reserved ahead";
    }
    ASSERT_TRUE(file.CutBackTo(static_cast<std::uint64_t>(nMark)));
    EXPECT_LT(SpaceOf(strPath).nAllocated, 64u << 10);
    file.WriteRaw(piece1);
    for (std::size_t nAt = 0; nAt < piece2.size(); nAt += 1000) {
        file.WriteRaw(std::string_view(piece2).substr(nAt, 1000));
    }
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFileBytes(strPath), "header\r\n" + strText);
    const CFileSpace closed = SpaceOf(strPath);
    EXPECT_EQ(closed.nSize, 8 + strText.size());
    EXPECT_LT(closed.nAllocated, closed.nSize + (1u << 20)) << "reserved space kept";

    // A writer after it appends at its end.
    CTextOutputFile next;
    ASSERT_TRUE(next.Open(strPath));
    next.WriteRaw("next\r\n");
    EXPECT_TRUE(next.Close());
    EXPECT_EQ(SpaceOf(strPath).nSize, 8 + strText.size() + 6);
}

// A file that may only be appended to cannot be cut to its own size: no space is reserved
// after it that could not be given back. (Marking a file so takes a privilege: without it
// there is nothing to check.)
TEST(TextOutputFile, AFileThatMayOnlyBeAppendedToKeepsNoReservedSpace) {
    CTempDir dir;
    const std::string strPath = dir.File("out.csv");
    const int nFd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(nFd, 0);
    int nFlags = 0;
    const bool bMarked = ::ioctl(nFd, FS_IOC_GETFLAGS, &nFlags) == 0 &&
                         (nFlags |= FS_APPEND_FL, ::ioctl(nFd, FS_IOC_SETFLAGS, &nFlags) == 0);
    if (!bMarked) {
        ::close(nFd);
        GTEST_SKIP() << "files cannot be marked append-only here";
    }
    {
        CTextOutputFile file;
        ASSERT_TRUE(file.Open(strPath));
        file.WriteRaw(std::string(6u << 20, 'x'));
        EXPECT_TRUE(file.Close());
    }
    const CFileSpace closed = SpaceOf(strPath);
    nFlags &= ~FS_APPEND_FL;
    ::ioctl(nFd, FS_IOC_SETFLAGS, &nFlags);
    ::close(nFd);
    EXPECT_EQ(closed.nSize, 6u << 20);
    EXPECT_LT(closed.nAllocated, closed.nSize + (1u << 20)) << "reserved space kept";
}

}  // namespace
