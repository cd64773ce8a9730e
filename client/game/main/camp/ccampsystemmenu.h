#pragma once

#include <cstdint>

#include "game/main/camp/ccampsubmenubase.h"

class CCampMenu;

// The system page's five entries: save, load, settings, achievements and
// the return to the title. Saving and loading run their screens from here;
// the camp loop acts on the other answers.
class CCampSystemMenu : public CCampSubMenuBase {
public:
    static constexpr int kEntries = 5;
    // Entry ids.
    static constexpr int16_t kSave = 0;
    static constexpr int16_t kLoad = 1;
    static constexpr int16_t kSettings = 2;
    static constexpr int16_t kAchievements = 3;
    static constexpr int16_t kTitle = 4;
    // Answers of Input besides the menu's cancel.
    static constexpr int kStay = 0;
    static constexpr int kLoaded = 1;
    static constexpr int kToTitle = 2;
    static constexpr int kOpenOptions = 8;
    static constexpr int kOpenRecords = 9;

    CCampSystemMenu() { m_pIcons = m_aIcon; }

    // Lays the entries out at (10, 42) rising from 40 pixels lower, the
    // cursor on settings or achievements when the camp comes back from
    // them, and lists and opens the menu.
    void Open(CCampMenu& camp);
    // One frame of input: kCancel, or after a decided entry kStay (a save,
    // a load that loaded nothing or clear data, a title prompt answered
    // no), kLoaded, kToTitle, kOpenOptions or kOpenRecords. The menu hides
    // while a screen runs and shows again after it.
    int Input(uint32_t word) override;
    // Change callback (owner: the global object): the help line of the
    // row's entry, its entry lit and the others unlit.
    static void ShowHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);

    CMenuIcon m_aIcon[kEntries];
    int16_t m_anEntryId[kEntries] = {kSave, kLoad, kSettings, kAchievements, kTitle};

private:
    int RunEntry(int16_t id);
};
