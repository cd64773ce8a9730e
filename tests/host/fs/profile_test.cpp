/*
 * Tests reading and writing ini files by section and key, with names compared regardless of case.
 * A lookup uses the first section of a name and the first matching key in it, and falls back to
 * the caller's default. A write changes, inserts or removes only the lines concerned and keeps the
 * rest of the file, including comments and line ends. The tests work on a config.ini under a
 * temporary root and compare the values read or the whole text.
 */
#include "host/fs/profile.h"

#include <gtest/gtest.h>

#include "support/temp_root.h"

class ProfileTest : public TempRootTest {
protected:
    // Returned by value: a c_str() taken from it lasts only to the end of the full expression, so
    // Path() is called inside the arguments each time.
    std::string Path() const { return m_root + "/config.ini"; }
};

TEST_F(ProfileTest, ReadsIntegersLikeTheProfileCalls)
{
    WriteFile("config.ini",
              "[Video]\n"
              "Plain=42\n"
              "Negative = -7 \n"
              "Hex=0x1F\n"
              "Trailing=12abc\n"
              "Empty=\n"
              "Word=abc\n");
    // The default is 5 throughout. An empty value counts as missing and gives 5, while a word
    // gives 0; hex 0x1F is 31, and 12abc stops at the first letter.
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"Plain", 42}, {"negative", -7}, {"HEX", 31}, {"Trailing", 12},
        {"Empty", 5},  {"Word", 0},      {"Missing", 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostGetProfileInt("video", c.key, 5, Path().c_str()), c.expected) << c.key;
    }
    EXPECT_EQ(HostGetProfileInt("Sound", "Plain", 9, Path().c_str()), 9);
}

TEST_F(ProfileTest, ReadsStringsTrimmedUnquotedAndTruncated)
{
    WriteFile("config.ini", "[A]\nName =  \"quoted text\"  \nLong=abcdefgh\n");
    // Room for five characters and the terminator. The quotes go before the cut, giving quote, and
    // the result 5 leaves out the terminator.
    char buffer[6];
    EXPECT_EQ(HostGetProfileString("a", "name", "x", buffer, sizeof(buffer), Path().c_str()), 5u);
    EXPECT_STREQ(buffer, "quote");
    char big[64];
    HostGetProfileString("A", "Name", "x", big, sizeof(big), Path().c_str());
    EXPECT_STREQ(big, "quoted text");
    HostGetProfileString("A", "None", "dflt  ", big, sizeof(big), Path().c_str());
    EXPECT_STREQ(big, "dflt");
}

TEST_F(ProfileTest, WriteKeepsCommentsAndUnknownKeys)
{
    WriteFile("config.ini",
              "; settings\n"
              "[Video]\n"
              "Unknown=1\n"
              "Width=640\n"
              "\n"
              "[Sound]\n"
              "# keep me\n"
              "Volume=3\n");
    // The line keeps the file's own spelling, Width, not the caller's WIDTH.
    ASSERT_TRUE(HostWriteProfileString("video", "WIDTH", "800", Path().c_str()));
    // A new key goes after the section's last entry, ahead of the blank line that sets off the
    // next section.
    ASSERT_TRUE(HostWriteProfileString("Video", "Height", "600", Path().c_str()));
    ASSERT_TRUE(HostWriteProfileString("Control", "Pad", "on", Path().c_str()));

    EXPECT_EQ(ReadFile("config.ini"),
              "; settings\n"
              "[Video]\n"
              "Unknown=1\n"
              "Width=800\n"
              "Height=600\n"
              "\n"
              "[Sound]\n"
              "# keep me\n"
              "Volume=3\n"
              "[Control]\n"
              "Pad=on\n");
    EXPECT_EQ(HostGetProfileInt("Video", "Width", 0, Path().c_str()), 800);
    EXPECT_EQ(HostGetProfileInt("Video", "Height", 0, Path().c_str()), 600);
}

