/*
 * Runs the debug object's hooks on a started game and compares the state before and after. The
 * measures are the log, the arena's block count and size, the room left in both draw lists, the
 * device's recorded calls and the bytes of the object itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

class IdleHooksTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
    }
};

// The debug object's per-frame and scene hooks on a started game: none of
// them logs, takes memory, queues a draw or changes the debug object, also
// when the viewer releases come twice in a row.
TEST_F(IdleHooksTest, TheHooksDrawAllocateAndLogNothing)
{
    CDebug& debug = m_g->m_Debug;
    CWindow& window = m_g->m_Window;
    // A raw byte copy covers every member without naming it, but not memory that the object merely
    // points to.
    std::vector<uint8_t> before(sizeof(CDebug));
    std::memcpy(before.data(), static_cast<const void*>(&debug), sizeof(CDebug));
    const int32_t blocks = CPU::sm_totalcount;
    const int32_t bytes = CPU::sm_totalsize;
    // A queued draw would use up room in one of the lists, so an unchanged rest means that nothing
    // was added.
    const int32_t list0 = window.Cue().DataRest(0);
    const int32_t list1 = window.Cue().DataRest(1);
    // Starting the game may have recorded device calls, which would fail the check for an empty
    // list.
    m_device->ClearCalls();

    const std::string log = Capture([&] {
                                // The second round calls the releases again with nothing left to
                                // release; they must still return the object.
                                for (int round = 0; round < 2; ++round) {
                                    debug.Update(0);
                                    debug.Update(1);
                                    EXPECT_EQ(debug.KeyCheats(), 0);
                                    debug.DrawChrCopies();
                                    debug.DrawMessages();
                                    debug.DrawWatch();
                                    EXPECT_EQ(debug.ReleaseModelViewer(), &debug);
                                    EXPECT_EQ(debug.ReleaseEffectViewer(), &debug);
                                    debug.DumpFile("[GAME_INIT]", 0);
                                    debug.AddMessage("dropped\n", 2);
                                }
                            }).log;

    EXPECT_EQ(log, "");
    EXPECT_EQ(CPU::sm_totalcount, blocks);
    EXPECT_EQ(CPU::sm_totalsize, bytes);
    EXPECT_EQ(window.Cue().DataRest(0), list0);
    EXPECT_EQ(window.Cue().DataRest(1), list1);
    EXPECT_TRUE(m_device->Calls().empty());
    EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(&debug), sizeof(CDebug)), 0);
}

} // namespace
