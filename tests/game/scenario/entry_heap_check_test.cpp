#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/scene_fixture.h"

namespace {

using namespace scene_fixture;

using EntryHeapCheck = SceneFixtureTest;

// With the leak check on, the first entry only marks the live blocks; each
// later one checks them and the heap's layout, which a scene change leaves
// packed.
TEST_F(EntryHeapCheck, TheSecondEntryChecksAPackedHeapAndPrintsNothing)
{
    m_g->m_bLeakCheck = 1;
    ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
    EXPECT_EQ(m_log.find("[ENTRY_DUMP_"), std::string::npos) << m_log;
    ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
    EXPECT_NE(m_log.find("[ENTRY_DUMP_"), std::string::npos) << m_log;
    EXPECT_EQ(m_log.find("DAN PEN"), std::string::npos) << m_log;
}

} // namespace
