/*
 * Checks how the battle numbers its 17 by 17 grid and searches it for routes, reachable cells,
 * wander cells and safe cells. LoadRows turns text rows into walls and actors, MakeMoveGrid marks
 * the grid from them, and the route and reach searches read that grid, so it must be made again
 * after anything moves. Numbers from 0 up are cells that can be walked. Below zero, -1 is a cell
 * taken by an actor or beyond the movement range, -3 a wall or a cell out of bounds, -4 a cell
 * never reached, and -5 a cell reserved or too near a wall.
 */
#include "game/main/battle/cbattle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "host/system/crt_rand.h"
#include "support/actor_data_writer.h"
#include "support/battle_grid_fixture.h"
#include "system/log_capture.h"

TEST(BattleGridCells, BlockedBytesFollowTheHeaderRowByRowAndOutsideIsBlocked)
{
    auto battle = std::make_unique<CBattle>();
    // Four header bytes come first, then 17 bytes a row, so column 3 of row 2 is byte 4 + 34 + 3 =
    // 41.
    battle->m_abGridFile[4 + 17 * 2 + 3] = 1;   // column 3, row 2
    battle->m_abGridFile[4 + 17 * 16 + 16] = 1; // the last cell
    EXPECT_EQ(battle->GetBlockedCell(3, 2), 1);
    // The same pair with the axes swapped has to be free, which catches a lookup that takes column
    // for row.
    EXPECT_EQ(battle->GetBlockedCell(2, 3), 0);
    EXPECT_EQ(battle->GetBlockedCell(16, 16), 1);
    EXPECT_EQ(battle->GetBlockedCell(0, 0), 0);
    // Without a range check, (17, 0) would read the first cell of row 1 and (-1, 0) a header byte.
    for (const auto& [x, z] :
         {std::pair{-1, 0}, std::pair{0, -1}, std::pair{17, 0}, std::pair{0, 17}}) {
        EXPECT_EQ(battle->GetBlockedCell(x, z), 1) << x << ", " << z;
    }
}

namespace {

using Cells = std::set<std::pair<int, int>>;

class MoveGrid : public BattleGridTest {
protected:
    // Collects every cell holding exactly this value as (column, row). Comparing the whole set
    // also catches marks in places where none belong.
    Cells CellsOf(int grid, int32_t value) const
    {
        Cells cells;
        for (int y = 0; y < kGridCells; ++y) {
            for (int x = 0; x < kGridCells; ++x) {
                if (Cell(grid, x, y) == value) {
                    cells.insert({x, y});
                }
            }
        }
        return cells;
    }
};

const std::vector<std::string> kOpenField(17, ".................");

} // namespace

TEST_F(MoveGrid, NumbersGrowAwayFromTheStartAroundWallsAndActors)
{
    // The digits place actors 0 and 1, at (8, 8) and (12, 8). The ring of walls encloses three
    // columns by two rows.
    LoadRows({".................", ".................", "....#####........", "....#...#........",
              "....#...#........", "....#####........", ".................", ".................",
              "........0...1....", ".................", ".................", ".................",
              ".................", ".................", ".................", ".................",
              "................."});
    m_battle->MakeMoveGrid(Actor(0), true, false, true, 9999);
    const int g = CBattle::kMoveGrid;
    EXPECT_EQ(Cell(g, 8, 8), 0) << Print(g);
    EXPECT_EQ(CellsOf(g, -1), (Cells{{12, 8}})) << "actor 1's cell" << Print(g);
    EXPECT_EQ(CellsOf(g, -4), (Cells{{5, 3}, {6, 3}, {7, 3}, {5, 4}, {6, 4}, {7, 4}}))
        << "the walled pocket is never reached" << Print(g);
    // The ring has two rows of five walls and two of two: 14 cells.
    EXPECT_EQ(CellsOf(g, -3).size(), 14u);
    EXPECT_TRUE(CellsOf(g, -5).empty()) << "radius 0.3 keeps no distance from walls";
    // Every numbered cell was reached from a 4-neighbour with a lower number.
    for (int y = 0; y < kGridCells; ++y) {
        for (int x = 0; x < kGridCells; ++x) {
            const int32_t v = Cell(g, x, y);
            // The start holds 0 and marked cells are negative; neither has a parent to look for.
            if (v <= 0) {
                continue;
            }
            bool parent = false;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int nx = x + dx;
                const int ny = y + dy;
                // IsInGrid comes first, so a neighbour past the edge is never read. Marked
                // neighbours are negative and would pass as lower numbers, hence the test for 0 or
                // more.
                parent = parent ||
                         (CBattle::IsInGrid(nx, ny) && Cell(g, nx, ny) >= 0 && Cell(g, nx, ny) < v);
            }
            EXPECT_TRUE(parent) << x << ", " << y << Print(g);
        }
    }
}

