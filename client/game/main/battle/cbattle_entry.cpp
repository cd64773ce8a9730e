// The battle's entry: the field's presentation is shut down, the battle's
// data loaded, the actors placed on the grid, the encounter kind applied
// (who strikes first), the common pack and the system sounds loaded, and
// the gauges, the music, the camera and the AT bar prepared.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/gu_state.h"
#include "host/system/crt_rand.h"
#include "host/system/host_time.h"
#include "system/ccc.h"
#include "system/debug_print.h"
#include "system/pack_cache_link.h"

namespace {

constexpr uint16_t kEmpty = 0x8000;
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kGuest = 0x2000;
constexpr uint32_t kStartKeepsLoops = 0x80;
// Battle flags.
constexpr uint32_t kBattleScripted = 0x1;
constexpr uint32_t kBattleAuto = 0x20;
constexpr uint32_t kBattleNoOpeningStart = 0x200;
constexpr uint32_t kBattleNoCancel = 0x400;
constexpr uint32_t kBattleLive = 0x800;
constexpr uint32_t kBattleNoDemo = 0x800000;
// Save-data mode bits.
constexpr uint32_t kModeFollowChr = 0x1;
constexpr uint32_t kModeBattleLoad = 0x10;
constexpr uint32_t kModeBattleSetup = 0x20;
constexpr uint32_t kModeEntry = 0x40000;
constexpr uint32_t kMode2Dark = 0x1;
// Battle words: 0-15 the S-Break requests, 18 the turn-started mark.
constexpr int kWordTurnStarted = 18;
constexpr uint32_t kCondDark = 0x20;
// The common pack: kind 12, key 0, sub key 0, into a slot of 65-95.
constexpr uint8_t kCommonPackKind = 12;
constexpr int kCommonFirstSlot = 65;
constexpr int kCommonLastSlot = 95;
// 394 is 256 + 128 + 8 + 2. Entry takes the 2 (kPackRequestedFlag) off after the load, and
// FinishRelease takes off the 256.
constexpr uint16_t kCommonPackFlags = 394;
constexpr uint16_t kPackRequestedFlag = 0x2;
constexpr int kSlotBusy = 0x1 | 0x2; // requested or loading
constexpr int kSystemSounds[] = {506, 565, 507, 24, 26, 514, 527, 564, 828};
constexpr uint16_t kChrFifteen = 15;
constexpr int32_t kBannerMs = 1500;
constexpr int kResultBonusSurprise = 7;
constexpr uint8_t kFirstStrikeRecord = 15;

struct Cell {
    int x;
    int y;
    float facing;
};

// The guests' cells by their count (1-4).
constexpr Cell kGuestCells[4][4] = {
    {{8, 1, 0}},
    {{7, 1, 0}, {9, 1, 0}},
    {{7, 1, 0}, {9, 1, 0}, {8, 0, 0}},
    {{7, 1, 0}, {9, 1, 0}, {7, 0, 0}, {9, 0, 0}},
};

// An ambush surrounds party slots 0-5 in the middle of the grid.
constexpr Cell kAmbushCells[6] = {
    {8, 6, 180}, {8, 9, 0}, {7, 7, 225}, {9, 8, 45}, {8, 7, 180}, {8, 8, 0},
};

// The delays come on top of the random one ApplyEncounterKind has already given: partyDelay where
// kPartySide is set, otherDelay elsewhere. The side with the smaller delay is the favoured one.
struct EncounterRule {
    const char* banner; // null: none
    uint32_t partyDelay;
    uint32_t otherDelay;
    uint8_t escape;
};
// Indexed directly by m_nAdvantageKind, so the rows must stay in the order of the kinds' values; a
// sixth row also needs a higher limit in ApplyEncounterKind.
constexpr EncounterRule kEncounterRules[5] = {
    {nullptr, 0, 0, 50},
    {"Ambushed!", 30, 10, 0},
    {" First Strike! ", 10, 20, 70},
    {nullptr, 0, 0, 50},
    {"Surprise Atk!", 10, 50, 100},
};

bool Present(const BtChrWork& work)
{
    return (work.m_wFlags & kEmpty) == 0;
}

// A cell coordinate outside the grid is held to it, logged.
int ClampCell(int value, const char* what, int actor)
{
    if (value >= 0 && value < kGridCells) {
        return value;
    }
    const int held = std::clamp(value, 0, kGridCells - 1);
    DebugPrint("CBattle::Entry: actor %d's %s cell %d lies outside the grid; held to %d\n", actor,
               what, value, held);
    return held;
}

// Writes the body's x and z and leaves its height y alone. The facing is held twice, in the work
// and in the body's yaw, so both are set together. The work must already have a body.
void PutOnCell(BtChrWork& work, int x, int y, float facing)
{
    const int actor = work.m_wNo;
    work.m_pBody->m_vPos.x = static_cast<float>(ClampCell(x, "column", actor));
    work.m_pBody->m_vPos.z = static_cast<float>(ClampCell(y, "row", actor));
    work.m_fFacing = facing;
    work.m_pBody->m_fYaw = facing;
}

} // namespace

