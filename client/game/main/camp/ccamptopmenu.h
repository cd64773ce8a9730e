#pragma once

#include <cstdint>

#include "game/main/camp/ccampministatuswindow.h"
#include "game/main/menu/cmenuicon.h"
#include "game/main/menu/cyr6menu.h"

class CCampMenu;

// The first screen of the camp menu: six picture entries at the left edge,
// one per page, that slide in one after the other, and a status panel for
// each party member. The entry under the cursor slides further out (lit).
class CCampTopMenu : public CYr6Menu {
public:
    static constexpr int kEntries = 6;
    static constexpr int kPanels = 6;
    // Slide and fade times (ms).
    static constexpr float kSlideInMs = 260.0f;
    static constexpr float kSlideMs = 160.0f;
    static constexpr float kRowDelayMs = 30.0f;

    // Lays the menu out for the camp's page table and party and opens it:
    // the cursor on the entry of the camp's current page (the page being
    // left), every icon hidden left of the screen, the panels re-created.
    void Setup();
    // The fade with the icons' slides and the panels' slide-in.
    void Update() override;
    // The six icons (disabled ones dimmed, the cursor's with a glow) and
    // the hand cursor.
    void Draw() override;
    // The fade-out: every icon slides 40 pixels further left; the panels
    // close too.
    void Close() override;

    // Change callback (owner: the global object): the help line of the
    // entry's page, its icon lit and the others unlit.
    static void ShowHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window);
    // Slides icon i out to x 0 (lit) or back to x -16 (unlit); its timer
    // restarts only when its slide goes somewhere new.
    void SetIconLit(int i);
    void SetIconUnlit(int i);

    CCampMenu* m_pCamp = nullptr;
    CMenuIcon m_aIcon[kEntries];
    CCampMiniStatusWindow m_aPanel[kPanels];
    uint8_t m_bFirstOpen = 0; // the panels start 40 pixels right of their place
    uint8_t m_abEnable[kEntries] = {};
    float m_fProgress = 0.0f; // ms since the fade-in began

private:
    void SlideIcon(int i, float goal);
    // The number of party entries that have a panel.
    int PanelCount() const;
};
