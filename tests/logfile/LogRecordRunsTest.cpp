// Records noted where the log file read them and read back later: the file moves on through
// other blocks (growing, refilled, read ahead, sought back), reusing the blocks let go of,
// and never changes the bytes of a block that is still held.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "logfile/LogFile.h"
#include "logfile/LogRecordRuns.h"
#include "logfile/LogWriter.h"
#include "tests/logfile/LogBytes.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::int32_t kMiB = 1 << 20;

struct CShape {
    std::int32_t nRecordType;
    std::int32_t nDataLength;
};

// Record i has index 1000 + i and PatternBytes(i).
std::vector<CShape> WriteShapes(const std::string& strPath) {
    std::vector<CShape> shapes = {
        {1, kMiB - 24}, {1, 100}, {1, 2 * kMiB + 1}, {1, 0}, {2, 30}, {1, -1}, {3, 7}, {1, 5}};
    for (int i = 0; i < 9000; ++i) {
        // Now and then a record that is no message with data, between messages.
        shapes.push_back({i % 97 == 0 ? 2 : 1, i % 89 == 0 ? 0 : 200 + (i * 7919) % 733});
    }
    CLogWriter writer;
    EXPECT_TRUE(writer.Open(strPath)) << writer.GetErrorText();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const std::int32_t nLength = shapes[i].nDataLength;
        const std::string strData =
            PatternBytes(static_cast<std::uint32_t>(i), nLength > 0 ? nLength : 0);
        writer.WriteRecord(shapes[i].nRecordType, 1000 + static_cast<std::uint32_t>(i), 1,
                           strData.data(), nLength);
    }
    EXPECT_TRUE(writer.Close()) << writer.GetErrorText();
    return shapes;
}

// The records nFirst to nEnd - 1, noted as they are read.
struct CPart {
    std::size_t nFirst = 0;
    std::size_t nEnd = 0;
    CLogRecordRuns runs;
};

// Reads the part back: exactly its messages with data, each with its index and bytes.
void ExpectPart(const CPart& part, const std::vector<CShape>& shapes) {
    CLogRecordRuns::CReader reader(part.runs);
    std::size_t nMessages = 0;
    for (std::size_t i = part.nFirst; i < part.nEnd; ++i) {
        if (shapes[i].nRecordType != 1 || shapes[i].nDataLength <= 0) {
            continue;
        }
        SCOPED_TRACE("record " + std::to_string(i));
        CLogMessage message;
        ASSERT_TRUE(reader.Next(message));
        EXPECT_EQ(message.m_nIndex, 1000 + i);
        ASSERT_EQ(message.m_nDataLength, shapes[i].nDataLength);
        const std::string strExpected = PatternBytes(
            static_cast<std::uint32_t>(i), static_cast<std::size_t>(shapes[i].nDataLength));
        EXPECT_EQ(std::memcmp(message.m_pData, strExpected.data(), strExpected.size()), 0);
        ++nMessages;
    }
    CLogMessage message;
    EXPECT_FALSE(reader.Next(message));
    EXPECT_EQ(part.runs.GetMessageCount(), nMessages);
}

TEST(LogRecordRuns, NotedRecordsReadBackUnchangedWhileTheFileMovesOn) {
    CTempDir dir;
    const std::vector<CShape> shapes = WriteShapes(dir.File("log.qlg"));
    for (bool bReadAhead : {false, true}) {
        for (std::size_t nHeld : {std::size_t{2}, std::size_t{1000}}) {
            SCOPED_TRACE(std::string(bReadAhead ? "read ahead" : "read when asked") +
                         ", parts held: " + std::to_string(nHeld));
            CLogFile log;
            ASSERT_NE(log.Open(dir.File("log.qlg")), 0) << log.GetErrorText();
            log.SetReadAhead(bReadAhead);
            // Parts of 40 records; the oldest is read back and let go of once more than
            // nHeld are held, the rest at the end.
            std::deque<CPart> held;
            auto readPart = [&](std::size_t nFirst, std::size_t nEnd) {
                CPart& part = held.emplace_back();
                part.nFirst = nFirst;
                part.nEnd = nEnd;
                for (std::size_t i = nFirst; i < nEnd; ++i) {
                    CLogMessage message;
                    log.ReadMessage(message);
                    part.runs.AddLastRecord(log, message);
                }
                while (held.size() > nHeld) {
                    ExpectPart(held.front(), shapes);
                    held.pop_front();
                }
            };
            for (std::size_t nFirst = 0; nFirst < shapes.size(); nFirst += 40) {
                readPart(nFirst, std::min(nFirst + 40, shapes.size()));
                if (nFirst == 4000) {
                    // Back to the start, past what the buffer holds, and on from there.
                    log.Seek(4, LOG_SEEK_BEGIN);
                    readPart(0, 40);
                    log.Seek(0, LOG_SEEK_END);
                    log.Seek(4, LOG_SEEK_BEGIN);
                    for (std::size_t i = 0; i < nFirst + 40; ++i) {
                        CLogMessage message;
                        log.ReadMessage(message);
                    }
                }
            }
            EXPECT_EQ(log.GetPosition(), log.GetEndPosition());
            log.Close();
            // Blocks still held outlive the file.
            for (const CPart& part : held) {
                ExpectPart(part, shapes);
            }
        }
    }
}

