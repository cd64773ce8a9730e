#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/cmotionblur.h"
#include "game/main/effect/cscreenoverlay.h"
#include "game/main/effect/cshimmer.h"
#include "game/main/menu/gl_capture.h"
#include "support/eff_writer.h"
#include "support/gl_root_fixture.h"
#include "support/pixel565.h"
#include "support/texture_writer.h"
#include "support/top_view.h"
#include "system/cyr6calc.h"

namespace {

using gl_capture::kHeight;
using gl_capture::kSide;
using gl_capture::kWidth;

constexpr int32_t kBars = 16;

// The window's pixels of a capture, row by row, without the target's
// spare columns.
std::vector<uint16_t> WindowPixels(const std::vector<uint16_t>& frame)
{
    std::vector<uint16_t> out;
    out.reserve(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y) {
        const auto row = frame.begin() + static_cast<ptrdiff_t>(y) * kSide;
        out.insert(out.end(), row, row + kWidth);
    }
    return out;
}

// The started global on the OpenGL device at 960 x 544; frames end the way
// the game's frame ends: the screen capture is taken before the present
// and flipped after it.
class GlShimmerCapture : public GlRootTest {
protected:
    void SetUp() override
    {
        GlRootTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Made without pixels: white.
        m_g->m_nTexWhite =
            static_cast<int16_t>(m_g->m_TexMgr.CreateTexture("white", 8, 8, nullptr, nullptr, 0));
        ASSERT_GE(m_g->m_nTexWhite, 0);
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_MotionBlur.Clear();
            m_g->m_Shimmer.Release();
            for (CScreenOverlay& overlay : m_g->m_aOverlay) {
                overlay.Release();
            }
            m_g->RunDeferredRequests();
        }
        GlRootTest::TearDown();
    }

    // One frame of `draw` on black with the shimmer's capture at its end,
    // the capture of the window read back.
    std::vector<uint16_t> Frame(const std::function<void()>& draw, bool capture)
    {
        CWindow& window = m_g->m_Window;
        EXPECT_TRUE(gl_capture::BeginFrame(window));
        draw();
        if (capture) {
            m_g->m_Shimmer.Capture();
        }
        EXPECT_TRUE(gl_capture::FinishFrame(window));
        m_g->m_Shimmer.Flip();
        m_g->RunDeferredRequests();
        return gl_capture::Capture(window);
    }

    // The current capture texture over the whole screen, point sampled, in
    // the blur's vertical strips (a plain DrawTexRect insets its UVs).
    void DrawCurrentCapture()
    {
        const CWindow& window = m_g->m_Window;
        const float size = static_cast<float>(window.GetOffscreenSize());
        CYr6Calc::DrawTexRectSliced(m_g->m_Shimmer.GetCurrentTex(), 0, 0, 480, 272, 0.0f, 0.0f,
                                    static_cast<float>(window.m_width) / size,
                                    static_cast<float>(window.m_height) / size, 0xFFFFFFFF, 64);
    }
};

// Sixteen bars of distinct colours across the screen.
void DrawBars()
{
    for (int32_t i = 0; i < kBars; ++i) {
        const uint32_t rgb =
            static_cast<uint32_t>((i * 16) << 16 | (255 - i * 16) << 8 | ((i * 53) & 0xFF));
        CYr6Calc::FillRect2D(0xFF000000 | rgb, i * 30, 0, 30, 272, 0.0f);
    }
}

