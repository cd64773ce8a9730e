/*
 * Plays the game through a fake input source, one frame at a time. The constructor hooks Before
 * and After around the window's present: Before records the frame's times, and After picks the
 * next input, from Battle while a battle exists and otherwise from m_onFrame. A stage such as
 * NewGame or WalkToVillager installs an m_onFrame and calls Until, which runs frames until the
 * goal holds or the limit is reached and then drops the callback and the keys. Camp stages run a
 * key script by step number instead. A stage that misses its goal answers false and leaves the
 * reason in m_failure.
 */
#include "support/play_through.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/battle/cbattlemainmenu.h"
#include "game/main/cglobal.h"
#include "game/main/field/field_pad_roles.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/savedata/save_file.h"
#include "game/main/title/ctitlemenu.h"
#include "platform/cinput.h"
#include "platform/draw_cue_wait.h"
#include "support/camp_key_script.h"
#include "support/fake_input_source.h"
#include "support/key_for_pad_bit.h"
#include "support/sample_combo_craft.h"
#include "support/sample_scene.h"
#include "system/cpu.h"

using namespace battle_turn;

namespace {

// The CPU time the calling thread has used.
int64_t ThreadCpuNs()
{
    // This clock stands still while the thread sleeps, so the gap between it and the wall time is
    // time spent waiting.
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Title states and the intro's and top menu's sub-states.
constexpr int32_t kTitleIntro = 1;
constexpr int32_t kTitleTopMenu = 3;
constexpr int32_t kTitleDiffChoice = 5;
constexpr int32_t kTitleSettings = 6;
constexpr int32_t kIntroWait = 3;
constexpr int32_t kTopInput = 13;
constexpr uint32_t kNewGameItem = 0;
constexpr uint32_t kContinueItem = 1;
constexpr uint32_t kSettingsItem = 3;

// Battle phases.
constexpr int32_t kPhaseTurns = 4;
constexpr int32_t kPhaseResults = 6;
constexpr int32_t kRetreatYesLine = 0;
constexpr int32_t kComboTab = 2;
constexpr uint32_t kFlagComboCraft = 0x8000;
// The pad bit whose key turns the craft list to its next tab.
constexpr uint32_t kNextTabBit = 0x20;
// Tab and Decide presses after which the craft list is taken to offer no
// craft the member can use.
constexpr int kMostTabPresses = 8;
constexpr int kMostListPresses = 3;
// Frames the first command ring stands before `atCommand` sees it.
constexpr int kRingSettles = 8;
constexpr int kMostBattleFrames = 6000;

// Frames each stage may take.
constexpr int kTitleFrames = 900;
constexpr int kFieldFrames = 900;
constexpr int kTalkFrames = 600;

// Compared squared with squared distances, which spares a square root.
constexpr float kNear = 0.5f;
// A leader that moves less than kStillStep a frame for kStillFrames frames
// has been stopped.
constexpr float kStillStep = 0.001f;
constexpr int kStillFrames = 10;
constexpr float kBesideVillager = 1.5f;
// How far up from the start the leader walks before it turns to the villager.
constexpr float kClearOfTerminal = 4.0f;
// How far from the red monster the leader steps before it walks back into
// it (well past its touch reach).
constexpr float kOutOfReach = 2.0f;

} // namespace

bool TitleTopMenuAtRest(const CTitleMenu& title)
{
    const CTitleTopMenu& menu = title.m_TopMenu;
    // The menu has to be in its state long enough, opened and fully opaque before its items are
    // worth looking at.
    if (title.m_nState != kTitleTopMenu || title.m_fMenuTime < 52.0f || menu.m_ == nullptr ||
        (menu.m_->m_wFlags & kWorkOpen) == 0 || menu.m_->m_fAlpha < 255.0f) {
        return false;
    }
    for (int j = 0; j < menu.m_->m_nLineCount; ++j) {
        const CAnimeSprite& item = menu.m_aItem[j];
        // Positions are whole numbers while targets are floats, so the target is cut the same way:
        // 100.7 counts as reached at 100.
        if (item.m_x != static_cast<int16_t>(item.m_fMoveToX) ||
            item.m_y != static_cast<int16_t>(item.m_fMoveToY)) {
            return false;
        }
    }
    return true;
}

const char* PlayThrough::PartName(Part part)
{
    static const char* const kNames[kParts] = {"title", "field", "battle", "camp menu"};
    return kNames[part];
}

PlayThrough::Resources PlayThrough::Held(const CGlobal& g)
{
    // The live texture slots are listed by number in rising order, so two snapshots can be
    // compared directly.
    Resources held;
    held.blocks = CPU::sm_totalcount;
    for (int32_t slot = 0; slot < CTexMgr::kSlots; ++slot) {
        if (g.m_TexMgr.IsLive(slot)) {
            held.textures.push_back(slot);
        }
    }
    held.effects = g.m_EffectMngr.CountReferences();
    return held;
}

PlayThrough::PlayThrough(CGlobal& g, FakeInputSource& input, std::function<void()> frame)
    : m_g(g), m_input(input), m_frame(std::move(frame))
{
    m_decide = KeyForPadBit(g, input, field_pad::kDecide);
    m_run = KeyForPadBit(g, input, field_pad::kWalkRun);
    m_nextTab = KeyForPadBit(g, input, kNextTabBit);
    m_sBreakKey = KeyForPadBit(g, input, field_pad::kMap);
    // Up, right, down, left: the table in HeadFor and the m_ways indices used throughout depend on
    // this order, with 0 for up and 2 for down.
    const uint32_t ways[4] = {kPadUp, kPadRight, kPadDown, kPadLeft};
    for (int k = 0; k < 4; ++k) {
        m_ways[k] = KeyForPadBit(g, input, ways[k]);
    }
    // The window keeps a bare pointer to this object, so it must not move while the hooks are set.
    // They take the place of the global's own checks, which is why Before and After call those
    // themselves.
    g.m_Window.SetEndFrameHooks([](void* p) { static_cast<PlayThrough*>(p)->Before(); },
                                [](void* p) { static_cast<PlayThrough*>(p)->After(); }, this);
}

PlayThrough::~PlayThrough()
{
    m_input.ReleaseAll();
    // The hooks go to the global's own checks, as the window would otherwise call into a destroyed
    // object. The global therefore has to outlive this one.
    m_g.m_Window.SetEndFrameHooks(
        [](void* g) { static_cast<CGlobal*>(g)->CheckFrameBeforePresent(); },
        [](void* g) { static_cast<CGlobal*>(g)->CheckFrameAfterPresent(); }, &m_g);
}

void PlayThrough::Before()
{
    // Read first, so that the work below is not counted in the frame.
    const auto now = std::chrono::steady_clock::now();
    // False until After has run once, because the first frame has no earlier present to be
    // measured from.
    if (m_timing) {
        Part part = kTitlePart;
        // The order decides: a battle comes before the camp menu and that before the field scene.
        // Whatever is left counts as the title.
        if (m_g.m_pBattle != nullptr) {
            part = kBattlePart;
        } else if (m_g.m_pCampMenu != nullptr) {
            part = kCampPart;
        } else if (m_g.m_nScene == 2) {
            part = kFieldPart;
        }
        m_ms[part].push_back(
            std::chrono::duration<double, std::milli>(now - m_lastPresent).count());
        // The wait and CPU readings are running totals in nanoseconds, so the frame's share is the
        // difference from the last reading, divided by a million for milliseconds.
        m_waitMs[part].push_back(static_cast<double>(DrawCueWaitNs() - m_lastWaitNs) / 1e6);
        m_cpuMs[part].push_back(static_cast<double>(ThreadCpuNs() - m_lastCpuNs) / 1e6);
    }
    m_g.CheckFrameBeforePresent();
}

void PlayThrough::After()
{
    m_g.CheckFrameAfterPresent();
    // While a battle exists the stage's own callback is passed over, so a stage's callback may
    // count on the field or title being there.
    if (m_g.m_pBattle != nullptr) {
        Battle();
    } else if (m_onFrame) {
        m_onFrame();
    }
    // Taken last, so that choosing the input is left out of the next frame's times.
    m_lastPresent = std::chrono::steady_clock::now();
    m_lastWaitNs = DrawCueWaitNs();
    m_lastCpuNs = ThreadCpuNs();
    m_timing = true;
}

bool PlayThrough::Until(const std::function<bool()>& done, int limit, const char* what)
{
    // The goal is tested before the first frame, so one that holds already costs no frame.
    for (int i = 0; i < limit && !done(); ++i) {
        m_frame();
    }
    // The callback refers to local variables of the stage that set it, so it has to be gone before
    // that stage returns.
    m_onFrame = nullptr;
    Release();
    // Release does nothing unless a tap is down, yet HeadFor holds its keys without marking one.
    // This lets go of those too, and m_held is reset so that the next walk presses its keys anew.
    m_input.ReleaseAll();
    m_held = -1;
    // Asked again because the loop may have ended on its limit just as the last frame reached the
    // goal. A goal is thus tested more than once and should have no side effects.
    if (!done()) {
        m_failure = what;
        return false;
    }
    return true;
}

void PlayThrough::Tap(int key)
{
    // Called once a frame, this presses on one frame and lets go on the next, so a repeated Tap
    // gives separate presses instead of one long hold. The key is ignored on the frame that lets
    // go.
    if (m_pressed) {
        Release();
        return;
    }
    m_input.PressVirtualKey(key);
    m_pressed = true;
}

void PlayThrough::TapCancel()
{
    if (m_pressed) {
        Release();
        return;
    }
    // Cancel is the right mouse button, written straight into the mouse state, so Release sets it
    // back itself.
    m_input.m_mouse.buttons[camp_keys::kRightButton] = 0x80;
    m_pressed = true;
}

void PlayThrough::TapKeyFor(const std::function<int()>& keyFor)
{
    // The key function is not asked while a tap is down, so one that counts its calls does not
    // count the releasing frames. Its answer 0 means no key.
    const int key = m_pressed ? 0 : keyFor();
    if (key == 0) {
        Release();
    } else if (key == camp_keys::kCancel) {
        TapCancel();
    } else {
        Tap(key);
    }
}

void PlayThrough::Release()
{
    // Without a tap down nothing is touched, which leaves a walking direction held. When there is
    // one, ReleaseAll lets go of the walking keys as well, so m_held has to be forgotten.
    if (m_pressed) {
        m_input.ReleaseAll();
        m_input.m_mouse.buttons[camp_keys::kRightButton] = 0;
        m_pressed = false;
        m_held = -1;
    }
}

bool PlayThrough::InField() const
{
    // The work count has to exceed the monster's number, so that stages can read the leader's, the
    // villager's and the monster's entries. Drawing must be on and the map loaded, or the field is
    // not yet on screen.
    return m_g.m_nScene == 2 && m_g.m_pGameData != nullptr && m_g.m_pBattle == nullptr &&
           m_g.m_SaveData.m_ChrWorkNum > sample_scene::MonsterChr() && m_g.m_bDraw != 0 &&
           m_g.m_Map.m_pRoot != nullptr;
}

void PlayThrough::HeadFor(float x, float y)
{
    const ChrWork& leader = m_g.m_SaveData.m_ChrWork[0];
    const float dx = x - leader.m_afPos[0];
    const float dy = y - leader.m_afPos[1];
    // "Up" walks away from the camera, "Right" a quarter turn on.
    const float yaw = m_g.m_Camera.GetYaw() * 0.017453292f;
    // In the order of m_ways. At yaw 0 they are (0, 1), (1, 0), (0, -1) and (-1, 0).
    const float ways[4][2] = {{std::sin(yaw), std::cos(yaw)},
                              {std::cos(yaw), -std::sin(yaw)},
                              {-std::sin(yaw), -std::cos(yaw)},
                              {-std::cos(yaw), std::sin(yaw)}};
    int best = 0;
    for (int k = 1; k < 4; ++k) {
        // The way with the largest dot product points closest to the goal. At yaw 0 with dx 3 and
        // dy -1, right scores 3 against 1 for down. A tie keeps the earlier way.
        if (ways[k][0] * dx + ways[k][1] * dy > ways[best][0] * dx + ways[best][1] * dy) {
            best = k;
        }
    }
    // Keys change only when the best way does, so the leader keeps walking with them held in
    // between.
    if (best != m_held) {
        m_input.ReleaseAll();
        m_input.PressVirtualKey(m_run);
        m_input.PressVirtualKey(m_ways[best]);
        m_held = best;
    }
}

void PlayThrough::Title(uint32_t item)
{
    auto* title = static_cast<CTitleMenu*>(m_g.m_pTitleData);
    if (title == nullptr) {
        Release();
        return;
    }
    if (title->m_nState == kTitleIntro && title->m_nSubState == kIntroWait) {
        Tap(m_decide);
    } else if (title->m_nState == kTitleTopMenu && title->m_nSubState == kTopInput &&
               TitleTopMenuAtRest(*title)) {
        const uint32_t cursor = title->m_TopMenu.GetCursorValue();
        // The release comes before the cursor is acted on again, so a press gets a frame to end
        // before the next one.
        if (m_pressed) {
            Release();
        } else if (cursor != item) {
            // Item values rise downwards: with the cursor on Continue, 1, New Game, 0, is reached
            // with up.
            Tap(cursor > item ? m_ways[0] : m_ways[2]);
        } else {
            Tap(m_decide);
        }
    } else if (title->m_nState == kTitleDiffChoice) {
        // The row the cursor already stands on is taken.
        Tap(m_decide);
    } else {
        Release();
    }
}

bool PlayThrough::ToTopMenu()
{
    if (m_g.m_aScene[m_g.m_nScene] != nullptr) {
        m_g.m_aScene[m_g.m_nScene](m_g, 0);
    }
    return UntilTopMenu();
}

bool PlayThrough::UntilTopMenu()
{
    // Decide is pressed only in the intro's waiting state. On the top menu itself nothing is
    // pressed, so no item is chosen by accident.
    m_onFrame = [this] {
        auto* title = static_cast<CTitleMenu*>(m_g.m_pTitleData);
        if (title != nullptr && title->m_nState == kTitleIntro &&
            title->m_nSubState == kIntroWait) {
            Tap(m_decide);
        } else {
            Release();
        }
    };
    return Until(
        [this] {
            auto* title = static_cast<CTitleMenu*>(m_g.m_pTitleData);
            return title != nullptr && TitleTopMenuAtRest(*title);
        },
        kTitleFrames, "the title's top menu did not come to rest");
}

bool PlayThrough::ChangeSetting(int row)
{
    bool changed = false;
    m_onFrame = [&, this] {
        auto* title = static_cast<CTitleMenu*>(m_g.m_pTitleData);
        // Off the settings list this either goes there or, once the change is made, just waits for
        // the top menu to return.
        if (title == nullptr || title->m_nState != kTitleSettings) {
            if (changed) {
                Release();
            } else {
                Title(kSettingsItem);
            }
            return;
        }
        const CWindowWork* list = title->m_OptionMenu.m_;
        // A tap still down is let go first, so the cursor below is read on a frame after the key
        // was released.
        if (m_pressed || list == nullptr || (list->m_wFlags & kWorkOpen) == 0) {
            Release();
            return;
        }
        const int at = list->m_nTopLine + list->m_nCursor;
        if (changed) {
            TapCancel();
        } else if (at != row) {
            Tap(at < row ? m_ways[2] : m_ways[0]);
        } else {
            // One press to the right is the whole change. From then on the callback only cancels
            // its way out.
            Tap(m_ways[1]);
            changed = true;
        }
    };
    return Until(
        [&, this] {
            // The change is part of the goal, since the top menu may be at rest when the stage
            // starts and would end it at once.
            auto* title = static_cast<CTitleMenu*>(m_g.m_pTitleData);
            return changed && title != nullptr && TitleTopMenuAtRest(*title);
        },
        kTitleFrames, "the settings list was not changed and left for the top menu");
}

bool PlayThrough::NewGame()
{
    m_onFrame = [this] { Title(kNewGameItem); };
    return Until([this] { return InField(); }, kTitleFrames, "the new game's field was not drawn");
}

bool PlayThrough::WalkToVillager()
{
    // The leader first walks up from the start, clear of the quest terminal
    // beside it; a monster within four units keeps the talk closed, so it
    // then comes round to the villager's side away from the red monster.
    const ChrWork& villager = m_g.m_SaveData.m_ChrWork[sample_scene::kVillagerChr];
    // Both points are fixed when the stage starts, while the last stretch below reads the
    // villager's position anew each frame.
    const std::pair<float, float> legs[] = {
        {sample_scene::kStartX, sample_scene::kStartY + kClearOfTerminal},
        {villager.m_afPos[0] - kBesideVillager, villager.m_afPos[1] - kBesideVillager}};
    size_t leg = 0;
    m_onFrame = [&, this] {
        const ChrWork& leader = m_g.m_SaveData.m_ChrWork[0];
        // A loop instead of a single test, so that a point the leader already stands near is
        // skipped in the same frame.
        while (leg < std::size(legs)) {
            const float dx = legs[leg].first - leader.m_afPos[0];
            const float dy = legs[leg].second - leader.m_afPos[1];
            if (dx * dx + dy * dy >= kNear * kNear) {
                break;
            }
            ++leg;
        }
        if (leg < std::size(legs)) {
            HeadFor(legs[leg].first, legs[leg].second);
        } else {
            HeadFor(villager.m_afPos[0], villager.m_afPos[1]);
        }
    };
    return Until([this] { return m_g.m_wTalkTarget == sample_scene::kVillagerChr; }, kFieldFrames,
                 "the villager never became the talk target");
}

bool PlayThrough::TalkToVillager(const std::function<void()>& atChoice)
{
    const ScriptThread& scene = m_g.m_SaveData.m_SceneThread;
    bool started = false;
    bool answered = false;
    // A frame is drawn before its logic steps run: the frame on screen shows
    // the menu at rest only once it was at rest a frame before.
    bool wasAtRest = false;
    m_onFrame = [&, this] {
        // Decide is tapped until the scene thread leaves idle, and only then does the callback
        // look for the menu.
        if (!started) {
            started = scene.m_bActive != ScriptThread::kStateIdle;
            if (!started) {
                Tap(m_decide);
                return;
            }
            Release();
        }
        CYr6Menu& menu = m_g.m_aScriptMenu[m_g.m_nScriptMenu % CGlobal::kScriptMenus];
        // The question's window fades in beside its box: both are at rest
        // once each is fully shown.
        const CMessageWindow& message = m_g.m_MainMessage;
        const bool messageShown = m_g.IsWindowListed(&message) != 0 && message.m_ != nullptr &&
                                  message.m_->m_fAlpha >= 255.0f;
        // The menu must be listed, open, unanswered and opaque, with the question's box shown
        // beside it. Once answered is set this stays false, so atChoice runs a single time.
        const bool atRest = !answered && m_g.IsWindowListed(&menu) != 0 && menu.m_ != nullptr &&
                            menu.m_->m_nResult == CYr6Menu::kNone &&
                            (menu.m_->m_wFlags & kWorkOpen) != 0 && menu.m_->m_fAlpha >= 255.0f &&
                            messageShown;
        const bool choosing = atRest && wasAtRest;
        wasAtRest = atRest;
        if (choosing && !m_pressed) {
            // Called before Decide is pressed, so the callback sees the menu with no answer given.
            atChoice();
            answered = true;
            Tap(m_decide);
        } else if (answered && MessageWaits()) {
            ReadMessage();
        } else {
            Release();
        }
    };
    if (!Until([&] { return started && scene.m_bActive == ScriptThread::kStateIdle; }, kTalkFrames,
               "the villager's talk did not end")) {
        return false;
    }
    // A talk that ran to its end without a menu at rest is a failure too, since atChoice was then
    // not called.
    if (!answered) {
        m_failure = "the villager's talk showed no choice";
        return false;
    }
    return true;
}

bool PlayThrough::SwingFieldAttack()
{
    const ObjectWork& leader = m_g.m_SaveData.m_ObjectWork[0];
    bool swung = false;
    m_onFrame = [&, this] {
        // Kept once seen, so the goal can tell a swing that has ended from one that has not begun.
        swung = swung || leader.m_btSymbolState == kSymbolAttacking;
        if (swung) {
            Release();
        } else {
            Tap(m_decide);
        }
    };
    return Until([&] { return swung && leader.m_btSymbolState != kSymbolAttacking; }, kFieldFrames,
                 "the leader's field attack did not swing and end");
}

bool PlayThrough::WalkIntoMonster()
{
    return WalkIntoBattle({{sample_scene::kMonsterX, sample_scene::kMonsterY}});
}

bool PlayThrough::WalkIntoBattle(const std::vector<std::pair<float, float>>& route)
{
    size_t next = 0;
    m_onFrame = [&, this] {
        const ChrWork& leader = m_g.m_SaveData.m_ChrWork[0];
        const float dx = route[next].first - leader.m_afPos[0];
        const float dy = route[next].second - leader.m_afPos[1];
        // The last point is not counted as reached, so next stays within the route and the leader
        // keeps pressing towards that point until the battle starts. The route must hold at least
        // one point.
        if (next + 1 < route.size() && dx * dx + dy * dy < kNear * kNear) {
            ++next;
        }
        HeadFor(route[next].first, route[next].second);
    };
    return Until([this] { return m_g.m_pBattle != nullptr; }, kFieldFrames,
                 "no battle began on the way");
}

void PlayThrough::ChooseCommand()
{
    CBattle& battle = *m_g.m_pBattle;
    const uint16_t chr = battle.m_aChrWork[battle.m_nCurrentActor].m_wChrNo;
    const bool partner =
        chr == sample_combo_craft::kPartners[0] || chr == sample_combo_craft::kPartners[1];
    m_partnerTurn = m_partnerTurn || partner;
    // The combination craft is still to be done: one of its partners is acting, and it has been
    // neither used nor refused.
    const bool craft = partner && !m_craftUsed && !m_craftRefused;
    switch (battle.m_nStep) {
    case kStepWaitAction:
        // The plan's entry is dropped only when the action is under way, so the list step in
        // between can still see that a planned command is being carried out.
        if (m_planDecided) {
            m_plan.pop_front();
            m_planDecided = false;
        }
        // The count is zeroed so that the test below does not take the art's Decide for the
        // craft's.
        if (m_castArt && m_listDecides > 0 && !m_artCast) {
            m_artCast = true;
            m_listDecides = 0;
        }
        if (m_listDecides > 0 && !m_craftUsed) {
            m_craftUsed = true;
            m_craftId = battle.m_aChrWork[battle.m_nCurrentActor].m_wActId;
        }
        Release();
        break;
    case kStepCommand: {
        // Cleared at the ring, so that a new visit to the list starts with all its presses.
        m_listDecides = 0;
        m_tabPresses = 0;
        if (m_atCommand && ++m_commandFrames >= kRingSettles) {
            m_atCommand();
            m_atCommand = nullptr;
        }
        // The call waits until the plan is used up and then has the keys to itself until it is
        // done.
        if (m_plan.empty() && m_callSBreak && !m_sBreakCalled) {
            CallSBreak();
            break;
        }
        const bool art = m_castArt && !m_artCast;
        // Retreating comes first, then the art, then the craft, and a plain attack when nothing
        // else is wanted.
        int16_t want = m_retreat ? CBattleMainMenu::kRetreat
                       : art     ? CBattleMainMenu::kArts
                       : craft   ? CBattleMainMenu::kCraft
                                 : CBattleMainMenu::kAttack;
        // The craft's partners take it before the plan.
        const bool planned = !m_plan.empty() && !craft;
        if (planned) {
            want = m_plan.front();
        }
        const bool decide = battle.m_MainMenu.GetCursor() == want;
        // Noted only when the Tap below will really press. With a tap still down it would let go
        // instead, and nothing would have been decided.
        if (decide && !m_pressed && planned) {
            m_planDecided = true;
        }
        // Up alone turns the ring, whichever side the wanted command is on.
        Tap(decide ? m_decide : m_ways[0]);
        break;
    }
    case kStepList: {
        // The first art, or the combination craft on the list's "Combine"
        // tab.
        const CWindowWork* list = battle.m_MagMenu.m_;
        if (list == nullptr || m_pressed) {
            Release();
        } else if (m_planDecided) {
            // A planned command takes the entry the list's cursor stands on.
            Tap(m_decide);
        } else if (battle.m_MainMenu.GetResult() == CBattleMainMenu::kArts) {
            ++m_listDecides;
            Tap(m_decide);
        } else if (list->m_nTab != kComboTab && m_tabPresses < kMostTabPresses) {
            ++m_tabPresses;
            Tap(m_nextTab);
        } else if (list->m_nTab == kComboTab && list->m_nLineCount > 0 &&
                   m_listDecides < kMostListPresses) {
            ++m_listDecides;
            Tap(m_decide);
        } else {
            // No craft to take: the list is left and the member attacks.
            m_craftRefused = true;
            TapCancel();
        }
        break;
    }
    case kStepRetreat:
        if (battle.m_nSubStep == 1 && battle.m_YesNo.m_ != nullptr && !m_pressed) {
            // Up is pressed until the cursor stands on the Yes line, then Decide.
            Tap(battle.m_YesNo.GetCursorIndex() == kRetreatYesLine ? m_decide : m_ways[0]);
        } else {
            Release();
        }
        break;
    case kStepSelection:
    case kStepTarget:
    case kStepTutorial: // a page the battle shows once: Decide turns it
        // The selection or target offered first is accepted.
        Tap(m_decide);
        break;
    default:
        Release();
        break;
    }
}

void PlayThrough::CallSBreak()
{
    // A held alone for a few frames, then with B; both let go after.
    constexpr int kHeldAlone = 6;
    constexpr int kWithB = 4;
    // The keys are let go and pressed again within the same call, so the game sees them as held
    // when it next reads the input.
    m_input.ReleaseAll();
    m_pressed = false;
    const int frame = m_sBreakFrames++;
    // Frames 0 to 5 hold the first key, 6 to 9 both, and the call at 10 presses nothing and marks
    // the S-Break as called.
    if (frame < kHeldAlone + kWithB) {
        m_input.PressVirtualKey(m_sBreakKey);
        if (frame >= kHeldAlone) {
            m_input.PressVirtualKey(m_ways[3]);
        }
        return;
    }
    m_sBreakCalled = true;
}

void PlayThrough::Battle()
{
    CBattle& battle = *m_g.m_pBattle;
    // This counts presents seen by After, while the limit in Until counts its calls of the frame
    // function. A battle that does not end is stopped by quitting the window.
    if (++m_battleFrames >= kMostBattleFrames) {
        m_g.m_Window.m_quit = 1;
        return;
    }
    if ((battle.m_dwFlags & kFlagComboCraft) != 0) {
        // The flag is looked for on each battle frame, so the craft is noted whichever step it
        // shows up in.
        m_craftUsed = true;
    }
    const int32_t actor = battle.m_nCurrentActor;
    // A key function set from outside replaces the automatic play altogether.
    if (m_battleKeyFor) {
        TapKeyFor(m_battleKeyFor);
    } else if (battle.m_nTopPhase == kPhaseTurns && actor >= 0 && actor < 4) {
        ChooseCommand();
    } else if (battle.m_nTopPhase == kPhaseTurns && battle.m_nStep == kStepTutorial) {
        // A page that opens on an enemy's turn (the AT bonus at the bar's
        // head) is turned the same way.
        Tap(m_decide);
    } else if (battle.m_nTopPhase == kPhaseResults) {
        Tap(m_decide);
    } else {
        Release();
    }
    if (m_onBattleFrame) {
        // Runs after the frame's keys are set, so it sees the input the next frame will get.
        m_onBattleFrame();
    }
}

bool PlayThrough::WinBattle(const std::function<void()>& atCommand)
{
    m_atCommand = atCommand;
    m_commandFrames = 0;
    m_battleFrames = 0;
    // No callback is needed, because After hands the frames to Battle as long as one exists.
    m_onFrame = nullptr;
    const bool won =
        Until([this] { return InField(); }, kFieldFrames, "the battle did not give the field back");
    // A battle can end before the ring has stood long enough, so a callback still waiting is
    // dropped here and not kept for a later battle.
    m_atCommand = nullptr;
    return won;
}

bool PlayThrough::WalkAtMonster(uint32_t ms, float* closest)
{
    return MoveAroundMonster(ms, true, closest);
}

bool PlayThrough::StepAwayFromMonster(uint32_t ms)
{
    return MoveAroundMonster(ms, false, nullptr);
}

bool PlayThrough::MoveAroundMonster(uint32_t ms, bool comeBack, float* closest)
{
    const ChrWork& monster = m_g.m_SaveData.m_ChrWork[sample_scene::MonsterChr()];
    // The difference from this unsigned start time stays right even if the clock wraps round.
    const uint32_t start = m_g.m_Clock.m_dwTime;
    float nearest = 1e9f;
    bool left = false;
    m_onFrame = [&, this] {
        const ChrWork& leader = m_g.m_SaveData.m_ChrWork[0];
        const float dx = monster.m_afPos[0] - leader.m_afPos[0];
        const float dy = monster.m_afPos[1] - leader.m_afPos[1];
        const float d2 = dx * dx + dy * dy;
        // Kept once true, so the leader does not turn away again when it comes back within the two
        // units.
        left = left || d2 > kOutOfReach * kOutOfReach;
        if (!left) {
            // The goal is the monster's mirror image behind the leader: with the leader at x 5 and
            // the monster at 6, it heads for 4.
            HeadFor(leader.m_afPos[0] - dx, leader.m_afPos[1] - dy);
            return;
        }
        if (!comeBack) {
            // Out of reach with no return wanted, the leader lets go of the keys and stands for
            // the rest of the time.
            m_input.ReleaseAll();
            m_held = -1;
            return;
        }
        // Noted only after the leader has stepped clear, so the distance at the start does not
        // count. The value handed out is the squared distance, and stays 1e9 if the leader never
        // got clear.
        nearest = std::min(nearest, d2);
        HeadFor(monster.m_afPos[0], monster.m_afPos[1]);
    };
    // Either a battle or the end of the time stops the walk. The answer is not used, as the battle
    // pointer below tells which it was.
    Until([&] { return m_g.m_pBattle != nullptr || m_g.m_Clock.m_dwTime - start >= ms; },
          kFieldFrames, "");
    if (closest != nullptr) {
        *closest = nearest;
    }
    // Here a battle is the failure, and the message says how long the walk had lasted.
    if (m_g.m_pBattle != nullptr) {
        m_failure =
            "a battle began " + std::to_string(m_g.m_Clock.m_dwTime - start) + " ms into the walk";
        return false;
    }
    return true;
}

bool PlayThrough::RetreatFromBattle()
{
    m_retreat = true;
    m_battleFrames = 0;
    m_onFrame = nullptr;
    const bool left = Until([this] { return InField(); }, kFieldFrames,
                            "the retreat did not give the field back");
    // Set back so that a later battle is fought and not left.
    m_retreat = false;
    return left;
}

bool PlayThrough::RunScript(const camp_keys::Script& script, const std::function<void(int)>& onStep,
                            const char* what)
{
    const int steps = camp_keys::RunCamp(m_g, m_input, script.keys, m_frame, onStep);
    // The camp has to outlast the script's last key and then close before the step limit. A lower
    // count means it closed early and a higher one that it did not close.
    if (steps <= script.last || steps >= camp_keys::kStepLimit) {
        m_failure = what;
        return false;
    }
    return true;
}

bool PlayThrough::ChangeEquipment(const std::function<void()>& atRest)
{
    return RunScript(
        camp_keys::EquipLastWeapon(m_ways[0], m_decide),
        [&](int step) {
            if (step == 30) {
                // Called without a test, so the caller has to pass a real function, while Save
                // accepts an empty one.
                atRest();
            }
        },
        "the equipment camp did not run its script and close");
}

bool PlayThrough::UseItem()
{
    return RunScript(camp_keys::UseFirstItemOnFourth(m_ways[0], m_decide), nullptr,
                     "the item camp did not run its script and close");
}

bool PlayThrough::Save(const std::function<void()>& atList)
{
    // Save, the first slot; over a save, Yes (up from No); cancel out.
    const bool overwrite =
        std::filesystem::exists(std::string(SaveFileGetRoot()) + "savedata/SAV0001/SAVEDATA.DAT");
    // Steps mapped to keys. The first Decide opens the list and the second picks the slot.
    std::map<int, int> keys = {{90, m_decide}, {160, m_decide}};
    // Over a save the question needs two more keys, so the cancels move from steps 260 and 290 to
    // 300 and 330.
    const int last = overwrite ? 330 : 290;
    if (overwrite) {
        keys.insert({{200, m_ways[0]}, {210, m_decide}});
    }
    keys.insert({{last - 30, camp_keys::kCancel}, {last, camp_keys::kCancel}});
    return RunScript(
        camp_keys::OnSystemPage(m_ways[0], m_decide, std::move(keys)),
        [&](int step) {
            // Between the Decide that opens the list at 90 and the one that picks a slot at 160,
            // the list stands untouched.
            if (step == 150 && atList) {
                atList();
            }
        },
        "the save camp did not run its script and close");
}

// This suits a list whose next slot is empty: the script has no key for the overwriting question
// that Save answers.
bool PlayThrough::SaveBelowLast()
{
    // Save; the list opens on the slot saved last: once down, and Decide
    // saves there without a question; cancel out.
    return RunScript(camp_keys::OnSystemPage(m_ways[0], m_decide,
                                             {{90, m_decide},
                                              {150, m_ways[2]},
                                              {190, m_decide},
                                              {300, camp_keys::kCancel},
                                              {330, camp_keys::kCancel}}),
                     nullptr, "the save camp did not run its script and close");
}

// The wait for the top menu begins only when the camp script has run and closed, so the message
// left behind names the part that failed.
bool PlayThrough::ReturnToTitle()
{
    // Return to Title (once up), Yes (up from No).
    return RunScript(camp_keys::OnSystemPage(
                         m_ways[0], m_decide,
                         {{90, m_ways[0]}, {102, m_decide}, {140, m_ways[0]}, {150, m_decide}}),
                     nullptr, "the camp did not open, or did not close for the title") &&
           UntilTopMenu();
}

bool PlayThrough::LoadFirstSlot()
{
    // Decide on Continue opens the save list, which starts on the slot
    // saved last; Decide there loads it.
    m_onFrame = [this] {
        // With the menu at rest on another item the cursor is moved first. In the other states,
        // the save list among them, Decide is tapped.
        auto* title = static_cast<CTitleMenu*>(m_g.m_pTitleData);
        if (title == nullptr) {
            Release();
        } else if (TitleTopMenuAtRest(*title) &&
                   title->m_TopMenu.GetCursorValue() != kContinueItem) {
            Title(kContinueItem);
        } else {
            Tap(m_decide);
        }
    };
    return Until([this] { return m_g.m_pTitleData == nullptr && InField(); }, kTitleFrames,
                 "the loaded game's field was not drawn");
}

bool PlayThrough::WalkVia(const std::vector<std::pair<float, float>>& via)
{
    // Keys are let go at each point, as every stretch is an Until of its own. An empty list
    // succeeds at once.
    for (const auto& [viaX, viaY] : via) {
        m_onFrame = [&, this] { HeadFor(viaX, viaY); };
        const ChrWork& leader = m_g.m_SaveData.m_ChrWork[0];
        if (!Until(
                [&] {
                    const float dx = viaX - leader.m_afPos[0];
                    const float dy = viaY - leader.m_afPos[1];
                    return dx * dx + dy * dy < kNear * kNear;
                },
                kFieldFrames, "the leader did not come by a point on the way")) {
            return false;
        }
    }
    return true;
}

bool PlayThrough::WalkUntilStopped(int way)
{
    const ChrWork& leader = m_g.m_SaveData.m_ChrWork[0];
    float x = leader.m_afPos[0];
    float y = leader.m_afPos[1];
    int still = 0;
    m_onFrame = [&, this] {
        // The way is an index into m_ways. The run key is not pressed here, unlike in HeadFor.
        if (m_held != way) {
            m_input.ReleaseAll();
            m_input.PressVirtualKey(m_ways[way]);
            m_held = way;
        }
        const float dx = leader.m_afPos[0] - x;
        const float dy = leader.m_afPos[1] - y;
        // Only unbroken stillness counts: a single frame with a larger move starts the ten frames
        // again.
        still = dx * dx + dy * dy < kStillStep * kStillStep ? still + 1 : 0;
        x = leader.m_afPos[0];
        y = leader.m_afPos[1];
    };
    return Until([&] { return still >= kStillFrames; }, kFieldFrames,
                 "the leader was not stopped");
}

bool PlayThrough::StartTalk(int chr, float x, float y,
                            const std::vector<std::pair<float, float>>& via)
{
    if (!WalkVia(via)) {
        return false;
    }
    // The leader heads for the point the caller gives, not for the character's own position, and
    // the walk ends when that character becomes the talk target.
    m_onFrame = [&, this] { HeadFor(x, y); };
    if (!Until([&] { return m_g.m_wTalkTarget == chr; }, kFieldFrames,
               "the character never became the talk target")) {
        return false;
    }
    const ScriptThread& scene = m_g.m_SaveData.m_SceneThread;
    // The talk is only started here. Its messages are left to be read by ReadTalk or through
    // MessageKey.
    m_onFrame = [this] { Tap(m_decide); };
    return Until([&] { return scene.m_bActive != ScriptThread::kStateIdle; }, kTalkFrames,
                 "Decide did not start the talk");
}

bool PlayThrough::MessageWaits() const
{
    const CMessageWindow& message = m_g.m_MainMessage;
    return m_g.IsWindowListed(&message) != 0 && (message.GetState() & kMsgWaiting) != 0;
}

int PlayThrough::MessageKey()
{
    // Meant as a key function. The text is recorded once for a wait, however many times it is
    // asked, and m_reading is cleared when the message stops waiting.
    if (!MessageWaits()) {
        m_reading = false;
        return 0;
    }
    if (!m_reading) {
        m_messages.emplace_back(m_g.m_MainMessage.GetWork()->m_szText);
    }
    m_reading = true;
    return m_decide;
}

void PlayThrough::ReadMessage()
{
    // With no tap down the Tap below will press, so the text is taken on pressing frames and not
    // on releasing ones.
    if (!m_pressed) {
        m_messages.emplace_back(m_g.m_MainMessage.GetWork()->m_szText);
    }
    Tap(m_decide);
}

bool PlayThrough::ReadTalk()
{
    const ScriptThread& scene = m_g.m_SaveData.m_SceneThread;
    m_onFrame = [this] {
        if (MessageWaits()) {
            ReadMessage();
        } else {
            Release();
        }
    };
    return Until([&] { return scene.m_bActive == ScriptThread::kStateIdle; }, kTalkFrames,
                 "the talk did not end");
}

bool PlayThrough::TapUntil(const std::function<int()>& keyFor, const std::function<bool()>& done,
                           int limit, const char* what)
{
    // Holding keyFor by reference is sound because Until clears the callback before this returns.
    m_onFrame = [this, &keyFor] { TapKeyFor(keyFor); };
    return Until(done, limit, what);
}

bool PlayThrough::ThroughScreen(const std::vector<int>& keys, const std::function<void()>& inside)
{
    constexpr int kStands = 30;
    int open = 0;
    return InScreen(keys, [&] {
        // The first 29 calls press nothing, the thirtieth runs inside, and -1 then tells InScreen
        // to leave.
        if (++open < kStands) {
            return 0;
        }
        inside();
        return -1;
    });
}

bool PlayThrough::InScreen(const std::vector<int>& keys, const std::function<int()>& keyFor)
{
    constexpr int kAlone = 3;
    int held = 0;
    bool open = false;
    bool inside = true;
    int frames = 0;
    m_onFrame = [&, this] {
        // A screen runs its own frame loop: one that does not close ends
        // the game.
        if (++frames > kFieldFrames) {
            m_g.m_Window.m_quit = 1;
        }
        if (!open && m_g.m_bScreenOpen == 0) {
            m_input.ReleaseAll();
            // The first key is held alone for three frames and the others join it from the fourth,
            // until the screen reports itself open.
            for (size_t k = 0; k < keys.size() && (k == 0 || held >= kAlone); ++k) {
                m_input.PressVirtualKey(keys[k]);
            }
            ++held;
            return;
        }
        if (!open) {
            open = true;
            // The opening keys are let go before keyFor is first asked, so they do not act inside
            // the screen.
            m_input.ReleaseAll();
        }
        if (inside) {
            TapKeyFor([&] {
                const int key = keyFor();
                // A negative answer ends the stay, and 0 is passed on so that it presses nothing.
                // Until then keyFor goes on being asked, even if the screen has closed in the
                // meantime.
                inside = key >= 0;
                return inside ? key : 0;
            });
        } else {
            TapCancel();
        }
    };
    return Until([&] { return open && !inside && m_g.m_bScreenOpen == 0; }, kFieldFrames,
                 "the screen did not open and close");
}

bool PlayThrough::LoadFromCamp(int up, const std::function<void()>& atList)
{
    // Load (once down from Save), `up` times up the list from the slot
    // saved last, then Decide. A camp still open after that is cancelled
    // out.
    constexpr int kListOpen = 150;
    constexpr int kStepsPerSlot = 20;
    // For up = 2 the cursor moves at steps 150 and 170, Decide comes at 210 and the cancels at 440
    // and 470.
    const int decideAt = kListOpen + 20 + up * kStepsPerSlot;
    camp_keys::Script script = camp_keys::OnSystemPage(
        m_ways[0], m_decide, {{90, m_ways[2]}, {100, m_decide}, {decideAt, m_decide}});
    for (int k = 0; k < up; ++k) {
        script.keys.insert({kListOpen + k * kStepsPerSlot, m_ways[0]});
    }
    // Added after the script was made, so script.last is left as it was and a camp that closes for
    // the load before these steps still counts as a success.
    script.keys.insert(
        {{decideAt + 230, camp_keys::kCancel}, {decideAt + 260, camp_keys::kCancel}});
    return RunScript(
               script,
               [&](int step) {
                   // One step before Decide the cursor has made its last move, so the callback
                   // sees the list on the slot about to be loaded.
                   if (step == decideAt - 1 && atList) {
                       atList();
                   }
               },
               "the camp did not open, or did not close for the load") &&
           Until([this] { return m_g.m_pSD2 == nullptr && InField(); }, kFieldFrames,
                 "the loaded game's field was not drawn");
}
