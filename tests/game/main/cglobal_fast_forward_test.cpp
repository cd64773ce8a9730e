/*
 * Drives CGlobal's fast-forward counter frame by frame, then checks which clock speed requests
 * reach the log and which bytes CopyBytes writes. The fixture puts the global into the state in
 * which a held button raises the counter, and the tests then change one condition at a time. The
 * counter lives in the global, so a Frames call goes on from where the last one stopped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "support/null_global_fixture.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kForbidden = 0x800000;
// Keeps the count for one frame with the button up; UpdateFastForward clears it, so it has to be
// set again for each frame.
constexpr uint32_t kRequested = 0x1000000;

class FastForward : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        // With m_bActive 0 the counter drops to 0, with a block time left it stays as it is, and
        // at capture level 0 it does not rise.
        m_g->m_SaveData.m_SceneThread.m_bActive = 1;
        m_g->m_SaveData.m_InputBlockMs = 0;
        m_g->m_Capture.SetLevel(1.0f);
        m_g->m_nFastForwardHold = 0;
    }

    void Hold(bool held)
    {
        for (int i = 0; i < CPadState::kButtons; ++i) {
            // The button is found by its bit, so its place in the pad's table does not matter; the
            // other buttons stay as they were.
            if (CPadState::kButtonBits[i] == 0x200) {
                m_g->m_Pad.m_abHeld[i] = held ? 1 : 0;
            }
        }
    }
    // Frames with the button held or not; answers the counter.
    int32_t Frames(int n, bool held)
    {
        Hold(held);
        for (int i = 0; i < n; ++i) {
            m_g->UpdateFastForward();
        }
        return m_g->m_nFastForwardHold;
    }
};

TEST_F(FastForward, CounterFollowsTheButtonDuringAnEvent)
{
    EXPECT_EQ(Frames(1, true), 1);
    EXPECT_EQ(Frames(9, true), 10);
    EXPECT_EQ(Frames(200, true), 120) << "held long, it stops at 120";
    EXPECT_EQ(Frames(1, false), 0) << "released without a request";

    Frames(5, true);
    m_g->m_SaveData.m_Mode |= kRequested;
    EXPECT_EQ(Frames(1, false), 5) << "the frame's request keeps the value";
    EXPECT_EQ(m_g->m_SaveData.m_Mode & kRequested, 0u) << "the request lasts one frame";
    EXPECT_EQ(Frames(1, false), 0);

    Frames(5, true);
    m_g->m_SaveData.m_SceneThread.m_bActive = 0;
    EXPECT_EQ(Frames(1, true), 0) << "no event runs";
    m_g->m_SaveData.m_SceneThread.m_bActive = 1;

    m_g->m_Capture.SetLevel(0.0f);
    EXPECT_EQ(Frames(3, true), 0) << "held over a dark screen: kept, not raised";
    m_g->m_Capture.SetLevel(1.0f);

    Frames(4, true);
    // Without the block, the released button would take the 4 back to 0.
    m_g->m_SaveData.m_InputBlockMs = 100;
    m_g->m_fFastForwardStep = 3.0f;
    EXPECT_EQ(Frames(3, false), 4) << "input blocked: the counter stays";
    EXPECT_EQ(m_g->m_fFastForwardStep, 0.0f) << "the step value clears every frame";
}

TEST_F(FastForward, ForbidKeepsZeroUntilAllowed)
{
    Frames(7, true);
    m_g->ForbidFastForward();
    EXPECT_EQ(m_g->m_nFastForwardHold, 0);
    EXPECT_EQ(Frames(10, true), 0);
    m_g->AllowFastForward();
    EXPECT_EQ(m_g->m_SaveData.m_Mode & kForbidden, 0u);
    // The button was down all along, yet counting starts again from 0.
    EXPECT_EQ(Frames(2, true), 2);
    m_g->ResetFastForward();
    EXPECT_EQ(m_g->m_nFastForwardHold, 0);
}

TEST_F(FastForward, ClockRequestsOnlyLogAChange)
{
    // A non-zero mode sets a floor: mode 1 raises 222 to 266, mode 2 raises 222 and 266 to 333,
    // unless asAsked is 1. Nothing is logged when the outcome is 222, the speed each line starts
    // from.
    const struct {
        uint8_t mode;
        int mhz; // the request made
        int32_t asAsked;
        const char* line; // null: nothing logged
    } cases[] = {
        {0, 333, 0, " ---- 222 -> 333 MHz ----\n"},
        {0, 266, 0, " ---- 222 -> 266 MHz ----\n"},
        {0, 222, 0, nullptr},
        {2, 222, 0, " ---- 222 -> 333 MHz ----\n"},
        {2, 266, 0, " ---- 222 -> 333 MHz ----\n"},
        {1, 222, 0, " ---- 222 -> 266 MHz ----\n"},
        {2, 222, 1, nullptr},
    };
    for (const auto& c : cases) {
        m_g->m_nClockMode = c.mode;
        const std::string log = Capture([&] {
                                    if (c.mhz == 333) {
                                        m_g->SetClock333(c.asAsked);
                                    } else if (c.mhz == 266) {
                                        m_g->SetClock266(c.asAsked);
                                    } else {
                                        m_g->SetClock222(c.asAsked);
                                    }
                                }).log;
        EXPECT_EQ(log, c.line != nullptr ? c.line : "") << "mode " << int{c.mode};
    }
}

TEST(CopyBytes, CopiesUnalignedAndNothingForZero)
{
    const uint8_t source[7] = {1, 2, 3, 4, 5, 6, 7};
    uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    CopyBytes(out + 1, source + 1, 0);
    EXPECT_EQ(out[1], 9);
    // Source bytes 4 to 7 land at out[1] to out[4]; the 9s around them show that nothing is
    // written outside that range.
    CopyBytes(out + 1, source + 3, 4);
    const uint8_t expected[8] = {9, 4, 5, 6, 7, 9, 9, 9};
    EXPECT_EQ(std::memcmp(out, expected, sizeof(out)), 0);
}

} // namespace