// Returns 0 as soon as LoadBattleData fails, before an actor is placed or the clock resumed, and 1
// when the battle is ready. Placement and delays read the works' flags, so they come after the
// load.
int32_t CBattle::Entry(int32_t number)
{
    CGlobal& g = *m_pGlobal;
    DebugPrint("CBattle::Entry() -----------------------------------\n");
    m_dwEntryStart = HostTickMs();

    // Close the field.
    HideOverheadGauges(-1);
    g.m_AfterImage.Init(&g);
    g.m_Window.SetGuState(kGuWaitList0, 0, 0);
    g.m_Window.SetGuState(kGuWaitList1, 0, 0);
    g.m_Window.EndFrame();
    g.RunDeferredRequests();
    g.m_CCC.BeginCompaction(1, 1);
    g.StartLoadingScreen(3, -210);
    g.m_SaveData.SetMode(kModeEntry);

    g.m_nBattleEntryValue = number;
    g.CloseAllWindows();
    g.CloseOpenScriptMenus();
    m_GameOver.Init();
    g.m_Clock.Clear();
    g.m_dwChainBannerStart = g.m_Clock.m_dwTime;
    g.m_dwAdvantageBannerStart = g.m_Clock.m_dwTime + 1000;
    g.m_Capture.StartEncounterIn(1.5f);
    // Paused until the Resume that follows the common pack, so that the time spent loading does
    // not count as battle time.
    g.m_Clock.Pause();
    if ((m_dwStartFlags & kStartKeepsLoops) == 0) {
        g.m_Se.StopLoops();
    }

    g.m_EffectMngr.ReleaseEPS();
    g.m_EffectMngr.ReleaseFieldEffects();
    g.m_EffectMngr.KillAllWorks();
    InitChrObjAll();
    InitChrWorkAll();
    ClearScriptRecords();
    ResetPopups();
    ResetSBreak();
    m_anBattleWord[kWordTurnStarted] = 1;
    ResetStatusPanels();
    g.m_SaveData.ClearMode(kModeBattleLoad);

    WaitMapPack();
    // PreLoadChrp tests this count later: while it is still 0, its requests carry
    // kPreloadFlagsPurged.
    m_nVolatileRemovals = 0;
    // The battle packs go to the platform's volatile list, which has no
    // effect here; the list is only logged.
    const int32_t packs = GetBattlePackName(nullptr, -1);
    for (int32_t i = 0; i < packs; ++i) {
        char name[64] = {};
        GetBattlePackName(name, i);
        DebugPrint("volatile %s\n", g.m_Window.MakeDataPath(name));
    }

    if (LoadBattleData() == 0) {
        return 0;
    }
    if (g.m_Debug.TestBattleFlag(kDbgInstantSupport)) {
        m_wSupportCountdown = 1;
    }

    // An automatic battle skips PlaceActors. The kBattleAuto bit also steers the finish: there is
    // no game-over choice, and the save goes back to the battle's start without the results.
    if (m_bAutoSet != 0) {
        m_dwFlags |= kBattleAuto | kBattleNoOpeningStart;
    } else {
        PlaceActors();
    }
    ApplyEncounterKind();
    CountEncounterKind();

    for (int a = 0; a < 18; ++a) {
        m_aChrWork[a].m_wAlgo = 0;
    }
    m_nElapsed = static_cast<int32_t>(g.m_Clock.m_dwTime);
    m_nClockCopy = static_cast<int32_t>(g.m_Clock.m_dwTime);
    g.m_SaveData.ClearMode(kModeFollowChr);
    g.m_EffectMngr.SetWaitSeLoad(0);

    LoadCommonPack();
    ClearEffectHandles();
    g.m_CCC.ClearFlagsByKey(0, 0, kCommonPackKind, kPackRequestedFlag);
    g.m_EffectMngr.ReloadObjects(2);
    g.m_Clock.Resume();
    m_nTopPhase = 1;

    InitBodyGauges();
    for (int a = 0; a < 18; ++a) {
        BtChrWork& work = m_aChrWork[a];
        if (!Present(work)) {
            continue;
        }
        // An actor can come in with no HP, with the knock-out condition, or with both. Either sign
        // leads to the same state.
        if (work.m_Status.m_dwHP == 0 || (work.Conditions() & kCondKO) != 0) {
            SetCondition(&work, nullptr, kCondKO, 0, 0);
            work.m_wAlgo = 0;
            StartChrScript(&work, 4, 0, 1);
        }
    }
    ResetSpoils();

    SetBattleStartBgm(m_nChainStart);
    m_nSoundWait = 150;
    SetBattleCamera(19, 0);
    g.m_SaveData.SetMode(kModeBattleSetup);
    m_anCursorCell[0] = 0;
    m_anCursorCell[1] = 0;
    m_dwFlags = (m_dwFlags & ~kBattleNoCancel) | kBattleLive;

    if (m_dwScriptId != 0) {
        StartBattleFunc(nullptr, 0, 0);
        for (int a = 0; a < 16; ++a) {
            // Cuts the positions to whole cells after the battle script's start. The 0.1 keeps a
            // value just under a whole number in its cell: 7.95 becomes 8.05 and then 8, while 7.5
            // becomes 7.6 and then 7.
            CVector& pos = m_aChrObj[a].m_vPos;
            pos.x = std::floor(pos.x + 0.1f);
            pos.z = std::floor(pos.z + 0.1f);
        }
    }

    // The tutorial pages this battle offers, decided once its actors are in:
    // some kinds fix the turn order or the party's CP.
    SetTutorialPages();
    const uint8_t barOn = m_bAutoSet != 0 ? 0 : 1;
    m_ActTurn.Reset(barOn);
    m_AtBonus.Reset(barOn, m_nTutorialKind);
    if (m_wNoDemo != 0) {
        m_wNoDemo = 0;
        m_dwFlags |= kBattleNoDemo;
    }

    g.m_Window.ClearLoadingCallback();
    g.ReleaseLoadingIcon();

    if (g.m_SaveData.TestMode2(kMode2Dark) != 0) {
        for (int a = 0; a < kPartySlots; ++a) {
            if (Present(m_aChrWork[a])) {
                SetCondition(&m_aChrWork[a], nullptr, kCondDark, 0xFFFF, 0);
            }
        }
        float* ambient = m_BattleMap.m_OPS.m_afAmbient;
        ambient[0] = 0.15f;
        ambient[1] = 0.15f;
        ambient[2] = 0.15f;
        OPSInfo& field = g.m_Map.m_OPS;
        for (int i = 0; field.m_pObject != nullptr && i < field.m_nObject; ++i) {
            field.m_pObject[i].m_dwFlags |= stObject::kPlayedBack;
        }
    }

    g.m_Camera.SetNearClip(10.0f);
    g.m_Camera.SetFarClip(400.0f);
    // One empty frame, then the frame the loop goes on drawing.
    if (g.DrawEmptyFrame()) {
        g.m_Window.BeginFrame();
    }

    // Runs after the placement and the script's start, so cell (8, 6) overrides whatever they
    // chose for slot 0.
    if (g.m_SaveData.m_Party[0] == kChrFifteen && Present(m_aChrWork[0])) {
        PutOnCell(m_aChrWork[0], 8, 6, m_aChrWork[0].m_fFacing);
    }
    DebugPrint("CBattle::Entry() end %d ---------------------------------\n",
               static_cast<int>(HostTickMs() - m_dwEntryStart));
    return 1;
}

