// Action records of a battle unit, the rule that decides who may be aimed
// at, the candidate list an action chooses from and the target the cursor
// offers first.
#include <bit>
#include <cstring>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "system/cyr6calc.h"
#include "system/le_bytes.h"

// The own records are handed out as the bytes of their file layout.
static_assert(std::endian::native == std::endian::little);

using namespace battle_act;

namespace {

// Ids from 1000 up index the acting unit's own records, so 1003 means m_aMagic[3]. Smaller ids
// belong to the global item table.
constexpr int32_t kOwnActionBase = 1000;
// While a unit uses an item, GetMagicData hands out this record whatever id it was asked for.
constexpr int32_t kItemRecord = 3;
constexpr int kListedUnits = 16; // units 0-15 may be candidates
constexpr uint16_t kOffGrid = 0x1000;
constexpr uint16_t kAiNotTargetable = 4;
constexpr uint16_t kChrNoNeverOffered = 50;
constexpr uint16_t kAlgoCasting = 6;
constexpr float kFarAway = 99999.0f;

// Whether unit `n` is a slot of the battle.
bool IsActorNo(int32_t n)
{
    return n >= 0 && n < CBattle::kActors;
}

// Reads one of the two effect type bytes at offsets 6 and 7. A missing record gives type 0, which
// ChooseDefaultTarget treats as no preference.
uint8_t EffectType(const uint8_t* record, int second)
{
    return record != nullptr ? record[6 + second] : 0;
}

// The candidates that effect type `t` prefers (the ChooseDefaultTarget
// table); `preferMain` tells whether the main target goes first.
bool Prefers(const BtChrWork& unit, uint8_t t, bool* preferMain)
{
    // Indexed by effect type minus 30, so the order of the conditions must follow types 30 to 39:
    // type 33 reads entry 3, kCondPetrify.
    static constexpr uint32_t kCuredBy[10] = {
        kCondPoison,   kCondFreeze, kCondBurn,      kCondPetrify,   kCondSleep,
        kCondArtsSeal, kCondBlind,  kCondParalysis, kCondConfusion, kCondFaint};
    auto lowered = [&unit] { return CBattle::FindCondition(&unit, kCondStats, -1) != nullptr; };
    auto ailing = [&unit] { return (unit.Conditions() & 0x7FFu) != 0; };
    // These types accept whichever candidate is asked about and raise preferMain. The flag is not
    // lowered again here, so the caller has to start it as false.
    if ((t >= 1 && t <= 11) || (t >= 13 && t <= 15) || t == 17 || (t >= 22 && t <= 26) || t == 69 ||
        t == 77 || t == 79 || t == 80) {
        *preferMain = true;
        return true;
    }
    switch (t) {
    case 18:
    case 83:
        return unit.m_wAlgo == kAlgoCasting;
    case 47:
        return ailing();
    case 48:
        return lowered();
    case 49:
        return lowered() || ailing();
    case 50:
    case 51:
        return (unit.Conditions() & kCondKO) != 0;
    case 74:
        return (unit.Conditions() & 0x188u) != 0;
    case 81:
        return CBattle::IsDefAdfDown(&unit);
    default:
        break;
    }
    if (t >= 30 && t <= 39) {
        return (unit.Conditions() & kCuredBy[t - 30]) != 0;
    }
    // A type without a rule accepts the candidate but leaves preferMain alone, so the choice falls
    // to distance.
    return true;
}

} // namespace

// Returns the raw record bytes in place, not a copy. For an own action the pointer leads into the
// actor's slot and is valid only as long as that slot keeps its data. The item test comes first,
// so an actor using an item gets the item record even for an id of 1000 or more. The result is
// null when the own index is out of range, and callers have to check for it.
const uint8_t* CBattle::GetMagicData(const BtChrWork* actor, int32_t id) const
{
    if (actor != nullptr && actor->m_wActKind == kActItem) {
        id = kItemRecord;
    } else if (actor != nullptr && id >= kOwnActionBase) {
        const int32_t own = id - kOwnActionBase;
        if (own >= BtChrWork::kOwnMagic) {
            m_ScriptFaults.Print("CBattle::GetMagicData: actor %u has no own action %d\n",
                                 ActorNo(actor), id);
            return nullptr;
        }
        return reinterpret_cast<const uint8_t*>(&actor->m_aMagic[own]);
    }
    return m_pGlobal != nullptr ? m_pGlobal->m_ItemProc.GetMagicData(id) : nullptr;
}

