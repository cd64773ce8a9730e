// Entering a scene: the same scene keeps its scenario files and map, another
// one tears the previous scene down and loads them; then the party, the
// scene's characters, the init functions, the camera and the sound lists
// are brought into a consistent state.
#include <algorithm>
#include <cstdint>

#include "game/main/cglobal.h"
#include "game/main/field/ccompass.h"
#include "game/scenario/cscript.h"
#include "game/scenario/stentry.h"
#include "host/system/host_time.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"
#include "system/le_bytes.h"

namespace {

constexpr uint32_t kEntryFlags = 0x38;
constexpr uint16_t kEntryShowsPlace = 0x800;
constexpr uint32_t kModeKeepSounds = 0x100000;
constexpr uint32_t kModeEvent = 0x80;
constexpr uint32_t kMode2Entry = 0x01;
constexpr uint32_t kModeNoFieldAttack = 0x2000;
constexpr uint8_t kChangeQuiet = 1;
constexpr uint8_t kChangeWhite = 20;
constexpr int16_t kLoadingValue = -210;
constexpr uint8_t kScenarioPackKind = 1;
constexpr uint32_t kReadAheadWaitUs = 4000;
// Each party member offers at most two textures.
constexpr int kKeptTextures = 2 * CScript::kPartyChrs;
constexpr uint16_t kPartySpriteSlots = 64;

// The party's loaded sprite textures, so that a map change keeps them.
struct KeptTextures {
    int ids[kKeptTextures] = {};
    int kinds[kKeptTextures] = {};
    int count = 0;

    // Adds the pair unless it is all zero, listed or not loaded.
    bool Add(const CGlobal& g, uint32_t id, uint16_t kind)
    {
        const int i = static_cast<int>(id);
        // The kind goes through a signed 16-bit value, so the 0xFFFF that EntryInit stores reaches
        // IsChrTexLoaded as -1.
        const int k = static_cast<int16_t>(kind);
        if ((i == 0 && k == 0) || count >= kKeptTextures) {
            return false;
        }
        // Members who share a texture list it once, which keeps SaveChrTex from being handed the
        // same pair twice.
        for (int n = 0; n < count; ++n) {
            if (ids[n] == i && kinds[n] == k) {
                return false;
            }
        }
        if (g.IsChrTexLoaded(i, k) == 0) {
            return false;
        }
        ids[count] = i;
        kinds[count] = k;
        ++count;
        return true;
    }
};

} // namespace

