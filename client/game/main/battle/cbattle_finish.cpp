// The battle finish (top phase 11): the game-over choice after a defeat,
// the fade to black, the release of the battle's effects, sounds and packs,
// and the save state rebuilt from the battle's start plus what the battle
// won, before the field takes over, the battle restarts (retry) or the game
// goes to the title. Beside it the field characters' preload, requested
// ahead of the return.
#include <algorithm>
#include <cstring>

#include "game/main/battle/battle_end_kind.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "system/ccc.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/handheld_calls.h"

namespace {

// The values do not give the order. The usual path is 0, then 1 after a defeat, 2, 200, 3, 4; the
// tutorial path is 20, 210, 4, which has no screen fade and so no wait for one.
enum : int32_t {
    kFinishStart = 0,
    kFinishChoice = 1,
    kFinishFade = 2,
    kFinishMusic = 200,
    kFinishWaitFade = 3,
    kFinishRelease = 4,
    kFinishTutorialFade = 20,
    kFinishTutorialMusic = 210,
};

// Game-over choices.
enum : int32_t { kChoiceTitle = 0, kChoiceRetry = 1, kChoiceLowerRetry = 2, kChoiceProceed = 3 };

constexpr uint32_t kFlagEventBattle = 0x1;
constexpr uint32_t kFlagAutomatic = 0x20;
constexpr uint32_t kFlagKeepMusic = 0x10000;
constexpr uint16_t kSetupNoGameOver = 0x20;
constexpr uint16_t kSetupMayProceed = 0x100;
constexpr uint32_t kModeBattleEntry = 0x20000 | 0x40000;
constexpr uint32_t kModeNoSoundList = 0x2000 | 0x80;

// The same bit of m_wFlags as the entry's kGuest, so guests in slots 0-3 do not write back to a
// party record.
constexpr uint16_t kPartyOut = 0x2000;
// The order matters: RebuildSaveState reads index 1 as the quest hint's flag 727.
constexpr uint16_t kFlagKeptOverRestore[] = {725, 727};
constexpr uint16_t kFlagQuestHint = 727;
constexpr int kQuestHint = 14;
constexpr int kQuestHintFlag = 2;
constexpr int16_t kLowerDifficultyStep = 2;

constexpr float kFadeSeconds = 0.4f;
constexpr int kMusicFadeMs = 1000;
constexpr uint16_t kPackFlagBattleMap = 256;
constexpr uint8_t kPackKindBattleMap = 12;
constexpr uint8_t kPackKindBattleChr = 13;
constexpr uint16_t kPackFlagsVictory = 8;

// The field characters' preload.
constexpr int32_t kPreloadIdle = -1;
constexpr int32_t kPreloadRunning = 0;
constexpr int32_t kPreloadStarted = 1;
constexpr uint8_t kNoPreloadId = 255;
constexpr uint16_t kPreloadFlags = 18;
constexpr uint16_t kPreloadFlagsPurged = 146;
constexpr uint8_t kPreloadKind = 4;

} // namespace

// What the battle changed in the live save state and keeps over the
// restore of the snapshot.
struct BtKeptSave {
    // KeepBlocks fills these arrays and ApplyBattleResults writes them back, both by memcpy sized
    // from the arrays here, so each must match its counterpart in CSSaveData in type and length.
    stItemEntry inventory[CSSaveData::kInventoryEntries];
    int32_t vyrite[CSSaveData::kVyrite];
    uint16_t itemList[CSSaveData::kCharacters][10];
    uint16_t itemList2[CSSaveData::kCharacters][5];
    uint8_t noteFlags[CSSaveData::kNoteFlagBytes];
    uint16_t inheritBlock[CSSaveData::kInheritWords];
    uint8_t keptBytes4[24];
};
static_assert(sizeof(BtKeptSave::inventory) == 6624);
static_assert(sizeof(BtKeptSave::itemList) == 240 && sizeof(BtKeptSave::itemList2) == 120);

namespace {

void KeepBlocks(const CSSaveData& save, BtKeptSave* kept)
{
    std::memcpy(kept->inventory, save.m_Inventory, sizeof(kept->inventory));
    std::memcpy(kept->vyrite, save.m_Vyrite, sizeof(kept->vyrite));
    std::memcpy(kept->itemList, save.m_InheritItemList, sizeof(kept->itemList));
    std::memcpy(kept->itemList2, save.m_InheritItemList2, sizeof(kept->itemList2));
    std::memcpy(kept->noteFlags, save.m_NoteFlags, sizeof(kept->noteFlags));
    std::memcpy(kept->inheritBlock, save.m_InheritBlock, sizeof(kept->inheritBlock));
    std::memcpy(kept->keptBytes4, save.m_KeptBytes4, sizeof(kept->keptBytes4));
}

} // namespace

