#include "plot/series/MinMaxPyramid.h"

#include <limits>

void CMinMaxPyramid::Clear() {
    m_levels.clear();
    m_nSize = 0;
}

void CMinMaxPyramid::Build(const std::vector<double>& ys) {
    Clear();
    if (ys.size() > std::numeric_limits<std::uint32_t>::max()) {
        return;  // positions do not fit: the decimation scans the points instead
    }
    m_nSize = ys.size();
    const std::size_t nBlock = std::size_t{1} << kShift;
    // Level 1 from the points themselves.
    std::vector<CBlock> level((ys.size() + nBlock - 1) / nBlock);
    for (std::size_t b = 0; b < level.size(); ++b) {
        const std::size_t nFirst = b * nBlock;
        const std::size_t nLast = std::min(ys.size(), nFirst + nBlock);
        std::size_t nMin = nFirst;
        std::size_t nMax = nFirst;
        for (std::size_t i = nFirst + 1; i < nLast; ++i) {
            if (ys[i] < ys[nMin]) {
                nMin = i;
            }
            if (ys[i] > ys[nMax]) {
                nMax = i;
            }
        }
        level[b] = {ys[nMin], ys[nMax], static_cast<std::uint32_t>(nMin),
                    static_cast<std::uint32_t>(nMax)};
    }
    m_levels.push_back(std::move(level));
    // Each further level from the one below.
    while (m_levels.back().size() > 1) {
        const std::vector<CBlock>& below = m_levels.back();
        std::vector<CBlock> above((below.size() + nBlock - 1) / nBlock);
        for (std::size_t b = 0; b < above.size(); ++b) {
            const std::size_t nFirst = b * nBlock;
            const std::size_t nLast = std::min(below.size(), nFirst + nBlock);
            CBlock block = below[nFirst];
            for (std::size_t i = nFirst + 1; i < nLast; ++i) {
                if (below[i].min < block.min) {
                    block.min = below[i].min;
                    block.nMin = below[i].nMin;
                }
                if (below[i].max > block.max) {
                    block.max = below[i].max;
                    block.nMax = below[i].nMax;
                }
            }
            above[b] = block;
        }
        m_levels.push_back(std::move(above));
    }
}

void CMinMaxPyramid::Find(const std::vector<double>& ys, std::size_t nBegin, std::size_t nEnd,
                          std::size_t& nMin, std::size_t& nMax) const {
    nMin = nMax = nBegin;
    double min = ys[nBegin];
    double max = min;
    // Candidates are taken in increasing position, so that a tie keeps the first.
    auto take = [&](double candidateMin, std::size_t nCandidateMin, double candidateMax,
                    std::size_t nCandidateMax) {
        if (candidateMin < min) {
            min = candidateMin;
            nMin = nCandidateMin;
        }
        if (candidateMax > max) {
            max = candidateMax;
            nMax = nCandidateMax;
        }
    };
    // Climb: at each level take single items up to the next boundary of the level above,
    // then go up; on the way down take the items before nEnd in the same way.
    std::size_t i = nBegin;
    unsigned nLevel = 0;  // 0: points; k: blocks of level k (m_levels[k - 1])
    auto unit = [&](unsigned k) { return std::size_t{1} << (kShift * k); };
    auto takeItem = [&](unsigned k, std::size_t nItem) {
        if (k == 0) {
            take(ys[nItem], nItem, ys[nItem], nItem);
        } else {
            const CBlock& block = m_levels[k - 1][nItem];
            take(block.min, block.nMin, block.max, block.nMax);
        }
    };
    // Up: i is aligned to unit(nLevel).
    while (nLevel < m_levels.size()) {
        const std::size_t nUp = unit(nLevel + 1);
        if ((i + nUp - 1) / nUp * nUp + nUp > nEnd) {
            break;  // no whole block of the next level fits
        }
        while (i % nUp != 0) {
            takeItem(nLevel, i >> (kShift * nLevel));
            i += unit(nLevel);
        }
        ++nLevel;
    }
    // Down: whole items of each level while they fit.
    for (;;) {
        while (i + unit(nLevel) <= nEnd) {
            takeItem(nLevel, i >> (kShift * nLevel));
            i += unit(nLevel);
        }
        if (nLevel == 0) {
            break;
        }
        --nLevel;
    }
}
