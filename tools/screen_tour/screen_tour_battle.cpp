#include "screen_tour.h"

#include <string>
#include <vector>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "support/camp_key_script.h"
#include "support/fake_input_source.h"

namespace {

// Battle phases, and the retreat question's No.
constexpr int32_t kPhaseTurns = 4;
constexpr int32_t kPhaseResults = 6;
constexpr int32_t kRetreatNoLine = 1;
constexpr int kBattleSettle = 24;
// Decide presses on a command that opens nothing before the tour moves on.
constexpr int kMostRefusals = 4;

} // namespace

bool ScreenTour::Battle()
{
    if (!m_play.WalkIntoMonster()) {
        m_failure = m_play.m_failure;
        return false;
    }
    // The first party command browses every list and the retreat box, then
    // attacks; every later one attacks.
    std::vector<int16_t> commands = {CBattleMainMenu::kArts, CBattleMainMenu::kCraft,
                                     CBattleMainMenu::kItem, CBattleMainMenu::kRetreat};
    std::string screen;
    int still = 0;
    int refusals = 0;
    int resultsPage = 0;
    int32_t resultsStep = -1;
    bool pressed = false;
    bool ring = false;
    bool target = false;
    const int decide = m_play.DecideKey();
    const auto settled = [&](const std::string& now) {
        if (now != screen) {
            screen = now;
            still = 0;
        }
        return ++still >= kBattleSettle;
    };
    m_play.m_onBattleFrame = [&] {
        CBattle& battle = *m_g.m_pBattle;
        m_input.ReleaseAll();
        m_input.m_mouse.buttons[camp_keys::kRightButton] = 0;
        if (pressed || Stopped() || m_writeFailed) {
            pressed = false;
            return;
        }
        int key = 0;
        const int32_t actor = battle.m_nCurrentActor;
        if (battle.m_nTopPhase == kPhaseResults) {
            // A page of the results is taken once it has stood; Decide
            // turns it.
            if (!settled("results " + std::to_string(battle.m_nStep))) {
                return;
            }
            if (battle.m_nStep != resultsStep) {
                resultsStep = battle.m_nStep;
                const std::string name = resultsPage == 0   ? "results"
                                         : resultsPage == 1 ? "results_bonus"
                                                            : "results_" + std::to_string(resultsPage + 1);
                ++resultsPage;
                Shoot(name.c_str());
            }
            key = decide;
        } else if (battle.m_nTopPhase != kPhaseTurns || actor < 0 || actor >= 4) {
            return;
        } else if (battle.m_nStep == battle_turn::kStepCommand) {
            if (!settled("ring")) {
                return;
            }
            if (!ring) {
                ring = Shoot("battle");
            }
            const int16_t want = commands.empty() ? int16_t{CBattleMainMenu::kAttack} : commands.front();
            if (battle.m_MainMenu.GetCursor() != want) {
                key = m_play.Way(0);
            } else if (++refusals > kMostRefusals && !commands.empty()) {
                commands.erase(commands.begin());
                refusals = 0;
            } else {
                key = decide;
            }
        } else if (battle.m_nStep == battle_turn::kStepList && battle.m_MagMenu.m_ != nullptr) {
            refusals = 0;
            const CWindowWork& list = *battle.m_MagMenu.m_;
            const int16_t kind = commands.empty() ? int16_t{CBattleMainMenu::kAttack} : commands.front();
            const char* what = kind == CBattleMainMenu::kArts    ? "arts"
                               : kind == CBattleMainMenu::kCraft ? "crafts"
                                                                 : "items";
            const std::string name =
                std::string("battle_") + what + "_tab" + std::to_string(list.m_nTab + 1);
            if (!settled(name)) {
                return;
            }
            Shoot(name.c_str());
            if (list.m_nTab + 1 < list.m_nTabCount) {
                key = m_nextTab;
            } else {
                if (!commands.empty()) {
                    commands.erase(commands.begin());
                }
                key = camp_keys::kCancel;
            }
        } else if (battle.m_nStep == battle_turn::kStepRetreat) {
            refusals = 0;
            if (battle.m_nSubStep != 1 || battle.m_YesNo.m_ == nullptr ||
                !settled("retreat " + std::to_string(battle.m_YesNo.GetCursorIndex()))) {
                return;
            }
            if (battle.m_YesNo.GetCursorIndex() != kRetreatNoLine) {
                if (!commands.empty() && commands.front() == CBattleMainMenu::kRetreat) {
                    Shoot("battle_retreat");
                    commands.erase(commands.begin());
                }
                key = m_play.Way(2);
            } else {
                key = decide;
            }
        } else if (battle.m_nStep == battle_turn::kStepTarget) {
            if (!settled("target")) {
                return;
            }
            if (!target) {
                target = Shoot("battle_target");
            }
            key = decide;
        } else if (battle.m_nStep == battle_turn::kStepSelection ||
                   battle.m_nStep == battle_turn::kStepTutorial) {
            key = decide;
        }
        if (key == camp_keys::kCancel) {
            m_input.m_mouse.buttons[camp_keys::kRightButton] = 0x80;
        } else if (key != 0) {
            m_input.PressVirtualKey(key);
        }
        pressed = key != 0;
    };
    const bool won = m_play.WinBattle(nullptr);
    m_play.m_onBattleFrame = nullptr;
    if (m_writeFailed || Stopped()) {
        return false;
    }
    if (!won) {
        m_failure = m_play.m_failure;
        return false;
    }
    return true;
}
