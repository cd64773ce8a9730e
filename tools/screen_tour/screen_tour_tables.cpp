#include "screen_tour.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/minigame/cblackjackgame.h"
#include "game/main/minigame/cpokergame.h"
#include "game/main/minigame/croulettegame.h"
#include "game/main/minigame/cslotgame.h"
#include "game/main/minigame/minigame_table.h"
#include "screen_standing.h"
#include "support/camp_key_script.h"
#include "support/sample_scene.h"
#include "support/sample_shops.h"

namespace {

// Whether a menu is open, past its fade-in, and takes keys.
bool MenuReady(const CYr6Menu& menu)
{
    return menu.m_ != nullptr && (menu.m_->m_wFlags & kWorkOpen) != 0 &&
           (menu.m_->m_wFlags & kWorkFadingIn) == 0 && menu.m_->m_fAlpha >= 255.0f;
}

// The games' lines on the host's menu.
enum TableLine { kPokerLine = 0, kBlackjackLine = 1, kSlotsLine = 2, kRouletteLine = 3 };

// The games' states the tour meets.
namespace poker {
constexpr int kHold = 3;
constexpr int kSequence = 5;
constexpr int kShowdown = 6;
constexpr int kPick = 10;
constexpr int kGiveUp = 12;
constexpr int kMessage = 13;
constexpr int kMenu = 15;
constexpr int kTransfer = 16;
constexpr int kContinue = 17;
constexpr int kQuitLine = 3;
constexpr int kPicked = 5; // cards the pick takes
} // namespace poker
namespace blackjack {
constexpr int kPlayer = 4;
constexpr int kPlayerSequence = 5;
constexpr int kOutcome = 8;
constexpr int kMessage = 10;
constexpr int kGiveUp = 11;
constexpr int kMenu = 13;
constexpr int kCount = 14;
constexpr int kGoOn = 15;
constexpr int kQuitLine = 2;
constexpr int kStandLine = 1;
constexpr int kStandAt = 15; // the hand's value the tour stands on
// Rounds the tour begins at most for a won one.
constexpr int kMostRounds = 4;
} // namespace blackjack
namespace slots {
constexpr int kMenu = 0;
constexpr int kFirstMedal = 3;
constexpr int kStake = 4;
constexpr int kStopping = 6;
constexpr int kPayout = 8;
constexpr int kQuitPrompt = 9;
constexpr int kNoMedals = 10;
constexpr int kQuitLine = 2;
} // namespace slots
namespace roulette {
constexpr int kMainMenu = 1;
constexpr int kBetting = 3;
constexpr int kFarewell = 8;
constexpr int kRolling = 31;
constexpr int kResult = 40;
constexpr int kLostWait = 51;
constexpr int kWonWait = 71;
constexpr int kContinueMenu = 101;
constexpr int kEndMenu = 200;
constexpr int kNoMedals = 255;
constexpr int kQuitLine = 2;
constexpr uint16_t kShownBits = kWorkShown | kWorkOpen;
} // namespace roulette

constexpr int kBeginLine = 0;
constexpr int kYesLine = 0;
constexpr int kNoLine = 1;
// Calls a screen that only moves on is left before its key.
constexpr int kBrief = 8;
// Frames one game may take.
constexpr int kGameFrames = 9000;

// What the keys of one table game go by from frame to frame: the screen
// that stands now and for how long, the pictures taken, and how far the
// round has come.
struct TableTurn {
    TableTurn(PlayThrough& play, std::function<void(const char*)> shoot, int settle)
        : play(play), shoot(std::move(shoot)), settle(settle)
    {
    }

    PlayThrough& play;
    std::function<void(const char*)> shoot;
    int settle = 0;
    ScreenStanding screen; // the game's state
    ScreenStanding moment; // the state with its cursor, within it
    std::set<std::string> taken;
    int state = -1;      // the game's state on the last call
    int rounds = 0;      // visits to the game's menu
    bool played = false; // the round's end question was answered
    bool asked = false;  // a question on the way was asked and answered

