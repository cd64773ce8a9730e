#pragma once

#include <cstdint>

class CRedraw;

// The 32-slot list of on-screen windows. Slot order is the stacking order:
// slot 0 draws first, so higher slots are on top. Leaving the list empties a
// slot and leaves a gap; the gaps are squeezed out by Compact, which the
// end-of-frame pass runs when the list was marked dirty.
//
// Every pass walks the slots in order and skips the gaps; a window that adds
// or removes windows during a pass is seen by the rest of that pass as the
// slots then stand. Game thread only.
class CWindowList {
public:
    static constexpr int kSlots = 32;

    // Puts w on top (a window already listed is moved), sets its two input
    // bytes, clears its stepped mark and opens a window whose work block says
    // it is closing or closed. Answers the slot, or -1 when the list is full
    // (logged; the window is not listed) or w is null.
    int Add(CRedraw* w, uint8_t autoRemove, uint8_t cancelAllowed);
    // Moves a listed window on top; answers its new slot, or -1 when w is not
    // listed.
    int BringToTop(CRedraw* w);
    // Empties every slot holding w; Release runs for each, and a pooled
    // window is marked free. Null does nothing. The list is not marked dirty.
    void Remove(CRedraw* w);
    // Empties every slot still holding w without calling it: for an object
    // about to be freed. Marks the list dirty when a slot held it.
    void Forget(const CRedraw* w);
    // 1 when w is in a slot and not marked free; 0 for null.
    int IsListed(const CRedraw* w) const;
    // Removes every listed window whose auto-remove byte is set.
    void RemoveFinished();
    void RemoveAll();
    void MarkDirty() { m_bWindowListDirty = 1; }
    // When dirty: moves the windows down to slots 0, 1, 2 ... in their order.
    void Compact();

    // Whether a window that holds input for itself is up: a listed window
    // that is fading in (unless it is `ignored`), closing, closed, or fading
    // in by the second path. A closed window keeps the answer at 1 until
    // `frameNo` has moved past the current frame.
    int IsModalOpen(uint32_t frameNo, const CRedraw* ignored);
    // Suppresses (non-zero) or allows the drawing of every listed window.
    void SetFlag(int flag);

    // The per-frame passes, in slot order.
    // Update of every window, marking it stepped (the clock step).
    void UpdateAll();
    // Update of every window not yet stepped since it was listed.
    void UpdateUnstepped();
    void ControlAll();
    // Redraw of every window but `skipped` (may be null).
    void RedrawAll(const CRedraw* skipped);
    void ReleaseAllResources();
    // Restore of every window; 0 at the first that fails.
    [[nodiscard]] int RestoreAll();

    CRedraw* m_apWindowList[kSlots] = {};
    uint8_t m_bWindowListDirty = 0;
    // A frame number up to which IsModalOpen keeps answering 1; 0 = none.
    uint32_t m_dwModalDelayFrame = 0;

private:
    // The lowest empty slot of the topmost run of empty slots; -1 when full.
    int PickSlot() const;
    int Place(CRedraw* w);
    void Leave(int slot);
};
