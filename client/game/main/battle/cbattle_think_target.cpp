// Target choice of the battle AI: the target kinds of an AI entry, the
// choice modes over the candidate list, the best cell of a placed area, the
// default cell of the player's area cursor and the re-targeting of a charged
// action whose target has gone.
#include <algorithm>
#include <cmath>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

using namespace battle_act;

namespace {

// Most target kinds fill the shared candidate list, let a choice mode pick one unit from it, and
// then check that the actor can reach a standing cell before the main target, the target cell and
// the caught units are written. Kinds that aim at a cell return on their own without that check.
// Trying out a cell or a unit overwrites the actor's target list, so the searches over area cells
// collect once more for the winner. A charged action whose target is lost goes through the same
// choice again, as kind 0, and is cleared if that fails.
constexpr uint16_t kAlgoCast = 6;
constexpr uint16_t kAlgoCharge = 8;
constexpr uint8_t kNoTargetShape = 50;
constexpr uint8_t kShapePlaced = 10; // from here an area is placed on a cell
constexpr uint8_t kShapeWalkPast = 17;
// A mask touching any of these bits makes modes 13 and 14 look at the sign of the condition's
// value as well as its presence.
constexpr uint32_t kStatConditions = 0x00FF0000;
constexpr int kWholeGrid = 9999;
constexpr int kMaxCandidates = 16;

// Shapes whose chosen target stands without a reach test (unless the kind
// remembers its choice).
bool StandsAnywhere(uint8_t shape)
{
    switch (shape) {
    case 4:
    case 5:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
        return true;
    default:
        return false;
    }
}

bool Has(const BtChrWork& actor, uint32_t condition)
{
    return CBattle::FindCondition(&actor, condition, 0) != nullptr;
}

float Distance(const CVector& a, const CVector& b)
{
    return std::sqrt(GroundDistanceSq(a.x, a.z, b.x, b.z));
}

} // namespace

