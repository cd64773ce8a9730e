#include <gtest/gtest.h>

#include <string>

#include "support/log_lines.h"
#include "support/temp_root.h"
#include "system/cconfig.h"
#include "system/log_capture.h"

namespace {

using ConfigLinesTest = TempRootTest;

TEST_F(ConfigLinesTest, LinesTheReaderSkipsAreLoggedWithFileAndLineNumber)
{
    WriteFile("config.ini", "; settings\r\n"
                            "[Video]\r\n"
                            "WindowWidth 640\r\n"
                            "\r\n"
                            "  # a comment\n"
                            "WindowHeight=480\n"
                            "[Sound\n"
                            "BgmVolume=3");
    const std::string path = m_root + "/config.ini";
    CConfig config;
    CapturedOutput out = Capture([&] { config.LoadFrom(path); });

    EXPECT_NE(out.log.find(path + " line 3 cannot be read, skipped: WindowWidth 640"),
              std::string::npos)
        << out.log;
    EXPECT_NE(out.log.find(path + " line 7 cannot be read, skipped: [Sound"), std::string::npos)
        << out.log;
    EXPECT_EQ(CountOf(out.log, "cannot be read"), 2u)
        << "comments, sections, settings and blank lines are read\n"
        << out.log;
    EXPECT_EQ(config.m_windowHeight, 480u) << "the rest is read as before";
}

} // namespace
