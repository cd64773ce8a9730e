/*
 * Checks how CConfig turns the text of a config.ini into settings and back again. The fixture
 * writes the text into the temporary root and loads it into an object filled with junk bytes, so a
 * field that loading forgets shows up at once. The saving tests go the other way and compare the
 * written file as text, since key order, foreign lines and line ends have to survive. The later
 * tests cover the folder that Load and Save use, a save that cannot succeed, and the size limit of
 * byte arrays in the profile calls below CConfig.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/fs/host_path.h"
#include "support/temp_root.h"
#include "system/cconfig.h"
#include "system/profilecalls.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Taking the array by reference lets its length come from the field's type, so a comparison also
// fails when the field has more or fewer elements than the expected list.
template <size_t N> Bytes ToBytes(const uint8_t (&field)[N])
{
    return Bytes(field, field + N);
}

class ConfigTest : public TempRootTest {
protected:
    // The same file that WriteFile("config.ini") creates; tests that check for the file or save to
    // it go through here.
    std::string Path() const { return m_root + "/config.ini"; }

    CConfig LoadText(const std::string& text)
    {
        WriteFile("config.ini", text);
        return LoadPath();
    }

    // Writes nothing itself, so a test can load a file that is missing, or one that an earlier
    // save in the same test has left.
    CConfig LoadPath() const
    {
        CConfig config;
        std::memset(&config, 0xCD, sizeof(config)); // as if left over: Load sets every field
        config.LoadFrom(Path());
        return config;
    }
};

TEST_F(ConfigTest, MissingFileGivesTheDefaults)
{
    // Nothing has written config.ini in this test, so every value below comes from the defaults.
    CConfig c = LoadPath();
    EXPECT_EQ(c.m_adapter, -1);
    EXPECT_EQ(c.m_device, -1);
    EXPECT_EQ(c.m_mode, -1);
    EXPECT_EQ(c.m_windowWidth, 800u);
    EXPECT_EQ(c.m_windowHeight, 600u);
    EXPECT_EQ(c.m_keepAspect, 1);
    EXPECT_EQ(c.m_vendorId, 0);
    EXPECT_EQ(c.m_deviceId, 0);
    EXPECT_EQ(c.m_windowMode, 0);
    EXPECT_EQ(c.m_waitVSync, 1);
    EXPECT_EQ(c.m_useMipmap, 1);
    // Has no key of its own in the saved file: it follows UseMipmap, where 1 gives -1 and 0 gives
    // a single level.
    EXPECT_EQ(c.m_mipLevels, -1);
    EXPECT_EQ(c.m_lowTexture, 0);
    EXPECT_EQ(c.m_textureFilter, 2);
    EXPECT_EQ(c.m_fpsMode, 0);
    EXPECT_EQ(c.m_fullAntiAlias, 0);
    EXPECT_EQ(c.m_lowEffect, 0);
    EXPECT_EQ(c.m_shadowQuality, 2);
    EXPECT_EQ(c.m_bgmOff, 0);
    EXPECT_EQ(c.m_seOff, 0);
    EXPECT_EQ(c.m_bgmVolume, 6);
    EXPECT_EQ(c.m_seVolume, 6);
    // The current volumes are not saved under keys of their own; loading copies the configured
    // volumes into them.
    EXPECT_EQ(c.m_curBgmVolume, 6);
    EXPECT_EQ(c.m_curSeVolume, 6);
    EXPECT_EQ(c.m_noDirectSound, 0);
    EXPECT_EQ(c.m_camera45Deg, 1);
    EXPECT_EQ(c.m_useGamePad, 1);
    EXPECT_EQ(c.m_keyboardUseDI, 1);
    EXPECT_EQ(c.m_mouseUseDI, 1);
    // Loading changes only this bit of the setting word. The other bits still hold the 0xCD fill
    // here, so comparing the whole word would fail.
    EXPECT_EQ(c.m_settingWord & CConfig::kSettingRun, 0) << "DefaultRun 0: walk";
    EXPECT_EQ(c.m_chrTrans, 0);
    EXPECT_EQ(c.m_lastAccessFile, 0);
    EXPECT_EQ(ToBytes(c.m_keyboard),
              (Bytes{32, 17, 27, 65, 88, 90, 38, 40, 37, 39, 66, 67, 77, 16, 86}));
    EXPECT_EQ(ToBytes(c.m_gamePad), (Bytes{1, 2, 4, 7, 6, 0, 3, 5, 8, 9}));
    EXPECT_EQ(c.m_padDeviceNo, 0);
    EXPECT_EQ(ToBytes(c.m_mouse), (Bytes{1, 2}));
    EXPECT_EQ(c.m_useWheel, 1);
    EXPECT_EQ(c.m_wheelReverse, 0);
}

TEST_F(ConfigTest, ReadsFlagsBytesAndArraysByTheirRules)
{
    // Each line probes one rule: a flag with a value other than 0 or 1, a number that does not fit
    // its byte, a negative number, and byte arrays of the wrong length.
    CConfig c = LoadText("[Video]\n"
                         "WindowMode=2\n"
                         "UseMipmap=0\n"
                         "TextureFilter=258\n"
                         "Adapter=3\n"
                         "[Sound]\n"
                         "BgmOff=1\n"
                         "[Control]\n"
                         "Keyboard=12\n"
                         "GamePad=0A0B0c0D0e0F1011121314\n"
                         "LastAccessFile=-5\n");
    EXPECT_EQ(c.m_windowMode, 0); // a flag is set only by 1
    EXPECT_EQ(c.m_useMipmap, 0);
    EXPECT_EQ(c.m_mipLevels, 1);
    // 258 is 256 + 2, so 2 is what remains in the byte.
    EXPECT_EQ(c.m_textureFilter, 2); // the low 8 bits
    EXPECT_EQ(c.m_adapter, 3);
    EXPECT_EQ(c.m_bgmOff, 1);
    EXPECT_EQ(c.m_lastAccessFile, -5);
    // Too short: defaults. Too long and mixed case: the first 20 digits.
    EXPECT_EQ(ToBytes(c.m_keyboard),
              (Bytes{32, 17, 27, 65, 88, 90, 38, 40, 37, 39, 66, 67, 77, 16, 86}));
    // The text holds 22 digits, that is 11 bytes from 0x0A to 0x14, and the field has room for
    // ten: the last pair, 14, is dropped.
    EXPECT_EQ(ToBytes(c.m_gamePad), (Bytes{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(ConfigTest, ByteArrayTexts)
{
    // Mouse is a field of two bytes, so a text needs four hex digits to be taken.
    struct Case {
        const char* text;
        Bytes expected;
    };
    // "12" and the empty text are too short and "0x10" has a character that is no hex digit, so
    // these give the default 1, 2. "010203" is cut after four digits. The cases with letters show
    // that upper and lower case mix freely.
    const Case cases[] = {
        {"0102", {1, 2}},     {"12", {1, 2}},   {"010203", {1, 2}}, {"0a0B", {10, 11}},
        {"FFfe", {255, 254}}, {"0x10", {1, 2}}, {"", {1, 2}},
    };
    for (const Case& c : cases) {
        CConfig config = LoadText(std::string("[Control]\nMouse=") + c.text + "\n");
        EXPECT_EQ(ToBytes(config.m_mouse), c.expected) << c.text;
    }
}

TEST_F(ConfigTest, ClampsWindowSizeAndVolumes)
{
    // Headless, the screen is 1920 x 1080.
    struct Case {
        const char* width;
        const char* height;
        uint32_t expectedWidth;
        uint32_t expectedHeight;
    };
    // -1 and sizes above the screen come back as the screen's size, 1280 x 720 fits and is kept,
    // and 0 x 0 and 100 x 50 are raised to the smallest window, 240 x 136.
    const Case cases[] = {
        {"-1", "-1", 1920, 1080}, {"4000", "2000", 1920, 1080}, {"1280", "720", 1280, 720},
        {"0", "0", 240, 136},     {"100", "50", 240, 136},
    };
    for (const Case& c : cases) {
        CConfig config = LoadText(std::string("[Video]\nWindowWidth=") + c.width +
                                  "\nWindowHeight=" + c.height + "\n");
        EXPECT_EQ(config.m_windowWidth, c.expectedWidth) << c.width;
        EXPECT_EQ(config.m_windowHeight, c.expectedHeight) << c.height;
    }
    // 12 is above the highest volume, 9. The current volumes must take the clamped value and not
    // the one in the text.
    CConfig config = LoadText("[Sound]\nBgmVolume=12\nSeVolume=300\n");
    EXPECT_EQ(config.m_bgmVolume, 9);
    EXPECT_EQ(config.m_curBgmVolume, 9);
    EXPECT_EQ(config.m_seVolume, 9); // 300 keeps 44 as a byte, then the clamp
    EXPECT_EQ(config.m_curSeVolume, 9);
}

TEST_F(ConfigTest, SavesEveryKeyInOrder)
{
    // The file already holds a comment, a key the program does not know and one settings line.
    // Saving has to leave these lines in place and add the missing keys behind them, in the
    // section they belong to.
    WriteFile("config.ini", "; mine\n[Video]\nKeepAspcet=0\nCustom=yes\n");
    CConfig config = LoadPath();
    // A negative value other than the default shows that the field is written as a signed number
    // and not copied from the default.
    config.m_lastAccessFile = -2;
    ASSERT_TRUE(config.SaveTo(Path()));
    // The key names are part of the file format, odd spellings such as UseGamaPad included: with
    // another spelling, values in existing files would no longer be found. Byte arrays are written
    // as lower-case hex pairs without separators, so 32, 17, 27 starts the Keyboard line as
    // 20111b.
    EXPECT_EQ(ReadFile("config.ini"), "; mine\n"
                                      "[Video]\n"
                                      "KeepAspcet=0\n"
                                      "Custom=yes\n"
                                      "Adapter=-1\n"
                                      "Device=-1\n"
                                      "Mode=-1\n"
                                      "WindowWidth=800\n"
                                      "WindowHeight=600\n"
                                      "VendorID=0\n"
                                      "DeviceID=0\n"
                                      "WindowMode=0\n"
                                      "UseMipmap=1\n"
                                      "WaitVSync=1\n"
                                      "LowTexture=0\n"
                                      "TextureFilter=2\n"
                                      "FpsMode=0\n"
                                      "FullAntiAlias=0\n"
                                      "LowEffect=0\n"
                                      "ShadowQuality=2\n"
                                      "[Sound]\n"
                                      "BgmOff=0\n"
                                      "SeOff=0\n"
                                      "BgmVolume=6\n"
                                      "SeVolume=6\n"
                                      "NotUseDirectSound=0\n"
                                      "[Control]\n"
                                      "Camera45Deg=1\n"
                                      "UseGamaPad=1\n"
                                      "KeyboardUseDI=1\n"
                                      "MouseUseDI=1\n"
                                      "DefaultRun=0\n"
                                      "ChrTrans=0\n"
                                      "LastAccessFile=-2\n"
                                      "Keyboard=20111b41585a2628252742434d1056\n"
                                      "GamePad=01020407060003050809\n"
                                      "PadDeviceNo=0\n"
                                      "Mouse=0102\n"
                                      "UseWheel=1\n"
                                      "WheelReverse=0\n");
    // No file with the .new suffix may stay beside the config after a successful save.
    EXPECT_FALSE(HostPathExists(Path() + ".new"));

    // What was written reads back to the same settings.
    const std::string saved = ReadFile("config.ini");
    // Saving a second time must replace each value in place; a key appended again or a value
    // changed by the round trip would alter the text.
    ASSERT_TRUE(LoadPath().SaveTo(Path()));
    EXPECT_EQ(ReadFile("config.ini"), saved);
}

TEST_F(ConfigTest, AByteOrderMarkHidesNoSectionAndSavingAddsNoSecondOne)
{
    // The three bytes EF BB BF are the UTF-8 byte order mark. Were they taken as part of the first
    // line, [Video] would not be seen as a section and both sizes would fall back to 800 x 600.
    CConfig config = LoadText("\xEF\xBB\xBF[Video]\r\nWindowWidth=1024\r\nWindowHeight=700\r\n");
    EXPECT_EQ(config.m_windowWidth, 1024u);
    EXPECT_EQ(config.m_windowHeight, 700u);
    ASSERT_TRUE(config.SaveTo(Path()));
    const std::string saved = ReadFile("config.ini");
    // rfind with position 0 can match only at the very start, so this is a prefix check: the mark,
    // the CRLF line ends and the order of the old lines are all kept.
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBF[Video]\r\nWindowWidth=1024\r\nWindowHeight=700\r\n", 0), 0u)
        << saved;
    // The first [Video] starts at offset 3, right behind the mark. Searching from 4 passes over it
    // and would find only a second section.
    EXPECT_EQ(saved.find("[Video]", 4), std::string::npos) << saved;
}

TEST_F(ConfigTest, ResetSetsTheStartUpValuesThatLoadThenOverwritesInPart)
{
    CConfig config;
    std::memset(&config, 0, sizeof(config));
    config.Reset();
    EXPECT_EQ(config.m_curBgmVolume, 6);
    EXPECT_EQ(config.m_curSeVolume, 6);
    // 23 is 0x17, with the run bit set; loading a file without DefaultRun clears that bit below
    // and leaves 0x13.
    EXPECT_EQ(config.m_settingWord, 23);

    WriteFile("config.ini", "[Sound]\nBgmVolume=3\nSeVolume=8\n");
    config.LoadFrom(Path());
    EXPECT_EQ(config.m_curBgmVolume, 3);
    EXPECT_EQ(config.m_curSeVolume, 8);
    EXPECT_EQ(config.m_settingWord, 23 & ~CConfig::kSettingRun) << "DefaultRun 0: walk";
}

// The Movement choice of the settings list is what "DefaultRun" keeps: it is
// read into the setting word and written back from it, Run as 1, Walk as 0.
TEST_F(ConfigTest, DefaultRunIsTheMovementChoiceOfTheSettingWord)
{
    // The word before loading holds the opposite of the expected choice, so the test passes only
    // if loading really sets or clears the bit. The last case has no key at all and must act like
    // DefaultRun=0.
    struct Case {
        const char* file;
        uint16_t before;
        bool run;
    };
    const Case cases[] = {
        {"[Control]\nDefaultRun=1\n", 0x13, true},
        {"[Control]\nDefaultRun=0\n", 0x17, false},
        {"", 0x17, false},
    };
    for (const Case& c : cases) {
        WriteFile("config.ini", c.file);
        // The first load only fills the object. The word is then set by hand and the file loaded
        // again, so that the bits around the run bit have known values to be compared with.
        CConfig config = LoadPath();
        config.m_settingWord = c.before;
        config.LoadFrom(Path());
        EXPECT_EQ((config.m_settingWord & CConfig::kSettingRun) != 0, c.run) << c.file;
        EXPECT_EQ(config.m_settingWord & ~CConfig::kSettingRun, c.before & ~CConfig::kSettingRun)
            << "the other settings stay";

        // 0x17 and 0x13 differ in the run bit alone. The second save finds the key written by the
        // first and has to overwrite its value.
        for (bool run : {true, false}) {
            config.m_settingWord = static_cast<uint16_t>(run ? 0x17 : 0x13);
            ASSERT_TRUE(config.SaveTo(Path()));
            const std::string saved = ReadFile("config.ini");
            EXPECT_NE(saved.find(run ? "DefaultRun=1\n" : "DefaultRun=0\n"), std::string::npos)
                << saved;
        }
    }
}

TEST_F(ConfigTest, LoadAndSaveUseTheNamedFolderUntilItIsCleared)
{
    EXPECT_EQ(GetConfigPath("config.ini"), HostProgramDir() + "/config.ini");
    WriteFile("config.ini", "[Video]\nWindowWidth=480\nWindowHeight=272\n");
    // The folder is state shared by the whole process, not part of the CConfig object. The checks
    // up to the clearing call are EXPECT, which carry on after a failure, so the folder is cleared
    // before later tests run.
    SetConfigFolder(m_root);
    CConfig config;
    config.Load();
    EXPECT_EQ(config.m_windowWidth, 480u);
    EXPECT_EQ(config.m_windowHeight, 272u);
    config.m_bgmVolume = 2;
    EXPECT_TRUE(config.Save());
    SetConfigFolder("");
    EXPECT_NE(ReadFile("config.ini").find("BgmVolume=2"), std::string::npos);
    EXPECT_EQ(GetConfigPath("config.ini"), HostProgramDir() + "/config.ini");
}

TEST_F(ConfigTest, FailedSaveSaysSoAndLeavesNothingBehind)
{
    // A plain file stands where the path needs a folder, so no file can be created below it,
    // whatever rights the user running the tests has.
    WriteFile("blocker", "a file, not a folder");
    CConfig config = LoadPath();
    EXPECT_FALSE(config.SaveTo(m_root + "/blocker/config.ini"));
    EXPECT_EQ(ReadFile("blocker"), "a file, not a folder");
}

TEST_F(ConfigTest, ByteArrayWritesRefuseOversizedArrays)
{
    std::vector<uint8_t> big(10240, 0xAB);
    // 10240 bytes is the first refused size and 10239 is still written. The refusal has to come
    // before the file is touched, so no config.ini may exist afterwards.
    EXPECT_FALSE(WriteProfileBytes(Path(), "Control", "Big", big.data(), 10240));
    EXPECT_FALSE(HostPathExists(Path()));
    ASSERT_TRUE(WriteProfileBytes(Path(), "Control", "Big", big.data(), 10239));
    // Starts out as zeros, so the 0xAB bytes compared below can only come from the file.
    std::vector<uint8_t> back(10239);
    EXPECT_TRUE(ReadProfileBytes(ReadProfileText(Path()), "Control", "Big", back.data(), 10239));
    EXPECT_EQ(back, std::vector<uint8_t>(10239, 0xAB));
}

} // namespace
