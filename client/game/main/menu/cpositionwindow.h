#pragma once

#include "game/main/menu/cyr6window.h"
#include "system/screen_view.h"

// The window that follows the party leader on the field map. It appears
// and disappears without a fade.
class CPositionWindow : public CYr6Window {
public:
    // Shows a window that is not open yet at once; a closing one is closed
    // at once.
    void Update() override;
    // Places the window near the leader, then draws it.
    void Draw() override;
    // Places the window below the leader's screen position, kept whole on
    // the 480 x 272 screen.
    void PlaceNearChr(const stScreenView& view);
    // A window not listed yet becomes a one-line window of `name` (6 pixels
    // a byte) at the top centre that remembers `marker`, joins the window
    // list and opens.
    void ShowLabel(int16_t marker, const char* name);

    int16_t m_nMarker = -1; // the map marker of a label
};
