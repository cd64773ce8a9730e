// The ring menu of the battle: input, cursor stepping and the ring's
// geometry shared by the hit test and the drawing.
#include "game/main/battle/cbattlemenu.h"

#include "game/main/battle/battle_pad_buttons.h"
#include "game/main/cglobal.h"
#include "game/main/cpadstate.h"
#include "platform/cwindow.h"
#include "system/sintable.h"

namespace {

using namespace battle_pad;

constexpr float kDegToRad = 0.0174533f;
// An item's hit box: from (-16, -12) of its place, 48 x 32.
constexpr int32_t kHitLeft = 16;
constexpr int32_t kHitTop = 12;
constexpr int32_t kHitWidth = 48;
constexpr int32_t kHitHeight = 32;

} // namespace

void CBattleMenu::Init()
{
    m_nResult = kResultNone;
    m_nCursor = 0;
    m_nPrevCursor = -1;
    m_wFlags = 0;
    m_nItemCount = 0;
    m_fTimer = 0.0f;
    m_fTimer2 = 0.0f;
}

void CBattleMenu::RingOffset(int32_t i, float turn, int32_t* dx, int32_t* dy)
{
    // The cursor's own item has i * 60 cancelled by the turn: 6 * 60 + 90 = 450 degrees, sine 1
    // and cosine 0, about (70, 0). The next item gets 390 degrees, about (35, 60), which is lower
    // right because y grows downward.
    const float angle = static_cast<float>((6 - i) * 60 + 90) + turn;
    const float a = angle * kDegToRad;
    *dx = static_cast<int32_t>(TableSin(a) * kRadius);
    *dy = static_cast<int32_t>(TableCos(a) * kRadius);
}

bool CBattleMenu::IsItemSelectable(int32_t i)
{
    // The base Item returns null for every index, so a null item has to count as not selectable.
    const CMenuItem* item = Item(i);
    return item != nullptr && item->IsSelectable();
}

void CBattleMenu::PlayItemSound(int32_t i)
{
    if (CMenuItem* item = Item(i)) {
        item->PlayCursorSound();
    }
}

int CBattleMenu::Control(uint32_t menuWord)
{
    // This returns before the pad is touched, so a closing or blocked menu leaves the wheel bits
    // in place and keeps its last result.
    if ((m_wFlags & kActive) == 0 || (m_wFlags & (kClosing | kBlocked)) != 0) {
        return 0;
    }
    CGlobal& g = *g_pGlobal;
    CPadState& pad = g.m_Pad;
    constexpr uint32_t kWheel = kMenuWheelForward | kMenuWheelBack;
    // MoveCursor ignores its argument and reads the pad's word, so the bits must be cleared before
    // it is called below.
    if ((menuWord & kWheel) != 0) {
        pad.m_dwMenuWord &= ~kWheel;
    }
    const bool click = Pressed(pad, kBtnClick) && !IsClickTakenElsewhere();
    if (click) {
        int32_t px = 0;
        int32_t py = 0;
        g.m_Window.GetCursorClientPos(&px, &py, 0);
        // Fixed before the loop, which may change m_nCursor. The test uses the ring at rest on the
        // cursor, not a position in mid-turn.
        const float turn = static_cast<float>(m_nCursor * 60);
        for (int32_t i = 0; i < m_nItemCount; ++i) {
            int32_t dx = 0;
            int32_t dy = 0;
            RingOffset(i, turn, &dx, &dy);
            const int32_t left = m_x + dx - kHitLeft;
            const int32_t top = m_y + dy - kHitTop;
            // The box is scaled to window pixels to match the pointer, and its edges count as
            // inside. The first item hit ends the loop.
            if (px < g.m_Window.ScaleX(left) || px > g.m_Window.ScaleX(left + kHitWidth) ||
                py < g.m_Window.ScaleY(top) || py > g.m_Window.ScaleY(top + kHitHeight)) {
                continue;
            }
            // An unselectable item still sounds and returns 1, but m_nResult keeps its old value.
            if (i == m_nCursor) {
                if (IsItemSelectable(i)) {
                    m_nResult = m_nCursor;
                }
                PlayItemSound(i);
                return 1;
            }
            // No return here: the click stays set, so the same call goes on to update both items
            // and confirm the new one.
            m_nCursor = static_cast<int16_t>(i);
            break;
        }
    }
    MoveCursor(menuWord);
    // The item gained gets Decide and the one left gets Select. After Init the previous cursor is
    // -1, so the first call only reaches item 0.
    if (m_nCursor != m_nPrevCursor) {
        if (m_nCursor >= 0) {
            if (CMenuItem* item = Item(m_nCursor)) {
                item->Decide();
            }
        }
        if (m_nPrevCursor >= 0) {
            if (CMenuItem* item = Item(m_nPrevCursor)) {
                item->Select();
            }
        }
        m_nPrevCursor = m_nCursor;
    }
    if (m_nCursor >= 0) {
        m_nResult = kResultNone;
        if (Pressed(pad, kBtnDecide) || click) {
            if (IsItemSelectable(m_nCursor)) {
                m_nResult = m_nCursor;
            }
            PlayItemSound(m_nCursor);
            return 1;
        }
    }
    // Tested last, so confirm wins when both are pressed in one frame.
    if ((m_wFlags & kCancellable) != 0 && (Pressed(pad, kBtnCancel) || Pressed(pad, kBtnRClick))) {
        m_nResult = kResultCancel;
        return 1;
    }
    return 0;
}

