/*
 * Checks the condition icons drawn above a battle actor: their layout in rows, the digit for the
 * turns left, when they are hidden, and which texture cell a condition uses. Give writes
 * conditions onto actor 8, a draw refreshes that body's screen box, and positions are then
 * compared relative to an anchor worked out from the box. Icons and digits come out of the same
 * list of draws and are told apart by width, 16 against 8 pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"

namespace {

// Actor 8 of the HUD fixture, its screen box as the draw computes it; the
// others have no conditions.
class ConditionIcons : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        Body(8)->m_dwColor = 0xFFFFFFFFu;
    }

    // Conditions of slots first .. first + count - 1 (stat values 10),
    // `turns` left each.
    void Give(int first, int count, uint32_t turns)
    {
        BtChrWork& actor = *Actor(8);
        for (int k = 0; k < count; ++k) {
            const uint32_t bit = CBattle::GetConditionBit(static_cast<uint32_t>(first + k));
            actor.m_aCondition[k].m_dwMask = bit;
            actor.m_aCondition[k].m_nValue = 10;
            actor.m_aCondition[k].m_dwTurns = turns;
            actor.Conditions() |= bit;
        }
    }

    // The icons' anchor: the middle of the body's screen box as the last
    // draw refreshed it, 48 pixels over its top.
    std::pair<int, int> Anchor()
    {
        const CWindow& window = m_g->m_Window;
        const int32_t* box = Body(8)->m_anScreenRect;
        return {static_cast<int>(static_cast<float>(box[0] + box[2]) * 0.5f * window.m_invScaleX),
                static_cast<int>(static_cast<float>(box[1]) * window.m_invScaleY) - 48};
    }

    // The 16 x 16 draws as (x, y) relative to the anchor.
    std::vector<std::pair<int, int>> Icons()
    {
        const std::vector<stCueCommand> draws = DrawsOf([&] { m_battle->DrawConditionIcons(); });
        // Must follow the draw above, or the anchor would come from the box of an earlier frame.
        const auto [ax, ay] = Anchor();
        std::vector<std::pair<int, int>> icons;
        for (const stCueCommand& draw : draws) {
            const Box b = BoundsOf(Vertices2D(draw));
            // Keeps the 16 pixel icons and skips the 8 pixel turn digits.
            if (Near(b.Width(), 16.0f, 0.5f)) {
                icons.emplace_back(static_cast<int>(std::lround(b.x0)) - ax,
                                   static_cast<int>(std::lround(b.y0)) - ay);
            }
        }
        return icons;
    }
};

// A row of n icons starts at -8 * n: one at -8, eight at -64. With nine, the full row moves up by
// 20 and the last row, holding a single icon, stays at the anchor height and starts at -8.
TEST_F(ConditionIcons, RowsOfEightWithTheLastRowCentred)
{
    Give(1, 1, 12);
    EXPECT_EQ(Icons(), (std::vector<std::pair<int, int>>{{-8, 0}}));

    Give(1, 8, 12);
    std::vector<std::pair<int, int>> eight;
    for (int i = 0; i < 8; ++i) {
        eight.emplace_back(-64 + 16 * i, 0);
    }
    EXPECT_EQ(Icons(), eight);

    Give(1, 9, 12);
    std::vector<std::pair<int, int>> nine;
    for (int i = 0; i < 8; ++i) {
        nine.emplace_back(-64 + 16 * i, -20);
    }
    nine.emplace_back(-8, 0);
    EXPECT_EQ(Icons(), nine);
}

TEST_F(ConditionIcons, HiddenActorsAndSCraftsShowNone)
{
    Give(1, 2, 12);
    Body(8)->m_wFlags = 0x8;
    EXPECT_TRUE(Icons().empty());
    // The hidden flag is cleared again, so the S-craft flag alone has to account for the second
    // empty result.
    Body(8)->m_wFlags = 0;
    m_battle->m_dwFlags = CBattle::kFlagSCraft;
    EXPECT_TRUE(Icons().empty());
}

TEST_F(ConditionIcons, TheTurnsDigitShowsForOneToNineTurns)
{
    // Draws with the given number of turns and returns the boxes of the digits, checking on the
    // way that each shows the right glyph.
    const auto digits = [&](uint32_t turns) {
        Give(1, 1, turns);
        std::vector<MenuDrawTest::Box> boxes;
        for (const stCueCommand& draw : DrawsOf([&] { m_battle->DrawConditionIcons(); })) {
            const std::vector<DeviceVertex2D> v = Vertices2D(draw);
            const Box b = BoundsOf(v);
            if (Near(b.Width(), 8.0f, 0.5f)) {
                boxes.push_back(b);
                const float u = std::min({v[0].u, v[1].u, v[2].u, v[3].u});
                // Digits lie 8 pixels apart from column 176 in a 256 wide texture: 3 turns gives
                // (176 + 24) / 256 = 0.78125.
                EXPECT_NEAR(u, (176.0f + 8.0f * static_cast<float>(turns)) / 256.0f, 1e-4f);
            }
        }
        return boxes;
    };
    const std::vector<MenuDrawTest::Box> three = digits(3);
    ASSERT_EQ(three.size(), 1u);
    const auto [ax, ay] = Anchor();
    // The lone icon starts 8 left of the anchor and its digit sits 9 right and 12 down from the
    // icon's corner, so at anchor + 1.
    EXPECT_NEAR(three[0].x0, static_cast<float>(ax) - 8.0f + 9.0f, 0.5f);
    EXPECT_NEAR(three[0].y0, static_cast<float>(ay) + 12.0f, 0.5f);
    // Neither a two-digit count nor 0 gets a digit.
    EXPECT_TRUE(digits(12).empty());
    EXPECT_TRUE(digits(0).empty());
}

// A negative value selects the column at 16, and reaching the limit moves the cell 48 rows up:
// strength at 50 goes from 240 to 192, movement already at 3 from 224 to 176. Poison keeps its
// cell even with value 90.
TEST(ConditionIconCell, StatConditionsMoveByDirectionAndLimit)
{
    struct Case {
        uint32_t mask;
        int index;
        int16_t value;
        float u, v;
    };
    const Case cases[] = {
        {kCondStrUp, 17, 10, 0, 240},   {kCondStrUp, 17, 50, 0, 192},
        {kCondStrUp, 17, -10, 16, 240}, {kCondStrUp, 17, -50, 16, 192},
        {kCondMovUp, 23, 2, 0, 224},    {kCondMovUp, 23, 3, 0, 176},
        {kCondMovUp, 23, -3, 16, 176},  {kCondPoison, 1, 90, 0, 208},
    };
    for (const Case& c : cases) {
        BtCondition slot{};
        slot.m_dwMask = c.mask;
        slot.m_nValue = c.value;
        // Starting from -1, which no case expects, exposes an output that was never written.
        float u = -1.0f;
        float v = -1.0f;
        CBattle::GetConditionIconCell(&slot, c.index, &u, &v);
        EXPECT_EQ(u, c.u) << c.index << " " << c.value;
        EXPECT_EQ(v, c.v) << c.index << " " << c.value;
    }
}

TEST_F(ConditionIcons, AnIndexOutsideTheTableDrawsTheEmptyCell)
{
    // Tries a negative index, 34 as the first one past the end, and a far larger one. The slot
    // pointer is null as well, yet one quad is still drawn, from the cell at (0, 0).
    for (int index : {-1, 34, 1000}) {
        const std::vector<stCueCommand> draws =
            DrawsOf([&] { m_battle->DrawConditionIcon(nullptr, index, 10, 10, ~0u, 16, 16); });
        ASSERT_EQ(draws.size(), 1u);
        const std::vector<DeviceVertex2D> v = Vertices2D(draws[0]);
        EXPECT_FLOAT_EQ(std::min({v[0].u, v[1].u, v[2].u, v[3].u}), 0.0f);
        EXPECT_FLOAT_EQ(std::min({v[0].v, v[1].v, v[2].v, v[3].v}), 0.0f);
    }
}

} // namespace
