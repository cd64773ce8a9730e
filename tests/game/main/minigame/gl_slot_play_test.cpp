// End to end on the OpenGL device with the play command's sample data: the
// party walks to the game table and picks Slots; one medal, one spin and
// three stops; the screen shows the reels and their symbols; Quit returns
// to the field.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/minigame/cslotgame.h"
#include "game/main/minigame/minigame_table.h"
#include "support/key_for_pad_bit.h"
#include "support/play_data_writer.h"
#include "support/sample_minigames.h"
#include "support/sample_scene.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

// The slot machine, noted when the runner starts it so the test can follow
// its states.
class SeenSlotGame : public CSlotGame {
public:
    void Init(intptr_t param)
    {
        s_game = this;
        CSlotGame::Init(param);
    }
    static SeenSlotGame* s_game;
};
SeenSlotGame* SeenSlotGame::s_game = nullptr;

constexpr stMiniGameOps kSeenOps = MiniGameOpsOf<SeenSlotGame>();
constexpr stMiniGameRow kSeenRow = {42, "minigame42", &kSeenOps};

class GlSlotPlay : public GlPlayDataTest {
protected:
    void SetUp() override
    {
        GlPlayDataTest::SetUp();
        BindMiniGame(&kSeenRow);
    }
    void TearDown() override
    {
        UnbindMiniGame(42);
        SeenSlotGame::s_game = nullptr;
        GlPlayDataTest::TearDown();
    }
};