TEST_F(MoveGrid, WideBodyKeepsAwayFromTheUpperLeftOfWallsAndTheLowBounds)
{
    std::vector<std::string> rows = kOpenField;
    // Rows are indexed by y first, so this wall is the cell (8, 4).
    rows[4][8] = '#';
    LoadRows(rows, 1.2f);
    Place(0, 8, 12, 1.2f);
    m_battle->MakeMoveGrid(Actor(0), false, false, true, 9999);
    const int g = CBattle::kMoveGrid;
    // Only the cells above, to the left and diagonally between them are kept clear; (9, 4) and (8,
    // 5) on the other sides stay open.
    EXPECT_EQ(CellsOf(g, -5), (Cells{{7, 3}, {8, 3}, {7, 4}})) << Print(g);
    // f = 1: column 0 and row 0 fall outside the bounds, the far edges not.
    EXPECT_EQ(Cell(g, 0, 8), -3);
    EXPECT_EQ(Cell(g, 8, 0), -3);
    // The open cells checked here hold 0 and not a step number: the first argument is false, where
    // the numbering tests pass true.
    EXPECT_EQ(Cell(g, 16, 8), 0);
    EXPECT_EQ(Cell(g, 8, 16), 0);
}

TEST_F(MoveGrid, ReservedStartCellOfTheCurrentActor)
{
    LoadRows(kOpenField);
    Place(0, 8, 8);
    m_battle->m_nCurrentActor = 3;
    m_battle->m_dwFlags = CBattle::kFlagReserveStart;
    // The fractions are dropped, so (3.5, 5.2) reserves cell (3, 5). The place is that of the
    // current actor 3, although the grid is made for actor 0.
    m_bodies[3].m_vSavedPos = CVector(3.5f, 0.0f, 5.2f);
    m_battle->MakeMoveGrid(Actor(0), true, false, true, 9999);
    EXPECT_EQ(CellsOf(CBattle::kMoveGrid, -5), (Cells{{3, 5}}));

    m_bodies[3].m_vSavedPos = CVector(-2.0f, 0.0f, 5.0f);
    m_battle->MakeMoveGrid(Actor(0), true, false, true, 9999);
    // The empty set also shows that the mark of the first call is gone once the grid is made anew.
    EXPECT_TRUE(CellsOf(CBattle::kMoveGrid, -5).empty()) << "outside the grid: nothing";
}

TEST_F(MoveGrid, MovementLimitAndBoundsMarkCells)
{
    LoadRows(kOpenField);
    Place(0, 8, 8);
    // Two cells of movement from (8, 8) reach (10, 8), while (11, 8) is one too many.
    Actor(0)->m_Status.m_nMOV = 2;
    // The first pair bounds the columns and the second the rows: columns 1 and 16 fall outside.
    // Cell (14, 0) lies inside and is refused for its distance alone.
    const int32_t bounds[4] = {2, 15, 0, 17};
    std::memcpy(m_battle->m_anGridBounds, bounds, sizeof(bounds));
    m_battle->MakeMoveGrid(Actor(0), false, true, true, 9999);
    const int g = CBattle::kMoveGrid;
    EXPECT_EQ(Cell(g, 10, 8), 0) << "at the range";
    EXPECT_EQ(Cell(g, 11, 8), -1) << "beyond the range";
    EXPECT_EQ(Cell(g, 1, 8), -3);
    EXPECT_EQ(Cell(g, 16, 8), -3);
    EXPECT_EQ(Cell(g, 14, 0), -1);
}