TEST_F(GlShimmerCapture, ACapturedFrameDrawnBackIsThePreviousFrameExactly)
{
    CShimmer& shimmer = m_g->m_Shimmer;
    shimmer.Init();
    EXPECT_EQ(shimmer.GetCurrentTex(), -1);

    const std::vector<uint16_t> bars = WindowPixels(Frame(DrawBars, true));
    ASSERT_GE(shimmer.GetCurrentTex(), 0);
    EXPECT_STREQ(m_g->m_TexMgr.GetName(shimmer.GetCurrentTex()), "SHIMMER0");
    EXPECT_NE(bars[5], bars[kWidth - 5]) << "the bars differ";

    const std::vector<uint16_t> back = WindowPixels(Frame([&] { DrawCurrentCapture(); }, true));
    ASSERT_EQ(back.size(), bars.size());
    int32_t differ = 0;
    for (size_t i = 0; i < back.size(); ++i) {
        differ += back[i] != bars[i] ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << "pixels that differ from the captured frame";

    // The names run on from SHIMMER1 (the frame drawn back) and come round
    // to SHIMMER0 after ten.
    EXPECT_STREQ(m_g->m_TexMgr.GetName(shimmer.GetCurrentTex()), "SHIMMER1");
    for (int32_t n = 2; n <= 10; ++n) {
        Frame(DrawBars, true);
        ASSERT_GE(shimmer.GetCurrentTex(), 0);
        EXPECT_EQ(std::string(m_g->m_TexMgr.GetName(shimmer.GetCurrentTex())),
                  "SHIMMER" + std::to_string(n % 10));
    }
}

TEST_F(GlShimmerCapture, BlurAtHalfLevelOverAFrameThatWentBlackShowsGrey)
{
    m_g->m_Shimmer.Init();
    CMotionBlur& blur = m_g->m_MotionBlur;
    blur.BlurSwitch(0, 0x80FFFFFF, 0, 0, 0);
    blur.Update(16.0f);
    ASSERT_EQ(blur.m_nLevel, 12800u);

    Frame([] { CYr6Calc::FillRect2D(0xFFFFFFFF, 0, 0, 480, 272, 0.0f); }, true);
    const std::vector<uint16_t> frame = Frame([&] { blur.Draw(); }, true);
    // 128 of 255 of the white frame over black.
    for (int32_t y : {0, 100, 271}) {
        for (int32_t x : {0, 240, 479}) {
            const uint16_t pixel = gl_capture::At(frame, x, y);
            EXPECT_TRUE(Within565(pixel, 0x808080, 1))
                << "at (" << x << ", " << y << "): " << std::hex << pixel;
        }
    }
}

// A picture of one opaque colour, or with `leftClear` transparent in its
// left half.
std::string Sheet(int32_t width, int32_t height, uint32_t argb, bool leftClear)
{
    TexturePicture picture;
    picture.width = width;
    picture.height = height;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            picture.indices.push_back(leftClear && x < width / 2 ? 0 : 1);
        }
    }
    picture.palette[4] = static_cast<uint8_t>(argb >> 16);
    picture.palette[5] = static_cast<uint8_t>(argb >> 8);
    picture.palette[6] = static_cast<uint8_t>(argb);
    picture.palette[7] = static_cast<uint8_t>(argb >> 24);
    return WriteItp(1004, picture);
}

// The leftmost and rightmost lit pixel of window row `y`.
std::pair<int32_t, int32_t> LitSpan(const std::vector<uint16_t>& frame, int32_t y)
{
    const gl_capture::Lit lit = gl_capture::LitIn(frame, 0, y, kWidth, y + 1);
    return {lit.x0, lit.x1};
}

TEST_F(GlShimmerCapture, ACutInPanelDrawsItsLayersBetweenItsMembersCorners)
{
    // The portrait is clear on its left half, red on its right; the colour
    // band is half-transparent green, the background blue.
    m_temp.WriteFile("data/effect/texture/face.itp", Sheet(512, 16, 0xFFFF0000, true));
    m_temp.WriteFile("data/effect/texture/eftx000.itp", Sheet(512, 256, 0x8000FF00, false));
    m_temp.WriteFile("data/effect/texture/cti_bk00.itp", Sheet(512, 256, 0xFF0000FF, false));
    CScreenOverlay& panel = m_g->m_aOverlay[1];
    panel.Clear();
    panel.LoadTextures("face");
    for (int i = 0; i < 3; ++i) {
        ASSERT_GE(panel.m_anTex[i], 0) << "texture " << i;
    }
    panel.SetScreenPos(240.0f, 0.0f);
    panel.Start(0, 1);
    panel.Update(100.0f);
    panel.Update(500.0f);
    ASSERT_EQ(panel.m_nState, CScreenOverlay::kHolding);
    panel.m_fTotal = 0.0f;

    const std::vector<uint16_t> frame = Frame([&] { panel.Draw(); }, false);
    // Member 1's corners at 0.9 of (-72, 72) on top and (-48, 48) below,
    // about the panel's x of 240, in window pixels.
    const auto top = LitSpan(frame, 0);
    EXPECT_NEAR(top.first, 2 * 175, 2);
    EXPECT_NEAR(top.second, 2 * 305, 2);
    const auto bottom = LitSpan(frame, kHeight - 1);
    EXPECT_NEAR(bottom.first, 2 * 197, 3);
    EXPECT_NEAR(bottom.second, 2 * 283, 3);

    // Right of the centre the opaque portrait covers the layers below it;
    // left of it the grey base under half the green band, plus a quarter
    // of the blue background added.
    EXPECT_TRUE(Within565(gl_capture::At(frame, 260, 136), 0xFF0000, 0))
        << std::hex << gl_capture::At(frame, 260, 136);
    EXPECT_TRUE(Within565(gl_capture::At(frame, 220, 136), 0x1F9F5E, 2))
        << std::hex << gl_capture::At(frame, 220, 136);
}

