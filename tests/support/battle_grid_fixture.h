#pragma once

#include <string>
#include <vector>

#include "support/battle_rules_fixture.h"

// The battle of BattleRulesTest on a 17 x 17 grid drawn in ASCII rows (row 0
// first): '#' a blocked cell, a digit d actor d standing on that cell's
// corner point (x, 0, row), anything else free. Actors not drawn are empty
// slots; the bounds cover the whole grid and a frame lasts 33 ms.
class BattleGridTest : public BattleRulesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Draws the grid; every drawn actor gets `radius`.
    void LoadRows(const std::vector<std::string>& rows, float radius = 0.3f);
    // Puts actor n (present, its destination on its position) at (x, 0, z).
    void Place(int n, float x, float z, float radius = 0.3f);
    // Gives actor n an art whose record reaches `reach` cells (the actor's
    // radius is added to it).
    void GiveReach(int n, int16_t reach);
    int32_t Cell(int grid, int x, int y) const { return m_battle->m_aaanGrid[grid][y][x]; }
    // A work grid as rows of values, for failure messages.
    std::string Print(int grid) const;
    CVector& Pos(int n) { return m_bodies[n].m_vPos; }

private:
    std::string m_magic; // the magic table GiveReach lends the item rules
};
