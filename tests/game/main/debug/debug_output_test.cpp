/*
 * Checks the text and the muting of DebugWarn, and the key that silences the debug prints. The
 * warning tests set the fixture's clock by hand and capture the log, so an empty string means that
 * the warning was muted.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/main/debug/debug_print_mute.h"
#include "host/input/input_source.h"
#include "host/input/virtual_keys.h"
#include "support/fake_input_source.h"
#include "support/null_global_fixture.h"
#include "system/debug_print.h"
#include "system/log_capture.h"

namespace {

// Needs a started game: Make comes before Start, and a failed assertion in SetUp keeps the test
// body from running.
class DebugOutputTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
    }
    // DebugWarn at `now` on the window's clock; what it printed.
    std::string WarnAt(uint32_t now, const char* message, const char* source = "x.cpp")
    {
        m_clock.m_now = now;
        return Capture([&] { m_g->DebugWarn(message, source, "CFoo::Bar", 42); }).log;
    }
};

TEST_F(DebugOutputTest, AWarningIsMutedForFiveSecondsAfterItWasPrinted)
{
    struct Case {
        uint32_t now;
        bool printed;
    };
    // The cases share one history, so their order matters. The muted tries at 1000 and 4999 don't
    // extend the mute, or the one at 5000 would stay silent; that print then starts a new span up
    // to 10000.
    for (const Case c : {Case{0, true}, Case{1000, false}, Case{4999, false}, Case{5000, true},
                         Case{9999, false}, Case{10000, true}}) {
        EXPECT_EQ(!WarnAt(c.now, "nothing here\n").empty(), c.printed) << c.now;
    }
}

TEST_F(DebugOutputTest, AWarningNamesTheFileLineAndFunction)
{
    EXPECT_EQ(WarnAt(0, "no cinema size\n", "a/b\\c.cpp"),
              "未実装 [c.cpp(42):CFoo::Bar()] : no cinema size\n");
    // Each call has its own message, since a repeated one at the same time would be muted.
    EXPECT_EQ(WarnAt(0, "one\n", "x.cpp"), "未実装 [x.cpp(42):CFoo::Bar()] : one\n");
    EXPECT_EQ(WarnAt(0, "two\n", "/x.cpp"), "未実装 [/x.cpp(42):CFoo::Bar()] : two\n")
        << "a separator in the first position does not count";
}

TEST_F(DebugOutputTest, AFifthWarningTakesTheSlotOfTheFirst)
{
    for (const char* text : {"1\n", "2\n", "3\n", "4\n", "5\n"}) {
        ASSERT_FALSE(WarnAt(100, text).empty()) << text;
    }
    // This print takes a slot itself, so the next check asks for the third message and not the
    // second.
    EXPECT_FALSE(WarnAt(100, "1\n").empty()) << "the first was replaced";
    EXPECT_TRUE(WarnAt(100, "3\n").empty()) << "the third is still held";
}

TEST_F(DebugOutputTest, TheMuteSurvivesTheMillisecondWrap)
{
    // 0xFFFFF000 is 4,096 ms before the wrap; adding 0x100 gives 4,352. Comparing the times
    // directly instead of their unsigned difference would go wrong here.
    ASSERT_FALSE(WarnAt(0xFFFFF000u, "wrap\n").empty());
    EXPECT_TRUE(WarnAt(0x00000100u, "wrap\n").empty()) << "4,352 ms later";
    EXPECT_FALSE(WarnAt(0x00001400u, "wrap\n").empty()) << "9,216 ms later";
}

TEST_F(DebugOutputTest, HoldingRightShiftSilencesTheDebugPrints)
{
    FakeInputSource keys;
    InstallDebugPrintMute(keys);
    keys.PressVirtualKey(kVkRShift);
    const std::string muted = Capture([] {
                                  DebugPrint("muted %d\n", 1);
                                  DebugPrintLv(3, "muted %d\n", 2);
                              }).log;
    keys.ReleaseAll();
    keys.PressVirtualKey('A');
    const std::string heard = Capture([] { DebugPrint("heard\n"); }).log;
    // The mute goes on reading the installed source, and keys dies with this test, so the host's
    // source has to be back before the end.
    InstallDebugPrintMute(HostSdlInputSource());
    EXPECT_EQ(muted, "");
    EXPECT_EQ(heard, "heard\n");
}

} // namespace
