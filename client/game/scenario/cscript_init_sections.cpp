// The scene's init steps: the pre-init function of the header, the entry
// record's init and re-init functions, each run to its end on a temporary
// thread, and the scene's music.
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "game/scenario/scn_file.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

namespace {

// Entry record fields.
constexpr uint32_t kEntryInitFunction = 0x3C;   // slot, function
constexpr uint32_t kEntryReinitFunction = 0x3E; // slot, function
constexpr uint8_t kNoFunction = 0xFF;
constexpr uint32_t kModeHoldMusic = 0x2000000;
constexpr uint8_t kReinitStageMusic = 2;

} // namespace

int CScript::WorkCount() const
{
    const CSSaveData& save = g_pGlobal->m_SaveData;
    return save.m_ChrWork != nullptr && save.m_ObjectWork != nullptr
               ? std::min(save.m_ChrWorkNum, save.m_ObjectWorkNum)
               : 0;
}

void CScript::RunSectionFunction(uint8_t slot, uint8_t function)
{
    if (slot == kNoFunction || function == kNoFunction) {
        return;
    }
    ScriptThread thread;
    std::memset(&thread, 0, sizeof(thread));
    ClearThread(&thread);
    // Every line the function causes goes through the scene's fault lines,
    // as a thread's do: a fault met in a loop is said once.
    FaultLineScope active(&m_ScriptFaults);
    EventStart(&thread, slot, function, kNoActor, 1);
    BeginTurn();
    // A function that loops without yielding would hold the entry forever:
    // it is cut off after the dispatcher's turn limit.
    for (uint32_t count = 0; ExecCommand(&thread) != 0; ++count) {
        if (count >= kTurnLimit) {
            m_ScriptFaults.Print("section function %d-%d: %u commands without a yield, run ended\n",
                                 slot, function, kTurnLimit);
            break;
        }
    }
}

void CScript::PreInit()
{
    DebugPrint("PreInit\n");
    const uint8_t* header = GetHeader();
    if (header != nullptr) {
        RunSectionFunction(0, header[scn::kPreInitFunction]);
    }
}

void CScript::InitSection()
{
    DebugPrint("InitSection\n");
    g_pGlobal->m_abSectionMark[0] = 1;
    if (const uint8_t* entry = GetEntry(); entry != nullptr) {
        RunSectionFunction(entry[kEntryInitFunction], entry[kEntryInitFunction + 1]);
    }
    g_pGlobal->m_abSectionMark[0] = 0;
}

void CScript::ReinitSec()
{
    CGlobal& g = *g_pGlobal;
    g.ClearHitAreas();
    DebugPrint("ReinitSec\n");
    g.m_nReinitStage = kReinitStageMusic;
    g.m_abSectionMark[1] = 1;
    if (const uint8_t* entry = GetEntry(); entry != nullptr) {
        RunSectionFunction(entry[kEntryReinitFunction], entry[kEntryReinitFunction + 1]);
    }
    CSSaveData& save = g.m_SaveData;
    for (int i = 0; i < WorkCount(); ++i) {
        ObjectWork& object = save.m_ObjectWork[i];
        ChrWork& chr = save.m_ChrWork[i];
        if ((object.m_wFlags & ObjectWork::kFlagNotInUse) != 0 ||
            (chr.m_wFlags & ChrWork::kFlagNoGround) != 0) {
            continue;
        }
        g.LiftChrOntoGround(&object);
        CGlobal::StartJump(&object);
        g.UpdateChrGround(&chr, 1, 0);
    }
    g.m_abSectionMark[1] = 0;
    g.m_PreLoader.MakeBccList();
}

int CScript::ReinitSec2(int quiet)
{
    DebugPrint("ReinitSec2\n");
    const CSSaveData& save = g_pGlobal->m_SaveData;
    if (save.TestMode(kModeHoldMusic) != 0) {
        return 0;
    }
    const uint8_t* header = GetHeader();
    const int16_t headerBgm =
        header != nullptr ? static_cast<int16_t>(ReadLE16(header + scn::kBgm)) : int16_t{0};
    int bgm = headerBgm;
    if (save.m_BgmOverride != 0) {
        bgm = save.m_BgmOverride;
    } else if (const int16_t replaced = GetBgmReplace(headerBgm); replaced != 0) {
        bgm = replaced;
    }
    if (bgm != headerBgm) {
        DebugPrintLv(2, "replace BGM %d -> %d\n", headerBgm, bgm);
    }
    if (quiet != 0) {
        return bgm;
    }
    CBgmMgr& music = g_pGlobal->m_Bgm;
    if (music.GetCurrentId() != bgm) {
        if (bgm == music.m_fieldId) {
            music.PlayBgm(bgm, music.m_fieldPosition, 1, 0);
        } else {
            music.PlayBgm(bgm, 0, 0, 0);
        }
        music.m_fieldPosition = 0;
    }
    return bgm;
}