// Looks the record up through GetMagicData, so the decoded copy follows the same item and
// own-action rules as the raw pointer.
const uint8_t* CBattle::CopyMagicData(MagicData* dest, const BtChrWork* actor, int32_t id) const
{
    return DecodeOrZero(GetMagicData(actor, id), dest, ReadMagicData);
}

// Unlike GetMagicData this ignores the actor's action kind: an id below 1000 is looked up as given
// even while the actor uses an item. An own action needs an actor, and without one the result is
// null.
const char* CBattle::GetMagicName(const BtChrWork* actor, int32_t id) const
{
    if (id < kOwnActionBase) {
        return m_pGlobal != nullptr ? m_pGlobal->m_ItemProc.GetMagicName(id) : nullptr;
    }
    const int32_t own = id - kOwnActionBase;
    if (actor == nullptr || own >= BtChrWork::kOwnMagic) {
        m_ScriptFaults.Print("CBattle::GetMagicName: no own action %d\n", id);
        return nullptr;
    }
    // Each own text holds the help text, then the name.
    return actor->m_aaszMagicText[own] + kOwnHelpBytes;
}

// Takes no actor, so an own action is read from the unit whose turn it is, and the result is null
// when there is none. The returned pointer is the start of the text slot, because the help text
// lies ahead of the name.
const char* CBattle::GetActorMagicHelp(int32_t id) const
{
    if (id < kOwnActionBase) {
        return m_pGlobal != nullptr ? m_pGlobal->m_ItemProc.GetMagicHelp(id) : nullptr;
    }
    const int32_t own = id - kOwnActionBase;
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors || own >= BtChrWork::kOwnMagic) {
        return nullptr;
    }
    return m_aChrWork[m_nCurrentActor].m_aaszMagicText[own];
}

// Turns the flags of the user's item or action into sides as seen from the user. It reads
// m_wActId, and through GetMagicData also m_wActKind, so both must be set on the user beforehand.
// Callers must test found before using the rest; record is filled in only for actions that are not
// items.
CBattle::TargetRule CBattle::GetTargetRule(const BtChrWork* user, int32_t actionKind) const
{
    TargetRule rule;
    const bool party = (user->m_wFlags & kSidePartyBit) != 0;
    if (actionKind == kActItem) {
        ItemData item{};
        if (m_pGlobal == nullptr || user->m_wActId == 0 ||
            m_pGlobal->m_ItemProc.CopyItemData(&item, user->m_wActId) == nullptr) {
            m_ScriptFaults.Print("CBattle: actor %u's item %u has no record; no targets\n",
                                 ActorNo(user), user->m_wActId);
            return rule;
        }
        rule.found = true;
        const bool other = (item.flags & kTargetOtherSide) != 0;
        // Comparing the two booleans covers four cases. A party user aiming at the other side
        // gives true == true and the enemy bit; an enemy user aiming at the other side gives true
        // == false and the party bit. With the flag clear, each gets its own side.
        rule.sideMask = other == party ? kSideEnemyBit : kSidePartyBit;
        // Items have no separate self flag read here: one meant for the user's own side may also
        // go to the user.
        rule.allowSelf = !other;
        rule.allowFallen = (item.flags & kTargetFallen) != 0;
        rule.flags = item.flags;
        return rule;
    }
    const uint8_t* record = GetMagicData(user, user->m_wActId);
    if (record == nullptr) {
        m_ScriptFaults.Print("CBattle: actor %u's action %u has no record; no targets\n",
                             ActorNo(user), user->m_wActId);
        return rule;
    }
    rule.found = true;
    rule.record = record;
    rule.flags = ReadLE16(record + 2);
    const bool other = (rule.flags & kTargetOtherSide) != 0;
    if (party) {
        rule.sideMask = other ? kSideEnemyBit : kSidePartyBit;
    } else if (other) {
        // The flag that adds the user's own side is read only for users without the party bit. A
        // party user's action stays on one side.
        rule.sideMask = (rule.flags & kTargetOwnSideToo) != 0 ? kSideBoth : kSidePartyBit;
    } else {
        rule.sideMask = kSideEnemyBit;
    }
    rule.allowSelf = (rule.flags & kTargetSelf) != 0;
    rule.allowFallen = (rule.flags & kTargetFallen) != 0;
    return rule;
}

