#pragma once

#include "game/main/menu/cyr6window.h"

class CCompass;

// The open map's legend window (one row per marker kind the map shows)
// and the hint bar across the top of the screen.
class CMinimapInfo : public CYr6Window {
public:
    void Draw() override;

    CCompass* m_pCompass = nullptr;
};
