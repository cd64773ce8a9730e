/*
 * Drives the menu sprites through their tweens, hit test and drawing. Tweens are set up with a
 * target and a duration and then move on by the time given to Update, so the tests step that time
 * by hand and read the fields between steps. The drawing test counts recorded draw commands to
 * tell a skipped sprite from a drawn one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/main/menu/canimesprite.h"
#include "game/main/menu/cmenuitem.h"
#include "menu_fixture.h"

namespace {

// Moves x from 0 to 10 over 100 in steps of 33. Three steps reach 99, so the fourth ends the
// tween. Fractions are cut: 3.3, 6.6 and 9.9 read 3, 6 and 9. Easing starts slower (2) and then
// overtakes (7).
std::vector<int> MoveSteps(int eased)
{
    CAnimeSprite sprite;
    sprite.Set(-4, -4, 4, 4, 0, 0, 1, 1, 0xFFFFFFFF, 0);
    sprite.MoveTo(10.0f, 0.0f, 100.0f, eased);
    std::vector<int> xs;
    for (int step = 0; step < 4; ++step) {
        sprite.Update(33.0f);
        xs.push_back(sprite.m_x);
    }
    EXPECT_EQ(sprite.IsAnimating(CAnimeSprite::kAnyTween), 0);
    return xs;
}

TEST(AnimeSprite, MovesInGameClockSteps)
{
    EXPECT_EQ(MoveSteps(0), (std::vector<int>{3, 6, 9, 10}));
    EXPECT_EQ(MoveSteps(1), (std::vector<int>{2, 7, 9, 10}));

    CAnimeSprite at;
    at.Set(0, 0, 1, 1, 0, 0, 1, 1, 0xFFFFFFFF, 0);
    // A duration of zero puts the sprite at its target at once, with no Update needed.
    at.MoveTo(100.0f, 50.0f, 0.0f, 0);
    EXPECT_EQ(at.m_x, 100);
    EXPECT_EQ(at.m_y, 50);
    EXPECT_EQ(at.IsAnimating(0), 0);
}

TEST(AnimeSprite, AnyTweenRunsUntilTheLastEnds)
{
    CAnimeSprite sprite;
    EXPECT_EQ(sprite.m_wFlags, 0) << "zero when constructed";
    sprite.Set(0, 0, 8, 8, 0, 0, 1, 1, 0xFF000000, 0);
    sprite.FadeTo(0xFFFFFFFF, 66.0f);
    sprite.RotateTo(90.0f, 33.0f);
    sprite.ScaleTo(2.0f, 2.0f, 99.0f, 0);
    EXPECT_EQ(sprite.IsAnimating(CAnimeSprite::kAnyTween), 1);
    EXPECT_EQ(sprite.IsAnimating(7), 0);
    sprite.Update(33.0f);
    EXPECT_EQ(sprite.IsAnimating(2), 0);
    EXPECT_EQ(sprite.m_fRotation, 90.0f);
    sprite.Update(33.0f);
    EXPECT_EQ(sprite.GetColour(), 0xFFFFFFFFu);
    EXPECT_EQ(sprite.IsAnimating(CAnimeSprite::kAnyTween), 1);
    sprite.Update(33.0f);
    EXPECT_EQ(sprite.IsAnimating(CAnimeSprite::kAnyTween), 0);
    EXPECT_EQ(sprite.m_fScaleX, 2.0f);
}

// Scale 2 stretches x to 100 - 20 and 100 + 20, while y keeps 95 to 105; both limits count as
// hits.
TEST(Sprite2, HitTestCountsTheEdges)
{
    CSprite2 sprite;
    sprite.Set(-10, -5, 10, 5, 0, 0, 1, 1, 0xFFFFFFFF, 0);
    sprite.SetPos(100, 100);
    sprite.SetScale(2.0f, 1.0f);
    EXPECT_EQ(sprite.HitTest(80, 95), 1);
    EXPECT_EQ(sprite.HitTest(120, 105), 1);
    EXPECT_EQ(sprite.HitTest(121, 100), 0);
    EXPECT_EQ(sprite.HitTest(100, 94), 0);
}

class SpriteDraw : public MenuDrawTest {};

TEST_F(SpriteDraw, HiddenTransparentOrFlatSpritesDrawNothing)
{
    CAnimeSprite sprite;
    sprite.Set(-8, -8, 8, 8, 0, 0, 1, 1, 0xFFFFFFFF, 0);
    sprite.SetPos(50, 50);
    CMenuItem item;
    // Assigning through the base copies just the sprite part, so the item flags stay as
    // constructed and the item is not shown.
    static_cast<CAnimeSprite&>(item) = sprite;
    Open();
    sprite.Draw(m_white);
    ASSERT_EQ(Draws().size(), 1u) << "shown and opaque";
    sprite.SetColor(0x00FFFFFF);
    sprite.Draw(m_white);
    sprite.SetColor(0xFFFFFFFF);
    sprite.SetScale(0.0f, 1.0f);
    sprite.Draw(m_white);
    sprite.SetScale(1.0f, 1.0f);
    sprite.Clear();
    sprite.Draw(m_white);
    EXPECT_EQ(Draws().size(), 1u);

    item.DrawWithColour(m_white, 0xFF102030);
    EXPECT_EQ(Draws().size(), 1u) << "an item not shown";
    // The disabled flag overrides the colour passed in.
    item.m_wItemFlags = CMenuItem::kItemShown | CMenuItem::kItemDisabled;
    item.DrawWithColour(m_white, 0xFF102030);
    ASSERT_EQ(Draws().size(), 2u);
    EXPECT_EQ(item.GetColour(), CMenuItem::kDisabledColour);
    Close();
}

} // namespace
