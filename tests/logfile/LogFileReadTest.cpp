// Reading records: the round trip through the writer, records larger than the read buffer
// or across its refills, seeking, and the records that cannot be read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "logfile/LogFile.h"
#include "logfile/LogFormat.h"
#include "logfile/LogWriter.h"
#include "tests/logfile/LogBytes.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::int32_t kMiB = 1 << 20;

// A length of zero or below stands for a record that is only a header. The record's index and
// bytes are not kept here: both follow from its place in the vector.
struct CRecordShape {
    std::int32_t nRecordType;
    std::int32_t nFrameKind;
    std::int32_t nDataLength;
};

// Writes the records through CLogWriter; record i has index 1000 + i and PatternBytes(i).
void WriteLog(const std::string& strPath, const std::vector<CRecordShape>& records) {
    CLogWriter writer;
    ASSERT_TRUE(writer.Open(strPath)) << writer.GetErrorText();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CRecordShape& shape = records[i];
        // A negative length must not reach PatternBytes, where -1 as a std::size_t would ask for
        // an enormous string. The writer still gets the negative length itself, as the header has
        // to carry it unchanged.
        std::string strData = PatternBytes(static_cast<std::uint32_t>(i),
                                           shape.nDataLength > 0 ? shape.nDataLength : 0);
        writer.WriteRecord(shape.nRecordType, 1000 + static_cast<std::uint32_t>(i),
                           shape.nFrameKind, strData.data(), shape.nDataLength);
    }
    ASSERT_TRUE(writer.Close()) << writer.GetErrorText();
}

// Reads the whole log back and compares every field, byte and position.
void ExpectRecords(const std::string& strPath, const std::vector<CRecordShape>& records,
                   bool bReadAhead = false) {
    CLogFile log;
    ASSERT_NE(log.Open(strPath), 0) << log.GetErrorText();
    log.SetReadAhead(bReadAhead);
    // The first record follows the 4 bytes of the signature.
    std::uint64_t nExpectedPosition = 4;
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const CRecordShape& shape = records[i];
        ASSERT_EQ(log.GetPosition(), nExpectedPosition);
        CLogMessage message;
        ASSERT_NO_THROW(log.ReadMessage(message));
        EXPECT_EQ(message.m_nRecordType, shape.nRecordType);
        EXPECT_EQ(message.m_nIndex, 1000 + i);
        EXPECT_EQ(message.m_nFrameKind, shape.nFrameKind);
        EXPECT_EQ(message.m_nDataLength, shape.nDataLength);
        if (shape.nDataLength > 0) {
            // Stops here on a null pointer, which the memcmp below would otherwise read from.
            ASSERT_NE(message.m_pData, nullptr);
            std::string strExpected = PatternBytes(static_cast<std::uint32_t>(i),
                                                   static_cast<std::size_t>(shape.nDataLength));
            EXPECT_EQ(std::memcmp(message.m_pData, strExpected.data(), strExpected.size()), 0);
        } else {
            EXPECT_EQ(message.m_pData, nullptr);
        }
        // A negative length takes no room in the file: a record of length -1 moves the position by
        // its 16 header bytes only, one of length 12 by 28.
        nExpectedPosition += 16 + (shape.nDataLength > 0 ? shape.nDataLength : 0);
    }
    EXPECT_EQ(log.GetPosition(), nExpectedPosition);
    EXPECT_EQ(log.GetEndPosition(), nExpectedPosition);
}

TEST(LogRoundTrip, SmallRecordsOfEveryShape) {
    CTempDir dir;
    // Besides ordinary messages this has data lengths of 0, -1 and INT32_MIN, the last of which
    // has no positive counterpart in 32 bits, and record types other than 1, a negative one among
    // them. All must come back with their fields unchanged.
    std::vector<CRecordShape> records = {
        {1, 1, 12}, {1, 2, 9},  {1, 1, 0},  {1, 1, -1}, {1, 1, INT32_MIN},
        {3, 0, 7},  {-5, 9, 1}, {2, 0, 30}, {1, 1, 16}, {1, 2, 17},
    };
    WriteLog(dir.File("small.qlg"), records);
    ExpectRecords(dir.File("small.qlg"), records);
}

