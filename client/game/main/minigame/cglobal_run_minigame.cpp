// The minigame runner: one game to its end in a nested frame loop of its
// own, inside the caller's frame, with the system's per-frame services
// running around it.
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/minigame/minigame_table.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

namespace {

constexpr int kFishingGame = 3;
constexpr int kPackSlot = 2;
constexpr uint32_t kPackModeMiniGames = 0x1000;
constexpr float kFadeSeconds = 0.3f;
constexpr int32_t kFadeOpaque = 255;
constexpr uint32_t kFadeColour = 0;
constexpr float kGroundAfterFishing = -1000.0f;
constexpr uint8_t kTopPortraitLayer = 255;
constexpr size_t kPathBytes = 260;

// The phases only move forward. A game number without a row, or an object that cannot be
// allocated, jumps from start straight to done.
enum Phase { kPhaseStart = 0, kPhaseRunning = 1, kPhaseEnding = 2, kPhaseDone = 99 };

// The state of one run.
struct MiniGameRun {
    MiniGameRun(CGlobal& global, int number, intptr_t parameter)
        : g(global), game(number), param(parameter), row(FindMiniGameRow(number)),
          ops(row != nullptr ? row->ops : nullptr), fades(row != nullptr && number != kFishingGame)
    {
    }

    void SetUp();
    void PhaseWork();
    void Start();
    void LoadPack();
    void Finish();
    void Services();
    void Draw();
    void End();

    CGlobal& g;
    const int game;
    const intptr_t param;
    // Must stay declared ahead of `ops` and `fades`: members are initialised in the order of
    // declaration, and both of those read `row`.
    const stMiniGameRow* const row;
    const stMiniGameOps* const ops;
    const bool fades;
    int phase = kPhaseStart;
    int running = 1;
    int result = 0;
    bool resultTaken = false;
    CCLmImage* pack = nullptr;
    void* object = nullptr;
    char path[kPathBytes] = {};
};

// Finishes the frame the caller is in, so that the nested loop can begin frames of its own; End
// begins one again before control returns to the caller.
void MiniGameRun::SetUp()
{
    char name[32];
    std::snprintf(name, sizeof(name), "/mg%02d.dat", MiniGamePackNumber(game));
    std::snprintf(path, sizeof(path), "%s%s", g.m_Window.MakeDataPath("cclm/system"), name);
    if (fades) {
        g.m_Fade.Clear();
        g.m_Capture.FadeIn(kFadeSeconds, kFadeColour);
    }
    g.CloseDrawList(0);
    g.CloseDrawList(1);
    g.m_Window.EndFrame();
    g.m_CCC.BeginCompaction(1, 1);
    g.m_Pad.ResetRepeat(&g.m_dwPadWord);
    g.m_bScreenOpen = 1;
    g.CloseAllWindows();
    g.CloseOpenScriptMenus();
}

// The phases are tested in sequence, not as alternatives, so one call can carry a run through
// several of them. With no fade in progress, loading and the first update share a call, and so do
// the last update and Finish.
void MiniGameRun::PhaseWork()
{
    if (phase == kPhaseStart) {
        if (g.m_Capture.IsFadingIn()) {
            return;
        }
        Start();
    }
    if (phase == kPhaseRunning) {
        running = ops != nullptr ? ops->update(object) : 0;
        if (ops != nullptr) {
            // The step also runs in the call whose update returned 0, so a game gets one more step
            // after reporting its end.
            ops->step(object);
        }
        if (running != 0) {
            return;
        }
        // The closing fade starts before the phase changes, so the test below finds it in progress
        // and Finish waits for a later pass.
        if (fades) {
            g.m_Capture.FadeOut(kFadeSeconds, kFadeOpaque, kFadeColour);
        }
        phase = kPhaseEnding;
    }
    if (phase == kPhaseEnding && !g.m_Capture.IsFadingOut()) {
        Finish();
    }
}

// A number without a game ends here without loading a pack; a row whose
// class is not in the program goes on to its closing fade with result 0.
void MiniGameRun::Start()
{
    if (row == nullptr) {
        DebugPrint("MINIGAME%02d is not exist\n", game);
        // Going straight to done skips Finish and leaves `result` at 0.
        phase = kPhaseDone;
        return;
    }
    LoadPack();
    phase = kPhaseRunning;
    if (ops == nullptr) {
        DebugPrint("MINIGAME%02d (%s) has no game class: it ends with result 0\n", game, row->tag);
        return;
    }
    object = CPU::New(ops->bytes, row->tag, CPU::kPlaceGeneral);
    if (object == nullptr) {
        DebugPrint("MINIGAME%02d: no room for its %d-byte object; it ends with result 0\n", game,
                   ops->bytes);
        // No closing fade here, but End still releases a pack that LoadPack has loaded.
        phase = kPhaseDone;
        return;
    }
    // The block is zeroed first and then constructed in place by the row's function. End mirrors
    // this with destroy followed by CPU::Del, so the object must not be deleted in the ordinary
    // way.
    std::memset(object, 0, static_cast<size_t>(ops->bytes));
    ops->construct(object);
    ops->init(object, param);
    // Set only after init has returned, so the object is not registered as the running game while
    // it is still being set up.
    SetRunningMiniGame(object);
}

// Does nothing unless the pack mode has the minigame bit. For fishing it only makes room and loads
// no pack, so `pack` stays null and slot 2 is not filled here; CFishingGame has pack requests of
// its own.
void MiniGameRun::LoadPack()
{
    if ((g.m_dwPackMode & kPackModeMiniGames) == 0) {
        return;
    }
    const int32_t size = CSafeFile::GetFileSize(path);
    g.m_CCC.MakeRoom(static_cast<uint32_t>(size), 0, 0);
    DebugPrint("MINIGAME PACK LOAD (%d kb) : %s\n", size >> 10, path);
    if (game != kFishingGame) {
        pack = CSafeFile::LoadCCLm(path, CPU::kPlaceGeneral, "minigame_pk");
        CSafeFile::SetCCLm(pack, kPackSlot);
    }
}

// Result frees what Init loaded: it runs once whenever Init has run, also
// when a quit request ends the loop early (the result is 0 then).
void MiniGameRun::Finish()
{
    if (object != nullptr && !resultTaken) {
        result = ops->result(object);
        // Keeps End from calling the game's result function a second time.
        resultTaken = true;
    }
    phase = kPhaseDone;
}

// Runs after PhaseWork in each pass, so a fade that ends here is noticed by PhaseWork in the next
// one.
void MiniGameRun::Services()
{
    g.m_Bgm.Update();
    g.m_PreLoader.Update(nullptr);
    g.m_CCC.Step(-1, 1);
    g.m_EffectMngr.AsyncRead(0);
    g.m_Clock.Step(0);
    g.m_Clock.Advance();
    g.UpdateMapModel(&g.m_Map);
    g.CalcFieldChrVisibility();
    // Read after the clock has moved on, so effects, portraits and both fades advance by this
    // pass's step.
    const float stepped = g.m_Clock.m_fStep;
    g.m_EffectMngr.Calc(stepped, 0);
    g.m_Portrait.Update(stepped);
    g.m_Camera.Update(0, 0);
    g.m_Fade.Update(stepped);
    g.m_Capture.UpdateFade(stepped);
    g.m_Debug.KeyCheats();
}

void MiniGameRun::Draw()
{
    g.Set2DPassStates();
    // In the pass that ends the game, the result call has already freed what the game loaded, so
    // only the layers around it are still drawn.
    if (phase != kPhaseDone && object != nullptr) {
        ops->draw(object);
    }
    // The fades are drawn over the game but under the windows. Portrait layer 0 goes below the
    // windows and layer 1 above them.
    g.m_Fade.Draw();
    g.m_Capture.Draw(0);
    g.m_Portrait.Draw(0);
    g.DrawWindowList();
    g.m_Portrait.Draw(1);
    g.DrawFieldOverlay2D();
    g.m_Debug.Update(0);
    if (game == kFishingGame) {
        g.m_Portrait.Draw(kTopPortraitLayer);
    }
    g.SubmitDrawList(0);
}

void MiniGameRun::End()
{
    SetRunningMiniGame(nullptr);
    if (object != nullptr) {
        // Reached when a quit request breaks the loop before Finish. The call is made for its
        // clean-up, and its value is dropped.
        if (!resultTaken) {
            ops->result(object);
            result = 0;
        }
        ops->destroy(object);
        CPU::Del(object);
        object = nullptr;
    }
    // The slot is emptied before the pack is deleted, so it is not left pointing at a freed image.
    CSafeFile::SetCCLm(nullptr, kPackSlot);
    if (pack != nullptr) {
        DebugPrint("MINIGAME PACK RELEASE : %s\n", path);
        CSafeFile::DeleteCCLm(pack);
        pack = nullptr;
    }
    g.m_bScreenOpen = 0;
    // Makes up for the frame that SetUp ended. On a quit only BeginFrame is called; otherwise an
    // active window also gets an empty draw list submitted.
    if (g.m_Window.m_quit != 0) {
        g.m_Window.BeginFrame();
    } else if (g.m_Window.IsAppActive() != 0 && g.m_Window.BeginFrame() != 0) {
        g.OpenDrawList(0);
        g.SubmitDrawList(0);
        g.CloseDrawList(0);
    }
    if (game == kFishingGame && g.m_SaveData.m_ChrWork != nullptr) {
        for (int i = 0; i < g.m_SaveData.m_ChrWorkNum; ++i) {
            g.m_SaveData.m_ChrWork[i].m_afDraw3[0] = kGroundAfterFishing;
        }
    }
}

} // namespace