// A party actor's cell comes from one of three sources, tried in this order: the ambush table, the
// guest table, the saved formation. Enemies bring their own placement.
void CBattle::PlaceActors()
{
    const CSSaveData& save = m_pGlobal->m_SaveData;
    int guests = 0;
    for (int a = 0; a < 6; ++a) {
        const BtChrWork& work = m_aChrWork[a];
        // The conditional covers the whole test, so a present guest adds 1 and any other slot 0.
        // The total must be known before the placing loop, as it picks the row of kGuestCells.
        guests += Present(work) && (work.m_wFlags & kGuest) != 0 ? 1 : 0;
    }
    int guest = 0;
    for (int a = 0; a < 6; ++a) {
        BtChrWork& work = m_aChrWork[a];
        if (!Present(work)) {
            continue;
        }
        if (m_nAdvantageKind == kEncounterAmbushed) {
            PutOnCell(work, kAmbushCells[a].x, kAmbushCells[a].y, kAmbushCells[a].facing);
        } else if ((work.m_wFlags & kGuest) != 0) {
            // This actor was counted, so guests is at least 1 and the row index cannot be
            // negative; both indexes are capped at 3 to stay in the table. With two guests the row
            // is 1: the first stands on (7, 1), the second on (9, 1).
            const Cell& cell = kGuestCells[std::min(guests, 4) - 1][std::min(guest, 3)];
            ++guest;
            PutOnCell(work, cell.x, cell.y, 0.0f);
        } else {
            const uint16_t chr = work.m_wChrNo;
            // A character number outside the formation table uses entry 0. The saved cells are
            // offset by 5 columns and 2 rows on the battle grid: a saved (3, 4) becomes (8, 6).
            const int index = chr < CSSaveData::kFormationCells ? chr : 0;
            PutOnCell(work, save.m_Formation[index][0] + 5, save.m_Formation[index][1] + 2, 0.0f);
        }
    }
    for (int a = 8; a < 16; ++a) {
        BtChrWork& work = m_aChrWork[a];
        if (!Present(work) || (work.m_wFlags & kPartySide) != 0) {
            continue;
        }
        // The placement is packed in one word: column in the low byte, row in the next, facing in
        // the upper 16 bits. 0x00B40908 gives column 8, row 9, facing 180.
        const uint32_t placement = GetEnemyPlacement(a - 8);
        PutOnCell(work, static_cast<int>(placement & 0xFF), static_cast<int>(placement >> 8 & 0xFF),
                  static_cast<float>(placement >> 16));
    }
}