// Returns 1 once the scene is entered and 0 when its files could not be loaded. The two ways out
// close the entry differently: success goes through FinishEntry, failure through AbandonEntry, and
// each clears the busy mark set at the start.
int CScript::Entry(int32_t fileId, int32_t entry, int32_t full)
{
    CGlobal& g = *g_pGlobal;
    CSSaveData& save = g.m_SaveData;
    const uint32_t start = HostTickMs();
    DebugPrint("\n\nCScript::Entry() time start!-------------------------------------\n\n");
    g.m_nClockMode = 0;
    g.SetClock333(0);
    SetLoadBusy();
    SetVolatileMode0();
    DebugPrint("Init( %x )- %d %d \n", fileId, entry, save.m_EntryNo);

    const int works = WorkCount();
    // Just the party's threads are cleared at this point. For another scene EntryInit clears those
    // of the remaining characters too.
    for (int i = 0; i < std::min(works, kPartyChrs); ++i) {
        for (ScriptThread& thread : save.m_ObjectWork[i].m_aThread) {
            ClearThread(&thread);
        }
    }

    // AbandonEntry sets the last file id to -1, so trying the same scene again after a failed load
    // takes the full path.
    const bool sameScene = fileId == m_nLastFileId;
    if (!sameScene) {
        g.m_CCC.BeginCompaction(0, 0);
        g.StartLoadingScreen(m_nTransition == kChangeWhite ? 2 : 1, kLoadingValue);
    }
    g.m_Capture.ReleaseTextures(-1);
    g.m_Clock.Pause();
    if (m_nTransition != kChangeQuiet) {
        g.m_Capture.FadeIn(0.5f, m_nTransition == kChangeWhite ? 0xFFFFFFFFu : 0u);
    }
    g.m_Fade.StartIn();
    g.m_Fade.Clear();

    if (sameScene) {
        // The scripts were not loaded anew, and the 0 tells FinishEntry to leave the volatile list
        // alone.
        m_btScriptsLoaded = 0;
        CompactAroundEffects(g.m_CCC);
    } else {
        const auto id = static_cast<uint32_t>(fileId);
        g.m_CCC.ReadAheadPack(id, 0, kScenarioPackKind, 1);
        SleepMicro(kReadAheadWaitUs);
        KeptTextures kept;
        // A nonzero full leaves the list empty, and EntryInit then saves no character textures
        // across the change.
        if (full == 0) {
            for (int i = 0; i < std::min(works, kPartyChrs); ++i) {
                if (GetPartyMember(i) == kNone) {
                    continue;
                }
                const ChrWork& chr = save.m_ChrWork[i];
                // The second texture is tried only after the first was newly added. A first pair
                // that is already listed or not loaded therefore skips the second one as well.
                if (kept.Add(g, chr.m_adwSpriteTex[0], chr.m_awSpriteKind[0]) &&
                    chr.m_wSpriteSlot < kPartySpriteSlots) {
                    kept.Add(g, chr.m_adwSpriteTex[1], chr.m_awSpriteKind[1]);
                }
            }
        }
        // The kept pairs must be gathered before this call, since EntryInit overwrites the texture
        // ids and kinds in the party's works.
        EntryInit(kept.ids, kept.kinds, kept.count);
        // PreInit sits between the two loads through the comma operator: it runs only when
        // ScriptLoad succeeded, and before DataLoad. A zero from either load abandons the entry.
        if (ScriptLoad(id, entry) == 0 || (PreInit(), DataLoad(id)) == 0) {
            if (save.TestMode(kModeKeepSounds) == 0) {
                g.m_Se.StopAll();
                g.m_Se.SetVolumeStep(g.m_Config.m_curSeVolume);
            }
            AbandonEntry();
            DebugPrint("CScript::Entry(%x, %d): the scene could not be loaded\n", fileId, entry);
            return 0;
        }
        m_btScriptsLoaded = 1;
    }

    g.ResetMapObjFade();
    // The scene starts no battle until the touch test has counted a second,
    // a re-entry of the same scene too.
    g.m_nFieldGraceTime = 0;
    // Needs the scene file in place, because it reads the entry record and sizes the character
    // works from the scene's counts. The loop below then runs over the resized array.
    SetEntryPoint(entry, 0);
    for (int i = 0; i < save.m_ChrWorkNum && save.m_ChrWork != nullptr; ++i) {
        ChrWork& chr = save.m_ChrWork[i];
        chr.m_btField0 = 1;
        chr.m_btField1 = 0;
        chr.m_afDraw3[0] = ChrWork::kGroundUnknown;
    }

    if (!sameScene) {
        PlayerSec();
        MonsterSec(1);
    } else {
        // Numbers from kExitEntryBase up stand for exits of the map, so base + 2 is exit record 2.
        // On a re-entry through an exit flagged kKeepChrs, PlayerSec and MonsterSec are left out;
        // a plain entry number gives null here and runs both.
        const STEntry* exit =
            entry >= kExitEntryBase ? GetExitRecord(entry - kExitEntryBase) : nullptr;
        if (exit == nullptr || (exit->m_wFlags & STEntry::kKeepChrs) == 0) {
            PlayerSec();
            MonsterSec(0);
        }
    }

    save.ClearMode(kModeEvent);
    save.ClearMode2(kMode2Entry);
    if (g.m_pCompass != nullptr) {
        g.m_pCompass->UpdateMode(1);
        g.m_pCompass->EnableStatusStrip();
    }
    g.ApplyOPSAnime(&g.m_Map);
    ClearThread(&save.m_SceneThread);
    g.m_MainMessage.SetLayoutParams(14, 400, 60, 3);
    if (!sameScene && save.TestMode(kModeKeepSounds) == 0) {
        g.m_Se.StopAll();
        g.m_Se.SetVolumeStep(g.m_Config.m_curSeVolume);
    }
    ReallocSaveWork(nullptr, 1, 1);

    // A positional sound survives the entry only when an init function
    // started one.
    g.m_Se.MarkPositionalIdle();
    // With m_nBurnLight set, the init functions are skipped and BakeSceneLight runs near the end
    // instead.
    if (g.m_nBurnLight == 0) {
        InitSection();
        ReinitSec();
    }
    g.m_Se.StopIdlePositional();

    g.m_Camera.ApplyNodeSetting();
    g.m_Camera.FixTargetOnCameraMesh();
    g.LoadPartyChipPat();
    if (save.TestMode(kModeNoFieldAttack) == 0) {
        g.LoadFieldAttackData(0);
    }
    g.SetLeaderCCLM(GetPartyMember(0));
    DebugPrint("\n\nPARTY & LoadChrTex25 Time = %0.3f\n\n\n",
               static_cast<double>(HostTickMs() - start) / 1000.0);

    g.m_FieldArea.RollValues();
    // Set only after the load has succeeded, so that the next entry with this id may reuse the
    // files and the map.
    m_nLastFileId = fileId;
    g.m_Clock.Resume();
    const uint8_t* record = GetEntry();
    // After an entry through an exit these flags are the exit's own, which ReinitEntry copied into
    // the record.
    if (record != nullptr && (ReadLE16(record + kEntryFlags) & kEntryShowsPlace) != 0) {
        ShowPosWindow(0);
    }
    if (g.m_nBurnLight != 0) {
        BakeSceneLight();
    }
    FinishEntry(start, false);
    return 1;
}
