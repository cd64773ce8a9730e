// The end of an action: the turn loop's steps from the wait for every actor
// to finish (step 10) through clean-up (26), reflected arts and condition
// timers (27, 25), last-gasp crafts (21), falls and experience (23), the
// AI's reactions (60) and the end check (29) to the next turn or the
// results (61).
#include <cmath>
#include <cstdio>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/battle_end_kind.h"
#include "game/main/battle/battle_result_steps.h"
#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "system/ccc.h"
#include "system/debug_print.h"

using namespace battle_act;
using namespace battle_turn;

namespace {

enum : uint16_t {
    kAlgoIdle = 0,
    kAlgoNone = 3,
    kAlgoCast = 6,
    kAlgoCharge = 8,
    kAlgoDefeat = 12,
    kAlgoLastGasp = 13,
    kAlgoReflect = 16,
    kAlgoCounter = 17,
};

// Step-hold values that keep a step from running.
constexpr uint16_t kHoldWaitAction = 2;
constexpr uint16_t kHoldEndOfAction = 3;
constexpr uint16_t kHoldEndCheck = 5;

constexpr uint32_t kFlagAutomatic = 0x20;
constexpr uint32_t kFlagEnemiesGoneKind8 = 0x2;
constexpr uint32_t kFlagEndPending = 0x10000000;
constexpr uint32_t kPerActionFlags = 0x8000 | 0x1000 | 0x2000 | 0x4000000 | 0x40000;

constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;
constexpr uint16_t kTurnMark = 0x0001;

constexpr uint8_t kLastGaspKind = 11; // AI condition kind of a last-gasp craft
constexpr float kFallGapMs = 600.0f;
// Scans over kUnits stop short of the support slots 16 and 17, which are handled by name where
// they are needed.
constexpr int kUnits = 16;
constexpr int kParty = 4;
constexpr int kSupportFirst = 16;
constexpr int kSupportLast = 17;
constexpr uint16_t kTutorialSBreak = 32;
constexpr int32_t kSBreakTutorialDelay = 15; // logic steps the battle runs on first
constexpr int kCaptureSlot = 2;
constexpr int kClearedPackSlots = 65;
constexpr int kPackSlotKept = 11; // a pack slot in this state keeps its flag 2
constexpr uint16_t kPackFlagAction = 2;
constexpr uint16_t kVictoryPackFlags = 8;
constexpr uint16_t kItemCpRing = 80; // equipped: 3 CP at each end check
constexpr int32_t kRingCp = 3;
constexpr int32_t kFullCp = 200;
constexpr int kDebugKillPage = 13;

// The end check's answer while the battle goes on.
constexpr uint8_t kEndNone = 0xFF;

// An empty slot counts as down, so loops that skip downed units need no separate test for it.
bool IsDown(const BtChrWork& unit)
{
    return unit.IsEmptySlot() || (unit.Conditions() & kCondKO) != 0;
}

// A unit at 0 HP that is not knocked out yet.
bool IsDying(const BtChrWork& unit)
{
    return !IsDown(unit) && unit.m_Status.m_dwHP == 0;
}

// The first craft entry of condition kind 11, -1 none.
int FindLastGaspEntry(const BtChrWork& unit)
{
    for (int k = 0; k < BtChrWork::kCraftAi; ++k) {
        if (unit.m_aCraftAi[k].Kind() == kLastGaspKind) {
            return k;
        }
    }
    return -1;
}

} // namespace

bool CBattle::FindDyingUnit() const
{
    for (int n = 0; n < kUnits; ++n) {
        if (IsDying(m_aChrWork[n])) {
            DebugPrint("死ぬキャラみっけ %d\n", n);
            return true;
        }
    }
    return false;
}

// The algo is passed in, not read from the actor, and matters only for whether the delay is that
// of a cast; the rest comes from the actor's action kind and id.
void CBattle::AddActionDelay(BtChrWork* actor, uint16_t algo)
{
    const bool casting = algo == kAlgoCast || algo == kAlgoCharge;
    AddATDelay(actor, GetActionDelay(actor, actor->m_wActKind, actor->m_wActId, casting));
}

