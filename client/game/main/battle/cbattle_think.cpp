// The AI of a battle actor the player does not command: the think chains of
// its AI mode over its AI table, the decisions of a confused actor and of
// one that cannot act, and the reaction entries checked after each action.
#include <cstring>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_blocked_marks.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/debug/dbg_btl_mode.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

using namespace battle_act;

namespace {

constexpr uint16_t kTurnLostId = 9;
constexpr uint16_t kPrepareCraftId = 23; // the first turn of a two-turn craft
constexpr int16_t kNoEntry = -1;         // AI entry index 0xFFFF

constexpr uint16_t kAlgoMove = 2;
constexpr uint16_t kAlgoAttack = 5;
constexpr uint16_t kAlgoCast = 6;
constexpr uint16_t kAlgoCharge = 8;
constexpr uint16_t kAlgoCraft = 9;
constexpr uint16_t kAlgoSCraft = 10;
constexpr uint16_t kAlgoWait = 22;

constexpr uint16_t kModePlayer = 255;
constexpr uint16_t kModeBoss = 10;
constexpr uint8_t kKindTwoTurn = 9;
constexpr uint8_t kHistPrepared = 0x04;
constexpr uint8_t kHistDamaged = 0x01;
constexpr uint8_t kHistPlainHit = 0x10;
constexpr uint16_t kFlagReacted = 0x0001;
constexpr uint32_t kBossWithRules = 0x30089900;
constexpr uint8_t kConfusedFunc = 5;
// Byte offset of a signed 16-bit value in the action record. ThinkCraft sends a craft through the
// charge step when it is not zero.
constexpr int kChargeAt = 12;
constexpr int kWholeGrid = 9999;

// One of these conditions is enough to stop ThinkReaction before it looks at any entry.
constexpr uint32_t kCannotReact = kCondKO | kCondVanish | kCondInstantDeath | kCondFaint |
                                  kCondSleep | kCondPetrify | kCondFreeze;

enum : uint8_t {
    kReactLowHP = 22,
    kReactOwnAction = 23,
    kReactDamaged = 29,
    kReactAlways = 30,
};

bool Has(const BtChrWork* actor, uint32_t condition)
{
    return CBattle::FindCondition(actor, condition, 0) != nullptr;
}

// A missing record gives shape 0. Callers take shapes from 10 up as aimed at a cell, so a missing
// record counts as aimed at a unit.
uint8_t ShapeOf(const uint8_t* record)
{
    return record != nullptr ? record[5] : 0;
}

} // namespace

// Maps one flat index onto four arrays by subtracting the base of the range it falls in:
// kAiCraftBase + 2 is m_aCraftAi[2]. An index outside the ranges, negative ones included, gives
// the attack entry, so callers can dereference the result without a null check. The pointer leads
// into the actor, and writes through it change its AI table.
BtAiEntry* CBattle::GetAiEntry(BtChrWork* actor, int32_t index)
{
    if (index >= 0 && index < kAiCraftBase) {
        return &actor->m_aArtsAi[index];
    }
    if (index >= kAiCraftBase && index < kAiSCraftBase) {
        return &actor->m_aCraftAi[index - kAiCraftBase];
    }
    if (index >= kAiSCraftBase && index < kAiExtraBase) {
        return &actor->m_aSCraftAi[index - kAiSCraftBase];
    }
    if (index >= kAiExtraBase && index < kAiEntries) {
        return &actor->m_aSupportAi[index - kAiExtraBase];
    }
    DebugPrint("CBattle::GetAiEntry: actor %u has no AI entry %d; the attack entry stands in\n",
               actor->m_wNo, index);
    return &actor->m_AttackAi;
}

// Slot 0 stands for the current turn and slot 1 for the one before. The ranges overlap, which is
// why memmove is needed, and the oldest entry falls off the end.
void CBattle::PushTurnHistory(BtChrWork* actor)
{
    std::memmove(actor->m_abTurnHistory + 1, actor->m_abTurnHistory,
                 sizeof(actor->m_abTurnHistory) - 1);
    actor->m_abTurnHistory[0] = 0;
}

