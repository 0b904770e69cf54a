// What extraction hands to placement: for each parameter of a message that gave values, its
// position in the selection, whether it came from the message's first extraction call (it
// then starts a row and carries the message's raw reference value and its text) and its
// values as texts (numbers in decimal); or, for a message that makes a plain row
// (engine/PlainRow.h), the whole row. Events are collected in chunks so that extraction and
// placement can run on two threads; the texts are made on the extraction side, so that
// placement only copies them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/ByteBuffer.h"
#include "engine/PlainRow.h"
#include "engine/ReferenceText.h"
#include "engine/ShortCopy.h"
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
        p = PutUInt32(p, bStartsRow ? kStartsRow : 0);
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
    // An event that is a plain row, which starts a row: the row's plan (kUnplanned for a row
    // of the values of the function of parameter nParam; a planned row's nParam is not read),
    // its raw reference value and the texts of its fields after the reference; their cells
    // and the reference's text are the placement's to add (CPlainFields::SetCells,
    // CPlainRow::SetReference).
    void AddPlainRow(std::uint32_t nParam, const CPlainRow& row) {
        char* const pStart = m_bytes.Room(20 + (row.nFields - 1) * (2 + kShortCopyBytes));
        char* p = PutUInt32(pStart, nParam);
        p = PutUInt32(p, kStartsRow | kPlainRow);
        p = PutUInt32(p, row.nPlan);
        p = PutUInt32(p, row.nReference);
        p = PutUInt32(p, row.nFields);
        for (std::uint32_t i = 1; i < row.nFields; ++i) {
            const CPlainRow::CField& field = row.fields[i];
            // A field's text is at most CCellText::kInlineSize bytes.
            p[0] = static_cast<char>(field.nLength);
            p[1] = field.bVerbatim ? 1 : 0;
            CopyShort(p + 2, field.text, field.nLength);
            p += 2 + field.nLength;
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
            const std::uint32_t nFlags = GetUInt32();
            bStartsRow = (nFlags & kStartsRow) != 0;
            m_bPlainRow = (nFlags & kPlainRow) != 0;
            if (m_bPlainRow) {
                nReference = 0;
                referenceText = std::string_view();
                nValues = 0;
                return true;
            }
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
        // Whether the event Next gave is a plain row, to be read with ReadPlainRow before the
        // next event: its plan, reference value and field texts (see AddPlainRow).
        bool IsPlainRow() const { return m_bPlainRow; }
        void ReadPlainRow(CPlainRow& row) {
            row.nPlan = GetUInt32();
            row.nReference = GetUInt32();
            row.nFields = GetUInt32();
            for (std::uint32_t i = 1; i < row.nFields; ++i) {
                CPlainRow::CField& field = row.fields[i];
                const std::size_t nLength = static_cast<unsigned char>(m_p[0]);
                const bool bVerbatim = m_p[1] != 0;
                field.SetText(std::string_view(m_p + 2, nLength));
                field.bVerbatim = bVerbatim;
                m_p += 2 + nLength;
            }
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
        bool m_bPlainRow = false;
    };

  private:
    // An event's flags.
    static constexpr std::uint32_t kStartsRow = 1;
    static constexpr std::uint32_t kPlainRow = 2;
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