// Charges the waiting actor's delay ahead of the usual place. m_byATDelayApplied makes it happen
// once per action: WaitActionEnd sees the mark, skips its own key shift and delay, and clears it
// when the action ends.
void CBattle::ApplyDeferredATDelay()
{
    BtChrWork* actor = m_pWaitActor;
    if (m_byATDelayApplied != 0 || actor == nullptr) {
        return;
    }
    m_ActTurn.ShiftKeys();
    // The delay is the deferred algo's: the actor wears it while it is
    // reckoned and gets its own values back after.
    const uint16_t algo = actor->m_wAlgo;
    const uint16_t prevAlgo = actor->m_wPrevAlgo;
    const uint16_t algoStep = actor->m_wAlgoStep;
    const auto deferred = static_cast<uint16_t>(m_nWaitAlgo);
    actor->m_wAlgo = deferred;
    // With no deferred algo the previous one stays in place, so it is not replaced by kAlgoNone
    // while the delay is reckoned.
    if (deferred != kAlgoNone) {
        actor->m_wPrevAlgo = deferred;
    }
    actor->m_wAlgoStep = 0;
    AddActionDelay(actor, deferred);
    actor->m_wAlgo = algo;
    actor->m_wPrevAlgo = prevAlgo;
    actor->m_wAlgoStep = algoStep;
    m_byATDelayApplied = 1;
}

// Called again and again until the action is over. The first pass charges the delay and closes
// displays; later passes wait for busy units, then offer the S-Break page and counters, and at
// last move on to EndOfAction.
void CBattle::WaitActionEnd()
{
    if (m_wStepHold == kHoldWaitAction) {
        return;
    }
    BtChrWork* current =
        m_nCurrentActor >= 0 && m_nCurrentActor < kActors ? &m_aChrWork[m_nCurrentActor] : nullptr;
    if (m_nSubStep == 0) {
        if (m_byATDelayApplied == 0 && (m_dwFlags & kFlagAutomatic) == 0) {
            m_ActTurn.ShiftKeys();
        }
        m_ArtsName.Close();
        m_anBattleWord[kWordTurnStarted] = 0;
        RefreshSBreakButtons();
        m_nSubStep = 1;
        // Chain crafts and team rushes add no delay here, and neither does an action whose delay
        // ApplyDeferredATDelay has already charged.
        if (m_byATDelayApplied == 0 && current != nullptr &&
            current->m_wActKind != kActChainCraft && current->m_wActKind != kActTeamRush) {
            AddActionDelay(current, current->m_wAlgo);
        }
        if (IsTutorialStep(kTutorialSBreak)) {
            m_SBreakMenu.RequestClose();
        }
        return;
    }
    for (int n = 0; n < kUnits; ++n) {
        BtChrWork& unit = m_aChrWork[n];
        if (IsDown(unit)) {
            continue;
        }
        // One busy unit ends this pass. Units before it that cannot act have already been set
        // idle, which does no harm when the next pass repeats it.
        if (IsActorBusy(&unit, 0)) {
            return;
        }
        if ((unit.Conditions() & kCondDisabling) != 0) {
            unit.m_wAlgo = kAlgoIdle;
        }
    }
    if (current == nullptr) {
        DebugPrint("CBattle::WaitActionEnd: no current actor (%d); the action ends\n",
                   m_nCurrentActor);
    } else if (!current->IsEmptySlot() && current->m_byDone == 0) {
        // Nothing else marks the acting actor's action done: once every
        // unit above is at rest, its action is.
        if (current->m_wNo < kUnits && IsActorBusy(current, 0)) {
            return;
        }
        current->m_byDone = 1;
    }
    // The S-Break page takes over the step; the step comes back here when
    // the page ends and goes on.
    if (IsTutorialStep(kTutorialSBreak)) {
        // The page opens only if a party member can use an S-Break now; otherwise the step carries
        // on.
        for (int n = 0; n < kParty; ++n) {
            if (CanSBreak(n)) {
                OpenTutorial(kTutorialSBreak, kSBreakTutorialDelay);
                return;
            }
        }
    }
    // An action that is itself a counter is not answered by another one, which would let two units
    // counter each other without end.
    if (current != nullptr && current->m_wAlgo != kAlgoCounter) {
        const int count = std::min<int>(current->m_nTargetCount, 16);
        for (int k = 0; k < count; ++k) {
            const uint16_t t = current->m_awTarget[k];
            // The first target that starts a counter keeps the battle in this step, so the counter
            // is waited for like any other action.
            if (t < kActors && CounterStart(&m_aChrWork[t])) {
                DebugPrint("Counter-------------------- %d %d\n", t, current->m_wNo);
                return;
            }
        }
    }
    m_fStepTimer = 0.0f;
    m_byATDelayApplied = 0;
    m_byDeferMark = 0;
    m_nStep = kStepEndOfAction;
    m_nSubStep = 0;
}

