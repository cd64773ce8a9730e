#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/credraw.h"
#include "system/debug_print.h"

// Nested frames for screens that need an answer on the single game thread.
// A nested frame draws everything into list 0: the window's backdrop, the
// shell's 2D layers and the window list; it runs the clock and the latch,
// but not the window list's Control pass (the modal window reads the latch
// itself).

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kDimmedCapture = 0xFF787F9Cu;
constexpr uint32_t kHeaderBoxColour = 0x80000000u;
constexpr int32_t kCaptureSlot = 1;
constexpr int32_t kCaptureSize = 512;
// Input stays blocked this long after a nested frame resumes the clock.
constexpr uint32_t kResumeInputBlockMs = 20;
// Save-data mode bits: a list menu runs modally; list menus take no input.
constexpr uint32_t kModeMenuModal = 0x20;
constexpr uint32_t kModeMenuInputOff = 0x400;
// RunMenuModal's flags: open the menu at once; restore its alpha and clear
// work flag 0x80 when it is done.
constexpr uint16_t kMenuFlagOpen = 0x1;
constexpr uint16_t kMenuFlagRestoreAlpha = 0x2;
constexpr uint16_t kMenuOpenWorkFlag = 0x4;
constexpr uint16_t kMenuRestoreWorkFlag = 0x80;
// Menu words of the wait loop's decide and cancel inputs.
constexpr uint32_t kDecideBits = kMenuDecide | kMenuMouseDecide;
constexpr uint32_t kCancelBits = kMenuCancel | kMenuMouseCancel;

} // namespace

// --- Building blocks -------------------------------------------------------------------

void CGlobal::ModalEnter(int capture)
{
    CloseDrawList(0);
    CloseDrawList(1);
    // The next present shows the frame just drawn once more.
    m_Window.UnflipTarget();
    m_Window.EndFrame();
    if (capture != 0) {
        m_Capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureSize, 0);
    }
    ++m_nModalDepth;
    m_Pad.ResetRepeat(&m_dwPadWord);
}

int CGlobal::ModalFrameStart(int* active, CRedraw* window, int* steps, int capture)
{
    return ModalStart(active, window, steps, capture, kModalInactive);
}

int CGlobal::ModalFrameStartWait(int* active, CRedraw* window, int* steps, int capture)
{
    return ModalStart(active, window, steps, capture, kModalWait);
}

// While the application is inactive no frame begins; the queue is read and
// the thread sleeps as in the main frame, so that a loop that asks again
// does not spin and sees the activation.
int CGlobal::ModalStart(int* active, CRedraw* window, int* steps, int capture, int inactiveCode)
{
    if (m_Window.m_quit != 0) {
        m_Window.BeginFrame();
        return kModalAbort;
    }
    if (m_Window.IsAppActive() == 0) {
        *active = kModalAbort;
        IdleInactive();
        return inactiveCode;
    }
    *active = 1;
    if (m_Window.BeginFrame() == 0) {
        return kModalAbort;
    }
    m_Clock.m_wFrameMs = 0;
    *steps = m_Window.GetFrameSteps();
    OpenDrawList(0);
    if (capture != 0) {
        m_Capture.DrawSlot(kOpaqueWhite, kCaptureSlot);
    }
    m_dwFrameNo = m_Window.m_halfTick;
    m_nStepsLeft = static_cast<uint8_t>(*steps);
    DrawModalFrame(window);
    SubmitDrawList(0);
    return kModalDone;
}

void CGlobal::DrawModalFrame(CRedraw* window)
{
    if (window != nullptr && window->m_ != nullptr && window->m_->m_pfnBackdrop != nullptr) {
        window->m_->m_pfnBackdrop(*this, window);
    }
    Set2DPassStates();
    m_Capture.Draw(0);
    m_Fade.Draw();
    m_Portrait.Draw(0);
    DrawWindowList();
    m_Portrait.Draw(1);
    if (m_ExtraState.m_bOverlay != 0) {
        DrawModalHeader();
    }
    DrawFieldOverlay2D();
    m_Debug.Update(0);
}

void CGlobal::Set2DPassStates()
{
    m_Window.SetGuState(kGuDepthTest, 0, 0);
    m_Window.SetGuState(kGuDepthWrite, 0, 0);
    m_Window.SetGuState(kGuDepthTestAlt, 0, 0);
    m_Window.SetGuState(kGuAlphaTest, 0, 0);
    m_Window.SetGuState(kGuBlendMode, 0, 0);
    m_Window.SetGuState(kGuAddressing, 1, 0);
}

void CGlobal::DrawModalHeader()
{
    uint8_t mode = m_ExtraState.m_nHeaderMode;
    if (mode == 0) {
        Set2DPassStates();
        m_MainMessage.Redraw();
        return;
    }
    DrawBox(28, 1, 27, 15, kHeaderBoxColour);
    if (mode != 1) {
        DrawBox(78, 1, 75, 15, kHeaderBoxColour);
    }
    DrawIconText(1, 12, -1, kOpaqueWhite, "Back");
    if (mode != 1) {
        DrawIconText(0, 62, -1, kOpaqueWhite, "Extra version");
    }
}