// Returns the chosen unit's number, or kNoActor when no candidate fits. The meaning of a and b
// depends on the mode: a is a percentage in mode 6, a condition mask in 13 and 14, and a distance
// in thousandths in 16. Mode 11 also overwrites the actor's target list.
uint8_t CBattle::SelectTarget(BtChrWork* actor, int32_t mode, int32_t a, int32_t b)
{
    const int count = m_wCandidateCount < kMaxCandidates ? m_wCandidateCount : kMaxCandidates;
    if (count == 0) {
        return kNoActor;
    }
    // Up to 99 random points are added to the distance times 1000, so chance can decide between
    // units less than 0.1 apart: distances 3.00 and 3.05 give 3000 to 3099 and 3050 to 3149.
    auto score = [&](const BtChrWork* t) {
        return std::sqrt(GetDistanceSq(actor, t)) * 1000.0f +
               static_cast<float>(CYr6Calc::RandN(100));
    };
    // Lowest (or highest) value of `value` among the candidates `take`
    // accepts; ties go to the later candidate.
    auto best = [&](auto take, auto value, float start, bool lowest) -> uint8_t {
        uint8_t chosen = kNoActor;
        float kept = start;
        for (int i = 0; i < count; ++i) {
            BtChrWork* t = m_apCandidate[i];
            if (t == nullptr || !take(t)) {
                continue;
            }
            const float v = value(t);
            // The start value is also a limit, since a candidate has to match or beat it to be
            // taken at all.
            if (lowest ? v <= kept : v >= kept) {
                kept = v;
                chosen = static_cast<uint8_t>(t->m_wNo);
            }
        }
        return chosen;
    };
    // A random candidate among those `take` accepts.
    auto random = [&](auto take) -> uint8_t {
        uint8_t pool[kMaxCandidates];
        uint16_t n = 0;
        for (int i = 0; i < count; ++i) {
            if (m_apCandidate[i] != nullptr && take(m_apCandidate[i])) {
                pool[n++] = static_cast<uint8_t>(m_apCandidate[i]->m_wNo);
            }
        }
        return n == 0 ? kNoActor : pool[CYr6Calc::RandN(n)];
    };
    auto any = [](const BtChrWork*) { return true; };
    const bool stats = (static_cast<uint32_t>(a) & kStatConditions) != 0;

    switch (mode) {
    case 0:
        return random(any);
    case 1:
        // This is a lookup: the value is the same for whichever candidate matches, and kNoActor
        // means the remembered target is not in the list.
        return best([&](const BtChrWork* t) { return t->m_wNo == actor->m_wRememberedTarget; },
                    [](const BtChrWork*) { return 0.0f; }, 0.0f, true);
    case 2:
        return best(any, score, 9999000.0f, true);
    case 3:
        return best(any, score, 0.0f, false);
    case 4:
    case 5: {
        const uint8_t gender = mode == 4 ? 0 : 1;
        return best([&](const BtChrWork* t) { return t->m_byGender == gender; }, score, 9999000.0f,
                    true);
    }
    case 6: {
        // A target without maximum HP has no ratio and is passed over.
        auto ratio = [](const BtChrWork* t) {
            return static_cast<float>(t->m_Status.m_dwHP) /
                   static_cast<float>(t->m_Status.m_dwMaxHP);
        };
        const float limit = static_cast<float>(a) / 100.0f;
        // The maximum is tested before the ratio is formed, and best asks for the value only after
        // this test, so nothing is divided by 0. With a at 30, a unit with 45 of 150 HP just
        // qualifies; the lowest ratio wins.
        return best(
            [&](const BtChrWork* t) { return t->m_Status.m_dwMaxHP != 0 && ratio(t) <= limit; },
            ratio, 9999999.0f, true);
    }
    case 7:
        // The highest HP wins, and the start value of 1 leaves out units with 0 HP.
        return best(
            any, [](const BtChrWork* t) { return static_cast<float>(t->m_Status.m_dwHP); }, 1.0f,
            false);
    case 8:
    case 9:
        return best(
            any, [](const BtChrWork* t) { return static_cast<float>(t->m_nAT); },
            mode == 8 ? 999999.0f : 0.0f, mode == 8);
    case 10:
        return best([](const BtChrWork* t) { return t->m_wAlgo == kAlgoCast; }, score, 9999000.0f,
                    true);
    case 11: {
        uint8_t chosen = kNoActor;
        int32_t most = 0;
        for (int i = 0; i < count; ++i) {
            BtChrWork* t = m_apCandidate[i];
            if (t == nullptr) {
                continue;
            }
            // Each try refills the actor's target list, so afterwards it belongs to the last
            // candidate tried and not to the chosen one; ThinkTarget collects again for the
            // winner.
            CollectAreaTargets(actor->m_wNo, t->m_wNo, nullptr);
            // Unlike in best, a tie keeps the earlier candidate, and one that catches nobody is
            // never chosen.
            if (actor->m_nTargetCount > most) {
                most = actor->m_nTargetCount;
                chosen = static_cast<uint8_t>(t->m_wNo);
            }
        }
        // The count is handed back through this field, because the return value is only the unit;
        // target kind 7 compares it with the number it needs.
        m_nAiCaught = most;
        return chosen;
    }
    case 12: {
        uint8_t chosen = kNoActor;
        for (int i = 0; i < count; ++i) {
            if (m_apCandidate[i] != nullptr && (m_apCandidate[i]->Conditions() & kCondKO) != 0) {
                chosen = static_cast<uint8_t>(m_apCandidate[i]->m_wNo);
            }
        }
        return chosen;
    }
    case 13:
        return random([&](const BtChrWork* t) {
            const BtCondition* c = FindCondition(t, static_cast<uint32_t>(a), 0);
            if (c == nullptr) {
                return false;
            }
            // For a stat change, b of 0 asks for a positive value and b of 1 for a negative one; a
            // value of 0 fits neither.
            return !stats || (b == 0 && c->m_nValue > 0) || (b == 1 && c->m_nValue < 0);
        });
    case 14:
        return random([&](const BtChrWork* t) {
            const BtCondition* c = FindCondition(t, static_cast<uint32_t>(a), 0);
            if (c == nullptr) {
                return true;
            }
            // A stat change of the opposite sign counts as not having the wanted one: a value of
            // -20 qualifies with b at 0 but not with b at 1.
            return stats && ((c->m_nValue > 0 && b != 0) || (c->m_nValue < 0 && b != 1));
        });
    case 15:
        return best(
            any, [](const BtChrWork* t) { return static_cast<float>(t->m_Status.m_wCP); }, 0.0f,
            false);
    case 16: {
        // An a of 5000 and a radius of 0.5 give 5.5, so units at a squared distance of 30.25 or
        // more are drawn from.
        const float r = static_cast<float>(a) / 1000.0f + actor->m_fRadius;
        return random([&](const BtChrWork* t) { return GetDistanceSq(actor, t) >= r * r; });
    }
    default:
        return kNoActor;
    }
}

