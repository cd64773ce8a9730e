#include <gtest/gtest.h>

#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cyr6menu.h"
#include "gl_capture.h"
#include "gl_started_fixture.h"
#include "support/window_sheet_writer.h"
#include "system/log_capture.h"

namespace {

using namespace gl_capture;

constexpr int32_t kMenuX = 100;
constexpr int32_t kMenuY = 40;
constexpr int32_t kItems = 6;
constexpr int32_t kDisabledItem = 3;
constexpr int32_t kCursor = 2;
constexpr uint32_t kDisabledColour = 0xFF808080; // UI colour 6: the letters at half

// The letter sheet's cells of 'A', 'B' and 'C' at half intensity.
constexpr uint32_t kHalfLetters[3] = {0x800000, 0x008000, 0x000080};

// Saturating per-channel sum: an additive draw of `b` over `a`.
uint32_t AddRgb(uint32_t a, uint32_t b)
{
    uint32_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        sum |= (c > 0xFF ? 0xFF : c) << shift;
    }
    return sum;
}

// An AutoSized 6-item menu at (100, 40), all lines shown, item 3 disabled,
// the cursor on item 2, open with focus. The items are made of the letter
// sheet's 'A', 'B' and 'C'.
class GlMenuCapture : public GlStartedTest {
protected:
    void SetUp() override
    {
        GlStartedTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_g->m_aUiColour[6] = kDisabledColour;
        Capture([&] { ASSERT_TRUE(m_menu.Setup(kItems, 16, kItems, nullptr, nullptr, m_enable)); });
        const char* const items[kItems] = {"AB", "BC", "CA", "AAA", "CB", "BA"};
        for (int32_t i = 0; i < kItems; ++i) {
            m_menu.AddItem(items[i], 0, i == kDisabledItem ? 0 : 1);
        }
        m_menu.AutoSize(kMenuX, kMenuY, 0, 0, 1, kCursor);
        ASSERT_GE(m_menu.m_->m_nFrameTex, 0) << "the frame sheet from the data root";
        ASSERT_GE(m_menu.m_->m_nIconTex, 0) << "the icon sheet from the data root";
        for (int i = 0; i < 5; ++i) {
            m_g->m_Clock.Step();
        }
        const CWindowWork& w = *m_menu.m_;
        ASSERT_EQ(w.m_dwColour, 0xFFFFFFFFu);
        ASSERT_NE(w.m_wFlags & kWorkOpen, 0) << "opened";
        ASSERT_NE(w.m_wFlags & kWorkFocus, 0) << "with focus";
        ASSERT_EQ(w.m_nCursor, kCursor);
        ASSERT_EQ(w.m_nTopLine, 0);
        ASSERT_EQ(w.m_nVisibleLines, kItems);
        ASSERT_EQ(w.m_bStyle, 0);
        ASSERT_EQ(w.m_nTitleMargin, 0);
        ASSERT_GT(w.m_nLineHeight, w.m_nGlyphHeight);
    }
    // One frame of the menu's draw.
    std::vector<uint16_t> Frame()
    {
        return GlStartedTest::Frame([&] { m_menu.Draw(); });
    }

    // Screen rows: the top of line i's band (its separator and highlight),
    // and the top of the text of line i.
    int32_t BandY(int32_t i) const
    {
        const CWindowWork& w = *m_menu.m_;
        return kMenuY + 16 + i * w.m_nLineHeight - (w.m_nLineHeight - w.m_nGlyphHeight) / 2;
    }
    int32_t TextY(int32_t i) const
    {
        const CWindowWork& w = *m_menu.m_;
        return kMenuY + 16 + (w.m_nLineHeight - w.m_nGlyphHeight) / 2 + i * w.m_nLineHeight;
    }
    // The screen row of the hand's top for the cursor on line i.
    int32_t HandY(int32_t i) const
    {
        const CWindowWork& w = *m_menu.m_;
        return kMenuY + i * w.m_nLineHeight - static_cast<int32_t>(w.m_nLineHeight * 0.5f) +
               static_cast<int32_t>(3.0f * m_g->m_Clock.m_fWave);
    }