TEST_F(ProfileTest, NullValueRemovesTheFirstKeyAndNullKeyTheFirstSection)
{
    WriteFile("config.ini", "[A]\nx=1\ny=2\nx=3\n[B]\nz=3\n[b]\nz=4\n");
    // Only the first x goes, which uncovers the second one, so the next read gives 3.
    ASSERT_TRUE(HostWriteProfileString("A", "x", nullptr, Path().c_str()));
    EXPECT_EQ(HostGetProfileInt("A", "x", 0, Path().c_str()), 3);
    // Removes [B] and its keys up to the next header; [b] has the same name when case is ignored
    // but stays.
    ASSERT_TRUE(HostWriteProfileString("B", nullptr, nullptr, Path().c_str()));
    EXPECT_EQ(ReadFile("config.ini"), "[A]\ny=2\nx=3\n[b]\nz=4\n");
}

// As a Windows editor saves it: a byte-order mark, CRLF line ends, spaces
// around "=", a section name in other case, a second [VIDEO] section and a
// second spelling of a key.
constexpr const char* kWindowsEditorFile = "\xEF\xBB\xBF[Video]\r\n"
                                           "WindowWidth = 1024\r\n"
                                           "windowwidth = 640\r\n"
                                           "\r\n"
                                           "[sound]\r\n"
                                           "BgmVolume = 3\r\n"
                                           "[VIDEO]\r\n"
                                           "WindowHeight = 768\r\n"
                                           "WindowWidth = 320";

TEST_F(ProfileTest, ReadsAWindowsEditorsFileFromTheFirstSectionAndKeyOfAName)
{
    // The byte-order mark must be skipped, or the first [Video] header would not be recognised.
    WriteFile("config.ini", kWindowsEditorFile);
    EXPECT_EQ(HostGetProfileInt("Video", "WindowWidth", 800, Path().c_str()), 1024);
    // This key is only in the second [VIDEO] section, which the lookup does not reach, so the
    // default comes back.
    EXPECT_EQ(HostGetProfileInt("Video", "WindowHeight", 600, Path().c_str()), 600);
    EXPECT_EQ(HostGetProfileInt("Sound", "BgmVolume", 6, Path().c_str()), 3);
}

TEST_F(ProfileTest, WritesAWindowsEditorsFileLineByLine)
{
    WriteFile("config.ini", kWindowsEditorFile);
    // The changed line loses the spaces around "=", while lines not written keep theirs.
    ASSERT_TRUE(HostWriteProfileString("VIDEO", "WINDOWWIDTH", "800", Path().c_str()));
    ASSERT_TRUE(HostWriteProfileString("Video", "WindowHeight", "480", Path().c_str()));
    ASSERT_TRUE(HostWriteProfileString("Sound", "SeVolume", "5", Path().c_str()));
    // The last line has no line end, so one is added before the new header. Added lines use CRLF
    // like the rest.
    ASSERT_TRUE(HostWriteProfileString("Control", "Pad", "1", Path().c_str()));

    EXPECT_EQ(ReadFile("config.ini"), "\xEF\xBB\xBF[Video]\r\n"
                                      "WindowWidth=800\r\n"
                                      "windowwidth = 640\r\n"
                                      "WindowHeight=480\r\n"
                                      "\r\n"
                                      "[sound]\r\n"
                                      "BgmVolume = 3\r\n"
                                      "SeVolume=5\r\n"
                                      "[VIDEO]\r\n"
                                      "WindowHeight = 768\r\n"
                                      "WindowWidth = 320\r\n"
                                      "[Control]\r\n"
                                      "Pad=1\r\n");
    EXPECT_EQ(HostGetProfileInt("Video", "WindowWidth", 0, Path().c_str()), 800);
    EXPECT_EQ(HostGetProfileInt("Video", "WindowHeight", 0, Path().c_str()), 480);
}

TEST_F(ProfileTest, WritingCreatesAMissingFile)
{
    // Neither the file nor the section exists yet; the write makes both.
    ASSERT_TRUE(HostWriteProfileString("Video", "Mode", "2", Path().c_str()));
    EXPECT_EQ(HostGetProfileInt("Video", "Mode", 0, Path().c_str()), 2);
}

TEST_F(ProfileTest, WriteToAnUnwritablePlaceFails)
{
    // Missing folders are not created, so the write reports failure.
    EXPECT_FALSE(HostWriteProfileString("A", "b", "c", (m_root + "/no/such/dir/x.ini").c_str()));
}
