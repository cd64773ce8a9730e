#include <gtest/gtest.h>

#include <vector>

#include "map_fixture.h"

namespace {

// The sample map's camera region: the square |x|, |y| <= 50 at z 0.
constexpr float kRegionHalf = 50.0f;

class MapCameraRegionTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        m_cam = &m_g->m_Camera;
        m_cam->Init(&m_g->m_SaveData.m_Camera);
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_SaveData.m_ChrWork = nullptr;
            m_g->m_SaveData.m_ChrWorkNum = 0;
            if (m_cam->m_pPresets == m_presets) {
                m_cam->SetNodeTable(m_savedTable, 0);
            }
        }
        MapTest::TearDown();
    }
    void UsePresets(uint8_t count)
    {
        if (m_cam->m_pPresets != m_presets) {
            m_savedTable = m_cam->m_pPresets;
        }
        m_cam->SetNodeTable(m_presets, count);
    }
    void PlaceLeader(float x, float y)
    {
        m_chr.assign(1, ChrWork{});
        m_chr[0].m_afPos[0] = x;
        m_chr[0].m_afPos[1] = y;
        m_g->m_SaveData.m_ChrWork = m_chr.data();
        m_g->m_SaveData.m_ChrWorkNum = 1;
    }

    CCamera* m_cam = nullptr;
    CameraNodePreset* m_savedTable = nullptr;
    CameraNodePreset m_presets[kCameraNodePresets] = {};
    std::vector<ChrWork> m_chr;
};

TEST_F(MapCameraRegionTest, OnlyALoadedMapConfinesTheCamera)
{
    UsePresets(2);
    WriteSampleField();
    EXPECT_EQ(m_cam->TestCameraMesh(200.0f, 0.0f, 0.0f), 1);
    EXPECT_EQ(m_cam->m_nRequestedNode, 0);

    ASSERT_EQ(LoadMap(), 0) << m_log;
    ASSERT_EQ(Map().m_nCameraMesh, 1);
    EXPECT_TRUE(m_cam->HasCameraMeshes());
    EXPECT_EQ(m_cam->TestCameraMesh(10.0f, -20.0f, 0.0f), 1);
    EXPECT_EQ(m_cam->TestCameraMesh(kRegionHalf + 10.0f, 0.0f, 0.0f), 0);
    // A point well above the floor still finds the region under it.
    EXPECT_EQ(m_cam->TestCameraMesh(0.0f, 0.0f, 30.0f), 1);

    // The released map leaves the camera no region to ask.
    m_g->ReleaseMap(&Map());
    EXPECT_FALSE(m_cam->HasCameraMeshes());
    EXPECT_EQ(m_cam->TestCameraMesh(kRegionHalf + 10.0f, 0.0f, 0.0f), 1);
}

TEST_F(MapCameraRegionTest, TheRegionsNumberSelectsTheCameraNode)
{
    struct Case {
        int32_t group;
        uint8_t before;
        uint8_t expected;
    };
    const Case cases[] = {{0, 3, 0}, {2, 0, 2}, {8, 1, 1}};
    for (const Case& c : cases) {
        sample_field::stOptions options;
        options.cameraRegionGroup = c.group;
        WriteSampleField(options);
        ASSERT_EQ(LoadMap(), 0) << m_log;
        UsePresets(4);
        m_cam->m_nRequestedNode = c.before;
        EXPECT_EQ(m_cam->TestCameraMesh(0.0f, 0.0f, 0.0f), 1) << c.group;
        EXPECT_EQ(m_cam->m_nRequestedNode, c.expected) << c.group;
    }
}

TEST_F(MapCameraRegionTest, FixTargetPutsAnOutsideLookAtOntoTheRegion)
{
    LoadSampleField();
    // Leader and look-at both outside: the look-at comes onto the region
    // and stays on its border, the leader being out of reach.
    PlaceLeader(kRegionHalf + 10.0f, 0.0f);
    m_cam->SetTargetVec(CVector(kRegionHalf + 10.0f, 0.0f, 0.0f));
    m_cam->FixTargetOnCameraMesh();
    CVector at = m_cam->GetTarget();
    EXPECT_LE(at.x, kRegionHalf + 0.001f);
    EXPECT_GE(at.x, kRegionHalf - 1.001f);
    EXPECT_NEAR(at.y, 0.0f, 0.01f);
    EXPECT_EQ(m_cam->TestCameraMesh(at.x, at.y, at.z), 1);

    // A look-at inside over a leader standing there does not move.
    PlaceLeader(10.0f, 5.0f);
    m_cam->SetTargetVec(CVector(10.0f, 5.0f, 0.0f));
    m_cam->FixTargetOnCameraMesh();
    at = m_cam->GetTarget();
    EXPECT_FLOAT_EQ(at.x, 10.0f);
    EXPECT_FLOAT_EQ(at.y, 5.0f);

    // Outside with the leader inside: onto the region, then towards him.
    m_cam->SetTargetVec(CVector(kRegionHalf + 10.0f, 5.0f, 0.0f));
    m_cam->FixTargetOnCameraMesh();
    at = m_cam->GetTarget();
    EXPECT_LT(at.x, kRegionHalf - 1.0f);
    EXPECT_EQ(m_cam->TestCameraMesh(at.x, at.y, at.z), 1);
}

} // namespace