// Vertical stripes 16 window pixels wide in three colours.
void DrawStripes()
{
    constexpr uint32_t kStripes[3] = {0xFFFF2020, 0xFF20FF20, 0xFF2020FF};
    for (int32_t i = 0; i < 60; ++i) {
        CYr6Calc::FillRect2D(kStripes[i % 3], i * 8, 0, 8, 272, 0.0f);
    }
}

TEST_F(GlShimmerCapture, AHeatHazeQuadShowsThePreviousFrameNudgedByAtMostItsOffsets)
{
    // A flat quad of 8 x 8 units at the origin, seen from above at 20
    // window pixels a unit: window pixels 400-560 by 192-352.
    EffFileDesc desc;
    desc.textures[0] = "plain";
    EffTrackDesc quad;
    quad.life = 2000;
    quad.renderFlags = 0x800 | 0x2000;
    quad.cornerA = {-4, 0, -4};
    quad.cornerB = {4, 0, 4};
    quad.vecKeys[2][0].min = {1, 1, 1};
    quad.vecKeys[2][0].max = {1, 1, 1};
    quad.keyCounts = {1, 0, 1, 0, 1, 0};
    desc.tracks[0] = quad;
    m_temp.WriteFile("data/effect/eff/haze.eff", WriteEff(desc));
    m_temp.WriteFile("data/effect/texture/plain.itp", Sheet(16, 16, 0xFFFFFFFF, false));

    CEffectMngr& mngr = m_g->m_EffectMngr;
    mngr.ReleaseAll();
    mngr.Init();
    EffData* def = nullptr;
    CBattleEffect* work = nullptr;
    ASSERT_EQ(mngr.LoadFromEffectDir(&def, "eff/haze.eff", 0, 0, 1), 1);
    SetTopView(m_g->m_Camera, 20.0f);
    const CVector origin(0.0f, 0.0f, 0.0f, 0.0f);
    const CVector one(1.0f, 1.0f, 1.0f, 0.0f);
    ASSERT_NE(mngr.PutEffect3(&work, nullptr, &origin, nullptr, nullptr, origin, one, nullptr, def,
                              nullptr, 0, 0, 0, 0),
              nullptr);
    mngr.Calc(0.0f, 0);

    m_g->m_Shimmer.Init();
    const std::vector<uint16_t> stripes = Frame(DrawStripes, true);
    const std::vector<uint16_t> hazed = Frame(
        [&] {
            mngr.Draw(0);
            for (CDispObjList& layer : mngr.m_aDispList) {
                layer.Draw();
                layer.m_nCount = 0;
            }
        },
        false);
    EXPECT_EQ(mngr.m_bHazeDrawn, 1);

    // Inside the quad every pixel is a stripe pixel of its row at most
    // 0.005 of the 1024 capture (6 pixels) to either side.
    constexpr int32_t kReach = 6;
    int32_t astray = 0;
    std::vector<uint16_t> seen;
    for (int32_t y = 200; y < 344; ++y) {
        for (int32_t x = 408; x < 552; ++x) {
            const uint16_t pixel = hazed[static_cast<size_t>(y) * kSide + x];
            bool found = false;
            for (int32_t d = -kReach; d <= kReach && !found; ++d) {
                found = stripes[static_cast<size_t>(y) * kSide + x + d] == pixel;
            }
            astray += found ? 0 : 1;
            if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) {
                seen.push_back(pixel);
            }
        }
    }
    EXPECT_EQ(astray, 0) << "pixels that are no stripe within reach";
    EXPECT_EQ(seen.size(), 3u) << "the three stripe colours show through";
    EXPECT_EQ(hazed[static_cast<size_t>(100) * kSide + 100], 0) << "outside the quad";

    mngr.KillEffect(&work);
    mngr.ReleaseEffect(&def, 1, 0);
    mngr.ReleaseAll();
    mngr.RunDeferredRelease();
}

} // namespace
