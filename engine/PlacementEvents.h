// What extraction hands to placement: for each parameter of a message that gave values, its
// position in the selection, whether it came from the message's first extraction call (it
// then starts a row and carries the message's reference text) and its values. Events are
// collected in chunks so that extraction and placement can run on two threads.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/ValueList.h"

class CPlacementEvents {
  public:
    void Clear() {
        m_bytes.clear();
        m_nEvents = 0;
    }
    bool IsEmpty() const { return m_nEvents == 0; }
    std::size_t GetByteCount() const { return m_bytes.size(); }

    void Add(std::uint32_t nParam, bool bStartsRow, std::string_view reference,
             const CValueList& values) {
        // Sized once, then written in place.
        std::size_t nSize = 12 + (bStartsRow ? 4 + reference.size() : 0);
        for (std::size_t i = 0; i < values.GetCount(); ++i) {
            nSize += 4 + values.Get(i).size();
        }
        const std::size_t nOld = m_bytes.size();
        m_bytes.resize(nOld + nSize);
        char* p = m_bytes.data() + nOld;
        p = PutUInt32(p, nParam);
        p = PutUInt32(p, bStartsRow ? 1 : 0);
        if (bStartsRow) {
            p = PutText(p, reference);
        }
        p = PutUInt32(p, static_cast<std::uint32_t>(values.GetCount()));
        for (std::size_t i = 0; i < values.GetCount(); ++i) {
            p = PutText(p, values.Get(i));
        }
        ++m_nEvents;
    }

    // Reads the events in order.
    class CReader {
      public:
        explicit CReader(const CPlacementEvents& events)
            : m_p(events.m_bytes.data()), m_pEnd(m_p + events.m_bytes.size()) {}
        // The next event's header; false at the end.
        bool Next(std::uint32_t& nParam, bool& bStartsRow, std::string_view& reference,
                  std::uint32_t& nValues) {
            if (m_p == m_pEnd) {
                return false;
            }
            nParam = GetUInt32();
            bStartsRow = GetUInt32() != 0;
            reference = bStartsRow ? GetText() : std::string_view();
            nValues = GetUInt32();
            return true;
        }
        // One of the event's values, in order.
        std::string_view NextValue() { return GetText(); }

      private:
        std::uint32_t GetUInt32() {
            std::uint32_t n;
            std::memcpy(&n, m_p, 4);
            m_p += 4;
            return n;
        }
        std::string_view GetText() {
            std::uint32_t n = GetUInt32();
            std::string_view text(m_p, n);
            m_p += n;
            return text;
        }
        const char* m_p;
        const char* m_pEnd;
    };

  private:
    static char* PutUInt32(char* p, std::uint32_t n) {
        std::memcpy(p, &n, 4);
        return p + 4;
    }
    static char* PutText(char* p, std::string_view text) {
        p = PutUInt32(p, static_cast<std::uint32_t>(text.size()));
        std::memcpy(p, text.data(), text.size());
        return p + text.size();
    }

    std::string m_bytes;
    std::size_t m_nEvents = 0;
};
