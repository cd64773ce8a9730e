#include <gtest/gtest.h>

#include <filesystem>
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

// A config.ini over the profile limit, or a folder of that name, is
// refused once: one line in the log, and every setting takes its default.
TEST_F(ConfigLinesTest, ARefusedFileIsNamedOnceAndEverySettingTakesItsDefault)
{
    const std::string path = m_root + "/config.ini";
    CConfig defaults;
    defaults.LoadFrom(m_root + "/missing.ini");
    const struct {
        const char* what;
        const char* refusal;
    } cases[] = {{"over 1 MiB", "is over"}, {"a folder", "cannot be read"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        if (std::string(c.what) == "a folder") {
            std::filesystem::create_directory(path);
        } else {
            WriteFile("config.ini", "[Video]\nWindowWidth=640\n" + std::string(1u << 20, ';'));
        }
        CConfig config;
        CapturedOutput out = Capture([&] { config.LoadFrom(path); });
        EXPECT_EQ(CountOf(out.log, path), 1u) << out.log.substr(0, 2000);
        EXPECT_EQ(CountOf(out.log, c.refusal), 1u) << out.log.substr(0, 2000);
        EXPECT_EQ(config.m_windowWidth, defaults.m_windowWidth) << "the file is not read";
        EXPECT_EQ(config.m_bgmVolume, defaults.m_bgmVolume);
    }
}

} // namespace