// The attack has a single entry outside the indexed lists, so the stored index is kNoEntry.
void CBattle::SetActionAttack(BtChrWork* actor)
{
    BtAiEntry& entry = actor->m_AttackAi;
    actor->m_wActKind = kActAttack;
    actor->m_wActId = entry.ActionId();
    actor->m_nAiIndex = kNoEntry;
    actor->m_wAction = entry.ActionId();
    actor->m_byCastFunc = entry.CastFunc();
    actor->m_byActFunc = entry.ActFunc();
}

void CBattle::SetActionMagic(BtChrWork* actor, uint16_t id, int32_t index)
{
    actor->m_wActKind = kActArt;
    actor->m_wActId = id;
    actor->m_nAiIndex = static_cast<int16_t>(index);
    actor->m_wAction = id;
    actor->m_byCastFunc = 6;
    actor->m_byActFunc = 7;
}

namespace {

void SetFromEntry(BtChrWork* actor, uint16_t kind, uint16_t id, int32_t index,
                  const BtAiEntry& entry)
{
    actor->m_wActKind = kind;
    actor->m_wActId = id;
    // This index counts within the array the entry came from, whereas GetAiEntry expects the flat
    // index with the base added.
    actor->m_nAiIndex = static_cast<int16_t>(index);
    actor->m_wAction = id;
    actor->m_byCastFunc = entry.CastFunc();
    actor->m_byActFunc = entry.ActFunc();
}

} // namespace

void CBattle::SetActionCraft(BtChrWork* actor, uint16_t id, int32_t index)
{
    SetFromEntry(actor, kActCraft, id, index, *GetAiEntry(actor, kAiCraftBase + index));
}

void CBattle::SetActionSCraft(BtChrWork* actor, uint16_t id, int32_t index)
{
    SetFromEntry(actor, kActSCraft, id, index, *GetAiEntry(actor, kAiSCraftBase + index));
}

// Extra crafts are stored with the plain craft kind, but their functions come from the support
// entries behind kAiExtraBase.
void CBattle::SetActionExtraCraft(BtChrWork* actor, uint16_t id, int32_t index)
{
    SetFromEntry(actor, kActCraft, id, index, *GetAiEntry(actor, kAiExtraBase + index));
}

void CBattle::SetActionReaction(BtChrWork* actor, const BtAiEntry* entry)
{
    SetFromEntry(actor, kActCraft, entry->ActionId(), kNoEntry, *entry);
    // Has to follow the copy, which writes the entry's cast function. A reaction starts with cast
    // function 0.
    actor->m_byCastFunc = 0;
}

// Makes the whole decision for one turn. The AI mode selects a chain, the chain leaves the action
// and the decided algorithm on the actor, and the preview is then made from those fields. Modes
// without a chain simply wait.
void CBattle::EnemyThink(BtChrWork* actor)
{
    if ((g_byDbgBtlMode & kDbgBtlModeNoAction) != 0 && m_pSetup != nullptr) {
        ThinkDefault(actor);
        m_ActTurn.PreviewAction(actor, actor->m_wActKind, actor->m_wActId, false);
        return;
    }
    // Nothing moves while the actor thinks: each grid's marks are worked
    // out once for the whole decision.
    const BtBlockedMarks::Decision decision;
    // Listing targets copies the move grid, so it is built for this actor before a chain starts.
    MakeMoveGrid(actor, true, true, true, kWholeGrid);
    switch (actor->m_wAiMode) {
    case 0:
        ThinkChainNormal(actor);
        break;
    case 1:
        ThinkChainNoSCraft(actor);
        break;
    case 2:
        ThinkChainArtsFirst(actor);
        break;
    case kModeBoss:
        BossThink(actor);
        break;
    default:
        ThinkDefault(actor);
        break;
    }
    // Arts and charged crafts are announced as casts. This can be read only after the chain has
    // settled the decided algorithm.
    const bool cast = actor->m_nDecidedAlgo == kAlgoCast || actor->m_nDecidedAlgo == kAlgoCharge;
    m_ActTurn.PreviewAction(actor, actor->m_wActKind, actor->m_wActId, cast);
}

// The order of the calls is the order of priority: a step returns 0 to pass, and the first other
// value ends the chain. A step that passes may leave its last attempt in the action fields, which
// is why ThinkDefault resets both kind and id.
void CBattle::ThinkChainNormal(BtChrWork* actor)
{
    if (EnemyThinkRunway(actor) == 0 && ThinkSCraft(actor) == 0 && ThinkCraft(actor) == 0 &&
        ThinkMagic(actor) == 0 && ThinkAttack(actor) == 0 && ThinkMove(actor) == 0) {
        ThinkDefault(actor);
    }
}

