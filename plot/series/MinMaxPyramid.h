// The smallest and largest y of any run of a series' points in O(log n): for each level, the
// first minimum and the first maximum (value and position) of every block of 16^level
// points. It costs 24 bytes per 16 points on the first level and a sixteenth of that on each
// level above (1.6 bytes per point in all). The values are kept beside the positions so that
// a query reads the levels alone, not the points scattered below them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CMinMaxPyramid {
  public:
    // Builds the levels over ys (kept by the caller, which must not change them after).
    void Build(const std::vector<double>& ys);
    bool IsBuiltFor(const std::vector<double>& ys) const {
        return m_nSize == ys.size() && !m_levels.empty();
    }
    void Clear();

    // The positions of the first smallest and the first largest of ys[nBegin, nEnd), which
    // must not be empty.
    void Find(const std::vector<double>& ys, std::size_t nBegin, std::size_t nEnd,
              std::size_t& nMin, std::size_t& nMax) const;

  private:
    struct CBlock {
        double min;
        double max;
        std::uint32_t nMin;
        std::uint32_t nMax;
    };
    static constexpr unsigned kShift = 4;  // 16 children per block
    std::vector<std::vector<CBlock>> m_levels;
    std::size_t m_nSize = 0;
};