TEST_F(MoveGrid, HugeBodyInTheCornerWritesOnlyInsideTheMoveGrid)
{
    std::vector<std::string> rows = kOpenField;
    // Walls in three corners and a body of radius 40 make the areas to be marked reach far past
    // the grid on all sides.
    rows[0][0] = '#';
    rows[16][16] = '#';
    rows[0][16] = '#';
    LoadRows(rows);
    Place(0, 0.5f, 0.5f, 40.0f);
    // The other grids and the cell lists get a known filling, so a write that runs out of the move
    // grid shows up as a changed value.
    for (int g = 1; g < 4; ++g) {
        for (auto& row : m_battle->m_aaanGrid[g]) {
            for (int32_t& cell : row) {
                cell = 7777;
            }
        }
    }
    std::memset(m_battle->m_aaanCellList, 0x55, sizeof(m_battle->m_aaanCellList));
    m_battle->MakeMoveGrid(Actor(0), true, true, true, 9999);
    // The limits passed here lie far outside the grid as well, so the flood has to cut them to the
    // grid itself.
    m_battle->FloodGrid(Actor(0), nullptr, m_battle->Grid(CBattle::kMoveGrid), false, false, true,
                        -40, -40, 60, 60);
    for (int g = 1; g < 4; ++g) {
        for (const auto& row : m_battle->m_aaanGrid[g]) {
            for (int32_t cell : row) {
                ASSERT_EQ(cell, 7777) << "grid " << g;
            }
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_battle->m_aaanCellList);
    for (size_t i = 0; i < sizeof(m_battle->m_aaanCellList); ++i) {
        ASSERT_EQ(bytes[i], 0x55) << "byte " << i;
    }
}

TEST_F(MoveGrid, RouteSearchEndsAndDestinations)
{
    std::vector<std::string> rows = kOpenField;
    // (10, 10) is free but walled on its four sides: only a diagonal step
    // reaches it, so the numbering leaves it at -4.
    rows[9][10] = rows[11][10] = rows[10][9] = rows[10][11] = '#';
    LoadRows(rows);
    Place(0, 8.5f, 8.5f);
    m_battle->MakeMoveGrid(Actor(0), true, false, true, 9999);
    ASSERT_EQ(Cell(CBattle::kMoveGrid, 10, 10), -4);
    BtChrWork* a = Actor(0);

    // Going to the very point of the start is answered with length 0 and an empty route.
    EXPECT_EQ(m_battle->SearchMoveRoute(a, Pos(0), Pos(0)), 0.0f);
    EXPECT_EQ(a->m_nRouteLength, 0);

    EXPECT_TRUE(m_battle->HasRoute(a, CVector(10, 0, 10))) << "a -4 cell beside a reached one";
    // The route is stored backwards: entry 0 is the destination and the last entry the start.
    EXPECT_EQ(a->m_aanRoute[0][0], 10);
    EXPECT_EQ(a->m_aanRoute[a->m_nRouteLength - 1][0], 8) << "the route ends at the start";

    // (8.2, 8.2) lies in the start's own cell but is another point than (8.5, 8.5), so it fails
    // instead of giving length 0.
    EXPECT_FALSE(m_battle->HasRoute(a, CVector(8.2f, 0, 8.2f))) << "the start cell elsewhere";
    EXPECT_FALSE(m_battle->HasRoute(a, CVector(9, 0, 10))) << "a wall";
    EXPECT_FALSE(m_battle->HasRoute(a, CVector(-1, 0, 3))) << "outside";
    // An earlier call left a route here; a failed search has to clear it.
    EXPECT_EQ(a->m_nRouteLength, 0);

    // A route's value is 1 plus its squared steps, from the destination back.
    const float length = m_battle->SearchMoveRoute(a, Pos(0), CVector(14, 0, 2));
    ASSERT_GT(length, 0.0f);
    int32_t sum = 0;
    for (int i = 1; i < a->m_nRouteLength; ++i) {
        const int dx = a->m_aanRoute[i][0] - a->m_aanRoute[i - 1][0];
        const int dy = a->m_aanRoute[i][1] - a->m_aanRoute[i - 1][1];
        // A squared step above 2 would skip a cell; equality allows the diagonal.
        ASSERT_LE(dx * dx + dy * dy, 2) << "step " << i;
        sum += dx * dx + dy * dy;
    }
    EXPECT_EQ(length, static_cast<float>(1 + sum));
}

TEST_F(MoveGrid, RouteOfSixtyFourCellsFailsWithTheLog)
{
    // The gaps lie at the right and left end in turn, so the way winds through each open row in
    // full. With the corners cut, (0, 2) is 16 + 1 + 16 = 33 cells away and (0, 16) about 130, far
    // past the limit.
    LoadRows({"0................", "################.", ".................", ".################",
              ".................", "################.", ".................", ".################",
              ".................", "################.", ".................", ".################",
              ".................", "################.", ".................", ".################",
              "................."});
    m_battle->MakeMoveGrid(Actor(0), true, false, true, 9999);
    EXPECT_TRUE(m_battle->HasRoute(Actor(0), CVector(0, 0, 2))) << "about 33 cells";
    // The log is checked too, because an unreachable cell would also return false; the message
    // shows that the route ran out of room.
    std::string log =
        Capture([&] { EXPECT_FALSE(m_battle->HasRoute(Actor(0), CVector(0, 0, 16))); }).log;
    EXPECT_NE(log.find("SearchMoveRoute : スタックオーバー"), std::string::npos) << log;
    EXPECT_EQ(Actor(0)->m_nRouteLength, 0);
}

TEST_F(MoveGrid, EquallyShortRoutesKeepTheLowerRowThenColumn)
{
    struct Case {
        int targetX, targetY, wallX, wallY;
        int cellX, cellY;
    };
    // The straight step toward the target is walled; two diagonal cells
    // beside it tie.
    const Case cases[] = {
        {8, 10, 8, 9, 7, 9}, // same row: the lower column
        {10, 8, 9, 8, 9, 7}, // same column: the lower row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.targetX << ", " << c.targetY);
        std::vector<std::string> rows = kOpenField;
        rows[c.wallY][c.wallX] = '#';
        LoadRows(rows);
        Place(0, 8, 8);
        // In the first case (7, 9) and (9, 9) are both one diagonal step from the actor at (8, 8)
        // and lie alike to the target at (8, 10). The search must keep (7, 9).
        Place(1, static_cast<float>(c.targetX), static_cast<float>(c.targetY));
        Actor(0)->m_Status.m_nMOV = 10;
        GiveReach(0, 1);
        m_battle->MakeMoveGrid(Actor(0), true, true, true, 9999);
        CVector cell;
        ASSERT_TRUE(m_battle->SearchReachableCells(Actor(0), Actor(1), &cell, false, true))
            << Print(CBattle::kRouteGrid);
        EXPECT_EQ(cell.x, static_cast<float>(c.cellX));
        EXPECT_EQ(cell.z, static_cast<float>(c.cellY));
        // The route holds the start and the kept cell. A longer one would mean that the route of
        // some other candidate was left behind.
        EXPECT_EQ(Actor(0)->m_nRouteLength, 2) << "the kept cell's route";
    }
}

// The sample battle's start: the party on the new game's formation cells
// (two cells apart, shifted by (5, 2)), the slimes on their cells. Bodies
// whose two radii together reach past the two cells between neighbours
// mark every cell around a member as taken, so it cannot walk at all;
// the sample actors' radius leaves it a way out toward the slimes.
TEST_F(MoveGrid, FormationNeighboursLeaveRoomToWalkOnlyWithNarrowBodies)
{
    struct Case {
        float radius;
        bool reaches;
    };
    const Case cases[] = {
        {static_cast<float>(ActorDataSpec{}.radius) / 1000.0f, true},
        {1.25f, false},
    };
    const float cells[6][2] = {{7, 5}, {10, 3}, {4, 5}, {9, 5}, {8, 12}, {10, 12}};
    const int actors[6] = {0, 1, 2, 3, 8, 9};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius);
        LoadRows(kOpenField);
        for (int i = 0; i < 6; ++i) {
            Place(actors[i], cells[i][0], cells[i][1], c.radius);
        }
        Actor(0)->m_Status.m_nMOV = 4;
        GiveReach(0, 1);
        m_battle->MakeMoveGrid(Actor(0), true, false, true, 9999);
        CVector cell;
        EXPECT_EQ(m_battle->SearchReachableCells(Actor(0), Actor(8), &cell, false, false),
                  c.reaches)
            << Print(CBattle::kRouteGrid);
    }
}

