/*
 * Turns rows of text into a battle grid with actors on it, so a test can show its layout as a
 * picture. SetUp marks each actor slot empty, and drawing or placing an actor makes it present.
 * LoadRows writes the blocked cells into the grid file's bytes, while Print shows the separate
 * work grids that battle code computes.
 */
#include "support/battle_grid_fixture.h"

#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "support/item_table_writers.h"

void BattleGridTest::SetUp()
{
    BattleRulesTest::SetUp();
    for (BtChrWork& work : m_battle->m_aChrWork) {
        work.m_wFlags |= BtChrWork::kEmptySlot;
    }
    const int32_t bounds[4] = {0, kGridCells, 0, kGridCells};
    std::memcpy(m_battle->m_anGridBounds, bounds, sizeof(bounds));
    m_battle->m_fFrameTime = 33.0f;
}

void BattleGridTest::TearDown()
{
    if (!m_magic.empty()) {
        m_g->m_ItemProc.m_apTable[kMagicTable] = nullptr;
        m_g->m_ItemProc.m_aShape[kMagicTable].count = 0;
    }
    BattleRulesTest::TearDown();
}

// A wrong row count or width fails the test and leaves the function at once, with the rows before
// it already applied. Drawing again does not empty the slots of actors drawn earlier.
void BattleGridTest::LoadRows(const std::vector<std::string>& rows, float radius)
{
    ASSERT_EQ(rows.size(), static_cast<size_t>(kGridCells));
    for (int y = 0; y < kGridCells; ++y) {
        ASSERT_EQ(rows[y].size(), static_cast<size_t>(kGridCells)) << "row " << y;
        for (int x = 0; x < kGridCells; ++x) {
            const char c = rows[y][x];
            // Cells follow a 4-byte header: x 3 in row 2 is byte 4 + 17 * 2 + 3 = 41.
            m_battle->m_abGridFile[4 + kGridCells * y + x] = c == '#' ? 1 : 0;
            // One digit per cell limits drawing to actors 0 to 9; higher ones need Place.
            if (c >= '0' && c <= '9') {
                Place(c - '0', static_cast<float>(x), static_cast<float>(y), radius);
            }
        }
    }
}

void BattleGridTest::Place(int n, float x, float z, float radius)
{
    BtChrWork& work = m_battle->m_aChrWork[n];
    work.m_wFlags &= static_cast<uint16_t>(~BtChrWork::kEmptySlot);
    work.m_fRadius = radius;
    m_bodies[n].m_vPos = CVector(x, 0.0f, z);
    // With the destination equal to the position, the actor has no way left to walk.
    work.m_vDestination = m_bodies[n].m_vPos;
}

void BattleGridTest::GiveReach(int n, int16_t reach)
{
    MagicData art{};
    art.battle4[1] = 1; // area kind 1
    std::memcpy(art.battle8, &reach, sizeof(reach));
    // The empty record takes id 0, which puts the art at id 1, the id given to the actor below.
    m_magic = MagicTableWriter().Add(MagicData{}, "None", "").Add(art, "Reach", "").Bytes();
    m_g->m_ItemProc.m_apTable[kMagicTable] = reinterpret_cast<uint8_t*>(m_magic.data());
    m_g->m_ItemProc.m_aShape[kMagicTable].count = 2;
    m_battle->m_aChrWork[n].m_wActKind = 2;
    m_battle->m_aChrWork[n].m_wActId = 1;
}

std::string BattleGridTest::Print(int grid) const
{
    // The leading newline starts the first row on its own line in a failure message, so the
    // columns line up.
    std::string text = "\n";
    for (int y = 0; y < kGridCells; ++y) {
        for (int x = 0; x < kGridCells; ++x) {
            char value[8];
            std::snprintf(value, sizeof(value), "%4d", Cell(grid, x, y));
            text += value;
        }
        text += '\n';
    }
    return text;
}
