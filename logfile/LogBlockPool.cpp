#include "logfile/LogBlockPool.h"

#include <new>
#include <utility>

CLogBlock CLogBlockPool::Take(std::size_t nSize) {
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One that holds nSize bytes without growing, if there is one.
        for (std::size_t i = 0; i < m_spare.size(); ++i) {
            if (m_spare[i].capacity() >= nSize || i + 1 == m_spare.size()) {
                bytes = std::move(m_spare[i]);
                m_spare[i] = std::move(m_spare.back());
                m_spare.pop_back();
                break;
            }
        }
    }
    bytes.resize(nSize);
    // The holders share the pool, so that a block let go of after the reader has gone still
    // finds it.
    std::shared_ptr<CLogBlockPool> pPool = shared_from_this();
    auto pBytes = std::make_unique<std::vector<std::uint8_t>>(std::move(bytes));
    return CLogBlock(pBytes.release(), [pPool](std::vector<std::uint8_t>* p) {
        pPool->Give(std::move(*p));
        delete p;
    });
}

void CLogBlockPool::Give(std::vector<std::uint8_t>&& bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_spare.size() < kMaxSpare) {
        try {
            m_spare.push_back(std::move(bytes));
        } catch (const std::bad_alloc&) {
            // Freed instead.
        }
    }
}