TEST_F(MoveGrid, WanderNeedsFourCandidatesForADraw)
{
    struct Case {
        const char* row;
        bool draws;
    };
    // The actor's own cell counts as a candidate.
    const Case cases[] = {{"#######0..#######", false}, {"#######0...######", true}};
    // The first row leaves three free cells, counting the actor's own, and the second leaves four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::vector<std::string> rows(17, "#################");
        rows[8] = c.row;
        LoadRows(rows);
        // A marker value: where no draw takes place, the destination must still be (1, 1)
        // afterwards.
        Actor(0)->m_vDestination = CVector(1, 0, 1);
        m_battle->MakeMoveGrid(Actor(0), true, false, true, 9999);
        // The wander choice runs after both the move grid and the threat map have been made for
        // this actor.
        m_battle->BuildThreatMap(Actor(0));
        CrtSrand(99);
        m_battle->PickWanderCell(Actor(0));
        // After a seed of 99 the next number is taken and compared with the first one that seed
        // gives. If they are equal, PickWanderCell used no random number; if they differ, it did.
        const int next = CrtRand();
        CrtSrand(99);
        EXPECT_EQ(next != CrtRand(), c.draws);
        if (!c.draws) {
            EXPECT_EQ(Actor(0)->m_vDestination.x, 1.0f);
            EXPECT_EQ(Actor(0)->m_vDestination.z, 1.0f);
        }
    }
}

