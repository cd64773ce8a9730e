#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/scene_hook_lists.h"
#include "host/window/host_window.h"
#include "system/cstopwatch.h"
#include "system/debug_print.h"

int32_t g_nInactiveFrames;

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// The capture slot of the frozen screen and of the modal loops' backdrop.
constexpr int32_t kCaptureSlot = 1;
constexpr int32_t kCaptureSize = 512;
// Input stays blocked this long after the frame resumes the clock.
constexpr uint32_t kResumeInputBlockMs = 50;
constexpr uint32_t kInactiveSleepMs = 10;
// Inactive frames before the frame starts reading the message queue.
constexpr int32_t kInactiveFramesBeforePump = 2;

} // namespace

int CGlobal::FrameStepCount(int renderScale, int32_t fastForwardHold)
{
    int factor = 1;
    if (fastForwardHold >= 105) {
        factor = 8;
    } else if (fastForwardHold >= 75) {
        factor = 4;
    } else if (fastForwardHold >= 45) {
        factor = 2;
    }
    return renderScale * factor;
}

int CGlobal::SetFrameHooks(DrawHook draw1, DrawHook draw2, CalcHook calc, PostHook post)
{
    m_aHook = {draw1, draw2, calc, post};
    return 1;
}

int CGlobal::RequestScene(int index)
{
    if (index < 0 || index >= kScenes) {
        return 0;
    }
    m_nNextScene = static_cast<uint8_t>(index);
    m_bSceneRequest = 1;
    return 1;
}

// --- Display lists ---------------------------------------------------------------------

int CGlobal::OpenDrawList(int n)
{
    m_Window.SetGuState(n == 0 ? kGuOpenList0 : kGuOpenList1, 0, 0);
    return 0;
}

int CGlobal::SubmitDrawList(int n)
{
    uint32_t& submitted = n == 0 ? m_bList0Submitted : m_bList1Submitted;
    if (submitted != 0) {
        m_Window.SetGuState(n == 0 ? kGuWaitList0 : kGuWaitList1, 0, 0);
        OpenDrawList(n);
    }
    m_Window.SetGuState(n == 0 ? kGuSubmitList0 : kGuSubmitList1, 0, 0);
    submitted = 1;
    return 0;
}

int CGlobal::CloseDrawList(int n)
{
    uint32_t& submitted = n == 0 ? m_bList0Submitted : m_bList1Submitted;
    if (submitted != 0) {
        m_Window.SetGuState(n == 0 ? kGuWaitList0 : kGuWaitList1, 0, 0);
    }
    submitted = 0;
    return 0;
}

// --- The frame -------------------------------------------------------------------------

int CGlobal::Frame()
{
    if (m_Window.m_quit != 0) {
        g_bQuitting = 1;
        return 0;
    }
    if (m_Window.IsAppActive() == 0) {
        IdleInactive();
        return 1;
    }
    if (m_Window.BeginFrame() == 0) {
        if (m_Window.m_quit != 0) {
            g_bQuitting = 1;
        }
        return 0;
    }
    CStopwatch::Begin("mainloop");

    m_Clock.m_wFrameMs = 0;
    int steps = FrameStepCount(m_Window.GetFrameSteps(), m_nFastForwardHold);
    OpenDrawList(0);
    m_dwFrameNo = m_Window.m_halfTick;
    m_nStepsLeft = static_cast<uint8_t>(steps);
    m_Debug.m_nSteps = static_cast<uint8_t>(steps);

    if (m_pMovie != nullptr) {
        return MovieFrame(steps);
    }

    if (m_nCaptureMode == 1) {
        OpenDrawList(0);
        m_Window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
        m_Capture.DrawSlot(kOpaqueWhite, kCaptureSlot);
        SubmitDrawList(0);
        CloseDrawList(0);
    }
    if (m_bDraw != 0) {
        DrawScene();
    } else {
        DrawLayersOnly();
    }

    RunLogicSteps(steps);
    m_Window.ConsumeExtraSteps(steps - 1);
    CloseDrawList(0);
    CloseDrawList(1);

    CStopwatch::End();
    if (m_Window.m_quit != 0) {
        g_bQuitting = 1;
        return 0;
    }
    m_Window.EndFrame();
    m_nStepsLeft = static_cast<uint8_t>(steps);

    if (m_bSceneRequest == 0 && m_aHook.post != nullptr) {
        m_aHook.post(*this);
    }
    RunDeferredRequests();
    if (m_bSceneRequest != 0) {
        ChangeScene();
    }
    if (m_nCaptureMode == 1) {
        m_Capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureSize, 0);
    }

    HostWindow* host = m_Window.GetHwnd();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (host != nullptr && host->GetFrameRect(&x, &y, &width, &height)) {
        m_rcWindow = {x, y, x + width, y + height};
    }
    m_Debug.m_rcWndSize[0] = m_rcWindow.left;
    m_Debug.m_rcWndSize[1] = m_rcWindow.top;
    m_Debug.m_rcWndSize[2] = m_rcWindow.right;
    m_Debug.m_rcWndSize[3] = m_rcWindow.bottom;
    return 1;
}