    // Whether the game's state is `now` since this call; rounds counts the
    // visits to the state `menu`.
    bool Enter(int now, int menu)
    {
        const bool entered = now != state;
        state = now;
        rounds += entered && now == menu ? 1 : 0;
        return entered;
    }
    // Whether the state with its cursor, `now`, has stood for `calls` calls.
    bool Stood(const std::string& now, int calls) { return moment.For(now, calls); }
    // Once the screen `now` has come to rest: `name` taken the first time,
    // and true.
    bool Take(const std::string& now, const char* name)
    {
        if (!screen.For(now, settle)) {
            return false;
        }
        if (taken.insert(name).second) {
            shoot(name);
        }
        return true;
    }
    // Down the open `menu` to `line`, then Decide; 0 while it is not ready.
    int Choose(CYr6Menu& menu, int line) const
    {
        if (!MenuReady(menu)) {
            return 0;
        }
        return menu.GetCursorIndex() == line ? play.DecideKey() : play.Way(2);
    }
};

int PokerKey(CPokerGame& game, TableTurn& t)
{
    const std::string now = "poker " + std::to_string(game.m_nState);
    t.Enter(game.m_nState, poker::kMenu);
    switch (game.m_nState) {
    case poker::kMenu:
        if (!t.Take(now, "poker")) {
            return 0;
        }
        return t.Choose(game.m_Choice, t.played ? poker::kQuitLine : kBeginLine);
    case poker::kSequence:
        t.Take(now, "poker_deal");
        return 0;
    case poker::kHold:
        if ((game.m_Hold.GetFlags() & CMiniGameMenu::kOpen) == 0 || !t.Take(now, "poker_hold")) {
            return 0;
        }
        // A cancel asks whether to give up (answered No) before the draw.
        if (!t.asked) {
            return camp_keys::kCancel;
        }
        return game.m_Hold.m_nCursor == 0 ? t.play.DecideKey() : t.play.Way(3);
    case poker::kGiveUp:
        if (!t.Take(now, "poker_give_up")) {
            return 0;
        }
        t.asked = true;
        return t.Choose(game.m_Choice, kNoLine);
    case poker::kPick: {
        if ((game.m_Pick.GetFlags() & CMiniGameMenu::kOpen) == 0 || !t.Take(now, "poker_pick")) {
            return 0;
        }
        // The first cards not yet used, one after the other, until five are.
        int used = 0;
        for (const CBlackjackCard& card : game.m_aPlayer) {
            used += card.m_bUsed != 0 ? 1 : 0;
        }
        if (used >= poker::kPicked ||
            !t.Stood(now + " " + std::to_string(game.m_Pick.m_nCursor) + " " + std::to_string(used),
                     kBrief)) {
            return 0;
        }
        const int cursor = game.m_Pick.m_nCursor;
        const bool free =
            cursor >= 0 && cursor < CPokerGame::kSidePlaces && game.m_aPlayer[cursor].m_bUsed == 0;
        return free ? t.play.DecideKey() : t.play.Way(1);
    }
    case poker::kShowdown:
        return t.Take(now + " " + std::to_string(game.m_nPhase), "poker_showdown")
                   ? t.play.DecideKey()
                   : 0;
    case poker::kContinue:
        if (!t.Take(now, "poker_again")) {
            return 0;
        }
        t.played = true;
        return t.Choose(game.m_Choice, kNoLine);
    case poker::kMessage:
        // The fee's message and the prize's are taken, the others read.
        if (t.played || t.taken.count("poker_message") == 0) {
            return t.Take(now, t.played ? "poker_prize" : "poker_message") ? t.play.DecideKey() : 0;
        }
        return t.Stood(now, kBrief) ? t.play.DecideKey() : 0;
    case poker::kTransfer:
        return t.Stood(now, kBrief) ? t.play.DecideKey() : 0;
    default:
        return 0;
    }
}

int BlackjackKey(CBlackjackGame& game, TableTurn& t)
{
    const std::string now = "blackjack " + std::to_string(game.m_nState);
    t.Enter(game.m_nState, blackjack::kMenu);
    switch (game.m_nState) {
    case blackjack::kMenu:
        if (!t.Take(now, "blackjack")) {
            return 0;
        }
        // A lost round comes back here: another is begun, up to a few.
        return t.Choose(game.m_choice, t.played || t.rounds > blackjack::kMostRounds
                                           ? blackjack::kQuitLine
                                           : kBeginLine);
    case blackjack::kPlayerSequence:
        t.Take(now, "blackjack_deal");
        return 0;
    case blackjack::kPlayer: {
        if ((game.m_row.GetFlags() & CMiniGameMenu::kOpen) == 0 ||
            (game.m_row.GetFlags() & CMiniGameMenu::kOpening) != 0 ||
            !t.Take(now, "blackjack_hit_or_stand")) {
            return 0;
        }
        // Hit below the value it stands on, as a careful player does.
        const int want = game.HandValue(game.m_table.m_hand[0]) >= blackjack::kStandAt
                             ? blackjack::kStandLine
                             : 0;
        if (!t.Stood(now + " " + std::to_string(game.m_row.m_nCursor), kBrief)) {
            return 0;
        }
        return game.m_row.m_nCursor == want ? t.play.DecideKey() : t.play.Way(1);
    }
    case blackjack::kOutcome:
        return t.Take(now, "blackjack_outcome") ? t.play.DecideKey() : 0;
    case blackjack::kGoOn:
        if (!t.Take(now, "blackjack_again")) {
            return 0;
        }
        t.played = true;
        return t.Choose(game.m_choice, kNoLine);
    case blackjack::kGiveUp:
        return t.Choose(game.m_choice, kNoLine);
    case blackjack::kMessage:
    case blackjack::kCount:
        return t.Stood(now, kBrief) ? t.play.DecideKey() : 0;
    default:
        return 0;
    }
}

int SlotsKey(CSlotGame& game, TableTurn& t)
{
    const std::string now = "slots " + std::to_string(game.m_nState);
    const bool entered = t.Enter(game.m_nState, slots::kMenu);
    switch (game.m_nState) {
    case slots::kMenu:
        if (!t.Take(now, "slots")) {
            return 0;
        }
        return t.Choose(game.m_menu, t.played ? slots::kQuitLine : kBeginLine);
    case slots::kFirstMedal:
        // A medal in for one spin; after it a cancel asks whether to end.
        if (entered && t.taken.count("slots_spin") != 0) {
            t.asked = true;
        }
        if (!t.Take(now, t.asked ? "slots_result" : "slots_medal")) {
            return 0;
        }
        return t.asked ? camp_keys::kCancel : t.play.DecideKey();
    case slots::kStake:
        if (!t.Take(now, "slots_bet")) {
            return 0;
        }
        return t.Stood(now + " " + std::to_string(game.m_nBet) + " " +
                           std::to_string(game.m_nCursor),
                       kBrief)
                   ? t.play.DecideKey()
                   : 0;
    case slots::kStopping:
        if (!t.Take(now, "slots_spin")) {
            return 0;
        }
        return t.Stood(now + " " + std::to_string(game.m_nCursor), kBrief) ? t.play.DecideKey() : 0;
    case slots::kPayout:
        return t.Take(now, "slots_payout") ? t.play.DecideKey() : 0;
    case slots::kQuitPrompt:
        if (!t.Take(now, "slots_end")) {
            return 0;
        }
        t.played = true;
        return t.Choose(game.m_menu, kYesLine);
    case slots::kNoMedals:
        return t.Stood(now, kBrief) ? t.play.DecideKey() : 0;
    default:
        return 0;
    }
}

int RouletteKey(CRouletteGame& game, TableTurn& t)
{
    const std::string now = "roulette " + std::to_string(game.m_nState);
    const bool shown = (game.m_MsgWnd.GetWorkFlags() & roulette::kShownBits) != 0;
    t.Enter(game.m_nState, roulette::kMainMenu);
    switch (game.m_nState) {
    case roulette::kMainMenu:
        if (!shown || !t.Take(now, "roulette")) {
            return 0;
        }
        return t.Choose(game.m_Menu, t.played ? roulette::kQuitLine : kBeginLine);
    case roulette::kBetting: {
        const std::string place = now + " " + std::to_string(game.m_nCursorCol) + " " +
                                  std::to_string(game.m_nCursorRow) + " " +
                                  std::to_string(game.m_bOnSpin) + std::to_string(game.IsOnQuit());
        const bool again = t.asked;
        if (!t.Take(now, again ? "roulette_table_again" : "roulette_table") ||
            !t.Stood(place,
                     game.HasAnyBet() && t.taken.count("roulette_bet") == 0 ? t.settle : kBrief)) {
            return 0;
        }
        // One chip on the cell under the cursor, then up to Spin; after
        // "Continue?" up past Spin to Quit, which asks whether to end.
        if (again) {
            return game.IsOnQuit() ? t.play.DecideKey() : t.play.Way(0);
        }
        if (!game.HasAnyBet()) {
            return t.play.DecideKey();
        }
        if (t.taken.insert("roulette_bet").second) {
            t.shoot("roulette_bet");
        }
        return game.IsOnSpin() ? t.play.DecideKey() : t.play.Way(0);
    }
    case roulette::kRolling:
        t.Take(now, "roulette_spin");
        return 0;
    case roulette::kResult:
        return shown && t.Take(now, "roulette_result") ? t.play.DecideKey() : 0;
    case roulette::kLostWait:
    case roulette::kWonWait:
        return shown && t.Take(now, "roulette_payout") ? t.play.DecideKey() : 0;
    case roulette::kContinueMenu:
        if (!shown || !t.Take(now, "roulette_again")) {
            return 0;
        }
        t.asked = true;
        return t.Choose(game.m_Menu, kYesLine);
    case roulette::kEndMenu:
        if (!shown || !t.Take(now, "roulette_end")) {
            return 0;
        }
        t.played = true;
        return t.Choose(game.m_Menu, kYesLine);
    case roulette::kFarewell:
    case roulette::kNoMedals:
        return shown && t.Stood(now, kBrief) ? t.play.DecideKey() : 0;
    default:
        return 0;
    }
}

} // namespace