// Decides on one slot number. Zero for requiredDataId or excludeMask switches that filter off. The
// user may be null, in which case neither the self test nor the stealth test can reject the
// candidate. Distance plays no part; MakeTargetList tests reach separately.
bool CBattle::IsValidTarget(const BtChrWork* user, int32_t candidate, uint16_t sideMask,
                            bool allowFallen, bool allowSelf, uint32_t requiredDataId,
                            uint32_t excludeMask, bool ignoreStealth) const
{
    if (!IsActorNo(candidate)) {
        return false;
    }
    const BtChrWork& c = m_aChrWork[candidate];
    if (c.IsEmptySlot() || c.m_wAiMode == kAiNotTargetable) {
        return false;
    }
    if (requiredDataId != 0 && requiredDataId != c.m_dwDataId) {
        return false;
    }
    // A mask with both side bits skips the test, because the comparison would otherwise demand a
    // unit that carries both bits at once.
    if ((sideMask & kSideBoth) != kSideBoth && (c.m_wFlags & sideMask) != sideMask) {
        return false;
    }
    if ((c.m_wFlags2 & kOffGrid) != 0) {
        return false;
    }
    if (excludeMask != 0 && FindCondition(&c, excludeMask, 0) != nullptr) {
        return false;
    }
    const uint32_t conditions = c.Conditions();
    if ((conditions & kCondVanish) != 0) {
        return false;
    }
    if ((conditions & kCondKO) != 0 && !allowFallen) {
        return false;
    }
    if (&c == user && !allowSelf) {
        return false;
    }
    // Stealth hides a unit from the opposite side only. A user on the same side can still aim at
    // it, and so can one that carries both side bits or neither.
    if ((conditions & kCondStealth) != 0 && !ignoreStealth && user != nullptr) {
        const uint16_t a = user->m_wFlags & kSideBoth;
        const uint16_t b = c.m_wFlags & kSideBoth;
        const bool opposite = (a == kSidePartyBit && b == kSideEnemyBit) ||
                              (a == kSideEnemyBit && b == kSidePartyBit);
        if (opposite) {
            return false;
        }
    }
    return true;
}

// Measures from the point to the rim of the candidate, not its centre, and compares squares to
// spare a square root. With reach 3 and radius 0.5 a squared distance up to 12.25 passes. A unit
// without a body has no position and is out of reach.
bool CBattle::IsWithinReach(const BtChrWork* candidate, float x, float z, float reach) const
{
    if (candidate->m_pBody == nullptr) {
        return false;
    }
    const CVector& p = PosOf(candidate);
    const float r = reach + candidate->m_fRadius;
    return GroundDistanceSq(x, z, p.x, p.z) <= r * r;
}

// Nulls the entries as well as the count, since the loops over the list stop at the first null
// entry too.
void CBattle::ClearCandidates()
{
    for (BtChrWork*& entry : m_apCandidate) {
        entry = nullptr;
    }
    m_wCandidateCount = 0;
}

// The list holds 16 units and further ones are dropped silently. This cap is also what keeps the
// local set in ChooseDefaultTarget within its bounds.
void CBattle::AddCandidate(BtChrWork* unit)
{
    if (m_wCandidateCount >= kListedUnits) {
        return;
    }
    m_apCandidate[m_wCandidateCount] = unit;
    ++m_wCandidateCount;
}

