/*
 * Checks the drawing helpers by what they really send to the device. A test opens a frame, calls
 * one helper, reads the recorded draws back and then closes the frame, so sizes, positions and
 * texture windows are compared as numbers. The banner tests move the banner's start against a
 * clock they set themselves and also look at the state that drawing leaves behind. The cell
 * lookups are called directly and need no frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "menu/menu_fixture.h"

namespace {

// The screen rectangle and texture window of one recorded draw, from its
// device vertices (sprites) or its polygon vertices (quads with a second
// colour).
struct TexturedBox {
    // Screen pixels on the 480 x 272 screen, y growing downwards.
    float x0, y0, x1, y1;
    // Fractions of the texture from 0 to 1, which is why the tests write them as texels over the
    // texture size.
    float u0, v0, u1, v1;
};

// Adds a 256 x 256 font texture to the menu fixture. The expected fractions in the letter tests
// are worked out for that size, so changing it changes them all.
class LargeLetters : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        m_font = m_g->m_TexMgr.CreateTexture("c_font", 256, 256, nullptr, nullptr, 0);
        // The slot is checked before it is narrowed to 16 bits below.
        ASSERT_GE(m_font, 0);
        m_g->m_nTexFont = static_cast<int16_t>(m_font);
    }

    // Takes the extremes over all vertices, so the result does not depend on vertex order. It also
    // hides a mirrored or turned picture; tests that care about orientation read the vertices
    // themselves.
    TexturedBox BoxOf(const stCueCommand& draw)
    {
        // The box starts inside out, so the first vertex replaces every bound. A draw without
        // vertices would come back with these huge values.
        TexturedBox box{1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, -1e9f, -1e9f};
        auto take = [&](float x, float y, float u, float v) {
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
            box.u0 = std::min(box.u0, u);
            box.v0 = std::min(box.v0, v);
            box.u1 = std::max(box.u1, u);
            box.v1 = std::max(box.v1, v);
        };
        if (IsPolygon(draw)) {
            for (const CVertex& v : Polygon(draw)) {
                // Polygon positions run from -1 to 1 around the screen centre: x -1 becomes 0 and
                // x 1 becomes 480, y 1 becomes 272. After this both kinds of draw are in the same
                // pixels.
                take(v.m_pos.x * 240.0f + 240.0f, v.m_pos.y * 136.0f + 136.0f, v.m_uv.x,
                     v.m_uv.y);
            }
        } else {
            for (const DeviceVertex2D& v : Vertices2D(draw)) {
                take(v.x, v.y, v.u, v.v);
            }
        }
        return box;
    }

    int32_t m_font = -1;
};

TEST_F(LargeLetters, LetterCellsFollowTheSheet)
{
    // Letters take cells 0 to 25 and digits start at 32, so '7' is 32 + 7 = 39. The last three
    // characters get 0, the same answer as 'A', so the cell alone does not tell a caller that a
    // character has no picture.
    const struct {
        char c;
        int cell;
    } cases[] = {{'A', 0}, {'Z', 25}, {'!', 26}, {'.', 28}, {'0', 32}, {'7', 39}, {'9', 41},
                 {'?', 0}, {'a', 0}, {' ', 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CGlobal::GetLargeLetterCell(c.c), c.cell) << c.c;
    }

    Open();
    // Cells are 32 texels square, eight to a row: 39 = 4 x 8 + 7 gives texels 224, 128. The bottom
    // edge is 20 + 30 = 50, since the sizes passed are width 40 and height 30.
    m_g->DrawLargeLetter('7', 10, 20, 40, 30, 0xFFFFFFFF, 0);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const TexturedBox box = BoxOf(draws[0]);
    EXPECT_FLOAT_EQ(box.x0, 10.0f);
    EXPECT_FLOAT_EQ(box.y1, 50.0f);
    EXPECT_FLOAT_EQ(box.u0, 224.0f / 256.0f) << "cell 39: column 7";
    EXPECT_FLOAT_EQ(box.v0, 128.0f / 256.0f) << "row 4";
    EXPECT_FLOAT_EQ(box.u1, 1.0f);
    Close();
}

TEST_F(LargeLetters, LargeTextSitsBigAndSmallLettersOnOneBaseline)
{
    Open();
    // The second string holds one size digit for each character, 0 for big and 1 for small. The
    // space has a digit too and advances by it, although it records no draw.
    m_g->DrawLargeText(100, 50, 1.0f, "A B", "001", 0xFFFFFFFF);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u) << "the space draws nothing";
    const TexturedBox big = BoxOf(draws[0]);
    const TexturedBox small = BoxOf(draws[1]);
    EXPECT_FLOAT_EQ(big.x0, 100.0f);
    EXPECT_FLOAT_EQ(big.y0, 51.0f);
    EXPECT_FLOAT_EQ(big.x1 - big.x0, 31.0f);
    EXPECT_FLOAT_EQ(small.x0, 100.0f + 24.0f + 24.0f) << "a big letter and a big space advance 24";
    EXPECT_FLOAT_EQ(small.y0, 57.0f);
    EXPECT_FLOAT_EQ(small.y1 - small.y0, 24.0f);
    Close();

    Open();
    // The size string is shorter than the text here. The second letter's x depends only on the
    // advance of the first.
    m_g->DrawLargeText(0, 0, 1.0f, "BA", "1", 0xFFFFFFFF);
    const auto after = Draws();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_FLOAT_EQ(BoxOf(after[1]).x0, 19.0f) << "a small letter advances 19; the sizes end";
    Close();
}

TEST_F(LargeLetters, BannerCentresEachLineByItsOwnWidth)
{
    // One size for each character of the text. The lower-case n breaks the line and has a 0 here,
    // so the sizes after it stay in step with their letters.
    const uint8_t sizes[] = {33, 26, 26, 26, 26, 0, 33, 26, 26, 26, 26, 26, 26, 26, 26, 33};
    Open();
    m_g->DrawBannerText("PARTYnADVANTAGE!", sizes, 0xFF9DE9F9, 0xFF000000, 1.0f, 1.0f, 1.0f);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u + 15u) << "the band and 15 letters";
    const TexturedBox band = BoxOf(draws[0]);
    EXPECT_FLOAT_EQ(band.x0, 0.0f);
    EXPECT_FLOAT_EQ(band.y0, 96.0f);
    EXPECT_FLOAT_EQ(band.x1, 480.0f);
    EXPECT_FLOAT_EQ(band.y1, 144.0f);
    // Line 0 is 137 x 0.9 wide, line 1 274 x 0.9; two lines start at y 88.
    const TexturedBox p = BoxOf(draws[1]);
    EXPECT_FLOAT_EQ(p.x0, 178.0f);
    EXPECT_FLOAT_EQ(p.y0, 88.0f - 33.0f + 32.0f);
    EXPECT_FLOAT_EQ(p.x1 - p.x0, 33.0f);
    // Draw 0 is the band and 1 to 5 are the first line; the line break records nothing, so the
    // second line begins at draw 6.
    const TexturedBox a = BoxOf(draws[6]);
    EXPECT_FLOAT_EQ(a.x0, 116.0f);
    EXPECT_FLOAT_EQ(a.y0, 120.0f - 33.0f + 32.0f);
    const TexturedBox d = BoxOf(draws[7]);
    // The advance 33 x 0.9 = 29.7 counts as 29. The smaller letter starts lower, at y 125 against
    // 119.
    EXPECT_FLOAT_EQ(d.x0, 116.0f + 29.0f);
    EXPECT_FLOAT_EQ(d.y0, 120.0f - 26.0f - 1.0f + 32.0f);
    Close();
}

TEST_F(LargeLetters, ChainBannerShowsOnlyForChainedBattlesAndEndsTheAdvantageBanner)
{
    m_g->m_Clock.m_dwTime = 10000;
    m_g->m_dwChainBannerStart = m_g->m_Clock.m_dwTime;
    m_g->m_nChainBattle = 1;
    Open();
    m_g->DrawChainBanner();
    EXPECT_TRUE(Draws().empty()) << "a first battle has no banner";
    Close();

    m_g->m_nChainBattle = 2;
    Open();
    m_g->DrawChainBanner();
    EXPECT_EQ(Draws().size(), 1u + 14u) << "the band and \"2CHAINED\" \"BATTLE\"";
    Close();

    // Faded out while the capture fades in: nothing, and no advantage banner.
    m_g->m_dwAdvantageBannerStart = 1234;
    m_g->m_Capture.FadeIn(1.0f, 0);
    // The start is moved back by 800 while the clock stands still, which gives the banner that
    // age.
    m_g->m_dwChainBannerStart = m_g->m_Clock.m_dwTime - 800;
    Open();
    m_g->DrawChainBanner();
    EXPECT_TRUE(Draws().empty());
    Close();
    // Drawing has a side effect here: it clears the other banner's start. The 1234 set above only
    // makes the reset to 0 visible.
    EXPECT_EQ(m_g->m_dwAdvantageBannerStart, 0u);
}

TEST_F(LargeLetters, AdvantageBannerNeedsItsStartAndAKind)
{
    // The battle is built in a local buffer, so nothing else ends its life: the pointer in the
    // global is cleared and the destructor called by hand at the end.
    alignas(CBattle) unsigned char block[sizeof(CBattle)];
    auto* battle = new (block) CBattle();
    m_g->m_pBattle = battle;
    m_g->m_Clock.m_dwTime = 10000;
    // The kind is already a valid one, so only the start, 1000 ahead of the clock, holds the
    // banner back.
    m_g->m_dwAdvantageBannerStart = m_g->m_Clock.m_dwTime + 1000;
    battle->m_nAdvantageKind = 2;
    Open();
    m_g->DrawAdvantageBanner();
    EXPECT_TRUE(Draws().empty()) << "not started yet";
    Close();

    m_g->m_dwAdvantageBannerStart = m_g->m_Clock.m_dwTime;
    Open();
    m_g->DrawAdvantageBanner();
    EXPECT_EQ(Draws().size(), 1u + 15u);
    Close();

    battle->m_nAdvantageKind = 5;
    Open();
    m_g->DrawAdvantageBanner();
    EXPECT_TRUE(Draws().empty()) << "kinds above 4 show nothing";
    Close();

    battle->m_nAdvantageKind = 1;
    // The kind is valid again, so it is the age of 2000 that ends the banner and writes 0 into its
    // start.
    m_g->m_dwAdvantageBannerStart = m_g->m_Clock.m_dwTime - 2000;
    Open();
    m_g->DrawAdvantageBanner();
    EXPECT_TRUE(Draws().empty());
    Close();
    EXPECT_EQ(m_g->m_dwAdvantageBannerStart, 0u) << "faded out: the banner ends";
    m_g->m_pBattle = nullptr;
    battle->~CBattle();
}

TEST_F(LargeLetters, FullScreenPictureReadsTheTurnedStripColumns)
{
    // The texture is 256 high and the screen 272, so the lowest 16 screen lines come from the
    // columns right of texel 480.
    const int32_t picture = m_g->m_TexMgr.CreateTexture("picture", 512, 256, nullptr, nullptr, 0);
    ASSERT_GE(picture, 0);
    Open();
    m_g->DrawFullScreenPicture(picture, 0, 0, 0xFFFFFFFF);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto v = Vertices2D(draws[0]);
    ASSERT_EQ(v.size(), 18u);
    // Vertices 0-5 the top, 6-11 the strip's left half, 12-17 its right half,
    // each as top-left, top-right, bottom-left, bottom-left, top-right,
    // bottom-right.
    EXPECT_FLOAT_EQ(v[5].x, 480.0f);
    EXPECT_FLOAT_EQ(v[5].y, 256.0f);
    EXPECT_FLOAT_EQ(v[5].u, 480.0f / 512.0f);
    EXPECT_FLOAT_EQ(v[5].v, 1.0f);
    // Each strip half is 240 x 16 pixels and is stored turned: screen x runs along v, and going
    // down the screen lowers u. The left half reads columns 496 down to 480, the right half 512
    // down to 496.
    const struct {
        int index;
        float x, y, u, v;
    } strip[] = {{6, 0, 256, 496, 0},      {7, 240, 256, 496, 240}, {8, 0, 272, 480, 0},
                 {11, 240, 272, 480, 240}, {12, 240, 256, 512, 0},  {17, 480, 272, 496, 240}};
    for (const auto& s : strip) {
        EXPECT_FLOAT_EQ(v[s.index].x, s.x) << s.index;
        EXPECT_FLOAT_EQ(v[s.index].y, s.y) << s.index;
        EXPECT_FLOAT_EQ(v[s.index].u, s.u / 512.0f) << s.index;
        EXPECT_FLOAT_EQ(v[s.index].v, s.v / 256.0f) << s.index;
    }
    Close();
}

TEST_F(LargeLetters, StretchBarEndsKeepTheirSize)
{
    Open();
    m_g->DrawStretchBar(m_icon, 10, 20, 100, 24, 0.0f, 32.0f, 0xFFFFFFFF);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto v = Vertices2D(draws[0]);
    ASSERT_EQ(v.size(), 8u);
    // The ends stay 16 wide, 10 to 26 and 94 to 110, and the middle takes the other 68 pixels. All
    // three parts read 16 texels each, so only the middle is stretched.
    const float xs[4] = {10, 26, 94, 110};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 2; ++row) {
            const DeviceVertex2D& vertex = v[static_cast<size_t>(column * 2 + row)];
            EXPECT_FLOAT_EQ(vertex.x, xs[column]);
            // Each column bottom first, so that the strip faces the screen.
            EXPECT_FLOAT_EQ(vertex.y, row == 0 ? 44.0f : 20.0f);
            EXPECT_FLOAT_EQ(vertex.u, 16.0f * static_cast<float>(column) / 256.0f);
            EXPECT_FLOAT_EQ(vertex.v, (row == 0 ? 56.0f : 32.0f) / 256.0f);
        }
    }
    Close();
}

TEST_F(LargeLetters, ShortcutLabelNineReadsItsCell)
{
    Open();
    m_g->DrawShortcutLabel(5, 6, 9, 0xFFFFFFFF);
    // Counting 16 texels a label from label 2 at row 16 would put label 9 at row 128. It reads
    // texel 64, 224 instead, in the right half of the sheet.
    m_g->DrawShortcutLabel(5, 6, 2, 0xFFFFFFFF);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    const TexturedBox nine = BoxOf(draws[0]);
    EXPECT_FLOAT_EQ(nine.u0, 64.0f / 128.0f);
    EXPECT_FLOAT_EQ(nine.v0, 224.0f / 256.0f);
    EXPECT_FLOAT_EQ(nine.x1 - nine.x0, 64.0f);
    EXPECT_FLOAT_EQ(nine.y1 - nine.y0, 16.0f);
    const TexturedBox two = BoxOf(draws[1]);
    EXPECT_FLOAT_EQ(two.u0, 0.0f);
    EXPECT_FLOAT_EQ(two.v0, 16.0f / 256.0f);
    Close();
}

TEST_F(LargeLetters, ElementIconCells)
{
    // No expected value is negative, so an output the call did not write would show.
    float u0 = -1, v0 = -1, u1 = -1, v1 = -1;
    ASSERT_TRUE(m_g->GetElementIconRect(&u0, &v0, &u1, &v1, 50));
    EXPECT_FLOAT_EQ(u0, 160.0f / 256.0f);
    EXPECT_FLOAT_EQ(v0, 0.0f);
    EXPECT_FLOAT_EQ(u1, 192.0f / 256.0f);
    EXPECT_FLOAT_EQ(v1, 32.0f / 256.0f);

    // Index 3 is also the party member whose record is looked at. The flag moves the window from
    // row 0 to row 64, and 64 / 256 = 0.25.
    m_g->m_SaveData.m_PartyParam[3].m_dwValueB = PartyParameter::kKnockedOut;
    ASSERT_TRUE(m_g->GetElementIconRect(&u0, &v0, &u1, &v1, 3));
    EXPECT_FLOAT_EQ(u0, 96.0f / 256.0f);
    EXPECT_FLOAT_EQ(v0, 0.25f) << "a knocked-out member reads 64 texels lower";
    EXPECT_FLOAT_EQ(v1, 0.375f);

    for (int n : {13, 14, -1}) {
        EXPECT_FALSE(m_g->GetElementIconRect(&u0, &v0, &u1, &v1, n)) << n;
    }
}

} // namespace
