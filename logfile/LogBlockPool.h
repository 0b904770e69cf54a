// Blocks of a log's bytes that the log reader reads into and lends out: a block keeps its
// bytes as long as anyone holds it, and goes back to its pool for a later read once the last
// holder lets it go (on whatever thread that is), so that a pass over a log reuses a few
// blocks instead of asking the system for fresh memory for every one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

using CLogBlock = std::shared_ptr<std::vector<std::uint8_t>>;

class CLogBlockPool : public std::enable_shared_from_this<CLogBlockPool> {
  public:
    // A block of exactly nSize bytes (not cleared), held by nobody else.
    CLogBlock Take(std::size_t nSize);

  private:
    void Give(std::vector<std::uint8_t>&& bytes);

    // Blocks let go of beyond this many are freed.
    static constexpr std::size_t kMaxSpare = 8;
    std::mutex m_mutex;
    std::vector<std::vector<std::uint8_t>> m_spare;
};
