// The game scene's post hook: after each presented frame it frees a
// finished place-name window and re-enters the scene once a map change or a
// load may show, with a warm-up that makes the first shown frame complete.
#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/menu/cposwindow.h"
#include "game/main/scene_hook_lists.h"
#include "system/debug_print.h"

namespace {

// Mode-word bits of a pending map change and a pending load.
constexpr uint32_t kModeMapChange = 0x1000;
constexpr uint32_t kModeLoadPending = 0x200000;
constexpr float kFadeSkipMs = 500.0f;
constexpr int32_t kCaptureSlot = 1;
// Camera updates that let the camera settle on the new scene.
constexpr int kCameraSettleSteps = 6;
constexpr uint32_t kReentryInputBlockMs = 20;
constexpr int kWarmUpFrames = 2;
constexpr int kScnNameBytes = 64;

ObjectWork* LeaderObject(CSSaveData& save)
{
    return save.m_ObjectWorkNum > 0 ? save.m_ObjectWork : nullptr;
}

// The common start of a re-entry: no modal loop, the frozen screen
// released, the field running again.
void BeginReentry(CGlobal& g)
{
    g.m_nModalDepth = 0;
    g.m_Capture.ReleaseTextures(kCaptureSlot);
    g.m_nReinitStage = CGlobal::kFieldRunning;
}

// The characters on their ground, the party train restarted from the
// leader, the camera settled and the input held back briefly.
void SettleEnteredScene(CGlobal& g)
{
    g.m_Script.SyncObjectsToMap();
    CSSaveData& save = g.m_SaveData;
    for (int i = 0; i < save.m_ChrWorkNum && save.m_ChrWork != nullptr; ++i) {
        if ((save.m_ChrWork[i].m_wFlags & ChrWork::kFlagOff) == 0) {
            g.UpdateChrGround(&save.m_ChrWork[i], 1, 0);
        }
    }
    g.m_PartyTrain.ResetFrom(LeaderObject(save));
    for (int i = 0; i < kCameraSettleSteps; ++i) {
        g.m_Camera.Update(0, 0);
    }
    if (g.m_dwInputBlockMs == 0) {
        g.m_dwInputBlockMs = kReentryInputBlockMs;
    }
}

// The close of every re-entry, entered or not.
void FinishReentry(CGlobal& g)
{
    g.StopLoadingScreen();
    g.m_CCC.BeginCompaction(1, 1);
    g.DrawEmptyFrame();
}

void ReenterAfterMapChange(CGlobal& g)
{
    BeginReentry(g);
    g.m_PartyTrain.GatherParty(LeaderObject(g.m_SaveData));
    const uint32_t fileId = static_cast<uint32_t>(g.m_SaveData.m_MapNo);
    const bool entered =
        g.m_Script.Entry(static_cast<int32_t>(fileId), g.m_SaveData.m_EntryNo, 0) != 0;
    if (!entered && g.m_bReturnTitle == 0) {
        // The game goes on where it is, so that nothing is lost that was not
        // saved.
        char name[kScnNameBytes];
        DebugPrint("Miss Entry in : %s\n", CScript::MakeScnFileName(fileId, name));
    }
    if (entered || g.m_bReturnTitle == 0) {
        SettleEnteredScene(g);
    }
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath(""));
    g.m_SaveData.ClearMode(kModeMapChange);
    FinishReentry(g);
}

void ReenterAfterLoad(CGlobal& g)
{
    g.m_Script.SaveChrLoad();
    BeginReentry(g);
    g.m_SaveData.ClearMode(kModeLoadPending);
    g.m_Script.EntryInit(nullptr, nullptr, 0);
    g.m_SaveData.RestoreGame();
    if (g.m_Script.LoadEntry(static_cast<uint32_t>(g.m_SaveData.m_MapNo)) == 0) {
        g.ReturnToTitleOnFailure("the loaded game's scene could not be rebuilt");
    } else {
        g.UpdateMapModel(&g.m_Map);
        SettleEnteredScene(g);
    }
    g.m_Window.SetTexDir(g.m_Window.MakeDataPath(""));
    g.m_PartyTrain.GatherParty(LeaderObject(g.m_SaveData));
    FinishReentry(g);
}

} // namespace

void UpdateFieldWithoutLogic(CGlobal& global)
{
    global.UpdateWindowList();
    global.m_nStepsLeft = 1;
    global.UpdateMapModel(&global.m_Map);
    global.CalcFieldChrVisibility();
    if (global.m_pCompass != nullptr) {
        global.m_pCompass->Update();
    }
}

void CGlobal::GamePost(CGlobal& global)
{
    if (global.m_pPosWindow != nullptr && global.IsWindowListed(global.m_pPosWindow) == 0) {
        global.m_Script.ReleaseSceneObject();
    }
    CScreenCapture& capture = global.m_Capture;
    if (global.m_SaveData.TestMode(kModeMapChange) != 0) {
        bool reenter = !capture.IsFadingOut();
        if (capture.m_nType == CScreenCapture::kTypeCrossFade) {
            global.GameWarmUp();
            if (capture.IsFadingOut()) {
                capture.UpdateFade(kFadeSkipMs);
            }
            reenter = true;
        }
        if (reenter) {
            ReenterAfterMapChange(global);
        }
    } else if (global.m_SaveData.TestMode(kModeLoadPending) != 0 && !capture.IsFadingOut()) {
        ReenterAfterLoad(global);
    }
}

void CGlobal::GameWarmUp()
{
    CloseAllWindows();
    CloseOpenScriptMenus();
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        UpdateFieldWithoutLogic(*this);
        if (m_Window.m_quit != 0) {
            return;
        }
        RunDeferredRequests();
        if (m_Window.BeginFrame() == 0) {
            return;
        }
        DrawSceneHookLists(*this);
        m_Fade.Draw();
        m_Capture.Draw(0);
        m_Portrait.Draw(CPortraitMgr::kAll);
        SubmitDrawList(1);
        CloseDrawList(0);
        CloseDrawList(1);
        m_Window.EndFrame();
    }
}