bool CBattle::IsInTargetList(int32_t unit) const
{
    for (int i = 0; i < m_wCandidateCount && m_apCandidate[i] != nullptr; ++i) {
        if (m_apCandidate[i]->m_wNo == unit) {
            return true;
        }
    }
    return false;
}

// Rebuilds the shared candidate list that IsInTargetList and ChooseDefaultTarget read. The unit's
// action kind and id must be set first, because the rule is taken from them. The list stays empty
// when the action has no record, and the old content is gone in that case too.
void CBattle::MakeTargetList(BtChrWork* unit, int32_t actionKind, bool ignoreReach)
{
    ClearCandidates();
    const TargetRule rule = GetTargetRule(unit, actionKind);
    if (!rule.found) {
        return;
    }
    // An action that carries the self flag and neither side flag needs no search: the user is the
    // whole list, with no test of reach, conditions or charm.
    if (actionKind != kActItem && (rule.flags & kTargetSelf) != 0 &&
        (rule.flags & (kTargetOwnSideToo | kTargetOtherSide)) == 0) {
        AddCandidate(unit);
        return;
    }
    // For these two kinds units are listed at any distance, and the switch over the area shape is
    // skipped.
    if (actionKind == 2 || actionKind == 4) {
        ignoreReach = true;
    }
    uint8_t shape = 0;
    GetActionArea(unit, &shape, nullptr);
    if (!ignoreReach && (shape == 1 || shape == 2)) {
        // The flood runs on a copy, so the move grid keeps its own values for later route
        // searches.
        std::memcpy(Grid(kAreaGrid), Grid(kMoveGrid), sizeof(WorkGrid));
        FloodGrid(unit, nullptr, Grid(kAreaGrid), true, false, true, 0, 0, kGridCells, kGridCells);
    }
    const bool enemyUser = (unit->m_wFlags & kSideEnemyBit) != 0;
    for (int n = 0; n < kListedUnits; ++n) {
        if (!IsValidTarget(unit, n, rule.sideMask, rule.allowFallen, rule.allowSelf, 0, 0, false)) {
            continue;
        }
        BtChrWork* candidate = &m_aChrWork[n];
        if (!ignoreReach) {
            bool in = false;
            switch (shape) {
            case 1:
            case 2: {
                CVector cell;
                in = SearchReachableCells(unit, candidate, &cell, true, true);
                break;
            }
            case 3:
            case 4:
            case 5:
            case 6:
            case 12:
                in = IsInReachOfUser(unit, candidate, actionKind);
                break;
            case 13:
                in = true;
                break;
            case 14:
                in = candidate == unit;
                break;
            case 15:
            case 17:
                // With these shapes the flag stays false, so no unit is listed while reach counts.
                // InitTargetCursor picks a cell for them instead of a unit.
                break;
            default:
                // The shape is the same for each unit, so an unlisted shape leaves at the first
                // valid one with the list still empty, before the cell marking and the charm rule.
                return;
            }
            if (!in) {
                continue;
            }
        }
        if (enemyUser && candidate->m_wChrNo == kChrNoNeverOffered) {
            continue;
        }
        AddCandidate(candidate);
    }
    MarkCellsNearTargets(unit);
    if (FindCondition(unit, kCondCharm, 0) == nullptr) {
        return;
    }
    m_ScriptFaults.Print("魅了中\n");
    const uint16_t charm = unit->m_wCharmTarget;
    // Has to be worked out before the list is cleared. A charmed unit keeps its charm target as
    // the sole candidate if the normal rules listed it; otherwise it ends up with no candidates.
    const bool listed = IsActorNo(charm) && IsInTargetList(charm);
    ClearCandidates();
    if (listed) {
        AddCandidate(&m_aChrWork[charm]);
    } else if (!IsActorNo(charm)) {
        m_ScriptFaults.Print("CBattle::MakeTargetList: actor %u's charm target %u is no actor\n",
                             ActorNo(unit), charm);
    }
}