void CBattle::ApplyEncounterKind()
{
    for (int a = 0; a < 16; ++a) {
        // A random 3 or 4 for each of the 16 slots, empty ones included, before the encounter's
        // own delay. On a first strike the party gets 13 or 14 here in total, and the others 23 or
        // 24.
        AddATDelay(&m_aChrWork[a], static_cast<uint32_t>(CrtRand() % 2 + 3));
    }
    // This chance stands for a kind outside the table; a kind within it gets its row's value
    // below.
    m_byEscapeChance = 50;
    if (m_nAdvantageKind >= 5) {
        return;
    }
    const EncounterRule& rule = kEncounterRules[m_nAdvantageKind];
    for (int a = 0; a < 16; ++a) {
        BtChrWork& work = m_aChrWork[a];
        const bool party = (work.m_wFlags & kPartySide) != 0;
        const uint32_t delay = party ? rule.partyDelay : rule.otherDelay;
        if (delay != 0) {
            AddATDelay(&work, delay);
        }
    }
    m_byEscapeChance = rule.escape;
    if (rule.banner != nullptr) {
        m_ArtsName.OpenText(rule.banner, static_cast<float>(kBannerMs), 0);
    }
    if (m_nAdvantageKind == kEncounterSurprise) {
        m_ResultBonus.AddBonus(kResultBonusSurprise, 127, 1);
    }
}