// Differs from the normal chain in one place: arts are tried before crafts.
void CBattle::ThinkChainArtsFirst(BtChrWork* actor)
{
    if (EnemyThinkRunway(actor) == 0 && ThinkSCraft(actor) == 0 && ThinkMagic(actor) == 0 &&
        ThinkCraft(actor) == 0 && ThinkAttack(actor) == 0 && ThinkMove(actor) == 0) {
        ThinkDefault(actor);
    }
}

// Skips the runway step and the S-craft step. When nothing can be used, the actor wanders instead
// of closing in on a target.
void CBattle::ThinkChainNoSCraft(BtChrWork* actor)
{
    if (ThinkCraft(actor) != 0 || ThinkMagic(actor) != 0 || ThinkAttack(actor) != 0) {
        return;
    }
    MakeMoveGrid(actor, true, true, true, kWholeGrid);
    BuildThreatMap(actor);
    // The actor's own position is the destination to begin with, so it stays put if no wander cell
    // replaces it.
    actor->m_vDestination = PosOf(actor);
    PickWanderCell(actor);
    actor->m_wActKind = kActMove;
    actor->m_wActId = 0;
    actor->m_nDecidedAlgo = kAlgoMove;
    SetAlgo(kAlgoMove, actor);
}

// Takes the first art in table order that passes the tests, so earlier entries have priority. On 1
// the algorithm is already set; on 0 the fields still hold the last art tried and the next step
// must overwrite them.
int32_t CBattle::ThinkMagic(BtChrWork* actor)
{
    if (Has(actor, kCondArtsSeal)) {
        return 0;
    }
    const bool enemy = (actor->m_wFlags & kSideEnemyBit) != 0;
    for (int32_t i = 0; i < BtChrWork::kArtsAi; ++i) {
        BtAiEntry& entry = actor->m_aArtsAi[i];
        const uint16_t id = entry.ActionId();
        // The attempt is written to the actor before it is tested, because the target rule reads
        // the kind and id from there.
        SetActionMagic(actor, id, i);
        // An enemy is not asked whether it can afford an art. ThinkCraft and ThinkSCraft make that
        // check for both sides.
        if (!enemy && !CanAffordAction(actor, kActArt, id)) {
            continue;
        }
        if (TestThinkCondition(actor, &entry) == 0 ||
            ThinkTarget(actor, entry.TargetKind(), id, kActArt, &entry) == 0) {
            continue;
        }
        actor->m_wAction = id;
        actor->m_byCastFunc = entry.CastFunc();
        actor->m_byActFunc = entry.ActFunc();
        const bool placed = ShapeOf(GetMagicData(actor, id)) >= 10;
        SetAreaMarker(actor->m_wNo, placed ? kTgtAreaCell : actor->m_wMainTarget, 1);
        actor->m_nDecidedAlgo = kAlgoCast;
        SetAlgo(kAlgoCast, actor);
        return 1;
    }
    return 0;
}

namespace {

// The craft id an entry performs: the preparation craft on the first turn
// of a two-turn craft.
uint16_t CraftIdOf(const BtChrWork* actor, const BtAiEntry& entry)
{
    // Slot 1 is the previous turn. For a two-turn entry with id 40, a clear prepared bit there
    // gives craft 23, and a set bit gives 40.
    if (entry.Kind() == kKindTwoTurn && (actor->m_abTurnHistory[1] & kHistPrepared) == 0) {
        return kPrepareCraftId;
    }
    return entry.ActionId();
}

} // namespace

