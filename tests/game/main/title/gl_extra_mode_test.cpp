#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/extra/cpointchangemenu.h"
#include "game/main/menu/cyr6selectmenu.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/savedata/save_file.h"
#include "game/main/title/cextramenu.h"
#include "game/main/title/gl_title_fixture.h"
#include "support/key_script_driver.h"
#include "support/play_data_writer.h"
#include "support/record_table_writer.h"
#include "support/save_file_fakes.h"
#include "support/save_record_writer.h"

namespace {

// Keyboard slots and the keys the test gives them.
constexpr int kUpSlot = 2;
constexpr int kDownSlot = 7;
constexpr int kDecideSlot = 8;
constexpr int kCancelSlot = 9;
constexpr int kUp = 'W';
constexpr int kDown = 'X';
constexpr int kDecide = 'B';
constexpr int kCancel = 'S';

constexpr int kPointsRow = 1;
constexpr int kVisual = 1; // the point exchange's row of VISUAL (300 points)
constexpr int kTitleExtraItem = 2;
constexpr int kTitleExtraState = 7;

// The extra mode draws from the title's menu sheet "visual/extra00.itp"
// (the texture manager keys sheets by name, so "extra/extra00.itp" is the
// same sheet): the background over its top 480 x 272 texels and the menu
// strips, enabled at u 218, disabled at u 318, row i at v 344 + 24 i,
// beside the title's own regions. Colours keep exactly in a 5-6-5 capture.
constexpr uint32_t kBackground = 0x608040;
uint32_t StripColour(int row, bool enabled)
{
    const uint32_t green = 0x10u + 0x20u * static_cast<uint32_t>(row);
    return enabled ? (0xF8u << 16 | green << 8 | 0x40u) : (0x40u << 16 | green << 8 | 0xF8u);
}
std::string WriteExtraSheet()
{
    std::vector<stSheetRegion> regions = TitleSheetRegions();
    regions.insert(regions.begin(), {"extra background", 0, 0, 480, 272, kBackground});
    for (int row = 0; row < CExtraMenu::kRows; ++row) {
        for (bool enabled : {true, false}) {
            const int32_t u = enabled ? 218 : 318;
            const int32_t v = 344 + 24 * row;
            regions.push_back({"strip", u, v, u + 100, v + 24, StripColour(row, enabled)});
        }
    }
    return WriteRegionSheet(kTitleSheetSide, kTitleSheetSide, regions);
}

// The real logo and title scenes on the OpenGL device over a temp root that
// holds the play data, the extra sheets, a records table worth 450 points
// and a system save of a cleared game with every record unlocked; frames
// stepped whole, the keyboard scripted.
class GlExtraModeTest : public GlTitleTest, protected SaveFileLayerReset {
protected:
    void SetUp() override
    {
        GlStartedTest::SetUp();
        ASSERT_TRUE(WritePlayData(m_temp.m_dataDir));
        m_temp.WriteFile("data/visual/extra00.itp", WriteExtraSheet());
        m_temp.WriteFile(
            "data/text/t_record._dt",
            WriteRecordTable({{0, 255, 0, 0, "first", "one"}, {0, 195, 0, 1, "second", "two"}}));
        SystemRecordValues system;
        system.status = CGlobal::kSystemClearedGame;
        system.recordBits[0] = 0x3;
        const std::string record = WriteSystemRecord(system);
        m_temp.WriteFile("user/savedata/SYSTEM/SAVEDATA.DAT", WithCheckWords(record));
        m_g->m_Window.SetUserDir((m_temp.m_userDir + "/").c_str());
        SaveFileSetRoot(m_temp.m_userDir.c_str());

        // The start-up's game data: the text tables with the records table.
        int started = 0;
        m_log += Capture([&] { started = m_g->InitGameData(); }).log;
        ASSERT_EQ(started, 1) << m_log;
        ASSERT_NE(m_g->m_pTRecord, nullptr) << m_log;
        StartScenes();
        m_g->m_Input.m_keyCodes[kUpSlot] = kUp;
        m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
        m_g->m_Input.m_keyCodes[kDecideSlot] = kDecide;
        m_g->m_Input.m_keyCodes[kCancelSlot] = kCancel;
        m_g->m_SaveData.m_SystemLoaded = 0;
    }

    // A frame with `key` held, then one with it released.
    void Press(int key)
    {
        m_input.PressVirtualKey(key);
        m_log += Capture([&] { m_g->Frame(); }).log;
        m_input.ReleaseAll();
        m_log += Capture([&] { m_g->Frame(); }).log;
    }