// Kind 10 is measured from the two chain members instead of the unit, and being near either one is
// enough. The range is the unit's own in both cases.
bool CBattle::IsInReachOfUser(BtChrWork* unit, const BtChrWork* candidate, int32_t actionKind)
{
    const float reach = GetActionRange(unit, false);
    if (actionKind != 10) {
        const CVector& p = PosOf(unit);
        return IsWithinReach(candidate, p.x, p.z, reach);
    }
    for (int member = 0; member < 2; ++member) {
        const BtChrWork* chain = GetChainMember(member);
        if (chain != nullptr && chain->m_pBody != nullptr &&
            IsWithinReach(candidate, PosOf(chain).x, PosOf(chain).z, reach)) {
            return true;
        }
    }
    return false;
}

// Works on the list left by MakeTargetList, so that must have run for the same action. A listed
// main target wins if the effect type asks for it, then the unit with the lowest share, then the
// nearest of the preferred units. An empty list gives kNoActor.
int32_t CBattle::ChooseDefaultTarget(BtChrWork* unit)
{
    if (m_wCandidateCount == 0 || m_apCandidate[0] == nullptr) {
        return kNoActor;
    }
    uint8_t pair[2] = {0, 0};
    if (unit->m_wActKind == kActItem) {
        ItemData item{};
        if (m_pGlobal != nullptr) {
            m_pGlobal->m_ItemProc.CopyItemData(&item, unit->m_wActId);
        }
        pair[0] = item.kind1;
    } else {
        const uint8_t* record = GetMagicData(unit, unit->m_wActId);
        const uint8_t first = EffectType(record, 0);
        const uint8_t second = EffectType(record, 1);
        pair[0] = first;
        // Type 73 is looked up as type 66 and so goes to the candidate with the lowest HP share.
        if (first == 73) {
            pair[0] = 66;
            pair[1] = 32;
        }
        // As a second effect, these types move to the front and decide the preference, so a
        // casting candidate is favoured over what the first effect would pick.
        if (second == 18 || second == 83) {
            pair[0] = second;
            pair[1] = first;
        }
    }

    // The listed units with the lowest share of HP, EP and CP (below full).
    BtChrWork* lowest[3] = {};
    float best[3] = {1.0f, 1.0f, 1.0f};
    for (int i = 0; i < m_wCandidateCount && m_apCandidate[i] != nullptr; ++i) {
        BtChrWork* c = m_apCandidate[i];
        const PartyParameter& s = c->m_Status;
        const float share[3] = {
            s.m_dwMaxHP != 0 ? static_cast<float>(s.m_dwHP) / static_cast<float>(s.m_dwMaxHP)
                             : 1.0f,
            s.m_wMaxEP != 0 ? static_cast<float>(s.m_wEP) / static_cast<float>(s.m_wMaxEP) : 1.0f,
            s.m_nMaxCP > 0 ? static_cast<float>(s.m_wCP) / static_cast<float>(s.m_nMaxCP) : 1.0f,
        };
        for (int k = 0; k < 3; ++k) {
            // The strict comparison from a start of 1.0 leaves full units out and keeps the
            // earlier unit on a tie. HP 50 of 200 is 0.25 and beats 90 of 100. A maximum of zero
            // counts as full, which also avoids a division by zero.
            if (share[k] < best[k]) {
                best[k] = share[k];
                lowest[k] = c;
            }
        }
    }

    BtChrWork* chosen = nullptr;
    BtChrWork* set[kListedUnits] = {};
    int setCount = 0;
    bool preferMain = false;
    for (uint8_t t : pair) {
        if (t == 0) {
            break;
        }
        if (t == 27 || t == 52 || t == 66) {
            // This stays null when no candidate is below full HP. The set is empty then as well,
            // so the whole list competes by distance further down.
            chosen = lowest[0];
            break;
        }
        if (t == 28 || t == 67) {
            chosen = lowest[1];
            break;
        }
        if (t == 29 || t == 53 || t == 68 || t == 70 || t == 71) {
            chosen = lowest[2];
            break;
        }
        for (int i = 0; i < m_wCandidateCount && m_apCandidate[i] != nullptr; ++i) {
            if (Prefers(*m_apCandidate[i], t, &preferMain)) {
                set[setCount++] = m_apCandidate[i];
            }
        }
        break;
    }
    const uint16_t main = unit->m_wMainTarget;
    // The main target may date from an earlier choice, so it counts only if it is still among the
    // candidates.
    if (preferMain && IsInTargetList(main)) {
        return main;
    }
    if (chosen != nullptr) {
        return chosen->m_wNo;
    }
    if (setCount == 0) {
        for (int i = 0; i < m_wCandidateCount && m_apCandidate[i] != nullptr; ++i) {
            set[setCount++] = m_apCandidate[i];
        }
    }
    // The limit applies to squared distances: 99999 corresponds to about 316 units, and a
    // candidate beyond that is not taken as nearest.
    float nearest = kFarAway;
    for (int i = 0; i < setCount; ++i) {
        if (unit->m_pBody == nullptr || set[i]->m_pBody == nullptr) {
            continue;
        }
        const float d = GetDistanceSq(unit, set[i]);
        if (d < nearest) {
            nearest = d;
            chosen = set[i];
        }
    }
    if (chosen != nullptr) {
        return chosen->m_wNo;
    }
    return IsInTargetList(main) ? main : kNoActor;
}