// Returns 1 when the action can be used on what was chosen and 0 otherwise. The action id is
// stored first and stays set even when 0 is returned.
int32_t CBattle::ThinkTarget(BtChrWork* actor, uint8_t kind, uint16_t id, uint16_t actionKind,
                             const BtAiEntry* entry)
{
    actor->m_wActId = id;
    const uint8_t* record = GetMagicData(actor, id);
    // Without a record the shape is 0, which is handled as an area centred on a unit and needs the
    // reach test.
    const uint8_t shape = record != nullptr ? record[5] : 0;
    if (shape == kNoTargetShape) {
        ClearTargetList(actor);
        return 1;
    }
    // This kind accepts the action and leaves the actor's present target untouched.
    if (kind == 255) {
        return 1;
    }
    const uint32_t p1 = entry != nullptr ? entry->TargetParam1() : 0;
    const uint32_t p2 = entry != nullptr ? entry->TargetParam2() : 0;
    const bool negative = static_cast<int32_t>(p2) < 0;
    int32_t result = kNoActor;
    bool remember = false;
    // The candidate list, reach ignored when `wide`; a reach-free list of
    // a kind that may walk remembers its choice.
    auto list = [&](bool wide, bool remembers) {
        // The flag matters after the switch: it forces the reach test even for shapes that stand
        // anywhere, and keeps an unreachable choice as the move target.
        remember = remembers;
        MakeTargetList(actor, actionKind, wide);
    };
    // A p1 other than 0 lets the choice fall on a unit out of reach, which the actor may then move
    // towards.
    auto listP1 = [&] { list(p1 != 0, p1 != 0); };
    auto firstWith = [&](auto match) {
        for (int i = 0; i < m_wCandidateCount && i < kMaxCandidates; ++i) {
            if (m_apCandidate[i] != nullptr && match(m_apCandidate[i])) {
                return static_cast<int32_t>(m_apCandidate[i]->m_wNo);
            }
        }
        return static_cast<int32_t>(kNoActor);
    };
    auto collectOn = [&](int16_t x, int16_t y) {
        actor->m_anTargetCell[0] = x;
        actor->m_anTargetCell[1] = y;
        CollectAreaTargets(actor->m_wNo, kTgtAreaCell, actor->m_anTargetCell);
        return static_cast<int32_t>(actor->m_nTargetCount);
    };
    auto ownCell = [&](int16_t* x, int16_t* y) {
        *x = static_cast<int16_t>(CellOf(PosOf(actor).x));
        *y = static_cast<int16_t>(CellOf(PosOf(actor).z));
    };

    switch (kind) {
    case 0:
        listP1();
        result = SelectTarget(actor, 2, 0, 0);
        break;
    case 1:
    case 4: {
        list(true, true);
        // Enemies with the same data id share a target: the first remembered one that is in this
        // actor's list is adopted. Remembered targets met on the way that are not in the list are
        // forgotten.
        for (int n = 8; n < 16 && result == kNoActor; ++n) {
            BtChrWork& other = m_aChrWork[n];
            if (other.IsEmptySlot() || other.m_dwDataId != actor->m_dwDataId ||
                other.m_wRememberedTarget == kNoActor) {
                continue;
            }
            if (other.m_wRememberedTarget < kActors && IsInTargetList(other.m_wRememberedTarget)) {
                result = other.m_wRememberedTarget;
            } else {
                other.m_wRememberedTarget = kNoActor;
            }
        }
        // With nothing to share, a random choice is stored in the actor, where later calls for
        // units of the same data id can find it.
        if (result == kNoActor) {
            result = SelectTarget(actor, 0, 0, 0);
            actor->m_wRememberedTarget = static_cast<uint16_t>(result);
        }
        break;
    }
    case 2:
    case 3:
        list(true, true);
        result = SelectTarget(actor, kind == 2 ? 5 : 4, 0, 0);
        break;
    case 5:
        list(true, false);
        result = firstWith([&](const BtChrWork* t) { return t->m_wChrNo == p1; });
        break;
    case 6:
        list(true, true);
        result = SelectTarget(actor, 7, 0, 0);
        break;
    case 7: {
        // A p1 of 0 asks for one target. Larger values are capped at 17, so 40 becomes 17, which
        // also keeps a huge unsigned value from turning negative in the cast.
        const int32_t wanted = p1 == 0 ? 1 : static_cast<int32_t>(p1 > 16 ? 17 : p1);
        if (shape < kShapePlaced) {
            list(false, false);
            // SelectTarget returns early on an empty list without writing this count, so a number
            // from an earlier choice would otherwise be compared below.
            m_nAiCaught = 0;
            result = SelectTarget(actor, 11, 0, 0);
            if (m_nAiCaught < wanted) {
                result = kNoActor;
            }
            break;
        }
        // The area has to be made first, since ThinkAreaCell picks from the area cell list and
        // leaves the winner's catch in the actor.
        MakeTargetArea(actor, actionKind);
        ThinkAreaCell(actor);
        return actor->m_nTargetCount >= wanted ? 1 : 0;
    }
    case 8:
        listP1();
        result = SelectTarget(actor, 0, 0, 0);
        break;
    case 9:
        listP1();
        result = SelectTarget(actor, 3, 0, 0);
        break;
    case 10:
        list(false, false);
        result = SelectTarget(actor, 8, 0, 0);
        break;
    case 11:
        list(false, false);
        result = SelectTarget(actor, 10, 0, 0);
        break;
    case 12: {
        int16_t x = 0;
        int16_t y = 0;
        ownCell(&x, &y);
        // The actor aims at itself and its own cell; nothing is collected, so the target list is
        // left as it was.
        actor->m_wMainTarget = actor->m_wNo;
        actor->m_anTargetCell[0] = x;
        actor->m_anTargetCell[1] = y;
        return 1;
    }
    case 13:
        listP1();
        result = SelectTarget(actor, 6, static_cast<int32_t>(p2), 0);
        break;
    case 14: {
        int16_t x = 0;
        int16_t y = 0;
        ownCell(&x, &y);
        // Only the low 16 bits of p1 count. With an entry whose low bits are 0 the test passes
        // with nobody caught; without an entry one target is needed.
        const uint32_t wanted = entry != nullptr ? (p1 & 0xFFFF) : 1;
        return static_cast<uint32_t>(collectOn(x, y)) >= wanted ? 1 : 0;
    }
    case 15:
        list(false, false);
        result = SelectTarget(actor, 9, 0, 0);
        break;
    case 16:
        list(true, true);
        result = SelectTarget(actor, 0, 0, 0);
        break;
    case 17:
        listP1();
        result = SelectTarget(actor, 12, 0, 0);
        break;
    case 18:
        return collectOn(8, 8) > 0 ? 1 : 0;
    case 19:
        list(false, false);
        result = SelectTarget(actor, 13, static_cast<int32_t>(p1), negative ? 1 : 0);
        break;
    case 20:
        listP1();
        result = SelectTarget(actor, 15, 0, 0);
        break;
    case 21:
        list(false, false);
        result = SelectTarget(actor, 16, static_cast<int32_t>(p1), 0);
        break;
    case 23: {
        if (ChooseCell(actor, static_cast<int32_t>(p1), static_cast<float>(p2)) == 0) {
            return 0;
        }
        actor->m_anTargetCell[0] = actor->m_anCell[0];
        actor->m_anTargetCell[1] = actor->m_anCell[1];
        const int32_t nearest = PickConfusionTarget(actor, 0, false);
        if (nearest != kNoActor) {
            // The list is replaced by this single unit. When none is found the chosen cell still
            // stands and the old list is kept.
            ClearTargetList(actor);
            actor->m_awTarget[0] = static_cast<uint16_t>(nearest);
            actor->m_nTargetCount = 1;
        }
        return 1;
    }
    case 24:
        list(false, false);
        result = SelectTarget(actor, 14, static_cast<int32_t>(p1), negative ? 1 : 0);
        break;
    case 25: {
        const float reach = GetActionRange(actor, false);
        // The range is checked before the cast because converting a float outside uint16_t is
        // undefined. A reach of 4.8 becomes 4, and one out of range becomes 0.
        const uint16_t movement =
            reach > 0.0f && reach < 65536.0f ? static_cast<uint16_t>(reach) : 0;
        if (!ChooseAreaCell(actor, static_cast<int32_t>(p1), static_cast<float>(p2), movement)) {
            return 0;
        }
        actor->m_anTargetCell[0] = actor->m_anCell[0];
        actor->m_anTargetCell[1] = actor->m_anCell[1];
        return 1;
    }
    case 26:
        return PickRandomRingCell(actor);
    case 27:
        return collectOn(static_cast<int16_t>(p1), static_cast<int16_t>(p2)) > 0 ? 1 : 0;
    case 28:
    case 29:
        listP1();
        result = firstWith([&](const BtChrWork* t) { return t->m_dwDataId == p2; });
        // The wanted id is recorded whether or not a candidate carries it.
        m_dwRequiredDataId = p2;
        break;
    default:
        return 0;
    }

    if (result < 0 || result >= kActors) {
        return 0;
    }
    BtChrWork* target = &m_aChrWork[result];
    CVector cell;
    // The reach search is skipped only for a shape that stands anywhere and a kind that does not
    // remember; every other choice needs a cell to stand on.
    const bool stands = (StandsAnywhere(shape) && !remember) ||
                        SearchReachableCells(actor, target, &cell, false, true);
    if (!stands) {
        // An unreachable choice still fails, but a remembering kind leaves the unit behind as move
        // target while the main target keeps its old value.
        if (remember) {
            actor->m_wMoveTarget = static_cast<uint16_t>(result);
        }
        return 0;
    }
    actor->m_wMainTarget = static_cast<uint16_t>(result);
    // The target cell is the one the target stands on, not the standing cell returned by the reach
    // search.
    actor->m_anTargetCell[0] = static_cast<int16_t>(CellOf(PosOf(target).x));
    actor->m_anTargetCell[1] = static_cast<int16_t>(CellOf(PosOf(target).z));
    if (shape < kShapePlaced) {
        CollectAreaTargets(actor->m_wNo, result, nullptr);
    } else {
        CollectAreaTargets(actor->m_wNo, kTgtAreaCell, actor->m_anTargetCell);
    }
    // An area that catches nobody makes the choice fail, although the main target and cell are
    // already written.
    return actor->m_nTargetCount > 0 ? 1 : 0;
}

