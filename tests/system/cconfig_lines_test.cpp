#include <gtest/gtest.h>
#include <sys/stat.h>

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

    EXPECT_NE(out.log.find(path + ": 2 lines cannot be read, skipped (lines 3, 7); line 3 "
                                  "reads \"WindowWidth 640\"\n"),
              std::string::npos)
        << "comments, sections, settings and blank lines are read\n"
        << out.log;
    EXPECT_EQ(CountOf(out.log, "cannot be read"), 1u) << out.log;
    EXPECT_EQ(config.m_windowHeight, 480u) << "the rest is read as before";
}

// A config.ini of junk under the profile limit is named once: the count of
// its skipped lines and the first of them in printable text, not each line
// with its raw bytes.
TEST_F(ConfigLinesTest, AFileOfJunkIsNamedOnceInPrintableText)
{
    std::string junk;
    uint32_t seed = 7;
    for (int i = 0; i < 512 * 1024; ++i) {
        seed = seed * 1103515245u + 12345u;
        const auto byte = static_cast<char>(seed >> 24);
        junk += byte == '=' || byte == '[' || byte == ';' || byte == '#' ? 'x' : byte;
    }
    junk.replace(0, 3, "\x01\xFFz");
    WriteFile("config.ini", junk);
    const std::string path = m_root + "/config.ini";
    CConfig config;
    CapturedOutput out = Capture([&] { config.LoadFrom(path); });
    EXPECT_EQ(CountOf(out.log, "cannot be read"), 1u) << out.log.substr(0, 2000);
    const size_t at = out.log.find(path + ": ");
    ASSERT_NE(at, std::string::npos) << out.log.substr(0, 2000);
    const std::string line = out.log.substr(at, out.log.find('\n', at) - at);
    EXPECT_NE(line.find(" more); line 1 reads \"\\x01\\xFFz"), std::string::npos) << line;
    for (const char c : line) {
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "a byte " << static_cast<int>(c) << " in " << line;
    }
}

// A config.ini over the profile limit, or a folder or a named pipe of that
// name (whose open would wait for a writer), is refused once: one line in the log, and every setting takes its default.
TEST_F(ConfigLinesTest, ARefusedFileIsNamedOnceAndEverySettingTakesItsDefault)
{
    const std::string path = m_root + "/config.ini";
    CConfig defaults;
    defaults.LoadFrom(m_root + "/missing.ini");
    const struct {
        const char* what;
        const char* refusal;
    } cases[] = {{"over 1 MiB", "is over"},
                 {"a folder", "cannot be read"},
                 {"a named pipe", "cannot be read"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path);
        if (std::string(c.what) == "a folder") {
            std::filesystem::create_directory(path);
        } else if (std::string(c.what) == "a named pipe") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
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
