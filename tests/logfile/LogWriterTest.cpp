// The writer's bytes, and its failures.
#include <gtest/gtest.h>

#include <unistd.h>
#include <string>

#include "logfile/LogWriter.h"
#include "tests/logfile/LogBytes.h"
#include "tests/support/TempDir.h"

namespace {

TEST(LogWriter, WritesTheSignatureAndLittleEndianRecords) {
    CTempDir dir;
    CLogWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("w.qlg"))) << writer.GetErrorText();
    // The index has four different bytes, so the order 04 03 02 01 in the file proves
    // little-endian output.
    writer.WriteRecord(1, 0x01020304, 2, "abc", 3);
    // A negative length is stored as it is, -7 as F9 FF FF FF, and no data follows, so the null
    // pointer is not read.
    writer.WriteRecord(-2, 0xFFFFFFFF, 1, nullptr, -7);
    writer.WriteRecord(3, 5, 1, nullptr, 0);
    // Raw bytes go out without a header of their own.
    writer.WriteRaw("\xAA\xBB", 2);
    ASSERT_TRUE(writer.Close()) << writer.GetErrorText();
    // The lengths are given because the literals contain zero bytes, at which a plain conversion
    // to std::string would stop. "abc" is a literal of its own since its letters are hex digits
    // and would otherwise be read as part of the \x00 before them.
    std::string strExpected = std::string("QLG\x01", 4) +
                              std::string(
                                  "\x01\x00\x00\x00\x04\x03\x02\x01"
                                  "\x02\x00\x00\x00\x03\x00\x00\x00"
                                  "abc",
                                  19) +
                              std::string(
                                  "\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                                  "\x01\x00\x00\x00\xF9\xFF\xFF\xFF",
                                  16) +
                              RecordHeader(3, 5, 1, 0) + "\xAA\xBB";
    EXPECT_EQ(ReadFileBytes(dir.File("w.qlg")), strExpected);
}

TEST(LogWriter, WritesTheLogInformationRecord) {
    CTempDir dir;
    CLogWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("w.qlg")));
    // The small values all differ, so two swapped fields would show; the day of the week is stored
    // between month and day. Year and milliseconds fill both bytes, which shows their order:
    // 0x0308 becomes 08 03.
    CLogSystemTime time;
    time.wYear = 0x07E5;
    time.wMonth = 2;
    time.wDayOfWeek = 3;
    time.wDay = 4;
    time.wHour = 5;
    time.wMinute = 6;
    time.wSecond = 7;
    time.wMilliseconds = 0x0308;
    writer.WriteLogInformation("Hd", "V1.0", time);
    ASSERT_TRUE(writer.Close());
    // Each text follows its length as a 16-bit number: 2 + 2 bytes for "Hd" and 2 + 4 for "V1.0",
    // 10 in all, then eight 16-bit time fields.
    std::string strData =
        std::string("\x02\x00Hd\x04\x00V1.0", 10) + std::string(
                                                        "\xE5\x07\x02\x00\x03\x00\x04\x00"
                                                        "\x05\x00\x06\x00\x07\x00\x08\x03",
                                                        16);
    EXPECT_EQ(ReadFileBytes(dir.File("w.qlg")), Signature() + Record(2, 0, 0, strData));
}

TEST(LogWriter, OpenEmptiesAnExistingFile) {
    CTempDir dir;
    // Longer than the signature, so any old content left behind would show up in the comparison.
    WriteFileBytes(dir.File("w.qlg"), std::string(5000, 'x'));
    CLogWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("w.qlg")));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadFileBytes(dir.File("w.qlg")), Signature());
}

TEST(LogWriter, OpenFailsInAMissingFolder) {
    CTempDir dir;
    std::string strPath = dir.File("no such folder/w.qlg");
    CLogWriter writer;
    EXPECT_FALSE(writer.Open(strPath));
    EXPECT_NE(writer.GetErrorText().find(strPath), std::string::npos) << writer.GetErrorText();
    EXPECT_NE(writer.GetErrorText().find("No such file or directory"), std::string::npos);
    // Close must not report success for a log that was never opened.
    EXPECT_FALSE(writer.Close());
}

TEST(LogWriter, CloseReportsAFullDisk) {
    // On Linux, /dev/full can be opened for writing, but every write to it fails for lack of
    // space.
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full on this machine";
    }
    CLogWriter writer;
    ASSERT_TRUE(writer.Open("/dev/full")) << writer.GetErrorText();
    writer.WriteRecord(1, 0, 1, "data", 4);
    // Close is where the caller learns that the data did not get to the disk, so its result has to
    // be checked even when Open succeeded.
    EXPECT_FALSE(writer.Close());
    EXPECT_NE(writer.GetErrorText().find("/dev/full"), std::string::npos) << writer.GetErrorText();
    EXPECT_NE(writer.GetErrorText().find("No space left on device"), std::string::npos)
        << writer.GetErrorText();
}

TEST(LogWriter, AFullDiskMetByALargeRecordIsReportedToo) {
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full on this machine";
    }
    CLogWriter writer;
    ASSERT_TRUE(writer.Open("/dev/full"));
    // With 8 MiB the write may already fail inside WriteRecord; the error must then be kept until
    // Close reports it.
    std::string strData(8 << 20, 'x');
    writer.WriteRecord(1, 0, 1, strData.data(), static_cast<std::int32_t>(strData.size()));
    EXPECT_FALSE(writer.Close());
    EXPECT_NE(writer.GetErrorText().find("No space left on device"), std::string::npos);
}

}  // namespace
