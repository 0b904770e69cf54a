// Messages that the loop has read and found worth extracting (their kind known, within the
// limits), copied out of the log's buffer so that extraction can run on the pipeline's next
// thread, and the part of the log that the loop has read for them (which tells extraction
// how far the conversion has got once they are done). For a part of the log that workers
// convert (whose records stay in the log file's blocks, see logfile/LogRecordRuns.h), the
// batch holds no messages: it tells how far the log was read for the part, and keeps the
// values the formatting functions gave for its messages: the workers call them in turn,
// before they extract, so that they are still called one at a time and in the log's order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "catalogue/MessageKind.h"
#include "engine/ByteBuffer.h"
#include "engine/ShortCopy.h"
#include "engine/ValueList.h"
#include "formatters/OstrellFormatter.h"
#include "logfile/LogMessage.h"

class CMessageBatch {
  public:
    void Clear() {
        m_bytes.Clear();
        m_functionValues.Clear();
        m_nMessages = 0;
        m_bCovers = false;
    }
    bool IsEmpty() const { return m_nMessages == 0 && !m_bCovers; }
    std::size_t GetMessageCount() const { return m_nMessages; }
    // The bytes of the messages, or of the part of the log read for them if that is more.
    std::size_t GetByteCount() const {
        return std::max<std::size_t>(m_bytes.GetSize(),
                                     m_bCovers ? static_cast<std::size_t>(m_nEnd - m_nStart) : 0);
    }
    // Notes that the loop has read the log from nStart (unless an earlier call of this batch
    // began sooner) to nEnd.
    void Cover(std::uint64_t nStart, std::uint64_t nEnd) {
        if (!m_bCovers) {
            m_bCovers = true;
            m_nStart = nStart;
        }
        m_nEnd = nEnd;
    }
    // The log position after the last record read for the batch.
    std::uint64_t GetEndPosition() const { return m_nEnd; }

    void Add(const CLogMessage& message, MessageKind nKind) {
        const std::size_t nData = static_cast<std::size_t>(message.m_nDataLength);
        char* p = m_bytes.Room(kHeaderSize + nData);
        const std::int32_t header[4] = {static_cast<std::int32_t>(message.m_nIndex),
                                        message.m_nFrameKind, message.m_nDataLength, nKind};
        std::memcpy(p, header, kHeaderSize);
        std::memcpy(p + kHeaderSize, message.m_pData, nData);
        m_bytes.Commit(kHeaderSize + nData);
        ++m_nMessages;
    }

    // Where the formatting functions called for the batch's messages append their values:
    // straight into the batch, call after call (texts, as functions give them).
    class CFunctionValuesWriter {
      public:
        explicit CFunctionValuesWriter(CMessageBatch& batch) : m_bytes(batch.m_functionValues) {
            m_list.context = this;
            m_list.append = &CFunctionValuesWriter::Append;
        }
        CFunctionValuesWriter(const CFunctionValuesWriter&) = delete;
        CFunctionValuesWriter& operator=(const CFunctionValuesWriter&) = delete;

        // The list to give the next call; its count is written once the call has returned.
        OstrellValueList* BeginCall() {
            m_nCallStart = m_bytes.GetSize();
            m_nCount = 0;
            m_bytes.Room(4);
            m_bytes.Commit(4);
            return &m_list;
        }
        void EndCall() { std::memcpy(m_bytes.GetData() + m_nCallStart, &m_nCount, 4); }
        // The call failed: what it appended is dropped.
        void DropCall() { m_bytes.CutBackTo(m_nCallStart); }

      private:
        static void Append(OstrellValueList* pList, const char* pText, std::size_t nLength) {
            if (!pList || !pList->context) {
                return;
            }
            CFunctionValuesWriter& writer = *static_cast<CFunctionValuesWriter*>(pList->context);
            if (!pText) {
                nLength = 0;
            }
            // Short texts into room the bytes have, with no call; the others out of line.
            if (nLength > kShortCopyBytes || !writer.m_bytes.HasRoom(4 + nLength)) [[unlikely]] {
                return writer.AppendAny(pText, nLength);
            }
            writer.Put(pText, nLength, CopyShort);
        }
        [[gnu::noinline]] void AppendAny(const char* pText, std::size_t nLength) {
            Put(pText, nLength, CopyText);
        }
        // The text's length, then the text.
        template <typename TCopy>
        void Put(const char* pText, std::size_t nLength, TCopy copy) {
            char* const p = m_bytes.Room(4 + nLength);
            const std::uint32_t nLength32 = static_cast<std::uint32_t>(nLength);
            std::memcpy(p, &nLength32, 4);
            copy(p + 4, pText, nLength);
            m_bytes.Commit(4 + nLength);
            ++m_nCount;
        }

        CByteBuffer& m_bytes;
        OstrellValueList m_list;
        std::size_t m_nCallStart = 0;
        std::uint32_t m_nCount = 0;
    };

    // Reads the functions' values back in the order they were added.
    class CFunctionValuesReader {
      public:
        explicit CFunctionValuesReader(const CMessageBatch& batch)
            : m_p(batch.m_functionValues.GetData()),
              m_pEnd(m_p + batch.m_functionValues.GetSize()) {}
        // Appends the next call's values to the list, in place (they stay in the batch);
        // false when there are no more.
        bool Next(CValueList& values) {
            if (m_pEnd - m_p < 4) {
                return false;
            }
            std::uint32_t nCount = 0;
            std::memcpy(&nCount, m_p, 4);
            m_p += 4;
            for (std::uint32_t i = 0; i < nCount; ++i) {
                std::uint32_t nLength = 0;
                std::memcpy(&nLength, m_p, 4);
                values.AppendInPlace(std::string_view(m_p + 4, nLength));
                m_p += 4 + nLength;
            }
            return true;
        }

      private:
        const char* m_p;
        const char* m_pEnd;
    };

    // Reads the messages in order; each one's data stays valid as long as the batch.
    class CReader {
      public:
        explicit CReader(const CMessageBatch& batch)
            : m_p(batch.m_bytes.GetData()), m_pEnd(m_p + batch.m_bytes.GetSize()) {}
        bool Next(CLogMessage& message, MessageKind& nKind) {
            if (m_p == m_pEnd) {
                return false;
            }
            std::int32_t header[4];
            std::memcpy(header, m_p, kHeaderSize);
            message.m_nRecordType = 1;
            message.m_nIndex = static_cast<std::uint32_t>(header[0]);
            message.m_nFrameKind = header[1];
            message.m_nDataLength = header[2];
            nKind = static_cast<MessageKind>(header[3]);
            message.m_pData = reinterpret_cast<const std::uint8_t*>(m_p + kHeaderSize);
            m_p += kHeaderSize + static_cast<std::size_t>(header[2]);
            return true;
        }

      private:
        const char* m_p;
        const char* m_pEnd;
    };

  private:
    static constexpr std::size_t kHeaderSize = 16;

    CByteBuffer m_bytes;
    CByteBuffer m_functionValues;
    std::size_t m_nMessages = 0;
    bool m_bCovers = false;
    std::uint64_t m_nStart = 0;
    std::uint64_t m_nEnd = 0;
};