int32_t CBattle::ThinkCraft(BtChrWork* actor)
{
    if (Has(actor, kCondParalysis)) {
        return 0;
    }
    for (int32_t i = 0; i < BtChrWork::kCraftAi; ++i) {
        BtAiEntry& entry = actor->m_aCraftAi[i];
        // The entry's own id is used for the cost and the condition, so a two-turn craft is not
        // prepared unless the real one could be paid for. CraftIdOf may swap the id only after
        // that.
        SetActionCraft(actor, entry.ActionId(), i);
        if (!CanAffordAction(actor, kActCraft, entry.ActionId()) ||
            TestThinkCondition(actor, &entry) == 0) {
            continue;
        }
        const uint16_t id = CraftIdOf(actor, entry);
        actor->m_wActKind = kActCraft;
        // The target search must see the craft that is really performed this turn, which may be
        // the preparation craft with a record of its own.
        actor->m_wActId = id;
        if (ThinkTarget(actor, entry.TargetKind(), id, kActCraft, &entry) == 0) {
            continue;
        }
        actor->m_wAction = id;
        actor->m_byCastFunc = entry.CastFunc();
        actor->m_byActFunc = entry.ActFunc();
        const uint8_t* record = GetMagicData(actor, id);
        const int16_t charge =
            record != nullptr ? static_cast<int16_t>(ReadLE16(record + kChargeAt)) : 0;
        uint16_t algo = kAlgoCraft;
        // A charged craft marks its area now and goes through the charge step, while one with
        // value 0 or no record is performed directly. The marker needs the main target, so it has
        // to come after ThinkTarget.
        if (charge != 0) {
            const bool placed = ShapeOf(record) >= 10;
            SetAreaMarker(actor->m_wNo, placed ? kTgtAreaCell : actor->m_wMainTarget, 1);
            algo = kAlgoCharge;
        }
        actor->m_nDecidedAlgo = static_cast<uint8_t>(algo);
        SetAlgo(algo, actor);
        return 1;
    }
    return 0;
}

// Follows the same steps as ThinkCraft, with the S-craft entries and without a charge value: an
// accepted S-craft goes straight to its own algorithm.
int32_t CBattle::ThinkSCraft(BtChrWork* actor)
{
    if (Has(actor, kCondParalysis)) {
        return 0;
    }
    for (int32_t i = 0; i < BtChrWork::kSCraftAi; ++i) {
        BtAiEntry& entry = actor->m_aSCraftAi[i];
        SetActionSCraft(actor, entry.ActionId(), i);
        if (!CanAffordAction(actor, kActSCraft, entry.ActionId()) ||
            TestThinkCondition(actor, &entry) == 0) {
            continue;
        }
        const uint16_t id = CraftIdOf(actor, entry);
        actor->m_wActKind = kActSCraft;
        actor->m_wActId = id;
        if (ThinkTarget(actor, entry.TargetKind(), id, kActSCraft, &entry) == 0) {
            continue;
        }
        actor->m_wAction = id;
        actor->m_byCastFunc = entry.CastFunc();
        actor->m_byActFunc = entry.ActFunc();
        actor->m_nDecidedAlgo = kAlgoSCraft;
        SetAlgo(kAlgoSCraft, actor);
        return 1;
    }
    return 0;
}

// There is one entry and no cost check, so the result depends on paralysis, the entry's condition
// and a target being found.
int32_t CBattle::ThinkAttack(BtChrWork* actor)
{
    if (Has(actor, kCondParalysis)) {
        return 0;
    }
    SetActionAttack(actor);
    BtAiEntry& entry = actor->m_AttackAi;
    if (TestThinkCondition(actor, &entry) == 0 ||
        ThinkTarget(actor, entry.TargetKind(), entry.ActionId(), kActAttack, &entry) == 0) {
        return 0;
    }
    actor->m_byActFunc = entry.ActFunc();
    DebugPrint("%d はターゲット%dを攻撃\n", actor->m_wNo, actor->m_wMainTarget);
    actor->m_nDecidedAlgo = kAlgoAttack;
    SetAlgo(kAlgoAttack, actor);
    return 1;
}

