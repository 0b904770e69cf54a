// What extraction hands to placement: for each parameter of a message that gave values, its
// position in the selection, whether it came from the message's first extraction call (it
// then starts a row and carries the message's raw reference value and its text) and its
// values as texts (numbers in decimal). Events are collected in chunks so that extraction
// and placement can run on two threads; the texts are made on the extraction side, so that
// placement only copies them.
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
    // The events taken since the last Clear.
    std::size_t GetEventCount() const { return m_nEvents; }

    // An event: the parameter's position, whether it starts a row (then with the message's
    // raw reference value and its text), and its values.
    void Add(std::uint32_t nParam, bool bStartsRow, std::uint32_t nReference,
             std::string_view referenceText, const CValueList& values) {
        // Room for the most it can take, then written in place.
        std::size_t nRoom = 12 + (bStartsRow ? 8 + referenceText.size() : 0);
        for (std::size_t i = 0; i < values.GetCount(); ++i) {
            nRoom += 4 + (values.IsNumber(i) ? kDecimalDigits : values.GetString(i).size());
        }
        char* const pStart = m_bytes.Room(nRoom);
        char* p = PutUInt32(pStart, nParam);
        p = PutUInt32(p, bStartsRow ? 1 : 0);
        if (bStartsRow) {
            p = PutUInt32(p, nReference);
            p = PutText(p, referenceText);
        }
        p = PutUInt32(p, static_cast<std::uint32_t>(values.GetCount()));
        for (std::size_t i = 0; i < values.GetCount(); ++i) {
            if (values.IsNumber(i)) {
                const std::size_t nLength = FormatDecimal(values.GetNumber(i), p + 4);
                p = PutUInt32(p, static_cast<std::uint32_t>(nLength)) + nLength;
            } else {
                p = PutText(p, values.GetString(i));
            }
        }
        m_bytes.Commit(static_cast<std::size_t>(p - pStart));
        ++m_nEvents;
    }

    // Reads the events in order.
    class CReader {
      public:
        explicit CReader(const CPlacementEvents& events)
            : m_pStart(events.m_bytes.GetData()),
              m_p(m_pStart),
              m_pEnd(m_p + events.m_bytes.GetSize()) {}
        // The events from byte nBegin (an event's start) to byte nEnd.
        CReader(const CPlacementEvents& events, std::size_t nBegin, std::size_t nEnd)
            : m_pStart(events.m_bytes.GetData()), m_p(m_pStart + nBegin), m_pEnd(m_pStart + nEnd) {}
        // Where the next event starts.
        std::size_t GetOffset() const { return static_cast<std::size_t>(m_p - m_pStart); }
        // The next event's header; false at the end.
        bool Next(std::uint32_t& nParam, bool& bStartsRow, std::uint32_t& nReference,
                  std::string_view& referenceText, std::uint32_t& nValues) {
            if (m_p == m_pEnd) {
                return false;
            }
            nParam = GetUInt32();
            bStartsRow = GetUInt32() != 0;
            nReference = bStartsRow ? GetUInt32() : 0;
            referenceText = bStartsRow ? NextValue() : std::string_view();
            nValues = GetUInt32();
            return true;
        }
        // The event's next value.
        std::string_view NextValue() {
            const std::uint32_t nLength = GetUInt32();
            std::string_view text(m_p, nLength);
            m_p += nLength;
            return text;
        }

      private:
        std::uint32_t GetUInt32() {
            std::uint32_t n;
            std::memcpy(&n, m_p, 4);
            m_p += 4;
            return n;
        }
        const char* m_pStart;
        const char* m_p;
        const char* m_pEnd;
    };

  private:
    // The most digits of a 32-bit number in decimal.
    static constexpr std::size_t kDecimalDigits = 10;

    static char* PutUInt32(char* p, std::uint32_t n) {
        std::memcpy(p, &n, 4);
        return p + 4;
    }
    static char* PutText(char* p, std::string_view text) {
        p = PutUInt32(p, static_cast<std::uint32_t>(text.size()));
        std::memcpy(p, text.data(), text.size());
        return p + text.size();
    }

    CByteBuffer m_bytes;
    std::size_t m_nEvents = 0;
};