TEST(LogRoundTrip, RecordsAcrossBufferRefillsAndLargerThanTheBuffer) {
    CTempDir dir;
    // The first record ends at 4 + 16 + kMiB - 24 = kMiB - 4, so 4 bytes of the second header lie
    // before the 1 MiB mark and 12 after it. The second record ends 9 bytes before the 2 MiB mark,
    // which splits the third header too. Changing a length here shifts every later boundary.
    std::vector<CRecordShape> records = {
        {1, 1, kMiB - 24},  // the next header straddles the end of the first buffer
        {1, 1, kMiB - 21},  // and so on
        {1, 1, 100},       {1, 2, kMiB + 1},       // larger than the buffer
        {1, 1, 5},         {1, 1, 3 * kMiB + 17},  // larger again, after a grown buffer
        {1, 1, -1},
    };
    // Many small records of varying length, so that refills fall inside headers and data.
    for (int i = 0; i < 6000; ++i) {
        // Lengths run from 300 to 816 and go through all 517 values before repeating, as 7919 and
        // 517 share no factor; i = 1 gives 300 + 164 = 464. The frame kind alternates between 1
        // and 2.
        records.push_back({1, 1 + i % 2, 300 + (i * 7919) % 517});
    }
    records.push_back({1, 1, 2});
    WriteLog(dir.File("large.qlg"), records);
    ExpectRecords(dir.File("large.qlg"), records);
    // The same when the next part of the file is read ahead on a thread of its own.
    ExpectRecords(dir.File("large.qlg"), records, true);
}

TEST(LogRoundTrip, DataOfExactly16MiBIsAllowed) {
    CTempDir dir;
    // The largest allowed length, 16777216 bytes; one byte more is refused in BadRecords. The
    // small record after it shows that reading goes on at the right place.
    std::vector<CRecordShape> records = {{1, 1, 8}, {1, 1, kLogMaxDataLength}, {1, 2, 8}};
    WriteLog(dir.File("max.qlg"), records);
    ExpectRecords(dir.File("max.qlg"), records);
}

// ---- Seeking --------------------------------------------------------------------------

class LogSeek : public testing::Test {
  protected:
    void SetUp() override {
        // The records start at bytes 4, 60 and 2097228, and the file ends at 2097264. The 2 MiB
        // record in the middle keeps the first and the last far apart, so that seeks between them
        // leave the buffered part. The seek tests below rely on these lengths.
        m_records = {{1, 1, 40}, {1, 1, 2 * kMiB}, {1, 2, 20}};
        WriteLog(m_dir.File("seek.qlg"), m_records);
        ASSERT_NE(m_log.Open(m_dir.File("seek.qlg")), 0) << m_log.GetErrorText();
    }
    // Reads the next record and moves past it. An error is thrown on to the calling test, which
    // then fails.
    std::uint32_t ReadIndex() {
        CLogMessage message;
        m_log.ReadMessage(message);
        return message.m_nIndex;
    }

    // Members are destroyed in reverse order, so the log goes before the folder that holds its
    // file.
    CTempDir m_dir;
    std::vector<CRecordShape> m_records;
    CLogFile m_log;
};

TEST_F(LogSeek, BackToTheFirstRecordAfterReadingPastTheBuffer) {
    ReadIndex();
    ReadIndex();
    EXPECT_EQ(ReadIndex(), 1002u);
    EXPECT_EQ(m_log.Seek(4, LOG_SEEK_BEGIN), 4u);
    EXPECT_EQ(ReadIndex(), 1000u);
    EXPECT_EQ(ReadIndex(), 1001u);
}

TEST_F(LogSeek, RelativeToTheCurrentPositionAndToTheEnd) {
    ReadIndex();
    // Reading the first record left the position at 60; going back by its 16 header and 40 data
    // bytes gives 4 again.
    EXPECT_EQ(m_log.Seek(-(16 + 40), LOG_SEEK_CURRENT), 4u);
    EXPECT_EQ(ReadIndex(), 1000u);
    // The last record takes 16 + 20 = 36 bytes, so this lands exactly on its header.
    std::uint64_t nLast = m_log.Seek(-(16 + 20), LOG_SEEK_END);
    EXPECT_EQ(nLast, m_log.GetEndPosition() - 36);
    EXPECT_EQ(ReadIndex(), 1002u);
    EXPECT_EQ(m_log.GetPosition(), m_log.GetEndPosition());
}

TEST_F(LogSeek, BeforeTheStartThrowsAndKeepsThePosition) {
    ReadIndex();
    std::uint64_t nPosition = m_log.GetPosition();
    EXPECT_THROW(m_log.Seek(-1, LOG_SEEK_BEGIN), CLogReadError);
    // INT64_MIN cannot be negated in 64 bits, so it catches offset arithmetic that turns the sign
    // round before comparing.
    EXPECT_THROW(m_log.Seek(INT64_MIN, LOG_SEEK_END), CLogReadError);
    EXPECT_EQ(m_log.GetPosition(), nPosition);
    // Reading the second record shows that the refused seeks left the data to be read next in
    // place too, not just the reported position.
    EXPECT_EQ(ReadIndex(), 1001u);
}

TEST_F(LogSeek, PastTheEndLeavesNothingToRead) {
    // Going past the end is allowed and the position is kept as asked; it is the read that fails.
    m_log.Seek(1000, LOG_SEEK_END);
    EXPECT_EQ(m_log.GetPosition(), m_log.GetEndPosition() + 1000);
    CLogMessage message;
    EXPECT_THROW(m_log.ReadMessage(message), CLogReadError);
}

