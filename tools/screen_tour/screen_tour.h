#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/play_through.h"

class CBattle;
class CGlobal;
class FakeInputSource;

// The sample game played from New Game through the screens a player can
// open, with the keys a player presses, one picture of each screen written
// into a folder as <screen>.png. Each stage answers false, with `m_failure`
// saying why, when its screen did not come; the pictures taken so far stay.
class ScreenTour {
public:
    // Pictures go into `folder`; after `most` pictures (0: no bound) the
    // tour stops.
    ScreenTour(CGlobal& g, FakeInputSource& input, std::string folder, int most);

    // Every stage in the order a player meets them; false at the first
    // that failed, or once `most` pictures are taken (then with no failure).
    bool Run();

    // The screens' names, in the order they were taken.
    std::vector<std::string> m_names;
    std::string m_failure;

    // One key a player presses and how many frames the screen is then left
    // to settle; with a name, the screen is taken after them. Key 0 presses
    // nothing; camp_keys::kCancel the right button.
    struct Beat {
        int key = 0;
        int frames = 0;
        const char* name = nullptr;
    };

    // What of the quest terminal stands.
    enum TerminalWindow {
        kTerminalNothing,
        kTerminalCard,
        kTerminalSalary,
        kTerminalDetails,
        kTerminalList,
        kTerminalMenu
    };

private:
    // Frames a screen is left to come to rest before it is taken.
    static constexpr int kSettle = 40;
    // Frames the stages may take.
    static constexpr int kStageFrames = 2400;

    bool Title();
    // The key toward the title's top-menu entry `item`: up until the
    // cursor stands on it, each once the menu is at rest (0 while it is
    // not); -2 once it stands there.
    int TitleEntryKey(uint32_t item);
    bool Field();
    bool Camp();
    bool Battle();
    // The second monster's tutorial battle and its pages.
    bool TutorialBattle();
    // Plays the battle begun on the last frame until the field is back:
    // `keyFor` names the key each battle frame taps (camp_keys::kCancel:
    // the right button; 0: none), let go on the frame after; `each` runs on
    // every battle frame.
    bool PlayBattle(const std::function<int(CBattle&)>& keyFor,
                    const std::function<void()>& each = nullptr);
    bool Shops();
    bool GoodsShop();
    bool Inn();
    // The workshop again, for the pages its first visit left.
    bool WorkshopPages();
    bool Cat();
    // The quest terminal on the first visit, and once the first request is
    // done.
    bool Terminal();
    bool TerminalReport();
    bool Radar();
    bool Fishing();
    bool Notebooks();
    // Holds `keys` in the field until a screen of their own opens, plays
    // `beats` in it, then cancels it closed.
    bool InFieldScreen(const std::vector<int>& keys, const std::vector<Beat>& beats,
                       const char* what);
    // Walks by `via` to the terminal, examines it and answers each of its
    // windows, once it has stood a while, with the key `keyFor` names
    // (0: none), until the field is back.
    bool UseTerminal(const std::function<int(TerminalWindow)>& keyFor,
                     const std::vector<std::pair<float, float>>& via);
    bool TableGame();
    bool TownMap();
    // Walks the leader by `via` to the character `chr` at (x, y) and starts
    // its talk.
    bool Talk(int chr, float x, float y, const std::vector<std::pair<float, float>>& via = {});
    bool LoadFromTitle();

    // Writes the last frame as `name`.png; false once `m_most` pictures are
    // taken, or when the file could not be written.
    bool Shoot(const char* name);
    // Plays `beats` outside a battle and the camp; with `titleEntry` (0 or
    // more) Decide on that entry of the title's top menu first.
    bool Play(const std::vector<Beat>& beats, const char* what, int64_t titleEntry = -1);
    // The key of the beat `at` of `beats`, `waited` its frames so far (-1
    // before its key): its key on the first call, then none until its
    // frames have passed, when its screen is taken and the next beat
    // begins.
    int BeatKey(const std::vector<Beat>& beats, size_t& at, int& waited);
    // Opens the camp from the field and plays `beats` in it, one camp step
    // a frame; the camp is cancelled out after them.
    bool InCamp(const std::vector<Beat>& beats, const char* what);
    bool Stopped() const { return m_most > 0 && static_cast<int>(m_names.size()) >= m_most; }

    CGlobal& m_g;
    FakeInputSource& m_input;
    PlayThrough m_play;
    std::string m_folder;
    int m_most = 0;
    int m_nextTab = 0;
    int m_mapKey = 0;
    bool m_writeFailed = false;
};
