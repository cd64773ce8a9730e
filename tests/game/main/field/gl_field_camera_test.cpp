#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/main/menu/gl_capture.h"
#include "gl_field_fixture.h"
#include "support/pixel565.h"
#include "system/cvector.h"

namespace {

constexpr float kStepMs = 33.0f;
// The share of the gap a followed look-at closes in one 33 ms step:
// 70 x 33 x 0.000125.
constexpr float kFollowShare = 70.0f * kStepMs * 0.000125f;
constexpr float kDistance = 60.0f;
constexpr float kPitch = 45.0f;
constexpr float kMarkerHalf = 2.0f;
constexpr float kMarkerZ = 0.01f;
// The leader walks 0.1 a step toward the region's border (x) and 0.05
// along it (y).
constexpr float kStepX = 0.1f;
constexpr float kStepY = 0.05f;

struct stScreenBox {
    float x0, y0, x1, y1;
};

// The leader walking out of the walled camera region of the sample field
// while the camera follows it, each step updated and drawn on the OpenGL
// device with the camera's own matrices.
class GlFieldCamera : public GlFieldTest {
protected:
    void SetUp() override
    {
        GlFieldTest::SetUp();
        sample_field::stOptions options;
        options.cameraRegionWalls = true;
        ASSERT_TRUE(LoadField(options));
        ASSERT_GT(m_g->m_SaveData.m_ChrWorkNum, 0);
        m_leader = m_g->m_SaveData.GetChrWork(0);
        m_leader->m_afPos[0] = 0.0f;
        m_leader->m_afPos[1] = 0.0f;
        m_leader->m_afPos[2] = 0.0f;

        m_g->m_Clock.m_bPaused = 0;
        m_g->m_Clock.m_dwTime = 1000;
        m_g->m_Clock.m_fStep = kStepMs;
        m_cam = &m_g->m_Camera;
        m_cam->Init(&m_g->m_SaveData.m_Camera);
        m_param = m_cam->m_pParam;
        m_cam->SetYaw(0.0f);
        m_cam->SetPitch(kPitch);
        m_cam->SetDistance(kDistance);
        m_cam->SetTarget(0.0f, 0.0f, 0.0f);
        m_cam->SetFollowChr(0);
        m_cam->Update(0, 0);
        m_g->UpdateMapModel(&m_g->m_Map);
    }

    // One field step: the leader moves, the camera's moves and update run.
    void Step()
    {
        m_leader->m_afPos[0] += kStepX;
        m_leader->m_afPos[1] += kStepY;
        m_g->m_Clock.m_dwTime += static_cast<uint32_t>(kStepMs);
        m_g->m_Clock.m_fStep = kStepMs;
        m_cam->UpdateMoves();
        m_cam->Update(0, 0);
    }
    CVector LookAt() const
    {
        return CVector(m_param->m_afTarget[0], m_param->m_afTarget[1], m_param->m_afTarget[2]);
    }

