/*
 * Edits a number digit by digit between a minimum and a maximum. SetBounds prepares the value, the
 * range and the digit count that the other methods rely on. Input handles cancel and decide and
 * passes other words to MoveCursor, which changes the value through MoveDirection and reports a
 * change to the notify callback. Draw paints the frame, the number with its arrows, and a pulsing
 * mark at the digit being edited.
 */
#include "game/main/menu/cmenunum.h"

#include <algorithm>
#include <cstdio>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr int kSoundStep = 4;
constexpr int32_t kNumberSize = 3;
constexpr uint32_t kCancelWord = kMenuCancel | kMenuMouseCancel;
constexpr uint32_t kDecideWord = kMenuDecide | kMenuMouseDecide;
constexpr int32_t kIconSize = 16;

} // namespace

int32_t CMenuNum::DigitsOf(int32_t value)
{
    int32_t digits = 1;
    // Starting from one digit makes 0 to 9 count as 1; 250 goes to 25, then 2, and counts as 3.
    for (int32_t v = value; v >= 10; v /= 10) {
        ++digits;
    }
    return digits;
}

void CMenuNum::SetBounds(int32_t min, int32_t max, int32_t initial, const char* caller)
{
    // The maximum is cut before the initial value is compared with it, so the start value cannot
    // exceed the held limit.
    if (max > kMaxValue) {
        DebugPrint("%s: the maximum %d is held at %d, the largest four digits edit\n", caller, max,
                   kMaxValue);
        max = kMaxValue;
    }
    if (initial == -1 || initial > max) {
        initial = max;
    }
    m_nInitial = initial;
    m_nValue = initial;
    m_nMax = max;
    m_nMin = min;
    // Cursor 0 is the rightmost digit. A maximum of 250 has three digits, so the cursor runs from
    // 0 to 2.
    m_nCursor = 0;
    m_nDigitCount = DigitsOf(max);
}

void CMenuNum::PlayStepSound()
{
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_Se.SoundEffectPlay(kSoundStep, 1, 0, 100, 0, 35, 0);
    }
}

void CMenuNum::CursorUp()
{
    // A step past the limit stops on it: with a maximum of 250, a step of 100 from 200 gives 250.
    m_nValue = std::min(m_nValue + kStep[m_nCursor], m_nMax);
    PlayStepSound();
}

void CMenuNum::CursorDown()
{
    m_nValue = std::max(m_nValue - kStep[m_nCursor], m_nMin);
    PlayStepSound();
}

void CMenuNum::PageUp()
{
    ++m_nCursor;
    // Moving left from the leftmost digit keeps the cursor there and jumps to the maximum;
    // PageDown does the same at the right end with the minimum.
    if (m_nCursor > m_nDigitCount - 1) {
        m_nCursor = m_nDigitCount - 1;
        m_nValue = m_nMax;
    }
    PlayStepSound();
}

void CMenuNum::PageDown()
{
    --m_nCursor;
    if (m_nCursor < 0) {
        m_nCursor = 0;
        m_nValue = m_nMin;
    }
    PlayStepSound();
}

int CMenuNum::MoveDirection(uint32_t word)
{
    // The switch compares the whole word, so a direction counts only when no other bit is set,
    // while the wheel bits below are tested by mask.
    switch (word) {
    case kMenuUp:
        CursorUp();
        break;
    case kMenuDown:
        CursorDown();
        break;
    case kMenuRight:
        // The cursor counts from the right, so moving right lowers it.
        PageDown();
        break;
    case kMenuLeft:
        PageUp();
        break;
    case kMenuPrevTab:
        PrevTab();
        break;
    case kMenuNextTab:
        NextTab();
        break;
    default:
        if (word & kMenuWheelForward) {
            CursorUp();
            if (m_pGlobal != nullptr) {
                // Clearing the bit keeps the same wheel notch from being acted on again by a later
                // reader of the pad's word.
                m_pGlobal->m_Pad.m_dwMenuWord &= ~kMenuWheelForward;
            }
        } else if (word & kMenuWheelBack) {
            CursorDown();
            if (m_pGlobal != nullptr) {
                m_pGlobal->m_Pad.m_dwMenuWord &= ~kMenuWheelBack;
            }
        }
        // A wheel step changes the value but answers 0, so it neither sets kWorkMoved nor makes
        // MoveCursor answer kMoved.
        return 0;
    }
    SetWorkFlags(kWorkMoved);
    return 1;
}

