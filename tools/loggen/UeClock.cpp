#include "tools/loggen/UeClock.h"

void CUeClock::Advance(CSplitMix64& random) {
    // Mostly messages of the same burst (a few microseconds apart, sometimes in the same
    // tick), now and then the gap to the next burst. About 4000 counts on average: a million
    // messages span more than the 32-bit range of the time stamp.
    std::uint32_t nKind = random.Below(100);
    if (nKind < 60) {
        m_nCount += random.Below(401);
    } else if (nKind < 90) {
        m_nCount += random.Between(400, 12000);
    } else {
        m_nCount += random.Between(12000, 30000);
    }
}