bool ScreenTour::TableGame()
{
    // From the loaded save's place round the quest terminal and down the
    // right of the game table, to its host; the later games from where the
    // last one left the party.
    const std::vector<std::pair<float, float>> round = {
        {sample_scene::kStartX - 1.5f, sample_scene::kStartY + 4.0f},
        {sample_shops::kWorkshopX, sample_scene::kStartY + 4.0f},
        {sample_shops::kWorkshopX, sample_scene::kGameTableY}};
    for (const int line : {kPokerLine, kBlackjackLine, kSlotsLine, kRouletteLine}) {
        if (!Talk(sample_scene::GameTableChr(), sample_scene::kGameTableX,
                  sample_scene::kGameTableY,
                  line == kPokerLine ? round : std::vector<std::pair<float, float>>{})) {
            return false;
        }
        // The host's greeting read on the first talk, the game chosen on
        // its menu; in the game a round is played as a player plays it,
        // each screen taken once it has stood, and the game left by its
        // Quit for the field.
        TableTurn turn(
            m_play, [this](const char* name) { Shoot(name); }, kSettle);
        bool begun = false;
        const auto keyFor = [&]() -> int {
            if (Stopped() || m_writeFailed) {
                // A game runs a loop of its own: the game is told to quit.
                m_g.m_Window.m_quit = 1;
                return 0;
            }
            void* game = RunningMiniGame();
            if (game == nullptr) {
                CYr6Menu& menu = m_g.m_aScriptMenu[m_g.m_nScriptMenu % CGlobal::kScriptMenus];
                if (!begun && m_g.IsWindowListed(&menu) != 0 && MenuReady(menu)) {
                    return menu.GetCursorIndex() == line ? m_play.DecideKey() : m_play.Way(2);
                }
                return !begun && m_play.MessageWaits() ? m_play.DecideKey() : 0;
            }
            begun = true;
            switch (line) {
            case kPokerLine:
                return PokerKey(*static_cast<CPokerGame*>(game), turn);
            case kBlackjackLine:
                return BlackjackKey(*static_cast<CBlackjackGame*>(game), turn);
            case kSlotsLine:
                return SlotsKey(*static_cast<CSlotGame*>(game), turn);
            default:
                return RouletteKey(*static_cast<CRouletteGame*>(game), turn);
            }
        };
        if (!m_play.TapUntil(
                keyFor,
                [&] {
                    return Stopped() || m_writeFailed ||
                           (begun && RunningMiniGame() == nullptr &&
                            m_g.m_SaveData.m_SceneThread.m_bActive == ScriptThread::kStateIdle);
                },
                kGameFrames, "a table game did not give the field back")) {
            m_failure = m_play.m_failure + " (line " + std::to_string(line) + ", at " +
                        turn.screen.at + ")";
            return false;
        }
        if (Stopped() || m_writeFailed) {
            return !m_writeFailed;
        }
        // The table's fade back in comes to rest before the next talk.
        if (!Play({{0, kSettle}}, "the field after a table game")) {
            return false;
        }
    }
    return true;
}
