#include "game/main/savedata/save_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/menu_fixture.h"
#include "support/png_check.h"
#include "support/texture_writer.h"
#include "system/cpu.h"
#include "system/file_path_guard.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

std::vector<uint8_t> WorkImage(uint8_t value = 0)
{
    return std::vector<uint8_t>(static_cast<size_t>(kIconRowBytes) * kIconHeight, value);
}

Rgb PixelAt(const std::vector<uint8_t>& rgb, int x, int y)
{
    const size_t at = static_cast<size_t>(y) * kIconRowBytes + static_cast<size_t>(x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

// A width x height picture of 5-6-5 pixels, rows packed, each pixel from
// pixelOf(x, y).
template <class PixelOf>
std::vector<uint16_t> Screen(int32_t width, int32_t height, PixelOf pixelOf)
{
    std::vector<uint16_t> screen(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            screen[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(pixelOf(x, y));
        }
    }
    return screen;
}

TEST(SaveIcon, AUniformScreenGivesAUniformIconWithTheLowBitsFilled)
{
    struct Case {
        uint16_t pixel;
        Rgb expected;
    };
    const Case cases[] = {{0xFFFF, {255, 255, 255}},
                          {0xF800, {255, 0, 0}},
                          {0x07E0, {0, 255, 0}},
                          {0x0000, {0, 0, 0}},
                          // red 0x80 | 0x04, green 0x80 | 0x04, blue 0x40 | 0x02
                          {0x8408, {0x84, 0x84, 0x42}}};
    const int32_t stride = 512;
    for (const Case& c : cases) {
        std::vector<uint16_t> screen(static_cast<size_t>(stride) * 272, c.pixel);
        std::vector<uint8_t> rgb = WorkImage(0x55);
        ShrinkCapture(screen.data(), 480, 272, stride, rgb.data());
        for (int y : {0, 80, 159}) {
            for (int x : {0, 144, 287}) {
                EXPECT_EQ(PixelAt(rgb, x, y), c.expected) << std::hex << c.pixel;
            }
        }
    }
}

TEST(SaveIcon, EachPixelIsTheMeanOfItsBox)
{
    // 576 x 320: every output pixel has a 2 x 2 box, here black and white
    // columns, so each channel is 510 / 2.
    const int32_t width = 576;
    const int32_t height = 320;
    const std::vector<uint16_t> screen =
        Screen(width, height, [](int32_t x, int32_t) { return x % 2 != 0 ? 0xFFFF : 0x0000; });
    std::vector<uint8_t> rgb = WorkImage();
    ShrinkCapture(screen.data(), width, height, width, rgb.data());
    EXPECT_EQ(PixelAt(rgb, 0, 0), (Rgb{127, 127, 127}));
    EXPECT_EQ(PixelAt(rgb, 287, 159), (Rgb{127, 127, 127}));
}

TEST(SaveIcon, ASmallCaptureSamplesTheNearestPixel)
{
    // 100 x 50, each pixel's red holding its column / 4 and blue its row.
    const int32_t width = 100;
    const int32_t height = 50;
    const std::vector<uint16_t> screen =
        Screen(width, height, [](int32_t x, int32_t y) { return (x / 4) << 11 | y % 32; });
    std::vector<uint8_t> rgb = WorkImage();
    ShrinkCapture(screen.data(), width, height, width, rgb.data());
    auto red = [](int32_t column) {
        const int32_t c = (column / 4) << 3;
        return static_cast<uint8_t>(c | (c & 0xE0) >> 5);
    };
    for (int j : {0, 1, 143, 287}) {
        const int32_t column = (2 * j + 1) * width / (2 * kIconWidth);
        EXPECT_EQ(PixelAt(rgb, j, 0)[0], red(column)) << "column " << j;
    }
    // Row 159's centre lies in source row 49.
    EXPECT_EQ(PixelAt(rgb, 0, 159)[2], (49 % 32) << 3 | ((49 % 32) << 3 & 0xE0) >> 5);

    const uint16_t one = 0xF800;
    std::vector<uint8_t> single = WorkImage();
    ShrinkCapture(&one, 1, 1, 1, single.data());
    EXPECT_EQ(PixelAt(single, 287, 159), (Rgb{255, 0, 0})) << "a one-pixel capture";
}

// A palette of four entries: 0 clear, 1 opaque red, 2 half-transparent
// blue, 3 opaque green.
std::vector<uint8_t> LogoPalette()
{
    std::vector<uint8_t> palette(256 * 4, 0);
    const uint8_t entries[4][4] = {
        {9, 9, 9, 0}, {255, 0, 0, 255}, {0, 0, 255, 128}, {0, 255, 0, 255}};
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 4; ++c) {
            palette[static_cast<size_t>(i) * 4 + c] = entries[i][c];
        }
    }
    return palette;
}