// To be called until it returns 1; each call does one sub-step, and 0 means there is more to do.
// The choice and the fade are waited for by leaving m_nSubStep unchanged.
int32_t CBattle::BattleFinish()
{
    CGlobal& g = *m_pGlobal;
    switch (m_nSubStep) {
    case kFinishStart:
        m_SBreakMenu.RequestClose();
        m_MainMenu.Reset();
        g.m_MotionBlur.Stop(0);
        g.m_EffectMngr.SetWaitSeLoad(0);
        m_wRetryMark = 0;
        m_wTitleMark = 0;
        m_nSubStep = kFinishFade;
        // After a defeat the choice replaces the fade as the next step, unless the battle is
        // automatic or its setup rules the game over out.
        if ((m_byEndKind == kBattleEndWipedOut || m_byEndKind == kBattleEndNpcDied) &&
            (m_dwFlags & kFlagAutomatic) == 0 && (m_wHeadFlags & kSetupNoGameOver) == 0) {
            m_GameOver.Open(m_byEndKind, 1, (m_wHeadFlags & kSetupMayProceed) != 0 ? 1 : 0);
            m_nSubStep = kFinishChoice;
        }
        return 0;
    case kFinishChoice:
        TakeGameOverChoice();
        return 0;
    case kFinishFade:
    case kFinishTutorialFade:
        g.m_Clock.m_fSpeed = 1.0f;
        if (m_nSubStep == kFinishFade) {
            g.m_Capture.FadeOut(kFadeSeconds, 255, 0);
        }
        m_GameOver.StartFadeOut();
        m_nSubStep = m_nSubStep == kFinishFade ? kFinishMusic : kFinishTutorialMusic;
        return 0;
    case kFinishMusic:
    case kFinishTutorialMusic:
        // Music marked to be kept carries on after the battle, but a retry or a return to the
        // title fades it out all the same.
        if ((m_dwFlags & kFlagKeepMusic) == 0 || m_wRetryMark != 0 || m_wTitleMark != 0) {
            g.m_Bgm.ChangeBgm(-1, kMusicFadeMs, 0);
        }
        m_nSubStep = m_nSubStep == kFinishMusic ? kFinishWaitFade : kFinishRelease;
        return 0;
    case kFinishWaitFade:
        if (g.m_Capture.IsFadingOut()) {
            return 0;
        }
        if (m_wTitleMark != 0) {
            DebugPrint("タイトルへ\n");
            ClearLoadBusy();
        }
        m_nSubStep = kFinishRelease;
        return 0;
    case kFinishRelease:
        FinishRelease();
        return 1;
    default:
        DebugPrint("CBattle::BattleFinish: sub-step %d is none of the finish's; it releases now\n",
                   m_nSubStep);
        // An unknown step releases the battle and returns 1, so that a wrong value cannot leave
        // the finish stuck.
        FinishRelease();
        return 1;
    }
}

void CBattle::TakeGameOverChoice()
{
    const int32_t choice = m_GameOver.GetResult();
    // A negative result means no choice has been made yet, and the step stays as it is for the
    // next call.
    if (choice < 0) {
        return;
    }
    const bool mayProceed = (m_wHeadFlags & kSetupMayProceed) != 0;
    switch (choice) {
    case kChoiceRetry:
        m_wRetryMark = 1;
        if (!mayProceed) {
            SetLowerDifficulty(false);
        }
        break;
    case kChoiceLowerRetry:
        m_wRetryMark = 1;
        // The step is added to the current value, not set: 0 becomes 2, and 2 becomes 4.
        m_nDifficultyRev = static_cast<int16_t>(m_nDifficultyRev + kLowerDifficultyStep);
        if (!mayProceed) {
            SetLowerDifficulty(true);
        }
        break;
    case kChoiceTitle:
        m_wTitleMark = 1;
        break;
    default: // proceed: the defeat is accepted and the game goes on
        break;
    }
    // Reached from every choice. After proceed both marks are still 0, so the results are kept as
    // after other battles, but without drops, since the end kind is not a win.
    m_GameOver.CloseWindows();
    m_nSubStep = kFinishFade;
}

void CBattle::SetLowerDifficulty(bool on)
{
    if (on) {
        m_pGlobal->m_byDifficultyLowered |= 1;
    } else {
        m_pGlobal->m_byDifficultyLowered &= static_cast<uint8_t>(~1);
    }
}

