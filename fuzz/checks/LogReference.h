// A plain reading of the log file layout straight from its bytes, against which the log
// reader is compared: the signature "QLG\x01", then records of a 16-byte little-endian
// header (record type, index, frame kind, data length n) and n bytes of data (none when
// n < 0). A header cut short, data running past the end or n above 16 MiB is a read error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct CLogReferenceRecord {
    bool bError = false;  // the record cannot be read; the fields below are unset
    std::int32_t nRecordType = 0;
    std::uint32_t nIndex = 0;
    std::int32_t nFrameKind = 0;
    std::int32_t nDataLength = 0;
    std::string_view data;    // empty when n <= 0
    std::uint64_t nSize = 0;  // header and data: how far the position moves
};

// What opening a log must give: its texts and creation time from a first record of type 2.
struct CLogReferenceInformation {
    // False when the first record is of type 2 but does not hold the whole layout (two
    // texts behind 16-bit lengths, then 16 bytes of time); what a reader makes of such a
    // record is its own choice.
    bool bDefined = true;
    std::string strHeaderText;
    std::string strUeVersion;
    std::uint16_t time[8] = {};  // year, month, day of week, day, hour, minute, second, ms
};

class CLogReference {
  public:
    explicit CLogReference(std::string_view file) : m_file(file) {}

    bool HasSignature() const;
    std::uint64_t GetSize() const { return m_file.size(); }
    CLogReferenceRecord ReadAt(std::uint64_t nPosition) const;
    CLogReferenceInformation ReadInformation() const;

  private:
    std::uint32_t Le32(std::uint64_t nAt) const;
    std::uint16_t Le16(std::uint64_t nAt) const;

    std::string_view m_file;
};
