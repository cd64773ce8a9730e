#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/sample_scene.h"
#include "support/scene_fixture.h"

namespace {

using namespace scene_fixture;

using EntryHeapCheck = SceneFixtureTest;

// With the leak check on, the first entry only marks the live blocks; each
// later one checks them and the heap's layout before its label. The scene
// torn down leaves free space among the blocks that stay (its compaction
// waits while the loading screen is up) and among those at the arena's
// top: none of it is reported.
TEST_F(EntryHeapCheck, OnlyTheSecondEntryChecksTheHeapAndFindsItInOrder)
{
    for (const auto& [name, bytes] : sample_scene::Files()) {
        WriteData(name, bytes);
    }
    m_g->InitGameData();
    m_g->m_bLeakCheck = 1;
    struct Case {
        uint32_t scene;
        bool checked;
    };
    for (const Case c :
         {Case{sample_scene::kNewGameScene, false}, Case{kSceneA, true}, Case{kSceneB, true}}) {
        ASSERT_EQ(Enter(c.scene, 0, 1), 1) << m_log;
        EXPECT_EQ(m_log.find("[ENTRY_DUMP_") != std::string::npos, c.checked) << m_log;
        EXPECT_EQ(m_log.find("DAN PEN"), std::string::npos) << m_log;
        // The field closes the loading screen once the scene stands.
        m_g->StopLoadingScreen();
    }
}

} // namespace