// Cleans up after an action once the popups are gone, then picks the next step. The position check
// comes before the popup wait, so its debug message can repeat while popups remain.
void CBattle::EndOfAction()
{
    if (m_wStepHold == kHoldEndOfAction) {
        return;
    }
    CGlobal* g = m_pGlobal;
    for (int n = 0; n < kActors; ++n) {
        const BtChrWork& unit = m_aChrWork[n];
        const BtChrObj* body = unit.m_pBody;
        if (g == nullptr || unit.IsEmptySlot() || body == nullptr ||
            (unit.Conditions() & kCondVanish) != 0) {
            continue;
        }
        if (body->m_vPos.x != std::floor(body->m_vPos.x) ||
            body->m_vPos.z != std::floor(body->m_vPos.z)) {
            char text[96];
            std::snprintf(text, sizeof(text), "キャラ[%d:%s] はマス目上にいない", n, unit.m_szName);
            g->m_Debug.AddMessage(text, 0);
        }
    }
    if (IsPopupBusy() != 0) {
        return;
    }
    // One of these is 0x1000, under which ApplyActionEffects does nothing; left set, it would
    // carry over into the next action.
    m_dwFlags &= ~kPerActionFlags;
    m_byLastHit = kNoActor;
    if (g != nullptr) {
        g->m_Capture.ReleaseTextures(kCaptureSlot);
    }
    if (CCC* cache = PackCache(); cache != nullptr) {
        for (int slot = 0; slot < kClearedPackSlots; ++slot) {
            if (cache->GetSlotState(slot) != kPackSlotKept) {
                cache->ClearFlags(slot, kPackFlagAction);
            }
        }
    }
    // IsEscapeFlagged is asked right after this because the end tests read the battle words, not
    // the bytes the algos set.
    FoldAlgoMarks();
    const bool escaped = IsEscapeFlagged();
    if (!escaped && g != nullptr) {
        CDebug& debug = g->m_Debug;
        if (debug.TestBattleFlag(kDbgKillEnemies)) {
            KillDebugSide(8, kUnits);
            // On debug page 13 the flag stays set, so units 8 to 15 are killed again at the end of
            // the next action; elsewhere it works once.
            if (debug.m_nDebugPage != kDebugKillPage) {
                debug.ClearBattleFlag(kDbgKillEnemies);
            }
        }
        if (debug.TestBattleFlag(kDbgKillParty)) {
            KillDebugSide(0, 8);
            debug.ClearBattleFlag(kDbgKillParty);
        }
    }
    // An escape goes straight to the end check, passing over reflection, condition timers, deaths
    // and AI reactions.
    m_nStep = escaped ? kStepEndCheck : kStepReflectEnd;
    m_nSubStep = 0;
}

// Takes all HP but does not start the fall. The units are left at 0 HP without the knock-out
// condition, which is what the later death steps search for.
void CBattle::KillDebugSide(int first, int end)
{
    for (int n = first; n < end; ++n) {
        BtChrWork* unit = &m_aChrWork[n];
        const uint32_t hp = unit->m_Status.m_dwHP;
        if (unit->IsEmptySlot() || hp == 0) {
            continue;
        }
        AddPopup(unit, 0, static_cast<int32_t>(hp));
        SubHP(unit, hp);
    }
}

void CBattle::StepReflectEnd()
{
    if (m_nSubStep == 0) {
        m_nStepCounter = 0;
        m_fStepTimer = 0.0f;
        m_nSubStep = 1;
    }
    // The timers below wait until the reflection has finished. They then run once, because the
    // step moves on in the same pass.
    if (m_anBattleWord[kWordReflecting] != 0 && m_nCurrentActor >= 0 && m_nCurrentActor < kActors &&
        StepReflect(&m_aChrWork[m_nCurrentActor]) != 0) {
        return;
    }
    for (int n = 0; n < kUnits; ++n) {
        BtChrWork* unit = &m_aChrWork[n];
        // A negative AT step is held at 0 first: -5 cast to unsigned would count 4294967291 off
        // the timers.
        CountDownConditions(unit, static_cast<uint32_t>(std::max(m_nLastATStep, 0)),
                            kCondKindAmount, 0);
        CountDownConditions(unit, 0, kCondKindActions, 0);
    }
    m_nStep = kStepOwnConditions;
    m_nSubStep = 0;
}