int CMenuNum::MoveCursor(uint32_t word)
{
    if (m_ == nullptr) {
        return kNone;
    }
    int answer = kNone;
    if (MoveDirection(word) != 0) {
        StampTime();
        answer = kMoved;
    }
    CWindowWork& w = *m_;
    // Comparing values instead of relying on the answer also catches wheel steps, and skips moves
    // that left the number as it was.
    if (m_nValue != m_nLastValue && w.m_Notify.IsSet()) {
        w.m_Notify.Call(w.m_nTab, m_nValue, this);
    }
    m_nLastValue = m_nValue;
    w.m_nPrevCursor = w.m_nCursor;
    w.m_nPrevTopLine = w.m_nTopLine;
    w.m_nPrevTab = w.m_nTab;
    return answer;
}

int CMenuNum::Input(uint32_t word)
{
    if (m_ == nullptr) {
        return kNone;
    }
    CWindowWork& w = *m_;
    // Input is ignored until the window is fully open, and while it is fading in or dimmed.
    if (!(w.m_wFlags & kWorkOpen) || (w.m_wFlags & (kWorkFadingIn | kWorkDimmed))) {
        return kNone;
    }
    // Cancel is tested first and wins when one word carries both cancel and decide.
    if (word & kCancelWord) {
        Cancel();
        return kCancel;
    }
    if (!(word & kDecideWord)) {
        return MoveCursor(word);
    }
    const int32_t index = GetCursorIndex();
    if (index == -1 || index >= w.m_nLineCount) {
        return kNone;
    }
    // Stored before the enable test, so a refused line also leaves its index in m_nResult.
    w.m_nResult = index;
    if (w.m_pbEnable != nullptr && w.m_pbEnable[index] == 0) {
        return kDisabled;
    }
    return Decide(index);
}

void CMenuNum::Draw()
{
    if (m_ == nullptr) {
        return;
    }
    DrawWindowFrame();
    DrawContents();
    DrawExtra();
    DrawHighlight();
}

void CMenuNum::DrawWindowFrame()
{
    if (m_ == nullptr) {
        return;
    }
    SetDrawTexture(m_->m_nFrameTex);
    DrawFrame(m_->m_nX, m_->m_nY, m_->m_nColumns + 4, m_->m_nVisibleLines, 1);
}

void CMenuNum::DrawContents()
{
    if (m_ == nullptr || m_pGlobal == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    char text[16];
    std::snprintf(text, sizeof(text), "%04d", m_nValue);
    m_pGlobal->DrawNumber(w.m_nX + 44, w.m_nY + 27, text, kNumberSize, w.m_dwColour, 0);
    const int32_t h = w.m_nLineHeight;
    // Each cursor step shifts the upper and lower arrows 7 pixels to the left, the same pitch
    // DrawExtra uses for its mark.
    const int32_t digitX = (m_nColumns - m_nCursor) * 7 + 17;
    DrawIconXY(digitX, h / 2 + 17, 48, kIconSize, kIconSize, 0);
    DrawIconXY(digitX, h / 2 - 17, 49, kIconSize, kIconSize, 0);
    DrawIconXY(4, h / 2 + 1, 50, kIconSize, kIconSize, 0);
    DrawIconXY(m_nColumns * 8 + 28, h / 2 + 1, 51, kIconSize, kIconSize, 0);
}

uint32_t CMenuNum::PulseColour() const
{
    const float wave = m_pGlobal != nullptr ? m_pGlobal->m_Clock.m_fWave : 0.0f;
    // A wave of -1 gives alpha 0, 0 gives 127 and 1 gives 255. The mask below leaves the window's
    // red, green and blue alone and limits only its alpha bits.
    const auto a = static_cast<uint32_t>(255.0f * (0.5f + 0.5f * wave));
    return m_->m_dwColour & ((a << 24) | 0xFFFFFF);
}

void CMenuNum::DrawExtra()
{
    if (m_ == nullptr) {
        return;
    }
    const CWindowWork& w = *m_;
    const int32_t x = w.m_nX + (m_nColumns - m_nCursor + 3) * 7 + 12;
    const int32_t y = w.m_nY + 26;
    SetDrawTexture(w.m_nIconTex);
    // The texture coordinates pick one cell of a 16 by 16 grid: column 4 (0.25 * 16), row 3
    // (0.1875 * 16).
    DrawTexRect(x, y, x + 16, y + 16, 0.25f, 0.1875f, 0.3125f, 0.25f, PulseColour(), 0, 0);
}