// The order counts: RebuildSaveState reads the actors, the drops and the snapshot, so it comes
// before Release. On the way to the title it is left out and the live save state is not restored.
void CBattle::FinishRelease()
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    g.m_AfterImage.Init(&g);
    ClearLoadBusy();
    ReleaseChrAtodeAll(0);
    ReleaseChrAtodeAll(1);

    CCC& cache = g.m_CCC;
    const int mapSlot = cache.FindSlot(0, 0, kPackKindBattleMap);
    if (mapSlot >= 0) {
        cache.ClearFlags(mapSlot, kPackFlagBattleMap);
    }
    cache.Clear(1, kPackFlagsVictory);
    cache.SetLayout(1);
    g.CheckMapSeLoaded(1);
    PreloadBattlePacks(0);

    g.m_Se.StopAllEffects();
    g.m_Se.StopAllVoices();

    if (m_wTitleMark == 0) {
        RebuildSaveState();
    }
    if (m_wRetryMark != 0) {
        m_nTopPhase = 0;
    }
    if (m_wTitleMark != 0) {
        m_wReturnTitle = 1;
    }
    CloseYesNo();
    Release();
    save.ClearMode(kModeBattleEntry);
    DebugPrint("BattleFinish END\n");
}

// Goes back to the snapshot and, unless the battle was automatic or is retried, lays the results
// on top. What must outlive the restore is read out before it: the two flags here, the blocks by
// KeepBlocks.
void CBattle::RebuildSaveState()
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    // Decided before the results are applied, since they hand out drops only for kBattleEndWon: an
    // event battle won with its NPC dead gives none.
    if ((m_dwFlags & kFlagEventBattle) != 0 && m_byNpcDied != 0) {
        m_byEndKind = kBattleEndNpcDied;
    }
    bool keptFlag[2] = {};
    for (int k = 0; k < 2; ++k) {
        keptFlag[k] = save.TestFlag(kFlagKeptOverRestore[k]) != 0;
    }
    const bool automatic = (m_dwFlags & kFlagAutomatic) != 0;
    if (automatic || m_wRetryMark != 0) {
        // A retry goes back into the battle, so the field characters' packs are not waited for.
        if (m_wRetryMark == 0) {
            WaitPreLoadChrp();
        }
        CPU::Compaction(1);
        g.m_Script.EntryInit(nullptr, nullptr, 0);
        RestoreSnapshot();
        // The count grows over the retries and goes into the save's counter when
        // ApplyBattleResults runs at last.
        if (!automatic) {
            ++m_wRetryCount;
        }
    } else {
        auto* kept = static_cast<BtKeptSave*>(CPU::NewBack(sizeof(BtKeptSave), "btkept"));
        // Without the buffer the restore is not done at all, as it would lose the items the battle
        // used up or gained. The flag and script steps below are skipped too.
        if (kept == nullptr) {
            DebugPrint("CBattle::BattleFinish: no memory to keep the battle's items; the save "
                       "state stays as the battle left it\n");
            return;
        }
        KeepBlocks(save, kept);
        WaitPreLoadChrp();
        g.m_CCC.BeginCompaction(1, 1);
        g.m_Script.EntryInit(nullptr, nullptr, 0);
        RestoreSnapshot();
        ApplyBattleResults(*kept);
        CPU::Del(kept);
    }
    if (m_wRetryMark == 0) {
        for (int k = 0; k < 2; ++k) {
            if (keptFlag[k]) {
                save.SetFlag(kFlagKeptOverRestore[k]);
            }
        }
        CQuestLog& quests = g.m_QuestLog;
        if (keptFlag[1] && save.TestFlag(kFlagQuestHint) != 0 &&
            quests.TestFlags(kQuestHint, kQuestHintFlag) != 0 &&
            quests.TestStep(kQuestHint, 1) == 0) {
            quests.SetStep(kQuestHint, 1);
            quests.SetLatestQuest(kQuestHint);
        }
    }
    g.m_Script.ReallocSaveWork(nullptr, 1, 1);
}

bool CBattle::RestoreSnapshot()
{
    // The tutorial pages shown in this battle stay shown, also on a retry.
    const uint16_t shownPages = m_pGlobal->m_SaveData.m_TutorialSteps;
    if (m_pGlobal->m_SaveData.Copy(m_SaveSnapshot) == 0) {
        DebugPrint("CBattle::BattleFinish: the save state could not be restored from the battle's "
                   "start; it stays as the battle left it\n");
        return false;
    }
    m_pGlobal->m_SaveData.m_TutorialSteps = shownPages;
    return true;
}

