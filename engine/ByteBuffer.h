// A growable byte buffer that is written in place: Room gives uninitialised space at the
// end, Commit takes it. Cheaper than a string for records that are sized before they are
// written, since nothing is cleared first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

class CByteBuffer {
  public:
    void Clear() { m_nSize = 0; }
    std::size_t GetSize() const { return m_nSize; }
    const char* GetData() const { return m_pBytes.get(); }
    char* GetData() { return m_pBytes.get(); }
    // Drops the bytes from n on.
    void CutBackTo(std::size_t n) { m_nSize = std::min(m_nSize, n); }

    // Room for n more bytes at the end (not cleared).
    char* Room(std::size_t n) {
        if (!HasRoom(n)) [[unlikely]] {
            Grow(n);
        }
        return m_pBytes.get() + m_nSize;
    }
    // Whether Room(n) would give the room without growing.
    bool HasRoom(std::size_t n) const { return n <= m_nCapacity - m_nSize; }
    void Commit(std::size_t n) { m_nSize += n; }

  private:
    // Out of line, so that the callers' usual path stays short.
    [[gnu::noinline]] void Grow(std::size_t n) {
        std::size_t nCapacity = std::max<std::size_t>(2 * m_nCapacity, m_nSize + n + 4096);
        std::unique_ptr<char[]> pBytes(new char[nCapacity]);
        if (m_nSize) {
            std::memcpy(pBytes.get(), m_pBytes.get(), m_nSize);
        }
        m_pBytes = std::move(pBytes);
        m_nCapacity = nCapacity;
    }

    std::unique_ptr<char[]> m_pBytes;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};
