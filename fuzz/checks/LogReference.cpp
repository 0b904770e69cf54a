/*
 * Decodes a log file held in memory by direct indexing, keeping no state but the view it was
 * given. ReadAt checks the bounds of one record and then decodes it, and the information reader
 * builds on it for the record behind the 4-byte signature. Callers walk the file by adding each
 * record's nSize to the position they passed.
 */
#include "fuzz/checks/LogReference.h"

namespace {
constexpr std::uint64_t kHeader = 16;
constexpr std::int64_t kMaxData = 16 * 1024 * 1024;
}  // namespace

// Does no bounds check, so callers must first know that four bytes exist at nAt. Going from the
// highest byte down puts the first byte lowest: 10 00 00 00 gives 16.
std::uint32_t CLogReference::Le32(std::uint64_t nAt) const {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) {
        n = (n << 8) | static_cast<unsigned char>(m_file[nAt + static_cast<std::uint64_t>(i)]);
    }
    return n;
}

std::uint16_t CLogReference::Le16(std::uint64_t nAt) const {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(m_file[nAt]) |
                                      (static_cast<unsigned char>(m_file[nAt + 1]) << 8));
}

bool CLogReference::HasSignature() const {
    return m_file.size() >= 4 && m_file.substr(0, 4) == std::string_view("QLG\x01", 4);
}

CLogReferenceRecord CLogReference::ReadAt(std::uint64_t nPosition) const {
    CLogReferenceRecord record;
    // Testing the position first keeps the unsigned subtraction from wrapping. In a 20-byte file,
    // position 4 leaves exactly 16 bytes, enough for a record without data.
    if (nPosition > m_file.size() || m_file.size() - nPosition < kHeader) {
        record.bError = true;
        return record;
    }
    record.nRecordType = static_cast<std::int32_t>(Le32(nPosition));
    record.nIndex = Le32(nPosition + 4);
    record.nFrameKind = static_cast<std::int32_t>(Le32(nPosition + 8));
    record.nDataLength = static_cast<std::int32_t>(Le32(nPosition + 12));
    // A negative length counts as no data, so such a record still moves the position by 16.
    std::int64_t nData = record.nDataLength < 0 ? 0 : record.nDataLength;
    if (nData > kMaxData ||
        static_cast<std::uint64_t>(nData) > m_file.size() - nPosition - kHeader) {
        record.bError = true;
        return record;
    }
    record.data = m_file.substr(nPosition + kHeader, static_cast<std::size_t>(nData));
    record.nSize = kHeader + static_cast<std::uint64_t>(nData);
    return record;
}

CLogReferenceInformation CLogReference::ReadInformation() const {
    CLogReferenceInformation info;
    CLogReferenceRecord first = ReadAt(4);
    if (first.bError) {
        // Only a first record of type 2 that has data can carry the information; a damaged
        // one of that type is left to the reader.
        if (m_file.size() >= 4 + kHeader && Le32(4) == 2 &&
            static_cast<std::int32_t>(Le32(16)) > 0) {
            info.bDefined = false;
        }
        return info;
    }
    if (first.nRecordType != 2 || first.nDataLength <= 0) {
        return info;
    }
    std::string_view data = first.data;
    std::size_t nAt = 0;
    std::string* texts[] = {&info.strHeaderText, &info.strUeVersion};
    for (std::string* pText : texts) {
        if (data.size() - nAt < 2) {
            info.bDefined = false;
            return info;
        }
        std::size_t nLength =
            static_cast<unsigned char>(data[nAt]) |
            (static_cast<std::size_t>(static_cast<unsigned char>(data[nAt + 1])) << 8);
        nAt += 2;
        if (data.size() - nAt < nLength) {
            info.bDefined = false;
            return info;
        }
        pText->assign(data.substr(nAt, nLength));
        nAt += nLength;
    }
    if (data.size() - nAt < 16) {
        info.bDefined = false;
        return info;
    }
    // With texts "ab" and "", nAt ends at 2 + 2 + 2 + 0 = 6, so the time starts at file offset 26.
    const std::uint64_t nTime = 4 + kHeader + nAt;
    for (int i = 0; i < 8; ++i) {
        info.time[i] = Le16(nTime + 2 * static_cast<std::uint64_t>(i));
    }
    return info;
}
