#include "screen_tour.h"

#include <cstdio>
#include <string>
#include <utility>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/menu/cwindowwork.h"
#include "game/main/minigame/cpokergame.h"
#include "game/main/minigame/minigame_table.h"
#include "game/main/title/ctitlemenu.h"
#include "host/input/virtual_keys.h"
#include "support/camp_key_script.h"
#include "support/fake_input_source.h"
#include "support/frame_png.h"
#include "support/key_for_pad_bit.h"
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

// The title's top menu entries.
constexpr uint32_t kNewGameItem = 0;
constexpr uint32_t kContinueItem = 1;
constexpr uint32_t kSettingsItem = 3;
// Title states and the top menu's input sub-state.
constexpr int32_t kTitleIntro = 1;
constexpr int32_t kIntroWait = 3;
constexpr int32_t kTitleTopMenu = 3;
constexpr int32_t kTopInput = 13;

// What TitleEntryKey answers once the cursor stands on the entry.
constexpr int kEntryDecided = -2;
// Frames a screen is left to come to rest before it is taken.
constexpr int kSettle = 40;
constexpr int kTap = 24;
// Camp steps after its opening before its top menu stands at rest.
constexpr int kCampAtRest = 30;
// Battle phases, and the retreat question's No.
constexpr int32_t kPhaseTurns = 4;
constexpr int32_t kPhaseResults = 6;
constexpr int32_t kRetreatNoLine = 1;
constexpr int kBattleSettle = 24;
// Decide presses on a command that opens nothing before the tour moves on.
constexpr int kMostRefusals = 4;
// Frames the stages may take.
constexpr int kStageFrames = 2400;
// The pad bit of the lists' next tab.
constexpr uint32_t kNextTabBit = 0x20;

} // namespace

ScreenTour::ScreenTour(CGlobal& g, FakeInputSource& input, std::string folder, int most)
    : m_g(g), m_input(input), m_play(g, input, [&g] { g.Frame(); }), m_folder(std::move(folder)),
      m_most(most)
{
}

bool ScreenTour::Shoot(const char* name)
{
    if (Stopped()) {
        return false;
    }
    std::vector<uint16_t> frame;
    if (!frame_png::Read(m_g.m_Window, &frame)) {
        m_failure = std::string("the window could not be read for ") + name;
        m_writeFailed = true;
        return false;
    }
    const std::string error = frame_png::Write(frame_png::Rgb(frame), frame_png::kWidth,
                                               frame_png::kHeight, m_folder + "/" + name + ".png");
    if (!error.empty()) {
        m_failure = error;
        m_writeFailed = true;
        return false;
    }
    m_names.emplace_back(name);
    std::printf("varnel_screen_tour: %s\n", name);
    std::fflush(stdout);
    return true;
}

int ScreenTour::BeatKey(const std::vector<Beat>& beats, size_t& at, int& waited)
{
    const Beat& beat = beats[at];
    if (waited < 0) {
        waited = 0;
        if (beat.key != 0) {
            return beat.key;
        }
    }
    if (++waited < beat.frames) {
        return 0;
    }
    if (beat.name != nullptr) {
        Shoot(beat.name);
    }
    ++at;
    waited = -1;
    return 0;
}

bool ScreenTour::Play(const std::vector<Beat>& beats, const char* what, int64_t titleEntry)
{
    size_t at = 0;
    int waited = -1;
    int frames = 0;
    bool entered = titleEntry < 0;
    const auto keyFor = [&]() -> int {
        // The title's entry first: the screen it opens may run inside the
        // frame (the load list), so its beats follow in the same stage.
        if (!entered) {
            const int key = TitleEntryKey(static_cast<uint32_t>(titleEntry));
            if (key != kEntryDecided) {
                return key;
            }
            entered = true;
            return m_play.DecideKey();
        }
        // A screen that runs a loop of its own inside a frame (the save
        // list) keeps the frame from ending: past the stage's frames the
        // game is told to quit, which ends every loop. So it is once the
        // last picture is taken, or one could not be written: the tour ends
        // there.
        if (++frames > kStageFrames || Stopped() || m_writeFailed) {
            m_g.m_Window.m_quit = 1;
        }
        if (at >= beats.size() || Stopped() || m_writeFailed) {
            return 0;
        }
        return BeatKey(beats, at, waited);
    };
    const bool done = m_play.TapUntil(
        keyFor, [&] { return at >= beats.size() || Stopped() || m_writeFailed; }, kStageFrames,
        what);
    if (!done) {
        m_failure = m_play.m_failure;
    }
    return done && !m_writeFailed;
}