void CBattle::ThinkAreaCell(BtChrWork* actor)
{
    const CVector own = PosOf(actor);
    // The actor's own cell is the fallback when no cell of the area wins.
    actor->m_anTargetCell[0] = static_cast<int16_t>(CellOf(own.x));
    actor->m_anTargetCell[1] = static_cast<int16_t>(CellOf(own.z));
    // Starting at 1 passes over cells that catch nobody.
    int32_t bestCount = 1;
    float bestScore = 10000.0f;
    int32_t won = -1;
    const int32_t cells = std::min<int32_t>(m_anCellCount[kAreaList], kGridCells * kGridCells);
    for (int32_t i = cells - 1; i >= 0; --i) {
        const int16_t* cell = m_aaanCellList[kAreaList][i];
        CollectAreaTargets(actor->m_wNo, kTgtAreaCell, cell);
        const int32_t count = actor->m_nTargetCount;
        if (count < bestCount) {
            continue;
        }
        const CVector centre(cell[0], 0.0f, cell[1]);
        float score = 0.0f;
        for (int32_t t = 0; t < count && t < kMaxCandidates; ++t) {
            const uint16_t n = actor->m_awTarget[t];
            if (n < kActors && m_aChrWork[n].m_pBody != nullptr) {
                score += Distance(centre, PosOf(&m_aChrWork[n]));
            }
        }
        // The random part grows with the catch: a CrtRand value of 4915 adds about 1 for two
        // targets and about 2 for three, while a single target gets none and is judged by distance
        // alone.
        score += static_cast<float>(count - 1) * static_cast<float>(CrtRand()) / 4915.0503f;
        // A larger catch wins whatever its score. Smaller ones were skipped above, so the score,
        // where lower is better, decides only between equal catches.
        if (count > bestCount || score < bestScore) {
            bestCount = count;
            bestScore = score;
            won = i;
        }
    }
    if (won >= 0) {
        actor->m_anTargetCell[0] = m_aaanCellList[kAreaList][won][0];
        actor->m_anTargetCell[1] = m_aaanCellList[kAreaList][won][1];
        // The loop left the targets of the last cell it tried, so the winner's are collected
        // again.
        CollectAreaTargets(actor->m_wNo, kTgtAreaCell, actor->m_anTargetCell);
    }
}

