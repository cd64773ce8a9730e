#pragma once

#include <cstdint>

#include "game/main/menu/cmenuitem.h"
#include "system/cyr6calc.h"

// A ring menu of the battle: animated items on a circle around (m_x, m_y),
// driven by the direction buttons, the wheel and the mouse. The derived
// menu holds the items and hands them out through Item.
class CBattleMenu : public CYr6Calc {
public:
    // Flags.
    static constexpr uint16_t kActive = 0x1;       // takes input
    static constexpr uint16_t kBlocked = 0x2;      // input blocked
    static constexpr uint16_t kOpening = 0x4;      // sliding in
    static constexpr uint16_t kClosing = 0x8;      // sliding out
    static constexpr uint16_t kCancellable = 0x10; // cancel answers kResultCancel
    // Results.
    static constexpr int16_t kResultNone = -1;
    static constexpr int16_t kResultCancel = -2;
    // The ring's radius and an item's hit box around its place.
    static constexpr float kRadius = 70.0f;

    virtual ~CBattleMenu() = default;

    // No result, cursor 0, no previous cursor, no flags, no items.
    void Init();
    // One frame's input; 1 when something was decided or cancelled (read
    // the result), else 0. A wheel bit in `menuWord` is taken off the
    // global menu word, so it moves nothing.
    virtual int Control(uint32_t menuWord);
    // The direction buttons and the wheel; 1 when the cursor moved (or the
    // S-Break button holds it), else 0.
    virtual int MoveCursor(uint32_t menuWord);
    // The next / previous selectable item with wrap-around; with none the
    // cursor stays.
    virtual void SelectNext();
    virtual void SelectPrev();
    // The left and right buttons: nothing.
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    // Item i, null for an index the menu does not hold.
    virtual CMenuItem* Item(int32_t i)
    {
        (void)i;
        return nullptr;
    }

    // Restarts the timer; a shown menu slides out.
    void Close();
    // Takes no more input.
    void Hide() { m_wFlags &= static_cast<uint16_t>(~kActive); }
    int16_t GetCursor() const { return m_nCursor; }
    int16_t GetResult() const { return m_nResult; }
    uint16_t GetFlags() const { return m_wFlags; }
    // Sliding out, or slid in without taking input.
    bool IsFinished() const
    {
        return (m_wFlags & kClosing) != 0 ||
               ((m_wFlags & kOpening) != 0 && (m_wFlags & kActive) == 0);
    }

    // The offset of item i from the ring centre with the ring turned by
    // `turn` degrees: the item under the cursor lies right of the centre
    // at a turn of cursor x 60, the others follow clockwise.
    static void RingOffset(int32_t i, float turn, int32_t* dx, int32_t* dy);

    float m_fTimer = 0.0f;  // ms since the last open, close or cursor step
    float m_fTimer2 = 0.0f; // zeroed at open
    uint16_t m_wFlags = 0;
    int16_t m_nResult = kResultNone;
    int16_t m_nCursor = 0;
    int16_t m_nPrevCursor = -1; // the cursor the last Control saw
    int16_t m_nItemCount = 0;
    int16_t m_x = 0; // the ring centre
    int16_t m_y = 0;

protected:
    // Whether this frame's new left click belongs to another menu.
    virtual bool IsClickTakenElsewhere() const { return false; }

private:
    bool IsItemSelectable(int32_t i);
    void PlayItemSound(int32_t i);
};