void CBattle::StepOwnConditions()
{
    if (m_nCurrentActor >= 0 && m_nCurrentActor < kActors) {
        BtChrWork* current = &m_aChrWork[m_nCurrentActor];
        // The conditions act before their turns are counted down, so one on its last turn still
        // has its effect. Only the unit that acted is handled here.
        ApplyTurnConditions(current);
        CountDownConditions(current, 0, kCondKindTurns, 0);
    }
    m_nStep = kStepKnockOut;
    m_nSubStep = 0;
}

// Sets up the scan that CheckKO and ProcessDeaths share. With the timer at 0, the first pass that
// takes off any frame time brings it below 0 and starts on the units.
void CBattle::StartDyingScan()
{
    m_nSubStep = 1;
    m_fStepTimer = 0.0f;
    m_nStepCounter = 0;
    PreLoadVictoryMotion();
}

// Gives dying units their last-gasp craft before ProcessDeaths lets them fall: sub-step 0 looks
// for dying units, 1 starts the crafts, and the last waits until all are at rest.
void CBattle::CheckKO()
{
    switch (m_nSubStep) {
    case 0:
        m_byLastHit = kNoActor;
        SyncLinkedHP();
        if (FindDyingUnit()) {
            StartDyingScan();
        } else {
            m_nStep = kStepDeaths;
        }
        return;
    case 1:
        m_fStepTimer -= m_fFrameTime;
        // Units with nothing to start leave the timer negative and are passed over in the same
        // frame. A unit that starts a craft sets it to 600, so the next one waits that long.
        while (m_nStepCounter < kUnits && m_fStepTimer < 0.0f) {
            BtChrWork& unit = m_aChrWork[m_nStepCounter++];
            const int entry =
                IsDying(unit) && unit.m_byDefeatStarted == 0 ? FindLastGaspEntry(unit) : -1;
            if (entry < 0) {
                continue;
            }
            const BtAiEntry& ai = unit.m_aCraftAi[entry];
            ClearConditionSlot(&unit, kCondVanish);
            unit.m_wActKind = kActCraft;
            // The entry's place in the craft list is stored after kAiCraftBase, so entry 2 becomes
            // kAiCraftBase + 2. The craft gets the unit itself as its one target.
            unit.m_nAiIndex = static_cast<int16_t>(kAiCraftBase + entry);
            unit.m_wActId = ai.ActionId();
            unit.m_byActFunc = ai.ActFunc();
            unit.m_awTarget[0] = unit.m_wNo;
            unit.m_nTargetCount = 1;
            SetAlgo(kAlgoLastGasp, &unit);
            m_fStepTimer = kFallGapMs;
        }
        if (m_nStepCounter >= kUnits) {
            m_nSubStep = 2;
        }
        return;
    default:
        if (!AnyUnitBusy(0)) {
            m_nStep = kStepDeaths;
            m_nSubStep = 0;
        }
        return;
    }
}

