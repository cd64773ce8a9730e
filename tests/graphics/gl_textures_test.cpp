/*
 * Draws one fixed scene through several 2D calls of the texture manager and compares the captured
 * pixels with exact colours worked out on the CPU. The fixture loads a palette picture and a
 * quadrant PNG from a pack, and the ids it takes in SetUp are what the draws rely on. DrawScene,
 * Capture and At then lead from screen units to 16-bit pixels, in that order. One test checks
 * colours and positions, the other swaps the palette and then loses the device.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "graphics/ctexmgr.h"
#include "support/texture_files_fixture.h"
#include "support/texture_writer.h"
#include "system/cmatrix.h"
#include "system/vertex2d.h"

namespace {

constexpr int32_t kWidth = 960; // twice the virtual screen
constexpr int32_t kHeight = 544;
constexpr int32_t kSide = 1024; // the capture's row length

// Keeps the top 5, 6 and 5 bits of red, green and blue by truncation, with no rounding, so that
// results can be compared for equality. kFill, 0x20C040, gives 4, 48 and 8, packed as 0x2608.
uint16_t Packed565(const uint8_t* rgb)
{
    return static_cast<uint16_t>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3);
}
uint16_t Packed565(uint32_t rgb)
{
    const uint8_t bytes[3] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb)};
    return Packed565(bytes);
}

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kFill = 0x20C040;
constexpr uint32_t kTurnedFill = 0xC02040;
constexpr uint8_t kColourVertex[3] = {0x80, 0x40, 0xF0};

// 32 x 32 in quadrants: red, transparent, blue, green.
TexturePicture QuadrantPicture()
{
    TexturePicture picture;
    picture.width = 32;
    picture.height = 32;
    const uint32_t colours[4] = {kRed, 0xFFFFFF, kBlue, kGreen};
    for (int i = 0; i < 4; ++i) {
        picture.palette[i * 4] = static_cast<uint8_t>(colours[i] >> 16);
        picture.palette[i * 4 + 1] = static_cast<uint8_t>(colours[i] >> 8);
        picture.palette[i * 4 + 2] = static_cast<uint8_t>(colours[i]);
        // Entry 1 is white with alpha 0: if blending or the alpha test failed, white would show
        // where the tests expect 0.
        picture.palette[i * 4 + 3] = i == 1 ? 0 : 255;
    }
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // Column half plus twice the row half picks the palette entry: texel (20, 5) gives 0 *
            // 2 + 1 = 1, the transparent quadrant.
            picture.indices.push_back(static_cast<uint8_t>((y / 16) * 2 + x / 16));
        }
    }
    return picture;
}

// Textures loaded by name from a pack and drawn with every 2D call on the
// OpenGL device, read back with the screen capture.
class GlTextures : public TextureFilesTest {
protected:
    void SetUp() override
    {
        StartFiles(kWidth, kHeight, HostMakeDevice(HostDeviceBackend::Gl));
        CCLmBuilder pack;
        pack.Raw("pal.itp", WriteItp(1004, m_picture));
        pack.Raw("alpha.png", WritePng(m_quadrants));
        MountPack(pack);
        m_pal = m_texMgr.Load("pal.itp", 0, 0, 0, 0, 0);
        m_png = m_texMgr.Load("alpha.png", 0, 0, 0, 0, 0);
        // A fatal failure here keeps the test body from running, so the draws never see a negative
        // id.
        ASSERT_GE(m_pal, 0);
        ASSERT_GE(m_png, 0);
    }

    // Layout in screen units: the palette picture as a sprite at (8, 8) and
    // transposed at (48, 8); the quadrants turned a half at (80, 8); fills
    // at (120, 8) and, turned an eighth, at (144, 8); the quadrants as
    // vertices at (8, 48); coloured vertices at (48, 48); the red quadrant
    // as a polygon at window pixels (720, 408)-(840, 476).
    void DrawScene()
    {
        Frame([&] { m_window->SetGuState(4, 0x000000, 0); },
              [&] {
                  m_window->SetGuState(7, 0, 0);    // point sampling
                  m_window->SetGuState(0, 0, 0);    // alpha blending
                  m_window->SetGuState(3, 1, 0);    // alpha above 0
                  m_window->SetGuState(10, 1, 0);   // no culling
                  // This picture is drawn one texel to a screen unit, so each texel covers a block
                  // of 2 by 2 pixels.
                  m_texMgr.DrawSprite(m_pal, 8, 8, 40, 24, 0, 0, 1, 1, 0, 1, 0, 0xFFFFFF, 0, 0);
                  m_texMgr.DrawSpriteTransposed(m_pal, 48, 8, 64, 40, 0, 0, 1, 1, 0, 1, 0xFFFFFF,
                                                0);
                  m_texMgr.DrawSprite(m_png, 80, 8, 112, 40, 0, 0, 1, 1, 0, 1,
                                      std::numbers::pi_v<float>, 0xFFFFFF, 0, 0);
                  m_texMgr.DrawFillRect(120, 8, 136, 24, kFill, 0, 1, 0, 0);
                  m_texMgr.DrawFillRect(144, 8, 160, 24, kTurnedFill, 0, 1,
                                        std::numbers::pi_v<float> / 4, 0);
                  // Two opposite corners describe the whole rectangle: texel (0, 0) lands at (8,
                  // 48) and texel (32, 32) at (40, 80).
                  const stVertexUVCS pair[2] = {{0, 0, 255, 255, 255, 255, 8, 48, 0xFFFF, {}},
                                                {32, 32, 255, 255, 255, 255, 40, 80, 0xFFFF, {}}};
                  EXPECT_EQ(m_texMgr.DrawVertices(m_png, pair, 1, 0, 2, 1), 1);
                  const uint8_t* c = kColourVertex;
                  auto plain = [&](int16_t x, int16_t y) {
                      return stVertexCS{c[0], c[1], c[2], 255, x, y, 0xFFFF, {}};
                  };
                  const stVertexCS quad[6] = {plain(48, 48), plain(64, 48), plain(48, 64),
                                              plain(64, 48), plain(64, 64), plain(48, 64)};
                  EXPECT_EQ(m_texMgr.DrawColorVertices(quad, 2, 0, 0), 1);
                  auto corner = [](float u, float v, float x, float y) {
                      return stVertexUVCP{u, v, 255, 255, 255, 255, x, y, 0.5f};
                  };
                  // With identity matrices the positions are already in the -1 to 1 range of the
                  // device: x = 0.5 falls at (0.5 + 1) / 2 * 960 = 720 and y = -0.5 at (1 + 0.5) /
                  // 2 * 544 = 408. Texture coordinates from 0.1 to 0.4 stay inside the red
                  // quadrant, which ends at 0.5.
                  const stVertexUVCP polygon[6] = {
                      corner(0.1f, 0.1f, 0.5f, -0.5f),  corner(0.4f, 0.1f, 0.75f, -0.5f),
                      corner(0.1f, 0.4f, 0.5f, -0.75f), corner(0.4f, 0.1f, 0.75f, -0.5f),
                      corner(0.4f, 0.4f, 0.75f, -0.75f), corner(0.1f, 0.4f, 0.5f, -0.75f)};
                  const CMatrix identity = MakeIdentityMatrix();
                  EXPECT_EQ(m_texMgr.DrawPolygons(m_png, identity, identity, identity, polygon, 6,
                                                  0, nullptr, nullptr, nullptr, 0),
                            1);
              });
    }

    std::vector<uint16_t> Capture()
    {
        // The buffer holds 1024 rows of 1024 and starts as zeros; the resize then keeps the 544
        // rows of the window. Columns from 960 on remain as the tail of each row, so an index must
        // step by kSide and not by kWidth.
        std::vector<uint16_t> pixels(static_cast<size_t>(kSide) * kSide);
        EXPECT_EQ(m_window->CaptureScreen(pixels.data(), 512, 272, 512, 272, 0, 0), 1);
        pixels.resize(static_cast<size_t>(kSide) * kHeight);
        return pixels;
    }
    // The pixel at the centre of screen unit (x, y).
    static uint16_t At(const std::vector<uint16_t>& frame, int32_t x, int32_t y)
    {
        // Unit (x, y) covers pixels 2x to 2x + 1 and 2y to 2y + 1, and the second of each is read:
        // (8, 8) becomes row 17, column 17.
        return frame[static_cast<size_t>(2 * y + 1) * kSide + 2 * x + 1];
    }

    // Every texel of the palette picture, as a sprite and transposed.
    void ExpectPalettePicture(const std::vector<uint16_t>& frame, const TexturePicture& picture)
    {
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                const uint16_t want = Packed565(picture.Colour(x, y));
                ASSERT_EQ(At(frame, 8 + x, 8 + y), want) << "sprite texel " << x << "," << y;
                // Transposing swaps the offsets: texel (31, 15) is at (39, 23) in the sprite and
                // at (63, 39) here.
                ASSERT_EQ(At(frame, 48 + y, 8 + x), want) << "transposed " << x << "," << y;
            }
        }
    }

    const TexturePicture m_picture = MakeTexturePicture(32, 16, 5, false);
    const TexturePicture m_quadrants = QuadrantPicture();
    int32_t m_pal = -1;
    int32_t m_png = -1;
};

TEST_F(GlTextures, EveryCallShowsItsExactColoursAtTheDoubledPositions)
{
    DrawScene();
    const std::vector<uint16_t> frame = Capture();
    ExpectPalettePicture(frame, m_picture);

    // Quadrant centres: turned a half, each shows the opposite one.
    const struct {
        int32_t x, y;
        uint16_t want;
        const char* what;
    } points[] = {
        {88, 16, Packed565(kGreen), "turned, top left"},
        {104, 16, Packed565(kBlue), "turned, top right"},
        {88, 32, 0, "turned, bottom left (transparent)"},
        {104, 32, Packed565(kRed), "turned, bottom right"},
        {128, 16, Packed565(kFill), "fill"},
        {152, 16, Packed565(kTurnedFill), "turned fill"},
        {144, 8, 0, "outside the turned fill"},
        {16, 56, Packed565(kRed), "vertices, top left"},
        {32, 56, 0, "vertices, top right (transparent)"},
        {16, 72, Packed565(kBlue), "vertices, bottom left"},
        {32, 72, Packed565(kGreen), "vertices, bottom right"},
        {56, 56, Packed565(kColourVertex), "coloured vertices"},
        {390, 221, Packed565(kRed), "polygon"},
        {300, 221, 0, "beside the polygon"},
    };
    // The corner (144, 8) would be filled if the turn were ignored. Turned an eighth about (152,
    // 16), the square reaches 11.3 units along each axis, and the corner's distances of 8 and 8
    // add up to 16, which is past its edge.
    for (const auto& p : points) {
        EXPECT_EQ(At(frame, p.x, p.y), p.want) << p.what;
    }
    // The vertices draw every texel of the quadrants.
    for (int32_t y = 0; y < 32; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            const uint8_t* colour = m_quadrants.Colour(x, y);
            ASSERT_EQ(At(frame, 8 + x, 48 + y), colour[3] == 0 ? 0 : Packed565(colour))
                << x << "," << y;
        }
    }
}

TEST_F(GlTextures, APaletteSwapShowsInTheNextFrameAndSurvivesAReset)
{
    DrawScene();
    TexturePicture swapped = m_picture;
    for (int i = 0; i < 5; ++i) {
        swapped.palette[i * 4] = static_cast<uint8_t>(250 - i * 50);
        swapped.palette[i * 4 + 1] = static_cast<uint8_t>(i * 30);
        swapped.palette[i * 4 + 2] = static_cast<uint8_t>(100 + i * 20);
    }
    ASSERT_EQ(m_texMgr.SetPalette(m_pal, swapped.palette.data(), 256), 1);
    DrawScene();
    const std::vector<uint16_t> before = Capture();
    ExpectPalettePicture(before, swapped);

    // The palette is not set again after the loss, so a matching frame means that the swapped
    // colours came back and not the loaded ones.
    m_window->SimulateDeviceLoss(2);
    DrawScene();
    OnDevice([](HostDevice& device) { EXPECT_EQ(device.Status(), HostDeviceStatus::Ok); });
    const std::vector<uint16_t> after = Capture();
    EXPECT_TRUE(after == before) << "the frame after the reset matches the one before";
}

} // namespace
