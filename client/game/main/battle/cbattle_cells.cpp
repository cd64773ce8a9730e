/*
 * Finds grid cells for actors to stand on or act from, and works out turns and distances between
 * actors. Most placing and choosing goes through ListFreeCells, which builds the move grid, tests
 * all cells and fills a list; a cell is then drawn from it at random, by lowest threat or by
 * number of targets reached. The result goes into the actor's position or into m_anCell. Radius,
 * MOV or the target count of the actor can change on the way, so these methods are not plain
 * queries.
 */
#include <cmath>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr int kAllCells = kGridCells * kGridCells;
constexpr int kGridActors = 16;
constexpr int32_t kWholeGrid = 9999;
constexpr int32_t kFarthest = 9999;
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;

CVector CellPoint(int32_t x, int32_t z)
{
    return CVector(static_cast<float>(x), 0.0f, static_cast<float>(z));
}

} // namespace

// Returns a yaw that may lie outside 0 to 360, since the step is added to the present yaw without
// wrapping. The actor must have a body. A negative route length, or no direction to face, keeps
// the present yaw.
float CBattle::GetFacingYawToward(const BtChrWork* actor) const
{
    const float yaw = actor->m_pBody->m_fYaw;
    if (actor->m_nRouteLength < 0) {
        return yaw;
    }
    const CVector& pos = PosOf(actor);
    const bool hasTarget =
        actor->m_wMoveTarget < kActors && m_aChrWork[actor->m_wMoveTarget].m_pBody != nullptr;
    float dx = 0.0f;
    float dz = 0.0f;
    if (actor->m_nRouteLength > 0 && actor->m_nRouteLength <= BtChrWork::kRouteCells) {
        // The route is stored back to front: the last used entry is the next cell to walk to.
        const int16_t* next = actor->m_aanRoute[actor->m_nRouteLength - 1];
        dx = next[0] - pos.x;
        dz = next[1] - pos.z;
    } else if (hasTarget) {
        const CVector& target = PosOf(&m_aChrWork[actor->m_wMoveTarget]);
        dx = target.x - pos.x;
        dz = target.z - pos.z;
    }
    if (dx == 0.0f && dz == 0.0f) {
        return yaw;
    }
    const bool tie = hasTarget && GetTurnSideToTarget(actor) == 1;
    return yaw + GetAngleStep(yaw, CYr6Calc::AngleDeg2D(dz, dx), tie);
}

// The shortest signed turn between two angles of 0 to 360 degrees. From 350 to 10 gives 20, and
// from 10 to 350 gives -20.
float CBattle::GetAngleStep(float from, float to, bool tie)
{
    const float d = std::fabs(to - from);
    if (d > 180.0f) {
        return from > to ? to + 360.0f - from : to - (from + 360.0f);
    }
    // Half a turn is equally long both ways, so tie picks the side: from 0 to 180 gives 180 with
    // it and -180 without.
    if (d == 180.0f) {
        if (!(from > to)) {
            from += 360.0f;
        }
        return tie ? from - to : to - from;
    }
    return to - from;
}

bool CBattle::PlaceOnNearestFreeCell(BtChrWork* actor)
{
    // Every cell of the grid, numbered by its walking distance from the
    // actor's cell, occupied ones marked.
    ResetMoveGrid(0, 0, kGridCells, kGridCells);
    FloodGrid(actor, nullptr, Grid(kMoveGrid), false, false, true, 0, 0, kGridCells, kGridCells);
    NumberReachableCells(CellOf(PosOf(actor).x), CellOf(PosOf(actor).z));
    const WorkGrid& grid = Grid(kMoveGrid);
    int32_t best = kFarthest;
    int32_t bestX = -1;
    int32_t bestZ = -1;
    for (int32_t z = kGridCells - 1; z >= 0; --z) {
        for (int32_t x = kGridCells - 1; x >= 0; --x) {
            // Cells numbered below zero are skipped. Of several cells at the same distance the
            // first one scanned wins, the one with the highest z and then the highest x.
            if (GetBlockedCell(x, z) != 0 || grid[z][x] < 0 || grid[z][x] >= best ||
                !IsPositionFree(actor, CellPoint(x, z), true)) {
                continue;
            }
            best = grid[z][x];
            bestX = x;
            bestZ = z;
        }
    }
    if (bestX < 0) {
        return false;
    }
    CVector& pos = PosOf(actor);
    pos.x = static_cast<float>(bestX);
    pos.z = static_cast<float>(bestZ);
    return true;
}