// Does not return until the game is over. The result is 0 for an unknown number, a row without a
// class, a failed allocation or a quit.
int CGlobal::RunMiniGame(int game, intptr_t param)
{
    MiniGameRun run(*this, game, param);
    run.SetUp();
    while (run.phase != kPhaseDone) {
        if (m_Window.m_quit != 0) {
            m_Window.BeginFrame();
            // Leaves the loop with the phase not yet done; End copes with a game that is still in
            // progress.
            break;
        }
        if (m_Window.IsAppActive() == 0) {
            IdleInactive();
            // While the window is inactive neither the phases nor the clock move, so the game
            // stands still.
            continue;
        }
        if (m_Window.BeginFrame() != 0) {
            m_Clock.m_wFrameMs = 0;
            const int steps = m_Window.GetFrameSteps();
            m_dwFrameNo = m_Window.m_halfTick;
            m_nStepsLeft = static_cast<uint8_t>(steps);
            OpenDrawList(0);
            m_Pad.Latch(m_Input, &m_dwPadWord);
            // The phase work needs the pad word latched just above and comes before drawing, so
            // the picture shows the state after this pass's update.
            run.PhaseWork();
            run.Services();
            run.Draw();
        }
        // These closing calls also run when BeginFrame returned 0 and the pass did no game work.
        CloseDrawList(0);
        RunDeferredRequests();
        UpdateWindowList();
        m_Window.EndFrame();
    }
    run.End();
    return run.result;
}
