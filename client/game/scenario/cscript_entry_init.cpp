// Tearing the previous scene down before a scene is entered or rebuilt:
// threads, windows, camera, characters, effects, the map and the scenario
// files go; the party's listed character textures survive.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "game/main/battle/battle_state.h"
#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "graphics/it3_reader.h"
#include "system/ccc.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/file_cache.h"

namespace {

constexpr uint32_t kModeClearedAtTeardown = 0x2000 | 0x80000;
constexpr uint32_t kMode2ClearedAtTeardown = 0x02 | 0x01 | 0x20 | 0x10000000;
constexpr uint32_t kMode2Teardown2 = 0x80000000u;
constexpr uint32_t kModeMapColour = 0x10;
constexpr uint8_t kCaptureTransition = 3;
constexpr float kNearClip = 10.0f;
constexpr float kFarClip = 400.0f;
constexpr float kFogNear = 20.0f;
constexpr float kFogFar = 120.0f;
constexpr float kLightValue = 128.0f;
constexpr uint32_t kRoomBlockKB = 1200;
constexpr uint32_t kRoomTotalKB = 2000;
constexpr int kEntryDumps = 999;
constexpr int32_t kLeakBit = 0;

using TeardownClock = std::chrono::steady_clock;

} // namespace

// The two arrays run in parallel and hold count pairs to carry over. With a count of 0 nothing is
// saved or restored. The scenario files are gone on return, so the caller has to load the next
// scene before using script data.
void CScript::EntryInit(const int* keptIds, const int* keptKinds, int count)
{
    CGlobal& g = *g_pGlobal;
    CSSaveData& save = g.m_SaveData;
    g.m_Debug.ReleaseModelViewer();
    g.m_Debug.ReleaseEffectViewer();
    g.m_Debug.ResetChrCopies();
    DebugPrint("EntryInit\n");
    g.SetClock333(0);

    g.m_fVyriteShowTime = 0.0f;
    g.AllowFastForward();

    // The 0x2000 bit is the one Entry tests before LoadFieldAttackData. A new scene therefore
    // loads that data unless something sets the bit again in between.
    save.ClearMode(kModeClearedAtTeardown);
    save.ClearMode2(kMode2ClearedAtTeardown);
    g.m_Emotion.Clear();

    CCamera& camera = g.m_Camera;
    camera.StopAllMoves();
    camera.ClearFollowChr();
    camera.SetEyeMode(CCamera::kEyeOrbit);
    camera.SetRoll(0.0f);

    // Threads find their code by script slot, so the scene's thread and those of the characters
    // are cleared well before ClearScript drops the files.
    ClearThread(&save.m_SceneThread);
    const int chrs = WorkCount();
    for (int i = 0; i < chrs; ++i) {
        for (ScriptThread& thread : save.m_ObjectWork[i].m_aThread) {
            ClearThread(&thread);
        }
    }
    ClearJumpTable(&m_ExitJump, this);
    ClearJumpTable(&m_ObjectJump, this);
    std::fill(std::begin(m_apAttachNode), std::end(m_apAttachNode), nullptr);
    std::fill(std::begin(m_awAttachObject), std::end(m_awAttachObject), uint16_t{0});
    m_wEventEndMarker = 0;
    m_wGameEnd = 0;

    g.CloseAllWindows();
    g.CloseOpenScriptMenus();
    save.ClearLocalFlags();
    save.ClearWork();

    camera.SetNearClip(kNearClip);
    camera.SetFarClip(kFarClip);
    save.ClearMode2(kMode2Teardown2);
    g.m_Clock.m_fSpeed = 1.0f;

    // The party's sprite textures are chosen again at the next entry.
    for (int i = 0; i < std::min(chrs, kPartyChrs); ++i) {
        ChrWork& chr = save.m_ChrWork[i];
        // All ones mark the pairs as not chosen. Entry has already copied the pairs to keep into
        // its own list, so this does not touch what SaveChrTex is given below.
        chr.m_adwSpriteTex[0] = chr.m_adwSpriteTex[1] = 0xFFFFFFFFu;
        chr.m_awSpriteKind[0] = chr.m_awSpriteKind[1] = 0xFFFF;
    }
    for (int i = 0; i < chrs; ++i) {
        ChrWork& chr = save.m_ChrWork[i];
        ObjectWork& object = save.m_ObjectWork[i];
        // The party's slots come first and keep their flags. The slots after them belong to the
        // scene and are switched off in both works, while the animation reset below applies to the
        // party as well.
        if (i >= kPartyChrs) {
            chr.m_wFlags = ChrWork::kFlagOff;
            object.m_wFlags = ObjectWork::kFlagNotInUse;
        }
        chr.m_wAnime = 0;
        SetChrAnimePattern(&chr, 0);
        object.m_btMapObject = ObjectWork::kNone;
        g.m_AfterImage.ClearChr(&chr);
    }

    // Effects, lights, fog and screen back to a scene's start.
    g.m_AfterImage.Init(&g);
    g.m_MotionBlur.Clear();
    g.SetMapColor(&g.m_Map, 0, 1.0f, 1.0f, 1.0f, 1.0f);
    // The current fourth component is passed back in, so only the three colour parts return to 1.
    g.m_EffectMngr.SetSceneLight(1.0f, 1.0f, 1.0f, g.m_EffectMngr.GetLightRecord().m_pColor->w, 0);
    g.m_EffectMngr.m_fVisibilityScale = 1.0f;
    save.ClearMode(kModeMapColour);
    CFog& fog = g.m_Map.m_Fog;
    fog.Off();
    fog.SetNear(kFogNear);
    fog.SetFar(kFogFar);
    g.ResetChrLightParam();
    g.m_Window.SetLightDir(0, 0, CVector(-0.5f, -1.0f, -0.5f, 0.0f), kLightValue);
    g.ResetOPSInfo(&g.m_Map.m_OPS);
    g.m_Capture.SetTransitionType(kCaptureTransition);
    g.m_FieldArea.Init();
    g.m_Portrait.Release(CPortraitMgr::kAll);
    g.m_Visual.Clear();
    ClearPathBuffers();
    for (CScreenOverlay& overlay : g.m_aOverlay) {
        overlay.Release();
    }
    for (XFileWork& work : g.m_aXFileWork) {
        work.Release();
    }
    g.m_EffectMngr.ReleaseEPS();
    g.m_EffectMngr.ReleaseFieldEffects();
    g.m_EffectMngr.ReleaseObjects();
    g.m_EffectMngr.KillAllWorks();
    // Comes after the releases and KillAllWorks, so that releases they put off are carried out
    // before the scene object and the map go.
    g.m_EffectMngr.RunDeferredRelease();
    ReleaseSceneObject();
    g.ReleaseMap(&g.m_Map);
    // The requests are run again after the textures and after the purge, each time before the
    // memory is arranged further.
    g.RunDeferredRequests();
    ReleaseTempModel();
    ClearFileCache();

    // Asked for once the map, the effects and the file cache have gone, so that the space they
    // held can count towards the room.
    g.m_CCC.MakeRoom(0, kRoomBlockKB, kRoomTotalKB);
    DebugPrint("SaveChrTex ListNum = %d, TFM=%d, FM=%d\n", count,
               static_cast<int>(CPU::sm_heap.m_freesize / 1024),
               static_cast<int>(CPU::sm_heap.m_maxfree / 1024));

    const TeardownClock::time_point texStart = TeardownClock::now();
    ClearScript();
    // Saving must come before ReleaseChrTex and restoring after it, or the listed textures would
    // go with the others. An empty list skips both steps.
    if (count > 0) {
        g.SaveChrTex(keptIds, keptKinds, count);
    }
    g.ReleaseChrTex(0);
    g.ReleaseFieldAttackData();
    if (count > 0) {
        g.RestoreChrTex();
    }
    g.RunDeferredRequests();
    DebugPrint("SaveChrTex and ReleaseChrTex Time : %d ms\n",
               static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    TeardownClock::now() - texStart)
                                    .count()));

    g.m_Capture.ReleaseTextures(-1);
    g.m_TexMgr.PurgeByLevel(0);
    g.RunDeferredRequests();
    CompactAroundEffects(g.m_CCC);

    // Every teardown has its label in the leak report.
    static int s_entries = 0;
    // The number stops at 999, which keeps the label at three digits; the first teardown gives
    // [ENTRY_DUMP_001].
    s_entries = std::min(s_entries + 1, kEntryDumps);
    char label[32];
    std::snprintf(label, sizeof(label), "[ENTRY_DUMP_%03d]", s_entries);
    // The leak check is left out while a battle exists, except when that battle is already
    // returning.
    const bool battle = g.m_pBattle != nullptr && g.m_BattleState != BattleState::Returning;
    if (!battle) {
        // The first teardown with m_bLeakCheck set just marks the heap and arms the check; later
        // ones compare against that mark. After a reported leak the mark is set anew, so the same
        // blocks are not reported at every following entry.
        if (m_bLeakArmed != 0) {
            if (CPU::LeakCheck(kLeakBit)) {
                DebugPrint("Warning! leak! Leak!! LEAK!!! ぽいよ\n");
                CPU::LeakMark(kLeakBit);
            }
            g.CheckHeapLayout();
            DebugPrint("%s\n", label);
        } else if (g.m_bLeakCheck != 0) {
            CPU::LeakMark(kLeakBit);
            m_bLeakArmed = 1;
        }
    }
}