// While the application is inactive nothing is drawn or stepped. From the
// third such frame of the program on, the message queue is read here, so
// that the activation (or the quit message) is seen.
void CGlobal::IdleInactive()
{
    if (g_nInactiveFrames > kInactiveFramesBeforePump) {
        CWindow& mainWindow = CWindow::MainWindow();
        HostWindow* host = mainWindow.m_host.get();
        HostWindowMessage message;
        while (host != nullptr && host->Peek(&message)) {
            if (message.msg == HostMsg::Quit) {
                m_Window.m_quit = 1;
                CWindow::sm_quit.store(1);
                g_bQuitting = 1;
                continue;
            }
            mainWindow.WndProc(message.msg, message.wParam, message.lParam);
        }
    }
    m_Window.GetClock()->Sleep(kInactiveSleepMs);
    ++g_nInactiveFrames;
}

void DrawSceneHookLists(CGlobal& global)
{
    global.OpenDrawList(0);
    global.m_Window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    if (global.m_aHook.draw1 != nullptr) {
        global.m_aHook.draw1(global);
    }
    global.SubmitDrawList(0);

    global.OpenDrawList(1);
    global.m_Window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    if (global.m_aHook.draw2 != nullptr) {
        global.m_aHook.draw2(global);
    }
    global.m_Window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
}

void CGlobal::DrawScene()
{
    DrawSceneHookLists(*this);
    m_TexMgr.SetTexColor(m_nTexWhite, 0, 0, 0);
    m_Capture.Draw(0);
    m_Fade.Draw();
    m_Portrait.Draw(0);
    m_aOverlay[0].Draw();
    m_EffectMngr.m_aDispList[CEffectMngr::kFrameDispList].Draw();
    DrawWindowList();
    m_Portrait.Draw(1);
    DrawFieldOverlay2D();
    m_EffectMngr.DrawParticleInfo(m_Debug.m_bEffectInfo);
    m_Debug.Update(0);
    SubmitDrawList(1);
}

// The scene asked not to be redrawn: list 0 stays open and empty, list 1
// carries the shell's own layers only.
void CGlobal::DrawLayersOnly()
{
    OpenDrawList(1);
    m_Window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    m_TexMgr.SetTexColor(m_nTexWhite, 0, 0, 0);
    m_Capture.Draw(0);
    m_Fade.Draw();
    m_aOverlay[0].Draw();
    m_Portrait.Draw(0);
    DrawWindowList();
    m_Portrait.Draw(1);
    SubmitDrawList(1);
    CloseDrawList(1);
}

void CGlobal::RunLogicSteps(int steps)
{
    for (int i = 0; i < steps; ++i, --m_nStepsLeft) {
        m_Pad.Latch(m_Input, &m_dwPadWord);
        m_Debug.KeyCheats();
        InputBlockTimer();
        if (m_pGameData != nullptr) {
            // The game scene's first word and fourth byte block the input.
            const auto* game = static_cast<const uint8_t*>(m_pGameData);
            uint16_t firstWord;
            std::memcpy(&firstWord, game, sizeof(firstWord));
            if (firstWord != 0 || game[3] != 0) {
                m_Pad.ClearLatch(&m_dwPadWord);
            }
        }
        if (m_Clock.IsPaused()) {
            DebugPrint("Schedule Start\n");
            m_Clock.Resume();
            m_dwInputBlockMs = kResumeInputBlockMs;
            continue;
        }
        StepClockAndLoaders();
        m_Fade.Update(m_Clock.m_fStep);
        m_Capture.UpdateFade(m_Clock.m_fStep);
        UpdateWindowList();
        ControlWindowList();

        m_bDraw = 0;
        if (m_bSceneRequest == 0 && m_aHook.calc != nullptr) {
            m_bDraw = m_aHook.calc(*this, i == steps - 1 ? 1 : 0);
        }
        if (m_bDraw == 0) {
            break;
        }
    }
}

// A logic step's start: the clock, the music requests and the loaders.
void CGlobal::StepClockAndLoaders()
{
    m_Clock.Step(0);
    m_Clock.Advance();
    m_Bgm.Update();
    m_PreLoader.Update(nullptr);
    m_CCC.Step(-1, 1);
}

// The old scene is released before anything of it is purged, and the new
// scene's hooks are first called in the next frame.
void CGlobal::ChangeScene()
{
    if (m_aScene[m_nScene] != nullptr) {
        m_aScene[m_nScene](*this, 1);
    }
    m_bDraw = 0;
    m_nScene = m_nNextScene;
    m_bSceneEntered = 1;
    m_Debug.ReleaseModelViewer();
    m_Debug.ReleaseEffectViewer();
    m_Script.ReleaseSceneObject();

    ReleaseChrTex(0);
    m_Capture.ReleaseTextures(-1);
    m_TexMgr.PurgeByLevel(0);
    RunDeferredRequests();

    m_aHook = {};
    m_bSceneRequest = 0;
    if (m_aScene[m_nScene] != nullptr) {
        m_aScene[m_nScene](*this, 0);
    }
}

// A movie frame: the movie and the shell's 2D layers in list 0. The scene's
// hooks, the logic steps and the deferred pass do not run; the movie steps
// the clock itself.
int CGlobal::MovieFrame(int steps)
{
    OpenDrawList(0);
    m_Window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    DrawMovieFrame(steps);
    m_Capture.Draw(0);
    m_Fade.Draw();
    DrawWindowList();
    DrawFieldOverlay2D();
    m_Debug.Update(0);
    SubmitDrawList(0);
    UpdateMovieFrame(steps);
    CloseDrawList(0);
    CStopwatch::End();
    m_Window.EndFrame();
    PostMovieFrame(steps);
    return m_Window.m_quit != 0 ? 0 : 1;
}
