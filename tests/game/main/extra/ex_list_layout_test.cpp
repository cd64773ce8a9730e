/*
 * Pins the layout numbers of the extra mode's lists: the cursor box and the hand's offset for a
 * list and item, and the centre of each tried grid cell. The functions are static and need no
 * window, so plain tests call them directly.
 */
#include <gtest/gtest.h>

#include "game/main/extra/cexvisualmenu.h"

namespace {

TEST(ExListLayout, CursorBoxesAndHandsFollowTheListAndItem)
{
    struct Case {
        const char* what;
        int mode;
        int32_t item;
        float left, top, right, bottom; // extents from the centre at g = 1
        int32_t dx, dy;
    };
    // Items 10 and 11 of the visual list stand on either side of the change from the narrow box to
    // the normal one.
    const Case cases[] = {
        {"the movie box leans left", CExVisualMenu::kMovie, 0, 68, 36, 35, 19, -22, -16},
        {"visual items 0-10 are narrower", CExVisualMenu::kVisual, 10, 35, 20, 34, 19, -19, -6},
        {"visual item 11 takes the normal box", CExVisualMenu::kVisual, 11, 36, 20, 35, 19, -10,
         -12},
        {"character items all take the normal box", CExVisualMenu::kChar, 0, 36, 20, 35, 19, -10,
         -12},
        {"the roulette's box", CExVisualMenu::kMiniGame, 1, 58, 35, 57, 34, -9, -14},
        {"the poker's box", CExVisualMenu::kMiniGame, 3, 53, 33, 52, 32, -9, -14},
    };
    for (const Case& c : cases) {
        const stExRect box = CExVisualMenu::CursorBox(c.mode, c.item, 100.0f, 50.0f, 1.0f);
        // Left and top are subtracted from the centre, so all four extents compare as positive
        // distances.
        EXPECT_FLOAT_EQ(100.0f - box.left, c.left) << c.what;
        EXPECT_FLOAT_EQ(50.0f - box.top, c.top) << c.what;
        EXPECT_FLOAT_EQ(box.right - 100.0f, c.right) << c.what;
        EXPECT_FLOAT_EQ(box.bottom - 50.0f, c.bottom) << c.what;
        // Cleared for each case, so an offset left over from the case before cannot pass.
        int32_t dx = 0;
        int32_t dy = 0;
        CExVisualMenu::CursorGlyph(c.mode, c.item, &dx, &dy);
        EXPECT_EQ(dx, c.dx) << c.what;
        EXPECT_EQ(dy, c.dy) << c.what;
    }
    // At g = 0.5 the movie box's 68 to the left becomes 34 and its 35 to the right 17.5.
    const stExRect half = CExVisualMenu::CursorBox(CExVisualMenu::kMovie, 0, 0.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(half.left, -34.0f) << "the box grows with g";
    EXPECT_FLOAT_EQ(half.right, 17.5f);
}

TEST(ExListLayout, CellsSitOnTheGridOfTheirList)
{
    float x = 0.0f;
    float y = 0.0f;
    // Character cell 5: column 2, row 1 of the 3 x 4 grid.
    CExVisualMenu::CellCentre(CExVisualMenu::kChar, 24, 66, 5, &x, &y);
    // Cells count along the rows: 5 % 3 = 2 and 5 / 3 = 1. The columns are 76 apart, and 48 leads
    // to the centre, giving 224.
    EXPECT_FLOAT_EQ(x, 24 + 76 * 2 + 48);
    EXPECT_FLOAT_EQ(y, 66 + 44 + 35);
    // Minigame cell 3: column 1, row 1 of the 2 x 2 grid.
    CExVisualMenu::CellCentre(CExVisualMenu::kMiniGame, 24, 59, 3, &x, &y);
    EXPECT_FLOAT_EQ(x, 24 + 112 + 68);
    EXPECT_FLOAT_EQ(y, 59 + 76 + 58);
    // Movie cell 2: the third row of the single column.
    CExVisualMenu::CellCentre(CExVisualMenu::kMovie, 96, 64, 2, &x, &y);
    EXPECT_FLOAT_EQ(x, 96 + 81);
    // Two rows of 60 down from 64, then 51 to the centre: 235.
    EXPECT_FLOAT_EQ(y, 64 + 60 * 2 + 51);
}

} // namespace
