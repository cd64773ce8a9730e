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
};