void CBattle::CountEncounterKind()
{
    if (m_nChainStart != 0) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    switch (m_nAdvantageKind) {
    case kEncounterFirstStrike:
    case kEncounterSurprise:
        // A surprise counts as a first strike too. The record is given the value that RaiseCounter
        // returns.
        g.UnlockRecord(kFirstStrikeRecord, save.RaiseCounter(CSSaveData::kCounterFirstStrikes), 0);
        break;
    case kEncounterAmbushed:
    case kEncounterQuietAmbush:
        if ((m_dwFlags & kBattleScripted) == 0) {
            save.RaiseCounter(CSSaveData::kCounterAmbushed);
        }
        break;
    default:
        break;
    }
}

// Runs a small state machine inside one call: nothing, requested, in memory, done. The tests are
// separate ifs, so one pass can go through several states. If the state is kLoadDone on entry,
// nothing is requested or played.
void CBattle::LoadCommonPack()
{
    CCC& ccc = *PackCache();
    for (int slot = kCommonFirstSlot; slot <= kCommonLastSlot; ++slot) {
        ccc.Unload(slot);
    }
    int requested = -1;
    int waits = 0;
    while (m_nLoadingState != kLoadDone) {
        ccc.Step(-1, 1);
        PackWait();
        if (m_nLoadingState == kLoadNothing) {
            const uint32_t size = ccc.GetPackSize(0, 0, kCommonPackKind);
            // A size of 0 means there is no pack to ask for, so no slot is picked. That and a
            // failed pick both give a negative slot, which leads straight to kLoadInMemory with
            // nothing requested.
            requested = size != 0 ? ccc.PickSlot(kCommonFirstSlot, kCommonLastSlot, 0, 0,
                                                 kCommonPackKind)
                                  : -1;
            if (requested >= 0) {
                ccc.Request(requested, 0, 0, size, true, kCommonPackFlags, kCommonPackKind);
                m_nLoadingState = kLoadRequested;
            } else {
                m_nLoadingState = kLoadInMemory;
            }
        }
        if (m_nLoadingState == kLoadRequested) {
            // Waits on the slot the pack went to.
            if ((ccc.GetSlotState(requested) & kSlotBusy) == 0) {
                m_nLoadingState = kLoadInMemory;
            } else if (++waits >= kEntryWaits) {
                DebugPrint("CBattle::Entry: the common pack (slot %d) did not load within 5 s; "
                           "the battle goes on without it\n",
                           requested);
                m_nLoadingState = kLoadInMemory;
            }
        }
        if (m_nLoadingState == kLoadInMemory) {
            // Reached on the failure paths as well, so the sounds are asked for whether or not the
            // pack came in.
            for (int sound : kSystemSounds) {
                m_pGlobal->m_Se.SoundEffectPlay(sound, 0, 2, 100, 0, 35, 0);
            }
            m_nLoadingState = kLoadDone;
        }
    }
}
