/*
 * Keeps the on-screen windows in a fixed array whose order is their stacking order, and runs the
 * per-frame passes over it. Add and BringToTop empty the window's old slot, then let Place pick a
 * new one. Removals go through Leave, which calls Release and marks pooled windows free, while
 * Forget only drops the pointer. Gaps stay until Compact runs with the dirty mark set.
 */
#include "game/main/window_list.h"

#include "system/debug_print.h"
#include "game/main/menu/credraw.h"

namespace {

// Closing, closed or fading in by the second path: such a window holds
// input whatever it is.
constexpr uint16_t kModalBits = kWorkFadingIn | kWorkClosed | kWorkClosing;

} // namespace

int CWindowList::PickSlot() const
{
    int chosen = -1;
    // Walking down from the top, the scan stops at the first window met after an empty slot, so a
    // gap lower down is not used: with windows in slots 0, 1 and 4 the answer is 5, not 2.
    for (int slot = kSlots - 1; slot >= 0; --slot) {
        if (m_apWindowList[slot] == nullptr) {
            chosen = slot;
        } else if (chosen >= 0) {
            break;
        }
    }
    return chosen;
}

int CWindowList::Place(CRedraw* w)
{
    int slot = PickSlot();
    if (slot >= 0) {
        m_apWindowList[slot] = w;
    }
    return slot;
}

void CWindowList::Leave(int slot)
{
    CRedraw* w = m_apWindowList[slot];
    // The slot is emptied first, so code run by Release no longer finds the window here. The
    // object itself must outlive Release, since its pool state is read next.
    m_apWindowList[slot] = nullptr;
    w->Release();
    if (w->IsPooled()) {
        w->m_bFree = 1;
    }
}

int CWindowList::Add(CRedraw* w, uint8_t autoRemove, uint8_t cancelAllowed)
{
    if (w == nullptr) {
        return -1;
    }
    // Emptying the old slot first keeps a window from being listed twice and lets a full list take
    // it again.
    for (CRedraw*& listed : m_apWindowList) {
        if (listed == w) {
            listed = nullptr;
            break;
        }
    }
    MarkDirty();
    int slot = Place(w);
    if (slot < 0) {
        DebugPrint("AddWindow: the window list is full, %p not shown\n", static_cast<void*>(w));
        return -1;
    }
    w->SetAutoRemove(autoRemove);
    w->SetCancelEnabled(cancelAllowed);
    w->m_wStepped = 0;
    if (w->m_ && (w->m_->m_wFlags & (kWorkClosing | kWorkClosed))) {
        w->m_->m_wFlags =
            static_cast<uint16_t>((w->m_->m_wFlags | kWorkShown) & ~(kWorkClosing | kWorkClosed));
    }
    return slot;
}

int CWindowList::BringToTop(CRedraw* w)
{
    for (CRedraw*& listed : m_apWindowList) {
        if (listed == w && w != nullptr) {
            listed = nullptr;
            MarkDirty();
            return Place(w);
        }
    }
    return -1;
}

void CWindowList::Remove(CRedraw* w)
{
    if (w == nullptr) {
        return;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_apWindowList[slot] == w) {
            Leave(slot);
        }
    }
}

void CWindowList::Forget(const CRedraw* w)
{
    for (CRedraw*& listed : m_apWindowList) {
        if (listed == w && w != nullptr) {
            listed = nullptr;
            MarkDirty();
        }
    }
}

int CWindowList::IsListed(const CRedraw* w) const
{
    if (w == nullptr || w->m_bFree) {
        return 0;
    }
    for (const CRedraw* listed : m_apWindowList) {
        if (listed == w) {
            return 1;
        }
    }
    return 0;
}

void CWindowList::RemoveFinished()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_apWindowList[slot] && m_apWindowList[slot]->IsAutoRemove()) {
            Leave(slot);
        }
    }
}

void CWindowList::RemoveAll()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_apWindowList[slot]) {
            Leave(slot);
        }
    }
}

void CWindowList::Compact()
{
    if (!m_bWindowListDirty) {
        return;
    }
    int next = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (m_apWindowList[slot]) {
            // next never passes slot, so no unread entry is overwritten. Windows in 0 and 2 end in
            // 0 and 1, and the loop below clears the stale copy in 2.
            m_apWindowList[next++] = m_apWindowList[slot];
        }
    }
    for (; next < kSlots; ++next) {
        m_apWindowList[next] = nullptr;
    }
    m_bWindowListDirty = 0;
}

int CWindowList::IsModalOpen(uint32_t frameNo, const CRedraw* ignored)
{
    if (m_dwModalDelayFrame > frameNo) {
        return 1;
    }
    m_dwModalDelayFrame = 0;
    for (const CRedraw* w : m_apWindowList) {
        if (w == nullptr || w->m_ == nullptr) {
            continue;
        }
        uint16_t flags = w->m_->m_wFlags;
        bool fadingIn = (flags & kWorkShown) && !(flags & kWorkOpen) && w != ignored;
        // Being ignored excuses a window only from the plain fade-in test; the modal bits still
        // count for it.
        if ((flags & kModalBits) || fadingIn) {
            if (flags & kWorkClosed) {
                // A window seen closed in frame 100 stores 101: later calls in frame 100 answer 1
                // without a scan, and frame 101 scans again.
                m_dwModalDelayFrame = frameNo + 1;
            }
            return 1;
        }
    }
    return 0;
}

void CWindowList::SetFlag(int flag)
{
    for (CRedraw* w : m_apWindowList) {
        if (w) {
            w->m_wSuppressed = flag ? 1 : 0;
        }
    }
}

void CWindowList::UpdateAll()
{
    for (CRedraw* w : m_apWindowList) {
        if (w) {
            w->Update();
            w->m_wStepped = 1;
        }
    }
}

// Leaves the stepped mark at 0, so a newly added window is updated by each call until UpdateAll
// marks it.
void CWindowList::UpdateUnstepped()
{
    for (CRedraw* w : m_apWindowList) {
        if (w && w->m_wStepped == 0) {
            w->Update();
        }
    }
}

void CWindowList::ControlAll()
{
    for (CRedraw* w : m_apWindowList) {
        if (w) {
            w->Control();
        }
    }
}

void CWindowList::RedrawAll(const CRedraw* skipped)
{
    for (CRedraw* w : m_apWindowList) {
        if (w && w != skipped) {
            w->Redraw();
        }
    }
}

void CWindowList::ReleaseAllResources()
{
    for (CRedraw* w : m_apWindowList) {
        if (w) {
            w->ReleaseResources();
        }
    }
}

int CWindowList::RestoreAll()
{
    for (CRedraw* w : m_apWindowList) {
        if (w && !w->Restore()) {
            return 0;
        }
    }
    return 1;
}