// Sends dying units into the defeat algo one after another and waits for them to finish. When
// deaths are marked as pending during the falls, the whole step runs again from its first
// sub-step.
void CBattle::ProcessDeaths()
{
    switch (m_nSubStep) {
    case 0:
        m_byDeathsPending = 0;
        if (FindDyingUnit()) {
            StartDyingScan();
        } else {
            m_nStep = kStepAIReaction;
            m_nStepCounter = 0;
        }
        return;
    case 1:
        m_fStepTimer -= m_fFrameTime;
        while (m_nStepCounter < kUnits && m_fStepTimer < 0.0f) {
            const int n = m_nStepCounter++;
            BtChrWork* unit = &m_aChrWork[n];
            if (IsGuestSlot(n, 1) || !IsDying(*unit)) {
                continue;
            }
            // Experience is shared before the revive is tried, so an enemy that gets up again has
            // already given it.
            if ((unit->m_wFlags & kEnemySide) != 0) {
                ShareExperience(unit);
            }
            if (TryAutoRevive(unit) == 0) {
                ClearConditionSlot(unit, kCondVanish);
                SetAlgo(kAlgoDefeat, unit);
            }
            // A fall already under way earlier needs no gap: with the timer at 0 this frame's loop
            // stops, and the next frame goes on to the next unit.
            m_fStepTimer = unit->m_byDefeatStarted != 0 ? 0.0f : kFallGapMs;
        }
        if (m_nStepCounter >= kUnits) {
            m_nSubStep = 2;
        }
        return;
    default:
        for (int n = 0; n < kUnits; ++n) {
            const BtChrWork& unit = m_aChrWork[n];
            // The reflecting algo holds up the step as well as the defeat algo, so a unit still in
            // either keeps the AI from reacting.
            if (!unit.IsEmptySlot() &&
                (unit.m_wAlgo == kAlgoDefeat || unit.m_wAlgo == kAlgoReflect)) {
                return;
            }
        }
        if (m_byDeathsPending != 0) {
            m_nStep = kStepDeaths;
        } else {
            m_nStep = kStepAIReaction;
            m_nStepCounter = 0;
        }
        m_nSubStep = 0;
        return;
    }
}

// Goes to the four party slots and both support slots; slots 4 to 7 get nothing. Only empty slots
// are passed over here, and GetExpShare sets the amount for the rest.
void CBattle::ShareExperience(const BtChrWork* enemy)
{
    for (int n : {0, 1, 2, 3, kSupportFirst, kSupportLast}) {
        BtChrWork* member = &m_aChrWork[n];
        if (!member->IsEmptySlot()) {
            AddGetExp(member, GetExpShare(member, enemy));
        }
    }
}

// Lets one unit react per pass, and only when all are at rest, so whatever a reaction starts is
// finished before the next unit thinks. ProcessDeaths sets the counter to 0 on the way in.
void CBattle::StepAIReaction()
{
    if (AnyUnitBusy(1)) {
        return;
    }
    if (m_nStepCounter < 0 || m_nStepCounter >= kUnits) {
        m_nStep = kStepBeforeEndCheck;
        m_nSubStep = 0;
        return;
    }
    ThinkReaction(&m_aChrWork[m_nStepCounter]);
    ++m_nStepCounter;
    if (m_nStepCounter >= kUnits) {
        m_nStep = kStepBeforeEndCheck;
        m_nSubStep = 0;
    }
}

// Joins the marks into bit 0 and leaves the bytes as they are, so calling it twice in one round
// changes nothing.
void CBattle::FoldAlgoMarks()
{
    // The algos mark deaths and escapes in bytes of their own; the end tests
    // read the battle words.
    if (m_byNpcDied != 0) {
        m_anBattleWord[kWordNpcDied] |= 1;
    }
    if (m_byPartyEscaped != 0) {
        m_anBattleWord[kWordPartyEscaped] |= 1;
    }
    if (m_byEnemyEscaped != 0) {
        m_anBattleWord[kWordEnemyEscaped] |= 1;
    }
}

// The order of the tests is the order of precedence: a dead NPC outranks an escape, and an escape
// outranks a wiped-out party, which itself comes before a win. kEndNone means the battle goes on.
uint8_t CBattle::DecideEndKind()
{
    FoldAlgoMarks();
    uint8_t kind = kEndNone;
    if (IsNpcDead()) {
        kind = kBattleEndNpcDied;
    } else if (IsEscapeFlagged()) {
        kind = kBattleEndEscaped;
    } else if (IsPartyDown()) {
        kind = kBattleEndWipedOut;
    } else if (IsEnemySideGone()) {
        kind = (m_dwFlags & kFlagEnemiesGoneKind8) != 0 ? kBattleEndEnemiesGone : kBattleEndWon;
    } else if (AllEnemiesDefeated(0, -1)) {
        kind = m_nFailureMark != 0 ? kBattleEndFailed : kBattleEndWon;
    }
    // Asked whatever was found above, and its answer replaces any other end, even a win.
    if (TickTimeLimit()) {
        kind = kBattleEndTimeLimit;
    }
    return kind;
}

