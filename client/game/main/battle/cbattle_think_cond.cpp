// The AI's entry conditions: whether an entry of an actor's AI table may be
// used now, the enemy's escape test and the random cell within an action's
// reach that a ring target kind aims at.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

// Turns an entry's condition into a percentage, rolls against it once and looks for a target only
// after a won roll, so a met condition alone does not make an entry usable. Conditions about
// targets refill the battle's shared candidate list, replacing what it held. The escape test works
// apart from the entries, from three bytes kept in the unit. The ring search rebuilds the area
// grid and the area cell list, and the random pick draws from that list straight afterwards.
constexpr int kUnits = 16; // units 0-15 stand on the grid
constexpr int kFirstEnemy = 8;
constexpr int kLastEnemy = 15;
constexpr uint16_t kAlgoCast = 6;
constexpr uint8_t kHistDamaged = 0x01;
constexpr uint8_t kHistStruck = 0x02;
constexpr uint8_t kHistPrepared = 0x04;
constexpr int32_t kWholeGrid = 9999;

// The symbols and scenario flags of condition kinds 32 and 33.
constexpr uint32_t kSymbolGuardianA = 0x31031000;
constexpr uint32_t kSymbolGuardianB = 0x31031100;
constexpr uint32_t kSymbolSealed = 0x31067100;
constexpr uint16_t kFlagGuardianAwake = 725;

// The eight spots around a unit that condition kind 26 tests.
constexpr float kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1},   {0, -1},
                                     {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

bool IsLiving(const BtChrWork& unit)
{
    return IsPresent(unit) && (unit.Conditions() & kCondKO) == 0;
}

// A unit with neither side bit is treated like an enemy: its opposing side is the party.
uint16_t OpposingSide(const BtChrWork* unit)
{
    return (unit->m_wFlags & CBattle::kSidePartyBit) != 0 ? CBattle::kSideEnemyBit
                                                          : CBattle::kSidePartyBit;
}

// Whether `value` is at most p1 percent of `max`, the product in 64 bits.
bool AtMostPercent(uint32_t value, uint32_t max, uint32_t p1)
{
    // The division drops the fraction: with a max of 55 and a p1 of 50 the limit is 27, so 27
    // passes and 28 does not. With a max of 0 only a value of 0 passes.
    return value <= static_cast<uint64_t>(max) * p1 / 100;
}

// Kind 20's test: the unit lacks every bit of `mask`, or (for stat changes)
// its change has the sign opposite to the one the entry looks for.
bool LacksCondition(const BtChrWork* unit, uint32_t mask, int32_t p2)
{
    if ((unit->Conditions() & mask) == 0) {
        return true;
    }
    // For a mask without stat bits there is no sign to compare, so having any one of its bits
    // means the unit does not lack the condition.
    if ((mask & kCondStats) == 0) {
        return false;
    }
    // Only the stat bits are looked up, because a mixed mask may have matched on a bit that is not
    // a stat change.
    const BtCondition* slot = CBattle::FindCondition(unit, mask & kCondStats, 0);
    if (slot == nullptr) {
        return false;
    }
    // A p2 of 0 or more looks for a raise, so a value of -20 counts as lacking; with a negative p2
    // the same -20 does not. A value of 0 counts as lacking in neither case.
    return p2 >= 0 ? slot->m_nValue < 0 : slot->m_nValue > 0;
}

} // namespace

