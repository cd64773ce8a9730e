#include "screen_tour.h"

#include <string>

#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/minigame/cpokergame.h"
#include "game/main/minigame/minigame_table.h"
#include "support/sample_scene.h"
#include "support/sample_shops.h"

namespace {

// Whether a menu is open, past its fade-in, and takes keys.
bool MenuReady(const CYr6Menu& menu)
{
    return menu.m_ != nullptr && (menu.m_->m_wFlags & kWorkOpen) != 0 &&
           (menu.m_->m_wFlags & kWorkFadingIn) == 0 && menu.m_->m_fAlpha >= 255.0f;
}

// Poker's line on the game table's menu.
constexpr int kPokerLine = 0;
// Poker's screens taken: its menu, the deal and the choice of the cards to
// hold.
constexpr int kPokerPages = 6;

} // namespace

bool ScreenTour::TableGame()
{
    // From the loaded save's place round the quest terminal and down the
    // right of the game table, then to its host.
    if (!Talk(sample_scene::GameTableChr(), sample_scene::kGameTableX, sample_scene::kGameTableY,
              {{sample_scene::kStartX - 1.5f, sample_scene::kStartY + 4.0f},
               {sample_shops::kWorkshopX, sample_scene::kStartY + 4.0f},
               {sample_shops::kWorkshopX, sample_scene::kGameTableY}})) {
        return false;
    }
    // The host's greeting read, poker chosen on the table's menu; in the
    // game each screen that has stood is taken and Decide goes on: Begin on
    // its menu, then the deal, up to the choice of the cards to hold, where
    // the tour ends.
    std::string screen;
    int still = 0;
    int page = 0;
    bool begun = false;
    const auto keyFor = [&]() -> int {
        auto* poker = static_cast<CPokerGame*>(RunningMiniGame());
        if (poker == nullptr) {
            CYr6Menu& menu = m_g.m_aScriptMenu[m_g.m_nScriptMenu % CGlobal::kScriptMenus];
            if (!begun && m_g.IsWindowListed(&menu) != 0 && MenuReady(menu)) {
                return menu.GetCursorIndex() == kPokerLine ? m_play.DecideKey() : m_play.Way(2);
            }
            return m_play.MessageWaits() ? m_play.DecideKey() : 0;
        }
        begun = true;
        const std::string now = std::to_string(poker->m_nState);
        if (now != screen) {
            screen = now;
            still = 0;
        }
        if (++still < kSettle) {
            return 0;
        }
        still = 0;
        if (page < kPokerPages) {
            Shoot(page == 0 ? "table_game" : ("table_game_" + std::to_string(page + 1)).c_str());
            ++page;
        }
        if (page == kPokerPages || m_writeFailed) {
            // Poker runs a loop of its own: the game is told to quit.
            m_g.m_Window.m_quit = 1;
            return 0;
        }
        return m_play.DecideKey();
    };
    if (!m_play.TapUntil(
            keyFor, [&] { return Stopped() || m_writeFailed || page == kPokerPages; },
            kStageFrames, "poker did not come to the choice of the cards to hold")) {
        m_failure = m_play.m_failure;
        return false;
    }
    return !m_writeFailed;
}
