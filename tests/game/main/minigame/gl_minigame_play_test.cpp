// End to end on the OpenGL device with the play command's sample data: the
// party walks to the game table, talks and plays poker; the practice game
// runs from the field; the extra mode's minigame list starts a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/minigame/cblackjackgame.h"
#include "game/main/minigame/cpokergame.h"
#include "game/main/minigame/croulettegame.h"
#include "game/main/minigame/minigame_table.h"
#include "host/system/crt_rand.h"
#include "support/fake_input_source.h"
#include "support/frame_presser.h"
#include "support/key_for_pad_bit.h"
#include "support/play_data_writer.h"
#include "support/sample_card_games.h"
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

class GlMiniGamePlay : public GlPlayDataTest {};

// Pixels of the frame near `rgb`.
int CountNear(const std::vector<uint16_t>& frame, uint32_t rgb)
{
    int n = 0;
    for (int32_t y = 0; y < gl_capture::kHeight; ++y) {
        for (int32_t x = 0; x < gl_capture::kWidth; ++x) {
            n += NearColour(frame[static_cast<size_t>(y) * gl_capture::kSide + x], rgb) ? 1 : 0;
        }
    }
    return n;
}

// Plays poker through the pad as a player would: Begin, asks to give up
// and answers No, holds one card, draws, asks to give up again in the pick,
// picks five cards, the showdown, no further deal, Quit. One press a frame
// at most, each released in the next frame.
class PokerPlayer : public FramePresser {
public:
    static constexpr int kDiamondJack = 50;

    PokerPlayer(FakeInputSource& input, int decide, int up, int down, int cancel)
        : FramePresser(input), m_decide(decide), m_up(up), m_down(down), m_cancel(cancel)
    {
    }

    // A screen with a message (and the question's answers) up, and where
    // their windows stand.
    struct Box {
        int x, y, width, height;
    };
    struct Asked {
        std::vector<uint16_t> frame;
        Box message{};
        Box answers{};
        std::vector<Box> cards; // the cards on the table, each on the screen
        std::vector<Box> backs; // the dealer's face-down cards
    };

    void Frame()
    {
        if (!NextFrame(g_pGlobal->m_Clock.m_dwTime)) {
            return;
        }
        auto* game = static_cast<CPokerGame*>(RunningMiniGame());
        if (game == nullptr) {
            return;
        }
        switch (game->m_nState) {
        case 15:
            if (ChoiceReady(*game)) {
                Press(!m_played || game->m_Choice.GetCursorIndex() == 3 ? m_decide : m_down);
            }
            break;
        case 13:
            if (m_spoken.empty() && g_pGlobal->IsWindowListed(&g_pGlobal->m_MainMessage) != 0 &&
                (g_pGlobal->m_MainMessage.GetState() & kMsgWaiting) != 0) {
                m_spoken = gl_capture::Capture(g_pGlobal->m_Window);
                const CWindowWork& box = *g_pGlobal->m_MainMessage.m_;
                m_spokenBox = {box.m_nX, box.m_nY, box.m_nOuterWidth, box.m_nOuterHeight};
            }
            Press(m_decide);
            break;
        case 16:
            Press(m_decide);
            break;
        case 3:
            if ((game->m_Hold.GetFlags() & CMiniGameMenu::kOpen) == 0) {
                break;
            }
            if (!m_courtsDealt) {
                // The player's own cards become the diamonds' jack, queen
                // and king (places 0 to 2) before the hold's screen is seen.
                m_courtsDealt = true;
                for (int i = 0; i < 3; ++i) {
                    game->m_aPlayer[i].m_nCode = kDiamondJack + i;
                }
            }
            if (m_hold.frame.empty() && (g_pGlobal->m_MainMessage.GetState() & kMsgEnd) != 0) {
                m_hold = Look(*game, false);
            }
            if (m_hold.frame.empty()) {
                break;
            }
            if (!m_askedInHold) {
                m_askedInHold = true;
                Press(m_cancel); // asks to give up; No goes back to the hold
            } else if (!m_held) {
                m_held = true;
                Press(m_decide); // keeps the card under the first marker
            } else {
                Press(game->m_Hold.m_nCursor == 0 ? m_decide : m_up);
            }
            break;
        case 10: {
            if ((game->m_Pick.GetFlags() & CMiniGameMenu::kOpen) == 0) {
                break;
            }
            if (m_pick.frame.empty() && (g_pGlobal->m_MainMessage.GetState() & kMsgEnd) != 0) {
                m_pick = Look(*game, false);
            }
            if (m_pick.frame.empty()) {
                break;
            }
            if (!m_askedInPick) {
                m_askedInPick = true;
                Press(m_cancel);
                break;
            }
            const int at = game->m_Pick.m_nCursor;
            const bool want = at < 5;
            Press(at >= 0 && (game->m_aPlayer[at].m_bUsed != 0) != want ? m_decide : m_down);
            break;
        }
        case 12:
            // Giving up? No.
            if (ChoiceReady(*game) && (g_pGlobal->m_MainMessage.GetState() & kMsgEnd) != 0) {
                (game->m_nReturnState == 10 ? m_pickGiveUp : m_holdGiveUp) = Look(*game, true);
                Press(m_decide);
            }
            break;
        case 6:
            m_played = true;
            m_compare = game->m_nCompare;
            if (game->m_nPhase >= 1 && m_shown.empty()) {
                m_shown = gl_capture::Capture(g_pGlobal->m_Window);
            }
            Press(m_decide);
            break;
        case 17:
            if (ChoiceReady(*game)) {
                Press(game->m_Choice.GetCursorIndex() == 1 ? m_decide : m_down);
            }
            break;
        default:
            break;
        }
        m_states.push_back(game->m_nState);
    }

