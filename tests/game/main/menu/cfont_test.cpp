#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cfreetypefont.h"
#include "menu_fixture.h"

namespace {

class FontTest : public MenuDrawTest {
protected:
    CFont& Font() { return m_g->m_Font; }
    int Width(const std::string& text, float scale = 1.0f)
    {
        return Font().GetTextWidth(text.c_str(), scale, nullptr, nullptr, 1.0f);
    }
    // The sheet cells (u, v in texels, from the left top corner) of the
    // last sheet draw, one a byte.
    std::vector<std::pair<int, int>> Cells(const stCueCommand& draw)
    {
        const std::vector<DeviceVertex2D> strip = Vertices2D(draw);
        std::vector<std::pair<int, int>> cells;
        for (size_t i = 1; i < strip.size(); i += 4) {
            cells.emplace_back(static_cast<int>(strip[i].u * 256.0f + 0.5f) - 1,
                               static_cast<int>(strip[i].v * 512.0f + 0.5f) - 1);
        }
        return cells;
    }
};

TEST_F(FontTest, FixedAndProportionalWidths)
{
    FontFileContents font = MakeTestFont();
    font.glyphs[0x41] = GlyphEntry(9);
    font.glyphs[0x883F] = GlyphEntry(3); // below A[1]: the code itself
    font.glyphs[0x100] = GlyphEntry(4);  // 0x8840, A[1]: less gap 1
    font.glyphs[0x8FF] = GlyphEntry(5);  // 0x903F, below A[2]: less gap 1
    font.glyphs[0x1C0] = GlyphEntry(7);  // 0x9040, A[2]: less gap 2
    font.glyphs[0x42] = GlyphEntry(0);   // no width
    LoadFont(WriteFontFile(font));

    int width = -1;
    int height = -1;
    EXPECT_EQ(Font().GetTextWidth("\x88\xEA" "A\x88\xEA" "B\x88\xEA", 1.5f, &width, &height,
                                  1.0f),
              96);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 24);

    Font().m_nSize = 0;
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"\x81\x40", 16}, {" ", 8},        {"A", 9},        {"B", 0},
        {"\x88\x3F", 3},  {"\x88\x40", 4}, {"\x90\x3F", 5}, {"\x90\x40", 7},
        {"A ", 17},       {"\x81\x40\x88\x3F", 19},
        {"\x88", 6}, // a lead byte cut off at the end counts as a single byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Width(c.text), c.width) << c.text;
    }

    font.glyphs.resize(0x100);
    LoadFont(WriteFontFile(font));
    Font().m_nSize = 0;
    EXPECT_EQ(Width("\x88\x3F"), 0) << "a glyph index at or past n counts no width";
    EXPECT_EQ(Width("A"), 9);
}