TEST_F(GlSlotPlay, OneSpinPaysWhatTheReelsShowAndQuitReturnsToTheField)
{
    // The keyboard's down direction and cancel button, which the default
    // assignments leave open.
    constexpr int kDownSlot = 7;
    constexpr int kCancelSlot = 9;
    m_g->m_Input.m_keyCodes[kDownSlot] = 'X';
    m_g->m_Input.m_keyCodes[kCancelSlot] = 'V';
    const int down = Key(kPadDown);
    const int up = Key(kPadUp);
    const int right = Key(kPadRight);
    const int decide = Key(field_pad::kDecide);
    const int cancel = Key(0x2);

    EnterField();
    m_g->m_SaveData.m_Medals = 20;
    const int table = sample_scene::GameTableChr();
    m_g->m_SaveData.SetFlag(sample_scene::kMedalGiftFlag); // the host's gift taken before
    ASSERT_TRUE(WalkUntil(
        down, [&] { return m_g->m_wTalkTarget == table; }, 200))
        << m_log;
    Frames(1);

    // Inside the runner: one key at a time, pressed for one frame and then
    // left for a few, chosen by the game's state.
    constexpr int kFrameLimit = 1500;
    constexpr int kPressEvery = 4;
    int frame = 0;
    int pressedAt = -100;
    bool staked = false;
    bool spun = false;
    bool seenPayout = false;
    int32_t payout = 0;
    std::array<int, 3> stoppedAt = {};
    std::vector<uint16_t> stopped;
    std::string trace;
    int traced = -1;
    auto press = [&](int key) {
        m_input.PressVirtualKey(key);
        pressedAt = frame;
    };
    uint32_t lastFrame = m_g->m_dwFrameNo;
    m_clock.onSleep = [&] {
        SeenSlotGame* game = SeenSlotGame::s_game;
        if (m_g->m_dwFrameNo == lastFrame) {
            return; // the pacing's further waits in one frame
        }
        lastFrame = m_g->m_dwFrameNo;
        ++frame;
        if (frame == pressedAt + 1) {
            m_input.ReleaseAll();
        }
        if (frame > kFrameLimit) {
            m_g->m_Window.m_quit = 1;
        }
        if (game == nullptr || m_g->m_bScreenOpen == 0) {
            return;
        }
        if (game->m_nState != traced) {
            traced = game->m_nState;
            trace += " " + std::to_string(frame) + ":" + std::to_string(traced);
        }
        if (frame < pressedAt + kPressEvery) {
            return;
        }
        if (game->m_nState == 8 && !seenPayout) {
            seenPayout = true;
            payout = game->m_nPayout;
            for (int r = 0; r < 3; ++r) {
                stoppedAt[r] = game->m_aReel[r].m_nPos;
            }
            stopped = gl_capture::Capture(m_g->m_Window);
        }
        const int cursor = game->m_menu.m_ != nullptr ? game->m_menu.m_->m_nCursor : -1;
        switch (game->m_nState) {
        case 0:
            if (!spun) {
                press(decide);
            } else if (cursor < 2) {
                press(down);
            } else {
                press(decide); // " Quit"
            }
            break;
        case 3:
            if (!staked) {
                press(decide);
                staked = true;
            } else if (spun && seenPayout) {
                press(cancel);
            }
            break;
        case 4:
            if (game->m_nCursor == 2) {
                press(right);
            } else {
                press(decide);
                spun = true;
            }
            break;
        case 6:
            if (game->m_nCursor == 3 || game->m_nCursor == 5 || game->m_nCursor == 7) {
                press(decide);
            }
            break;
        case 8:
            press(decide); // the rest at once, from the 30th step
            break;
        case 9:
            press(cursor == 1 ? up : decide); // " Yes"
            break;
        default:
            break;
        }
    };
    Tap(decide); // talk: the menu opens on Poker
    Frames(10);
    Tap(down);
    Frames(4);
    Tap(down);
    Frames(4);
    Tap(decide); // Slots
    Frames(20);
    m_clock.onSleep = nullptr;
    m_input.ReleaseAll();

    ASSERT_TRUE(seenPayout) << trace << m_log;
    EXPECT_LT(frame, kFrameLimit) << trace;
    EXPECT_EQ(m_log.find("is missing"), std::string::npos) << m_log;
    EXPECT_EQ(m_log.find("did not load"), std::string::npos) << m_log;
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 20 - 1 + payout) << "payout " << payout;
    EXPECT_EQ(m_g->m_Script.m_nResult, 0);
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    EXPECT_EQ(m_g->m_nScene, 2) << "back on the field";

    // Each reel's three rows show their symbols' marks in their colours on
    // the light cell background (the window shows the 480 x 272 screen
    // twice as large); the frame around them.
    ASSERT_FALSE(stopped.empty());
    const auto at = [&](int x, int y) {
        return stopped[static_cast<size_t>(2 * y) * gl_capture::kSide + 2 * x];
    };
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) {
            const int symbol = NormalStripSymbol(r, stoppedAt[r] + k);
            const int x0 = 57 + 79 * r;
            const int y0 = 144 - 54 * k;
            int mark = 0;
            int background = 0;
            for (int y = y0 + 12; y < y0 + 62; ++y) {
                for (int x = x0 + 4; x < x0 + 60; ++x) {
                    mark += NearColour(at(x, y), sample_minigames::kSymbolRgb[symbol]);
                    background += NearColour(at(x, y), sample_minigames::kSymbolRgb[0]);
                }
            }
            EXPECT_GE(mark, 300) << "reel " << r << " row " << k << " symbol " << symbol;
            EXPECT_GE(background, 400) << "reel " << r << " row " << k << " symbol " << symbol;
        }
    }
    EXPECT_TRUE(NearColour(at(20, 120), sample_minigames::kFrameRgb)) << at(20, 120);

    // The numbers' line (y 252 - 270): the medal count's last digit ends
    // at x 210 at the latest, and the next word on the line, the bet's
    // label, stands a digit's width (13.5) or more right of it, so the
    // count does not run into "BET". The white lettering, smoothed at its
    // edges, lies over the frame's dark brown: ink is a pixel with half the
    // blue of white or more.
    gl_capture::WritePng(stopped, std::string(VARNEL_TEST_LOG_DIR) + "/slot_numbers.png");
    const auto inkedColumn = [&](int32_t x) {
        return gl_capture::PixelsWhere(x, 2 * 252, x + 1, 2 * 270, [&](size_t i) {
                   return (stopped[i] & 0x1F) >= 16;
               }).count > 0;
    };
    int32_t countEnd = -1;
    for (int32_t x = 2 * 190; x < 2 * 212; ++x) {
        countEnd = inkedColumn(x) ? x : countEnd;
    }
    ASSERT_GE(countEnd, 0) << "the medal count's last digit";
    int32_t next = countEnd + 1;
    while (next < 2 * 300 && !inkedColumn(next)) {
        ++next;
    }
    EXPECT_GE(next - countEnd - 1, 27) << "the gap between the medal count and the bet's label";
}

} // namespace
