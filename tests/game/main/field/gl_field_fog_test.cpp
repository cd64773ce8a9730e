/*
 * Draws the fogged wall twice, with the fog mode on and then off, and compares one near and one
 * far point of it with the expected colours. The camera and the fog range are set once in SetUp;
 * each point is carried through the camera's combined matrix to find its pixel in the captured
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/main/menu/gl_capture.h"
#include "gl_field_fixture.h"
#include "support/pixel565.h"
#include "system/cmatrix.h"

namespace {

constexpr uint32_t kFogRgb = 0xFF0000;
constexpr uint32_t kModeFog = 0x10;

// The sample field's wall (x 20) drawn in the map's fogged kind, seen along
// its length by the camera from (15, -49, 14): its near end lies about 35
// from the eye, its far end about 90.
class GlFieldFog : public GlFieldTest {
protected:
    void SetUp() override
    {
        GlFieldTest::SetUp();
        sample_field::stOptions options;
        options.foggedWall = true;
        ASSERT_TRUE(LoadField(options));
        CCamera& camera = m_g->m_Camera;
        camera.Init(&m_g->m_SaveData.m_Camera);
        camera.SetYaw(0.0f);
        camera.SetPitch(10.0f);
        camera.SetDistance(50.0f);
        camera.SetTarget(15.0f, 0.0f, 5.0f);
        camera.Update(0, 0);
        m_g->UpdateMapModel(&m_g->m_Map);
        CFog& fog = m_g->m_Map.m_Fog;
        fog.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
        // The range falls between the two points tested: from the eye, (20, -15, 8) is about 35
        // away, short of 40, and (20, 40, 2) about 90, beyond 70.
        fog.SetNear(40.0f);
        fog.SetFar(70.0f);
        fog.SetDensity(0.0f);
    }
    // The pixel under the world point, through the camera's matrices.
    static uint16_t PixelAt(const std::vector<uint16_t>& frame, const CMatrix& viewProj,
                            const CVector& p)
    {
        const CVector clip = TransformPoint(p, viewProj);
        const float nx = clip.x / clip.w;
        const float ny = clip.y / clip.w;
        // Keeps the sample off the window's edge: at 0.95 the column is 1.95 * 0.5 * 960 = 936.
        EXPECT_LT(std::fabs(nx), 0.95f);
        EXPECT_LT(std::fabs(ny), 0.95f);
        const auto px = static_cast<int32_t>((nx + 1.0f) * 0.5f * gl_capture::kWidth);
        const auto py = static_cast<int32_t>((1.0f - ny) * 0.5f * gl_capture::kHeight);
        // Rows of the capture are kSide pixels apart, not kWidth.
        return frame[static_cast<size_t>(py) * gl_capture::kSide + px];
    }
};

TEST_F(GlFieldFog, TheFarWallTurnsToTheFogColourAndTheNearOneKeepsItsOwn)
{
    const CVector nearWall(20.0f, -15.0f, 8.0f);
    const CVector farWall(20.0f, 40.0f, 2.0f);
    const CMatrix& viewProj = m_g->m_Camera.m_mViewProj;
    struct stCase {
        bool fogMode;
        uint32_t nearRgb;
        uint32_t farRgb;
    };
    for (const stCase& c : {stCase{true, sample_field::kWallRgb, kFogRgb},
                            stCase{false, sample_field::kWallRgb, sample_field::kWallRgb}}) {
        SCOPED_TRACE(c.fogMode);
        if (c.fogMode) {
            m_g->m_SaveData.SetMode(kModeFog);
        } else {
            // Both cases share one game, so the bit set by the first must be cleared here or the
            // second would still draw fog.
            m_g->m_SaveData.ClearMode(kModeFog);
        }
        const std::vector<uint16_t> frame = Frame();
        const uint16_t nearPixel = PixelAt(frame, viewProj, nearWall);
        const uint16_t farPixel = PixelAt(frame, viewProj, farWall);
        EXPECT_TRUE(Shows565(nearPixel, c.nearRgb)) << std::hex << nearPixel;
        EXPECT_TRUE(Shows565(farPixel, c.farRgb)) << std::hex << farPixel;
    }
}

} // namespace
