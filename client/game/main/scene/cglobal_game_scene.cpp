// The game scene: the scene in which the player walks the field. Its entry
// sets the field up and releases it; the frame hooks are the field's step
// (field/cglobal_field_step.cpp), the post hook (cglobal_game_post.cpp) and
// the field's 3D and 2D draws.
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/field/death_effects.h"
#include "game/main/gu_state.h"
#include "graphics/it3_reader.h"
#include "host/window/message_box.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/file_cache.h"

namespace {

constexpr int kTitleScene = 1;
// The "S_GAME" block: its first 16-bit word is the field's input-lock
// countdown.
constexpr int32_t kGameWorkBytes = 4;
constexpr const char* kGameWorkTag = "S_GAME";
// Mode-word bit of a loaded game waiting for the scene.
constexpr uint32_t kModeLoadPending = 0x200000;
// Every plain new game sets this scenario flag, except the one of this file.
constexpr uint32_t kNoNewGameFlagFile = 0x21100000;
constexpr uint16_t kNewGameFlag = 767;
constexpr int32_t kNoScenario = 0xFFFF;
constexpr float kCaptureOpaque = 255.0f;
constexpr float kCaptureFadeSeconds = 0.8f;

// The names of the debug timing slots the field fills.
struct stTimingName {
    int slot;
    const char* name;
};
constexpr stTimingName kTimingNames[] = {{0, "OPS_HIT"},  {1, "OPS_H_IN"}, {2, "MAP_HIT"},
                                         {3, "MAP_H_IN"}, {4, "MAP_E_IN"}, {31, "ALL_CALC"}};

ObjectWork* LeaderObject(CSSaveData& save)
{
    return save.m_ObjectWorkNum > 0 ? save.m_ObjectWork : nullptr;
}

} // namespace

int CGlobal::GameScene(CGlobal& global, int mode)
{
    if (mode != 0) {
        global.GameRelease();
        return 0;
    }
    global.GameInit();
    return 0;
}

int CGlobal::GameInit()
{
    if (m_pGameData != nullptr) {
        GameRelease();
    }
    if (CPU::NewMovable(&m_pGameData, kGameWorkBytes, kGameWorkTag, 1) == nullptr) {
        DebugPrint("ERROR!! : GAME_STRUCTを確保出来ん\n");
        // Without its block the scene has no hooks: the title rather than
        // a frozen screen.
        ReturnToTitleOnFailure("the game scene's block (S_GAME) could not be allocated");
        return 0;
    }
    std::memset(m_pGameData, 0, kGameWorkBytes);

    m_Script.m_wGameEnd = 0;
    m_Fade.StartIn();
    m_Clock.m_dwTime = 0;

    const int32_t fileId = m_SaveData.m_MapNo;
    int entered = 0;
    if (m_dwInheritFlags != 0) {
        m_SaveData.ClearMode(kModeLoadPending);
        m_Script.EntryInit(nullptr, nullptr, 0);
        m_SaveData.Inherit();
        entered = m_Script.Entry(fileId, m_SaveData.m_EntryNo, 1);
    } else if (m_SaveData.TestMode(kModeLoadPending) != 0) {
        m_SaveData.ClearMode(kModeLoadPending);
        m_Script.EntryInit(nullptr, nullptr, 0);
        m_SaveData.RestoreGame();
        // The loaded game's scene: the one its record holds, not the one the
        // title left in the save data.
        entered = m_Script.LoadEntry(static_cast<uint32_t>(m_SaveData.m_MapNo));
    } else {
        if (static_cast<uint32_t>(fileId) != kNoNewGameFlagFile) {
            m_SaveData.SetFlag(kNewGameFlag);
        }
        entered = m_Script.Entry(fileId, m_SaveData.m_EntryNo, 1);
    }
    if (entered == 0) {
        ReturnToTitleOnFailure("the game's first scene could not be entered");
    }
    if (m_pSD2 != nullptr) {
        CPU::Del(m_pSD2);
        m_pSD2 = nullptr;
    }

    m_Window.SetRoot(m_Window.MakeDataPath("effect"), 0);
    m_Window.SetTexDir(m_Window.MakeDataPath(""));
    SetFrameHooks([](CGlobal& g) { g.GameDraw3D(); }, [](CGlobal& g) { g.GameDraw2D(); },
                  &CGlobal::GameCalc, &CGlobal::GamePost);
    m_Capture.SetLevel(kCaptureOpaque);
    m_Capture.FadeIn(kCaptureFadeSeconds, 0);

    m_bProgress = 1;
    m_pszProgress = "[GAME_INIT]";
    m_Debug.ResetTimings();
    for (const stTimingName& timing : kTimingNames) {
        m_Debug.SetTimingName(timing.slot, timing.name);
    }
    StopLoadingScreen();
    m_PartyTrain.GatherParty(LeaderObject(m_SaveData));
    DrawEmptyFrame();
    return 1;
}

int CGlobal::GameRelease()
{
    m_Debug.ReleaseModelViewer();
    m_Debug.ReleaseEffectViewer();
    m_FieldArea.Init();
    m_Portrait.Release(CPortraitMgr::kAll);
    m_Visual.Clear();
    m_Script.ClearPathBuffers();
    for (CScreenOverlay& overlay : m_aOverlay) {
        overlay.Release();
    }
    if (m_Map.m_pRoot != nullptr) {
        ReleaseMap(&m_Map);
    }
    m_Emotion.Clear();
    CloseAllWindows();
    CloseOpenScriptMenus();
    for (XFileWork& work : m_aXFileWork) {
        work.Release();
    }
    // What every scene entry loads for the field (its exits, the party's
    // attacks, the footstep dust and the defeat effects) goes with the game scene, so that the
    // title holds no more than it held before the game.
    m_Script.ReleaseEntryTable();
    ReleaseFieldAttackData();
    m_StepEffect.Release();
    death_effects::Release(m_EffectMngr);
    m_EffectMngr.ReleaseFieldEffects();
    m_EffectMngr.ReleaseEPS();
    m_EffectMngr.ReleaseObjects();
    m_EffectMngr.RunDeferredRelease();
    m_AfterImage.Init(this);
    RunDeferredRequests();
    ReleaseTempModel();
    ClearFileCache();
    if (m_pGameData != nullptr) {
        CPU::DelMovable(m_pGameData);
        m_pGameData = nullptr;
    }
    m_SaveData.m_MapNo = kNoScenario;
    m_Script.m_nLastFileId = kNoScenario;
    m_bProgress = 1;
    m_pszProgress = "[GAME_RELEASE]";
    ReleaseChrTex(0);
    RemoveFinishedWindows();
    RunDeferredRequests();
    m_Capture.ReleaseTextures(-1);
    m_TexMgr.PurgeByLevel(0);
    RunDeferredRequests();
    return 0;
}

bool CGlobal::DrawEmptyFrame()
{
    if (m_Window.BeginFrame() == 0) {
        return false;
    }
    OpenDrawList(0);
    SubmitDrawList(0);
    CloseDrawList(0);
    m_Window.EndFrame();
    return true;
}

void CGlobal::ReturnToTitleOnFailure(const char* what)
{
    DebugPrint("CGlobal: %s; back to the title\n", what);
    CWindow::MessageBox("Varnel", "The game could not go on and returns to the title.",
                        HostMessageBoxButtons::Ok, kHostIdOk);
    RequestScene(kTitleScene);
}