TEST_F(MoveGrid, SafeCellLiesFarthestFromTheOpponents)
{
    LoadRows(kOpenField);
    Place(0, 8, 8);
    Place(9, 2, 2);
    Place(10, 3, 1);
    // The far corner is 8 + 8 = 16 straight steps away, so a movement of 30 leaves every open cell
    // within range and distance from the opponents alone decides.
    Actor(0)->m_Status.m_nMOV = 30;
    const std::string log = Capture([&] { m_battle->MoveToSafeCell(Actor(0), false); }).log;
    EXPECT_EQ(Actor(0)->m_vDestination.x, 16.0f);
    EXPECT_EQ(Actor(0)->m_vDestination.z, 16.0f);
    EXPECT_NE(log.find("安全 16 16"), std::string::npos) << log;
}

// A search asked again with nothing it reads changed answers as the first
// did; a change to anything it reads is searched anew.
TEST_F(MoveGrid, ARepeatedSearchAnswersAsBeforeUntilWhatItReadsChanges)
{
    // Actor 1 stands in a ring whose one gap, at (8, 3), actor 2 fills:
    // actor 0 outside reaches no cell within its reach of one cell.
    const std::vector<std::string> rows = {
        ".................", ".................", "..0..............", "...#####2#####...",
        "...#.........#...", "...#.........#...", "...#.........#...", "...#.........#...",
        "...#....1....#...", "...#.........#...", "...#.........#...", "...#.........#...",
        "...#.........#...", "...###########...", ".................", ".................",
        "................."};
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    // Each change lifts one thing that keeps actor 0 from its target. Cell (12, 3) is a wall of
    // the ring's top row with a free cell behind it. With a reach of 6, cell (8, 2) outside the
    // ring is near enough to actor 1 at (8, 8).
    const Case cases[] = {
        {"the gap's actor moves away", [&] { Place(2, 15, 15); }},
        {"the ring opens", [&] { m_battle->SetBlockedCell(12, 3, 0); }},
        {"the target comes out", [&] { Place(1, 8, 15); }},
        {"the actor goes in", [&] { Place(0, 6, 6); }},
        {"the reach grows", [&] { GiveReach(0, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Walls, actors and reach are set afresh for each case, so the change made by the case
        // before does not carry over.
        LoadRows(rows);
        Actor(0)->m_Status.m_nMOV = 30;
        GiveReach(0, 1);
        CVector cell(-1, -1, -1);
        // The first ask does the search; the two after it must give the same failure, with the
        // cell and the route left in the same state.
        for (int ask = 0; ask < 3; ++ask) {
            m_battle->MakeMoveGrid(Actor(0), true, true, true, 9999);
            EXPECT_FALSE(m_battle->SearchReachableCells(Actor(0), Actor(1), &cell, false, true))
                << "ask " << ask;
            EXPECT_EQ(Actor(0)->m_nRouteLength, 0);
            EXPECT_EQ(cell.x, -1.0f) << "a failed search leaves the cell";
        }
        c.apply();
        // The move grid is made again before the new ask, since the searches read it. A kept
        // answer that missed the change would still say no here.
        m_battle->MakeMoveGrid(Actor(0), true, true, true, 9999);
        ASSERT_TRUE(m_battle->SearchReachableCells(Actor(0), Actor(1), &cell, false, true))
            << Print(CBattle::kRouteGrid);
        EXPECT_GT(Actor(0)->m_nRouteLength, 0);
        EXPECT_GE(cell.x, 0.0f);
    }
}
