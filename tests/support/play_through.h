#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class CGlobal;
class CTitleMenu;
class FakeInputSource;
namespace camp_keys {
struct Script;
}

// Whether the title's menu phase is past its fades with the top menu open,
// opaque and every item at the place it moves to.
bool TitleTopMenuAtRest(const CTitleMenu& title);

// The sample game played at the keyboard, a stage at a time, as a player
// would: the logo and the title's intro, New Game, the field attack, a walk
// to the villager and its talk, a walk into the red monster, the battle won
// with attacks and the party's combination craft or left by a retreat, the
// camp menu (equipment, an item, the save and the load), the camp's return
// to the title and the title's load. The game
// runs on `frame` (one whole frame of the game each call); the keys are
// pressed from the window's end-of-frame hooks, so they reach the frame
// loops the battle, the camp and the save list run inside a frame. Each
// stage answers false, with `m_failure` saying why, when its goal was not
// reached within its frames. The game thread's milliseconds of every frame
// (from the end of one present to the start of the next) are kept by the
// part of the game the frame ran in, with the part of them it waited for
// the render thread (CDrawCue::Sync) and the thread's own CPU time.
class PlayThrough {
public:
    enum Part { kTitlePart, kFieldPart, kBattlePart, kCampPart, kParts };
    static const char* PartName(Part part);

    // What the scenes hold at a moment, for leak checks.
    struct Resources {
        int32_t blocks = 0;            // live arena blocks
        std::vector<int32_t> textures; // live texture slots
        int32_t effects = 0;           // referenced effect works
        bool operator==(const Resources&) const = default;
    };
    static Resources Held(const CGlobal& g);

    // Looks the game's keys up and takes the window's end-of-frame hooks;
    // the destructor gives them back to the game.
    PlayThrough(CGlobal& g, FakeInputSource& input, std::function<void()> frame);
    ~PlayThrough();
    PlayThrough(const PlayThrough&) = delete;
    PlayThrough& operator=(const PlayThrough&) = delete;