int CBattleMenu::MoveCursor(uint32_t menuWord)
{
    (void)menuWord;
    CPadState& pad = g_pGlobal->m_Pad;
    // Returns before the wheel bits are read, so they stay in the pad's word.
    if (pad.m_abHeld[kBtnSBreak] != 0) {
        return 1;
    }
    const int16_t start = m_nCursor;
    if (pad.m_abTrig[kBtnUp] != 0 || (pad.m_dwMenuWord & kMenuWheelForward) != 0) {
        SelectPrev();
        pad.m_dwMenuWord &= ~static_cast<uint32_t>(kMenuWheelForward);
    } else if (pad.m_abTrig[kBtnDown] != 0 || (pad.m_dwMenuWord & kMenuWheelBack) != 0) {
        SelectNext();
        pad.m_dwMenuWord &= ~static_cast<uint32_t>(kMenuWheelBack);
    }
    if (pad.m_abTrig[kBtnLeft] != 0) {
        Reserved4();
    } else if (pad.m_abTrig[kBtnRight] != 0) {
        Reserved5();
    }
    // A full round that ends on the starting item counts as no move.
    if (m_nCursor == start) {
        return 0;
    }
    // The steps defined here already wrap; this range check catches an override that leaves the
    // cursor outside.
    if (m_nCursor < 0) {
        m_nCursor = static_cast<int16_t>(m_nItemCount - 1);
    } else if (m_nCursor >= m_nItemCount) {
        m_nCursor = 0;
    }
    return 1;
}

void CBattleMenu::SelectNext()
{
    const int16_t start = m_nCursor;
    // At most one full round. With four items, cursor 3 and item 0 unselectable, it goes 3, 0, 1.
    // An empty menu never enters the loop.
    for (int32_t n = 0; n < m_nItemCount; ++n) {
        m_nCursor = static_cast<int16_t>(m_nCursor + 1 >= m_nItemCount ? 0 : m_nCursor + 1);
        if (IsItemSelectable(m_nCursor)) {
            return;
        }
    }
    m_nCursor = start;
}

void CBattleMenu::SelectPrev()
{
    const int16_t start = m_nCursor;
    for (int32_t n = 0; n < m_nItemCount; ++n) {
        m_nCursor = static_cast<int16_t>(m_nCursor - 1 < 0 ? m_nItemCount - 1 : m_nCursor - 1);
        if (IsItemSelectable(m_nCursor)) {
            return;
        }
    }
    m_nCursor = start;
}

void CBattleMenu::Close()
{
    m_fTimer = 0.0f;
    // Flags of 0 mean the menu is not shown, so no closing starts. kActive may stay set; Control
    // stops on kClosing.
    if (m_wFlags != 0) {
        m_wFlags = static_cast<uint16_t>((m_wFlags & ~kOpening) | kClosing);
    }
}