bool ScreenTour::InCamp(const std::vector<Beat>& beats, const char* what)
{
    std::map<int, int> keys;
    std::map<int, const char*> shots;
    int step = kCampAtRest;
    for (const Beat& beat : beats) {
        if (beat.key != 0) {
            keys[step] = beat.key;
        }
        step += beat.frames;
        if (beat.name != nullptr) {
            shots[step] = beat.name;
        }
        ++step;
    }
    // Out of whatever the beats left open, a cancel at a time.
    for (int k = 0; k < 3; ++k) {
        keys[step] = camp_keys::kCancel;
        step += kSettle;
    }
    const int steps = camp_keys::RunCamp(m_g, m_input, keys, [this] { m_g.Frame(); },
                                         [&](int at) {
                                             if (auto it = shots.find(at); it != shots.end()) {
                                                 Shoot(it->second);
                                             }
                                         });
    if (m_writeFailed) {
        return false;
    }
    if (steps == 0 || steps >= camp_keys::kStepLimit) {
        m_failure = what;
        return false;
    }
    return true;
}

int ScreenTour::TitleEntryKey(uint32_t item)
{
    auto* title = static_cast<CTitleMenu*>(m_g.m_pTitleData);
    // A cancel that closed a screen of the title may go on to close the
    // top menu too: Decide opens it again from the intro.
    if (title != nullptr && title->m_nState == kTitleIntro && title->m_nSubState == kIntroWait) {
        return m_play.DecideKey();
    }
    if (title == nullptr || title->m_nState != kTitleTopMenu || title->m_nSubState != kTopInput ||
        !TitleTopMenuAtRest(*title)) {
        return 0;
    }
    // The cursor goes round the entries shown: up, as a player would press,
    // until it stands on the entry.
    if (title->m_TopMenu.GetCursorValue() != item) {
        return m_play.Way(0);
    }
    return kEntryDecided;
}

bool ScreenTour::Title()
{
    if (!m_play.ToTopMenu()) {
        m_failure = m_play.m_failure;
        return false;
    }
    if (!Shoot("title")) {
        return false;
    }
    const Beat cancel = {camp_keys::kCancel, kSettle};
    if (!Play({{0, kSettle, "settings"}, cancel}, "the settings", kSettingsItem) ||
        !Play({{0, kSettle * 2, "load_empty"}, cancel}, "the load list without a save",
              kContinueItem) ||
        !Play({{0, kSettle, "difficulty"}}, "the difficulty", kNewGameItem)) {
        return false;
    }
    if (!m_play.NewGame()) {
        m_failure = m_play.m_failure;
        return false;
    }
    return Play({{0, kSettle, "field_start"}}, "the new game's field");
}

bool ScreenTour::Field()
{
    if (!m_play.WalkToVillager()) {
        m_failure = m_play.m_failure;
        return false;
    }
    if (!Shoot("field")) {
        return false;
    }
    bool shot = true;
    if (!m_play.TalkToVillager([&] { shot = Shoot("message_choice"); })) {
        m_failure = m_play.m_failure;
        return false;
    }
    return shot && Play({{0, kSettle, nullptr}}, "the field after the talk");
}