int CGlobal::ModalCalc(int* active)
{
    return ModalStep(active, false) ? 0 : 1;
}

int CGlobal::ModalCalcLayers(int* active)
{
    return ModalStep(active, true) ? kModalDone : kModalWait;
}

// One logic step of a nested frame; false when the clock was paused (the
// application went inactive) or resumed instead.
bool CGlobal::ModalStep(int* active, bool layers)
{
    if (*active == 0) {
        if (!m_Clock.IsPaused()) {
            m_Clock.Pause();
        }
        return false;
    }
    if (m_Clock.IsPaused()) {
        m_Clock.Resume();
        m_dwInputBlockMs = kResumeInputBlockMs;
        return false;
    }
    m_Clock.Step(0);
    m_Clock.Advance();
    m_Bgm.Update();
    m_PreLoader.Update(nullptr);
    m_CCC.Step(-1, 1);
    m_EffectMngr.AsyncRead(0);
    m_Pad.Latch(m_Input, &m_dwPadWord);
    m_Fade.Update(m_Clock.m_fStep);
    m_Capture.UpdateFade(m_Clock.m_fStep);
    if (layers) {
        m_Portrait.Update(m_Clock.m_fStep);
    }
    InputBlockTimer();
    return true;
}

void CGlobal::ModalFrameFinish(int capture)
{
    m_Debug.KeyCheats();
    CloseDrawList(0);
    RunDeferredRequests();
    UpdateWindowList();
    m_Window.EndFrame();
    if (capture != 0) {
        m_Capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureSize, 0);
    }
}

int CGlobal::ModalLeave(int capture)
{
    return LeaveModal(capture, true);
}

int CGlobal::ModalLeaveQuiet(int capture)
{
    return LeaveModal(capture, false);
}

// Begins the frame the caller goes on in, shows the captured screen in it
// and lowers the nesting depth.
int CGlobal::LeaveModal(int capture, bool drawTransition)
{
    if (m_Window.m_quit != 0) {
        m_Window.BeginFrame();
        return kModalAbort;
    }
    if (m_Window.IsAppActive() == 0 || m_Window.BeginFrame() == 0) {
        return kModalAbort;
    }
    OpenDrawList(0);
    if (capture != 0) {
        m_Capture.DrawSlot(kOpaqueWhite, kCaptureSlot);
        if (drawTransition) {
            m_Capture.Draw(0);
        }
    }
    SubmitDrawList(0);
    CloseDrawList(0);
    LowerModalDepth(capture);
    return kModalDone;
}

// Only the outermost loop gives the entry capture back.
void CGlobal::LowerModalDepth(int capture)
{
    --m_nModalDepth;
    if (m_nModalDepth <= 0) {
        if (capture != 0) {
            m_Capture.ReleaseTextures(kCaptureSlot);
        }
        m_nModalDepth = 0;
    }
}

void CGlobal::InputBlockTimer()
{
    if (m_dwInputBlockMs == 0) {
        return;
    }
    uint32_t applied = m_Clock.m_wApplied;
    m_dwInputBlockMs = m_dwInputBlockMs > applied ? m_dwInputBlockMs - applied : 0;
    m_Pad.ClearLatch(&m_dwPadWord);
}

int CGlobal::MenuInput(CYr6Menu* menu, int allowCancel)
{
    if (m_SaveData.TestMode(kModeMenuInputOff)) {
        return CYr6Menu::kNone;
    }
    int result = menu->Input(m_Pad.m_dwMenuWord);
    if ((result == CYr6Menu::kCancel && allowCancel == 0) || result == CYr6Menu::kJump ||
        result == CYr6Menu::kMoved) {
        return CYr6Menu::kNone;
    }
    return result;
}

void CGlobal::DrawClearBackdrop(CGlobal& global, CRedraw* window)
{
    (void)window;
    global.m_Window.SetGuState(kGuClear, 0, 0);
}

void CGlobal::DrawPlainBackdrop(CGlobal& global, CRedraw* window)
{
    (void)window;
    global.m_Window.SetGuState(kGuBlendMode, 0, 0);
    global.m_Window.SetGuState(kGuDepthTest, 0, 0);
    global.m_Window.SetGuState(kGuDepthWrite, 0, 0);
    global.m_Capture.DrawSlot(kDimmedCapture, kCaptureSlot);
}

// --- Wrappers --------------------------------------------------------------------------

void CGlobal::ModalBegin(int capture)
{
    ModalEnter(capture);
}

int CGlobal::ModalDrawEnd(int capture)
{
    ModalLeave(capture);
    return 0;
}

int CGlobal::ModalFrameBegin(int active, CRedraw* window, int* steps, int capture)
{
    return ModalFrameStart(&active, window, steps, capture);
}

void CGlobal::ModalFrameEnd(int capture)
{
    ModalFrameFinish(capture);
}

int CGlobal::ModalCalcStep(int active)
{
    return ModalCalc(&active);
}

// --- Ready-made loops ------------------------------------------------------------------

