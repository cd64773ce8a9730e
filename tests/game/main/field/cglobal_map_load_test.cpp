/*
 * Loads the sample field through the map fixture and checks what the global object keeps of it:
 * the sorted-out meshes, the minimap's scale and box, and the memory held. LoadMap returns 0 on
 * success and leaves its log in m_log, which several tests search. A load replaces the map before
 * it, even when the new model is missing, and the objects from LoadPlacement go with their map.
 */
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "support/cclm_builder.h"
#include "system/csafefile.h"

namespace {

TEST_F(MapTest, LoadsTheSampleMapWithItsSpecialNodes)
{
    WriteSampleField();
    ASSERT_EQ(LoadMap(), 0) << m_log;
    CMapModel& map = Map();
    // The root pointing at the map itself is the sign of a loaded map; a failed load or a release
    // leaves it null.
    EXPECT_EQ(map.m_pRoot, &map);
    ASSERT_EQ(map.m_nHitMesh, 2);
    for (int i = 0; i < map.m_nHitMesh; ++i) {
        EXPECT_NE(map.m_apHitMesh[i]->m_flags & 0x40, 0u) << map.m_apHitMesh[i]->m_name;
    }
    ASSERT_EQ(map.m_nCameraMesh, 1);
    EXPECT_STREQ(map.m_apCameraMesh[0]->m_name, "CSregion");
    ASSERT_NE(map.m_pMapNode, nullptr);
    EXPECT_EQ(map.m_pMapNode->m_rendertype, 55);
    EXPECT_FLOAT_EQ(m_compass.m_fMapScale, 1.5f);
    EXPECT_FLOAT_EQ(m_compass.m_afMapBox[0], -kSampleMapBound);
    EXPECT_FLOAT_EQ(m_compass.m_afMapBox[1], -kSampleMapBound);
    EXPECT_FLOAT_EQ(m_compass.m_afMapBox[2], kSampleMapBound);
    EXPECT_FLOAT_EQ(m_compass.m_afMapBox[3], kSampleMapBound);
    EXPECT_NE(m_log.find("map texture count (LoadMap): 0"), std::string::npos) << m_log;
}

TEST_F(MapTest, LoadsTheMapThroughThePackDirectoryImage)
{
    const auto files = sample_field::Files();
    CCLmBuilder pack;
    // The model goes only into the pack and no loose sample field is written by this test, so a
    // successful load has to come from the pack image.
    pack.Raw("test.it3", files[0].second);
    char path[CCC::kPathSize] = {};
    CCC::MakePackPath(path, m_g->m_dwScenarioId, 0, 2);
    m_temp.WriteFile(path, pack.Build());
    // Set before the load, which chooses its source by this mode.
    m_g->m_dwPackMode = 0x8;
    ASSERT_EQ(LoadMap(), 0) << m_log;
    EXPECT_NE(m_log.find("mc2 => CCLm-DR"), std::string::npos);
    EXPECT_EQ(Map().m_nHitMesh, 2);
    EXPECT_FALSE(CSafeFile::IsCCLmSet(3)); // the image is gone after the load
}

TEST_F(MapTest, MinimapScaleComesFromTheMapNodeName)
{
    struct Case {
        const char* node;
        float scale;
    };
    // A name without a positive number gives scale 1.0 and says so.
    for (const Case& c : {Case{"MAP", 1.0f}, Case{"MAPx", 1.0f}, Case{"MAP000", 1.0f},
                          Case{"", 1.0f}, Case{"MAP075", 0.75f}}) {
        sample_field::stOptions options;
        options.mapNode = c.node;
        WriteSampleField(options);
        // A stale value, so the 0 expected without a node proves that the load resets the box.
        m_compass.m_afMapBox[2] = 99.0f;
        ASSERT_EQ(LoadMap(), 0) << m_log;
        EXPECT_FLOAT_EQ(m_compass.m_fMapScale, c.scale) << c.node;
        EXPECT_EQ(m_compass.m_afMapBox[2], c.node[0] == '\0' ? 0.0f : kSampleMapBound) << c.node;
        const bool logged = m_log.find("names no scale; scale 1.0") != std::string::npos;
        // A missing node is no error and stays out of the log. The check takes any named node at
        // scale 1.0 for a fallback, so a case such as MAP100 would not fit it.
        EXPECT_EQ(logged, c.node[0] != '\0' && c.scale == 1.0f) << c.node << "\n" << m_log;
    }
}

TEST_F(MapTest, KeepsAtMostEightHitMeshes)
{
    sample_field::stOptions options;
    // With the sample's own two hit meshes this makes nine, one more than the map keeps.
    options.extraHitMeshes = 7;
    WriteSampleField(options);
    ASSERT_EQ(LoadMap(), 0) << m_log;
    EXPECT_EQ(Map().m_nHitMesh, 8);
}

TEST_F(MapTest, AMissingModelLeavesNoMapAndSaysSo)
{
    WriteSampleField();
    ASSERT_EQ(LoadMap(), 0);
    ASSERT_EQ(LoadPlacement(), 0);
    // The first load succeeds on purpose, so the empty state afterwards shows that the failed load
    // cleared the old map.
    EXPECT_EQ(LoadMap("map/none/none.it3"), 1);
    EXPECT_NE(m_log.find("map/none/none.it3のロードに失敗しました。"), std::string::npos) << m_log;
    EXPECT_EQ(Map().m_pRoot, nullptr);
    EXPECT_EQ(Map().m_nHitMesh, 0);
    EXPECT_EQ(Map().m_nCameraMesh, 0);
    EXPECT_EQ(Map().m_OPS.m_nObject, 0); // the first map's objects went with it
}

TEST_F(MapTest, ASecondLoadFreesTheFirstMapAndItsObjects)
{
    WriteSampleField();
    // Counted after the files are written, so the difference is the load's own blocks. An equal
    // count after the second load shows that nothing of the first remains.
    const int before = LiveBlocks();
    ASSERT_EQ(LoadMap(), 0);
    ASSERT_EQ(LoadPlacement(), 0);
    const int loaded = LiveBlocks();
    EXPECT_GT(loaded, before);
    ASSERT_EQ(LoadMap(), 0);
    ASSERT_EQ(LoadPlacement(), 0);
    EXPECT_EQ(LiveBlocks(), loaded);
    m_g->ReleaseMap(&Map());
    EXPECT_EQ(LiveBlocks(), before);
    EXPECT_EQ(Map().m_pRoot, nullptr);
    EXPECT_EQ(Map().m_vColor.x, 1.0f);
}

} // namespace