bool ScreenTour::Camp()
{
    // Up on the top menu goes back a page (from the status page to the
    // system page), and round two-entry choices.
    const int up = m_play.Way(0);
    const int decide = m_play.DecideKey();
    const int cancel = camp_keys::kCancel;
    const Beat toPrevious = {up, kTap};
    // The top menu, the status page, then the equipment page (five pages
    // back round from the status page) with its slots, candidates and
    // crafts.
    if (!InCamp({{0, 0, "camp"},
                 {decide, kSettle, "camp_status"},
                 {cancel, kSettle},
                 toPrevious,
                 toPrevious,
                 toPrevious,
                 toPrevious,
                 {up, kSettle},
                 {decide, kSettle, "camp_equip"},
                 {decide, kSettle, "camp_equip_slots"},
                 {decide, kSettle, "camp_equip_items"},
                 {cancel, kSettle},
                 {cancel, kSettle},
                 {up, kSettle},
                 {decide, kSettle, "camp_crafts"}},
                "the camp's equipment page")) {
        return false;
    }
    // The arts page (four back from the status page) with its arts and
    // quartz lists.
    if (!InCamp({toPrevious,
                 toPrevious,
                 toPrevious,
                 {up, kSettle},
                 {decide, kSettle, "camp_arts"},
                 {decide, kSettle, "camp_arts_list"},
                 {cancel, kSettle},
                 {up, kSettle},
                 {decide, kSettle, "camp_quartz"}},
                "the camp's arts page")) {
        return false;
    }
    // The item page (three back) and its tabs, then the formation page
    // (one further round).
    if (!InCamp({toPrevious,
                 toPrevious,
                 {up, kSettle},
                 {decide, kSettle, "camp_items"},
                 {m_nextTab, kSettle, "camp_items_tab2"},
                 {m_nextTab, kSettle, "camp_items_tab3"},
                 {cancel, kSettle},
                 toPrevious,
                 toPrevious,
                 toPrevious,
                 toPrevious,
                 {up, kSettle},
                 {decide, kSettle, "camp_formation"}},
                "the camp's item page")) {
        return false;
    }
    // The system page (one back): its entries Save, Load, Settings, Records
    // and Title, up going round them.
    return InCamp({{up, kSettle},
                   {decide, kSettle, "camp_system"},
                   toPrevious,
                   toPrevious,
                   toPrevious,
                   {decide, kSettle, "camp_settings"},
                   {cancel, kSettle},
                   {up, kTap},
                   {decide, kSettle * 2, "camp_load"},
                   {cancel, kSettle}},
                  "the camp's system page") &&
           InCamp({{up, kSettle},
                   {decide, kSettle},
                   toPrevious,
                   toPrevious,
                   {decide, kSettle, "camp_records"},
                   {cancel, kSettle}},
                  "the camp's records") &&
           m_play.Save() && m_play.Save([&] { Shoot("save"); });
}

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

bool ScreenTour::Talk(int chr, float x, float y, const std::vector<std::pair<float, float>>& via)
{
    if (!m_play.StartTalk(chr, x, y, via)) {
        const ChrWork& leader = m_g.m_SaveData.m_ChrWork[0];
        m_failure = m_play.m_failure + " (the leader stood at " +
                    std::to_string(leader.m_afPos[0]) + ", " + std::to_string(leader.m_afPos[1]) +
                    ")";
        return false;
    }
    return true;
}

bool ScreenTour::Shops()
{
    const int decide = m_play.DecideKey();
    const Beat cancel = {camp_keys::kCancel, kSettle};
    // A cancel more than the shop takes would open the camp in the field.
    const Beat leave = {camp_keys::kCancel, kSettle * 2};
    // Round the quest terminal by the start, then down the right of the
    // game table to the workshop: the keeper's gift on the first talk, its
    // top menu and its quartz list.
    return Talk(sample_shops::WorkshopChr(), sample_shops::kWorkshopX, sample_shops::kWorkshopY,
                {{sample_scene::kStartX - 1.5f, sample_scene::kStartY + 4.0f},
                 {sample_shops::kWorkshopX, sample_scene::kStartY + 4.0f},
                 {sample_shops::kWorkshopX, sample_scene::kStartY}}) &&
           Play({{0, kSettle * 2, "workshop_gift"},
                 {decide, kSettle * 2, "workshop"},
                 {decide, kSettle, "workshop_quartz"},
                 cancel,
                 leave},
                "the workshop");
}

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

bool ScreenTour::TownMap()
{
    // The field takes no keys while it fades in after the camp.
    return Play({{0, kSettle}, {m_mapKey, kSettle * 2, "town_map"}, {kVkControl, kSettle * 2}},
                "the town map");
}

bool ScreenTour::LoadFromTitle()
{
    if (!m_play.ReturnToTitle()) {
        m_failure = m_play.m_failure;
        return false;
    }
    // The list after the save; Decide loads the slot it stands on.
    return Play({{0, kSettle * 2, "load"}, {m_play.DecideKey(), kSettle * 4}},
                "the title's load list", kContinueItem);
}

bool ScreenTour::Run()
{
    m_nextTab = KeyForPadBit(m_g, m_input, kNextTabBit);
    m_mapKey = KeyForPadBit(m_g, m_input, field_pad::kMap);
    const bool played = Title() && Terminal() && Field() && Battle() && Camp() && TownMap() &&
                        Radar() && Fishing() && Notebooks() && TerminalReport() && Shops() &&
                        GoodsShop() && Inn() && WorkshopPages() && Cat() && LoadFromTitle() &&
                        TableGame();
    if (!played && Stopped() && !m_writeFailed) {
        m_failure.clear();
        return true;
    }
    return played;
}