    // Window pixels of colour `rgb` in the text columns of screen rows
    // [top, top + glyph height).
    int32_t CountInText(const std::vector<uint16_t>& frame, int32_t top, uint32_t rgb) const
    {
        const CWindowWork& w = *m_menu.m_;
        const int32_t pixels =
            CountOther(frame, 2 * (kMenuX + 16), 2 * top, 2 * (kMenuX + 16 + w.m_nInnerWidth),
                       2 * (top + w.m_nGlyphHeight), Packed565(rgb));
        const int32_t all = 2 * w.m_nInnerWidth * 2 * w.m_nGlyphHeight;
        return all - pixels;
    }

    uint8_t m_enable[kItems] = {};
    CYr6Menu m_menu;
};

} // namespace

TEST_F(GlMenuCapture, HighlightDisabledColourSeparatorsAndHandShowWhereTheMenuDrawsThem)
{
    const std::vector<uint16_t> frame = Frame();
    const CWindowWork& w = *m_menu.m_;
    const int32_t right = kMenuX + w.m_nOuterWidth;
    const uint32_t additive = FrameSheetRegion("fill additive").rgb;
    const uint32_t rule = FrameSheetRegion("rule").rgb;
    const uint32_t inside = FrameSheetRegion("style 0 patch 4").rgb;
    const uint16_t middle = Packed565(inside);
    const uint16_t lit = Packed565(AddRgb(inside, additive));
    const uint16_t litRule = Packed565(AddRgb(rule, additive));

    // The bar lies over the cursor's band from 12 in on both sides: the
    // middle patch brightened by the additive fill, the rule at its top too.
    const int32_t bar = BandY(kCursor);
    const int32_t column = right - 20; // in the middle patch, right of the hand
    EXPECT_EQ(At(frame, column, bar + 2), lit) << "the bar over the middle";
    EXPECT_EQ(At(frame, column, bar + w.m_nLineHeight - 1), lit) << "the bar's last row";
    EXPECT_EQ(At(frame, right - 12, bar + 2), Packed565(FrameSheetRegion("style 0 patch 5").rgb))
        << "the bar stops 12 in from the right";
    EXPECT_EQ(At(frame, column, bar - 1), middle) << "above the bar";
    EXPECT_EQ(At(frame, column, bar + w.m_nLineHeight), Packed565(rule)) << "below the bar";

    // Each rule between lines: 2 rows over the whole outer width (looked at
    // right of the texts and their shadows), between the text of its two
    // lines.
    const int32_t clear = kMenuX + 16 + w.m_nInnerWidth + 2;
    ASSERT_LT(clear, right - 12);
    for (int32_t i = 1; i < kItems; ++i) {
        SCOPED_TRACE(testing::Message() << "rule " << i);
        const int32_t y = 2 * BandY(i);
        if (i == kCursor) {
            EXPECT_EQ(CountOther(frame, 2 * clear, y, 2 * (right - 12), y + 4, litRule), 0);
            EXPECT_EQ(CountOther(frame, 2 * (right - 12), y, 2 * right, y + 4, Packed565(rule)), 0);
        } else {
            EXPECT_EQ(CountOther(frame, 2 * clear, y, 2 * right, y + 4, Packed565(rule)), 0);
            EXPECT_EQ(At(frame, column, BandY(i) + 2), middle) << "the middle below it";
        }
        EXPECT_GE(BandY(i), TextY(i - 1) + w.m_nGlyphHeight) << "below line " << i - 1;
        EXPECT_LE(BandY(i) + 2, TextY(i)) << "above line " << i;
    }
    EXPECT_EQ(At(frame, column, BandY(0)), Packed565(FrameSheetRegion("style 0 patch 1").rgb))
        << "no rule above the first line: the top edge shows";
    EXPECT_EQ(At(frame, column, BandY(kItems)), middle) << "none below the last";

    // The enabled lines show the sheet's letters; the disabled line only
    // their colour-6 halves.
    EXPECT_GT(CountInText(frame, TextY(0), kLetters[0]), 0) << "'A' of line 0";
    EXPECT_GT(CountInText(frame, TextY(2), kLetters[0]), 0) << "'A' of line 2";
    EXPECT_GT(CountInText(frame, TextY(kDisabledItem), kHalfLetters[0]), 0)
        << "the disabled line's 'A' in colour 6";
    EXPECT_EQ(CountInText(frame, TextY(kDisabledItem), kLetters[0]), 0)
        << "no full-colour letter on the disabled line";
    for (int32_t i : {0, 1, 2, 4, 5}) {
        for (uint32_t half : kHalfLetters) {
            EXPECT_EQ(CountInText(frame, TextY(i), half), 0) << "line " << i << " is enabled";
        }
    }

    // The hand: 32 x 32 of icon cells 128, 129, 144 and 145 from 8 left of
    // the window, half a line above the cursor line's top; it is all that
    // lies left of the window.
    const int32_t handY = HandY(kCursor);
    const Lit left = LitIn(frame, 0, 0, 2 * kMenuX, kHeight);
    EXPECT_EQ(left.x0, 2 * (kMenuX - 8));
    EXPECT_EQ(left.x1, 2 * kMenuX - 1);
    EXPECT_EQ(left.y0, 2 * handY);
    EXPECT_EQ(left.Height(), 64);
    EXPECT_EQ(left.count, 16 * 64);
    EXPECT_EQ(At(frame, kMenuX - 4, handY + 4), Packed565(IconCellColour(128)));
    EXPECT_EQ(At(frame, kMenuX - 4, handY + 20), Packed565(IconCellColour(144)));
    EXPECT_EQ(At(frame, kMenuX + 12, handY + 4), Packed565(IconCellColour(129)))
        << "over the frame";
}

