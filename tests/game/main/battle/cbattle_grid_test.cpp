#include "game/main/battle/cbattle.h"

#include <gtest/gtest.h>

#include <memory>

TEST(BattleGridCells, BlockedBytesFollowTheHeaderRowByRowAndOutsideIsBlocked)
{
    auto battle = std::make_unique<CBattle>();
    battle->m_abGridFile[4 + 17 * 2 + 3] = 1;   // column 3, row 2
    battle->m_abGridFile[4 + 17 * 16 + 16] = 1; // the last cell
    EXPECT_EQ(battle->GetBlockedCell(3, 2), 1);
    EXPECT_EQ(battle->GetBlockedCell(2, 3), 0);
    EXPECT_EQ(battle->GetBlockedCell(16, 16), 1);
    EXPECT_EQ(battle->GetBlockedCell(0, 0), 0);
    for (const auto& [x, z] :
         {std::pair{-1, 0}, std::pair{0, -1}, std::pair{17, 0}, std::pair{0, 17}}) {
        EXPECT_EQ(battle->GetBlockedCell(x, z), 1) << x << ", " << z;
    }
}