// Sets up the cursor for the current actor according to the area shape: a fixed cell, a picked
// area cell or a unit. The unit case relies on a candidate list that was already built for the
// actor's action.
void CBattle::InitTargetCursor()
{
    if (!IsActorNo(m_nCurrentActor)) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    uint8_t shape = 0;
    GetActionArea(actor, &shape, nullptr);
    if (shape == 13) {
        m_anCursorCell[0] = 8;
        m_anCursorCell[1] = 8;
    } else if (shape == 17 || shape == 11 || shape == 12 || shape == 15) {
        PickAreaCursorCell(shape, actor);
        // The picked cell is passed back through the actor's target cell, so this copy has to
        // follow the call.
        m_anCursorCell[0] = actor->m_anTargetCell[0];
        m_anCursorCell[1] = actor->m_anTargetCell[1];
    } else {
        const int32_t target = ChooseDefaultTarget(actor);
        if (target == kNoActor) {
            m_anTarget[0] = kTgtNone;
            SetCursorToActor();
        } else {
            m_anTarget[0] = target;
            // With a unit as target the cursor has no cell of its own, and -1 in both places marks
            // that.
            m_anCursorCell[0] = -1;
            m_anCursorCell[1] = -1;
            if (m_pCamera != nullptr) {
                m_pCamera->UpdateMoves();
                m_pCamera->Update(0, 0);
            }
        }
    }
    m_vCursorPos = CVector(m_anCursorCell[0], m_anCursorCell[1], 0.0f);
}

// Leaves the cursor as it was if there is no current actor or the actor has no body. The ground
// coordinates x and z go into the first two components of the cursor position.
void CBattle::SetCursorToActor()
{
    if (!IsActorNo(m_nCurrentActor) || m_aChrWork[m_nCurrentActor].m_pBody == nullptr) {
        return;
    }
    const CVector& p = PosOf(&m_aChrWork[m_nCurrentActor]);
    m_anCursorCell[0] = static_cast<int16_t>(CellOf(p.x));
    m_anCursorCell[1] = static_cast<int16_t>(CellOf(p.z));
    m_vCursorPos = CVector(p.x, p.z, 0.0f);
}

