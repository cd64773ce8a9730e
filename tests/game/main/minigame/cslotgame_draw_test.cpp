/*
 * Checks what the slot game draws for its pay lines, and that it still draws when a texture sheet
 * is absent. The tests set the game's state, bet, line results and tick directly instead of
 * playing to them. DrawnLines then draws one frame and picks the pay-line bars out of the recorded
 * draws by their texture coordinates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "slot_game_fixture.h"
#include "system/log_capture.h"

namespace {

class SlotDraw : public SlotGameTest {
protected:
    void SetUp() override
    {
        SlotGameTest::SetUp();
        WriteSheets();
        WriteEffects();
        InitGame();
    }
    // The colours of the pay-line bars of one drawn frame, in order.
    std::vector<uint32_t> DrawnLines()
    {
        Open();
        const size_t before = Draws().size();
        Capture([&] { m_game->Draw(); });
        std::vector<uint32_t> colours;
        const std::vector<stCueCommand> draws = Draws();
        for (size_t i = before; i < draws.size(); ++i) {
            if (IsPolygon(draws[i])) {
                continue;
            }
            const std::vector<DeviceVertex2D> v = Vertices2D(draws[i]);
            // A draw without vertices is no bar, which also keeps v[0] below from being read on an
            // empty list.
            bool bar = !v.empty();
            float u0 = 1.0f;
            float u1 = 0.0f;
            for (const DeviceVertex2D& d : v) {
                bar = bar && d.v >= 0.56f && d.v <= 0.6f;
                u0 = std::min(u0, d.u);
                u1 = std::max(u1, d.u);
            }
            // A bar spans the full width of its sheet within a narrow band of v; the width test
            // drops smaller pieces cut from the same band.
            if (bar && u1 - u0 > 0.99f) {
                colours.push_back(v[0].diffuse);
            }
        }
        Close();
        return colours;
    }
};

TEST_F(SlotDraw, TheBetShowsItsPayLines)
{
    m_game->m_nState = 4;
    for (const auto& [bet, lines] : {std::pair{0, 0}, {1, 1}, {2, 3}, {3, 5}}) {
        m_game->m_nBet = bet;
        EXPECT_EQ(DrawnLines().size(), static_cast<size_t>(lines)) << "bet " << bet;
    }
    m_game->m_nBet = 0;
    // With the bet at 0 the one line found can come only from the bonus spins.
    m_game->m_nBonusSpins = 2;
    EXPECT_EQ(DrawnLines().size(), 1u) << "a bonus spin shows the middle line";
}

TEST_F(SlotDraw, PaidLinesBlinkAndAPatternZeroLineIsRed)
{
    m_game->m_nState = 8;
    m_game->m_anLineResult[0] = 4;
    m_game->m_anLineResult[1] = -1;
    m_game->m_anLineResult[2] = 0;
    m_game->m_anLineResult[3] = m_game->m_anLineResult[4] = -1;
    m_game->m_nTick = 5;
    const std::vector<uint32_t> shown = DrawnLines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], 0xFFFFFFFFu);
    EXPECT_EQ(shown[1], 0xFFFF0000u);
    // Ticks 5 and 6 lie on either side of the switch from shown to hidden.
    m_game->m_nTick = 6;
    EXPECT_TRUE(DrawnLines().empty()) << "off 4 of every 10 steps";
}

TEST_F(SlotDraw, AGameWithoutSheetsDrawsWithoutThem)
{
    Capture([&] { m_game->Result(); });
    auto bare = std::make_unique<CSlotGame>();
    std::filesystem::remove(m_temp.m_dataDir + "/minigame/m42_0001.itp");
    std::string log = Capture([&] { bare->Init(0); }).log;
    EXPECT_EQ(bare->m_anTex[CSlotGame::kTexReels], -1);
    EXPECT_NE(log.find("m42_0001.itp is missing"), std::string::npos) << log;
    // State 6 with cursor 3 is the moment when the reels turn and the left stop is next, so the
    // reels have to be drawn with texture -1. The test asks just that Draw and Result get through.
    bare->m_nState = 6;
    bare->m_nCursor = 3;
    Open();
    Capture([&] { bare->Draw(); });
    Close();
    Capture([&] { bare->Result(); });
}

} // namespace