    bool m_played = false;
    bool m_held = false;
    int m_compare = -1;
    std::vector<uint16_t> m_shown;
    std::vector<uint16_t> m_spoken; // the first dealer's message read
    // Its window's box.
    struct {
        int x, y, width, height;
    } m_spokenBox{};
    Asked m_hold; // the hold choice with its message shown
    Asked m_pick; // the pick likewise
    Asked m_holdGiveUp;
    Asked m_pickGiveUp;
    std::vector<int> m_states;

private:
    // Each card is drawn 45 x 72 pixels round its place's point of the
    // 640 x 480 table, a used one of either side 14 points nearer the
    // middle.
    static Asked Look(const CPokerGame& game, bool answers)
    {
        Asked seen;
        seen.frame = gl_capture::Capture(g_pGlobal->m_Window);
        const CWindowWork& box = *g_pGlobal->m_MainMessage.m_;
        seen.message = {box.m_nX, box.m_nY, box.m_nOuterWidth, box.m_nOuterHeight};
        if (answers) {
            const CWindowWork& menu = *game.m_Choice.m_;
            seen.answers = {menu.m_nX, menu.m_nY, menu.m_nOuterWidth, menu.m_nOuterHeight};
        }
        const auto add = [&](const CBlackjackCard& card) {
            if (card.m_bShown != 0) {
                std::vector<Box>& list =
                    card.m_nWho == 1 && card.m_bFaceDown != 0 ? seen.backs : seen.cards;
                const int lift = card.m_bUsed != 0 && card.m_nWho < 2 ? 28 * card.m_nWho - 14 : 0;
                list.push_back({static_cast<int>(card.m_nX * 0.75f - 22.5f),
                                static_cast<int>((card.m_nY + lift) * 0.566667f - 36.0f), 45, 72});
            }
        };
        for (const CBlackjackCard& card : game.m_aPlayer) {
            add(card);
        }
        for (const CBlackjackCard& card : game.m_aDealer) {
            add(card);
        }
        for (const CBlackjackCard& card : game.m_aShared) {
            add(card);
        }
        add(game.m_Pile);
        return seen;
    }

    static bool ChoiceReady(CPokerGame& game)
    {
        return game.m_Choice.m_ != nullptr && (game.m_Choice.m_->m_wFlags & kWorkOpen) != 0 &&
               (game.m_Choice.m_->m_wFlags & kWorkFadingIn) == 0;
    }

    const int m_decide;
    const int m_up;
    const int m_down;
    const int m_cancel;
    bool m_askedInHold = false;
    bool m_askedInPick = false;
    bool m_courtsDealt = false;
};

