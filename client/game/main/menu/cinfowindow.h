#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The help window of the shell: shows the description of what a menu's
// cursor rests on, from the help mode and value of its work block. Until
// the battle presentation's information window exists, it shows the text of
// mode 4 only; the other modes say once that they show nothing.
class CInfoWindow : public CYr6Window {
public:
    static constexpr int kTextBytes = 256;

    void Draw() override;
    // The text of mode 4 (cut to kTextBytes - 1 bytes); null empties it.
    void SetText(const char* text);
    const char* GetText() const { return m_szText; }

private:
    char m_szText[kTextBytes] = {};
};
