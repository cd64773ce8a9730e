/*
 * Drives the camp's settings list through its paging handlers, its drawing and its slider
 * arithmetic, with the config folder pointed at the fixture's temporary directory. A test puts the
 * cursor on a row by hand, calls PageUp for left or PageDown for right, and reads the outcome from
 * the config fields, the recorded sounds and the recorded hand places. Setup has to run before a
 * row is chosen, because the cursor lives in the work block behind m_. The last test follows a
 * change from the open list through closing to config.ini and the system record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "camp_fixture.h"
#include "game/main/savedata/save_records.h"
#include "system/cconfig.h"
#include "system/log_capture.h"

namespace {

// The settings list with its sounds and its hand's places recorded.
struct SoundingOptions : CCampOptionMenu {
    // Only the code is kept, so a test can compare the whole list and catch a sound that is
    // missing as well as one too many.
    void PlayMenuSound(int32_t code, int32_t) override { sounds.push_back(code); }
    void DrawCursor(float x, float y, float) override { hands.push_back({x, y}); }
    std::vector<int> sounds;
    std::vector<std::pair<float, float>> hands;
};

class CampOptions : public CampTest {
protected:
    // The config folder is redirected before a test can call Setup or close the options, so that
    // settings written by a test land in the temporary directory.
    void SetUp() override
    {
        CampTest::SetUp();
        SetConfigFolder(m_temp.m_root);
        m_g->SetupHelpWindow();
        m_options.m_pGlobal = m_g;
    }
    // Undoes SetUp in reverse order: first the list, then the folder setting, and the base fixture
    // last.
    void TearDown() override
    {
        m_options.Destroy();
        SetConfigFolder("");
        CampTest::TearDown();
    }
    // Writes the cursor directly, without a check on m_, so it may be called only after Setup has
    // made the work block.
    void OnRow(int row) { m_options.m_->m_nCursor = row; }

    SoundingOptions m_options;
};

TEST_F(CampOptions, LeftAndRightStepTheVolumesWithinTheirRangeAndFlipTheSwitches)
{
    CConfig& config = m_g->m_Config;
    config.m_curBgmVolume = 4;
    // 0x17 has the bits 0x01, 0x02, 0x04 and 0x10 set, so the two switches flipped at the end of
    // this test both start with their bit on.
    config.m_settingWord = 0x17;
    m_options.Setup();
    ASSERT_NE(m_options.m_, nullptr);
    struct Case {
        int row;
        bool right;
        uint8_t level; // the level before (volume rows)
        uint8_t expect;
        bool sound;
    };
    // The first two cases push against the ends: 0 stays 0 to the left and 9 stays 9 to the right.
    // The other two take one step each, 4 to 5 and 3 to 2.
    for (const Case& c : {Case{4, false, 0, 0, false}, Case{4, true, 9, 9, false},
                          Case{4, true, 4, 5, true}, Case{5, false, 3, 2, true}}) {
        // Only the volume of the row under test is given its starting level; the other keeps what
        // the earlier cases left.
        config.m_curBgmVolume = c.row == 4 ? c.level : config.m_curBgmVolume;
        config.m_curSeVolume = c.row == 5 ? c.level : config.m_curSeVolume;
        m_options.sounds.clear();
        OnRow(c.row);
        if (c.right) {
            m_options.PageDown();
        } else {
            m_options.PageUp();
        }
        const uint8_t level = c.row == 4 ? config.m_curBgmVolume : config.m_curSeVolume;
        const uint8_t copy = c.row == 4 ? config.m_bgmVolume : config.m_seVolume;
        EXPECT_EQ(level, c.expect) << c.row << " from " << int{c.level};
        if (c.sound) {
            EXPECT_EQ(copy, c.expect) << "mirrored";
            // Comparing with a one-element list demands exactly one sound for a step.
            EXPECT_EQ(m_options.sounds, std::vector<int>{CYr6Menu::kMoved});
        } else {
            EXPECT_TRUE(m_options.sounds.empty()) << "no change, no sound";
        }
    }
    // One step right takes 4 to 5, and (9 - 5) * 10000 / 9 is 4444 in integer division. The
    // expected figure falls as the level rises, down to 0 at level 9.
    config.m_curBgmVolume = 4;
    OnRow(4);
    m_options.PageDown();
    EXPECT_EQ(m_g->m_Bgm.BaseVolume(), (9 - 5) * 10000 / 9) << "applied to the music";

    OnRow(3);
    m_options.PageUp();
    EXPECT_EQ(config.m_settingWord & 0x04, 0) << "Movement: left switches";
    m_options.PageDown();
    EXPECT_NE(config.m_settingWord & 0x04, 0) << "and right switches back";
    // The direction does not mean the same for each switch: right sets 0x04 on row 3 but clears
    // 0x10 here on row 2.
    OnRow(2);
    m_options.PageDown();
    EXPECT_EQ(config.m_settingWord & 0x10, 0);
    EXPECT_EQ(m_g->m_SoundWords.optionWord & 0x10, 0) << "voices are off for the sound manager";
}

TEST_F(CampOptions, TheHandStandsOnTheCursorRowAsEveryListsHandDoes)
{
    CConfig& config = m_g->m_Config;
    config.m_settingWord = 0x01; // status on, the rest off
    config.m_curBgmVolume = 3;
    m_options.Setup();
    ASSERT_NE(m_options.m_, nullptr);
    const CWindowWork& w = *m_options.m_;
    struct Case {
        int row;
        float x; // from the window's left
    };
    // On the on/off rows the hand's 32-pixel block ends where the current
    // choice's text cell starts (columns 15 and 28 of half-width cells).
    const int32_t half = w.m_nGlyphWidth / 2;
    // With a half-width cell of 8, for example, column 15 gives 16 + 120 - 32 = 104 from the
    // window's left edge.
    const auto choice = [&](int column) { return static_cast<float>(16 + column * half - 32); };
    // Bit 0x01 is on, so row 0 uses column 15; row 1 is off and uses column 28. The volume row
    // moves 16 pixels a level from 110, so level 3 gives 158.
    for (const Case& c : {Case{0, choice(15)}, Case{1, choice(28)}, Case{4, 110 + 16 * 3}}) {
        OnRow(c.row);
        m_options.hands.clear();
        m_options.Draw();
        ASSERT_EQ(m_options.hands.size(), 1u) << c.row;
        const auto [x, y] = m_options.hands[0];
        EXPECT_EQ(x, static_cast<float>(w.m_nX) + c.x) << c.row;
        // -1 is the list's own place for the hand of its cursor line.
        EXPECT_EQ(y, -1.0f) << "row " << c.row << " got its own y";
    }
}

TEST_F(CampOptions, ASliderClickPicksTheLevelUnderThePointer)
{
    struct Case {
        int32_t d;
        uint8_t level;
    };
    // The results fit rounding to the nearest step of 16, (d + 8) / 16 capped at 9: 7 gives 0, 8
    // gives 1, 24 gives 2, 136 gives 9, and 400 would give 25 but stays at 9.
    for (const Case& c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{24, 2}, Case{136, 9},
                          Case{137, 9}, Case{400, 9}}) {
        EXPECT_EQ(CCampOptionMenu::SliderLevel(c.d, 16), c.level) << c.d;
    }
}

TEST_F(CampOptions, ALevelOutsideTheRangeOpensAtNine)
{
    m_g->m_Config.m_curBgmVolume = 14;
    // Setup itself corrects the level in the config and logs it, so it has to run inside the
    // capture.
    const std::string log = Capture([&] { m_options.Setup(); }).log;
    EXPECT_EQ(m_g->m_Config.m_curBgmVolume, 9);
    EXPECT_NE(log.find("outside 0-9"), std::string::npos) << log;
}

TEST_F(CampOptions, ClosingWritesTheVolumesAndTheSystemRecordCarriesThem)
{
    CCampMenu& camp = NewCamp();
    camp.m_pGlobal = m_g;
    CConfig& config = m_g->m_Config;
    config.m_curBgmVolume = 4;
    config.m_curSeVolume = 6;
    config.m_settingWord = 0x17;
    camp.OpenOptions();
    camp.m_OptionMenu.m_->m_nCursor = 4;
    // Right on row 4 takes the music from 4 to 5. Left on row 0 then clears bit 0x01, which turns
    // 0x17 into the 0x16 expected in the record.
    camp.m_OptionMenu.PageDown();
    camp.m_OptionMenu.m_->m_nCursor = 0;
    camp.m_OptionMenu.PageUp();
    // The file is read only after this call, since closing is what writes it. The untouched
    // effects volume of 6 is written along with the changed one.
    camp.CloseOptions();
    std::ifstream file(GetConfigPath("config.ini"));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("BgmVolume=5"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("SeVolume=6"), std::string::npos);
    // Zeroed first, so that the levels and their copies found below can only come from
    // BuildSystemRecord.
    stSystemRecord record{};
    m_g->m_SaveData.BuildSystemRecord(&record);
    EXPECT_EQ(record.m_Settings.m_wOption, 0x16);
    EXPECT_EQ(record.m_Settings.m_btBgmLevel, 5);
    EXPECT_EQ(record.m_Settings.m_btBgmLevelCopy, 5);
    EXPECT_EQ(record.m_Settings.m_btSeStep, 6);
    EXPECT_EQ(record.m_Settings.m_btSeStepCopy, 6);
    camp.DestroyWindows();
}

} // namespace
