#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"
#include "game/main/menu/cyr6menu.h"

class CTitleMenu;

// The title's picture-strip menus: the top menu (mode 0: New Game,
// Continue, Extra, Settings, Quit) and the difficulty menu (mode 1: four
// rows). Each item is a strip of "visual/extra00.itp" that slides in from
// the left; the cursor item rests further right and glows. The title scene
// steps and draws both itself: they are never listed.
class CTitleTopMenu : public CYr6Menu {
public:
    static constexpr int kItems = 5;
    static constexpr int kTopMode = 0;
    static constexpr int kDiffMode = 1;

    using CYr6Menu::Setup;
    // Builds the menu for `mode` and opens it (fading in). The top menu
    // keeps its cursor between openings; the difficulty menu always opens
    // on Normal. Another mode builds nothing but still opens.
    void Setup(CTitleMenu* owner, int mode);
    // The fade and the strips' moves; the strips take the window's fade
    // colour, except the top menu's first item while the owner holds it.
    void Update() override;
    // The strips, the glow of the cursor item and the cursor glyph.
    void Draw() override;
    // The base input; a moved cursor slides the old item back and the new
    // one out.
    int Input(uint32_t word) override;

    CTitleMenu* m_pOwner = nullptr;
    CAnimeSprite m_aItem[kItems];
    uint8_t m_bDiffMode = 0;

private:
    // The mode the menu was last set up in (its window's kind word).
    int Mode() const;
    // Item j's strip and its slide in, and its hit rectangle.
    void PlaceItem(int j, int width, int height, float u0, float u1, float v0, float v1, int pitch,
                   int dx);

    // The items' empty texts and values: the menu's own line buffer.
    char m_aszLine[kItems][2] = {};
    uint32_t m_adwValue[kItems] = {};
};
