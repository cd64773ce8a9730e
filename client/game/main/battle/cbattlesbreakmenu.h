#pragma once

#include <cstdint>

// The S-Break buttons of the party beside the command ring. Until they are
// built only the close request the commands make exists, logged.
class CBattleSBreakMenu {
public:
    // Asks the buttons to slide out when the command has been chosen.
    void RequestClose();
    // Lets the buttons take input again.
    void ClearCloseRequest();
    // The buttons in the HUD, and the overlay over the popups; logged until
    // the buttons are built.
    void Draw();
    void DrawOverlay();
    int16_t m_nSelection = -1;
};
