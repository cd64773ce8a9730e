#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_list_game_host.h"
#include "game/main/savedata/save_records.h"
#include "gl_camp_script.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_camp.h"
#include "support/sample_sheets.h"
#include "support/save_file_fakes.h"
#include "system/file_system.h"

namespace {

using gl_camp::kCancel;

// The camp's system page on the sample field with the game's save-file
// layer started as the run starts it, saving into the test's user folder; on
// the play command's data and on the sample-data tool's output.
class GlCampSystem : public gl_camp::GlCampTest,
                     public testing::WithParamInterface<bool>,
                     protected SaveFileLayerReset {
protected:
    bool WriteData(const std::string& dir) override
    {
        return GetParam() ? WriteToolData(dir) : gl_camp::GlCampTest::WriteData(dir);
    }
    void SetUp() override
    {
        gl_camp::GlCampTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_g->m_Window.SetUserDir(m_temp.m_userDir.c_str());
        SaveFileInit(&m_g->m_Window, &m_g->m_Font, "NO DATA", "./data/system/jis2ucs.bin",
                     "./data/system/ucs2jis.bin");
        SaveFileSetRoot(m_g->m_Window.GetUserPath(""));
    }
    void TearDown() override
    {
        GetGameSaveList().ReleaseIcons();
        const std::string readDir = GetReadDir();
        SaveFileInit(nullptr, nullptr, "", readDir.c_str(), nullptr);
        gl_camp::GlCampTest::TearDown();
    }
};

TEST_P(GlCampSystem, TheOptionsRaiseTheMusicAndTheSaveScreenWritesASlotThatLoadsBack)
{
    const int up = KeyForPadBit(*m_g, m_input, kPadUp);
    const int right = KeyForPadBit(*m_g, m_input, kPadRight);
    const int decide = KeyForPadBit(*m_g, m_input, field_pad::kDecide);
    ASSERT_NE(up, 0);
    ASSERT_NE(right, 0);
    ASSERT_NE(decide, 0);
    EnterField();
    Frames(10);
    CSSaveData& save = m_g->m_SaveData;
    CConfig& config = m_g->m_Config;
    config.m_curBgmVolume = 4;
    m_g->m_Bgm.SetVolumeLevel(4);
    const int16_t quieter = m_g->m_Bgm.BaseVolume();
    save.m_Money = 1234;
    std::vector<std::pair<int32_t, int32_t>> entries;
    std::vector<uint16_t> frame;
    std::vector<uint16_t> options;
    std::pair<int32_t, int32_t> slider; // the BGM slider's top left
    std::vector<uint16_t> statusRow;
    int32_t choiceX = 0; // the first choice's text cell, its left edge
    int32_t rowTop = 0;  // the Status row's top
    int32_t windowX = 0; // the settings window's left side
    // Status and Mini Map both on: their rows read "[On]" alike.
    config.m_settingWord |= 0x03;

    // Page 5; the settings (three times up), BGM volume (twice
    // up), one step right; back to the system menu, Save (twice up), the
    // first free slot; cancel to the top menu and out.
    const camp_keys::Script script = camp_keys::OnSystemPage(up, decide,
                                                             {{90, up},
                                                              {94, up},
                                                              {98, up},
                                                              {110, decide},
                                                              {150, up},
                                                              {154, up},
                                                              {160, right},
                                                              {180, kCancel},
                                                              {220, up},
                                                              {224, up},
                                                              {236, decide},
                                                              {300, decide},
                                                              {400, kCancel},
                                                              {430, kCancel}});
    const int steps = RunCamp(script.keys, [&](int step) {
        if (step == 86) {
            CCampSystemMenu& menu = m_g->m_pCampMenu->m_SystemMenu;
            for (int i = 0; i < CCampSystemMenu::kEntries; ++i) {
                entries.push_back({static_cast<int32_t>(menu.m_pIcons[i].m_fX),
                                   static_cast<int32_t>(menu.m_pIcons[i].m_fY)});
            }
            frame = gl_capture::Capture(m_g->m_Window);
        } else if (step == 146) {
            const CWindowWork& w = *m_g->m_pCampMenu->m_OptionMenu.m_;
            choiceX = w.m_nX + 16 + 15 * (w.m_nGlyphWidth / 2);
            rowTop = w.m_nY + 16 + w.m_nTitleMargin;
            windowX = w.m_nX;
            statusRow = gl_capture::Capture(m_g->m_Window);
        } else if (step == 176) {
            const CWindowWork& w = *m_g->m_pCampMenu->m_OptionMenu.m_;
            slider = {w.m_nX + 136, w.m_nY + 20 * 4 + 15 + w.m_nTitleMargin};
            options = gl_capture::Capture(m_g->m_Window);
        }
    });
    ASSERT_GT(steps, script.last) << LogTail();
    ASSERT_LT(steps, gl_camp::kStepLimit) << "the camp closed";
    EXPECT_EQ(config.m_curBgmVolume, 5);
    EXPECT_EQ(config.m_bgmVolume, 5);
    EXPECT_LT(m_g->m_Bgm.BaseVolume(), quieter) << "a higher level is a smaller attenuation";
    // The system menu at rest: every entry's picture in its place; the lit
    // first entry glows.
    ASSERT_FALSE(frame.empty());
    gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/camp_system.png");
    ASSERT_EQ(entries.size(), static_cast<size_t>(CCampSystemMenu::kEntries));
    for (size_t i = 1; i < entries.size(); ++i) {
        const uint16_t p = gl_capture::At(frame, entries[i].first + 2, entries[i].second + 2);
        EXPECT_TRUE(NearColour(p, sample_camp::kMenuEntryRgb)) << "entry " << i << std::hex << p;
    }
    EXPECT_EQ(entries[1].second - entries[0].second, CCampSubMenuBase::kEntryHeight);
    // The hand on the Status row points at its "[On]" and leaves it as
    // clear as the Mini Map row's "[On]" under it.
    ASSERT_FALSE(statusRow.empty());
    gl_capture::WritePng(statusRow, std::string(VARNEL_TEST_LOG_DIR) + "/camp_options_status.png");
    int differ = 0;
    for (int32_t y = 2 * rowTop; y < 2 * (rowTop + 20); ++y) {
        for (int32_t x = 2 * choiceX; x < 2 * (choiceX + 40); ++x) {
            const size_t at = static_cast<size_t>(y) * gl_capture::kSide + x;
            differ += statusRow[at] != statusRow[at + static_cast<size_t>(40) * gl_capture::kSide]
                          ? 1
                          : 0;
        }
    }
    EXPECT_EQ(differ, 0) << "the hand lies over the Status row's choice";
    // The chosen row's bar lights none of the window's left border: the
    // border's columns (neither the camp's ground left of the window nor the
    // window's body) read on the lit Status row as on the unlit Voices row,
    // and the bar begins right inside them.
    const auto pixel = [&](int32_t x, int32_t y) {
        return statusRow[static_cast<size_t>(y) * gl_capture::kSide + static_cast<size_t>(x)];
    };
    const int32_t lit = 2 * (rowTop + 8);
    const int32_t plain = lit + 2 * 40;
    const int32_t left = 2 * windowX;
    const uint16_t ground = pixel(left - 8, plain);
    const uint16_t body = pixel(left + 40, plain);
    int32_t borderEnd = -1;
    for (int32_t x = left - 6; x < left + 20; ++x) {
        const uint16_t p = pixel(x, plain);
        if (p == ground || p == body) {
            continue;
        }
        borderEnd = x + 1;
        EXPECT_EQ(pixel(x, lit), p) << "the bar over the border at x " << x;
    }
    ASSERT_GT(borderEnd, 0) << "no border at the window's left";
    EXPECT_NE(pixel(borderEnd + 1, lit), pixel(borderEnd + 1, plain))
        << "a gap between the border and the bar";
    // The BGM slider: its knob on level 5 (its right half, right of the
    // hand whose finger reaches over its left edge at the row's middle), and
    // a light tick above the trough at each other level.
    ASSERT_FALSE(options.empty());
    gl_capture::WritePng(options, std::string(VARNEL_TEST_LOG_DIR) + "/camp_options.png");
    const auto [sx, sy] = slider;
    const gl_capture::Lit knob = gl_capture::PixelsWhere(
        2 * (sx + 80), 2 * sy, 2 * (sx + 80 + 8), 2 * (sy + 16),
        [&](size_t at) { return NearColour(options[at], sample_sheets::kSliderKnobRgb); });
    EXPECT_GT(knob.count, 8 * 16) << "of the knob's right half";
    for (int level = 0; level < 9; ++level) {
        if (level == 5) {
            continue;
        }
        const int32_t x = sx + 16 * level;
        const gl_capture::Lit tick = gl_capture::PixelsWhere(
            2 * x - 2, 2 * (sy + 4), 2 * x + 3, 2 * (sy + 7), [&](size_t at) {
                return ((options[at] >> 5) & 0x3F) >= 24 && (options[at] & 0x1F) >= 16;
            });
        EXPECT_GT(tick.count, 2) << "level " << level;
    }

    const std::string saved = m_temp.ReadFile("user/savedata/SAV0001/SAVEDATA.DAT");
    ASSERT_GE(saved.size(), sizeof(stGameRecord)) << LogTail();
    int32_t money = 0;
    std::memcpy(&money, saved.data() + offsetof(stGameRecord, m_Money), sizeof(money));
    EXPECT_EQ(money, 1234);

    // The second run: the money spent, page 5, Load (four times up), the saved slot;
    // the field takes up the loaded game.
    save.m_Money = 99;
    Frames(10);
    const int loadSteps = RunCamp(
        camp_keys::OnSystemPage(
            up, decide, {{90, up}, {94, up}, {98, up}, {102, up}, {114, decide}, {200, decide}})
            .keys);
    EXPECT_LT(loadSteps, gl_camp::kStepLimit) << LogTail();
    EXPECT_TRUE(FramesUntil([&] { return save.m_Money == 1234; })) << LogTail();
}

INSTANTIATE_TEST_SUITE_P(SampleData, GlCampSystem, testing::Bool(), PlayOrToolDataName);

} // namespace
