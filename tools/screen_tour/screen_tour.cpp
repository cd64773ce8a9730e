#include "screen_tour.h"

#include <cstdio>
#include <string>
#include <utility>

#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/title/ctitlemenu.h"
#include "host/input/virtual_keys.h"
#include "support/camp_key_script.h"
#include "support/fake_input_source.h"
#include "support/frame_png.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_scene.h"
#include "support/sample_shops.h"

namespace {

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
constexpr int kTap = 24;
// Camp steps after its opening before its top menu stands at rest.
constexpr int kCampAtRest = 30;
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
    // back round from the status page): its slot list, the candidates for
    // the weapon slot, the slot list again once "Remove Equipment" is
    // chosen, and the crafts.
    if (!InCamp({{0, 0, "camp"},
                 {decide, kSettle, "camp_status"},
                 {cancel, kSettle},
                 toPrevious,
                 toPrevious,
                 toPrevious,
                 toPrevious,
                 {up, kSettle},
                 {decide, kSettle, "camp_equip"},
                 {decide, kSettle, "camp_equip_items"},
                 {decide, kSettle, "camp_equip_slots"},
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
    const bool played = Title() && Terminal() && Field() && Battle() && TutorialBattle() &&
                        Camp() && TownMap() && Radar() && Fishing() && Notebooks() &&
                        TerminalReport() && Shops() && GoodsShop() && Inn() && WorkshopPages() &&
                        Cat() && LoadFromTitle() && TableGame();
    if (!played && Stopped() && !m_writeFailed) {
        m_failure.clear();
        return true;
    }
    return played;
}
