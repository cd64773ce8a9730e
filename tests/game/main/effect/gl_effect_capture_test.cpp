#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/menu/gl_capture.h"
#include "support/eff_writer.h"
#include "support/gl_root_fixture.h"
#include "support/pixel565.h"
#include "support/texture_writer.h"
#include "support/top_view.h"

namespace {

// Top view: 20 window pixels a unit, the origin at the window's centre.
constexpr float kPixelsPerUnit = 20.0f;
constexpr float kStepMs = 33.0f;

// The texture's four 8 x 8 quadrants: top-left, top-right, bottom-left,
// bottom-right of the picture.
constexpr uint32_t kQuadrants[4] = {0xFF4020, 0x20FF40, 0x4020FF, 0xFFFF80};

// Where the ring stands and its band's radii; the beam runs from the quad's
// centre along +y to kBeamEnd, kBeamHalfWidth to each side.
constexpr float kRingX = -6.0f;
constexpr float kRingInner = 1.5f;
constexpr float kRingOuter = 2.0f;
constexpr float kBeamEnd = 6.0f;
constexpr float kBeamHalfWidth = 0.25f;

// The window pixel under the point (x, y) of the top view.
uint16_t TopAt(const std::vector<uint16_t>& frame, float x, float y)
{
    return TopViewPixel(frame, kPixelsPerUnit, x, y);
}

TexturePicture QuadrantPicture()
{
    TexturePicture picture;
    picture.width = 16;
    picture.height = 16;
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            picture.indices.push_back(static_cast<uint8_t>(1 + (x / 8) + 2 * (y / 8)));
        }
    }
    for (int32_t i = 0; i < 4; ++i) {
        uint8_t* entry = &picture.palette[static_cast<size_t>(1 + i) * 4];
        entry[0] = static_cast<uint8_t>(kQuadrants[i] >> 16);
        entry[1] = static_cast<uint8_t>(kQuadrants[i] >> 8);
        entry[2] = static_cast<uint8_t>(kQuadrants[i]);
        entry[3] = 255;
    }
    return picture;
}

EffVecKeyDesc Fixed(float x, float y, float z)
{
    EffVecKeyDesc key;
    key.min = {x, y, z};
    key.max = {x, y, z};
    return key;
}

// A part of unit scale at `at` (effect order), white, without culling.
EffTrackDesc Part(uint8_t polyType, EffVecKeyDesc at)
{
    EffTrackDesc t;
    t.polyType = polyType;
    t.life = 2000;
    t.renderFlags = 0x800;
    t.vecKeys[0][0] = at;
    t.vecKeys[2][0] = Fixed(1, 1, 1);
    t.keyCounts = {1, 0, 1, 0, 1, 0};
    return t;
}

EffEmitterDesc StartAtOnce(uint8_t track)
{
    EffEmitterDesc e;
    e.target = track;
    return e;
}

// Track 0: a textured quad from (-1, -1) to (1, 1) whose colour key fades
// from white to 0x80 grey over 1,000 ms; it starts track 1, a ring band of
// diameters 3 and 4 around (kRingX, 0), and track 2, a beam from it to
// (0, kBeamEnd). All lie flat at height 0.
EffFileDesc Scene()
{
    EffFileDesc desc;
    desc.textures[0] = "quads";
    EffTrackDesc quad = Part(0, Fixed(0, 0, 0));
    quad.colorKeys[0][1] = {1000, 0, {255, 0x80, 0x80, 0x80}};
    quad.keyCounts[4] = 2;
    quad.emitters = {StartAtOnce(1), StartAtOnce(2)};
    desc.tracks[0] = quad;
    EffTrackDesc ring = Part(1, Fixed(kRingX, 0, 0));
    ring.cornerA = {2 * kRingInner, 0, 0};
    ring.cornerB = {2 * kRingOuter, 0, 0};
    desc.tracks[1] = ring;
    EffTrackDesc beam = Part(15, Fixed(0, 0, kBeamEnd));
    beam.cornerA = {-kBeamHalfWidth, 0, 0};
    beam.cornerB = {kBeamHalfWidth, 0, 0};
    desc.tracks[2] = beam;
    return desc;
}

