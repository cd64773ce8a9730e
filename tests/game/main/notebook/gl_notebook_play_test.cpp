#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/notebook/ccooknote.h"
#include "game/main/notebook/gl_notebook_play_fixture.h"
#include "support/sample_cooking.h"
#include "support/sample_notebook.h"
#include "support/sample_sheets.h"
#include "support/sample_town_map.h"

namespace {

using GlNotebookPlay = GlNotebookPlayTest;

int FixedSuccess()
{
    return 50;
}

TEST_P(GlNotebookPlay, TheRingOpensTheCookingNotebookWhichCooksTheStewThenTheMapShowsTheTown)
{
    CItemProc& items = m_g->m_ItemProc;
    using sample_cooking::kDish;
    using sample_cooking::kFirstIngredient;
    using sample_cooking::kSecondIngredient;
    ASSERT_EQ(items.GetItemNum(kFirstIngredient, 0), 1) << "the new game's supplies";
    ASSERT_EQ(items.GetItemNum(kSecondIngredient, 0), 1);
    ASSERT_EQ(items.GetItemNum(kDish, 0), 0);

    // Decide through the recipe, the quantity, the cook and the results
    // until the stew is held, then cancel out.
    // The frame before each decide is kept while the help line ends with
    // "Back" (the cancel key's cap at x 432): the quantity's and the cook
    // choice's lines.
    std::vector<std::vector<uint16_t>> helpLines;
    const CookRandFn saved = CCookNote::s_pfnRand;
    CCookNote::s_pfnRand = &FixedSuccess;
    const bool closed = ThroughTheRing(m_up, [&](int step) {
        if (step % 10 == 9 && items.GetItemNum(kDish, 0) == 0) {
            std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);
            if (ButtonAt(frame, 432, sample_sheets::kCancelButtonRgb) > 100) {
                helpLines.push_back(std::move(frame));
            }
        }
        if (step % 10 == 0) {
            if (items.GetItemNum(kDish, 0) == 0) {
                m_input.PressVirtualKey(m_decide);
            } else {
                PressCancel();
            }
        }
    });
    CCookNote::s_pfnRand = saved;
    ASSERT_TRUE(closed) << LogTail();
    EXPECT_NE(m_log.find("ASynckLoadCookPack( ./data/cooking/acook03.ccc ):LoadEnd."),
              std::string::npos)
        << "the cooking scene's pack";
    EXPECT_EQ(items.GetItemNum(kDish, 0), 1);
    EXPECT_EQ(items.GetItemNum(kFirstIngredient, 0), 0);
    EXPECT_EQ(items.GetItemNum(kSecondIngredient, 0), 0);
    // "Confirm" (17 pixels past its button, seven 6-pixel letters) ends 4
    // pixels before the Back button, and the word before it ends 4 pixels
    // before the Confirm button: no white letter stands in either gap.
    ASSERT_FALSE(helpLines.empty());
    // The ingredients' vertical bar (16 wide, 68 long, at the page's x + 16
    // + 255 and y + 16 + 112) divides the panel's two columns with one
    // brown rule from its top to its bottom, not pieces apart, and the
    // panel's body either side of it: no pale strip stands loose on the
    // panel.
    {
        constexpr int32_t kBarX = 20 + 16 + 255;
        constexpr int32_t kBarY = 45 + 16 + 112;
        const std::vector<uint16_t>& frame = helpLines.front();
        const auto count = [&](int32_t x0, int32_t x1, uint32_t rgb) {
            return gl_capture::PixelsWhere(2 * (kBarX + x0), 2 * (kBarY + 2), 2 * (kBarX + x1),
                                           2 * (kBarY + 66),
                                           [&](size_t at) { return NearColour(frame[at], rgb); })
                .count;
        };
        constexpr int32_t kRows = 2 * 64;
        const int32_t rule = count(sample_notebook::kRuleX0 + 1, sample_notebook::kRuleX1 - 1,
                                   sample_notebook::kFrameRgb);
        EXPECT_GT(rule,
                  2 * (sample_notebook::kRuleX1 - sample_notebook::kRuleX0 - 2) * kRows * 9 / 10)
            << "the vertical bar's rule";
        const int32_t left = count(1, sample_notebook::kRuleX0 - 1, sample_notebook::kPanelRgb);
        const int32_t right = count(sample_notebook::kRuleX1 + 1, 15, sample_notebook::kPanelRgb);
        EXPECT_GT(left, 2 * (sample_notebook::kRuleX0 - 2) * kRows * 9 / 10)
            << "the panel left of the rule";
        EXPECT_GT(right, 2 * (14 - sample_notebook::kRuleX1) * kRows * 9 / 10)
            << "the panel right of the rule";
    }
    // The page counter "- 1/2 -" (at the page's x + 16 + 238 and y + 16 +
    // 187, 5 above the lower panel's edge) stands on the page below the
    // panel's frame, none of the frame's brown behind its letters.
    {
        constexpr int32_t kCounterX = 20 + 16 + 238;
        constexpr int32_t kCounterY = 45 + 16 + 187;
        const std::vector<uint16_t>& frame = helpLines.front();
        const int32_t brown =
            gl_capture::PixelsWhere(
                2 * (kCounterX - 8), 2 * kCounterY, 2 * (kCounterX + 56), 2 * (kCounterY + 9),
                [&](size_t at) { return NearColour(frame[at], sample_notebook::kFrameRgb); })
                .count;
        EXPECT_EQ(brown, 0) << "the panel's frame behind the page counter";
    }
    gl_capture::WritePng(helpLines.front(),
                         std::string(VARNEL_TEST_LOG_DIR) + "/cooking_notebook.png");
    for (const std::vector<uint16_t>& frame : helpLines) {
        constexpr int32_t kConfirmX = 432 - 4 - 17 - 7 * 6;
        EXPECT_GT(ButtonAt(frame, kConfirmX, sample_sheets::kDecideButtonRgb), 100)
            << "the Confirm button";
        for (const int32_t button : {kConfirmX, 432}) {
            const int32_t letters = LettersBefore(frame, button);
            EXPECT_EQ(letters, 0) << "a word runs to the button at " << button;
        }
        EXPECT_EQ(HintInkOnTheBookFoot(frame), 0) << "the help line over the page's foot";
    }
    Frames(10);