    // Where the test's own camera (yaw 0, the pitch and distance above, the
    // default field of view, the window's shape) shows the world point p
    // while looking at `at`, in window pixels.
    static void Project(const CVector& at, const CVector& p, float* px, float* py)
    {
        const float pitch = kPitch * 0.017453292f;
        const CVector eye(at.x, at.y - kDistance * std::cos(pitch),
                          at.z + kDistance * std::sin(pitch));
        const CVector forward(0.0f, std::cos(pitch), -std::sin(pitch));
        const CVector up(0.0f, std::sin(pitch), std::cos(pitch));
        const CVector d(p.x - eye.x, p.y - eye.y, p.z - eye.z);
        const float depth = d.x * forward.x + d.y * forward.y + d.z * forward.z;
        const float e = 1.333333f / std::tan(CCamera::kDefaultFov / 2.0f);
        const float aspect = static_cast<float>(gl_capture::kWidth) / gl_capture::kHeight;
        const float nx = e / aspect * d.x / depth;
        const float ny = e * (d.x * up.x + d.y * up.y + d.z * up.z) / depth;
        *px = (nx + 1.0f) * 0.5f * gl_capture::kWidth;
        *py = (1.0f - ny) * 0.5f * gl_capture::kHeight;
    }
    // The window rectangle the marker covers, by the test's projection.
    static stScreenBox ProjectedMarker(const CVector& at)
    {
        stScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
        for (const float x : {-kMarkerHalf, kMarkerHalf}) {
            for (const float y : {-kMarkerHalf, kMarkerHalf}) {
                float px = 0.0f;
                float py = 0.0f;
                Project(at, CVector(x, y, kMarkerZ), &px, &py);
                box = {std::fmin(box.x0, px), std::fmin(box.y0, py), std::fmax(box.x1, px),
                       std::fmax(box.y1, py)};
            }
        }
        return box;
    }
    // The marker's pixels in a frame drawn now.
    gl_capture::Lit CapturedMarker()
    {
        const std::vector<uint16_t> frame = Frame();
        return gl_capture::PixelsWhere(
            0, 0, gl_capture::kWidth, gl_capture::kHeight,
            [&](size_t i) { return Shows565(frame[i], sample_field::kMarkerRgb); });
    }
    // The captured marker covers the projected rectangle within 2 pixels.
    void ExpectMarkerWhereProjected(const CVector& at)
    {
        const stScreenBox want = ProjectedMarker(at);
        const gl_capture::Lit got = CapturedMarker();
        ASSERT_GT(got.count, 0);
        EXPECT_NEAR(got.x0, want.x0, 2.0f);
        EXPECT_NEAR(got.x1 + 1, want.x1, 2.0f);
        EXPECT_NEAR(got.y0, want.y0, 2.0f);
        EXPECT_NEAR(got.y1 + 1, want.y1, 2.0f);
    }

    CCamera* m_cam = nullptr;
    CameraParam* m_param = nullptr;
    ChrWork* m_leader = nullptr;
};

TEST_F(GlFieldCamera, TheLookAtFollowsTheLeaderThenSlidesAlongTheRegionBorder)
{
    constexpr int kSteps = 100;
    constexpr float kBorder = sample_field::kRegionBorderX;
    ASSERT_EQ(m_g->m_Map.m_nCameraMesh, 1);
    {
        SCOPED_TRACE("step 0");
        ExpectMarkerWhereProjected(LookAt());
    }
    std::vector<float> markerX(kSteps + 1, 0.0f);
    int crossed = 0;
    for (int step = 1; step <= kSteps; ++step) {
        SCOPED_TRACE(step);
        const CVector before = LookAt();
        Step();
        const CVector at = LookAt();
        const float lx = m_leader->m_afPos[0];
        const float ly = m_leader->m_afPos[1];
        // Inside the region the look-at chases the leader; outside it chases
        // the leader's point on the border.
        const bool inside = lx < kBorder;
        const float wantX = inside ? lx : kBorder;
        EXPECT_NEAR(at.x, before.x + (wantX - before.x) * kFollowShare, 1e-4f);
        EXPECT_NEAR(at.y, before.y + (ly - before.y) * kFollowShare, 1e-4f);
        EXPECT_LE(at.x, kBorder + 1e-4f);
        crossed += inside ? 0 : 1;
        if (step == 30) {
            ExpectMarkerWhereProjected(at);
        }
        if (step == 10 || step == 30 || step >= 80) {
            const gl_capture::Lit marker = CapturedMarker();
            ASSERT_GT(marker.count, 0);
            markerX[step] = 0.5f * static_cast<float>(marker.x0 + marker.x1);
        }
    }
    EXPECT_GT(crossed, 50);
    // On the border the look-at keeps its x and still follows in y.
    EXPECT_NEAR(LookAt().x, kBorder, 1e-3f);
    EXPECT_GT(LookAt().y, 4.0f);
    // The marker crossed the screen while the look-at followed the leader,
    // and stays put across the border once the look-at rests on it.
    EXPECT_GT(markerX[10] - markerX[30], 30.0f);
    EXPECT_LT(std::fabs(markerX[100] - markerX[80]), 3.0f);
    ExpectMarkerWhereProjected(LookAt());
}

} // namespace