// The effect written with the test writer, loaded through the file layer
// with its texture and started as a field work on the OpenGL device at
// 960 x 544 (headless), in front of a camera whose matrices the test sets;
// frames draw the display layers and are captured back.
class GlEffectCapture : public GlRootTest {
protected:
    void SetUp() override
    {
        GlRootTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_mngr = &m_g->m_EffectMngr;
        m_mngr->ReleaseAll();
        m_mngr->Init();
        m_temp.WriteFile("data/effect/eff/scene.eff", WriteEff(Scene()));
        m_temp.WriteFile("data/effect/texture/quads.itp", WriteItp(1004, QuadrantPicture()));
        ASSERT_EQ(m_mngr->LoadFromEffectDir(&m_def, "eff/scene.eff", 0, 0, 1), 1);
        ASSERT_NE(m_def, nullptr);
        ASSERT_GE(m_def->m_anTexId[0], 0);
        TopView();
    }
    void TearDown() override
    {
        if (m_mngr != nullptr) {
            m_mngr->KillEffect(&m_work);
            m_mngr->ReleaseEffect(&m_def, 1, 0);
            m_mngr->ReleaseAll();
            m_mngr->RunDeferredRelease();
        }
        GlRootTest::TearDown();
    }

    // Straight down at the origin, orthographic, at kPixelsPerUnit.
    void TopView() { SetTopView(m_g->m_Camera, kPixelsPerUnit); }

    void Start()
    {
        const CVector origin(0.0f, 0.0f, 0.0f, 0.0f);
        const CVector one(1.0f, 1.0f, 1.0f, 0.0f);
        ASSERT_NE(m_mngr->PutEffect3(&m_work, nullptr, &origin, nullptr, nullptr, origin, one,
                                     nullptr, m_def, nullptr, 0, 0, 0, 0),
                  nullptr);
        m_mngr->Calc(0.0f, 0);
    }
    // Steps of 33 ms up to `ms` since the start, the last one shorter.
    void RunTo(float ms)
    {
        while (m_time < ms) {
            const float dt = std::min(kStepMs, ms - m_time);
            m_mngr->Calc(dt, 0);
            m_time += dt;
        }
    }
    // One frame of the effect's layers on black, captured.
    std::vector<uint16_t> Frame()
    {
        CWindow& window = m_g->m_Window;
        EXPECT_TRUE(gl_capture::BeginFrame(window));
        m_mngr->Draw(0);
        for (CDispObjList& layer : m_mngr->m_aDispList) {
            layer.Draw();
            layer.m_nCount = 0;
        }
        EXPECT_TRUE(gl_capture::FinishFrame(window));
        return gl_capture::Capture(window);
    }

    // Started on a battle actor standing at the origin, turned by `yaw`,
    // the work facing as the actor does.
    void StartOnActor(float yaw)
    {
        m_body = BtChrObj{};
        m_body.m_fYaw = yaw;
        m_actor = BtChrWork{};
        m_actor.m_pBody = &m_body;
        ASSERT_NE(m_mngr->PutEffect0(&m_work, nullptr, &m_actor, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, m_def, nullptr, 0, CBattleEffect::kFaceYaw,
                                     1, 0.0f, 0),
                  nullptr);
        m_mngr->Calc(0.0f, 0);
    }

    CEffectMngr* m_mngr = nullptr;
    BtChrObj m_body{};
    BtChrWork m_actor{};
    EffData* m_def = nullptr;
    CBattleEffect* m_work = nullptr;
    float m_time = 0.0f;
};

// The quad's texel colour at the top-view point (x, y): u runs with x and v
// with y from its corner (-1, -1).
uint32_t QuadTexel(float x, float y)
{
    const int32_t column = x < 0.0f ? 0 : 1;
    const int32_t row = y < 0.0f ? 0 : 1;
    return kQuadrants[column + 2 * row];
}

void ExpectQuad(const std::vector<uint16_t>& frame, float scale)
{
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {-0.5f, 0.5f}) {
            EXPECT_TRUE(Shows565(TopAt(frame, x, y), QuadTexel(x, y), scale))
                << "at (" << x << ", " << y << "): " << std::hex << TopAt(frame, x, y);
        }
    }
}

