#pragma once

#include <cstdint>

#include "game/main/menu/creportwindow.h"

// A message window centred on the screen for the battle's questions and
// notices ("#5CRetreat?"), framed with the report window's button row.
class CPopupWindow : public CReportWindow {
public:
    void Destroy() override;
    void DrawWindowFrame() override;
    // Opens `text` at (x, y), each below 0 centred, keeping `value`.
    void OpenPopup(const char* text, int32_t x, int32_t y, int32_t value);

    int32_t m_nValue = 0;
};