TEST_F(GlMiniGamePlay, TheGameTableStartsPokerWhichPlaysADealAndReturnsWithTheMedals)
{
    // The keyboard's down direction, which the default assignments leave
    // open.
    constexpr int kDownSlot = 7;
    constexpr int kDown = 'X';
    constexpr int kCancelSlot = 9;
    m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
    m_g->m_Input.m_keyCodes[kCancelSlot] = 'V';
    const int down = Key(kPadDown);
    const int up = Key(kPadUp);
    const int decide = Key(field_pad::kDecide);
    const int cancel = Key(0x2);
    EnterField();
    const int table = sample_scene::GameTableChr();
    m_g->m_SaveData.SetFlag(sample_scene::kMedalGiftFlag); // the host's gift taken before
    const std::vector<uint16_t> field = gl_capture::Capture(m_g->m_Window);

    ASSERT_TRUE(WalkUntil(
        down, [&] { return m_g->m_wTalkTarget == table; }, 200))
        << m_log;
    Frames(1);

    constexpr int32_t kStart = 500;
    m_g->m_SaveData.m_Medals = kStart;
    PokerPlayer player(m_input, decide, up, down, cancel);
    std::vector<uint16_t> faded;
    constexpr int kFrameLimit = 2000;
    m_clock.onSleep = [&] {
        if (m_g->m_bScreenOpen == 0) {
            return;
        }
        player.Frame();
        if (player.m_frames > kFrameLimit) {
            m_g->m_Window.m_quit = 1; // a stuck game ends the test, not the run
        }
        if (faded.empty() && m_g->m_Capture.IsFadingOut() && m_g->m_Capture.m_fAlpha > 160.0f) {
            faded = gl_capture::Capture(m_g->m_Window);
        }
    };
    Tap(decide); // talk: the menu opens on Poker
    Frames(10);
    m_g->m_Script.m_nResult = 12345;
    Tap(decide); // Poker
    Frames(20);
    m_clock.onSleep = nullptr;
    m_input.ReleaseAll();

    ASSERT_TRUE(player.m_played) << m_log;
    EXPECT_TRUE(player.m_held);
    ASSERT_LE(player.m_frames, kFrameLimit) << "the game ended by itself";
    // The draw (state 10 after the dealer's sequence) and the pick came
    // before the showdown.
    const auto seen = [&](int state) {
        return std::find(player.m_states.begin(), player.m_states.end(), state) !=
               player.m_states.end();
    };
    EXPECT_TRUE(seen(10));
    EXPECT_TRUE(seen(17));
    ASSERT_FALSE(player.m_shown.empty());
    EXPECT_TRUE(gl_capture::WritePng(player.m_shown,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/poker_showdown.png"));
    EXPECT_GT(CountNear(player.m_shown, sample_card_games::kTableRgb), 20000) << "the cloth";
    EXPECT_GT(CountNear(player.m_shown, 0xFFFFFF), 2000) << "face-up cards";
    // The hand names stand left of the pile card in the middle of the
    // table (x 218 to 262, y 88 to 184): none of their plates over it.
    int names = 0;
    for (int y = 2 * 90; y < 2 * 182; ++y) {
        for (int x = 2 * 220; x < 2 * 260; ++x) {
            names += NearColour(player.m_shown[static_cast<size_t>(y) * gl_capture::kSide + x],
                                sample_card_games::kPanelRgb)
                         ? 1
                         : 0;
        }
    }
    EXPECT_EQ(names, 0) << "a hand name over the pile card";
    // The dealer's message leaves the MEDALS, PRIZE and NEXT plates (from
    // x 303 on the 480 x 272 screen, twice that in the window) in sight.
    ASSERT_FALSE(player.m_spoken.empty());
    for (const int y : {101, 121, 141}) {
        const uint16_t plate =
            player.m_spoken[static_cast<size_t>(2 * y + 2) * gl_capture::kSide + 2 * 305];
        EXPECT_TRUE(NearColour(plate, sample_card_games::kPanelRgb)) << "plate at y " << y << ": "
                                                                     << plate;
    }
    // The waiting message's marker stands on its window, 24 rows above the
    // box's end and bobbing down by up to 3: the window's body lies beside
    // the marker down to its foot (the lowest bob may take the foot's tip a
    // row over the window's edge), not the cloth under the window.
    const auto& box = player.m_spokenBox;
    const auto spoken = [&](int x, int y) {
        return player.m_spoken[static_cast<size_t>(2 * y + 1) * gl_capture::kSide + 2 * x];
    };
    int markerTop = -1;
    int markerFoot = -1;
    for (int y = box.y + box.height - 30; y < box.y + box.height + 8; ++y) {
        for (int x = box.x + box.width / 2 - 10; x < box.x + box.width / 2 + 10; ++x) {
            const uint16_t p = spoken(x, y);
            if ((p >> 11) >= 26 && ((p >> 5) & 0x3F) >= 44 && (p & 0x1F) <= 16) {
                markerTop = markerTop < 0 ? y : markerTop;
                markerFoot = y;
            }
        }
    }
    EXPECT_TRUE(gl_capture::WritePng(player.m_spoken,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/poker_spoken.png"));
    ASSERT_GE(markerFoot, 0) << "the wait marker";
    for (int y = markerTop; y < markerFoot; ++y) {
        for (const int dx : {-14, 14}) {
            EXPECT_FALSE(
                NearColour(spoken(box.x + box.width / 2 + dx, y), sample_card_games::kTableRgb))
                << "the cloth beside the marker at row " << y << " (" << markerTop << " to "
                << markerFoot << ")";
        }
    }
    // The prompts and the question to give up, and its answers, leave the
    // MEDALS, PRIZE and NEXT plates and their figures ((297, 100) to
    // (440, 165)) and every card on the table in sight, the MEDALS plate's
    // word whole; in the pick, where the dealer's row has slid over the
    // table's top, only the dealer's face-down cards lie under the
    // question.
    const auto apart = [](const PokerPlayer::Box& a, const PokerPlayer::Box& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
               b.y + b.height <= a.y;
    };
    const PokerPlayer::Box plates{297, 100, 143, 65};
    const auto inSight = [&](const PokerPlayer::Asked& seen, const char* name, bool overBacks) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(seen.frame.empty());
        EXPECT_TRUE(gl_capture::WritePng(seen.frame, std::string(VARNEL_TEST_LOG_DIR) + "/poker_" +
                                                         name + ".png"));
        std::vector<PokerPlayer::Box> windows = {seen.message};
        if (seen.answers.width > 0) {
            windows.push_back(seen.answers);
        }
        for (const PokerPlayer::Box& w : windows) {
            EXPECT_TRUE(apart(w, plates)) << "a window at " << w.x << ", " << w.y << ", " << w.width
                                          << " x " << w.height << " over the plates";
            std::vector<PokerPlayer::Box> cards = seen.cards;
            if (!overBacks) {
                cards.insert(cards.end(), seen.backs.begin(), seen.backs.end());
            }
            for (const PokerPlayer::Box& card : cards) {
                EXPECT_TRUE(apart(w, card))
                    << "a window at " << w.x << ", " << w.y << ", " << w.width << " x " << w.height
                    << " over the card at " << card.x << ", " << card.y;
            }
        }
        EXPECT_TRUE(seen.answers.width == 0 || apart(seen.message, seen.answers))
            << "the answers over the question";
        // The plate's left part, where the word stands: the plate or its
        // letters, nothing of a window's.
        int plate = 0;
        int area = 0;
        for (int y = 102; y < 119; ++y) {
            for (int x = 304; x < 334; ++x) {
                const uint16_t p =
                    seen.frame[static_cast<size_t>(2 * y + 1) * gl_capture::kSide + 2 * x];
                plate +=
                    NearColour(p, sample_card_games::kPanelRgb) || NearColour(p, 0xFFFFFF) ? 1 : 0;
                ++area;
            }
        }
        EXPECT_GT(plate * 10, area * 6) << "the MEDALS plate: " << plate << " of " << area;
    };
    // The diamonds' jack, queen and king each show their red picture in the
    // middle of the card (dimmed while not kept), as every other court card
    // does.
    for (int i = 0; i < 3; ++i) {
        const int cx = static_cast<int>((203 - 81 * i) * 0.75f);
        const int cy = static_cast<int>(389 * 0.566667f);
        int red = 0;
        for (int y = cy - 15; y < cy + 15; ++y) {
            for (int x = cx - 10; x < cx + 10; ++x) {
                const uint16_t p =
                    player.m_hold.frame[static_cast<size_t>(2 * y + 1) * gl_capture::kSide + 2 * x];
                red += (p >> 11) >= 10 && ((p >> 5) & 0x3F) < 16 && (p & 0x1F) < 8 ? 1 : 0;
            }
        }
        EXPECT_GT(red, 15) << "the picture of card " << PokerPlayer::kDiamondJack + i;
    }
    inSight(player.m_hold, "hold", false);
    inSight(player.m_holdGiveUp, "give_up_hold", false);
    inSight(player.m_pick, "pick", true);
    inSight(player.m_pickGiveUp, "give_up_pick", true);
    const int won = player.m_compare == 0 ? sample_card_games::kPokerPrizes[1] : 0;
    EXPECT_EQ(m_g->m_SaveData.m_Medals, kStart - sample_card_games::kPokerFee + won)
        << "outcome " << player.m_compare;
    ASSERT_FALSE(faded.empty());
    EXPECT_LT(MeanLuma(faded), MeanLuma(field)) << "the closing fade darkens the field";
    EXPECT_EQ(m_g->m_Script.m_nResult, 0);
    EXPECT_EQ(m_g->m_bScreenOpen, 0);
    EXPECT_EQ(m_g->m_nScene, 2) << "the field steps on";
}

TEST_F(GlMiniGamePlay, TheHostGreetsTheFirstTalkBesideItsFaceAndHandsOverMedals)
{
    constexpr int kDownSlot = 7;
    m_g->m_Input.m_keyCodes[kDownSlot] = 'X';
    const int down = Key(kPadDown);
    const int decide = Key(field_pad::kDecide);
    EnterField();
    ASSERT_EQ(m_g->m_SaveData.m_Medals, 0) << "a new game holds none";
    const int table = sample_scene::GameTableChr();
    ASSERT_TRUE(WalkUntil(
        down, [&] { return m_g->m_wTalkTarget == table; }, 200))
        << m_log;
    Frames(1);

    Tap(decide);
    Frames(20);
    CMessageWindow& message = m_g->m_MainMessage;
    ASSERT_NE(m_g->IsWindowListed(&message), 0) << "the host's greeting";
    ASSERT_NE(message.GetWork(), nullptr);
    EXPECT_EQ(message.GetWork()->m_nFace, sample_scene::kHostFace);
    EXPECT_GE(message.GetWork()->m_nFaceTex, 0) << "the face picture is loaded";
    EXPECT_EQ(m_g->m_SaveData.m_Medals, 0) << "given once the greeting is read";
    for (int i = 0; i < 6 && m_g->m_SaveData.m_Medals == 0; ++i) {
        Tap(decide);
        Frames(20);
    }
    EXPECT_EQ(m_g->m_SaveData.m_Medals, sample_scene::kMedalGift);
    EXPECT_NE(m_g->m_SaveData.TestFlag(sample_scene::kMedalGiftFlag), 0) << "once a game";
}

// Plays blackjack through the pad: Begin, the fee, Stand on a shoe set
// while the fee is taken (king and queen against ten and seven), no
// further hand, Quit.
class BlackjackPlayer : public FramePresser {
public:
    BlackjackPlayer(FakeInputSource& input, int decide, int down)
        : FramePresser(input), m_decide(decide), m_down(down)
    {
    }

    void Frame()
    {
        if (!NextFrame(g_pGlobal->m_Clock.m_dwTime)) {
            return;
        }
        auto* game = static_cast<CBlackjackGame*>(RunningMiniGame());
        if (game == nullptr) {
            return;
        }
        const bool choiceReady = game->m_choice.m_ != nullptr &&
                                 (game->m_choice.m_->m_wFlags & kWorkOpen) != 0 &&
                                 (game->m_choice.m_->m_wFlags & kWorkFadingIn) == 0;
        switch (game->m_nState) {
        case 13:
            if (choiceReady) {
                Press(!m_played || game->m_choice.GetCursorIndex() == 2 ? m_decide : m_down);
            }
            break;
        case 14:
            if (game->m_nPending < 0) {
                const int16_t codes[] = {13, 10, 12, 7};
                for (int i = 0; i < 4; ++i) {
                    game->m_table.m_shoe[i].m_nCode = codes[i];
                }
                game->m_table.m_nShoePos = 0;
            }
            Press(m_decide);
            break;
        case 10:
        case 8:
            m_played = m_played || game->m_nState == 8;
            Press(m_decide);
            break;
        case 4:
            if ((game->m_row.GetFlags() & CMiniGameMenu::kOpen) == 0) {
                break;
            }
            if (m_shown.empty() && game->m_nCamX == 208 && game->m_nCamY == 32) {
                m_shown = gl_capture::Capture(g_pGlobal->m_Window); // the player's side
            }
            Press(game->m_row.m_nCursor == 1 ? m_decide : m_down);
            break;
        case 7:
            if (m_dealer.empty() && game->m_bDealerLabel != 0 && game->m_nCamX == 108 &&
                game->m_nCamY == 0 &&
                g_pGlobal->m_Clock.m_dwTime - game->m_nDealerLabelTime > 450) {
                m_dealer = gl_capture::Capture(g_pGlobal->m_Window); // the dealer's turn
            }
            break;
        case 15:
            if (choiceReady) {
                if (m_another.empty()) {
                    m_another = gl_capture::Capture(g_pGlobal->m_Window);
                    m_camX = game->m_nCamX;
                    m_camY = game->m_nCamY;
                }
                Press(game->m_choice.GetCursorIndex() == 1 ? m_decide : m_down);
            }
            break;
        default:
            break;
        }
        if (game->m_nOutcome != CBlackjackGame::kNoOutcome) {
            m_outcome = game->m_nOutcome;
        }
    }

    bool m_played = false;
    int m_outcome = -1;
    std::vector<uint16_t> m_shown;
    std::vector<uint16_t> m_another; // the question of another hand
    std::vector<uint16_t> m_dealer;  // the dealer's turn, its label shown
    int m_camX = 0;
    int m_camY = 0;

private:
    const int m_decide;
    const int m_down;
};

TEST_F(GlMiniGamePlay, TheGameTableStartsBlackjackWhereStandWinsAndReturnsWithThePrize)
{
    constexpr int kDownSlot = 7;
    constexpr int kDown = 'X';
    m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
    const int down = Key(kPadDown);
    const int decide = Key(field_pad::kDecide);
    EnterField();
    const int table = sample_scene::GameTableChr();
    m_g->m_SaveData.SetFlag(sample_scene::kMedalGiftFlag); // the host's gift taken before
    ASSERT_TRUE(WalkUntil(
        down, [&] { return m_g->m_wTalkTarget == table; }, 200))
        << m_log;
    Frames(1);

    constexpr int32_t kStart = 500;
    m_g->m_SaveData.m_Medals = kStart;
    BlackjackPlayer player(m_input, decide, down);
    constexpr int kFrameLimit = 2000;
    m_clock.onSleep = [&] {
        if (m_g->m_bScreenOpen == 0) {
            return;
        }
        player.Frame();
        if (player.m_frames > kFrameLimit) {
            m_g->m_Window.m_quit = 1; // a stuck game ends the test, not the run
        }
    };
    Tap(decide); // talk: the menu opens on Poker
    Frames(10);
    Tap(down);
    Frames(4);
    Tap(decide); // Blackjack
    Frames(20);
    m_clock.onSleep = nullptr;
    m_input.ReleaseAll();

    ASSERT_LE(player.m_frames, kFrameLimit) << "the game ended by itself";
    ASSERT_TRUE(player.m_played) << m_log;
    EXPECT_EQ(player.m_outcome, CBlackjackGame::kHigher) << "20 against 17";
    ASSERT_FALSE(player.m_shown.empty());
    EXPECT_TRUE(gl_capture::WritePng(player.m_shown,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/blackjack_turn.png"));
    EXPECT_GT(CountNear(player.m_shown, sample_card_games::kTableRgb), 20000) << "the cloth";
    EXPECT_GT(CountNear(player.m_shown, 0xFFFFFF), 1500) << "a face-up card";
    EXPECT_GT(CountNear(player.m_shown, 0xF0C040), 300) << "the lit Hit button";
    // With the camera on the player's side the challenge's plates stand
    // where the centred camera shows them, whole on the screen: the GAME
    // plate from (3, -2), MEDALS from (330, 35); and the dealer's value
    // plate, lifted with the table to its point at y -2, shows whole (74 x
    // 17 pixels from 20 left of its point and 2 under it).
    // The share of [x0, x1) x [y0, y1) that is (or, with want false, is
    // not) near the colour.
    const auto share = [&](int x0, int y0, int x1, int y1, uint32_t rgb, bool want) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint16_t p =
                    player.m_shown[static_cast<size_t>(2 * y) * gl_capture::kSide + 2 * x];
                n += NearColour(p, rgb) == want ? 1 : 0;
            }
        }
        return static_cast<float>(n) / static_cast<float>((x1 - x0) * (y1 - y0));
    };
    const auto panelShare = [&](int x0, int y0, int x1, int y1) {
        return share(x0, y0, x1, y1, sample_card_games::kPanelRgb, true);
    };
    EXPECT_GT(panelShare(6, 15, 60, 18), 0.9f) << "the GAME plate under its word";
    EXPECT_GT(panelShare(336, 50, 360, 55), 0.9f) << "the MEDALS plate under its word";
    const int dealerPlateX = static_cast<int>((257 - 50) * 0.75f + 16) - 20;
    EXPECT_GT(
        share(dealerPlateX + 14, 1, dealerPlateX + 30, 16, sample_card_games::kTableRgb, false),
        0.9f)
        << "the dealer's value plate";
    // On the dealer's turn its label stands clear under the hand number at
    // the top left: the number's lowest white row and the label's first
    // row of plate at least 16 rows apart.
    ASSERT_FALSE(player.m_dealer.empty());
    EXPECT_TRUE(gl_capture::WritePng(player.m_dealer,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/blackjack_dealer.png"));
    const auto dealerAt = [&](int x, int y) {
        return player.m_dealer[static_cast<size_t>(2 * y) * gl_capture::kSide + 2 * x];
    };
    int numberBottom = -1;
    for (int y = 10; y < 70; ++y) {
        for (int x = 20; x < 60; ++x) {
            numberBottom = NearColour(dealerAt(x, y), 0xFFFFFF) ? y : numberBottom;
        }
    }
    int labelTop = -1;
    for (int y = 100; y >= 40; --y) {
        labelTop = NearColour(dealerAt(50, y), sample_card_games::kPanelRgb) ? y : labelTop;
    }
    ASSERT_GT(numberBottom, 0) << "the hand number";
    ASSERT_GT(labelTop, 0) << "the dealer's label";
    EXPECT_GE(labelTop - numberBottom, 16) << "number to y " << numberBottom << ", label from y "
                                           << labelTop;
    // The question of another hand leaves the player's value plate in sight
    // wherever the camera stands: its plain middle, between the small card
    // after the card count and the value digits (4 to 24 pixels right of
    // its point).
    ASSERT_FALSE(player.m_another.empty());
    EXPECT_TRUE(gl_capture::WritePng(player.m_another,
                                     std::string(VARNEL_TEST_LOG_DIR) + "/blackjack_another.png"));
    const float plateX = (261 - (player.m_camX - 158)) * 0.75f + 16;
    const float plateY = (426 - (player.m_camY - 16)) * 0.566667f + 2;
    int plate = 0;
    int strip = 0;
    for (int y = static_cast<int>(plateY) + 3; y < static_cast<int>(plateY) + 14; ++y) {
        for (int x = static_cast<int>(plateX) + 4; x < static_cast<int>(plateX) + 24; ++x) {
            ++strip;
            plate += NearColour(player.m_another[static_cast<size_t>(2 * y) * gl_capture::kSide +
                                                 2 * x],
                                sample_card_games::kPanelRgb)
                         ? 1
                         : 0;
        }
    }
    EXPECT_EQ(plate, strip) << "the value plate under the question at " << plateX << ", "
                            << plateY;
    // The question's window ends above the plate's top whichever side the
    // camera shows: the plate comes highest (y 234) on the player's side.
    int boxBottom = -1;
    for (int y = 160; y < 272; ++y) {
        const uint16_t p = player.m_another[static_cast<size_t>(2 * y) * gl_capture::kSide + 2 * 150];
        boxBottom = NearColour(p, sample_card_games::kTableRgb) ? boxBottom : y;
    }
    EXPECT_LT(boxBottom, 234) << "the question's window reaches down to y " << boxBottom;
    EXPECT_EQ(m_g->m_SaveData.m_Medals,
              kStart - sample_card_games::kBlackjackFee + sample_card_games::kBlackjackPrizes[1]);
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

// Roulette's object as the runner builds it, with its address kept for the
// test and the random generator seeded at its start.
CRouletteGame* g_pRoulette = nullptr;
constexpr uint32_t kRouletteSeed = 4321;
const stMiniGameOps kRouletteOps = [] {
    stMiniGameOps ops = MiniGameOpsOf<CRouletteGame>();
    ops.construct = [](void* block) {
        CrtSrand(kRouletteSeed);
        g_pRoulette = new (block) CRouletteGame();
    };
    // The block is freed as the game ends, while the host's talk still
    // holds the screen.
    ops.destroy = [](void* object) {
        static_cast<CRouletteGame*>(object)->~CRouletteGame();
        g_pRoulette = nullptr;
    };
    return ops;
}();
const stMiniGameRow kRouletteRow = {43, "minigame43", &kRouletteOps};

struct RouletteRound {
    int pocket = -1;
    int32_t medalsBefore = 0;
    int32_t medalsAfter = 0;
    int32_t won = 0;
    std::vector<uint16_t> betting;
    // The screen while "End?" asks, with its answers open.
    std::vector<uint16_t> endAsked;
    int result = -1;
};

class GlRoulettePlay : public GlMiniGamePlay {
protected:
    // A round ends well within this many of the runner's frames; past it
    // the test asks the runner to quit.
    static constexpr int kFrameLimit = 5000;
    int m_runnerFrames = 0;
    std::string m_states;

    // Talks to the game table (reading the host's greeting on the first
    // talk), picks Roulette and plays one round: Begin, cancel with no
    // chips down and No to "End?", one chip on red, Spin, then No and Quit;
    // every input is a key press of one frame, given from inside the
    // runner's frames.
    RouletteRound PlayRound()
    {
        const int cancel = Key(field_pad::kMenu);
        const int down = Key(kPadDown);
        const int right = Key(kPadRight);
        const int decide = Key(field_pad::kDecide);
        const int spin = Key(0x200);
        const int table = sample_scene::GameTableChr();
        EXPECT_TRUE(WalkUntil(
            down, [&] { return m_g->m_wTalkTarget == table; }, 200))
            << m_log;
        Frames(1);

        // The talk: the greeting, when it stands, read with Decide, until
        // the table's menu stands on Poker.
        Tap(decide);
        const CMessageWindow& greeting = m_g->m_MainMessage;
        const CYr6Menu& menu = m_g->m_aScriptMenu[m_g->m_nScriptMenu % CGlobal::kScriptMenus];
        for (int i = 0; i < 300 && !(m_g->IsWindowListed(&menu) != 0 && menu.m_ != nullptr &&
                                     (menu.m_->m_wFlags & kWorkOpen) != 0 &&
                                     menu.m_->m_fAlpha >= 255.0f);
             ++i) {
            if (m_g->IsWindowListed(&greeting) != 0 && (greeting.GetState() & kMsgWaiting) != 0) {
                Tap(decide);
            } else {
                Frames(1);
            }
        }

        RouletteRound round;
        round.medalsBefore = m_g->m_SaveData.m_Medals;
        int idle = 0;
        uint8_t seen = 0xFF;
        bool quitting = false;
        // One key for one frame, then a few frames without input.
        const auto press = [&](int key) {
            m_input.PressVirtualKey(key);
            idle = 0;
        };
        // Moves the open menu's cursor to `line`, then chooses it.
        const auto choose = [&](CRouletteGame& game, int line) {
            if ((game.m_MsgWnd.GetWorkFlags() & kWorkOpen) == 0 ||
                (game.m_Menu.GetWorkFlags() & kWorkOpen) == 0) {
                return;
            }
            press(game.m_Menu.GetCursorIndex() < line ? down : decide);
        };
        // The clock sleeps twice a frame: a key is held for one frame.
        m_clock.onSleep = [&] {
            if (idle == 2) {
                m_input.ReleaseAll();
            }
            CRouletteGame* game = g_pRoulette;
            if (m_g->m_bScreenOpen == 0 || game == nullptr) {
                return;
            }
            if (++m_runnerFrames > kFrameLimit) {
                m_g->m_Window.m_quit = 1;
                return;
            }
            if (game->m_nState != seen) {
                seen = game->m_nState;
                m_states += std::to_string(seen) + " ";
                idle = 0;
                if (seen == 40) {
                    round.pocket = game->m_nPocket;
                } else if (seen == 60) {
                    round.won = game->m_nWinTotal;
                }
            }
            ++idle;
            if (idle < 6) {
                return;
            }
            switch (game->m_nState) {
            case 1: // Begin the first time, Quit the second
                choose(*game, quitting ? 2 : 0);
                break;
            case 3: // down to the outside bets, right to red, a chip, spin
                if (round.endAsked.empty()) {
                    press(cancel);
                } else if (game->m_nCursorRow < 7) {
                    press(down);
                } else if (game->m_nCursorCol < 2) {
                    press(right);
                } else if (!game->HasAnyBet()) {
                    press(decide);
                } else if (round.betting.empty()) {
                    round.betting = gl_capture::Capture(m_g->m_Window);
                } else {
                    press(spin);
                }
                break;
            case 101: // No
                quitting = true;
                choose(*game, 1);
                break;
            case 200: // "End?": No, back to the betting
                if (idle > 20 && (game->m_Menu.GetWorkFlags() & kWorkOpen) != 0) {
                    round.endAsked = gl_capture::Capture(m_g->m_Window);
                    choose(*game, 1);
                }
                break;
            case 8:
            case 40:
            case 51:
            case 71:
                if (idle > 20) {
                    press(decide);
                }
                break;
            default:
                break;
            }
        };
        for (int i = 0; i < 3; ++i) {
            Tap(down);
        }
        m_g->m_Script.m_nResult = 12345;
        Tap(decide);
        Frames(20);
        m_clock.onSleep = nullptr;
        m_input.ReleaseAll();
        round.medalsAfter = m_g->m_SaveData.m_Medals;
        round.result = m_g->m_Script.m_nResult;
        return round;
    }
};

TEST_F(GlRoulettePlay, TheGameTablePlaysARoundOfRouletteAndPaysTheSettledAmount)
{
    const stMiniGameRow* row = FindMiniGameRow(43);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->ops, nullptr) << "roulette is in the game table";
    EXPECT_EQ(row->ops->bytes, static_cast<int32_t>(sizeof(CRouletteGame)));
    BindMiniGame(&kRouletteRow);
    constexpr int kDownSlot = 7;
    m_g->m_Input.m_keyCodes[kDownSlot] = 'X';
    EnterField();
    m_g->m_SaveData.m_Medals = 50;
    // Four times the play time a frame: the ball comes to rest sooner.
    m_g->m_Clock.m_fSpeed = 4.0f;

    RouletteRound rounds[2];
    for (RouletteRound& round : rounds) {
        round = PlayRound();
        EXPECT_EQ(m_g->m_nScene, 2) << "back on the field";
        EXPECT_EQ(m_g->m_bScreenOpen, 0);
        EXPECT_EQ(round.result, 1) << m_states;
        m_runnerFrames = 0;
        m_states.clear();
        ASSERT_GE(round.pocket, 0) << m_log;
        EXPECT_EQ(round.medalsAfter, round.medalsBefore - 1 + round.won)
            << "pocket " << round.pocket;
        EXPECT_EQ(round.won > 0,
                  round.pocket != 0 && round.pocket != 37 &&
                      (round.pocket == 1 || round.pocket == 3 || round.pocket == 5 ||
                       round.pocket == 7 || round.pocket == 9 || round.pocket == 12 ||
                       round.pocket == 14 || round.pocket == 16 || round.pocket == 18 ||
                       round.pocket == 19 || round.pocket == 21 || round.pocket == 23 ||
                       round.pocket == 25 || round.pocket == 27 || round.pocket == 30 ||
                       round.pocket == 32 || round.pocket == 34 || round.pocket == 36))
            << "red pays on red numbers only";
        ASSERT_FALSE(round.betting.empty()) << m_log;
        // Red's anchor (316, 406) of the layout: the chip's gold at twice
        // its screen point; the felt left of the outside bets.
        const auto at = [&](int x, int y) {
            return round.betting[static_cast<size_t>(y) * gl_capture::kSide + x];
        };
        EXPECT_TRUE(NearColour(at(474, 456), sample_minigames::kChipRgb)) << at(474, 456);
        EXPECT_TRUE(NearColour(at(202, 484), sample_minigames::kFeltRgb)) << at(202, 484);
    }
    // "End?" asked over the idle layout: its answers end inside the
    // layout's frame, with the felt showing between them and the frame
    // (the layout's bottom row, screen y 247, under the answers' middle).
    const std::vector<uint16_t>& asked = rounds[0].endAsked;
    ASSERT_FALSE(asked.empty());
    EXPECT_TRUE(
        gl_capture::WritePng(asked, std::string(VARNEL_TEST_LOG_DIR) + "/roulette_end.png"));
    const uint16_t under = asked[static_cast<size_t>(494) * gl_capture::kSide + 476];
    EXPECT_TRUE(NearColour(under, sample_minigames::kFeltRgb)) << under;
    EXPECT_EQ(rounds[0].pocket, rounds[1].pocket) << "the same draws and frame times";
    EXPECT_EQ(rounds[0].medalsBefore, 50 + sample_scene::kMedalGift)
        << "the host's gift, its greeting read on the first talk";
    UnbindMiniGame(43);
    g_pRoulette = nullptr;
}

} // namespace