void ExpectRingAndBeam(const std::vector<uint16_t>& frame)
{
    for (int32_t step = 0; step < 16; ++step) {
        const float a = static_cast<float>(step) * 0.3926991f;
        const auto at = [&](float r) {
            return TopAt(frame, kRingX + r * std::sin(a), r * std::cos(a));
        };
        EXPECT_NE(at(0.5f * (kRingInner + kRingOuter)), 0) << "on the band, step " << step;
        EXPECT_EQ(at(kRingInner - 0.3f), 0) << "inside the band, step " << step;
        EXPECT_EQ(at(kRingOuter + 0.3f), 0) << "outside the band, step " << step;
    }
    for (float y = 2.0f; y < kBeamEnd - 0.5f; y += 0.5f) {
        EXPECT_NE(TopAt(frame, 0.0f, y), 0) << "on the beam at " << y;
        EXPECT_NE(TopAt(frame, 0.7f * kBeamHalfWidth, y), 0) << "on the beam at " << y;
        EXPECT_EQ(TopAt(frame, 2.0f * kBeamHalfWidth, y), 0) << "beside the beam at " << y;
        EXPECT_EQ(TopAt(frame, -2.0f * kBeamHalfWidth, y), 0) << "beside the beam at " << y;
    }
    EXPECT_EQ(TopAt(frame, 0.0f, kBeamEnd + 0.5f), 0) << "beyond the beam's end";
    EXPECT_EQ(TopAt(frame, 8.0f, -8.0f), 0) << "background";
    EXPECT_EQ(TopAt(frame, -1.5f, -1.5f), 0) << "background";
}

TEST_F(GlEffectCapture, TheQuadFadesWithItsKeyColourAndRingAndBeamFollowTheirPaths)
{
    Start();
    struct Moment {
        float ms;
        float scale; // the key colour's grey level / 255
    };
    const Moment moments[] = {
        {0.0f, 1.0f},
        {500.0f, (255.0f + 128.0f) * 0.5f / 255.0f},
        {1000.0f, 128.0f / 255.0f},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.ms);
        RunTo(m.ms);
        const std::vector<uint16_t> frame = Frame();
        ExpectQuad(frame, m.scale);
        ExpectRingAndBeam(frame);
        // Nothing is drawn left of the ring or above the beam.
        const gl_capture::Lit lit =
            gl_capture::LitIn(frame, 0, 0, gl_capture::kWidth, gl_capture::kHeight);
        EXPECT_GT(lit.count, 0);
        EXPECT_GE(lit.x0, static_cast<int32_t>(480 + kPixelsPerUnit * (kRingX - kRingOuter)) - 1);
        EXPECT_LE(lit.y0, static_cast<int32_t>(272 - kPixelsPerUnit * kBeamEnd) + 1);
    }
}

TEST_F(GlEffectCapture, AWorkOnABattleActorTurnedBy90DegreesStaysUprightAndTurnsWithIt)
{
    StartOnActor(90.0f);
    const std::vector<uint16_t> frame = Frame();
    // The quad still lies flat: seen from above it covers its square, each
    // quadrant shown whole, each where its neighbour stood before the turn.
    const float points[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    int turned = 0;
    for (int i = 0; i < 4; ++i) {
        const uint16_t shown = TopAt(frame, points[i][0], points[i][1]);
        EXPECT_NE(shown, 0) << "the quad covers (" << points[i][0] << ", " << points[i][1] << ")";
        EXPECT_FALSE(Shows565(shown, QuadTexel(points[i][0], points[i][1]), 1.0f))
            << "the quad is turned at " << i;
        for (int step : {1, 3}) {
            const float* from = points[(i + step) % 4];
            turned += Shows565(shown, QuadTexel(from[0], from[1]), 1.0f) ? step : 0;
        }
    }
    EXPECT_TRUE(turned == 4 || turned == 12) << "a quarter turn, one way for every quadrant";
    // The beam along the work's +y now lies across: flat, its width seen.
    EXPECT_EQ(TopAt(frame, 0.0f, 4.0f), 0) << "no beam where it stood unturned";
    const bool left = TopAt(frame, -4.0f, 0.0f) != 0;
    const bool right = TopAt(frame, 4.0f, 0.0f) != 0;
    EXPECT_NE(left, right) << "the beam lies along x, on one side";
}

TEST_F(GlEffectCapture, AHiddenWorkDrawsNothingAndAResetGivesTheSameCapture)
{
    Start();
    RunTo(500.0f);
    const std::vector<uint16_t> before = Frame();
    ExpectQuad(before, (255.0f + 128.0f) * 0.5f / 255.0f);

    HideEffectWork(&m_work);
    const std::vector<uint16_t> hidden = Frame();
    EXPECT_EQ(gl_capture::LitIn(hidden, 0, 0, gl_capture::kWidth, gl_capture::kHeight).count, 0);
    ShowEffectWork(&m_work);

    m_g->m_Window.SimulateDeviceLoss(2);
    const std::vector<uint16_t> after = Frame();
    EXPECT_TRUE(after == before) << "the frame after the reset matches the one before";
}

} // namespace
