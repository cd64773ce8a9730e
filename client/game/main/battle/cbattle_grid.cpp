/*
 * Decides where an actor can stand and walk on the battle grid, and picks cells to act from, flee
 * to or wander to. The blocked bytes of the grid file become a move grid, which is marked with
 * obstacles and numbered outwards from the actor; a route is then read from a copy, the route
 * grid, by going down the numbers from goal to start. Callers therefore build the move grid before
 * asking for routes or free places. The costly searches are memoised under keys that must hold
 * every input they read, and a recalled result also restores the grids and actor fields the search
 * would have written.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_blocked_marks.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"
#include "system/le_bytes.h"

namespace {

// The grid file starts with a 4-byte header; cell (x, z) follows row by row.
constexpr int kGridHeader = 4;
constexpr int kAllCells = kGridCells * kGridCells;
// The memo classes carry a grid size of their own, so these two checks stop the build if the sizes
// drift apart.
static_assert(BtBlockedMarks::kCells == kGridCells);
static_assert(BtGridMemo<int32_t>::kCells == kGridCells);
constexpr int kGridActors = 16; // actors 0-15 stand on the grid
constexpr int kSavedStartActors = 20;
// Used as a radius; BuildMoveGrid cuts it down to twice the grid's side, which still covers every
// cell from any cell on it.
constexpr int32_t kWholeGrid = 9999;
constexpr int32_t kNoRoute = 9999;
constexpr int32_t kNoThreat = 999999;
// Larger than the squared distance between any two cells, which is at most 2 * (kGridCells - 1)^2,
// so an opponent on the grid always adds a positive threat.
constexpr int32_t kThreatBase = 2 * kGridCells * kGridCells;
constexpr uint16_t kFlagKnockBackMoving = 0x0010;
constexpr uint16_t kFlagNotObstacle = 0x0020;
constexpr uint16_t kBodyNotObstacle = 0x40;
constexpr uint16_t kPartySide = 0x4000;
constexpr uint16_t kEnemySide = 0x1000;
constexpr int32_t kShapeOwnBody = 19;

// A rectangle [x0, x1) x [y0, y1) held to the grid.
struct CellRect {
    int32_t x0, y0, x1, y1;
};

CellRect ClampRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    // 17 is an exclusive end and must not exceed kGridCells, since callers index the grids with
    // these bounds unchecked. The 64-bit inputs let callers add or subtract a radius without
    // overflow.
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 17)); };
    return {clamp(x0), clamp(y0), clamp(x1), clamp(y1)};
}

// Whether the target stands within the reach around cell (x, y).
bool IsTargetInReach(const BtChrWork* target, int32_t x, int32_t y, float reach)
{
    const CVector& p = PosOf(target);
    const float r = reach + target->m_fRadius;
    return GroundDistanceSq(static_cast<float>(x), static_cast<float>(y), p.x, p.z) <= r * r;
}

// The cells that may lie within `radius` of `point`: its square with a
// cell to spare on each side for rounding, held to the grid; the whole grid
// for a point or radius that is not a finite number.
CellRect CellsAround(const CVector& point, float radius)
{
    // The touch and reach tests compare against a squared radius, so a negative radius acts there
    // like its magnitude; fabs keeps this square in line with them.
    const float r = std::fabs(radius);
    if (!std::isfinite(point.x) || !std::isfinite(point.z) || !std::isfinite(r)) {
        return {0, 0, kGridCells, kGridCells};
    }
    // Held before the cast because converting a float that does not fit the integer type is
    // undefined.
    auto edge = [](float v) {
        return static_cast<int64_t>(std::clamp(v, -2.0f * kGridCells, 2.0f * kGridCells));
    };
    // For x 5.3 and radius 1.5 the edges are floor(3.8) - 1 = 2 and ceil(6.8) + 2 = 9. The end is
    // exclusive, so columns 2 to 8 are looked at.
    return ClampRect(edge(std::floor(point.x - r)) - 1, edge(std::floor(point.z - r)) - 1,
                     edge(std::ceil(point.x + r)) + 2, edge(std::ceil(point.z + r)) + 2);
}

CVector CellPoint(int32_t x, int32_t y)
{
    return CVector(static_cast<float>(x), 0.0f, static_cast<float>(y));
}

// What a grid's marks read of an actor standing on it or aimed at: whether
// it is there, whether it blocks, where it stands and goes, and its size.
void AddObstacle(BtGridKey* key, const BtChrWork& actor)
{
    key->Add(static_cast<const void*>(&actor));
    // Presence goes in before the early return, so an actor that gains or loses its body changes
    // the key, and PosOf is not reached without a body.
    key->Add(actor.m_pBody != nullptr);
    if (actor.m_pBody == nullptr) {
        return;
    }
    key->Add(static_cast<uint32_t>(actor.m_wFlags & BtChrWork::kEmptySlot));
    key->Add(static_cast<uint32_t>(actor.m_pBody->m_wFlags & kBodyNotObstacle));
    // The fields from here on, with the body flag above, are what CellTouchesActor reads. A new
    // input there must be added here as well, or the memos would return grids built from old
    // values.
    key->Add(static_cast<uint32_t>(actor.m_wFlags2 & (kFlagKnockBackMoving | kFlagNotObstacle)));
    key->Add(PosOf(&actor).x);
    key->Add(PosOf(&actor).z);
    key->Add(actor.m_vDestination.x);
    key->Add(actor.m_vDestination.z);
    key->Add(actor.m_fRadius);
}

// A squared distance truncated for the threat sums, held to a sane range.
int32_t TruncatedDistanceSq(float d)
{
    // A NaN fails the comparison and takes the cap too, so the cast only sees values that fit.
    return d < 1.0e6f ? static_cast<int32_t>(d) : 1000000;
}

} // namespace

// Cells outside the grid read as blocked, so callers need no range check. Inside, cell (3, 0) is
// byte 4 + 3 = 7 of the file.
uint8_t CBattle::GetBlockedCell(int32_t x, int32_t z) const
{
    if (!IsInGrid(x, z)) {
        return 1;
    }
    return m_abGridFile[kGridHeader + kGridCells * z + x];
}

// A write outside the grid is dropped. MakeMoveGrid puts these bytes in its key, so a changed cell
// is not answered with a grid kept from before the change.
void CBattle::SetBlockedCell(int32_t x, int32_t z, uint8_t value)
{
    if (IsInGrid(x, z)) {
        m_abGridFile[kGridHeader + kGridCells * z + x] = value;
    }
}

bool CBattle::IsInGrid(int32_t x, int32_t y)
{
    return x >= 0 && x < kGridCells && y >= 0 && y < kGridCells;
}

// Only cells numbered 0 or more and target cells count as open. A cell still marked kCellFree is
// reported as blocked: after numbering, that mark means the actor cannot get there.
bool CBattle::IsCellBlocked(int32_t x, int32_t y, const WorkGrid& grid) const
{
    if (!IsInGrid(x, y)) {
        return true;
    }
    const int32_t v = grid[y][x];
    return !(v >= 0 || v == kCellTarget);
}

// Any nonzero file byte blocks the cell. Cells outside the rectangle keep what an earlier grid
// left in them.
void CBattle::ResetMoveGrid(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const CellRect r = ClampRect(x0, y0, x1, y1);
    WorkGrid& grid = Grid(kMoveGrid);
    for (int32_t y = r.y0; y < r.y1; ++y) {
        for (int32_t x = r.x0; x < r.x1; ++x) {
            grid[y][x] = GetBlockedCell(x, y) != 0 ? kCellBlocked : kCellFree;
        }
    }
}

// Collects what the marking step depends on, for the memos of both the move grid and the reachable
// cell search. Each optional part is preceded by its own flag, so a key with the part cannot be
// taken for one without it.
void CBattle::AddMarkInputs(BtGridKey* key, BtChrWork* actor, bool limit)
{
    for (int32_t bound : m_anGridBounds) {
        key->Add(bound);
    }
    // Same condition as the reserved cell at the end of FloodGrid, plus its body check; the two
    // have to change together.
    const bool reserve = (m_dwFlags & kFlagReserveStart) != 0 && m_nCurrentActor >= 0 &&
                         m_nCurrentActor < kSavedStartActors &&
                         m_aChrWork[m_nCurrentActor].m_pBody != nullptr;
    key->Add(reserve);
    if (reserve) {
        key->Add(m_aChrWork[m_nCurrentActor].m_pBody->m_vSavedPos.x);
        key->Add(m_aChrWork[m_nCurrentActor].m_pBody->m_vSavedPos.z);
    }
    // The actor is added on its own as well as in the loop below, because the key must also tell
    // for whom the grid is made.
    AddObstacle(key, *actor);
    key->Add(limit);
    if (limit) {
        key->Add(GetMoveRange(actor));
    }
    for (int n = 0; n < kGridActors; ++n) {
        AddObstacle(key, m_aChrWork[n]);
    }
}

// Answers from the memo when the key and the current contents of the move grid both match, and
// otherwise builds the grid and keeps it. The old contents count as input because a small radius
// resets only part of the grid, while the numbering can run on into the rest.
int32_t CBattle::MakeMoveGrid(BtChrWork* actor, bool number, bool limit, bool ownCell,
                              int32_t radius)
{
    BtGridKey key;
    AddMarkInputs(&key, actor, limit);
    key.Add(number);
    key.Add(ownCell);
    key.Add(radius);
    key.AddBytes(m_abGridFile + kGridHeader, kAllCells);
    int32_t result = 0;
    if (m_MoveGridMemo.Recall(key, Grid(kMoveGrid), Grid(kMoveGrid), &result)) {
        return result;
    }
    // The build overwrites the move grid in place, so its input has to be copied first to be kept
    // with the result.
    WorkGrid before;
    std::memcpy(before, Grid(kMoveGrid), sizeof(WorkGrid));
    result = BuildMoveGrid(actor, number, limit, ownCell, radius);
    m_MoveGridMemo.Keep(key, before, Grid(kMoveGrid), result);
    return result;
}

// Resets and marks the square around the actor, then either numbers the cells by reachability or
// opens every free one. Radius 2 around cell (5, 5) gives the range [3, 8), cells 3 to 7 each way.
int32_t CBattle::BuildMoveGrid(BtChrWork* actor, bool number, bool limit, bool ownCell,
                               int32_t radius)
{
    const int32_t x = CellOf(PosOf(actor).x);
    const int32_t y = CellOf(PosOf(actor).z);
    // A negative radius becomes 0, the actor's own cell alone.
    const int64_t d = std::clamp<int64_t>(radius, 0, 2 * kGridCells);
    const CellRect r = ClampRect(x - d, y - d, x + d + 1, y + d + 1);
    ResetMoveGrid(r.x0, r.y0, r.x1, r.y1);
    FloodGrid(actor, nullptr, Grid(kMoveGrid), limit, false, ownCell, r.x0, r.y0, r.x1, r.y1);
    if (number) {
        NumberReachableCells(x, y);
        return 1;
    }
    WorkGrid& grid = Grid(kMoveGrid);
    // Without numbering, each free cell in the square becomes 0, so IsCellBlocked accepts it
    // whether or not a path leads there.
    for (int32_t cy = r.y0; cy < r.y1; ++cy) {
        for (int32_t cx = r.x0; cx < r.x1; ++cx) {
            if (grid[cy][cx] == kCellFree) {
                grid[cy][cx] = 0;
            }
        }
    }
    return 1;
}

// Builds the usual numbered grid unless the action's area has the shape kShapeOwnBody. In that
// case cells are only tested for room, with no numbering and no opening of the actor's own cell.
void CBattle::MakeMoveGridForAction(BtChrWork* actor)
{
    uint8_t shape = 0;
    GetActionArea(actor, &shape, nullptr);
    if (shape != kShapeOwnBody) {
        MakeMoveGrid(actor, true, true, true, kWholeGrid);
        return;
    }
    // The action moves a body of its own: its radius and MOV stand in for
    // the actor's while the grid is built.
    const uint8_t* record =
        GetActionRecord(actor, actor->m_wActKind == battle_act::kActItem ? 3 : actor->m_wActId);
    const float radius = actor->m_fRadius;
    const int16_t mov = actor->m_Status.m_nMOV;
    // Without a record the actor's own radius and MOV are used. The radius is stored in
    // thousandths: 1500 becomes 1.5.
    if (record != nullptr) {
        actor->m_fRadius = static_cast<int16_t>(ReadLE16(record + 10)) / 1000.0f;
        actor->m_Status.m_nMOV = static_cast<int16_t>(ReadLE16(record + 8));
    }
    MakeMoveGrid(actor, false, true, false, kWholeGrid);
    // The borrowed values must be put back on every path after the build, since other code reads
    // these fields as the actor's own.
    actor->m_fRadius = radius;
    actor->m_Status.m_nMOV = mov;
}

// Lays the marks in a fixed order, each able to cover the one before: blocked and taken cells,
// cells touching the target, the actor's own cell, and last the reserved start. With skipMarking
// the grid is taken as marked already.
void CBattle::FloodGrid(BtChrWork* actor, const BtChrWork* target, WorkGrid& grid, bool limit,
                        bool skipMarking, bool ownCell, int32_t x0, int32_t y0, int32_t x1,
                        int32_t y1)
{
    const CellRect r = ClampRect(x0, y0, x1, y1);
    if (!skipMarking) {
        MarkBlockedCells(actor, grid, limit, r.x0, r.y0, r.x1, r.y1);
    }
    if (target != nullptr && target->m_pBody != nullptr) {
        // Only cells within both radii of the target can touch it.
        const CellRect near =
            CellsAround((target->m_wFlags2 & kFlagKnockBackMoving) != 0 ? target->m_vDestination
                                                                        : PosOf(target),
                        target->m_fRadius + actor->m_fRadius);
        // Runs after the marking because that step has set the target's surroundings to kCellTaken
        // like any other actor's. Blocked and near-blocked cells stay as they are, so a wall
        // beside the target is not opened.
        for (int32_t y = std::max(r.y0, near.y0); y < std::min(r.y1, near.y1); ++y) {
            for (int32_t x = std::max(r.x0, near.x0); x < std::min(r.x1, near.x1); ++x) {
                const int32_t v = grid[y][x];
                if (v != kCellBlocked && v != kCellNearBlock &&
                    CellTouchesActor(actor, target, x, y)) {
                    grid[y][x] = kCellTarget;
                }
            }
        }
    }
    // The 0 here is where SearchMoveRoute ends its walk. It also replaces a near-blocked or taken
    // mark, so an actor standing close to a wall can still leave.
    if (ownCell) {
        const int32_t x = CellOf(PosOf(actor).x);
        const int32_t y = CellOf(PosOf(actor).z);
        if (IsInGrid(x, y) && grid[y][x] != kCellBlocked) {
            grid[y][x] = 0;
        }
    }
    // Keeps the saved place of the current actor closed to others by marking it like a cell near a
    // wall. Coming last, it overrides even a target or own cell mark.
    if ((m_dwFlags & kFlagReserveStart) != 0 && m_nCurrentActor >= 0 &&
        m_nCurrentActor < kSavedStartActors) {
        const BtChrObj* body = m_aChrWork[m_nCurrentActor].m_pBody;
        if (body != nullptr) {
            const int32_t x = CellOf(body->m_vSavedPos.x);
            const int32_t y = CellOf(body->m_vSavedPos.z);
            if (IsInGrid(x, y)) {
                grid[y][x] = kCellNearBlock;
            }
        }
    }
}

// Marks blocked cells (-3), the cells within the actor's radius of them (-5)
// and the cells out of its move range or taken by another actor (-1). While
// an enemy thinks, the marks of the last grid are reused when the same grid
// comes back for the same actor (BtBlockedMarks).
void CBattle::MarkBlockedCells(BtChrWork* actor, WorkGrid& grid, bool limit, int32_t x0, int32_t y0,
                               int32_t x1, int32_t y1)
{
    const CellRect r = ClampRect(x0, y0, x1, y1);
    // e is held where its square still covers every cell of the grid.
    const float e = std::clamp(actor->m_fRadius + 0.5f, -48.0f, 48.0f);
    const float ee = e * e;
    // The fraction is dropped: radius 1.0 gives e 1.5, so f is 1 and ee is 2.25.
    const int32_t f = static_cast<int32_t>(e);
    const CVector& pos = PosOf(actor);
    float moveSq = 0.0f;
    if (limit) {
        const float move = GetMoveRange(actor);
        moveSq = move * move;
    }
    const BtBlockedMarks::Key key{actor, r.x0,  r.y0,  r.x1,  r.y1, actor->m_fRadius,
                                  pos.x, pos.z, limit, moveSq};
    // On a hit the grid already holds the marks, so the work below would only repeat them.
    if (BtBlockedMarks::Current().Recall(key, grid)) {
        return;
    }
    // Filled only while the store is open, and read at the end under the same condition; otherwise
    // it stays uninitialised and unused.
    WorkGrid before;
    if (BtBlockedMarks::Current().IsOpen()) {
        std::memcpy(before, grid, sizeof(WorkGrid));
    }
    // Read below as lowest x, highest x, lowest y, highest y.
    const int32_t* b = m_anGridBounds;
    for (int32_t y = r.y0; y < r.y1; ++y) {
        for (int32_t x = r.x0; x < r.x1; ++x) {
            int32_t& cell = grid[y][x];
            if (cell == kCellBlocked) {
                // Both ends of the square are held to the grid on their own.
                const int32_t ny0 = std::max(y - f, 0);
                const int32_t ny1 = std::min(y + f, kGridCells);
                const int32_t nx0 = std::max(x - f, 0);
                const int32_t nx1 = std::min(x + f, kGridCells);
                for (int32_t ny = ny0; ny < ny1; ++ny) {
                    for (int32_t nx = nx0; nx < nx1; ++nx) {
                        const float dx = static_cast<float>(nx - x);
                        const float dy = static_cast<float>(ny - y);
                        // Blocked cells are left alone because each spreads its own margin when
                        // the scan meets it. Cells passed earlier can still change, so a taken
                        // cell near a wall ends up as near-blocked.
                        if (grid[ny][nx] != kCellBlocked && dx * dx + dy * dy < ee) {
                            grid[ny][nx] = kCellNearBlock;
                        }
                    }
                }
                continue;
            }
            if (cell == kCellNearBlock) {
                continue;
            }
            // Keeps the actor's whole-cell radius inside the bounds. With f 1 and a lowest x of 0,
            // column 0 is blocked and column 1 stays. These cells spread no margin, as f already
            // accounts for it.
            if (x < b[0] + f || x + f > b[1] || y < b[2] + f || y + f > b[3]) {
                cell = kCellBlocked;
                continue;
            }
            if (limit && GroundDistanceSq(static_cast<float>(x), static_cast<float>(y), pos.x,
                                          pos.z) > moveSq) {
                cell = kCellTaken;
            }
            // One touching actor is enough to take the cell. The actor itself is skipped, or it
            // would block the cells around its own place.
            for (int n = 0; n < kGridActors; ++n) {
                const BtChrWork& other = m_aChrWork[n];
                if (&other != actor && IsPresent(other) && CellTouchesActor(actor, &other, x, y)) {
                    cell = kCellTaken;
                    break;
                }
            }
        }
    }
    if (BtBlockedMarks::Current().IsOpen()) {
        BtBlockedMarks::Current().Keep(key, before, grid);
    }
}

// Tells whether a body on cell (x, y) would touch the other actor; with a null actor only the
// other's radius counts. Exact contact counts as touching: radii of 0.5 and 0.5 touch at distance
// 1.
bool CBattle::CellTouchesActor(const BtChrWork* actor, const BtChrWork* other, int32_t x,
                               int32_t y) const
{
    if (other->m_pBody == nullptr || (other->m_pBody->m_wFlags & kBodyNotObstacle) != 0 ||
        (other->m_wFlags2 & kFlagNotObstacle) != 0) {
        return false;
    }
    // An actor being knocked back is measured where it will land, so that place is not given away
    // while it is still moving.
    const CVector& point =
        (other->m_wFlags2 & kFlagKnockBackMoving) != 0 ? other->m_vDestination : PosOf(other);
    float r = other->m_fRadius;
    if (actor != nullptr) {
        r += actor->m_fRadius;
    }
    return GroundDistanceSq(static_cast<float>(x), static_cast<float>(y), point.x, point.z) <=
           r * r;
}

// Floods the free cells from the start in four directions. A cell gets the rank at which its
// neighbour was taken from the queue, not a step count: from (5, 5) on open ground the four
// neighbours get 1, then those around (4, 5) get 2 and those still left around (5, 6) get 3. A
// number is always higher than that of the cell it came from, so going down leads back to the
// start.
int32_t CBattle::NumberReachableCells(int32_t x, int32_t y)
{
    if (!IsInGrid(x, y)) {
        return 0;
    }
    WorkGrid& grid = Grid(kMoveGrid);
    // Blocked for the length of the flood so that no neighbour queues the start again; it becomes
    // 0 at the end.
    grid[y][x] = kCellBlocked;
    // Every cell is queued at most once (it leaves -4 when queued), so a
    // queue of the whole grid never fills.
    int16_t queue[kAllCells][2];
    int32_t head = 0;
    int32_t tail = 0;
    int32_t n = 0;
    int32_t cx = x;
    int32_t cy = y;
    static constexpr int kSteps[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (;;) {
        ++n;
        for (const auto& step : kSteps) {
            const int32_t nx = cx + step[0];
            const int32_t ny = cy + step[1];
            if (IsInGrid(nx, ny) && grid[ny][nx] == kCellFree) {
                grid[ny][nx] = n;
                queue[tail][0] = static_cast<int16_t>(nx);
                queue[tail][1] = static_cast<int16_t>(ny);
                ++tail;
            }
        }
        // An empty queue means every cell that can be reached has its number.
        if (head == tail) {
            break;
        }
        cx = queue[head][0];
        cy = queue[head][1];
        ++head;
    }
    grid[y][x] = 0;
    return 0;
}

// Walks the route grid from the goal to the cell numbered 0, moving each time to the
// lowest-numbered of eight neighbours. Returns 0 when both points are equal, -1 without a route,
// and otherwise 1 plus 1 for each straight step and 2 for each diagonal. The actor's stored route
// is replaced even on failure.
float CBattle::SearchMoveRoute(BtChrWork* actor, const CVector& from, const CVector& to)
{
    const int32_t tx = CellOf(to.x);
    const int32_t ty = CellOf(to.z);
    if (from.x == to.x && from.z == to.z) {
        actor->m_aanRoute[0][0] = static_cast<int16_t>(tx);
        actor->m_aanRoute[0][1] = static_cast<int16_t>(ty);
        actor->m_nRouteLength = 0;
        return 0.0f;
    }
    for (auto& cell : actor->m_aanRoute) {
        cell[0] = -1;
        cell[1] = -1;
    }
    // Set before the search, so each failure below leaves an empty route even if some cells were
    // already written.
    actor->m_nRouteLength = 0;
    const WorkGrid& grid = Grid(kRouteGrid);
    // The goal must be free or numbered above 0, which rules out target, taken and blocked cells.
    if (!IsInGrid(tx, ty) || !(grid[ty][tx] > 0 || grid[ty][tx] == kCellFree)) {
        return -1.0f;
    }
    static constexpr int kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    int32_t length = 1;
    actor->m_aanRoute[0][0] = static_cast<int16_t>(tx);
    actor->m_aanRoute[0][1] = static_cast<int16_t>(ty);
    // Kept across steps rather than reset, so every move must go to a lower number. This ensures
    // that the walk ends and cannot circle.
    int32_t best = 99999;
    int32_t cx = tx;
    int32_t cy = ty;
    for (;;) {
        bool found = false;
        bool arrived = false;
        int32_t bx = 0;
        int32_t by = 0;
        for (const auto& step : kSteps) {
            const int32_t nx = cx + step[0];
            const int32_t ny = cy + step[1];
            if (!IsInGrid(nx, ny)) {
                continue;
            }
            const int32_t v = grid[ny][nx];
            if (v >= 0 && v < best) {
                found = true;
                best = v;
                bx = nx;
                by = ny;
                if (v == 0) {
                    arrived = true;
                    break;
                }
            }
        }
        if (!found) {
            return -1.0f;
        }
        actor->m_aanRoute[length][0] = static_cast<int16_t>(bx);
        actor->m_aanRoute[length][1] = static_cast<int16_t>(by);
        ++length;
        if (arrived) {
            // From (5, 5) to (5, 3) on open ground the route is (5, 3), (5, 4), (5, 5): two
            // straight steps sum to 2 and the result is 3.
            int32_t sum = 0;
            for (int32_t i = 1; i < length; ++i) {
                const int32_t dx = actor->m_aanRoute[i][0] - actor->m_aanRoute[i - 1][0];
                const int32_t dy = actor->m_aanRoute[i][1] - actor->m_aanRoute[i - 1][1];
                sum += dx * dx + dy * dy;
            }
            actor->m_nRouteLength = length;
            return static_cast<float>(1 + sum);
        }
        // Tested after the arrival, so a route that exactly fills the array still counts; going on
        // would write past its end.
        if (length >= BtChrWork::kRouteCells) {
            m_ScriptFaults.Print("SearchMoveRoute : スタックオーバー\n");
            return -1.0f;
        }
        cx = bx;
        cy = by;
    }
}

// Hands out the route from its end, since it was stored from the goal back: length 3 gives entries
// 2, 1 and 0, and the goal comes last.
bool CBattle::PopRoutePoint(BtChrWork* actor)
{
    // An empty or out-of-range length makes the actor's own place the waypoint, so a caller that
    // ignores the result has no old point to walk to.
    if (actor->m_nRouteLength <= 0 || actor->m_nRouteLength > BtChrWork::kRouteCells) {
        actor->m_nRouteLength = 0;
        actor->m_vWaypoint = PosOf(actor);
        return false;
    }
    --actor->m_nRouteLength;
    const int16_t* cell = actor->m_aanRoute[actor->m_nRouteLength];
    actor->m_vWaypoint = CellPoint(cell[0], cell[1]);
    return true;
}

// Replaces both the route grid and the actor's stored route, so neither survives this test. The
// move grid must already be numbered for this actor.
bool CBattle::HasRoute(BtChrWork* actor, const CVector& cell)
{
    std::memcpy(Grid(kRouteGrid), Grid(kMoveGrid), sizeof(WorkGrid));
    return SearchMoveRoute(actor, PosOf(actor), cell) >= 0.0f;
}

// Finds a cell from which the action reaches the target and leaves the route to it in the actor.
// On failure out is not written; without a target body, the old route stays as well.
bool CBattle::SearchReachableCells(BtChrWork* actor, const BtChrWork* target, CVector* out,
                                   bool useAreaGrid, bool limit)
{
    if (target == nullptr || target->m_pBody == nullptr) {
        return false;
    }
    const float reach = GetActionRange(actor, false);
    BtGridKey key;
    AddMarkInputs(&key, actor, limit);
    // The loop over the grid's actors does not say which one is the target, and its mark differs
    // from the others'.
    AddObstacle(&key, *target);
    key.Add(useAreaGrid);
    key.Add(reach);
    const WorkGrid& source = Grid(useAreaGrid ? kAreaGrid : kMoveGrid);
    ReachFound kept;
    if (m_ReachMemo.Recall(key, source, Grid(kRouteGrid), &kept)) {
        // The search leaves its route in the actor, so a recalled answer has to put it back along
        // with the cell.
        std::memcpy(actor->m_aanRoute, kept.route, sizeof(kept.route));
        actor->m_nRouteLength = kept.routeLength;
        if (kept.found) {
            *out = kept.cell;
        }
        return kept.found;
    }
    kept.found = FindReachableCell(actor, target, reach, useAreaGrid, limit, &kept.cell);
    if (kept.found) {
        *out = kept.cell;
    }
    std::memcpy(kept.route, actor->m_aanRoute, sizeof(kept.route));
    kept.routeLength = actor->m_nRouteLength;
    m_ReachMemo.Keep(key, source, Grid(kRouteGrid), kept);
    return kept.found;
}

// Tries each open cell within reach of the target and keeps the one with the shortest route. An
// actor standing exactly on such a cell gets length 0, which nothing can beat, and stays there.
bool CBattle::FindReachableCell(BtChrWork* actor, const BtChrWork* target, float reach,
                                bool useAreaGrid, bool limit, CVector* out)
{
    // Works on a copy because the target and own cell marks apply to this search alone; the source
    // grid stays as it was for the next one.
    std::memcpy(Grid(kRouteGrid), Grid(useAreaGrid ? kAreaGrid : kMoveGrid), sizeof(WorkGrid));
    FloodGrid(actor, target, Grid(kRouteGrid), limit, useAreaGrid, true, 0, 0, kGridCells,
              kGridCells);
    // Listed from the last cell back, then taken from the end of the list:
    // the first row and column win among equally short routes.
    int32_t bestX = -1;
    int32_t bestY = -1;
    float best = kNoRoute;
    // Only cells within the reach of the target can be acted from.
    const CellRect near = CellsAround(PosOf(target), reach + target->m_fRadius);
    for (int32_t y = near.y0; y < near.y1; ++y) {
        for (int32_t x = near.x0; x < near.x1; ++x) {
            if (IsCellBlocked(x, y, Grid(kRouteGrid)) || !IsTargetInReach(target, x, y, reach)) {
                continue;
            }
            const float length = SearchMoveRoute(actor, PosOf(actor), CellPoint(x, y));
            // The strict comparison leaves the first cell found in place on a tie.
            if (length >= 0.0f && length < best) {
                best = length;
                bestX = x;
                bestY = y;
            }
        }
    }
    if (bestX < 0) {
        actor->m_nRouteLength = 0;
        return false;
    }
    *out = CellPoint(bestX, bestY);
    // Every trial above overwrote the actor's route, so the chosen one is searched once more to
    // leave it stored.
    SearchMoveRoute(actor, PosOf(actor), *out);
    return true;
}

bool CBattle::SearchReachableCellsLogged(BtChrWork* actor, const BtChrWork* target, CVector* out)
{
    if (!SearchReachableCells(actor, target, out, false, true)) {
        return false;
    }
    m_ScriptFaults.Print("Pse %f %f\n", static_cast<double>(out->x), static_cast<double>(out->z));
    return true;
}

// Finds the cell within the action's range of a point that has the shortest route, among the given
// cells or, with null, the whole grid. Routes are read from the route grid as it stands, so it
// must be filled beforehand. With onlyTest it just says whether the actor's present place is in
// range.
bool CBattle::SearchCellInRange(BtChrWork* actor, const CVector& point, bool skipBlocked,
                                bool onlyTest, CVector* out, const int16_t (*cells)[2],
                                int32_t count)
{
    const float reach = GetActionRange(actor, false);
    const float reachSq = reach * reach;
    const CVector& pos = PosOf(actor);
    if (onlyTest) {
        return GroundDistanceSq(pos.x, pos.z, point.x, point.z) <= reachSq;
    }
    // Candidates are taken from the end of their list; the grid's own list
    // runs from the last cell back, so the grid is walked forward.
    int16_t all[kAllCells][2];
    if (cells == nullptr) {
        count = 0;
        for (int32_t y = kGridCells - 1; y >= 0; --y) {
            for (int32_t x = kGridCells - 1; x >= 0; --x) {
                if (!skipBlocked || !IsCellBlocked(x, y, Grid(kRouteGrid))) {
                    all[count][0] = static_cast<int16_t>(x);
                    all[count][1] = static_cast<int16_t>(y);
                    ++count;
                }
            }
        }
        cells = all;
    }
    // Also covers a caller's count: a negative one becomes 0 and ends in no result.
    count = std::clamp(count, 0, kAllCells);
    int32_t bestX = -1;
    int32_t bestY = -1;
    float best = kNoRoute;
    for (int32_t i = count - 1; i >= 0; --i) {
        const int32_t x = cells[i][0];
        const int32_t y = cells[i][1];
        // Given cells may lie off the grid, for instance the -1 entries of a cleared list, and are
        // passed over here.
        if (!IsInGrid(x, y) || GroundDistanceSq(static_cast<float>(x), static_cast<float>(y),
                                                point.x, point.z) > reachSq) {
            continue;
        }
        const float length = SearchMoveRoute(actor, pos, CellPoint(x, y));
        if (length >= 0.0f && length < best) {
            best = length;
            bestX = x;
            bestY = y;
        }
    }
    if (bestX < 0) {
        actor->m_nRouteLength = 0;
        return false;
    }
    if (out != nullptr) {
        *out = CellPoint(bestX, bestY);
    }
    // Stores the winning route again, as the last trial may have been for another cell.
    SearchMoveRoute(actor, pos, CellPoint(bestX, bestY));
    return true;
}

// Needs an up-to-date move grid, then checks the room around each present actor. Unlike the
// marking, contact at exactly the sum of the radii is still free, and height counts in the
// distance.
bool CBattle::IsPositionFree(const BtChrWork* actor, const CVector& position, bool ignoreSelf) const
{
    if (IsCellBlocked(CellOf(position.x), CellOf(position.z), m_aaanGrid[kMoveGrid])) {
        return false;
    }
    for (int n = 0; n < kGridActors; ++n) {
        const BtChrWork& other = m_aChrWork[n];
        if (!IsPresent(other) || (ignoreSelf && &other == actor)) {
            continue;
        }
        const float r = other.m_fRadius + actor->m_fRadius;
        // A negative sum would turn positive when squared, so -1 would keep others 1 away; such
        // pairs are skipped instead.
        if (!(r > 0.0f)) {
            continue;
        }
        const float rr = r * r;
        // Both where the other is going and where it stands must be clear, so two actors do not
        // pick the same place while one is on its way.
        if (CYr6Calc::LengthSq(position - other.m_vDestination) < rr ||
            CYr6Calc::LengthSq(position - PosOf(&other)) < rr) {
            return false;
        }
    }
    return true;
}

void CBattle::ClearAreaCells()
{
    for (auto& cell : m_aaanCellList[0]) {
        cell[0] = -1;
        cell[1] = -1;
    }
    m_anCellCount[0] = 0;
}

// Rebuilds cell list 0 from the cells the candidates' bodies cover, counting their radius alone. A
// cell under two candidates is passed to AddAreaCell twice.
void CBattle::MarkCellsNearTargets(const BtChrWork*)
{
    ClearAreaCells();
    for (int i = 0; i < 16; ++i) {
        const BtChrWork* t = m_apCandidate[i];
        // The first null ends the candidate list, whereas one without a body is only skipped.
        if (t == nullptr) {
            break;
        }
        if (t->m_pBody == nullptr) {
            continue;
        }
        const CellRect r =
            CellsAround((t->m_wFlags2 & kFlagKnockBackMoving) != 0 ? t->m_vDestination : PosOf(t),
                        t->m_fRadius);
        for (int32_t y = r.y0; y < r.y1; ++y) {
            for (int32_t x = r.x0; x < r.x1; ++x) {
                if (CellTouchesActor(nullptr, t, x, y)) {
                    AddAreaCell(static_cast<int16_t>(x), static_cast<int16_t>(y));
                }
            }
        }
    }
}

// Gives every cell the sum over opponents of kThreatBase minus the squared distance, so high
// values lie close to many of them. An opponent on the cell adds the full base, one three cells
// away the base less 9.
void CBattle::BuildThreatMap(const BtChrWork* actor)
{
    WorkGrid& threat = Grid(kThreatGrid);
    std::memset(threat, 0, sizeof(WorkGrid));
    // An actor without the party flag is opposed by the party, whatever its other flags say.
    const uint16_t opposing = (actor->m_wFlags & kPartySide) != 0 ? kEnemySide : kPartySide;
    for (int n = 0; n < kGridActors; ++n) {
        const BtChrWork& other = m_aChrWork[n];
        if (!IsPresent(other) || (other.m_wFlags & opposing) == 0 ||
            (other.Conditions() & (kCondKO | kCondVanish)) != 0) {
            continue;
        }
        const CVector& p = PosOf(&other);
        for (int32_t y = 0; y < kGridCells; ++y) {
            for (int32_t x = 0; x < kGridCells; ++x) {
                threat[y][x] +=
                    kThreatBase - TruncatedDistanceSq(GroundDistanceSq(
                                      static_cast<float>(x), static_cast<float>(y), p.x, p.z));
            }
        }
    }
}

// Sets the destination to the reachable cell with the lowest threat, the first in row order on a
// tie. The threat map and the move grid must be built first.
void CBattle::PickSafeCell(BtChrWork* actor, bool keepReach)
{
    CVector& pos = PosOf(actor);
    // Stays in force when no cell qualifies, so the actor then keeps its place. Its own cell is
    // not a candidate below.
    actor->m_vDestination = pos;
    const int32_t ownX = CellOf(pos.x);
    const int32_t ownY = CellOf(pos.z);
    const WorkGrid& threat = Grid(kThreatGrid);
    // The reach the action would have with the actor on a cell: it reads
    // the action, never the actor's place, so it is the same on every cell.
    const float reach = keepReach ? GetActionRange(actor, false) : 0.0f;
    int32_t lowest = kNoThreat;
    for (int32_t y = 0; y < kGridCells; ++y) {
        for (int32_t x = 0; x < kGridCells; ++x) {
            if (threat[y][x] >= lowest || (x == ownX && y == ownY)) {
                continue;
            }
            // Only cells from which the action still covers the actor's target cell are kept.
            if (keepReach && GroundDistanceSq(static_cast<float>(x), static_cast<float>(y),
                                              actor->m_anTargetCell[0],
                                              actor->m_anTargetCell[1]) > reach * reach) {
                continue;
            }
            // Comes last because it copies a whole grid and searches a route, while the tests
            // above are cheap and drop many cells.
            if (!HasRoute(actor, CellPoint(x, y))) {
                continue;
            }
            lowest = threat[y][x];
            actor->m_vDestination = CellPoint(x, y);
        }
    }
}

// Builds the actor's move grid and the threat map, then picks the cell, or restores all of this
// work but the move grid from the memo.
void CBattle::MoveToSafeCell(BtChrWork* actor, bool keepReach)
{
    MakeMoveGrid(actor, true, true, true, kWholeGrid);
    // Besides the move grid the pick reads the actor's place, side, target
    // cell and reach, and the opponents that make the threat map.
    BtGridKey key;
    key.Add(static_cast<const void*>(actor));
    key.Add(PosOf(actor).x);
    // The height matters because the destination starts as a copy of the actor's whole position.
    key.Add(PosOf(actor).y);
    key.Add(PosOf(actor).z);
    key.Add(static_cast<uint32_t>(actor->m_wFlags & kPartySide));
    key.Add(keepReach);
    if (keepReach) {
        key.Add(GetActionRange(actor, false));
        key.Add(static_cast<int32_t>(actor->m_anTargetCell[0]));
        key.Add(static_cast<int32_t>(actor->m_anTargetCell[1]));
    }
    for (int n = 0; n < kGridActors; ++n) {
        const BtChrWork& other = m_aChrWork[n];
        // Presence goes in for every actor, so that one leaving and another arriving changes the
        // key.
        key.Add(IsPresent(other));
        if (IsPresent(other)) {
            key.Add(static_cast<uint32_t>(other.m_wFlags & (kPartySide | kEnemySide)));
            key.Add(static_cast<uint32_t>(other.Conditions() & (kCondKO | kCondVanish)));
            key.Add(PosOf(&other).x);
            key.Add(PosOf(&other).z);
        }
    }
    SafeFound kept;
    if (m_SafeMemo.Recall(key, Grid(kMoveGrid), Grid(kRouteGrid), &kept)) {
        // The threat map is a result too: PickWanderCell reads it without building it, so it must
        // match after a recall.
        std::memcpy(Grid(kThreatGrid), kept.threat, sizeof(WorkGrid));
        actor->m_vDestination = kept.destination;
        std::memcpy(actor->m_aanRoute, kept.route, sizeof(kept.route));
        actor->m_nRouteLength = kept.routeLength;
    } else {
        WorkGrid before;
        std::memcpy(before, Grid(kMoveGrid), sizeof(WorkGrid));
        BuildThreatMap(actor);
        PickSafeCell(actor, keepReach);
        std::memcpy(kept.threat, Grid(kThreatGrid), sizeof(WorkGrid));
        kept.destination = actor->m_vDestination;
        std::memcpy(kept.route, actor->m_aanRoute, sizeof(kept.route));
        kept.routeLength = actor->m_nRouteLength;
        m_SafeMemo.Keep(key, before, Grid(kRouteGrid), kept);
    }
    m_ScriptFaults.Print("安全 %d %d\n", CellOf(actor->m_vDestination.x),
                         CellOf(actor->m_vDestination.z));
}

// Picks the least threatened of some randomly drawn cells that are free and reachable. Both the
// move grid and the threat map must be ready.
void CBattle::PickWanderCell(BtChrWork* actor)
{
    int16_t cells[kAllCells][2];
    int32_t count = 0;
    for (int32_t y = 0; y < kGridCells; ++y) {
        for (int32_t x = 0; x < kGridCells; ++x) {
            const CVector cell = CellPoint(x, y);
            if (IsPositionFree(actor, cell, true) && HasRoute(actor, cell)) {
                cells[count][0] = static_cast<int16_t>(x);
                cells[count][1] = static_cast<int16_t>(y);
                ++count;
            }
        }
    }
    if (count == 0) {
        return;
    }
    const int32_t ownX = CellOf(PosOf(actor).x);
    const int32_t ownY = CellOf(PosOf(actor).z);
    const WorkGrid& threat = Grid(kThreatGrid);
    int32_t lowest = kNoThreat;
    int32_t chosen = -1;
    // A quarter of the cells is drawn, repeats allowed: 40 cells give 10 draws. Fewer than 4 give
    // none, and the destination stays as it was.
    for (int32_t draw = 0; draw < count / 4; ++draw) {
        const int32_t i = CrtRand() % count;
        const int32_t x = cells[i][0];
        const int32_t y = cells[i][1];
        // The second random number is taken only when the draw is not the actor's own cell, so
        // changing the order of these tests would shift all later random results. It drops a draw
        // when its lowest bit is 0.
        if ((x == ownX && y == ownY) || (CrtRand() & 1) == 0) {
            continue;
        }
        if (threat[y][x] < lowest) {
            lowest = threat[y][x];
            chosen = i;
        }
    }
    // If every draw was dropped, the destination is left unchanged.
    if (chosen >= 0) {
        actor->m_vDestination = CellPoint(cells[chosen][0], cells[chosen][1]);
    }
}
