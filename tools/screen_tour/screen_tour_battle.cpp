#include "screen_tour.h"

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/battle/game_over.h"
#include "game/main/battle/tutorial_pages.h"
#include "game/main/cglobal.h"
#include "game/main/menu/cwindowwork.h"
#include "screen_standing.h"
#include "support/camp_key_script.h"
#include "support/fake_input_source.h"
#include "support/sample_scene.h"

namespace {

// Battle phases, and the retreat question's No.
constexpr int32_t kPhaseTurns = 4;
constexpr int32_t kPhaseResults = 6;
constexpr int32_t kPhaseFinish = 11;
constexpr int32_t kRetreatNoLine = 1;
constexpr int kBattleSettle = 24;
// Decide presses on a command that opens nothing before the tour moves on.
constexpr int kMostRefusals = 4;
// The party's AT counters once put at 1 HP: behind the slimes, whose
// tackles then come one after the other.
constexpr int32_t kLateAT = 9999;
// The banner half slid in, and how long it has stood when it is taken.
constexpr int16_t kBannerHalfIn = 50;
constexpr float kBannerStoodMs = 500.0f;
// The tutorial's pages of the AT bar, of attacking and of the AT bonuses.
constexpr uint16_t kPageAtBar = 0x1;
constexpr uint16_t kPageAttack = 0x2;
constexpr uint16_t kPageAtBonus = 0x4;
// The height the walk to the second monster crosses the field at: clear of
// the villager above.
constexpr float kTutorialCrossingY = 4.0f;
// The game-over menu's Retry, which begins the battle again as it began.
constexpr const char* kRetry = "Retry";

} // namespace

