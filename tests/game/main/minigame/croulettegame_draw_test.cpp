/*
 * Draws the roulette scene with chosen values and reads the recorded polygons back as boxes on the
 * screen and in the texture. DrawAt sets the clock, draws and collects the boxes; Chips, Spin and
 * Runs then find the sprites by their texture box. Drawing is not free of effects: it lists the
 * wins, turns the wheel and counts a delay down. The number of draws and their times are therefore
 * part of each test, and the steps within a test cannot be reordered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "roulette_fixture.h"

namespace {

// One drawn sprite: its screen box and texture box.
struct Quad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// The tolerance is far below one texel of a 256 wide texture, about 0.0039, so neighbouring cells
// are never taken for each other.
bool Near(float a, float b)
{
    return std::fabs(a - b) < 1e-4f;
}

// A digit run of one DrawDigits call, decoded from the digit strip's cells.
struct DigitRun {
    float x;
    float y;
    std::string text;
};

class RouletteDraw : public RouletteTest {
protected:
    // The base class sets up first, since everything after it writes into m_game. Every texture
    // slot gets the same white texture, so a sprite cannot be told by its texture, only by its
    // coordinates.
    void SetUp() override
    {
        RouletteTest::SetUp();
        for (int16_t& slot : m_game->m_aTex) {
            slot = static_cast<int16_t>(m_white);
        }
        m_game->m_nTableX = 75;
        m_game->m_nTableY = 180;
        m_game->m_nPayPhase = -1;
        m_game->m_nBetTotalColour = 0xFFFFFFFFu;
        m_game->m_fWheelScale = 0.5f;
        m_game->SetQuitButton();
        m_g->m_SaveData.m_Medals = 99;
    }
    std::vector<Quad> DrawAt(uint32_t now)
    {
        SetNow(now);
        Open();
        m_game->DrawScene();
        std::vector<Quad> quads;
        for (const stCueCommand& draw : Draws()) {
            if (!IsPolygon(draw)) {
                continue;
            }
            // Starts as an inside-out box, so the first vertex sets all the edges.
            Quad q{1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, -1e9f, -1e9f};
            for (const CVertex& v : Polygon(draw)) {
                // Turns positions from -1 to 1 into a screen of 480 by 272: x = -1 becomes 0 and x
                // = 1 becomes 480.
                const float x = v.m_pos.x * 240.0f + 240.0f;
                const float y = v.m_pos.y * 136.0f + 136.0f;
                q.x0 = std::min(q.x0, x);
                q.y0 = std::min(q.y0, y);
                q.x1 = std::max(q.x1, x);
                q.y1 = std::max(q.y1, y);
                q.u0 = std::min(q.u0, v.m_uv.x);
                q.v0 = std::min(q.v0, v.m_uv.y);
                q.u1 = std::max(q.u1, v.m_uv.x);
                q.v1 = std::max(q.v1, v.m_uv.y);
            }
            quads.push_back(q);
        }
        Close();
        return quads;
    }
    static std::vector<Quad> Chips(const std::vector<Quad>& quads)
    {
        std::vector<Quad> chips;
        for (const Quad& q : quads) {
            // The right edge is not compared; the left, top and bottom edges are enough to single
            // out the chip's cell.
            if (Near(q.u0, 0.5f / 256) && Near(q.v0, 0.5f / 256) && Near(q.v1, 31.5f / 256)) {
                chips.push_back(q);
            }
        }
        return chips;
    }
    // The result points into `quads` and is good only as long as that vector lives. Calls with a
    // temporary may do no more than compare it with null.
    static const Quad* Spin(const std::vector<Quad>& quads)
    {
        for (const Quad& q : quads) {
            if (Near(q.v0, 177.5f / 256)) {
                return &q;
            }
        }
        return nullptr;
    }
    // The digit strip is 32 texels high, so its half texel inset is 0.5 / 32, well apart from the
    // 0.5 / 256 of the chips.
    static bool IsDigit(const Quad& q) { return Near(q.v0, 0.5f / 32) && Near(q.v1, 31.5f / 32); }
    static std::vector<DigitRun> Runs(const std::vector<Quad>& quads)
    {
        static const char kCells[] = "0123456789x+-()";
        std::vector<DigitRun> runs;
        const Quad* prev = nullptr;
        for (const Quad& q : quads) {
            if (!IsDigit(q)) {
                // Any other sprite in between ends the run, so the draw order of the boxes has to
                // be kept.
                prev = nullptr;
                continue;
            }
            // Cells are 16 texels wide with a half texel inset. A left edge at texel 160.5 gives
            // (160.5 - 0.5) / 16 = 10, the x.
            const int cell = static_cast<int>(std::lround((q.u0 * 256.0f - 0.5f) / 16.0f));
            const char c = kCells[std::clamp(cell, 0, 14)];
            const float dx = prev != nullptr ? q.x0 - prev->x0 : 0.0f;
            // Digits stand 13.5 apart. A distance of 27 is two places, meaning one blank between
            // them, and adds a space before the character. Anything further off, or on another
            // line, starts a new run.
            const int places = static_cast<int>(std::lround(dx / 13.5f));
            if (prev != nullptr && std::fabs(q.y0 - prev->y0) < 1.0f && places >= 1 &&
                places <= 2 && std::fabs(dx - 13.5f * places) <= 1.0f) {
                runs.back().text += std::string(static_cast<size_t>(places - 1), ' ') + c;
            } else {
                runs.push_back({q.x0, q.y0, std::string(1, c)});
            }
            prev = &q;
        }
        return runs;
    }
};

TEST_F(RouletteDraw, TheCursorsSeeThroughChipLiftsTheStack)
{
    m_game->m_aBet[1][4] = 10;
    m_game->m_nCursorCol = 4;
    m_game->m_nCursorRow = 1;
    m_game->SetBettingMode(true);
    const std::vector<Quad> chips = Chips(DrawAt(1000));
    // The count must hold before the extremes are looked up, as an empty list would have none to
    // read.
    ASSERT_EQ(chips.size(), 11u);
    const auto [low, high] = std::minmax_element(
        chips.begin(), chips.end(), [](const Quad& a, const Quad& b) { return a.y0 < b.y0; });
    // Ten chips 4 layout units apart above the see-through one.
    EXPECT_NEAR(high->y0 - low->y0, 40 * 0.566667f, 1.0f);
    // Without betting mode only the ten laid chips remain. With the cursor moved to an empty cell
    // there are eleven again: the stack and the one under the cursor.
    m_game->SetBettingMode(false);
    EXPECT_EQ(Chips(DrawAt(1000)).size(), 10u);
    m_game->m_nCursorCol = 5;
    m_game->SetBettingMode(true);
    EXPECT_EQ(Chips(DrawAt(1000)).size(), 11u) << "an empty cell under the cursor";
}

TEST_F(RouletteDraw, AChangedMedalDigitBouncesWhileTheBounceIsOn)
{
    const auto medalDigits = [&](uint32_t now) {
        std::vector<Quad> digits;
        for (const Quad& q : DrawAt(now)) {
            const float centre = (q.x0 + q.x1) / 2.0f;
            // The range of centres keeps the medal counter's digits and drops other numbers on the
            // screen.
            if (IsDigit(q) && centre > 160.0f && centre < 245.0f) {
                digits.push_back(q);
            }
        }
        return digits;
    };
    m_game->SetMedalBounce(true);
    // This draw shows 000099 first, so that the next one has something to differ from.
    ASSERT_EQ(medalDigits(1000).size(), 6u);
    m_g->m_SaveData.m_Medals = 100;
    std::vector<Quad> digits = medalDigits(2000);
    ASSERT_EQ(digits.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // From 000099 to 000100 the last three places change. They start at 27, one and a half
        // times the normal 18, pass 22.5 after 125 ms and are back after 250 ms.
        EXPECT_NEAR(digits[i].y1 - digits[i].y0, i < 3 ? 18.0f : 27.0f, 0.6f) << i;
    }
    digits = medalDigits(2125);
    EXPECT_NEAR(digits[5].y1 - digits[5].y0, 22.5f, 0.6f) << "half way back";
    digits = medalDigits(2250);
    for (const Quad& q : digits) {
        EXPECT_NEAR(q.y1 - q.y0, 18.0f, 0.6f);
    }

    m_game->SetMedalBounce(false);
    m_g->m_SaveData.m_Medals = 101;
    for (const Quad& q : medalDigits(3000)) {
        EXPECT_NEAR(q.y1 - q.y0, 18.0f, 0.6f) << "no bounce while it is off";
    }
}

TEST_F(RouletteDraw, TheSpinButtonGlowsWhileSelected)
{
    struct Step {
        uint32_t now;
        bool onSpin;
        int alpha;
    };
    // Once selected, the button rises from 192 to 255 in about 64 ms. It then swings slowly, 256
    // ms down and 256 ms up again: 192 at 2320, 255 at 2576. Leaving it lets the glow fall back
    // quickly to 192, where it stays. Each row builds on the draws before it.
    const Step steps[] = {
        {1000, false, 192}, {2000, true, 192},  {2032, true, 224},  {2063, true, 255},
        {2064, true, 255},  {2192, true, 224},  {2320, true, 192},  {2576, true, 255},
        {2577, false, 255}, {2608, false, 224}, {2680, false, 192}, {3000, false, 192},
    };
    for (const Step& s : steps) {
        m_game->m_bOnSpin = s.onSpin ? 1 : 0;
        const std::vector<Quad> quads = DrawAt(s.now);
        ASSERT_NE(Spin(quads), nullptr) << s.now;
        // The button is the scene's last sprite of its part.
        EXPECT_NEAR(static_cast<int>(m_game->m_aSprite[1].m_dwColor >> 24), s.alpha, 1) << s.now;
    }
    // The button is missing in these three states and present in the others tried below.
    for (const uint8_t state : {30, 42, 73}) {
        m_game->m_nState = state;
        EXPECT_EQ(Spin(DrawAt(4000)), nullptr) << static_cast<int>(state);
    }
    for (const uint8_t state : {0, 3, 21, 100, 255}) {
        m_game->m_nState = state;
        EXPECT_NE(Spin(DrawAt(4000)), nullptr) << static_cast<int>(state);
    }
}

TEST_F(RouletteDraw, ThePayoutBoardListsTheWinsNewestLowest)
{
    m_game->m_aWin[0] = {1, 36, 3};
    m_game->m_aWin[1] = {2, 18, 2};
    m_game->m_aWin[2] = {12, 2, 5};
    m_game->m_nWinCount = 3;
    m_game->m_nWinTotal = 108 + 36 + 10;
    m_game->m_nPayPhase = 1;
    m_game->m_nPayTime = 1000;
    m_game->m_nPayShown = 0;
    m_game->m_fPayAlpha = 1.0f;

    // A win appears every 333 ms after m_nPayTime: 332 ms shows none, 333 one, 998 still two and
    // 999 the third. With the last one listed, the draw also takes the phase from 1 to 2.
    DrawAt(1332);
    EXPECT_EQ(m_game->m_nPayShown, 0);
    DrawAt(1333);
    EXPECT_EQ(m_game->m_nPayShown, 1);
    DrawAt(1998);
    EXPECT_EQ(m_game->m_nPayShown, 2);
    EXPECT_EQ(m_game->m_nPayPhase, 1);
    const std::vector<DigitRun> runs = Runs(DrawAt(1999));
    EXPECT_EQ(m_game->m_nPayShown, 3);
    EXPECT_EQ(m_game->m_nPayPhase, 2);
    std::vector<DigitRun> entries;
    for (const DigitRun& r : runs) {
        // Only the listed wins contain an x, which separates them from the other numbers drawn.
        if (r.text.find('x') != std::string::npos) {
            entries.push_back(r);
        }
    }
    ASSERT_EQ(entries.size(), 3u);
    // A larger y is lower on the screen, so the sort puts the lowest entry first.
    std::sort(entries.begin(), entries.end(),
              [](const DigitRun& a, const DigitRun& b) { return a.y > b.y; });
    EXPECT_EQ(entries[0].text, "2x5") << "the newest lowest";
    EXPECT_EQ(entries[1].text, "18x2");
    EXPECT_EQ(entries[2].text, "36x3");
    EXPECT_NEAR(entries[0].y - entries[1].y, 37 * 0.566667f, 1.0f);
}

TEST_F(RouletteDraw, TheTotalShowsTheDifferenceToTheStake)
{
    struct Case {
        int win;
        int bet;
        const char* difference;
    };
    for (const Case c : {Case{40, 50, "(-10)"}, Case{108, 3, "(+105)"}, Case{7, 7, "(+0)"}}) {
        m_game->ClearBets(false);
        // A cell holds ten chips at most, so a stake of 50 is ten here and four more cells of ten
        // in row 0. For stakes of 3 and 7 the loop does not run.
        m_game->m_aBet[7][0] = static_cast<int8_t>(std::min(c.bet, 10));
        for (int col = 0, left = c.bet - 10; left > 0; ++col, left -= 10) {
            m_game->m_aBet[0][col] = static_cast<int8_t>(std::min(left, 10));
        }
        ASSERT_EQ(m_game->GetTotalBet(), c.bet);
        m_game->m_nWinTotal = c.win;
        m_game->m_nPayPhase = 4;
        m_game->m_fPayAlpha = 1.0f;
        bool found = false;
        bool zero = false;
        for (const DigitRun& r : Runs(DrawAt(5000))) {
            // The bracket shows win minus stake with its sign: 40 - 50 gives (-10), and an even
            // result is written as (+0).
            found = found || r.text == c.difference;
            zero = zero || r.text == "0";
        }
        EXPECT_TRUE(found) << c.difference;
        EXPECT_TRUE(zero) << "nothing left to count";
    }
}

// The wheel moves by the time since m_nWheelTime, here 100 ms, and slows down meanwhile. The delay
// goes by draws instead: the later two happen at the same time, yet the first of them takes it
// from 1 to 0, and the second leaves it there instead of going below.
TEST_F(RouletteDraw, DrawStepsTheWheelAndCountsTheExplanationDelayDown)
{
    SetNow(1000);
    m_game->m_nWheelTime = 1000;
    m_game->m_fWheelSpeed = 100.0f;
    m_game->m_nExplDelay = 2;
    SetNow(1100);
    Open();
    m_game->Draw();
    Close();
    EXPECT_EQ(m_game->m_nWheelTime, 1100u);
    EXPECT_LT(m_game->m_fWheelSpeed, 100.0f);
    EXPECT_EQ(m_game->m_nExplDelay, 1);
    Open();
    m_game->Draw();
    m_game->Draw();
    Close();
    EXPECT_EQ(m_game->m_nExplDelay, 0);
}

} // namespace