// The kept inventory and vyrite go in first and the drops are added to them after; the other way
// round the copies would wipe the drops out.
void CBattle::ApplyBattleResults(const BtKeptSave& kept)
{
    CGlobal& g = *m_pGlobal;
    CSSaveData& save = g.m_SaveData;
    // Slots 0-3 write back unless kPartyOut is set, slots 16 and 17 when they hold a main party
    // character. Slots 4-15 are passed over.
    for (int n : {0, 1, 2, 3, 16, 17}) {
        const BtChrWork& actor = m_aChrWork[n];
        if (actor.IsEmptySlot() || actor.m_wChrNo >= CSSaveData::kCharacters) {
            continue;
        }
        if (n < 4 ? (actor.m_wFlags & kPartyOut) != 0
                  : !CScript::IsMainPartyChrNo(actor.m_wChrNo)) {
            continue;
        }
        PartyParameter* record = save.GetPartyParameter(actor.m_wChrNo);
        if (record == nullptr) {
            continue;
        }
        // Taken before the actor's status overwrites the whole record, as the level test below
        // needs the old value.
        const uint16_t oldLevel = record->m_wLevel;
        // The battle's conditions live in the status word: the record keeps
        // its own and gains only the knock-out mark.
        const uint32_t status = record->m_dwValueB & ~PartyParameter::kKnockedOut;
        *record = actor.m_Status;
        record->m_dwValueB = status;
        // A change of level recalculates the status first; HP and EP are then filled to the new
        // maxima, so the order of these lines matters.
        if (record->m_wLevel != oldLevel) {
            g.SetPartyLevel(actor.m_wChrNo, record->m_wLevel, 1);
            g.m_ItemProc.CalcChrStatus(actor.m_wChrNo);
            record->m_dwHP = record->m_dwMaxHP;
            record->m_wEP = record->m_wMaxEP;
        }
        // Comes after the level step, so a knocked-out actor who gained a level has full HP and
        // still carries the mark.
        if ((actor.Conditions() & kCondKO) != 0) {
            record->m_dwValueB |= PartyParameter::kKnockedOut;
        }
    }
    ReleaseChrPacks();
    std::memcpy(save.m_Inventory, kept.inventory, sizeof(kept.inventory));
    std::memcpy(save.m_Vyrite, kept.vyrite, sizeof(kept.vyrite));
    if (m_byEndKind == kBattleEndWon) {
        for (const auto& drop : m_aawDrop) {
            // 0 and 0xFFFF both mark an unused drop entry.
            if (drop[0] != 0 && drop[0] != 0xFFFF) {
                g.m_ItemProc.AddItem(drop[0], drop[1]);
            }
        }
        for (int kind = 0; kind < CSSaveData::kVyrite; ++kind) {
            if (m_awCrystal[kind] != 0) {
                CItemProc::AddVyrite(kind, m_awCrystal[kind]);
            }
        }
    }
    std::memcpy(save.m_InheritItemList, kept.itemList, sizeof(kept.itemList));
    std::memcpy(save.m_InheritItemList2, kept.itemList2, sizeof(kept.itemList2));
    for (int n = 0; n < 4; ++n) {
        const BtChrWork& actor = m_aChrWork[n];
        if (actor.IsEmptySlot() || actor.m_wChrNo >= CSSaveData::kCharacters) {
            continue;
        }
        // The equipment and quartz are taken from the battle's actors, as the restore has put the
        // old ones back.
        for (int k = 0; k < CSSaveData::kEquipSlots; ++k) {
            save.m_Equip[actor.m_wChrNo][k] = actor.m_awEquip[k];
        }
        for (int k = 0; k < CSSaveData::kQuartzSlots; ++k) {
            save.m_Quartz[actor.m_wChrNo][k].m_wId = actor.m_awQuartz[k];
        }
    }
    std::memcpy(save.m_NoteFlags, kept.noteFlags, sizeof(kept.noteFlags));
    std::memcpy(save.m_InheritBlock, kept.inheritBlock, sizeof(kept.inheritBlock));
    save.RaiseCounter(CSSaveData::kCounterRetries, m_wRetryCount);
    std::memcpy(save.m_KeptBytes4, kept.keptBytes4, sizeof(kept.keptBytes4));
}

