#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/scene_fixture.h"

namespace {

using namespace scene_fixture;

using EntryHeapCheck = SceneFixtureTest;

// With the leak check on, the first entry only marks the live blocks; each
// later one checks them and the heap's layout before its label.
TEST_F(EntryHeapCheck, OnlyTheSecondEntryChecksTheHeap)
{
    m_g->m_bLeakCheck = 1;
    ASSERT_EQ(Enter(kSceneA, 0, 1), 1) << m_log;
    EXPECT_EQ(m_log.find("[ENTRY_DUMP_"), std::string::npos) << m_log;
    EXPECT_EQ(m_log.find("DAN PEN"), std::string::npos) << m_log;
    ASSERT_EQ(Enter(kSceneB, 0, 1), 1) << m_log;
    const size_t label = m_log.find("[ENTRY_DUMP_");
    ASSERT_NE(label, std::string::npos) << m_log;
    // The free space between the blocks placed from the arena's bottom and
    // those from its top is no gap. Blocks the first scene freed leave
    // holes, though: the entry's compaction is skipped while the loading
    // screen may draw, so the movable entry table stays above its hole, and
    // blocks at the arena's top are never moved.
    const size_t report = m_log.find("DAN PEN");
    ASSERT_NE(report, std::string::npos) << m_log;
    EXPECT_LT(report, label) << m_log;
    EXPECT_EQ(m_log.find("\"pmwTop\" 0x"), std::string::npos) << m_log;
}

} // namespace
