/*
 * Runs a message window over time: Update gathers presses and moves the fade, while Redraw lets
 * UpdateWait answer waits and call StepText, then draws. The two sides meet in m_dwInput, which
 * Update fills and UpdateWait clears once used. Closing takes two stages: Update marks the window
 * closed when its fade runs out, and Redraw then removes it from the global window list.
 */
#include "game/main/menu/cmessagewindow.h"

#include "game/main/cglobal.h"

namespace {

constexpr int kAutoTimer = 5;
constexpr int kAdvanceSound = 0;
constexpr int kRevealSound = 5;
constexpr int kSoundVolume = 100;
constexpr int kSoundGuard = 35;
constexpr uint32_t kWholePageSteps = 1000;
constexpr uint32_t kModeHurry = 0x8000;   // advance presses may hurry the reveal
constexpr uint32_t kModeRunOn = 0x4000;   // the reveal runs through to the next wait
// The menu word's presses that advance a message and may hurry its reveal:
// cancel, decide and the two mouse buttons.
constexpr uint32_t kDecideBits = kMenuCancel | kMenuDecide | kMenuMouseDecide | kMenuMouseCancel;
constexpr char kPageBreak = 0x03;

} // namespace

void CMessageWindow::UpdateWait()
{
    if (m_pReveal == nullptr || m_pWork == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CMessageWork& mw = *m_pWork;
    const uint32_t now = Now();
    if (mw.m_wFlags & kMsgWaiting) {
        m_pGlobal->m_Pad.m_dwMenuWord = 0;
        if (mw.m_wFlags & kMsgHeld) {
            return;
        }
        const bool atEnd = *m_pReveal == '\0';
        if (mw.m_wFlags & kMsgAutoTimer) {
            if (m_pGlobal->m_Clock.IsTimerDone(kAutoTimer) == 0) {
                return;
            }
            // Clearing kMsgAuto as well makes the timed wait good for one use; the next wait needs
            // a press unless the text turns auto on again.
            mw.m_wFlags = static_cast<uint16_t>(mw.m_wFlags &
                                                ~(kMsgAutoTimer | kMsgAuto | kMsgWaiting));
            mw.m_wFlags |= kMsgRevealed;
        } else {
            if ((mw.m_dwInput & kAdvanceBits) == 0) {
                return;
            }
            mw.m_wFlags = static_cast<uint16_t>(mw.m_wFlags & ~(kMsgAutoTimer | kMsgWaiting));
            mw.m_wFlags |= kMsgRevealed;
            m_pGlobal->m_Se.SoundEffectPlay(kAdvanceSound, 0, 0, kSoundVolume, 0, kSoundGuard, 0);
        }
        mw.m_dwInput = 0;
        mw.m_dwRevealTime = now;
        if (*m_pReveal == kPageBreak) {
            m_pPage = m_pReveal;
        }
        if (!atEnd) {
            m_Style.m_nPageColour = m_Style.m_nColour;
        }
    }
    // Unsigned subtraction stays right when the clock wraps past zero. Returning here keeps
    // m_dwInput, so a press between two steps is not lost.
    if (now - mw.m_dwRevealTime < mw.m_dwInterval) {
        return;
    }
    uint32_t steps = kWholePageSteps;
    if (mw.m_dwInterval != 0) {
        // Whole intervals are taken and the rest is kept: 50 elapsed at an interval of 20 gives 2
        // steps, moves the time on by 40 and leaves 10 for the next call.
        steps = (now - mw.m_dwRevealTime) / mw.m_dwInterval;
        mw.m_dwRevealTime += mw.m_dwInterval * steps;
    }
    const uint32_t mode = m_pSaveData != nullptr ? m_pSaveData->m_Mode : 0;
    for (uint32_t i = 0; i < steps; ++i) {
        uint32_t buttons = 0;
        int32_t runThrough = 0;
        // Without hurry, StepText sees no buttons and stops at each typed character. Otherwise
        // text that is not typed runs through, and typed text does so only with kModeRunOn or the
        // button that StepText tests for.
        if ((mode & kModeHurry) == 0 || (mw.m_wFlags & kMsgNoHurry) != 0) {
            runThrough = 0;
        } else if ((mw.m_wFlags & kMsgTyped) == 0) {
            buttons = mw.m_dwInput;
            runThrough = 1;
        } else {
            buttons = mw.m_dwInput;
            runThrough = (mode & kModeRunOn) != 0 ? 1 : 0;
        }
        m_pReveal = StepText(m_pReveal, buttons, runThrough);
        if (mw.m_wFlags & kMsgWaiting) {
            // Another step would clear the flag and run past the wait.
            break;
        }
    }
    if (mw.m_wFlags & kMsgRevealed) {
        m_pGlobal->m_Se.SoundEffectPlay(kRevealSound, 0, 0, kSoundVolume, 0, kSoundGuard, 0);
    }
    mw.m_dwInput = 0;
}

void CMessageWindow::Update()
{
    if (m_ == nullptr || m_pWork == nullptr || m_pGlobal == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    CMessageWork& mw = *m_pWork;
    const auto dt = static_cast<float>(m_pGlobal->m_Clock.m_wRaw);
    if (m_pGlobal->m_dwBusy == 0) {
        const uint32_t pressed = m_pGlobal->m_Pad.m_dwMenuWord;
        if ((w.m_wFlags & kWorkOpen) && !(mw.m_wFlags & kMsgNoHurry) && (pressed & kDecideBits)) {
            mw.m_dwInput |= kAdvanceBits;
        }
        mw.m_dwInput |= pressed;
    }
    if (w.m_wFlags & kWorkClosed) {
        // Closed: the draw pass takes it out of the list.
    } else if (!(w.m_wFlags & kWorkOpen)) {
        w.m_fAlpha += w.m_fFadeSpeed * dt;
        if (w.m_fAlpha >= 255.0f) {
            w.m_fAlpha = 255.0f;
            w.m_wFlags |= kWorkOpen;
        }
        w.m_dwColour = (static_cast<uint32_t>(w.m_fAlpha) << 24) | 0xFFFFFF;
        w.m_fFade = w.m_fAlpha / 256.0f;
        if (mw.m_wFlags & kMsgOpaque) {
            w.m_dwColour = 0xFFFFFFFF;
        }
    } else if (w.m_wFlags & kWorkClosing) {
        w.m_fAlpha -= w.m_fFadeSpeed * dt;
        if (w.m_fAlpha <= 0.0f) {
            // Assigned rather than OR-ed, so the open and closing bits go and no further fade
            // runs.
            w.m_wFlags = kWorkClosed;
            // The clamp comes before the cast below, since converting a negative float to an
            // unsigned integer is undefined.
            w.m_fAlpha = 0.0f;
            ClearName();
            mw.m_nFace = -1;
            m_Style.m_nPageColour = m_Style.m_nColour;
        }
        w.m_dwColour = (static_cast<uint32_t>(w.m_fAlpha) << 24) | 0xFFFFFF;
    }
    UpdateBlink();
}

void CMessageWindow::Redraw()
{
    if (m_wSuppressed == 0 && m_ != nullptr && m_pWork != nullptr) {
        UpdateWait();
        DrawMessage();
    }
    // Outside the suppression test, so a suppressed window is still taken out once closed. Nothing
    // here touches the window after the call.
    if (m_ != nullptr && (m_->m_wFlags & kWorkClosed) && m_pGlobal != nullptr) {
        m_pGlobal->RemoveWindow(this);
    }
}
