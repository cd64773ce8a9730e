#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

// The tabbed list of the acting party member's arts (sorted by category),
// crafts (ordinary, S-crafts, combination crafts) or battle items, each
// line with its cost or count and an icon; what the member cannot pay for
// is greyed. The tab, cursor and top line of a decision or cancel are kept
// for the same actor and kind until the next turn.
class CBattleMagMenu : public CYr6Menu {
public:
    // List kinds.
    static constexpr int32_t kArts = 1;
    static constexpr int32_t kCrafts = 2;
    static constexpr int32_t kItems = 5;
    static constexpr int kMaxLines = 128;
    static constexpr int kLineBytes = 40;
    static constexpr int kVisibleLines = 8;
    static constexpr int kColumns = 40; // half-width columns of the text
    static constexpr int32_t kX = 80;
    static constexpr int32_t kY = 32;

    CBattleMagMenu();

    // Lays the window out at (80, 32) with 8 lines over the menu's own
    // line buffer, lists it and builds the list of `kind` for `actor` at
    // its remembered place. False when the window has no work block.
    bool OpenList(int32_t kind, int32_t actor);
    // Line height at least 16, the kind, no header offset, no jump tab.
    void SetKind(int32_t kind);
    // Refills the lines of the kind and tab for the battle's current
    // actor, stores the tab count and tells the owner the cursor.
    void Build();
    // The remembered tab, cursor and top line when `actor` last decided or
    // cancelled in this kind.
    void RestoreCursor(int32_t actor);
    // Forgets the remembered place; at every turn announcement.
    void ClearMemory() { m_nMemKind = 0; }
    // One frame with the global menu word for acting actor `actor`: the
    // list's answer; a changed tab rebuilds the list, a line or a cancel is
    // remembered.
    int Input(uint32_t actor) override;
    // The base's mouse handling, then a click on another tab of the tab
    // row makes it current at its first line.
    int MouseInput(uint32_t word) override;
    void Draw() override;
    void DrawContents() override;

    int32_t m_anCost[kMaxLines] = {};      // EP, CP or count; 0 shows none
    uint8_t m_abIcon[kMaxLines] = {};      // icon-sheet cell
    uint8_t m_abListIndex[kMaxLines] = {}; // the entry's place in the actor's list
    int32_t m_nMemKind = 0;                // 0: nothing remembered
    uint8_t m_byMemActor = 0;
    uint8_t m_byMemTab = 0;
    uint8_t m_byMemCursor = 0;
    uint8_t m_byMemTop = 0;

private:
    // Appends a line unless the list is full (logged once per build).
    bool AddLine(const char* name, uint32_t value, bool enabled, int32_t cost, int icon, int index);
    void BuildArts(const struct BtChrWork* actor);
    void BuildCrafts(const struct BtChrWork* actor);
    void BuildItems();

    bool m_bFullLogged = false;
    char m_aszLines[kMaxLines][kLineBytes] = {};
    uint32_t m_adwValues[kMaxLines] = {};
    uint8_t m_abEnables[kMaxLines] = {};
};
