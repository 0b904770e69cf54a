// What extraction hands to placement: for each parameter of a message that gave values, its
// position in the selection, whether it came from the message's first extraction call (it
// then starts a row and carries the message's reference text) and its values. Events are
// collected in chunks so that extraction and placement can run on two threads.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/ByteBuffer.h"
#include "engine/ReferenceText.h"
#include "engine/ValueList.h"

class CPlacementEvents {
  public:
    void Clear() {
        m_bytes.Clear();
        m_nEvents = 0;
    }
    bool IsEmpty() const { return m_nEvents == 0; }
    std::size_t GetByteCount() const { return m_bytes.GetSize(); }

    // An event: the parameter's position, whether it starts a row (then with the message's
    // raw reference value), and its values (numbers as such, texts with their length).
    void Add(std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
             const CValueList& values) {
        // Sized once, then written in place.
        std::size_t nSize = 12 + (bStartsRow ? 4 : 0);
        for (std::size_t i = 0; i < values.GetCount(); ++i) {
            nSize += values.IsNumber(i) ? 8 : 4 + values.GetString(i).size();
        }
        char* p = m_bytes.Room(nSize);
        p = PutUInt32(p, nParam);
        p = PutUInt32(p, bStartsRow ? 1 : 0);
        if (bStartsRow) {
            p = PutUInt32(p, nReference);
        }
        p = PutUInt32(p, static_cast<std::uint32_t>(values.GetCount()));
        for (std::size_t i = 0; i < values.GetCount(); ++i) {
            if (values.IsNumber(i)) {
                p = PutUInt32(p, kNumberTag);
                p = PutUInt32(p, values.GetNumber(i));
            } else {
                const std::string_view strText = values.GetString(i);
                p = PutUInt32(p, static_cast<std::uint32_t>(strText.size()));
                std::memcpy(p, strText.data(), strText.size());
                p += strText.size();
            }
        }
        m_bytes.Commit(nSize);
        ++m_nEvents;
    }

    // Reads the events in order.
    class CReader {
      public:
        explicit CReader(const CPlacementEvents& events)
            : m_p(events.m_bytes.GetData()), m_pEnd(m_p + events.m_bytes.GetSize()) {}
        // The next event's header; false at the end.
        bool Next(std::uint32_t& nParam, bool& bStartsRow, std::uint32_t& nReference,
                  std::uint32_t& nValues) {
            if (m_p == m_pEnd) {
                return false;
            }
            nParam = GetUInt32();
            bStartsRow = GetUInt32() != 0;
            nReference = bStartsRow ? GetUInt32() : 0;
            nValues = GetUInt32();
            return true;
        }
        // The event's next value as a text; a number is written into pBuffer
        // (CValueList::kValueTextSize bytes).
        std::string_view NextValue(char* pBuffer) {
            std::uint32_t nHeader = GetUInt32();
            if (nHeader == kNumberTag) {
                return std::string_view(pBuffer, FormatDecimal(GetUInt32(), pBuffer));
            }
            std::string_view text(m_p, nHeader);
            m_p += nHeader;
            return text;
        }
        // The event's next value, appended to the list as it was given.
        void NextValue(CValueList& values) {
            std::uint32_t nHeader = GetUInt32();
            if (nHeader == kNumberTag) {
                values.AppendNumber(GetUInt32());
                return;
            }
            values.Append(std::string_view(m_p, nHeader));
            m_p += nHeader;
        }

      private:
        std::uint32_t GetUInt32() {
            std::uint32_t n;
            std::memcpy(&n, m_p, 4);
            m_p += 4;
            return n;
        }
        const char* m_p;
        const char* m_pEnd;
    };

  private:
    // Marks a number; no text is that long (a record holds at most 16 MiB).
    static constexpr std::uint32_t kNumberTag = 0xFFFFFFFFu;

    static char* PutUInt32(char* p, std::uint32_t n) {
        std::memcpy(p, &n, 4);
        return p + 4;
    }

    CByteBuffer m_bytes;
    std::size_t m_nEvents = 0;
};
