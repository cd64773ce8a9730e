#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The window through which scripts, battles and the shell speak. Only the
// two value words the shell copies are here so far.
class CMessageWindow : public CYr6Window {
public:
    int32_t m_nPendingValue; // the value the next message will show
    int32_t m_nShownValue;   // the value shown last, kept when the window closes
};