// Ends the battle, moves on in a chain, or does the upkeep between turns. The upkeep of charm,
// craft targets and CP is reached only while the battle goes on.
void CBattle::EndCheck()
{
    if (m_wStepHold == kHoldEndCheck) {
        return;
    }
    if (m_nSubStep == 0 && AnyUnitBusy(0)) {
        return;
    }
    for (int n = 0; n < kUnits; ++n) {
        BtChrWork& unit = m_aChrWork[n];
        unit.m_wFlags &= static_cast<uint16_t>(~kTurnMark);
        ++unit.m_wEndChecks;
    }
    const uint8_t kind = DecideEndKind();
    if (kind != kEndNone) {
        m_byEndKind = kind;
        // The chain index moves on only here, when the next row of a won
        // chain starts; the field stores it as the last battle fought.
        if (m_byChainIndex < m_nChainBattles - 1 &&
            (kind == kBattleEndWon || kind == kBattleEndEnemiesGone)) {
            ++m_byChainIndex;
            m_nTopPhase = kTopPhaseNextBattle;
            m_nStep = 0;
            m_nSubStep = 0;
            return;
        }
        m_nStep = kStepEndPending;
        m_nSubStep = 0;
        m_dwFlags |= kFlagEndPending;
        return;
    }
    for (int n = 0; n < kUnits; ++n) {
        BtChrWork* unit = &m_aChrWork[n];
        const uint16_t link = unit->m_wCharmTarget;
        // A charm whose linked unit is down or has left its slot is removed; a link of 16 or more
        // names no unit here and is left alone.
        if ((unit->Conditions() & kCondCharm) == 0 || link >= kUnits) {
            continue;
        }
        if (IsDown(m_aChrWork[link])) {
            RemoveCondition(unit, kCondCharm, 0);
        }
    }
    const uint8_t head = m_ActTurn.GetHeadChr();
    for (int n = 0; n < kUnits; ++n) {
        CheckCraftTarget(&m_aChrWork[n], n == head ? 1 : 0);
    }
    for (int n = 0; n < kParty; ++n) {
        BtChrWork* unit = &m_aChrWork[n];
        if ((unit->Conditions() & (kCondKO | kCondVanish)) == 0 && HasEquipItem(n, kItemCpRing)) {
            AddCP(unit, kRingCp);
        }
    }
    if (m_pGlobal != nullptr && m_pGlobal->m_Debug.TestBattleFlag(kDbgFullCp) &&
        (m_dwFlags & kFlagAutomatic) == 0) {
        for (int n = 0; n < kParty; ++n) {
            BtChrWork* unit = &m_aChrWork[n];
            AddCP(unit, kFullCp);
            const PartyParameter& s = unit->m_Status;
            // The test keeps the unsigned difference from wrapping when EP is already at or above
            // the maximum.
            if (s.m_wEP < s.m_wMaxEP) {
                AddEP(unit, s.m_wMaxEP - s.m_wEP, true);
            }
        }
    }
    m_fStepTimer = 0.0f;
    m_nStep = kStepEndPending;
    m_nSubStep = 0;
}

// Serves two cases. With the end flag set it leads to the results; without it, it waits for the
// support arrival to finish and starts the next turn.
void CBattle::StepEndPending()
{
    if ((m_dwFlags & kFlagEndPending) != 0) {
        // Both support slots are asked for, so each starts loading.
        const bool first = LoadSupportChr(kSupportFirst);
        const bool second = LoadSupportChr(kSupportLast);
        // Only a win waits for both support characters to load; until then the step returns with
        // the flag still set and asks again on the next pass.
        if (m_byEndKind != kBattleEndWon || (first && second)) {
            m_dwFlags &= ~kFlagEndPending;
            m_SBreakMenu.RequestClose();
            m_nStep = battle_result::kStepStart;
            m_nSubStep = 0;
            m_nTopPhase = kTopPhaseResults;
            if (m_byVictoryPreloaded == 0) {
                if (CCC* cache = PackCache(); cache != nullptr) {
                    cache->Clear(0, kVictoryPackFlags);
                }
            }
        }
        return;
    }
    if (UpdateSupportArrival()) {
        m_nStep = kStepAnnounce;
        m_nSubStep = 0;
        m_nStep10Mark = 1;
    }
}