    // Opened again on the stew, the page-turn button shows its dishes: the
    // stew's row (the second, 70 below the page's top) holds "No." and the
    // count of stews made, whose letters end on one baseline.
    std::vector<uint16_t> dishes;
    const bool turned = ThroughTheRing(m_up, [&](int step) {
        if (step == 30) {
            m_input.PressVirtualKey(m_map);
        } else if (step == 60) {
            dishes = gl_capture::Capture(m_g->m_Window);
            gl_capture::WritePng(dishes, std::string(VARNEL_TEST_LOG_DIR) + "/cooking_dishes.png");
        } else if (step > 60 && step % 10 == 0) {
            PressCancel();
        }
    });
    ASSERT_TRUE(turned) << LogTail();
    ASSERT_FALSE(dishes.empty());
    constexpr int32_t kX0 = 20 + 16;
    constexpr int32_t kRow = 45 + 16 + 70;
    const auto lowest = [&](int32_t x0, int32_t x1) {
        const gl_capture::Lit ink = gl_capture::PixelsWhere(
            2 * x0, 2 * (kRow - 4), 2 * x1, 2 * (kRow + 20), [&](size_t at) {
                const uint16_t p = dishes[at];
                return (p >> 11) < 12 && ((p >> 5) & 0x3F) < 24;
            });
        return ink.count > 0 ? ink.y1 : -1;
    };
    const int32_t numberBottom = lowest(kX0 + 372, kX0 + 392);
    const int32_t countBottom = lowest(kX0 + 403, kX0 + 425);
    ASSERT_GT(numberBottom, 0) << "No.";
    ASSERT_GT(countBottom, 0) << "the count";
    EXPECT_NEAR(countBottom, numberBottom, 2) << "the count floats off No.'s baseline";
    // The browsing line: "Turn Page" ends 4 pixels before the Close button
    // (x 420), no white letter in that gap.
    constexpr int32_t kCloseX = 420;
    EXPECT_GT(ButtonAt(dishes, kCloseX, sample_sheets::kCancelButtonRgb), 100)
        << "the Close button";
    EXPECT_EQ(LettersBefore(dishes, kCloseX), 0) << "Turn Page runs to the Close button";
    // Above the book: "Cook" (its word ending 4 pixels before the Turn Page
    // button) stands clear of the page counter "- 2/2 -" at the page's foot.
    constexpr int32_t kCookX = kCloseX - 4 - 17 - 9 * 6 - 4 - 17 - 4 * 6;
    EXPECT_GT(ButtonAt(dishes, kCookX, sample_sheets::kDecideButtonRgb), 100) << "the Cook button";
    EXPECT_EQ(HintInkOnTheBookFoot(dishes), 0) << "the help line over the page counter";

