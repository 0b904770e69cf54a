// Reads a fuzz input as a stream of small choices. Past the end every read gives 0, so any
// input, however short, decodes to something.
#pragma once

#include <cstddef>
#include <cstdint>

class CFuzzBytes {
  public:
    CFuzzBytes(const std::uint8_t* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    bool IsEmpty() const { return m_nNext >= m_nSize; }
    std::size_t GetRemaining() const { return IsEmpty() ? 0 : m_nSize - m_nNext; }

    std::uint8_t TakeByte() { return IsEmpty() ? 0 : m_pData[m_nNext++]; }
    // A number from 0 to nCount - 1 (nCount from 1 to 256).
    std::size_t TakeBelow(std::size_t nCount) { return TakeByte() % nCount; }

  private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nNext = 0;
};