// Finds the nearest standing unit other than the confused one. Mode 0 looks at the opposite side,
// mode 1 at its own side and other values at both. With needReach set, units without a reachable
// cell are passed over. Returns the slot number or kNoActor, without touching the candidate list.
int32_t CBattle::PickConfusionTarget(BtChrWork* unit, int32_t sideMode, bool needReach)
{
    const bool party = (unit->m_wFlags & kSidePartyBit) != 0;
    uint16_t mask = kSideBoth;
    if (sideMode == 0) {
        mask = party ? kSideEnemyBit : kSidePartyBit;
    } else if (sideMode == 1) {
        mask = party ? kSidePartyBit : kSideEnemyBit;
    }
    int32_t chosen = kNoActor;
    float lowest = 0.0f;
    for (int n = 0; n < kListedUnits; ++n) {
        BtChrWork& c = m_aChrWork[n];
        if (&c == unit || c.IsEmptySlot() || c.m_pBody == nullptr || (c.m_wFlags & mask) == 0 ||
            (c.Conditions() & (kCondKO | kCondVanish)) != 0 || (c.m_wFlags2 & kOffGrid) != 0) {
            continue;
        }
        const CVector& p = PosOf(&c);
        m_ScriptFaults.Print("混乱ﾀｰｹﾞｯﾄ %d %f %f %f\n", n, static_cast<double>(p.x),
                             static_cast<double>(p.y), static_cast<double>(p.z));
        if (needReach) {
            CVector cell;
            if (!SearchReachableCells(unit, &c, &cell, false, true)) {
                continue;
            }
        }
        const float score =
            std::sqrt(GetDistanceSq(unit, &c)) * 1000.0f + static_cast<float>(CYr6Calc::RandN(100));
        // The distance is multiplied by 1000, so the random part below 100 only separates units at
        // almost the same distance: 2.0 and 2.5 score 2000 and 2500 before it is added. The first
        // test accepts the first unit, as lowest has no useful value until then.
        if (chosen == kNoActor || score <= lowest) {
            lowest = score;
            chosen = n;
        }
    }
    return chosen;
}

// Tells whether either of the record's two effect bytes is 1, 2 or 80. The zero closes the table,
// so it is not itself a type that can match.
bool CBattle::HasHitEffect(const uint8_t* record)
{
    static constexpr uint8_t kHitTypes[] = {1, 2, 80, 0};
    if (record == nullptr) {
        return false;
    }
    for (int slot = 0; slot < 2; ++slot) {
        for (const uint8_t* t = kHitTypes; *t != 0; ++t) {
            if (record[6 + slot] == *t) {
                return true;
            }
        }
    }
    return false;
}

// Judges by the first effect type only. The art wins if both records are given, and -1 means
// neither was. Types outside the listed ranges fall into category 0.
int32_t CGlobal::GetArtsCategory(const MagicData* art, const ItemData* item)
{
    if (art == nullptr && item == nullptr) {
        return -1;
    }
    const uint8_t t = art != nullptr ? art->kind1 : item->kind1;
    if ((t >= 27 && t <= 39) || (t >= 47 && t <= 53) || t == 55 || t == 82) {
        return 1;
    }
    if ((t >= 4 && t <= 18) || t == 77) {
        return 2;
    }
    // For example type 41 with value 20 gives 3, and with the bits 0xFFEC, which the cast reads as
    // -20, gives 2. A value of zero counts as lowering.
    if (t >= 40 && t <= 46) {
        // Only an art record carries the value that tells raising from
        // lowering; an item record counts as lowering.
        return art != nullptr && static_cast<int16_t>(art->value1) > 0 ? 3 : 2;
    }
    if (t >= 56 && t <= 61) {
        return 3;
    }
    return 0;
}

// Searches slots 0 to 3 and returns the first match. Whether the slot is empty is not checked, so
// the number alone decides.
int32_t CBattle::FindPartyByChrNo(uint16_t chrNo) const
{
    for (int n = 0; n < 4; ++n) {
        if (m_aChrWork[n].m_wChrNo == chrNo) {
            return n;
        }
    }
    return kNoActor;
}

int32_t CBattle::FindUnitByChrNo(uint16_t chrNo) const
{
    for (int n = 0; n < kListedUnits; ++n) {
        if (m_aChrWork[n].m_wChrNo == chrNo) {
            return n;
        }
    }
    return kNoActor;
}

// Counts the occupied slots among the first six. Conditions are not looked at, so a knocked out
// unit still counts.
int32_t CBattle::CountPresentUnits() const
{
    int32_t count = 0;
    for (int n = 0; n < 6; ++n) {
        count += m_aChrWork[n].IsEmptySlot() ? 0 : 1;
    }
    return count;
}