bool ScreenTour::PlayBattle(const std::function<int(CBattle&)>& keyFor,
                            const std::function<void()>& each)
{
    bool pressed = false;
    m_play.m_onBattleFrame = [&] {
        if (each) {
            each();
        }
        m_input.ReleaseAll();
        m_input.m_mouse.buttons[camp_keys::kRightButton] = 0;
        if (pressed || Stopped() || m_writeFailed) {
            pressed = false;
            return;
        }
        const int key = keyFor(*m_g.m_pBattle);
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

bool ScreenTour::Battle()
{
    if (!m_play.WalkIntoMonster()) {
        m_failure = m_play.m_failure;
        return false;
    }
    // The first party command browses every list and the retreat box, then
    // attacks; every later one attacks. The first time the battle is lost:
    // once the lists are browsed the party is put at 1 HP behind the slimes
    // on the AT bar, the one help from outside, as a party of this level
    // does not lose to two slimes; the game over's message and menu are
    // taken and Retry begins the battle again, which the attacks then win.
    std::vector<int16_t> commands = {CBattleMainMenu::kArts, CBattleMainMenu::kCraft,
                                     CBattleMainMenu::kItem, CBattleMainMenu::kRetreat};
    ScreenStanding screen;
    int refusals = 0;
    int resultsPage = 0;
    int32_t resultsStep = -1;
    bool ring = false;
    bool target = false;
    bool helped = false;
    bool lost = false;
    const int decide = m_play.DecideKey();
    const auto settled = [&](const std::string& now) { return screen.For(now, kBattleSettle); };
    // The "Accolade" banner of the first record the battle earns (its first
    // strike, at its start), as it slides in and once it stands.
    bool sliding = false;
    bool standing = false;
    const auto banner = [&] {
        const stRecordPopup& popup = m_g.m_RecordPopup;
        if (!sliding && popup.state == stRecordPopup::kSlideIn && popup.slide >= kBannerHalfIn) {
            sliding = Shoot("accolade_slide");
        }
        if (!standing && popup.state == stRecordPopup::kHold && popup.timerMs >= kBannerStoodMs) {
            standing = Shoot("accolade");
        }
    };
    const auto keyFor = [&](CBattle& battle) {
        int key = 0;
        const int32_t actor = battle.m_nCurrentActor;
        if (battle.m_nTopPhase == kPhaseResults) {
            // A page of the results is taken once it has stood; Decide
            // turns it.
            if (!settled("results " + std::to_string(battle.m_nStep))) {
                return 0;
            }
            if (battle.m_nStep != resultsStep) {
                resultsStep = battle.m_nStep;
                const std::string name = resultsPage == 0 ? "results"
                                         : resultsPage == 1
                                             ? "results_bonus"
                                             : "results_" + std::to_string(resultsPage + 1);
                ++resultsPage;
                Shoot(name.c_str());
            }
            key = decide;
        } else if (battle.m_nTopPhase == kPhaseFinish && !lost) {
            const GameOver& over = battle.m_GameOver;
            if ((over.m_wFlags & GameOver::kOpen) == 0) {
                return 0;
            }
            if (over.m_byState == GameOver::kStateMessage) {
                if (over.m_nMessageShown == 0 || !settled("game over message")) {
                    return 0;
                }
                Shoot("game_over");
                key = decide;
            } else if (over.m_byState == GameOver::kStateMenu && over.m_fBannerLevel >= 1.0f &&
                       settled("game over menu " +
                               std::to_string(battle.m_YesNo.GetCursorIndex()))) {
                CYr6Menu& menu = battle.m_YesNo;
                const char* under = menu.GetItemText(menu.GetCursorIndex());
                if (under != nullptr && std::strcmp(under, kRetry) == 0) {
                    Shoot("game_over_menu");
                    lost = true;
                    key = decide;
                } else {
                    key = m_play.Way(2);
                }
            }
        } else if (battle.m_nTopPhase != kPhaseTurns || actor < 0 || actor >= 4) {
            return 0;
        } else if (battle.m_nStep == battle_turn::kStepCommand) {
            if (!settled("ring")) {
                return 0;
            }
            if (!ring) {
                ring = Shoot("battle");
            }
            if (commands.empty() && !helped) {
                helped = true;
                for (int n = 0; n < 4; ++n) {
                    BtChrWork& member = battle.m_aChrWork[n];
                    if (!member.IsEmptySlot()) {
                        member.m_Status.m_dwHP = 1;
                        member.m_nAT = kLateAT;
                        battle.m_ActTurn.SetChrAT(&member, kLateAT);
                    }
                }
            }
            const int16_t want =
                commands.empty() ? int16_t{CBattleMainMenu::kAttack} : commands.front();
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
            const int16_t kind =
                commands.empty() ? int16_t{CBattleMainMenu::kAttack} : commands.front();
            const char* what = kind == CBattleMainMenu::kArts    ? "arts"
                               : kind == CBattleMainMenu::kCraft ? "crafts"
                                                                 : "items";
            const std::string name =
                std::string("battle_") + what + "_tab" + std::to_string(list.m_nTab + 1);
            if (!settled(name)) {
                return 0;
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
                return 0;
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
                return 0;
            }
            if (!target) {
                target = Shoot("battle_target");
            }
            key = decide;
        } else if (battle.m_nStep == battle_turn::kStepSelection ||
                   battle.m_nStep == battle_turn::kStepTutorial) {
            key = decide;
        }
        return key;
    };
    return PlayBattle(keyFor, banner);
}

namespace {

// Whether sub-step `subStep` of the tutorial page `page` waits for a key.
bool PageWaits(uint16_t page, int32_t subStep)
{
    const TutorialPage* found = FindTutorialPage(page);
    if (found == nullptr) {
        return false;
    }
    for (size_t i = 0; i < found->count; ++i) {
        const TutorialElement& element = found->elements[i];
        if (element.subStep == subStep && element.op == TutorialOp::Key) {
            return true;
        }
    }
    return false;
}

// The picture's name of a tutorial page's `nth` wait for a key (0 first).
std::string PageName(uint16_t page, int nth)
{
    std::string name = page == kPageAtBar     ? "tutorial_at_bar"
                       : page == kPageAttack  ? "tutorial_attack"
                       : page == kPageAtBonus ? "tutorial_at_bonus"
                                              : "tutorial_page_" + std::to_string(page);
    return nth == 0 ? name : name + "_" + std::to_string(nth + 1);
}

} // namespace

bool ScreenTour::TutorialBattle()
{
    // Down from the first monster's place to clear the villager, across to
    // the second monster's side, then up into it.
    if (!m_play.WalkIntoBattle(
            {{sample_scene::kMonsterX, kTutorialCrossingY},
             {sample_scene::kTutorialMonsterX, kTutorialCrossingY},
             {sample_scene::kTutorialMonsterX, sample_scene::kTutorialMonsterY}})) {
        m_failure = m_play.m_failure;
        return false;
    }
    // Each page's wait for a key is taken once it has stood, and Decide
    // turns it; the party attacks, its target taken once after the attack
    // page, and Decide goes through the results.
    ScreenStanding screen;
    bool target = false;
    std::set<int32_t> waits;
    std::map<uint16_t, int> pageWaits;
    const int decide = m_play.DecideKey();
    const auto settled = [&](const std::string& now) { return screen.For(now, kBattleSettle); };
    const auto keyFor = [&](CBattle& battle) {
        int key = 0;
        const int32_t actor = battle.m_nCurrentActor;
        const int32_t step = battle.m_nStep;
        if (battle.m_nTopPhase == kPhaseResults) {
            key = settled("results " + std::to_string(step)) ? decide : 0;
        } else if (battle.m_nTopPhase != kPhaseTurns || actor < 0 || actor >= 4) {
            return 0;
        } else if (step == battle_turn::kStepTutorial) {
            const uint16_t page = battle.m_wTutorialPage;
            const int32_t at = page << 8 | battle.m_nSubStep;
            if (!PageWaits(page, battle.m_nSubStep) || !settled("page " + std::to_string(at))) {
                return 0;
            }
            if (waits.insert(at).second) {
                Shoot(PageName(page, pageWaits[page]++).c_str());
            }
            key = decide;
        } else if (step == battle_turn::kStepCommand) {
            if (!settled("ring " + std::to_string(battle.m_MainMenu.GetCursor()))) {
                return 0;
            }
            key =
                battle.m_MainMenu.GetCursor() == CBattleMainMenu::kAttack ? decide : m_play.Way(0);
        } else if (step == battle_turn::kStepTarget) {
            if (!settled("target")) {
                return 0;
            }
            if (!target && pageWaits.count(kPageAttack) != 0) {
                target = Shoot("tutorial_target");
            }
            key = decide;
        } else if (step == battle_turn::kStepSelection) {
            key = decide;
        }
        return key;
    };
    // Back the way it came, to where the first battle left the party.
    if (!PlayBattle(keyFor) ||
        !m_play.WalkVia({{sample_scene::kTutorialMonsterX, kTutorialCrossingY},
                         {sample_scene::kMonsterX, kTutorialCrossingY}})) {
        m_failure = m_play.m_failure;
        return false;
    }
    return true;
}