// The state changes of kinds 3, 8, 9 and 31 happen before the roll, so they stay even when the
// roll fails or no target is found and 0 is returned.
int32_t CBattle::TestThinkCondition(BtChrWork* unit, BtAiEntry* entry)
{
    const uint32_t p1 = entry->Param1();
    const int32_t p2 = entry->Param2();
    const int32_t rate = entry->Rate();
    const PartyParameter& st = unit->m_Status;
    const uint16_t opposing = OpposingSide(unit);

    // The candidate list of the unit's chosen action, read through a bound.
    const auto listed = [&](bool withReach, auto test) {
        MakeTargetList(unit, unit->m_wActKind, !withReach);
        const int count = std::min<int>(m_wCandidateCount, std::size(m_apCandidate));
        for (int i = 0; i < count; ++i) {
            // The walk stops at the first candidate that passes; a test that returns false
            // throughout is shown the whole list, which kind 20 uses to count.
            if (m_apCandidate[i] != nullptr && test(m_apCandidate[i])) {
                return true;
            }
        }
        return false;
    };
    const auto anyOpposing = [&](auto test) {
        for (int n = 0; n < kUnits; ++n) {
            const BtChrWork& other = m_aChrWork[n];
            // This goes over the units themselves and not the candidate list, so neither reach nor
            // being knocked out matters unless the test asks about it.
            if (!other.IsEmptySlot() && (other.m_wFlags & opposing) != 0 && test(other)) {
                return true;
            }
        }
        return false;
    };
    const auto when = [&](bool holds) { return holds ? rate : 0; };

    int32_t chance = 0;
    switch (entry->Kind()) {
    case 1:
        chance = 100;
        break;
    case 2:
        chance = rate;
        break;
    case 3:
        if (AtMostPercent(st.m_dwHP, st.m_dwMaxHP, p1)) {
            chance = rate;
            if ((p2 & 1) != 0) {
                entry->m_ab[0] = 0;
            }
        }
        break;
    case 4:
        chance = when((unit->m_abTurnHistory[1] & kHistDamaged) != 0);
        break;
    case 5:
        chance = when((unit->m_abTurnHistory[1] & kHistStruck) != 0);
        break;
    case 6:
    case 7: {
        // p1 is in thousandths and the unit's own radius is added: 3000 with a radius of 0.5 gives
        // a range of 3.5.
        const float r = static_cast<float>(p1) / 1000.0f + unit->m_fRadius;
        chance = when(CountOpponentsInRange(unit, r, entry->Kind() == 7) >= p2);
        break;
    }
    case 8:
        if (static_cast<uint32_t>(unit->m_nATTotal) >= p1) {
            chance = rate;
            if (p2 == 1) {
                unit->m_nATTotal = 0;
            }
        }
        break;
    case 9:
        // The mark is read from byte 1 of the history but written to byte 0. While byte 1 lacks it
        // the entry gets its normal rate and leaves the mark; once byte 1 carries it the chance is
        // certain.
        if ((unit->m_abTurnHistory[1] & kHistPrepared) != 0) {
            chance = 100;
        } else {
            chance = rate;
            unit->m_abTurnHistory[0] |= kHistPrepared;
        }
        break;
    case 10:
        chance = when(st.m_wCP >= p1);
        break;
    case 13:
        chance = when(listed(false, [&](const BtChrWork* t) {
            return AtMostPercent(t->m_Status.m_dwHP, t->m_Status.m_dwMaxHP, p1);
        }));
        break;
    case 14: {
        // The unit's own side is counted, the unit itself included. A p1 of 0 holds with nobody
        // fallen.
        const uint16_t side = unit->m_wFlags & kSideBoth;
        uint32_t fallen = 0;
        for (int n = 0; n < kUnits; ++n) {
            const BtChrWork& other = m_aChrWork[n];
            if (!other.IsEmptySlot() && (other.m_wFlags & side) != 0 &&
                (other.Conditions() & kCondKO) != 0) {
                ++fallen;
            }
        }
        chance = when(fallen >= p1);
        break;
    }
    case 15:
        chance = when(listed(true, [](const BtChrWork* t) { return t->m_wAlgo == kAlgoCast; }));
        break;
    case 16:
        chance = when(listed(false, [&](const BtChrWork* t) {
            return AtMostPercent(t->m_Status.m_wEP, t->m_Status.m_wMaxEP, p1);
        }));
        break;
    case 17:
        chance = when(listed(false, [&](const BtChrWork* t) {
            // A negative maximum is raised to 0 first, since the unsigned cast would otherwise
            // turn it into a huge limit.
            const int32_t max = std::max<int32_t>(t->m_Status.m_nMaxCP, 0);
            return AtMostPercent(t->m_Status.m_wCP, static_cast<uint32_t>(max), p1);
        }));
        break;
    case 19:
        chance =
            when(listed(false, [&](const BtChrWork* t) { return (t->Conditions() & p1) != 0; }));
        break;
    case 20: {
        // The size of p2 is the number of candidates needed and its sign the direction of a stat
        // change. A p2 of -2 asks for two candidates that lack the condition or have it with a
        // positive value. The 64-bit step lets even the lowest int32 be negated.
        const int64_t needed = std::llabs(static_cast<int64_t>(p2));
        int64_t lacking = 0;
        listed(false, [&](const BtChrWork* t) {
            lacking += LacksCondition(t, p1, p2) ? 1 : 0;
            return false;
        });
        chance = when(lacking >= needed);
        break;
    }
    case 21:
        chance = when(listed(false, [&](const BtChrWork* t) {
            return t->m_wNo == static_cast<uint32_t>(p2) && (t->Conditions() & p1) == 0;
        }));
        break;
    case 25:
        chance = when(anyOpposing([](const BtChrWork& t) { return t.m_wAlgo == kAlgoCast; }));
        break;
    case 26: {
        // Without a body there is no position to test around, so the chance stays 0.
        if (unit->m_pBody == nullptr) {
            break;
        }
        MakeMoveGrid(unit, false, false, true, kWholeGrid);
        const CVector& at = PosOf(unit);
        uint32_t taken = 0;
        for (const auto& d : kNeighbours) {
            // A p1 of 4 holds when at least four of the eight spots are not free.
            if (!IsPositionFree(unit, CVector(at.x + d[0], at.y, at.z + d[1]), true)) {
                ++taken;
            }
        }
        chance = when(taken >= p1);
        break;
    }
    case 27:
        chance = when(anyOpposing([&](const BtChrWork& t) { return t.m_Status.m_wCP >= p1; }));
        break;
    case 31:
        if (unit->m_wEndChecks >= p1) {
            chance = rate;
            if (p2 != 0) {
                unit->m_wEndChecks = 0;
            }
        }
        break;
    case 32: {
        bool found = false;
        for (int n = kFirstEnemy; n <= kLastEnemy; ++n) {
            const BtChrWork& enemy = m_aChrWork[n];
            if (!IsLiving(enemy)) {
                continue;
            }
            found |= p1 == 1 ? enemy.m_dwSymbolId == kSymbolGuardianA ||
                                   enemy.m_dwSymbolId == kSymbolGuardianB
                             : enemy.m_dwSymbolId == kSymbolSealed;
        }
        if (p1 == 1) {
            // The first pair also needs the scenario flag; without save data the flag counts as
            // unset.
            found = found && m_pSaveData != nullptr && m_pSaveData->TestFlag(kFlagGuardianAwake);
        }
        chance = when(found);
        break;
    }
    case 33:
        chance = when(CanCallSupport() != 0);
        break;
    default:
        // Kind 11 marks a death action, which the defeat code uses; 0 is a
        // spent entry; the others are never used by the AI's own choice.
        break;
    }

    // The roll gives 0 to 99, so a chance of 30 wins on 0 to 29, 100 always wins and 0 never does.
    // A number is drawn even when the chance is 0.
    if (CYr6Calc::RandN(100) >= chance) {
        return 0;
    }
    return ThinkMagicTarget(unit, entry->ActionId(), entry) != 0 ? 1 : 0;
}