TEST(LogLargeFile, PositionsBeyond4GiB) {
    CTempDir dir;
    // Above 4294967296, so a position squeezed into 32 bits anywhere would come out as 705032704
    // and miss the record.
    const std::uint64_t nFar = 5'000'000'000ull;
    std::string strPath = dir.File("sparse.qlg");
    std::string strRecord = Record(1, 77, 2, "far away");
    int nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(nFd, 0);
    // Only the signature and the one record are written. The gap between them reads as zeros and,
    // where the file system supports holes, takes up next to no disk space.
    bool bWritten = ::pwrite(nFd, "QLG\x01", 4, 0) == 4 &&
                    ::pwrite(nFd, strRecord.data(), strRecord.size(), static_cast<off_t>(nFar)) ==
                        static_cast<ssize_t>(strRecord.size());
    ::close(nFd);
    // A file system that refuses such an offset says nothing about the reader, so the test is
    // skipped, not failed.
    if (!bWritten) {
        GTEST_SKIP() << "the temporary folder does not hold a sparse file of 5 GB";
    }
    CLogFile log;
    ASSERT_NE(log.Open(strPath), 0) << log.GetErrorText();
    EXPECT_EQ(log.GetEndPosition(), nFar + strRecord.size());
    // Seeks straight to the record, as reading on from byte 4 would take the zeros of the gap for
    // records.
    EXPECT_EQ(log.Seek(static_cast<std::int64_t>(nFar), LOG_SEEK_BEGIN), nFar);
    CLogMessage message;
    log.ReadMessage(message);
    EXPECT_EQ(message.m_nIndex, 77u);
    // Has to hold before 8 bytes are taken from m_pData.
    ASSERT_EQ(message.m_nDataLength, 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.m_pData), 8), "far away");
    EXPECT_EQ(log.GetPosition(), log.GetEndPosition());
}

// ---- Records that cannot be read -------------------------------------------------------

struct CBadRecord {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores only.
    const char* pName;
    std::string strBytes;  // after one good record of 4 bytes
    const char* pReason;
};

// GoogleTest finds this by argument type and prints the name in place of the object's raw bytes.
void PrintTo(const CBadRecord& value, std::ostream* pOut) {
    *pOut << value.pName;
}

// Each reason is a part of the expected error text. Where a record is both too long and cut off,
// as with TwentyMillionBytes, which has only 64 bytes of data, the length limit is the reason
// expected, so that check has to come before the one against the end of the file.
std::vector<CBadRecord> BadRecords() {
    return {
        {"HeaderCutShort", RecordHeader(1, 1, 1, 4).substr(0, 10),
         "header cut short by the end of the file"},
        {"HeaderOfOneByte", std::string(1, '\x01'), "header cut short by the end of the file"},
        {"DataCutShort", RecordHeader(1, 1, 1, 100) + std::string(50, 'd'),
         "data runs past the end of the file"},
        {"DataMissing", RecordHeader(1, 1, 1, 1), "data runs past the end of the file"},
        {"OneByteMoreThan16MiB", RecordHeader(1, 1, 1, kLogMaxDataLength + 1),
         "claims 16777217 bytes of data, more than 16 MiB"},
        {"TwentyMillionBytes", RecordHeader(1, 1, 1, 20000000) + std::string(64, 'd'),
         "claims 20000000 bytes of data, more than 16 MiB"},
        {"LargestLength", RecordHeader(1, 1, 1, INT32_MAX), "more than 16 MiB"},
    };
}

// The instantiated suite is called Records/LogBadRecord, which lets the plain tests further down
// use the name LogBadRecord without mixing fixtures in one suite.
class LogBadRecord : public testing::TestWithParam<CBadRecord> {};