// Fills list with x, z pairs and returns their count; it needs room for kAllCells pairs. The
// radius is widened by extra while the grid is built and tested, and must be put back before
// returning, as the actor keeps it.
int32_t CBattle::ListFreeCells(int16_t (*list)[2], BtChrWork* actor, float extra, bool limit)
{
    const float radius = actor->m_fRadius;
    actor->m_fRadius = radius + extra;
    MakeMoveGrid(actor, false, limit, true, kWholeGrid);
    int32_t count = 0;
    for (int32_t z = kGridCells - 1; z >= 0; --z) {
        for (int32_t x = kGridCells - 1; x >= 0; --x) {
            if (IsPositionFree(actor, CellPoint(x, z), false)) {
                list[count][0] = static_cast<int16_t>(x);
                list[count][1] = static_cast<int16_t>(z);
                ++count;
            }
        }
    }
    actor->m_fRadius = radius;
    return count;
}

bool CBattle::PlaceOnRandomFreeCell(BtChrWork* actor, bool limit)
{
    int16_t list[kAllCells][2];
    const int32_t count = ListFreeCells(list, actor, 0.0f, limit);
    if (count == 0) {
        DebugPrint("CBattle::PlaceOnRandomFreeCell(%u): no free cell, the actor stays\n",
                   actor->m_wNo);
        return false;
    }
    const int i = CYr6Calc::RandN(static_cast<uint16_t>(count));
    // This sets the height to 0 as well, unlike PlaceOnNearestFreeCell, which changes just x and
    // z.
    PosOf(actor) = CellPoint(list[i][0], list[i][1]);
    return true;
}

// Mode 0 draws at random and mode 1 takes the least threatened cell. Returns 0 with m_anCell
// untouched when no cell is free or the mode is another one.
int32_t CBattle::ChooseCell(BtChrWork* actor, int32_t mode, float extra)
{
    int16_t list[kAllCells][2];
    const int32_t count = ListFreeCells(list, actor, extra, false);
    if (count == 0) {
        return 0;
    }
    int32_t chosen = 0;
    if (mode == 0) {
        chosen = CYr6Calc::RandN(static_cast<uint16_t>(count));
    } else if (mode == 1) {
        BuildThreatMap(actor);
        const WorkGrid& threat = Grid(kThreatGrid);
        int32_t lowest = threat[list[0][1]][list[0][0]];
        for (int32_t i = 1; i < count; ++i) {
            const int32_t value = threat[list[i][1]][list[i][0]];
            // An equal cell found later takes over when the roll falls below 50, so ties do not
            // always go to the first in the list.
            if (value < lowest || (value == lowest && CYr6Calc::RandN(100) < 50)) {
                lowest = value;
                chosen = i;
            }
        }
    } else {
        return 0;
    }
    actor->m_anCell[0] = list[chosen][0];
    actor->m_anCell[1] = list[chosen][1];
    return 1;
}

bool CBattle::ChooseAreaCell(BtChrWork* actor, int32_t minimum, float extra, uint16_t movement)
{
    int16_t list[kAllCells][2];
    const int16_t mov = actor->m_Status.m_nMOV;
    actor->m_Status.m_nMOV = static_cast<int16_t>(movement);
    const int32_t count = ListFreeCells(list, actor, extra, true);
    actor->m_Status.m_nMOV = mov;
    int16_t candidates[kAllCells][2];
    int32_t found = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        // Each test sets the actor's target count anew. After the loop it belongs to the last cell
        // tested, not to the cell drawn below, so a caller has to collect the targets again for
        // m_anCell.
        CollectAreaTargets(actor->m_wNo, -1, list[i]);
        if (actor->m_nTargetCount >= minimum) {
            candidates[found][0] = list[i][0];
            candidates[found][1] = list[i][1];
            ++found;
        }
    }
    if (found == 0) {
        return false;
    }
    const int i = CYr6Calc::RandN(static_cast<uint16_t>(found));
    actor->m_anCell[0] = candidates[i][0];
    actor->m_anCell[1] = candidates[i][1];
    return true;
}

int32_t CBattle::CountOpponentsInRange(const BtChrWork* actor, float radius, bool beyond) const
{
    const uint16_t opposing = (actor->m_wFlags & kEnemySide) != 0 ? kPartySide : kEnemySide;
    const float rr = radius * radius;
    int32_t count = 0;
    for (int n = 0; n < kGridActors; ++n) {
        const BtChrWork& other = m_aChrWork[n];
        if (!IsPresent(other) || (other.m_wFlags & opposing) == 0 ||
            (other.Conditions() & kCondKO) != 0) {
            continue;
        }
        const float s = GetDistanceSq(actor, &other);
        // Both sides are squares. A distance equal to the radius counts with and without beyond: a
        // radius of 3 matches a squared distance of 9 either way.
        if (beyond ? rr <= s : rr >= s) {
            ++count;
        }
    }
    return count;
}
