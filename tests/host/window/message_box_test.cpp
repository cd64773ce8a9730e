/*
 * Checks the message box both without a display, where the default answer comes back, and with a
 * fake box whose answers the test scripts. The fixture installs a shower that creates the fake,
 * and HostMessageBox then polls it until it is answered or a request to end the game arrives.
 * Counters in the fake show how often it was polled and whether it was taken away.
 */
#include "host/window/message_box.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <functional>

#include "host/process/outside_requests.h"

namespace {

// A box the test answers: each poll runs the test's step, which may answer
// or raise an outside request.
struct FakeBox final : HostShownBox {
    // Static because the box is created inside HostMessageBox, where the test has no hold of it;
    // the fixture resets the counters before each test.
    static inline std::function<bool(int poll, int* answer)> s_step;
    static inline int s_polls = 0;
    static inline int s_dismissed = 0;

    bool Answered(int, int* answer) override { return s_step(s_polls++, answer); }
    void Dismiss() override { ++s_dismissed; }
};

std::unique_ptr<HostShownBox> ShowFake(const HostBoxRequest&)
{
    return std::make_unique<FakeBox>();
}

class HostBoxWait : public testing::Test {
protected:
    void SetUp() override
    {
        FakeBox::s_polls = 0;
        FakeBox::s_dismissed = 0;
        HostSetBoxShower(ShowFake);
    }
    void TearDown() override
    {
        HostSetBoxShower(nullptr);
        // A request left in the queue would end the wait of the next test early, so the queue is
        // drained.
        HostWindowMessage message{};
        while (HostTakeOutsideRequest(&message)) {
        }
        // The handlers of HostInstallEndSignals would otherwise stay in place for the tests that
        // follow.
        for (int s : {SIGTERM, SIGINT, SIGHUP}) {
            signal(s, SIG_DFL);
        }
    }
};

} // namespace

TEST(HostMessageBox, AnswersTheDefaultWithoutADisplay)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    EXPECT_FALSE(HostHasDisplay());
    EXPECT_EQ(HostMessageBox("Quit Game", "Do you wish to exit game?", HostMessageBoxButtons::YesNo,
                             kHostIdNo),
              kHostIdNo);
    EXPECT_EQ(HostMessageBox("ALERT2", "text", HostMessageBoxButtons::RetryCancel, kHostIdRetry),
              kHostIdRetry);
}

TEST_F(HostBoxWait, TheWaitReturnsThePlayersAnswer)
{
    FakeBox::s_step = [](int poll, int* answer) {
        *answer = kHostIdNo;
        // Polls count from 0, so the answer at poll 2 makes three polls.
        return poll == 2;
    };
    EXPECT_EQ(HostMessageBox("Quit Game", "Do you wish to exit game?", HostMessageBoxButtons::YesNo,
                             kHostIdYes),
              kHostIdNo);
    EXPECT_EQ(FakeBox::s_polls, 3);
    EXPECT_EQ(FakeBox::s_dismissed, 0);
}

TEST_F(HostBoxWait, AnEndSignalTakesTheBoxAwayAndStaysForTheMessageLoop)
{
    HostInstallEndSignals();
    // The player answers Yes long after a termination signal arrived.
    FakeBox::s_step = [](int poll, int* answer) {
        if (poll == 1) {
            raise(SIGTERM);
        }
        *answer = kHostIdYes;
        return poll == 100;
    };
    EXPECT_EQ(HostMessageBox("Quit Game", "Do you wish to exit game?", HostMessageBoxButtons::YesNo,
                             kHostIdNo),
              kHostIdNo)
        << "the default answer";
    // The signal is raised during the second poll, which still reports no answer. The wait then
    // finds the request before polling a third time.
    EXPECT_EQ(FakeBox::s_dismissed, 1);
    EXPECT_EQ(FakeBox::s_polls, 2) << "the wait ends at its next look";
    HostWindowMessage message{};
    ASSERT_TRUE(HostTakeOutsideRequest(&message));
    EXPECT_EQ(message.msg, HostMsg::Quit) << "the request still ends the game";
}