    std::vector<uint8_t> SystemSave() const
    {
        std::ifstream file(m_temp.m_userDir + "/savedata/SYSTEM/SAVEDATA.DAT", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

TEST_F(GlExtraModeTest, ExtraFromTheTitleShowsItsMenuBuysVisualAndSavesTheBoughtWord)
{
    m_log += Capture([&] { CGlobal::LogoScene(*m_g, 0); }).log;
    ASSERT_EQ(m_g->m_SaveData.m_SystemLoaded, 1) << m_log;
    ASSERT_NE(m_g->m_dwSystemStatus & CGlobal::kSystemClearedGame, 0u);
    ASSERT_EQ(m_g->GetRecordPointsLeft(), 450);
    ASSERT_TRUE(FramesUntil([&] {
        return Title() != nullptr && Title()->m_nState == 1 && Title()->m_nSubState == 3;
    })) << "the intro's prompt is shown";
    Press(kDecide);
    ASSERT_TRUE(FramesUntil([&] {
        const CTitleTopMenu& menu = Title()->m_TopMenu;
        return Title()->m_nState == 3 && menu.m_ != nullptr && TakesInput(&menu);
    })) << "the top menu takes input";
    ASSERT_EQ(Title()->m_TopMenu.m_->m_nLineCount, 5) << "the cleared game offers Extra";
    while (Title()->m_TopMenu.m_->m_nCursor < kTitleExtraItem) {
        Press(kDown);
    }

    // Inside the extra mode's own loops the driver captures the menu once it
    // has settled, buys VISUAL in the point exchange and leaves.
    std::vector<uint16_t> menuFrame;
    int settled = 0;
    uint32_t bought = 0;
    KeyScriptDriver driver(
        m_input,
        [&](CGlobal& g) -> int {
            if (auto* yesNo = Listed<CYr6SelectMenu>(g); TakesInput(yesNo)) {
                return yesNo->GetCursorIndex() == 1 ? kUp : kDecide;
            }
            auto* list = Listed<CPointChangeMenu>(g);
            if (TakesInput(list)) {
                if (g.m_dwExtraBought != 0) {
                    return kCancel;
                }
                return list->GetCursorIndex() == kVisual ? kDecide : kDown;
            }
            auto* menu = Listed<CExtraMenu>(g);
            if (list != nullptr || !TakesInput(menu)) {
                return 0;
            }
            if (menuFrame.empty()) {
                // The overlay's fade-in lasts a second: wait 40 frames.
                if (++settled < 40) {
                    return 0;
                }
                menuFrame = gl_capture::Capture(g.m_Window);
                EXPECT_TRUE(gl_capture::WritePng(menuFrame, std::string(VARNEL_TEST_LOG_DIR) +
                                                                "/extra_menu.png"));
            }
            if (g.m_dwExtraBought != 0) {
                bought = g.m_dwExtraBought;
                return kCancel;
            }
            return menu->GetCursorIndex() == kPointsRow ? kDecide : kDown;
        },
        3000);
    m_g->AddWindow(&driver, 0, 0);
    Press(kDecide);
    ASSERT_TRUE(
        FramesUntil([&] { return Title()->m_nState != kTitleExtraState || driver.m_timedOut; }));
    m_g->RemoveWindow(&driver);
    ASSERT_FALSE(driver.m_timedOut) << m_log;

    ASSERT_FALSE(menuFrame.empty()) << "the extra menu was captured" << m_log;
    EXPECT_TRUE(NearColour(gl_capture::At(menuFrame, 400, 30), kBackground));
    EXPECT_TRUE(NearColour(gl_capture::At(menuFrame, 300, 260), kBackground));
    // Nothing bought: Records and Points enabled, the rest disabled; row i
    // at y 40 + 24 i, from x 8, but the cursor's row 0 slid to x 22.
    EXPECT_TRUE(NearColour(gl_capture::At(menuFrame, 15, 52), kBackground));
    for (int row = 1; row < CExtraMenu::kRows; ++row) {
        EXPECT_TRUE(NearColour(gl_capture::At(menuFrame, 60, 40 + 24 * row + 12),
                               StripColour(row, row < 2)))
            << "row " << row << ": " << gl_capture::At(menuFrame, 60, 40 + 24 * row + 12);
    }

    EXPECT_EQ(bought, CPointChangeMenu::ExtraBit(kVisual));
    EXPECT_EQ(m_g->GetRecordPointsLeft(), 150);
    const std::vector<uint8_t> saved = SystemSave();
    ASSERT_EQ(saved.size(), 1292u) << m_log;
    EXPECT_EQ(saved[1232] | saved[1233] << 8 | saved[1234] << 16 | saved[1235] << 24, 0x2);

    m_g->m_dwExtraBought = 0;
    m_g->m_SaveData.m_SystemLoaded = 0;
    int loaded = -1;
    m_log += Capture([&] { loaded = m_g->m_SaveData.LoadSystem(0); }).log;
    EXPECT_EQ(loaded, 2) << m_log;
    EXPECT_EQ(m_g->m_dwExtraBought, 0x2u);
}

} // namespace
