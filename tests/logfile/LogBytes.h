// Byte strings for building logs by hand in tests, damaged ones included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string Le16(std::uint16_t nValue);
std::string Le32(std::uint32_t nValue);
// "QLG" 0x01
std::string Signature();
std::string RecordHeader(std::int32_t nRecordType, std::uint32_t nIndex, std::int32_t nFrameKind,
                         std::int32_t nDataLength);
// A record holding strData (for a record without data use RecordHeader).
std::string Record(std::int32_t nRecordType, std::uint32_t nIndex, std::int32_t nFrameKind,
                   const std::string& strData);
// n bytes that differ from record to record and from byte to byte.
std::string PatternBytes(std::uint32_t nSeed, std::size_t n);
