#include "engine/FunctionTurn.h"

void CFunctionTurn::Run(CRangeItem& item) {
    std::unique_lock<std::mutex> lock(m_mutex);
    CSlot& slot = SlotOf(item.nSequence);
    slot.pWaiting = &item;
    // The turn moves on only once a part's calls are done: a part whose turn it is when it
    // comes finds nobody calling.
    if (m_nTurn != item.nSequence) {
        slot.called.wait(lock, [&item] { return item.bFunctionsCalled; });
        return;
    }
    for (;;) {
        CSlot& next = SlotOf(m_nTurn);
        CRangeItem* pItem = next.pWaiting;
        if (!pItem || pItem->nSequence != m_nTurn) {
            break;
        }
        next.pWaiting = nullptr;
        bool bCut = m_bCut;
        bool bStopped = false;
        if (bCut) {
            pItem->nConverted = 0;
        } else {
            lock.unlock();
            bCut = m_calls(*pItem, bStopped);
            lock.lock();
        }
        m_bCut = m_bCut || bCut;
        m_bStopped = m_bStopped || bStopped;
        ++m_nTurn;
        pItem->bFunctionsCalled = true;
        if (pItem != &item) {
            next.called.notify_all();
        }
    }
}
