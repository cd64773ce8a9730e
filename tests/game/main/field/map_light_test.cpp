/*
 * Checks how point lights colour a point and how the scene's map colour, shadow direction and
 * light flags change. The point light tests wrap a list of lights in a placement and compare
 * packed colour words, with alpha in the top byte and red below it. The scene tests start the
 * global object, set a target and then step towards it by frames or by elapsed time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/ops_info.h"
#include "support/null_global_fixture.h"

namespace {

// A placement with an ambient scale, an overflow factor and its lights.
struct Placement {
    explicit Placement(std::vector<stLight> lights, float ambient = 1.0f, float overflow = 0.0f)
        : m_lights(std::move(lights))
    {
        for (int i = 0; i < 3; ++i) {
            m_ops.m_afAmbient[i] = ambient;
        }
        m_ops.m_fOverflow = overflow;
        // The placement points into this object's own vector, so a plain copy would still refer to
        // the lights of its source.
        m_ops.m_pLight = m_lights.empty() ? nullptr : m_lights.data();
        m_ops.m_nLight = static_cast<uint8_t>(m_lights.size());
    }
    // Colours 1 and 2 at `point` from the given words.
    std::pair<uint32_t, uint32_t> At(const CVector& point, const CVector* normal, uint32_t c1,
                                     uint32_t c2 = 0xFF000000) const
    {
        // The colours are parameters by value, so the call changes local copies and the caller's
        // words stay as they were.
        EXPECT_EQ(CGlobal::CalcPointLight(&m_ops, point, normal, &c1, &c2), 1);
        return {c1, c2};
    }
    std::vector<stLight> m_lights;
    OPSInfo m_ops{};
};

// A light at the origin of radius 10, red `red`, intensity 1.
stLight Light(uint8_t red, uint16_t flags = 0, float radius = 10.0f)
{
    stLight light{};
    light.m_abColor[0] = red;
    light.m_fIntensity = 1.0f;
    light.m_fRadius = radius;
    light.m_wFlags = flags;
    return light;
}

TEST(PointLight, WithoutLightsTheColoursAreOnlyScaled)
{
    const Placement p({}, 0.5f, 3.0f);
    const auto [c1, c2] = p.At(CVector(0, 0, 0), nullptr, 0x80C86432u, 0x00402010u);
    // Red 200, green 100 and blue 50 are halved to 0x64, 0x32 and 0x19. The first colour keeps its
    // alpha 0x80, while the second comes back with alpha 0xFF although it went in with 0. The
    // overflow factor 3 adds nothing because no channel passes full.
    EXPECT_EQ(c1, 0x80643219u);
    EXPECT_EQ(c2, 0xFF201008u);
}

TEST(PointLight, ReachOfALight)
{
    const CVector up(0.0f, 0.0f, 1.0f);
    const CVector down(0.0f, 0.0f, -1.0f);
    // Strength falls evenly with distance: 200 x (1 - 5 / 10) = 100. Radius 0 must be handled
    // apart, as distance over radius would be 0 / 0 there. With the normal flag the expected
    // values fit a factor of 0 for a normal towards the light, 1 for one away from it and 0.5
    // where the point has no direction to the light, giving 200 x 0.5 = 100.
    const struct {
        const char* what;
        stLight light;
        CVector point;
        const CVector* normal;
        uint32_t red;
    } cases[] = {
        {"half way", Light(200), CVector(0, 5, 0), nullptr, 100},
        {"radius 0", Light(200, 0, 0.0f), CVector(0, 0, 0), nullptr, 0},
        {"on the radius", Light(200), CVector(0, 10, 0), nullptr, 0},
        {"switched off", Light(200, stLight::kFlagOff), CVector(0, 5, 0), nullptr, 0},
        // The point lies below the light: a normal up faces it.
        {"normal towards", Light(200, stLight::kFlagNormal), CVector(0, 0, -5), &up, 0},
        {"normal away", Light(200, stLight::kFlagNormal), CVector(0, 0, -5), &down, 100},
        {"normal ignored without 0x1", Light(200), CVector(0, 0, -5), &up, 100},
        {"normal on the light itself", Light(200, stLight::kFlagNormal), CVector(0, 0, 0), &up,
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Placement p({c.light});
        // The base colour is black, so the red read back is the light's share alone: 100 gives
        // 0x7F640000.
        EXPECT_EQ(p.At(c.point, c.normal, 0x7F000000u).first, 0x7F000000u | c.red << 16);
    }
}

TEST(PointLight, BrightnessPastFullSpillsIntoTheSecondColour)
{
    // Red 100 + 200 = 300: capped at 255, (300 - 255) x 2 x 0.75 = 67.5
    // spills; green and blue stay below full and add nothing.
    const Placement p({Light(200)}, 1.0f, 2.0f);
    const auto [c1, c2] = p.At(CVector(0, 0, 0), nullptr, 0x40640000u, 0x00000010u);
    EXPECT_EQ(c1, 0x40FF0000u);
    // 67.5 is cut to 67, which is 0x43. The incoming blue 0x10 is gone: with a light present the
    // spill replaces the second colour.
    EXPECT_EQ(c2, 0xFF430000u);
}

using SceneLight = NullGlobalTest;

TEST_F(SceneLight, MapColourArrivesExactlyOnItsTarget)
{
    Make();
    ASSERT_EQ(Start(), 1);
    CMapModel& map = m_g->m_Map;
    // A change over one frame is applied within the call and leaves no frames to step.
    m_g->SetMapColor(&map, 1, 0.5f, 0.25f, 0.75f, 1.0f);
    EXPECT_EQ(map.m_vColor.y, 0.25f);
    EXPECT_EQ(map.m_nColorFrames, 0);

    m_g->SetMapColor(&map, 30, 0.1f, 0.9f, 0.3f, 0.7f);
    for (int i = 0; i < 29; ++i) {
        m_g->StepMapColor(&map);
    }
    // After 29 of 30 steps, one thirtieth of the way from 0.5 to 0.1 remains.
    EXPECT_NEAR(map.m_vColor.x, 0.1f + 0.4f / 30.0f, 1e-5f);
    m_g->StepMapColor(&map);
    // The last step must land on the target itself, hence the exact comparison; a further step
    // changes nothing.
    EXPECT_EQ(map.m_vColor.x, 0.1f);
    EXPECT_EQ(map.m_vColor.y, 0.9f);
    EXPECT_EQ(map.m_vColor.z, 0.3f);
    EXPECT_EQ(map.m_vColor.w, 0.7f);
    m_g->StepMapColor(&map);
    EXPECT_EQ(map.m_vColor.x, 0.1f);
}

TEST_F(SceneLight, ATimedShadowChangeMovesOnlyTheDirection)
{
    Make();
    ASSERT_EQ(Start(), 1);
    stShadowRecord shadow{};
    m_g->SetMapLight(&shadow, CVector(-0.5f, -1.0f, -0.5f, 0.0f), 128, 0.0f);
    EXPECT_EQ(shadow.m_afDir[1], -1.0f);
    EXPECT_EQ(shadow.m_dwColor, 0xFFFFFFFFu);
    EXPECT_EQ(shadow.m_byAlpha, 128);

    // A marker colour and the different alpha 40 below would show if the timed call wrote more
    // than the direction.
    shadow.m_dwColor = 0x12345678u;
    m_g->SetMapLight(&shadow, CVector(0.5f, 0.0f, 0.3f, 0.0f), 40, 100.0f);
    EXPECT_EQ(shadow.m_afDir[0], -0.5f);
    // Half of the 100 has passed: x is midway between -0.5 and 0.5, y midway between -1 and 0.
    m_g->StepMapLight(&shadow, 50.0f);
    EXPECT_FLOAT_EQ(shadow.m_afDir[0], 0.0f);
    EXPECT_FLOAT_EQ(shadow.m_afDir[1], -0.5f);
    // This brings the elapsed time to 110, and the direction stops at the target instead of
    // running past it.
    m_g->StepMapLight(&shadow, 60.0f);
    EXPECT_EQ(shadow.m_afDir[0], 0.5f);
    EXPECT_EQ(shadow.m_afDir[2], 0.3f);
    EXPECT_EQ(shadow.m_dwColor, 0x12345678u);
    EXPECT_EQ(shadow.m_byAlpha, 128);
    EXPECT_EQ(m_g->m_bMapLightActive, 0);
}

TEST_F(SceneLight, LightFlagsReachOneLightOrAll)
{
    Make();
    ASSERT_EQ(Start(), 1);
    stLight lights[3] = {Light(10), Light(20), Light(30)};
    OPSInfo& ops = m_g->m_Map.m_OPS;
    ops.m_pLight = lights;
    ops.m_nLight = 3;
    // Index 3 is one past the last light and must change nothing, while 255 further down addresses
    // all of them.
    m_g->SetLightFlags(3, stLight::kFlagOff);
    EXPECT_EQ(lights[2].m_wFlags, 0);
    m_g->SetLightFlags(1, 0x4);
    EXPECT_EQ(lights[1].m_wFlags, 0x4);
    EXPECT_EQ(lights[0].m_wFlags, 0);
    m_g->SetLightFlags(255, stLight::kFlagOff);
    for (const stLight& light : lights) {
        EXPECT_NE(light.m_wFlags & stLight::kFlagOff, 0);
    }
    ops.m_afAmbient[0] = 1.0f;
    uint32_t c1 = 0x7F000000u;
    uint32_t c2 = 0;
    CGlobal::CalcPointLight(&ops, CVector(0, 0, 0), nullptr, &c1, &c2);
    EXPECT_EQ(c1, 0x7F000000u);
    // The lights are a local array, so the map must let go of them before the test returns.
    ops.m_pLight = nullptr;
    ops.m_nLight = 0;
}

} // namespace
