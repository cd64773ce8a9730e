/*
 * Exercises the helpers that the minigames share: the medal counter, colour and alpha conversion,
 * the decide keys, digit drawing, and sprites and messages filled from a text table. A fresh
 * CMiniGame is bound for each test on top of the message fixture. Input goes in through the global
 * m_g or a table file, and results are read back from the game, from m_g or from the recorded
 * draws. A table has to be written before LoadText, and draws are read between Open and Close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/main/menu/message_fixture.h"
#include "game/main/minigame/cminigame.h"
#include "support/mgame_text_writer.h"
#include "system/log_capture.h"

namespace {

class MiniGameServices : public MessageTest {
protected:
    void SetUp() override
    {
        MessageTest::SetUp();
        // The assignment replaces the whole object, so it has to come before Bind; the other way
        // round it would overwrite whatever Bind had set in it.
        m_game = CMiniGame{};
        m_game.Bind();
    }
    void TearDown() override
    {
        // The text is given up while the base fixture is still in place, the reverse of the order
        // in SetUp.
        m_game.FreeText();
        MessageTest::TearDown();
    }
    void WriteTable(const MgameTextWriter& table)
    {
        // This only puts the file in place; m_game sees nothing of it until LoadText is called.
        m_temp.WriteFile("data/text/t_mgame._dt", table.Bytes());
    }

    // The screen box and the texture box of a sprite's polygon.
    struct Quad {
        Box screen;
        float u0, u1;
    };
    // Vertices are in clip space from -1 to 1. Scaling by half of 480 x 272 and adding that half
    // gives pixels, so x = -1 becomes 0 and x = 1 becomes 480.
    static Quad QuadOf(const stCueCommand& draw)
    {
        // The minima start huge and the maxima hugely negative, so the first vertex replaces them
        // all.
        Quad q{{1e9f, 1e9f, -1e9f, -1e9f}, 1e9f, -1e9f};
        for (const CVertex& v : Polygon(draw)) {
            const float x = v.m_pos.x * 240.0f + 240.0f;
            const float y = v.m_pos.y * 136.0f + 136.0f;
            q.screen = {std::min(q.screen.x0, x), std::min(q.screen.y0, y),
                        std::max(q.screen.x1, x), std::max(q.screen.y1, y)};
            q.u0 = std::min(q.u0, v.m_uv.x);
            q.u1 = std::max(q.u1, v.m_uv.x);
        }
        return q;
    }

    CMiniGame m_game;
};

TEST_F(MiniGameServices, MedalsStayWithinTheCounterOnBothSides)
{
    struct Case {
        int32_t start;
        bool add;
        int n;
        int32_t after;
    };
    // The counter is held between 0 and 999999 whichever way the sum goes. A negative count turns
    // the operation round: 10 - (-5) gives 15 and 3 + (-10) stops at 0. The INT_MAX and INT_MIN
    // rows have results that do not fit in 32 bits, and they must still end at the limit instead
    // of wrapping.
    const Case cases[] = {
        {999998, true, 5, 999999},       {3, false, 10, 0},   {3, true, -10, 0},
        {999000, true, INT_MAX, 999999}, {10, false, -5, 15}, {5, false, INT_MIN, 999999},
        {999999, false, -1, 999999},     {0, true, 0, 0},
    };
    for (const Case& c : cases) {
        m_g->m_SaveData.m_Medals = c.start;
        if (c.add) {
            AddMedals(c.n);
        } else {
            SubMedals(c.n);
        }
        EXPECT_EQ(m_g->m_SaveData.m_Medals, c.after) << c.start << (c.add ? " + " : " - ") << c.n;
    }
}

TEST_F(MiniGameServices, AlphaAndColourConvert)
{
    EXPECT_EQ(AlphaToColour(1.5f), 0xFFFFFFFFu);
    // Alpha outside 0 to 1 is clamped, and the colour part stays white.
    EXPECT_EQ(AlphaToColour(-0.2f), 0x00FFFFFFu);
    // 0.5 x 255 is 127.5, which is cut to 127 (0x7F) and not rounded up to 0x80.
    EXPECT_EQ(AlphaToColour(0.5f), 0x7FFFFFFFu);
    EXPECT_EQ(AlphaToColour(1.0f), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(ColourToAlpha(0x80123456u), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(ColourToAlpha(0x00FFFFFFu), 0.0f);
}

TEST_F(MiniGameServices, DecideTakesDecideCancelAndTheirClicksOnly)
{
    // One matching bit is enough: 0x41 still counts although it carries the direction bit 0x1 as
    // well.
    for (uint32_t word : {0x40u, 0x10000u, 0x10u, 0x20000u, 0x41u}) {
        m_g->m_Pad.m_dwMenuWord = word;
        EXPECT_TRUE(m_game.IsDecidePressed()) << std::hex << word;
    }
    for (uint32_t word : {0x0u, 0x1u, 0x4000u, 0x8000u, 0x80000u}) {
        m_g->m_Pad.m_dwMenuWord = word;
        EXPECT_FALSE(m_game.IsDecidePressed()) << std::hex << word;
    }
}

TEST_F(MiniGameServices, DigitsLeaveSkippedPlacesEmpty)
{
    Open();
    // The null pointer stands where the next test passes one scale per character; without it the
    // digits keep their normal size. The blank draws nothing but still takes up a place, so four
    // characters give three draws.
    m_game.DrawDigits(100, 200, 1.0f, nullptr, "12 4", m_white);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    const Box one = QuadOf(draws[0]).screen;
    const Box two = QuadOf(draws[1]).screen;
    const Box four = QuadOf(draws[2]).screen;
    // Places 0, 1 and 3: 18 layout units apart, 0.75 of that on the screen
    // (the 16-bit sprite position truncates).
    EXPECT_FLOAT_EQ(one.x0, 75.0f - 6.0f);
    // 118 x 0.75 is 88.5, cut to 88. The 6 taken off is half of the 12 pixel width, as the
    // position is the middle of the sprite.
    EXPECT_FLOAT_EQ(two.x0, 88.0f - 6.0f);
    EXPECT_FLOAT_EQ(four.x0, 115.0f - 6.0f) << "54 layout units (40.5 px, truncated) right";
    EXPECT_FLOAT_EQ(one.Width(), 12.0f);
    // 200 x 0.566667 is 113.3, cut to 113; half of the 18 pixel height lies above it.
    EXPECT_FLOAT_EQ(one.y0, 113.0f - 9.0f);
    EXPECT_FLOAT_EQ(one.Height(), 18.0f);
    Close();
}

TEST_F(MiniGameServices, DigitCellsSitHalfATexelInsideAndScalesGrowUpwards)
{
    Open();
    const float scales[] = {1.0f, 2.0f};
    m_game.DrawDigits(0, 100, 0.5f, scales, "7)", m_white);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    const Quad seven = QuadOf(draws[0]);
    // Cells are 16 texels wide, so cell 7 begins at 7 x 16 + 1 = 113. Half a texel is taken off at
    // both ends, which keeps filtering from picking up the neighbouring cells.
    EXPECT_NEAR(seven.u0, 113.5f / 256.0f, 1e-4f) << "cell 7 starts one texel right";
    EXPECT_NEAR(seven.u1, (113.0f + 16.0f - 0.5f) / 256.0f, 1e-4f);
    const Box bracket = QuadOf(draws[1]).screen;
    // Scale 2 moves the character up by 16 layout units: (100 - 16) x 0.566667.
    EXPECT_FLOAT_EQ(bracket.y0, 47.0f - 18.0f);
    EXPECT_FLOAT_EQ(bracket.Height(), 36.0f);
    Close();
}

TEST_F(MiniGameServices, SpritesSetThemselvesFromRecordsAndKeepStateWithoutOne)
{
    WriteTable(MgameTextWriter()
                   .SpriteRect(0, -10, -20, 10, 20, 0.0f, 0.25f, 0.5f, 0.75f)
                   .UV(1, 0.1f, 0.2f, 0.3f, 0.4f)
                   .Pos(2, 33, 44)
                   .Scale(3, 2.0f, 3.0f)
                   .Colour(4, 0x11223344u));
    m_game.LoadText();
    ASSERT_NE(m_game.m_pText, nullptr);

    CMiniGameSprite sprite;
    sprite.m_pGame = &m_game;
    // A position other than 0, 0 is set first so that the reset by the next call can be seen.
    sprite.SetPos(5, 6);
    sprite.SetSpriteFromRecord(0);
    EXPECT_EQ(sprite.m_left, -10);
    EXPECT_EQ(sprite.m_bottom, 20);
    EXPECT_EQ(sprite.m_v0, 0.25f);
    EXPECT_EQ(sprite.m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(sprite.m_x, 0) << "a Set puts the anchor at 0, 0";
    EXPECT_EQ(sprite.m_fScaleX, 1.0f);
    sprite.SetSpriteUVFromRecord(1);
    sprite.SetSpritePosFromRecord(2);
    sprite.SetSpriteScaleFromRecord(3);
    sprite.SetSpriteColourFromRecord(4);
    EXPECT_EQ(sprite.m_u1, 0.3f);
    EXPECT_EQ(sprite.m_y, 44);
    EXPECT_EQ(sprite.m_fScaleY, 3.0f);
    EXPECT_EQ(sprite.m_dwColor, 0x11223344u);

    // Neither record 9 nor record 40 was written. A failed lookup must leave every byte of the
    // sprite as it was, including the values set from records 1 to 4.
    const CMiniGameSprite before = sprite;
    Capture([&] {
        sprite.SetSpriteFromRecord(9);
        sprite.SetSpritePosFromRecord(40);
    });
    EXPECT_EQ(std::memcmp(&before, &sprite, sizeof(sprite)), 0);
}

TEST_F(MiniGameServices, WithoutTheFileThereIsNoTable)
{
    m_game.LoadText();
    // A missing file is no error for the callers: the table pointer stays null, and lookups answer
    // null or false.
    EXPECT_EQ(m_game.m_pText, nullptr);
    EXPECT_EQ(m_game.GetRecord(0, 1), nullptr);
    EXPECT_FALSE(m_game.ShowMessageRecord(0));
}

TEST_F(MiniGameServices, AMessageRecordShowsInTheMainWindowAndLeavesTheGameAlone)
{
    WriteTable(MgameTextWriter()
                   .Message(0, -1, 150, 20, 2, -1, 3, 4, "Dealer", "Place your bet.")
                   .Message(1, 30, 40, 20, 2, 2, 0, 0, "", "Good luck."));
    m_game.LoadText();
    m_game.m_nResult = 17;
    ASSERT_TRUE(m_game.ShowMessageRecord(1));
    ASSERT_NE(m_g->m_MainMessage.GetWork(), nullptr);
    EXPECT_STREQ(m_g->m_MainMessage.GetWork()->m_szName, "") << "an empty speaker shows no name";
    // A leftover position is planted here, so the next message passes only if its x of -1 really
    // puts the default back.
    m_g->m_MainMessage.GetWork()->m_nDefaultX = 12;

    const auto shown = m_game.ShowMessageRecord(0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->flow, -1);
    EXPECT_EQ(m_game.m_nResult, 17) << "flow -1 changes no game state";
    const CMessageWork& work = *m_g->m_MainMessage.GetWork();
    EXPECT_EQ(work.m_nDefaultX, CMessageWork::kFromScreen) << "x -1 centres";
    EXPECT_STREQ(work.m_szName, "Dealer");
    EXPECT_EQ(work.m_dwInterval, 20u);
}

} // namespace