void CBattle::PickAreaCursorCell(uint8_t shape, BtChrWork* actor)
{
    const CVector own = PosOf(actor);
    const int32_t ownX = CellOf(own.x);
    const int32_t ownY = CellOf(own.z);
    // This is a squared distance in cells. For the walk-past shape a cell 5 away gives 25 and is
    // refused, while one 6 away gives 36 and is accepted.
    const int32_t nearLimit = shape == kShapeWalkPast ? 25 : 0;
    int32_t keptCount = 1;
    int32_t keptDistance = 900000;
    int32_t kept = -1;
    const int32_t cells = std::min<int32_t>(m_anCellCount[kAreaList], kGridCells * kGridCells);
    for (int32_t i = cells - 1; i >= 0; --i) {
        const int16_t* cell = m_aaanCellList[kAreaList][i];
        CollectAreaTargets(actor->m_wNo, kTgtAreaCell, cell);
        const int32_t count = actor->m_nTargetCount;
        if (count < 1) {
            continue;
        }
        const int32_t dx = cell[0] - ownX;
        const int32_t dy = cell[1] - ownY;
        const int32_t d = dx * dx + dy * dy;
        // A larger catch wins at any distance, even inside the near limit. Between equal catches
        // the nearer cell wins, provided it lies beyond the limit.
        if (count > keptCount || (d < keptDistance && d > nearLimit && count >= keptCount)) {
            keptCount = count;
            keptDistance = d;
            kept = i;
        }
    }
    // No cell qualified, so the cursor starts on the actor's own cell.
    if (kept < 0) {
        actor->m_anTargetCell[0] = static_cast<int16_t>(ownX);
        actor->m_anTargetCell[1] = static_cast<int16_t>(ownY);
        return;
    }
    actor->m_anTargetCell[0] = m_aaanCellList[kAreaList][kept][0];
    actor->m_anTargetCell[1] = m_aaanCellList[kAreaList][kept][1];
    CollectAreaTargets(actor->m_wNo, kTgtAreaCell, actor->m_anTargetCell);

    if (shape == kShapeWalkPast) {
        const uint16_t only = actor->m_awTarget[0];
        // The cell behind the target is sought only for a single caught unit with a body;
        // otherwise the cell kept above stands.
        if (actor->m_nTargetCount != 1 || only >= kActors || m_aChrWork[only].m_pBody == nullptr) {
            return;
        }
        const CVector& t = PosOf(&m_aChrWork[only]);
        const float dx = t.x - own.x;
        const float dz = t.z - own.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        // A target on the actor's exact spot gives no direction, and dividing by the length would
        // fail.
        if (!(length > 0.0f)) {
            return;
        }
        // From the target on, away from the actor, until the grid's edge.
        float x = t.x;
        float z = t.z;
        // Thirty steps of 0.4 reach at most 12 units past the target. The first listed cell met is
        // taken, which may still be the one the target stands on.
        for (int step = 0; step < 30; ++step) {
            x += dx / length * 0.4f;
            z += dz / length * 0.4f;
            const int32_t cx = CellOf(x);
            const int32_t cz = CellOf(z);
            if (!IsInGrid(cx, cz) || x < 0.0f || z < 0.0f) {
                return;
            }
            if (IsCellInList(static_cast<int16_t>(cx), static_cast<int16_t>(cz))) {
                actor->m_anTargetCell[0] = static_cast<int16_t>(cx);
                actor->m_anTargetCell[1] = static_cast<int16_t>(cz);
                return;
            }
        }
        return;
    }
    // For these shapes the cell is moved to the listed one nearest the centre of the targets;
    // between equal distances the earlier cell stays.
    if (shape == 11 || shape == 12 || shape == 15) {
        CVector centre;
        GetTargetsCentre(&centre, actor, true);
        float nearest = 999999.0f;
        for (int32_t i = 0; i < cells; ++i) {
            const int16_t* cell = m_aaanCellList[kAreaList][i];
            const float d = GroundDistanceSq(cell[0], cell[1], centre.x, centre.z);
            if (d < nearest) {
                nearest = d;
                actor->m_anTargetCell[0] = cell[0];
                actor->m_anTargetCell[1] = cell[1];
            }
        }
    }
}