TEST_P(LogBadRecord, ThrowsNamingTheRecordAndStaysAtIt) {
    CTempDir dir;
    const CBadRecord& bad = GetParam();
    WriteFileBytes(dir.File("bad.qlg"),
                   Signature() + Record(1, 0, 1, "good") + Record(1, 1, 1, "more") + bad.strBytes);
    // The second good record read alone or walked over with the records the buffer holds:
    // the walk stops before the bad record, which reading alone then refuses.
    for (bool bWalk : {false, true}) {
        SCOPED_TRACE(bWalk ? "walked" : "read alone");
        CLogFile log;
        ASSERT_NE(log.Open(dir.File("bad.qlg")), 0) << log.GetErrorText();
        CLogMessage message;
        ASSERT_NO_THROW(log.ReadMessage(message));
        if (bWalk) {
            std::size_t nMessages = 0;
            // SIZE_MAX sets no bound, so the walk takes all it can: the second good record, 16 + 4
            // = 20 bytes. The next walk gives 0 and leaves the error to ReadMessage.
            EXPECT_EQ(log.ReadBufferedRecords(SIZE_MAX, SIZE_MAX, nMessages), 20u);
            EXPECT_EQ(nMessages, 1u);
            EXPECT_EQ(log.ReadBufferedRecords(SIZE_MAX, SIZE_MAX, nMessages), 0u);
            EXPECT_EQ(nMessages, 0u);
        } else {
            ASSERT_NO_THROW(log.ReadMessage(message));
        }
        // The signature and two records of 20 bytes give 44, the number the error text must name.
        const std::uint64_t nBadRecord = 4 + 2 * (16 + 4);
        // The second attempt must fail just like the first, which shows that a failed read neither
        // moves the position nor leaves the reader in a different state.
        for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {
            try {
                log.ReadMessage(message);
                ADD_FAILURE() << "no error for the bad record";
            } catch (const CLogReadError& error) {
                EXPECT_EQ(error.GetPosition(), nBadRecord);
                EXPECT_NE(std::string(error.what()).find("record at byte 44: "), std::string::npos)
                    << error.what();
                EXPECT_NE(std::string(error.what()).find(bad.pReason), std::string::npos)
                    << error.what();
            }
            EXPECT_EQ(log.GetPosition(), nBadRecord);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Records, LogBadRecord, testing::ValuesIn(BadRecords()),
                         [](const testing::TestParamInfo<CBadRecord>& testInfo) {
                             return std::string(testInfo.param.pName);
                         });

TEST(LogBadRecord, AFileThatShrankAfterOpenIsAnErrorNotGarbage) {
    CTempDir dir;
    std::string strPath = dir.File("shrinking.qlg");
    // One record of 3 MiB, whole when the file is opened. The cut to 2 MiB leaves its header and
    // part of its data, so the header alone does not give the loss away; the missing bytes have to
    // be noticed while reading.
    WriteFileBytes(strPath, Signature() + Record(1, 0, 1, PatternBytes(0, 3 * kMiB)));
    CLogFile log;
    ASSERT_NE(log.Open(strPath), 0);
    ASSERT_EQ(::truncate(strPath.c_str(), 2 * kMiB), 0);
    CLogMessage message;
    try {
        log.ReadMessage(message);
        ADD_FAILURE() << "no error for the shortened file";
    } catch (const CLogReadError& error) {
        EXPECT_EQ(error.GetPosition(), 4u);
        EXPECT_NE(std::string(error.what()).find("record at byte 4: "), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(log.GetPosition(), 4u);
}

// Read ahead, the records before the cut are read and the one the cut runs through is an
// error, as without reading ahead.
TEST(LogBadRecord, AFileCutWhileReadAheadReadsTheRecordsBeforeTheCut) {
    CTempDir dir;
    std::string strPath = dir.File("cut.qlg");
    std::string strLog = Signature();
    // Each record takes 16 + 100 = 116 bytes, so record i starts at 4 + 116 x i and the file is
    // 4640004 bytes long. The cut leaves record 30000 its header and 34 bytes of data.
    for (std::uint32_t i = 0; i < 40000; ++i) {
        strLog += Record(1, i, 1, PatternBytes(i, 100));
    }
    WriteFileBytes(strPath, strLog);
    CLogFile log;
    ASSERT_NE(log.Open(strPath), 0);
    log.SetReadAhead(true);
    CLogMessage message;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        ASSERT_NO_THROW(log.ReadMessage(message));
    }
    // Cut inside record 30000 while blocks are being read ahead.
    ASSERT_EQ(::truncate(strPath.c_str(), 4 + 30000 * 116 + 50), 0);
    // Counts the records read in full; the 1000 read before the cut are included.
    std::uint32_t nRead = 1000;
    try {
        // Has no end condition: the loop is left by the read error, or by the ASSERT_EQ if a
        // record comes back with the wrong index.
        for (;; ++nRead) {
            log.ReadMessage(message);
            ASSERT_EQ(message.m_nIndex, nRead);
        }
    } catch (const CLogReadError& error) {
        EXPECT_EQ(error.GetPosition(), 4u + 30000u * 116u) << error.what();
    }
    // Neither fewer, which would lose whole records before the cut, nor more, which would pass off
    // missing bytes as a record.
    EXPECT_EQ(nRead, 30000u);
}

TEST(LogBadRecord, ReadingAClosedFileThrows) {
    // The log was never opened; reading and seeking must both throw.
    CLogFile log;
    CLogMessage message;
    EXPECT_THROW(log.ReadMessage(message), CLogReadError);
    EXPECT_THROW(log.Seek(4, LOG_SEEK_BEGIN), CLogReadError);
}

}  // namespace
