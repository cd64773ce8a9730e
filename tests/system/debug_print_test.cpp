/*
 * Checks on captured stderr that DebugPrint formats its arguments and that a 300-character text is
 * cut to 255 and ended with a newline.
 */
#include <gtest/gtest.h>

#include <string>

#include "system/debug_print.h"

namespace {

TEST(DebugPrint, FormatsAndCutsAt255Characters)
{
    std::string longText(300, 'y');
    testing::internal::CaptureStderr();
    DebugPrint("map %s %d%%\n", "t0010", 50);
    DebugPrintLv(3, "%s", longText.c_str());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "map t0010 50%\n" + std::string(255, 'y') + "\n");
}

} // namespace