TEST(SaveIcon, TheLogoBlendsByItsAlpha)
{
    const std::vector<uint8_t> palette = LogoPalette();
    const std::vector<uint8_t> logo = {0, 1, 2, 0};
    std::vector<uint8_t> rgb = WorkImage(100);
    ASSERT_TRUE(BlendLogo(rgb.data(), logo.data(), palette.data(), 2, 2, false));
    EXPECT_EQ(PixelAt(rgb, 0, 0), (Rgb{100, 100, 100})) << "alpha 0 keeps the picture";
    EXPECT_EQ(PixelAt(rgb, 1, 0), (Rgb{255, 0, 0})) << "alpha 255 replaces it";
    // (255 x 128 + 100 x 127) / 255 = 177; (100 x 127) / 255 = 49.
    EXPECT_EQ(PixelAt(rgb, 0, 1), (Rgb{49, 49, 177}));
    EXPECT_EQ(PixelAt(rgb, 2, 0), (Rgb{100, 100, 100})) << "nothing past the logo";
}

TEST(SaveIcon, ATiledLogoIsReadBlockByBlock)
{
    // 32 x 16: four blocks of 16 x 8. Block 1 (x 16-31, rows 0-7) is red,
    // block 2 (x 0-15, rows 8-15) green, the others clear.
    const std::vector<uint8_t> palette = LogoPalette();
    std::vector<uint8_t> logo(32 * 16, 0);
    std::fill(logo.begin() + 128, logo.begin() + 256, 1);
    std::fill(logo.begin() + 256, logo.begin() + 384, 3);
    std::vector<uint8_t> rgb = WorkImage(100);
    ASSERT_TRUE(BlendLogo(rgb.data(), logo.data(), palette.data(), 32, 16, true));
    EXPECT_EQ(PixelAt(rgb, 0, 0), (Rgb{100, 100, 100}));
    EXPECT_EQ(PixelAt(rgb, 16, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(rgb, 31, 7), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(rgb, 15, 8), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelAt(rgb, 16, 8), (Rgb{100, 100, 100}));

    EXPECT_FALSE(BlendLogo(rgb.data(), logo.data(), palette.data(), 24, 16, true))
        << "a tiled logo of part blocks is refused";
}

TEST(SaveIcon, ALogoLargerThanTheIconIsCut)
{
    const std::vector<uint8_t> palette = LogoPalette();
    // Wider: its columns past 287 must not spill into the next row.
    std::vector<uint8_t> wide(320 * 1, 1);
    std::vector<uint8_t> rgb = WorkImage(100);
    ASSERT_TRUE(BlendLogo(rgb.data(), wide.data(), palette.data(), 320, 1, false));
    EXPECT_EQ(PixelAt(rgb, 287, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelAt(rgb, 0, 1), (Rgb{100, 100, 100}));
    // Taller: nothing is written past the last row (the sanitizers watch).
    std::vector<uint8_t> tall(static_cast<size_t>(16) * 200, 3);
    ASSERT_TRUE(BlendLogo(rgb.data(), tall.data(), palette.data(), 16, 200, true));
    EXPECT_EQ(PixelAt(rgb, 15, 159), (Rgb{0, 255, 0}));
}

// The started global object in a temp root; the capture slot holds a
// picture the test fills.
class MakeSaveIcon : public StartedWindowTest {
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        m_g->m_Window.SetDataRoot("./data");
    }
    void TearDown() override
    {
        if (m_g != nullptr && m_block != nullptr) {
            m_g->m_Capture.m_apBuffer[1] = nullptr;
            CPU::Del(m_block);
        }
        StartedWindowTest::TearDown();
        SetDataRootFolder(nullptr);
    }
    // Slot 1 holds a screen of one colour, placed at a block offset that is
    // not 64-byte aligned.
    void FillCapture(uint16_t pixel)
    {
        const int32_t side = m_g->m_Window.GetOffscreenSize();
        ASSERT_GE(side, 480);
        m_block = CPU::New(side * side * 2 + 64, "testcap");
        ASSERT_NE(m_block, nullptr);
        m_g->m_Capture.m_apBuffer[1] = m_block;
        uint16_t* pixels = CScreenCapture::AlignedPixels(m_block);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(pixels) % 64, 0u);
        std::fill(pixels, pixels + static_cast<size_t>(side) * side, pixel);
    }

    void* m_block = nullptr;
};