    // The map button: the new game's scene is no district, so the map item
    // opens the town map, centred on the marker. The marker's pin stands in
    // frames 0 and 1 of its four 100 ms frames: the capture is taken when
    // the frames before and after its draw both showed it.
    std::vector<uint16_t> frame;
    int shown = 0;
    uint32_t before = 4;
    bool pressed = false;
    const bool left = RunScript([&] {
        Release();
        if (m_g->m_bScreenOpen == 0) {
            if (!pressed) {
                m_input.PressVirtualKey(m_map);
                pressed = true;
                return false;
            }
            return shown > 0;
        }
        ++shown;
        const uint32_t now = (m_g->m_Clock.m_dwTime / 100) % 4;
        if (frame.empty() && shown > 40 && before < 2 && now < 2) {
            frame = gl_capture::Capture(m_g->m_Window);
            gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/town_map.png");
        } else if (!frame.empty()) {
            PressCancel();
        }
        before = now;
        return false;
    });
    ASSERT_TRUE(left) << LogTail();
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(m_g->m_pCampMenu, nullptr);
    // The picture's ground either side, the road through the marker's
    // place, and the pin's red ring above it (screen 237, 122).
    for (const auto& [x, y] : {std::pair{40, 240}, std::pair{440, 240}}) {
        EXPECT_TRUE(NearColour(At(frame, x, y), sample_town_map::kGroundRgb))
            << x << "," << y << ": " << std::hex << At(frame, x, y);
    }
    EXPECT_TRUE(NearColour(At(frame, 100, 135), sample_town_map::kRoadRgb))
        << std::hex << At(frame, 100, 135);
    EXPECT_TRUE(NearColour(At(frame, 237, 122), sample_town_map::kMarkerRgb))
        << std::hex << At(frame, 237, 122);
    // The village's label under the marker: light letters outlined in
    // black (style 4) over the ground, centred under the marker. Its
    // strokes are a window pixel thin and blend with the ground, so every
    // window pixel is counted by its channels.
    const auto where = [&](auto hit) {
        return gl_capture::PixelsWhere(300, 280, 660, 330, [&](size_t at) {
            const uint16_t p = frame[at];
            return hit((p >> 11) << 3, (p >> 5 & 0x3F) << 2, (p & 0x1F) << 3);
        });
    };
    const gl_capture::Lit white =
        where([](int r, int g, int b) { return r >= 150 && g >= 150 && b >= 150; });
    const gl_capture::Lit black =
        where([](int r, int g, int b) { return r <= 40 && g <= 60 && b <= 40; });
    EXPECT_GT(white.count, 60) << "the village's name";
    EXPECT_GT(black.count, 150) << "its outline";
    EXPECT_NEAR((white.x0 + white.x1) / 2, 2 * 240, 12) << "the name centred under the marker";
    EXPECT_GT(white.Width(), 80) << "the whole name";
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlNotebookPlay, testing::Bool(), PlayOrToolDataName);

} // namespace