int32_t CBattle::RethinkTarget(BtChrWork* actor, int32_t force)
{
    uint8_t shape = 0;
    GetActionArea(actor, &shape, nullptr);
    // An area placed on a cell does not depend on one unit, so unless forced it keeps its target
    // and reports success.
    if (force == 0 && shape > 9) {
        return 1;
    }
    const int32_t index = actor->m_nAiIndex;
    // The attack entry serves when the index is -1 and for action kinds the switch does not name.
    const BtAiEntry* entry = &actor->m_AttackAi;
    if (index != -1) {
        switch (actor->m_wActKind) {
        case kActArt:
            // An index beyond the table of its action kind is replaced by kAiEntries instead of
            // running on into the entries that follow.
            entry = GetAiEntry(actor, index < kAiCraftBase ? index : kAiEntries);
            break;
        case kActCraft:
            entry =
                GetAiEntry(actor, index < BtChrWork::kCraftAi ? kAiCraftBase + index : kAiEntries);
            break;
        case kActSCraft:
            entry = GetAiEntry(actor,
                               index < BtChrWork::kSCraftAi ? kAiSCraftBase + index : kAiEntries);
            break;
        default:
            break;
        }
    }
    // The move grid is made afresh for the actor before the reach search in ThinkTarget.
    MakeMoveGrid(actor, true, true, true, kWholeGrid);
    // Kind 0 takes the nearest candidate. From the entry only p1 plays a part, deciding whether
    // reach is ignored.
    return ThinkTarget(actor, 0, actor->m_wActId, actor->m_wActKind, entry);
}

