// The rebuild of the current scene from the save data: after a saved game
// was restored, and after a battle (the battle state Returning).
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/cscript.h"
#include "game/scenario/kept_chr.h"
#include "graphics/it3_reader.h"
#include "host/system/host_time.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/handheld_calls.h"
#include "system/le_bytes.h"

namespace {

constexpr uint32_t kModeEventRuns = 0x80;
constexpr uint32_t kModeNoAttackData = 0x2000;
constexpr uint32_t kModeKeepSounds = 0x100000;
constexpr uint32_t kEntryNorth = 0x36; // uint16 degrees in the entry record
constexpr uint32_t kForceFullEntry = 0xFFFF;

} // namespace

// Tears the old scene down, loads the files again and sets the characters up from the save data.
// After a battle the music and sounds go on and the battle's result is applied; after a load the
// saved characters are put back over the freshly set up ones. A failed script load, data load or
// resize ends in AbandonEntry and answers 0.
int CScript::LoadEntry(uint32_t id)
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = *m_SaveData;
    const uint32_t start = HostTickMs();
    // Read once, so all branches below agree on the kind of rebuild.
    const bool fromBattle = g.m_BattleState == BattleState::Returning;

    g.m_Debug.ReleaseModelViewer();
    g.m_Debug.ReleaseEffectViewer();
    g.m_nClockMode = 0;
    g.SetClock333(0);
    // The rebuilt scene, after a load or a battle, starts no battle until the
    // touch test has counted a second.
    g.m_nFieldGraceTime = 0;
    if (!fromBattle) {
        g.m_Bgm.StopBGM(0);
        g.m_Bgm.FadeVolume(100, 0);
    }
    SetLoadBusy();
    SetVolatileMode0();
    DebugPrint("LoadEntry( %x )\n", id);
    if (!fromBattle) {
        g.m_Bgm.ForgetCurrent();
    }

    g.m_Capture.ReleaseTextures(-1);
    g.m_CCC.BeginCompaction(1, 1);
    g.StartLoadingScreen(1, -210);
    g.m_Clock.Pause();
    g.m_Capture.FadeIn(0.5f, 0);
    g.m_Fade.StartIn();
    g.m_Fade.Clear();
    if ((save.m_Mode & kModeKeepSounds) == 0 && !fromBattle) {
        g.m_Se.StopAll();
    }
    g.m_Se.StopChannelSe(255);

    g.m_AfterImage.Init(&g);
    g.m_EffectMngr.ReleaseEPS();
    g.m_EffectMngr.ReleaseFieldEffects();
    g.m_EffectMngr.ReleaseObjects();
    g.m_EffectMngr.RunDeferredRelease();
    // The old scene's objects, map and textures are given up before ScriptLoad, so old and new
    // data need not fit in memory together.
    ReleaseSceneObject();
    g.ReleaseMap(&g.m_Map);
    g.ReleaseChrTex(fromBattle ? 1 : 0);
    g.RunDeferredRequests();
    ReleaseTempModel();
    ClearFileCache();
    g.m_Capture.ReleaseTextures(-1);
    g.m_TexMgr.PurgeByLevel(0);
    g.RunDeferredRequests();

    if (ScriptLoad(id, 0) == 0) {
        AbandonEntry();
        return 0;
    }
    // A copy by value: PreInit and DataLoad run before it is written back, so whatever they do to
    // the fog in the save data does not last.
    const stFogParam fog = save.m_Fog;
    // Tested a second time because ScriptLoad has since passed the mode bits of the scene's header
    // to SetMode.
    if ((save.m_Mode & kModeKeepSounds) == 0) {
        if (!fromBattle) {
            g.m_Se.StopAll();
        }
        g.m_Se.SetVolumeStep(g.m_Config.m_curSeVolume);
    }
    // Stands in for the file id while the rebuild runs; the real id is stored near the end, so a
    // failure in DataLoad or the resize leaves this mark.
    m_nLastFileId = kForceFullEntry;
    PreInit();
    if (DataLoad(id) == 0) {
        AbandonEntry();
        return 0;
    }
    g.m_Map.m_Fog.Bind(&save.m_Fog);
    save.m_Fog = fog;
    g.m_Camera.Init(&save.m_Camera);

    // Counted before the resize; PutBackSavedChrs is given this number along with the new size.
    const int counted = CountChrsInUse();
    if (!ResizeSceneWorks(SceneChrCount())) {
        AbandonEntry();
        return 0;
    }
    for (int i = 0; i < save.m_ChrWorkNum; ++i) {
        ChrWork& chr = save.m_ChrWork[i];
        chr.m_btField0 = 0;
        chr.m_btField1 = 0;
        chr.m_afDraw3[0] = ChrWork::kGroundUnknown;
    }
    std::vector<stKeptChr> kept;
    if (!fromBattle) {
        // The saved characters are copied before the setup functions below run, and laid back over
        // their results afterwards.
        KeepSceneChrs(&kept);
    }

    SetEntryPoint(save.m_EntryNo, 1);
    if (fromBattle) {
        MonsterSec(2);
        g.RestoreSymbolSpeeds();
        g.ApplyBattleResultToSymbols();
    } else {
        PlayerSec();
        MonsterSec(1);
        PutBackChrFlags(kept);
        std::vector<int> modelChrs;
        if (PutBackSavedChrs(kept, counted, save.m_ChrWorkNum, &modelChrs)) {
            for (const int i : modelChrs) {
                ChrWork* chr = &save.m_ChrWork[i];
                // The sprite slot is counted from kSceneModelSlot, so a slot 3 above it means
                // scene model 3. The touch radius is taken anew once the model is set.
                SetChrModel(chr, chr->m_wSpriteSlot - kSceneModelSlot, 0);
                chr->m_fTouchRadius = CGlobal::GetChrModelScale(chr->m_adwSpriteTex[0]);
            }
        }
        g.RestoreSymbolSpeeds();
        // Cleared only on the way from a load; after a battle the bit stays as it is.
        save.m_Mode &= ~kModeEventRuns;
    }

    const uint8_t* entry = GetEntry();
    if (g.m_pCompass != nullptr) {
        if (entry != nullptr) {
            g.m_pCompass->m_fNorth = static_cast<float>(ReadLE16(entry + kEntryNorth));
        }
        g.m_pCompass->UpdateMode(1);
        g.m_pCompass->EnableStatusStrip();
    }
    g.ApplyOPSAnime(&g.m_Map);
    g.m_MainMessage.SetLayoutParams(14, 400, 60, 3);
    ReallocSaveWork(nullptr, 1, 1);
    // Runs the entry's re-init function and sets the characters on the ground, so it has to follow
    // their setup and precede the camera target, which is read from the first character's
    // position.
    ReinitSec();

    if (save.m_ChrWorkNum > 0) {
        const float* leader = save.m_ChrWork[0].m_afPos;
        g.m_Camera.SetTarget(leader[0], leader[1], leader[2]);
    }
    g.m_Camera.ApplyNodeSetting();
    g.m_Camera.FixTargetOnCameraMesh();
    g.m_FieldArea.RollValues();
    g.LoadPartyChipPat();
    if ((save.m_Mode & kModeNoAttackData) == 0) {
        g.LoadFieldAttackData(0);
    }
    g.SetLeaderCCLM(save.m_Party[0]);
    DebugPrint("\n\nPARTY & LoadChrTex25 Time = %0.3f\n\n\n",
               static_cast<double>(HostTickMs() - start) / 1000.0);
    g.m_Clock.Resume();
    g.TouchNearObjects();
    m_nLastFileId = static_cast<int32_t>(id);

    FinishEntry(start, true);
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CScript::LoadEntry: the global float the rebuild clears is not "
                               "known here; left as it is\n");
    g.RequestLeaderChange(1);
    return 1;
}