    // The logo scene entered as the run enters it; frames through the logo
    // and the intro (ended by Decide) until the top menu is at rest.
    bool ToTopMenu();
    // The top menu's New Game and the difficulty's first choice, until the
    // new game's field is drawn.
    bool NewGame();
    // The top menu's settings list: the cursor down (or up) to `row`, Right
    // once, which changes that row's setting, then cancel; until the top
    // menu is at rest again.
    bool ChangeSetting(int row);
    // Walks the leader up to the villager until it is the talk target.
    bool WalkToVillager();
    // Decide starts the talk; once the choice is shown and at rest on the
    // screen, `atChoice` runs and Decide answers Yes; Decide reads the messages
    // after it. Until the talk has ended.
    bool TalkToVillager(const std::function<void()>& atChoice);
    // Decide in the field with nobody to talk to: the leader swings its
    // field attack; until the swing has ended.
    bool SwingFieldAttack();
    // Walks the leader into the red monster until its battle begins.
    bool WalkIntoMonster();
    // Walks the leader by the points of `route` in turn, on at the last,
    // until a battle begins.
    bool WalkIntoBattle(const std::vector<std::pair<float, float>>& route);
    // Walks the leader out of the red monster's reach, then at it, wherever
    // it goes, for `ms` of the game clock in all; false when a battle began
    // first. `closest` gets the least squared distance between the two once
    // the leader had left its reach.
    bool WalkAtMonster(uint32_t ms, float* closest);
    // Walks the leader straight out of the red monster's reach and lets it
    // stand there (the followers stay where the train leaves them) for `ms`
    // of the game clock in all; false when a battle began first.
    bool StepAwayFromMonster(uint32_t ms);
    // Plays the battle begun on the last frame by taking Retreat, answered
    // Yes, on every party command (a failed retreat loses the turn) until
    // the field is back.
    bool RetreatFromBattle();
    // Plays the battle begun on the last frame: on each party command the
    // craft's partners take the combination craft until it has been used
    // (or the list offers none), everyone else (and the partners after it)
    // attacks the enemy under the cursor; Decide turns every tutorial page
    // and goes through the results. `atCommand` runs once, when
    // the first command ring has stood for a few frames. Until the field is back.
    bool WinBattle(const std::function<void()>& atCommand);
    // The camp's equipment page: the leader's weapon slot takes the last
    // candidate. `atRest` runs once the camp's top menu is at rest.
    bool ChangeEquipment(const std::function<void()>& atRest);
    // The camp's item page: the first item of its first tab used on the
    // fourth member.
    bool UseItem();
    // The camp's system page: Save, on the first slot; when that slot holds
    // a save already, the question whether to overwrite it is answered Yes.
    // `atList` runs once, when the save list has stood for a while.
    bool Save(const std::function<void()>& atList = nullptr);
    // The camp's system page: Save, on the slot below the one saved last,
    // which holds no save yet.
    bool SaveBelowLast();
    // The camp opened at once (a battle's fade may still run), its system
    // page's Return to Title answered Yes; until the title's top menu is at
    // rest.
    bool ReturnToTitle();
    // The title's top menu: Continue, and the save list's first slot, until
    // the loaded game's field is drawn.
    bool LoadFirstSlot();
    // Walks the leader by the points `via`, then to the character `chr`
    // standing at (x, y) until it is the talk target; Decide starts the
    // talk.
    bool StartTalk(int chr, float x, float y,
                   const std::vector<std::pair<float, float>>& via = {});
    // Walks the leader by the points `via`, each until it is near.
    bool WalkVia(const std::vector<std::pair<float, float>>& via);
    // Holds the direction key Way(`way`) until the leader has stood still
    // for a few frames, stopped by what stands in its way.
    bool WalkUntilStopped(int way);
    // Whether the main message window stands at a wait for a key.
    bool MessageWaits() const;
    // For TapUntil: Decide while a message waits, its text kept once in
    // m_messages; 0 when none waits.
    int MessageKey();
    // Decide on every message of the running talk that waits for a key,
    // until the talk has ended.
    bool ReadTalk();
    // The texts of the messages read with Decide, in order.
    std::vector<std::string> m_messages;
    // Frames until `done` holds, at most `limit`; at the end of every frame,
    // also those of loops run inside one, `keyFor` names the key to tap
    // (camp_keys::kCancel: the right button; 0: none). A key is let go on the
    // call after its press. False, with `what` as the failure, when `done`
    // did not come.
    bool TapUntil(const std::function<int()>& keyFor, const std::function<bool()>& done, int limit,
                  const char* what);
    // In the field: holds `keys`, the first alone for a few frames and then
    // all of them, until a screen of their own opens (a notebook, a map or
    // a game); `inside` runs once it has stood a while, then cancel is
    // tapped until it has closed.
    bool ThroughScreen(const std::vector<int>& keys, const std::function<void()>& inside);
    // As ThroughScreen, but once the screen has opened `keyFor` names the
    // key to tap (as for TapUntil) until it answers -1; then cancel is
    // tapped until the screen has closed.
    bool InScreen(const std::vector<int>& keys, const std::function<int()>& keyFor);
    // The direction keys, up, right, down and left, and Decide.
    int Way(int k) const { return m_ways[k]; }
    int DecideKey() const { return m_decide; }
    // The lists' next-tab key.
    int NextTabKey() const { return m_nextTab; }
    // The camp's system page: Load, and the save list's slot `up` slots
    // above the one saved last, until the loaded game's field is drawn.
    // `atList` runs once, when the list stands on that slot.
    bool LoadFromCamp(int up = 0, const std::function<void()>& atList = nullptr);
    // The game thread's milliseconds of each frame, by part: the whole
    // frame, its wait for the render thread and its CPU time (which time
    // the thread spent pre-empted does not count).
    std::vector<double> m_ms[kParts];
    std::vector<double> m_waitMs[kParts];
    std::vector<double> m_cpuMs[kParts];
    std::string m_failure;
    // One of the combination craft's partners had a command, and the craft
    // was used (its action id).
    bool m_partnerTurn = false;
    bool m_craftUsed = false;
    uint16_t m_craftId = 0;
    // When set, the first party command of the battle is Arts with the
    // first art of the list; m_artCast once it has been decided.
    bool m_castArt = false;
    bool m_artCast = false;
    // Runs on each battle frame after its keys.
    std::function<void()> m_onBattleFrame;
    // Party commands (CBattleMainMenu's kAttack, kCraft or kItem) the next
    // party turns take in order, before the choices above (the combination
    // craft's partners take it first): a craft or an item is the first line
    // of its list's first tab, its target the one under the cursor.
    std::deque<int16_t> m_plan;
    // When set, at the first party command once the plan is done member
    // 0's S-Break is called as a player calls it: A held, then B (left)
    // with it. m_sBreakCalled once the keys were pressed.
    bool m_callSBreak = false;
    bool m_sBreakCalled = false;
    // When set, names the key each battle frame taps (as TapUntil's
    // `keyFor`) in place of the commands, lists and results WinBattle takes.
    std::function<int()> m_battleKeyFor;

private:
    // The window's end-of-frame hooks.
    void Before();
    void After();
    // Frames until `done` holds, at most `limit`; sets m_failure to `what`
    // when it did not.
    bool Until(const std::function<bool()>& done, int limit, const char* what);
    // Presses `key` on one call and lets it go on the next.
    void Tap(int key);
    // Presses the right mouse button, the menus' cancel, on one call and lets
    // it go on the next.
    void TapCancel();
    // Taps the key `keyFor` names (as for TapUntil), or lets go.
    void TapKeyFor(const std::function<int()>& keyFor);
    void Release();
    // Keeps the waiting message's text and taps Decide.
    void ReadMessage();
    // Holds the direction key nearest the way to (x, y) with the run button.
    void HeadFor(float x, float y);
    // Out of the red monster's reach, then at it again when `comeBack`, else
    // standing; for `ms` of the game clock. `closest` (may be null) as for
    // WalkAtMonster.
    bool MoveAroundMonster(uint32_t ms, bool comeBack, float* closest);
    // Taps the title's way to `item` of its top menu, then Decide; Decide
    // past the intro and on the difficulty choice.
    void Title(uint32_t item);
    void Battle();
    void ChooseCommand();
    // One frame of the S-Break's keys (m_callSBreak).
    void CallSBreak();
    // Opens the camp and runs `script` in it, `onStep` seeing every step;
    // false, with `what` as the failure, when the camp did not run it whole
    // and close.
    bool RunScript(const camp_keys::Script& script, const std::function<void(int)>& onStep,
                   const char* what);
    bool InField() const;
    // Frames through the title's intro (ended by Decide) until the top menu
    // is at rest.
    bool UntilTopMenu();

    CGlobal& m_g;
    FakeInputSource& m_input;
    std::function<void()> m_frame;
    // The keys the current stage presses on each frame outside the battle.
    std::function<void()> m_onFrame;
    int m_decide = 0;
    int m_run = 0;
    int m_nextTab = 0;
    int m_ways[4] = {}; // up, right, down, left
    int m_held = -1;
    bool m_pressed = false;
    bool m_reading = false;     // MessageKey has kept the waiting message
    bool m_planDecided = false; // the plan's front command was decided
    int m_sBreakKey = 0;
    int m_sBreakFrames = 0;
    int m_battleFrames = 0;
    bool m_craftRefused = false;
    bool m_retreat = false; // every party command takes Retreat
    int m_tabPresses = 0;
    int m_listDecides = 0;
    int m_commandFrames = 0;
    std::function<void()> m_atCommand;
    std::chrono::steady_clock::time_point m_lastPresent;
    int64_t m_lastWaitNs = 0;
    int64_t m_lastCpuNs = 0;
    bool m_timing = false;
};