// Unloads the packs of kind 13 whose key is the pack id of one of this battle's actors; others of
// that kind stay loaded. It looks at the first record of a slot alone.
void CBattle::ReleaseChrPacks()
{
    CCC& cache = m_pGlobal->m_CCC;
    for (int slot = 0; slot < CCC::kSlots; ++slot) {
        const CCC::stRecord& record = cache.GetSlot(slot).record[0];
        if (record.kind != kPackKindBattleChr || record.size == 0) {
            continue;
        }
        for (int n = 0; n < kActors; ++n) {
            const BtChrWork& actor = m_aChrWork[n];
            if (!actor.IsEmptySlot() && actor.m_dwPackId == record.key) {
                cache.Unload(slot);
                break;
            }
        }
    }
}

// Sends the requests only when the state is idle, but returns true in either case, so a caller
// that needs to know the outcome has to look at m_nPreloadState.
bool CBattle::PreLoadChrp()
{
    EmptyHook();
    for (void*& buffer : m_apPreloadBuffer) {
        buffer = nullptr;
    }
    std::fill(std::begin(m_abPreloadId), std::end(m_abPreloadId), kNoPreloadId);
    if (m_nPreloadState != kPreloadIdle) {
        return true;
    }
    m_nPreloadState = kPreloadRunning;
    CGlobal& g = *m_pGlobal;
    const CSSaveData& save = g.m_SaveData;
    uint8_t ids[4] = {kNoPreloadId, kNoPreloadId, kNoPreloadId, kNoPreloadId};
    for (int k = 0; k < 4; ++k) {
        uint16_t member = save.m_Party[k];
        // The party list ends at the first kNoMember; the ids after it keep 255, which the sort
        // below puts last.
        if (member == CSSaveData::kNoMember) {
            break;
        }
        // Every playable character, 0-11, maps through the table.
        if (member < CSSaveData::kCharacters) {
            member = save.m_ChrDataId[member];
        }
        // Held to 255 before the cast: 300 becomes 255, where a bare cast would give 44, a
        // different id.
        ids[k] = static_cast<uint8_t>(std::min<uint16_t>(member, kNoPreloadId));
    }
    std::sort(std::begin(ids), std::end(ids));
    std::copy(std::begin(ids), std::end(ids), std::begin(m_abPreloadId));
    // 146 is 18 plus 128; the extra bit goes in while the count that Entry set to 0 is unchanged.
    const uint16_t flags = m_nVolatileRemovals == 0 ? kPreloadFlagsPurged : kPreloadFlags;
    CCC& cache = g.m_CCC;
    // An id asks for up to three packs, at id, id + 1000 and id + 2000: id 5 gives 5, 1005 and
    // 2005. The second goes to slots 17-48, the others to 65-95.
    for (uint8_t id : ids) {
        cache.RequestRange(65, 95, 0xFFFF, id, flags, kPreloadKind, 0);
        cache.RequestRange(17, 48, 0xFFFF, static_cast<uint16_t>(id + 1000), flags, kPreloadKind,
                           0);
        if (save.TestMode(kModeNoSoundList) == 0) {
            cache.RequestRange(65, 95, 0xFFFF, static_cast<uint16_t>(id + 2000), flags,
                               kPreloadKind, 0);
        }
    }
    g.m_PreLoader.ResetBattleList();
    char* list = nullptr;
    int count = 0;
    g.m_Script.LoadMapSE(&list, &count);
    // The list belongs to this method once LoadMapSE has filled it in, so it is freed after the
    // names are sent. A null list means there is nothing to send.
    if (list != nullptr) {
        g.m_Script.SendSoundNames(list, count);
        CPU::Del(list);
    }
    m_nPreloadState = kPreloadStarted;
    DebugPrint("=> PreLoadChrp Started...\n");
    return true;
}

// Blocks until the preload has left the idle and running states. PreLoadChrp goes from idle to
// started within one call, so the first loop normally ends after one pass. A negative state
// afterwards is a failure: the buffers are freed and false is returned.
bool CBattle::WaitPreLoadChrp()
{
    DebugPrint("=> PreLoadChrp\n");
    while (m_nPreloadState == kPreloadIdle) {
        PreLoadChrp();
        if (m_nPreloadState == kPreloadIdle) {
            SleepMicro(1000);
        }
    }
    bool logged = false;
    while (m_nPreloadState == kPreloadRunning) {
        SleepMicro(1000);
        if (!logged) {
            DebugPrint("=> PreLoadChrp Waiting...\n");
            logged = true;
        }
    }
    if (m_nPreloadState >= 0) {
        DebugPrint("=> PreLoadChrp OK\n");
        return true;
    }
    for (void*& buffer : m_apPreloadBuffer) {
        if (buffer != nullptr) {
            CPU::Del(buffer);
            buffer = nullptr;
        }
    }
    DebugPrint("PreLoadChrp Miss!!\n");
    return false;
}