TEST_F(MakeSaveIcon, TheIconIsA288By160PngWithTheLogoOnTop)
{
    FillCapture(0x001F);
    // A linear (1000) and a tiled (1004) logo of 32 x 16 with one opaque
    // yellow pixel at (20, 2), in the second block of a tiled one.
    TexturePicture logo;
    logo.width = 32;
    logo.height = 16;
    logo.indices.assign(32 * 16, 0);
    logo.indices[2 * 32 + 20] = 1;
    logo.palette[4 + 0] = 255;
    logo.palette[4 + 1] = 255;
    logo.palette[4 + 3] = 255;
    for (int32_t version : {1000, 1004}) {
        m_temp.WriteFile("data/savefile/iconlogo.itp", WriteItp(version, logo));
        std::vector<uint8_t> png(kIconBufferBytes);
        const uint32_t length = m_g->m_SaveData.MakeSaveIcon(png.data(), kIconBufferBytes);
        ASSERT_GT(length, 0u) << version;
        const PngCheck check = CheckPng(png.data(), length);
        ASSERT_TRUE(check.ok) << check.error;
        EXPECT_EQ(check.width, 288u);
        EXPECT_EQ(check.height, 160u);
        auto at = [&](int x, int y) {
            const size_t i = static_cast<size_t>(y) * kIconRowBytes + static_cast<size_t>(x) * 3;
            return Rgb{check.rgb[i], check.rgb[i + 1], check.rgb[i + 2]};
        };
        EXPECT_EQ(at(20, 2), (Rgb{255, 255, 0})) << "the logo's pixel, version " << version;
        EXPECT_EQ(at(4, 2), (Rgb{0, 0, 255})) << "a clear logo pixel, version " << version;
        EXPECT_EQ(at(100, 100), (Rgb{0, 0, 255})) << "the screen, version " << version;
        EXPECT_EQ(m_g->m_TexMgr.FindSlot("iconlogo"), -1) << "the logo is released";
    }
}

TEST_F(MakeSaveIcon, WithoutALogoTheIconIsTheScreenAndASmallBufferIsRefused)
{
    FillCapture(0xF800);
    std::vector<uint8_t> png(kIconBufferBytes);
    const uint32_t length = m_g->m_SaveData.MakeSaveIcon(png.data(), kIconBufferBytes);
    const PngCheck check = CheckPng(png.data(), length);
    ASSERT_TRUE(check.ok) << check.error;
    EXPECT_EQ(check.rgb[0], 255);
    EXPECT_EQ(check.rgb[1], 0);
    EXPECT_EQ(m_g->m_SaveData.MakeSaveIcon(png.data(), 64), 0u);
}

} // namespace
