#pragma once

#include <cstdint>

#include "game/main/camp/ccampsubmenubase.h"

class CCampMenu;

// A two-entry choice of a camp page: the entries rise 49 pixels into place
// at (122, 48). Their value words are the global object's shared menu
// values, both enabled on every opening.
class CCampChoiceMenu : public CCampSubMenuBase {
public:
    static constexpr int kEntries = 2;

    CCampChoiceMenu() { m_pIcons = m_aIcon; }

    // Both value words enabled (top four bits set).
    void EnableEntries();

    CMenuIcon m_aIcon[kEntries];

protected:
    // Lays the choice out with entry cells `firstCell` and the next, the
    // cursor on `cursor` and `notify` as change callback, and lists and
    // opens it.
    void OpenChoice(CCampMenu& camp, int32_t cursor, uint16_t firstCell,
                    stWindowCallback::Handler notify);
};

// The arts page's choice: 0 the arts list, 1 the quartz slots.
class CCampAorQMenu : public CCampChoiceMenu {
public:
    static constexpr int kQuartz = 1;

    // Also: every menu sound but the decide sound, and the entries'
    // pointer areas 80 pixels wide.
    void Open(CCampMenu& camp, int32_t cursor);
    // No sound for the quartz entry, whose screen sounds its own; the
    // menu's rule otherwise.
    void PlayMenuSound(int32_t code, int32_t play) override;
    // The sound effect PlayMenuSound plays, -1 for none.
    static int SoundOf(int32_t code, int32_t play, uint32_t soundFlags);
};

// The status page's choice: 0 equipment, 1 crafts.
class CCampEorCMenu : public CCampChoiceMenu {
public:
    void Open(CCampMenu& camp, int32_t cursor);
};
