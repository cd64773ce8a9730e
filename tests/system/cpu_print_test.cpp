/*
 * Checks the log text of the CPU print calls, the fixed clock and the handheld calls by what they
 * return. The print tests run inside Capture, which hands back the logged text as one string. The
 * load and volatile mode words outlive a test, so the last test resets them before reading them.
 */
#include <gtest/gtest.h>

#include <string>

#include "system/cpu.h"
#include "system/handheld_calls.h"
#include "system/log_capture.h"

namespace {

TEST(CpuPrint, FormatsAndPassesPercentSignsOfArgumentsThrough)
{
    CapturedOutput output = Capture([] {
        CPU::Print("free %d of %d\n", 48, 1024);
        CPU::PrintLv(2, "%s\n", "100% done %d");
    });
    EXPECT_EQ(output.log, "free 48 of 1024\n100% done %d\n");
}

TEST(CpuPrint, CutsTextsAt511Characters)
{
    std::string longText(700, 'x');
    CapturedOutput output = Capture([&] { CPU::PrintLv(1, "%s", longText.c_str()); });
    // The 700 characters come out as 511, and a newline follows the cut although the text passed
    // in has none.
    EXPECT_EQ(output.log, std::string(511, 'x') + "\n");
}

TEST(CpuClock, TheHandheldClockStaysAt222)
{
    EXPECT_EQ(CPU::GetClockMHz(), 222);
    EXPECT_EQ(CPU::SetClockMHz(333), 0);
    EXPECT_EQ(CPU::GetClockMHz(), 222);
}

TEST(HandheldCalls, LoadBusyAndVolatileModeKeepTheirWord)
{
    // Both words are process-wide: start from a known state whatever other
    // tests in this process left behind.
    ClearLoadBusy();
    SetVolatileMode0();
    EXPECT_EQ(GetLoadBusy(), 0);
    EXPECT_EQ(SetLoadBusy(), 1);
    EXPECT_EQ(GetLoadBusy(), 1);
    EXPECT_EQ(ClearLoadBusy(), 1);
    EXPECT_EQ(GetLoadBusy(), 0);

    EXPECT_EQ(GetVolatileMode(), 0);
    // The setters return 1 whichever mode they set; only the getter tells the mode.
    EXPECT_EQ(SetVolatileMode2(), 1);
    EXPECT_EQ(GetVolatileMode(), 2);
    EXPECT_EQ(SetVolatileMode1(), 1);
    EXPECT_EQ(GetVolatileMode(), 1);
    EXPECT_EQ(SetVolatileMode0(), 1);
    EXPECT_EQ(GetVolatileMode(), 0);

    EXPECT_EQ(VolatileListUsage(0), 0);
    EXPECT_EQ(VolatileListReset(), 0);
    EXPECT_EQ(VolatileListRemove("yr7se001", 0), 0);
    EXPECT_EQ(VolatileSuspend(1048576, 1048576, 1), 0);
    EXPECT_EQ(VolatileRestore(0, 0), 0);
}

} // namespace
