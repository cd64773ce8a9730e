// End to end on the OpenGL device with the play command's sample data: the
// party walks to the game table, talks and picks a game; the practice game
// runs from the field; the extra mode's minigame list starts a game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/title/gl_title_fixture.h"
#include "support/key_for_pad_bit.h"
#include "support/play_data_writer.h"
#include "support/sample_minigames.h"
#include "support/sample_scene.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

int MeanLuma(const std::vector<uint16_t>& frame)
{
    int64_t sum = 0;
    for (int32_t y = 0; y < gl_capture::kHeight; ++y) {
        for (int32_t x = 0; x < gl_capture::kWidth; ++x) {
            const uint16_t p = frame[static_cast<size_t>(y) * gl_capture::kSide + x];
            sum += (p >> 11) * 2 + ((p >> 5) & 0x3F) + (p & 0x1F) * 2;
        }
    }
    return static_cast<int>(sum / (int64_t{gl_capture::kWidth} * gl_capture::kHeight));
}

class GlMiniGamePlay : public GlTitleTest {
protected:
    void SetUp() override
    {
        GlStartedTest::SetUp();
        ASSERT_TRUE(WritePlayData(m_temp.m_dataDir));
        m_g->m_nTexLoading = -1;
        m_g->LoadResidentSheets();
        StartScenes();
        FileSystemInit();
        m_g->m_Window.SetModelDir(".");
        m_g->m_EffectMngr.Init();
        int started = 0;
        m_log += Capture([&] { started = m_g->InitGameData(); }).log;
        ASSERT_EQ(started, 1) << m_log;
        m_g->m_SaveData.m_SystemLoaded = 1;
    }
    void TearDown() override
    {
        m_input.ReleaseAll();
        m_clock.onSleep = nullptr;
        if (m_g != nullptr && m_g->m_pGameData != nullptr) {
            Capture([&] { CGlobal::GameScene(*m_g, 1); });
        }
        if (m_g != nullptr) {
            m_g->m_EffectMngr.ReleaseAll();
        }
        GlTitleTest::TearDown();
        ClearFileCache();
        FileBuffersRelease();
    }
    void EnterField()
    {
        m_g->ResetForNewGame();
        m_g->m_SaveData.m_MapNo = static_cast<int32_t>(sample_scene::kNewGameScene);
        m_g->m_SaveData.m_EntryNo = 0;
        m_g->RequestScene(2);
        ASSERT_TRUE(FramesUntil([&] {
            return m_g->m_nScene == 2 && m_g->m_pGameData != nullptr &&
                   m_g->m_SaveData.m_ChrWorkNum > 0 && m_g->m_bDraw != 0;
        })) << m_log;
        Frames(30);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_log += Capture([&] { m_g->Frame(); }).log;
        }
    }
    void Tap(int key)
    {
        m_input.PressVirtualKey(key);
        Frames(1);
        m_input.ReleaseAll();
        Frames(1);
    }
    int Key(uint32_t raw)
    {
        const int key = KeyForPadBit(*m_g, m_input, raw);
        EXPECT_NE(key, 0) << raw;
        return key;
    }
};

TEST_F(GlMiniGamePlay, TheGameTableStartsPokerAndTheFieldStepsOnWithResultZero)
{
    // The keyboard's down direction, which the default assignments leave
    // open.
    constexpr int kDownSlot = 7;
    constexpr int kDown = 'X';
    m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
    const int down = Key(kPadDown);
    const int decide = Key(field_pad::kDecide);
    EnterField();
    const int table = sample_scene::GameTableChr();
    const std::vector<uint16_t> field = gl_capture::Capture(m_g->m_Window);

    m_input.PressVirtualKey(down);
    for (int i = 0; i < 200 && m_g->m_wTalkTarget != table; ++i) {
        Frames(1);
    }
    m_input.ReleaseAll();
    Frames(2);
    ASSERT_EQ(m_g->m_wTalkTarget, table) << m_log;

    // Inside the runner's frames: the first picture well into the closing
    // fade.
    std::vector<uint16_t> faded;
    bool open = false;
    m_clock.onSleep = [&] {
        open = open || m_g->m_bScreenOpen != 0;
        if (faded.empty() && m_g->m_bScreenOpen != 0 && m_g->m_Capture.IsFadingOut() &&
            m_g->m_Capture.m_fAlpha > 160.0f) {
            faded = gl_capture::Capture(m_g->m_Window);
        }
    };
    Tap(decide); // talk: the menu opens on Poker
    Frames(10);
    m_g->m_Script.m_nResult = 12345;
    Tap(decide); // Poker
    Frames(20);
    m_clock.onSleep = nullptr;

    EXPECT_TRUE(open) << m_log;
    EXPECT_NE(m_log.find("MINIGAME08 (minigame10) is not built yet"), std::string::npos) << m_log;
    ASSERT_FALSE(faded.empty());
    EXPECT_LT(MeanLuma(faded), MeanLuma(field)) << "the closing fade darkens the field";
    EXPECT_EQ(m_g->m_Script.m_nResult, 0);
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    EXPECT_EQ(m_g->m_nScene, 2) << "the field steps on";
}

TEST_F(GlMiniGamePlay, ThePracticeGameShowsItsPictureAndEndsOnDecide)
{
    const int decide = Key(field_pad::kDecide);
    EnterField();
    std::vector<uint16_t> shown;
    int frames = 0;
    m_clock.onSleep = [&] {
        if (m_g->m_bScreenOpen == 0) {
            return;
        }
        if (++frames == 40) {
            shown = gl_capture::Capture(m_g->m_Window);
            m_input.PressVirtualKey(decide);
        }
    };
    int result = -1;
    m_log += Capture([&] { result = m_g->RunMiniGame(0, 0); }).log;
    m_clock.onSleep = nullptr;
    m_input.ReleaseAll();
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(shown.empty()) << m_log;
    // The picture fills (0, 0) - (128, 128) of the screen, twice that in the
    // window: its frame colour at the corner, its blue inside.
    const auto at = [&](int x, int y) {
        return shown[static_cast<size_t>(y) * gl_capture::kSide + x];
    };
    EXPECT_TRUE(NearColour(at(40, 40), sample_minigames::kPictureRgb)) << at(40, 40);
    EXPECT_FALSE(NearColour(at(300, 40), sample_minigames::kPictureRgb)) << "nothing right of it";
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
}

} // namespace
