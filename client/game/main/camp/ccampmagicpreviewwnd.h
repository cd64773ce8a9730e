#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CCampBase;

// While the arts-list button is held: a big window with the selected
// member's arts of one category (Attack, Heal, Disrupt, Support), and
// while a quartz is highlighted in the quartz list, the arts the member
// would have with it in the slot under the slot cursor. Hidden, it keeps
// stepping; its owner's idle flag is set while the button is not held.
class CCampMagicPreviewWnd : public CYr6Window {
public:
    using CYr6Window::Open;
    static constexpr int kCategories = 4;
    static constexpr int kMaxArts = 80;
    static constexpr int kRowsPerColumn = 12;
    // Above this many arts in a category the names are cut shorter and the
    // columns narrower.
    static constexpr int kWideLimit = 24;

    // Binds the window to `owner`, on the first category, and lists it.
    void Open(CCampBase* owner);
    // The idle flag from the arts-list button; while the button is held the
    // category buttons turn the category with sound 18; the fade step.
    void Update() override;
    // Nothing while idle; else the frame, the arts of the category, the
    // header, the tabs and the side arrows.
    void Draw() override;

    // The member's arts as the preview lists them (at most 80 ids, up to
    // the first 0), with the highlighted quartz in place when the quartz
    // list is set up; the save data is as it was afterwards. Answers the
    // count.
    int PreviewArts(uint16_t (&ids)[kMaxArts]) const;
    // Column width and name bytes of a category of `count` arts.
    static int32_t ColumnWidth(int count) { return count > kWideLimit ? 114 : 160; }
    static int32_t NameBytes(int count) { return count > kWideLimit ? 16 : 24; }

    CCampBase* m_pOwner = nullptr;
};