void CBattle::CheckCraftTarget(BtChrWork* actor, int32_t listCheck)
{
    if (!IsPresent(*actor) || (actor->m_wAlgo != kAlgoCast && actor->m_wAlgo != kAlgoCharge)) {
        return;
    }
    uint8_t shape = 0;
    GetActionArea(actor, &shape, nullptr);
    // Only an action aimed at a unit can lose its target, so placed areas are left alone.
    if (shape >= kShapePlaced) {
        return;
    }
    const uint16_t first = actor->m_wMainTarget;
    // Without a main target there is nothing to replace, so the action is dropped at once.
    if (first == kNoActor) {
        ClearChrAction(actor, 1);
        return;
    }
    bool lost = first >= kActors;
    if (!lost) {
        const BtChrWork& t = m_aChrWork[first];
        const uint16_t mine = actor->m_wFlags & kSideBoth;
        const uint16_t theirs = t.m_wFlags & kSideBoth;
        // Both units need a side bit; one without any never counts as being on the other side.
        const bool otherSide = mine != theirs && mine != 0 && theirs != 0;
        const uint8_t* record = GetMagicData(actor, actor->m_wActId);
        const bool mayBeFallen = record != nullptr && (ReadLE16(record + 2) & kTargetFallen) != 0;
        // Stealth hides a target only from the other side, while vanishing loses it for everyone.
        // A knocked-out target stays valid when the action's record allows fallen ones.
        if ((Has(t, kCondStealth) && otherSide) || Has(t, kCondVanish) || t.IsEmptySlot() ||
            (Has(t, kCondKO) && !mayBeFallen)) {
            lost = true;
        } else if (listCheck != 0) {
            // The list is built with reach, so a target that is still present but no longer listed
            // also counts as lost.
            MakeMoveGrid(actor, true, true, true, kWholeGrid);
            MakeTargetList(actor, actor->m_wActKind, false);
            if (!IsInTargetList(first)) {
                DebugPrint("%dはあああああ\n", first);
                lost = true;
            }
        }
    }
    if (!lost) {
        return;
    }
    DebugPrint("クラフト発動[%d] ターゲットがいないので再選択\n", actor->m_wNo);
    if (RethinkTarget(actor, 0) != 0) {
        // The new main target was just written by RethinkTarget, so facing and marker have to
        // follow it.
        FaceActor(actor, actor->m_wMainTarget, false);
        SetAreaMarker(actor->m_wNo, shape > 9 ? kTgtAreaCell : actor->m_wMainTarget, 1);
        return;
    }
    DebugPrint("クラフト発動 再選択できなかった\n");
    // With no replacement found the charged action is given up.
    ClearChrAction(actor, 1);
}