int32_t CBattle::EnemyThinkRunway(BtChrWork* unit)
{
    DebugPrint("EnemyThinkRunway\n");
    const uint8_t kind = unit->m_abRunaway[0];
    const int32_t rate = unit->m_abRunaway[1];
    const PartyParameter& st = unit->m_Status;
    int32_t chance = 0;
    switch (kind) {
    case 1:
        // Both sides are multiplied out in 64 bits, since 50000000 HP times 100 already exceeds 32
        // bits.
        if (static_cast<uint64_t>(st.m_dwHP) * 100 <=
            static_cast<uint64_t>(unit->m_abRunaway[2]) * st.m_dwMaxHP) {
            chance = rate;
        }
        break;
    case 2:
        // This kind depends on the unit in the first enemy slot, not on the unit being tested.
        if ((m_aChrWork[kFirstEnemy].Conditions() & kCondKO) != 0) {
            chance = rate;
        }
        break;
    case 3:
        chance = rate;
        break;
    default:
        break;
    }
    if (chance == 0 || CYr6Calc::RandN(100) >= chance) {
        return 0;
    }
    StartEscape(unit);
    return 1;
}

int32_t CBattle::CollectRingCells(BtChrWork* unit)
{
    // The list is emptied before the body check, so a unit without a body leaves no cells of an
    // earlier search behind.
    ClearAreaCells();
    if (unit->m_pBody == nullptr) {
        return 0;
    }
    // The base grid: the map's blocked cells, every other cell free.
    WorkGrid& area = Grid(kAreaGrid);
    for (int32_t z = 0; z < kGridCells; ++z) {
        for (int32_t x = 0; x < kGridCells; ++x) {
            area[z][x] = GetBlockedCell(x, z) != 0 ? kCellBlocked : 0;
        }
    }
    FloodGrid(unit, nullptr, area, false, false, true, 0, 0, kGridCells, kGridCells);
    const CVector& at = PosOf(unit);
    // The ring's inner edge lies half a cell beyond the unit's radius. Both limits are squared to
    // match the squared distance: a radius of 0.5 and a reach of 4 give 1 and 16.
    const float inner = (unit->m_fRadius + 0.5f) * (unit->m_fRadius + 0.5f);
    const float reach = GetActionRange(unit, false);
    const float outer = reach * reach;
    for (int32_t z = 0; z < kGridCells; ++z) {
        for (int32_t x = 0; x < kGridCells; ++x) {
            const float d =
                GroundDistanceSq(at.x, at.z, static_cast<float>(x), static_cast<float>(z));
            // Both limits are strict. With 1 and 16, a cell straight ahead at distance 1 or 4 is
            // left out, while 2 and 3 are taken. A reach no longer than the inner edge gives an
            // empty ring.
            if (!IsCellBlocked(x, z, area) && d > inner && d < outer) {
                AddAreaCell(static_cast<int16_t>(x), static_cast<int16_t>(z));
            }
        }
    }
    return m_anCellCount[kAreaList] > 0 ? 1 : 0;
}

int32_t CBattle::PickRandomRingCell(BtChrWork* unit)
{
    if (CollectRingCells(unit) == 0) {
        return 0;
    }
    // The count is at least 1 here, because an empty ring has already returned, so the draw always
    // has a cell to choose.
    const int32_t count = std::min<int32_t>(m_anCellCount[kAreaList], kGridCells * kGridCells);
    const int32_t pick = CYr6Calc::RandN(static_cast<uint16_t>(count));
    unit->m_anTargetCell[0] = m_aaanCellList[kAreaList][pick][0];
    unit->m_anTargetCell[1] = m_aaanCellList[kAreaList][pick][1];
    return 1;
}
