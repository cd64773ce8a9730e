// Summons a boss calls into the battle: a copy of the prepared template of
// slot 21 takes a free enemy slot and a free cell near the middle of the
// field, hidden; at the caller's join point the prepared summons are
// loaded, start their scripts and enter the AT bar. Beside it the search
// for the nearest free cell, also used by a return from VANISH.
#include <iterator>

#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/notebook/cmonsnoteentry.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kSummonTemplate = 21;
constexpr int kPlaceTries = 30;
constexpr float kSummonFacing = 180.0f;
const CVector kSummonStart(7.0f, 0.0f, 7.0f);
constexpr int16_t kJoinCell = 8;
constexpr uint32_t kJoinATDelay = 3;
constexpr int kIconSlideIn = 1;
constexpr int32_t kNoBest = 99999;

} // namespace

// Mode 0 prepares a summon and mode 1 lets it join, so the caller has to use them in that order:
// mode 1 works from the list mode 0 left behind. If preparing failed, that list is empty and mode
// 1 still returns 1.
int32_t CBattle::JoinSummons(BtChrWork* actor, int32_t mode)
{
    switch (mode) {
    case 0:
        return PrepareSummon() ? 1 : 0;
    case 1:
        return JoinPreparedSummons(actor) ? 1 : 0;
    default:
        return 0;
    }
}

bool CBattle::PrepareSummon()
{
    // The list starts over with each call, so at most one summon is waiting afterwards.
    m_byPreparedSummons = 0;
    const int32_t slot = ClaimEnemySlot(-1);
    if (slot < 0) {
        return false;
    }
    CopyReserveUnit(slot, kSummonTemplate, kSummonStart, kSummonFacing);
    BtChrWork* summon = &m_aChrWork[slot];
    CVector candidate = kSummonStart;
    // Tries up to 30 random cells with x from 6 to 9 and z from 7 to 10. If none is free, the last
    // one tried still serves as the starting point of the search below.
    for (int tries = 0; tries < kPlaceTries; ++tries) {
        candidate = CVector(static_cast<float>(6 + CYr6Calc::RandN(4)), 0.0f,
                            static_cast<float>(7 + CYr6Calc::RandN(4)));
        if (IsPositionFree(summon, candidate, false) &&
            GetBlockedCell(CellOf(candidate.x), CellOf(candidate.z)) == 0) {
            break;
        }
    }
    CVector& position = PosOf(summon);
    position = candidate;
    // position refers to the body's own position, so the search moves the summon directly. When no
    // cell is found, the claimed slot is initialised again and nothing is added to the list.
    if (!FindFreeCellNear(summon, &position)) {
        DebugPrint("CBattle::JoinSummons: no free cell for a summon in slot %d; slot freed\n",
                   slot);
        InitChrObj(slot);
        InitChrWork(slot);
        return false;
    }
    summon->m_vDestination = position;
    m_anPreparedSummon[m_byPreparedSummons++] = slot;
    return true;
}

bool CBattle::JoinPreparedSummons(BtChrWork* actor)
{
    ClearTargetList(actor);
    for (int i = 0; i < m_byPreparedSummons; ++i) {
        const int32_t slot = m_anPreparedSummon[i];
        BtChrWork* summon = &m_aChrWork[slot];
        // A full target list limits what is recorded, not who joins.
        if (actor->m_nTargetCount < std::size(actor->m_awTarget)) {
            actor->m_awTarget[actor->m_nTargetCount++] = static_cast<uint16_t>(slot);
        }
        LoadSymbolTexture(slot, summon->m_dwSymbolId);
        if (m_anTexSlot[kFirstSymbolTex + slot] == -1 ||
            !LoadScriptRecord(slot, summon->m_dwPackId)) {
            DebugPrint("CBattle::JoinSummons: summon %d (symbol 0x%x, script 0x%x) did not "
                       "load; the join stops\n",
                       slot, summon->m_dwSymbolId, summon->m_dwPackId);
            return false;
        }
        // The set-up function runs to its end at once.
        m_bInstantRun = 1;
        StartChrScript(summon, 0, 0, 0);
        // Cleared before the next script starts, so that function 1 does not run under the instant
        // flag too.
        m_bInstantRun = 0;
        StartChrScript(summon, 1, 0, 0);
        SetAlgo(0, summon);
        // Comes before the icon is placed, so the AT value handed to the bar is read after the
        // delay was added.
        AddATDelay(summon, kJoinATDelay);
        m_ActTurn.AddIcon(summon, kIconSlideIn);
        m_ActTurn.SetChrAT(summon, static_cast<uint32_t>(summon->m_nAT));
        m_ActTurn.Rearrange(1);
        AddMonsNoteItem(summon->m_dwDataId, 0, -1);
    }
    // Cell 8 is the middle of the 17 cells, 0 to 16, on each axis.
    actor->m_anTargetCell[0] = kJoinCell;
    actor->m_anTargetCell[1] = kJoinCell;
    return true;
}

// Picks the lowest-numbered cell the actor can stand on, with the numbering started at *pos; ties
// go to the first in row order. The previous content of the move grid is lost. *pos is written
// even on failure, as cell (0, 0), so the caller must test the result.
bool CBattle::FindFreeCellNear(const BtChrWork* actor, CVector* pos)
{
    WorkGrid& grid = Grid(kMoveGrid);
    for (auto& row : grid) {
        for (int32_t& cell : row) {
            cell = kCellFree;
        }
    }
    NumberReachableCells(CellOf(pos->x), CellOf(pos->z));
    for (int32_t y = 0; y < kGridCells; ++y) {
        for (int32_t x = 0; x < kGridCells; ++x) {
            if (GetBlockedCell(x, y) != 0) {
                // Marked after the numbering, so that a blocked cell loses whatever number it was
                // given.
                grid[y][x] = kCellBlocked;
            }
        }
    }
    int32_t best = kNoBest;
    int32_t bestX = 0;
    int32_t bestY = 0;
    bool found = false;
    for (int32_t y = 0; y < kGridCells; ++y) {
        for (int32_t x = 0; x < kGridCells; ++x) {
            const CVector at(static_cast<float>(x), 0.0f, static_cast<float>(y));
            if (grid[y][x] < best && IsPositionFree(actor, at, true)) {
                best = grid[y][x];
                bestX = x;
                bestY = y;
                found = true;
            }
        }
    }
    *pos = CVector(static_cast<float>(bestX), 0.0f, static_cast<float>(bestY));
    return found;
}