int CGlobal::RunWindowModal(CRedraw* window, int capture, int quietLeave, int minFrames)
{
    if (window == nullptr) {
        DebugPrint("CGlobal::RunWindowModal: no window, refused\n");
        return 0;
    }
    if (window->m_ == nullptr) {
        return 0;
    }
    ModalEnter(capture);
    int active = 1;
    int closedFrames = 0;
    while (window->m_ != nullptr || closedFrames < minFrames) {
        int steps = 1;
        int code = ModalFrameStartWait(&active, window, &steps, capture);
        if (code == kModalWait) {
            continue;
        }
        if (code != kModalDone) {
            return code;
        }
        for (int i = 0; i < steps; ++i) {
            if (i > 0) {
                --m_nStepsLeft;
            }
            code = ModalCalcLayers(&active);
            if (code != kModalDone && code != kModalWait) {
                return code;
            }
        }
        ModalFrameFinish(capture);
        if (window->m_ == nullptr) {
            ++closedFrames;
        }
    }
    int code = quietLeave != 0 ? ModalLeaveQuiet(capture) : ModalLeave(capture);
    return code != kModalDone ? code : 0;
}

int CGlobal::RunMenuModal(CYr6Menu* menu, int allowCancel, int reserved1, int reserved2,
                          uint16_t flags, int reserved3, int capture)
{
    (void)reserved1;
    (void)reserved2;
    (void)reserved3;
    if (menu == nullptr) {
        DebugPrint("CGlobal::RunMenuModal: no menu, refused as a cancel\n");
        return CYr6Menu::kCancel;
    }
    if (m_Window.m_quit != 0) {
        return CYr6Menu::kCancel;
    }
    bool wasModal = m_SaveData.TestMode(kModeMenuModal) != 0;
    m_SaveData.m_Mode |= kModeMenuModal;
    int result = CYr6Menu::kNone;
    if (flags & kMenuFlagOpen) {
        menu->SetWorkFlags(kMenuOpenWorkFlag);
    }
    ModalEnter(capture);
    int active = 1;
    auto undecided = [allowCancel](int answer) {
        return answer == CYr6Menu::kNone || answer == kModalAbort || answer == CYr6Menu::kJump ||
               answer == CYr6Menu::kMoved || (answer == CYr6Menu::kCancel && allowCancel == 0);
    };
    while (undecided(result)) {
        int steps = 1;
        int code = ModalFrameStartWait(&active, menu, &steps, capture);
        if (code == kModalWait) {
            continue;
        }
        if (code != kModalDone) {
            return code;
        }
        code = ModalCalcLayers(&active);
        if (code == kModalWait) {
            continue;
        }
        if (code != kModalDone) {
            return code;
        }
        InputBlockTimer();
        result = menu->Input(m_Pad.m_dwMenuWord);
        if (result == CYr6Menu::kCancel && allowCancel == 0) {
            result = CYr6Menu::kNone;
        }
        m_Capture.UpdateFade(m_Clock.m_fStep);
        m_Fade.Update(m_Clock.m_fStep);
        m_Portrait.Update(m_Clock.m_fStep);
        ModalFrameFinish(capture);
    }
    int code = ModalLeave(capture);
    if (code != kModalDone) {
        return code;
    }
    menu->Hide(0);
    if (flags & kMenuFlagRestoreAlpha) {
        if (menu->m_ != nullptr) {
            menu->m_->m_fAlpha = 255.0f;
        }
        menu->ClearWorkFlags(kMenuRestoreWorkFlag);
    }
    if (!wasModal) {
        m_SaveData.m_Mode &= ~kModeMenuModal;
    }
    return result;
}

// Waits `timeMs` of play time (keyMode 0) or for decide, cancel or the
// check (keyMode 1). The loop stops inside the nested frame begun last: the
// caller goes on in that frame. The nesting depth is lowered again when the
// loop ends; while the application is inactive no frame is begun or ended
// and the clock stays paused.
int CGlobal::RunModalWait(int capture, uint8_t keyMode, float timeMs, ModalWaitCheck check)
{
    int result = -1;
    ModalBegin(capture);
    int active = 1;
    while (m_Window.m_quit == 0) {
        int steps = 1;
        int code = ModalFrameBegin(active, nullptr, &steps, capture);
        if (code == kModalAbort) {
            break;
        }
        if (code == kModalInactive) {
            ModalCalcStep(0);
            continue;
        }
        if (ModalCalcStep(active) != 0) {
            ModalFrameEnd(capture);
            continue;
        }
        m_Clock.Step(0);
        m_Clock.Advance();
        m_Portrait.Update(33.0f);
        timeMs -= m_Clock.m_fStep;
        if (keyMode != 0) {
            if (check != nullptr && check(&m_Pad, &result)) {
                break;
            }
            if (m_Pad.m_dwMenuWord & kDecideBits) {
                result = 2;
                break;
            }
            if (m_Pad.m_dwMenuWord & kCancelBits) {
                result = 0;
                break;
            }
        } else if (timeMs < 0.0f) {
            result = 1;
            break;
        }
        ModalFrameEnd(capture);
    }
    LowerModalDepth(capture);
    return result;
}