// Walks toward a remembered unit. m_wMoveTarget is kept once it is set, and a new one is looked
// for only while it is kNoActor; a charmed actor then takes its charm target. Returns 0 if there
// is nobody to approach or the actor's MOV is 0.
int32_t CBattle::ThinkMove(BtChrWork* actor)
{
    if (Has(actor, kCondCharm) && actor->m_wMoveTarget == kNoActor) {
        actor->m_wMoveTarget = actor->m_wCharmTarget;
    } else if (actor->m_wMoveTarget == kNoActor) {
        // The attack is put on the actor because the target list takes its side rule from the
        // current action. Reach is ignored here, since the aim is to find someone to walk to.
        SetActionAttack(actor);
        MakeTargetList(actor, kActAttack, true);
        const uint8_t nearest = SelectTarget(actor, 2, 0, 0);
        if (nearest != kNoActor) {
            actor->m_wMoveTarget = nearest;
        }
    }
    const uint16_t toward = actor->m_wMoveTarget;
    if (toward >= kActors || actor->m_Status.m_nMOV == 0) {
        return 0;
    }
    MakeMoveGrid(actor, true, true, true, kWholeGrid);
    MoveToReach(actor, &m_aChrWork[toward]);
    const int32_t x = CellOf(actor->m_vDestination.x);
    const int32_t y = CellOf(actor->m_vDestination.z);
    DebugPrint("%d は(%d %d)に移動\n", actor->m_wNo, x, y);
    actor->m_wActId = 0;
    actor->m_anTargetCell[0] = static_cast<int16_t>(x);
    actor->m_anTargetCell[1] = static_cast<int16_t>(y);
    actor->m_nDecidedAlgo = kAlgoMove;
    SetAlgo(kAlgoMove, actor);
    return 1;
}

// The last resort of the chains, which cannot fail. It makes no preview, so the caller has to do
// that.
void CBattle::ThinkDefault(BtChrWork* actor)
{
    actor->m_wActId = 0;
    actor->m_wActKind = kActNone;
    actor->m_nDecidedAlgo = kAlgoWait;
    SetAlgo(kAlgoWait, actor);
}

// Unlike ThinkDefault this makes its own preview, because it is a complete decision and not a step
// in a chain.
void CBattle::ThinkDisabled(BtChrWork* actor)
{
    actor->m_wActKind = kActTurnLost;
    actor->m_wActId = kTurnLostId;
    actor->m_nDecidedAlgo = kAlgoWait;
    SetAlgo(kAlgoWait, actor);
    m_ActTurn.PreviewAction(actor, kActTurnLost, kTurnLostId, false);
}

// Either wanders to a random reachable cell or attacks the nearest unit in reach, with its own
// side first. If nobody is in reach it walks toward someone, and if nobody is left it waits. Each
// branch leaves its action on the actor for the single preview at the end.
void CBattle::ConfusionThink(BtChrWork* actor)
{
    MakeMoveGrid(actor, true, true, true, kWholeGrid);
    bool wander = false;
    if (actor->m_wAiMode != kModePlayer && actor->m_AttackAi.Kind() == 0) {
        DebugPrint("混乱：通常攻撃もってないので徘徊\n");
        wander = true;
    } else if (Has(actor, kCondParalysis) || CYr6Calc::RandN(100) > 80) {
        // The draw runs from 0 to 99, so 81 to 99 lead here, about 19 times in 100. Paralysis
        // always does, as an attack is not possible then.
        wander = true;
    }

    if (wander) {
        // Has room for the whole grid, so the count cannot run past the end even when each cell
        // has a route.
        int16_t cells[kGridCells * kGridCells][2];
        uint16_t count = 0;
        for (int16_t y = 0; y < kGridCells; ++y) {
            for (int16_t x = 0; x < kGridCells; ++x) {
                if (HasRoute(actor, CVector(x, 0.0f, y))) {
                    cells[count][0] = x;
                    cells[count][1] = y;
                    ++count;
                }
            }
        }
        actor->m_vDestination = PosOf(actor);
        // Without a reachable cell there is nothing to draw from, and the actor keeps its own
        // position as destination.
        if (count != 0) {
            const int i = CYr6Calc::RandN(count);
            actor->m_vDestination = CVector(cells[i][0], 0.0f, cells[i][1]);
        }
        actor->m_wActKind = kActMove;
        actor->m_wActId = 0;
        actor->m_nDecidedAlgo = kAlgoMove;
        SetAlgo(kAlgoMove, actor);
    } else {
        SetActionAttack(actor);
        // Replaces the function that SetActionAttack has just taken from the attack entry, so the
        // order of these two matters.
        actor->m_byActFunc = kConfusedFunc;
        int32_t target = PickConfusionTarget(actor, 1, true);
        if (target == kNoActor) {
            target = PickConfusionTarget(actor, 0, true);
        }
        if (target != kNoActor) {
            // The confused attack bypasses ThinkTarget, so the target list, its count and the main
            // target are all filled in by hand for this one unit.
            ClearTargetList(actor);
            actor->m_awTarget[0] = static_cast<uint16_t>(target);
            actor->m_nTargetCount = 1;
            actor->m_wMainTarget = static_cast<uint16_t>(target);
            actor->m_nDecidedAlgo = kAlgoAttack;
            SetAlgo(kAlgoAttack, actor);
        } else {
            // The last search accepts either side at any distance, because the actor only walks
            // toward the unit and does not attack it this turn.
            target = PickConfusionTarget(actor, 2, false);
            if (target != kNoActor) {
                MoveToReach(actor, &m_aChrWork[target]);
                actor->m_wActKind = kActMove;
                actor->m_wActId = 0;
                actor->m_nDecidedAlgo = kAlgoMove;
                SetAlgo(kAlgoMove, actor);
            } else {
                DebugPrint("混乱：誰もいないので待機 %u\n", actor->m_wNo);
                ThinkDefault(actor);
            }
        }
    }
    m_ActTurn.PreviewAction(actor, actor->m_wActKind, actor->m_wActId, false);
}