TEST_F(FontTest, SheetTextIsOneStripOfHalfSizeCells)
{
    LoadFont(WriteFontFile(MakeTestFont()));
    Open();
    EXPECT_EQ(Font().DrawString(10, 20, "ABC", 0, 0, 0, 0, 0xFF8040, 0.0f, 1.0f, 1.0f, 1.0f), 24);
    std::vector<stCueCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<DeviceVertex2D> strip = Vertices2D(draws[0]);
    ASSERT_EQ(strip.size(), 12u);
    EXPECT_FLOAT_EQ(strip[0].x, 10.0f);
    EXPECT_FLOAT_EQ(strip[0].y, 36.0f);
    EXPECT_FLOAT_EQ(strip[3].x, 18.0f);
    EXPECT_FLOAT_EQ(strip[3].y, 20.0f);
    EXPECT_EQ(strip[0].diffuse, 0xFFFF8040u);
    EXPECT_EQ(Cells(draws[0]),
              (std::vector<std::pair<int, int>>{{16, 192}, {32, 192}, {48, 192}}));

    // 0x81 0x5C draws as two line cells; the caller's bytes stay.
    char text[] = "a\x81\x5C";
    Font().DrawString(0, 0, text, 0, 0, 0, 0, 0xFFFFFF, 0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(std::string(text), "a\x81\x5C");
    draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(Cells(draws[1]),
              (std::vector<std::pair<int, int>>{{16, 256}, {224, 320}, {224, 320}}));

    // The diamond, and every '-' as the line cell.
    Font().DrawString(0, 0, "\x81\x9F-!", 0, 0, 0, 0, 0xFFFFFF, 0.0f, 1.0f, 1.0f, 1.0f);
    draws = Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(Cells(draws[2]),
              (std::vector<std::pair<int, int>>{{0, 320}, {8, 320}, {224, 320}, {16, 128}}));

    // The ellipsis stays with the letters on the sheet, from its own two
    // halves, so that "destroyed…" is drawn in one face.
    Font().DrawString(0, 0, "d\x81\x63", 0, 0, 0, 0, 0xFFFFFF, 0.0f, 1.0f, 1.0f, 1.0f);
    draws = Draws();
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(Cells(draws[3]),
              (std::vector<std::pair<int, int>>{{64, 256}, {32, 320}, {48, 320}}));

    // A full-width digit or space stays on the sheet too, from its wide
    // cell (in the row at 480, one every 22 texels): its first byte
    // reads texels 1 to 15, its second 15 to 29, each at the letters' own
    // scale, so that "It's 00." keeps the letters' face and size.
    EXPECT_EQ(Font().DrawString(0, 0, "s\x82\x4F\x82\x58\x81\x40", 0, 0, 0, 0, 0xFFFFFF, 0.0f,
                                1.0f, 1.0f, 1.0f),
              56);
    draws = Draws();
    ASSERT_EQ(draws.size(), 5u);
    EXPECT_EQ(Cells(draws[4]),
              (std::vector<std::pair<int, int>>{{48, 288},
                                                {0, 480},
                                                {14, 480},
                                                {198, 480},
                                                {212, 480},
                                                {220, 480},
                                                {234, 480}}));
    const std::vector<DeviceVertex2D> wide = Vertices2D(draws[4]);
    ASSERT_EQ(wide.size(), 28u);
    for (size_t byte = 1; byte < 7; ++byte) {
        const float across = wide[byte * 4 + 3].u * 256.0f - wide[byte * 4 + 1].u * 256.0f;
        EXPECT_NEAR(across, 14.0f, 0.01f) << "byte " << byte << " at the letters' scale";
        EXPECT_FLOAT_EQ(wide[byte * 4 + 3].x - wide[byte * 4 + 1].x, 8.0f);
    }
    Close();
}

TEST_F(FontTest, BadFontFilesAreRefusedAndSheetTextStillDraws)
{
    const std::string good = WriteFontFile(MakeTestFont());
    std::string hugeCount = good;
    hugeCount[192] = '\xFF';
    hugeCount[195] = '\x7F';
    std::string hugeBitmap = good;
    const size_t sizeAt = 196 + 4 * 0x8840;
    hugeBitmap[sizeAt + 3] = '\x40';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no count", good.substr(0, 195)},
        {"count past the end", hugeCount},
        {"glyphs cut", good.substr(0, 196 + 8)},
        {"no block size", good.substr(0, sizeAt + 2)},
        {"block past the end", hugeBitmap},
        {"block cut", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        LoadFont(c.bytes);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("CFont::Load: ./data/system/pspfont.dat"), std::string::npos) << log;
        EXPECT_EQ(Font().m_lpGlyph, nullptr);
        EXPECT_EQ(Font().m_lpFont, nullptr);
        EXPECT_EQ(Width("\x88\xEA" "A"), 0);
        Open();
        EXPECT_EQ(Font().DrawString(0, 0, "\x88\xEA", 0, 0, 0, 0, 0, 0, 1, 1, 1), 0);
        EXPECT_EQ(Font().DrawString(0, 0, "ABC", 0, 0, 0, 0, 0, 0, 1, 1, 1), 24);
        EXPECT_EQ(Draws().size(), 1u) << "sheet text only";
        Close();
    }
}

} // namespace
