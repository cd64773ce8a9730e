#pragma once

#include "game/main/menu/cpositionwindow.h"

// A name label of the open map: the minimap places it itself, so it is
// drawn where it stands.
class CPositionWindowMinimap : public CPositionWindow {
public:
    void Draw() override;
};
