/*
 * Draws the battle's first hint window at chosen clock times and measures the vertices of the
 * recorded draw commands. One kind of hint is a pulsing frame of four bars, the other a picture
 * centred on a point. The remaining tests follow the ownership of textures: a hint gives up its
 * picture once however often it is destroyed, and the tutorial pointer releases nothing while it
 * holds nothing.
 */
#include "game/main/battle/chintportrait.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "battle_hud_fixture.h"
#include "game/main/battle/tutorial_pointer.h"
#include "game/main/cglobal.h"

namespace {

// The tutorial's hint windows of the battle, drawn at a chosen play time.
class HintPortrait : public BattleHudTest {
protected:
    CHintPortrait& Hint() { return m_battle->m_aHint[0]; }
    std::vector<stCueCommand> DrawAt(uint32_t playMs)
    {
        // The pulse is a function of the clock, so setting the time picks its phase without any
        // update in between.
        m_g->m_Clock.m_dwTime = playMs;
        return DrawsOf([&] { Hint().Draw(); });
    }
    // The box of all the draws' vertices.
    Box Union(const std::vector<stCueCommand>& draws)
    {
        // Starts inside out, so the first draw's box replaces all four sides; without draws it
        // stays inside out.
        Box all{1e9f, 1e9f, -1e9f, -1e9f};
        for (const stCueCommand& draw : draws) {
            const Box box = BoundsOf(Vertices2D(draw));
            all = {std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1),
                   std::max(all.y1, box.y1)};
        }
        return all;
    }
};

TEST_F(HintPortrait, TheFrameHugsTheRectangleInItsDimPhaseAndStandsOutInItsBrightOne)
{
    Hint().Open("c_tuto20.itp", 7, 6, 0, 0, 20, 190, 0);
    EXPECT_NE(Hint().GetWorkFlags() & kWorkNeverDim, 0);
    EXPECT_TRUE(m_g->IsWindowListed(&Hint()));

    // 540 ms: half of it is 270 degrees, the sine's bottom.
    const std::vector<stCueCommand> dim = DrawAt(540);
    ASSERT_EQ(dim.size(), 4u) << "four bars";
    const Box box = Union(dim);
    // The bars reach 3 pixels past the rectangle on each side: 7 - 3 = 4 and 7 + 20 + 3 = 30
    // across, 6 - 3 = 3 and 6 + 190 + 3 = 199 down.
    EXPECT_FLOAT_EQ(box.x0, 4.0f);
    EXPECT_FLOAT_EQ(box.x1, 30.0f);
    EXPECT_FLOAT_EQ(box.y0, 3.0f);
    EXPECT_FLOAT_EQ(box.y1, 199.0f);
    for (const stCueCommand& draw : dim) {
        EXPECT_EQ(Vertices2D(draw).front().diffuse, CHintPortrait::kFrameColour);
    }

    // 180 ms: 90 degrees, the brightest point: 2 pixels further out, drawn
    // as polygons (clip space) for the added brightness.
    const std::vector<stCueCommand> bright = DrawAt(180);
    ASSERT_EQ(bright.size(), 4u);
    float left = 1e9f;
    float top = 1e9f;
    for (const stCueCommand& draw : bright) {
        for (const CVertex& v : Polygon(draw)) {
            // Clip space runs from -1 to 1 over 480 x 272 pixels, so adding 1 and scaling by half
            // the size gives pixels. The dim frame's 4 and 3 become 2 and 1.
            left = std::min(left, (v.m_pos.x + 1.0f) * 240.0f);
            top = std::min(top, (v.m_pos.y + 1.0f) * 136.0f);
        }
    }
    EXPECT_NEAR(left, 2.0f, 0.01f);
    EXPECT_NEAR(top, 1.0f, 0.01f);
}

TEST_F(HintPortrait, APictureHintWithoutATextureDrawsNothing)
{
    Hint().Open("c_tuto20.itp", 58, 212, 0, 0, 28, 28, 1);
    EXPECT_TRUE(DrawAt(0).empty());
    EXPECT_TRUE(DrawAt(300).empty());

    // At 270 ms the pulse adds nothing.
    Hint().m_nPicture = m_sheet;
    const std::vector<stCueCommand> drawn = DrawAt(270);
    ASSERT_EQ(drawn.size(), 1u);
    const Box box = BoundsOf(Vertices2D(drawn[0]));
    // Half of the 28-pixel side lies on either side of the point: 58 - 14 = 44, and 212 + 14 = 226
    // at the bottom.
    EXPECT_FLOAT_EQ(box.x0, 44.0f) << "centred on the point";
    EXPECT_FLOAT_EQ(box.y1, 226.0f);
    // The sheet is only borrowed from the fixture; Destroy would release a picture still held
    // here.
    Hint().m_nPicture = -1;
}

TEST_F(HintPortrait, DestroyReleasesThePictureOnceAndLeavesTheWindowListed)
{
    CTexMgr& textures = m_g->m_TexMgr;
    const int32_t picture = textures.CreateTexture("hint", 8, 8, nullptr, nullptr, 0);
    ASSERT_GE(picture, 0);
    // Creating the same name again answers the same slot. One reference is for Destroy to give up;
    // the test releases the other at the end, so the count can still be read in between.
    ASSERT_EQ(textures.CreateTexture("hint", 8, 8, nullptr, nullptr, 0), picture);
    const int32_t refs = textures.GetRefCount(picture);
    Hint().Open("c_tuto20.itp", 58, 212, 0, 0, 28, 28, 1);
    Hint().m_nPicture = picture;
    Hint().Destroy();
    // The first call left -1 in m_nPicture, so this one must find nothing to release; otherwise
    // the count would fall by two.
    Hint().Destroy();
    EXPECT_EQ(textures.GetRefCount(picture), refs - 1);
    EXPECT_EQ(Hint().m_nPicture, -1);
    EXPECT_TRUE(m_g->IsWindowListed(&Hint())) << "it leaves once its fade ends";
    textures.Release(picture, 0);
}

TEST(TutorialPointer, ThePointerIsNeverBusyAndReleasesNothingItDoesNotHold)
{
    // The pointer's record is reached through free functions, not a fixture, so it is reset before
    // its start values are checked.
    ResetTutorialPointers();
    EXPECT_FALSE(IsTutorialPointerBusy());
    EXPECT_EQ(TutorialPointerRecord().m_nTexture, -1);
    ReleaseTutorialPointers();
    EXPECT_EQ(TutorialPointerRecord().m_nTexture, -1);
}

} // namespace
