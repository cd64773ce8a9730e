#include <gtest/gtest.h>

#include "game/main/cglobal.h"
#include "support/sample_scene.h"
#include "support/scene_fixture.h"

namespace {

class SampleScene : public SceneFixtureTest {};

TEST_F(SampleScene, TheNewGameSceneStandsThePartyOnTheSampleField)
{
    for (const auto& [name, bytes] : sample_scene::Files()) {
        WriteData(name, bytes);
    }
    m_g->InitGameData(); // the text tables as start-up reads them
    ASSERT_EQ(Enter(sample_scene::kNewGameScene, 0, 1), 1) << m_log;
    EXPECT_GT(m_g->m_Map.m_nHitMesh, 0) << "the sample map with its wall";
    const ChrWork& leader = m_g->m_SaveData.m_ChrWork[0];
    EXPECT_NEAR(leader.m_afPos[0], sample_scene::kStartX, 1e-3f);
    EXPECT_NEAR(leader.m_afPos[1], sample_scene::kStartY, 1e-3f);
    EXPECT_EQ(m_g->m_SaveData.TestMode(0x80), 0u) << "the party is free to walk";
    EXPECT_EQ(m_g->IsChrTexLoaded(sample_scene::kPartyChipId, 7), 1) << "the leader's sprites";
}

} // namespace