// Records walked over in runs, as many as the buffer holds whole within the bounds, and the
// next one read alone where a walk gives none (a record the buffer does not hold whole), read
// back as reading them one by one gives them.
TEST(LogRecordRuns, RecordsWalkedInRunsReadBackAsReadOneByOne) {
    CTempDir dir;
    const std::vector<CShape> shapes = WriteShapes(dir.File("log.qlg"));
    std::vector<std::size_t> messages;  // the records that are messages with data
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (shapes[i].nRecordType == 1 && shapes[i].nDataLength > 0) {
            messages.push_back(i);
        }
    }
    struct CBounds {
        std::size_t nMaxBytes;
        std::size_t nMaxMessages;
    };
    for (const CBounds& bounds :
         {CBounds{SIZE_MAX, SIZE_MAX}, CBounds{5000, 7}, CBounds{1, 1}, CBounds{SIZE_MAX, 0}}) {
        for (bool bReadAhead : {false, true}) {
            SCOPED_TRACE("at most " + std::to_string(bounds.nMaxBytes) + " bytes, " +
                         std::to_string(bounds.nMaxMessages) + " messages" +
                         (bReadAhead ? ", read ahead" : ""));
            CLogFile log;
            ASSERT_NE(log.Open(dir.File("log.qlg")), 0) << log.GetErrorText();
            log.SetReadAhead(bReadAhead);
            // Parts of about 50 messages, all held to the end.
            std::deque<CLogRecordRuns> parts(1);
            std::size_t nWalks = 0;
            while (log.GetPosition() < log.GetEndPosition()) {
                const std::uint64_t nBefore = log.GetPosition();
                std::size_t nMessages = 0;
                const std::size_t nBytes =
                    log.ReadBufferedRecords(bounds.nMaxBytes, bounds.nMaxMessages, nMessages);
                ASSERT_EQ(log.GetPosition(), nBefore + nBytes);
                ASSERT_LE(nMessages, bounds.nMaxMessages);
                if (nBytes > 0) {
                    parts.back().AddLastRecords(log, nBytes, nMessages);
                    ++nWalks;
                } else {
                    CLogMessage message;
                    log.ReadMessage(message);
                    parts.back().AddLastRecord(log, message);
                }
                if (parts.back().GetMessageCount() >= 50) {
                    parts.emplace_back();
                }
            }
            if (bounds.nMaxMessages > 0) {
                EXPECT_GT(nWalks, 0u);
            }
            std::size_t nNext = 0;
            for (const CLogRecordRuns& part : parts) {
                CLogRecordRuns::CReader reader(part);
                CLogMessage message;
                std::size_t nInPart = 0;
                while (reader.Next(message)) {
                    ASSERT_LT(nNext, messages.size());
                    const std::size_t i = messages[nNext++];
                    ++nInPart;
                    ASSERT_EQ(message.m_nIndex, 1000 + i);
                    ASSERT_EQ(message.m_nDataLength, shapes[i].nDataLength);
                    const std::string strExpected =
                        PatternBytes(static_cast<std::uint32_t>(i),
                                     static_cast<std::size_t>(shapes[i].nDataLength));
                    ASSERT_EQ(std::memcmp(message.m_pData, strExpected.data(), strExpected.size()),
                              0);
                }
                EXPECT_EQ(part.GetMessageCount(), nInPart);
            }
            EXPECT_EQ(nNext, messages.size());
        }
    }
}

}  // namespace
