// Raised by the log reader for a record it cannot read: cut short by the end of the file,
// claiming more data than the format allows, or a failed read of the file.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class CLogReadError : public std::runtime_error {
  public:
    CLogReadError(const std::string& strWhat, std::uint64_t nPosition)
        : std::runtime_error(strWhat), m_nPosition(nPosition) {}
    // Byte position of the record that could not be read.
    std::uint64_t GetPosition() const { return m_nPosition; }

  private:
    std::uint64_t m_nPosition;
};