// Goes through the art entries for the reaction kinds and acts on the first one that fires.
// Returns 1 once a reaction is set as a craft and 0 if the actor does nothing, so the table order
// decides between several that would fire.
int32_t CBattle::ThinkReaction(BtChrWork* actor)
{
    if (actor->IsEmptySlot() || (actor->Conditions() & kCannotReact) != 0) {
        return 0;
    }
    for (BtAiEntry& entry : actor->m_aArtsAi) {
        bool fires = false;
        switch (entry.Kind()) {
        case kReactLowHP: {
            const uint64_t limit =
                static_cast<uint64_t>(actor->m_Status.m_dwMaxHP) * entry.Param1() / 100u;
            // The limit is a percentage of maximum HP: with 1000 HP and parameter 30 it is 300, so
            // 299 fires and 300 does not. The 64-bit product matters for large values, as
            // 60,000,000 times 80 no longer fits in 32 bits.
            if (actor->m_Status.m_dwHP < limit) {
                // Writes to the actor's own AI table, so the change to this entry outlasts the
                // call.
                entry.m_ab[0] = 0;
                ClearChrAction(actor, 1);
                fires = true;
            }
            break;
        }
        case kReactOwnAction:
            // Fires on the actor's own turn after the action named by the parameter, but not while
            // it is still casting or charging that action.
            fires = m_nCurrentActor == actor->m_wNo && actor->m_wAlgo != kAlgoCast &&
                    actor->m_wAlgo != kAlgoCharge && actor->m_wActId == entry.Param1();
            break;
        case kReactDamaged:
            if (actor->m_dwDataId == kBossWithRules &&
                (actor->m_abTurnHistory[0] & (kHistDamaged | kHistPlainHit)) != 0) {
                // The boss's rules take the hit instead of the entry.
                int32_t switched = 0;
                BossFormSwitch(actor, &switched);
                // Leaves only the switch. The flag is still false, so the loop goes on to the next
                // entry.
                break;
            }
            // The damage bit is tested first, so a target is looked for only if the actor was hit.
            fires = (actor->m_abTurnHistory[0] & kHistDamaged) != 0 &&
                    ThinkMagicTarget(actor, entry.ActionId(), &entry) != 0;
            break;
        case kReactAlways:
            actor->m_wFlags |= kFlagReacted;
            fires = true;
            break;
        default:
            break;
        }
        if (!fires) {
            continue;
        }
        // Must come after the conditions above, which read slot 0. The push clears that slot, so
        // the same hit is not found there again.
        PushTurnHistory(actor);
        SetActionReaction(actor, &entry);
        // A reaction whose target kind finds nobody (no foe within its
        // reach) is dropped: its action script would ask for a target that
        // is not there.
        if (ThinkTarget(actor, entry.TargetKind(), entry.ActionId(), kActCraft, &entry) == 0) {
            DebugPrint("CBattle: actor %u's reaction %u finds no target; it does not act\n",
                       ActorNo(actor), entry.ActionId());
            // Returns instead of trying the next entry. The history has already been pushed at
            // this point and stays that way.
            return 0;
        }
        actor->m_nDecidedAlgo = kAlgoCraft;
        SetAlgo(kAlgoCraft, actor);
        return 1;
    }
    return 0;
}