TEST_F(GlMenuCapture, OneDownWordRedrawsOnlyTheRowsOfTheTwoBarsAndTheTwoHands)
{
    const float wave = m_g->m_Clock.m_fWave;
    const std::vector<uint16_t> before = Frame();
    EXPECT_EQ(m_menu.Input(0x2), CYr6Menu::kMoved);
    ASSERT_EQ(m_menu.m_->m_nCursor, kCursor + 1);
    const std::vector<uint16_t> after = Frame();
    ASSERT_EQ(m_g->m_Clock.m_fWave, wave) << "the clock is held";

    const int32_t lineHeight = m_menu.m_->m_nLineHeight;
    auto within = [&](int32_t y, int32_t top, int32_t height) {
        return y >= 2 * top && y < 2 * (top + height);
    };
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const size_t at = static_cast<size_t>(y) * kSide + x;
            if (before[at] != after[at]) {
                rows.push_back(y);
                break;
            }
        }
    }
    ASSERT_FALSE(rows.empty());
    int32_t inOldBar = 0;
    int32_t inNewBar = 0;
    for (int32_t y : rows) {
        const bool bars =
            within(y, BandY(kCursor), lineHeight) || within(y, BandY(kCursor + 1), lineHeight);
        const bool hands = within(y, HandY(kCursor), 32) || within(y, HandY(kCursor + 1), 32);
        EXPECT_TRUE(bars || hands) << "window row " << y << " changed";
        inOldBar += within(y, BandY(kCursor), lineHeight) ? 1 : 0;
        inNewBar += within(y, BandY(kCursor + 1), lineHeight) ? 1 : 0;
    }
    EXPECT_EQ(inOldBar, 2 * lineHeight) << "the old bar's rows all changed";
    EXPECT_EQ(inNewBar, 2 * lineHeight) << "the new bar's rows all changed";

    // The hand left of the window moved down by one line height.
    const Lit handBefore = LitIn(before, 0, 0, 2 * kMenuX, kHeight);
    const Lit handAfter = LitIn(after, 0, 0, 2 * kMenuX, kHeight);
    EXPECT_EQ(handAfter.y0 - handBefore.y0, 2 * lineHeight);
    EXPECT_EQ(handAfter.x0, handBefore.x0);
    EXPECT_EQ(handAfter.count, handBefore.count);
}
