// A small open-addressing hash table from 32-bit keys to lists (of parameter positions), for
// the per-message look-ups of a conversion: one multiplication and, nearly always, one probe.
#pragma once

#include <cstdint>
#include <vector>

template <typename TList>
class CKeyTable {
  public:
    using CList = TList;

    // The list of the key, created empty when absent. Invalidates earlier results of Find.
    CList& Insert(std::uint32_t nKey) {
        if ((m_nCount + 1) * 2 > m_slots.size()) {
            Grow();
        }
        std::size_t i = SlotOf(nKey);
        while (m_slots[i].bUsed && m_slots[i].nKey != nKey) {
            i = (i + 1) & (m_slots.size() - 1);
        }
        if (!m_slots[i].bUsed) {
            m_slots[i].bUsed = true;
            m_slots[i].nKey = nKey;
            m_slots[i].nList = static_cast<std::uint32_t>(m_lists.size());
            m_lists.emplace_back();
            ++m_nCount;
        }
        return m_lists[m_slots[i].nList];
    }

    // The list of the key, or null.
    const CList* Find(std::uint32_t nKey) const {
        if (m_nCount == 0) {
            return nullptr;
        }
        for (std::size_t i = SlotOf(nKey);; i = (i + 1) & (m_slots.size() - 1)) {
            const CSlot& slot = m_slots[i];
            if (!slot.bUsed) {
                return nullptr;
            }
            if (slot.nKey == nKey) {
                return &m_lists[slot.nList];
            }
        }
    }

    // Hands every list to fn(list).
    template <typename TFn>
    void ForEachList(TFn&& fn) {
        for (CList& list : m_lists) {
            fn(list);
        }
    }

    void Clear() {
        m_slots.clear();
        m_lists.clear();
        m_nCount = 0;
        m_nShift = 32;
    }

  private:
    struct CSlot {
        std::uint32_t nKey = 0;
        std::uint32_t nList = 0;
        bool bUsed = false;
    };

    std::size_t SlotOf(std::uint32_t nKey) const {
        return static_cast<std::uint32_t>(nKey * 0x9E3779B1u) >> m_nShift;
    }

    void Grow() {
        std::size_t nSize = m_slots.empty() ? 16 : m_slots.size() * 2;
        m_nShift = 32;
        for (std::size_t n = nSize; n > 1; n >>= 1) {
            --m_nShift;
        }
        std::vector<CSlot> old = std::move(m_slots);
        m_slots.assign(nSize, CSlot());
        for (const CSlot& slot : old) {
            if (slot.bUsed) {
                std::size_t i = SlotOf(slot.nKey);
                while (m_slots[i].bUsed) {
                    i = (i + 1) & (nSize - 1);
                }
                m_slots[i] = slot;
            }
        }
    }

    std::vector<CSlot> m_slots;
    std::vector<CList> m_lists;
    std::size_t m_nCount = 0;
    unsigned m_nShift = 32;
};
