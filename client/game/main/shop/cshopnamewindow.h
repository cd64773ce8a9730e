#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

class CShopMenu;

// The shop's header: a bar across the top of the screen, a plate with the
// shop's name and its kind's icon, the button hints of the open list, the
// title tab of the service that runs and the party's member strip; it also
// steps and draws the shop's page picture behind everything.
class CShopNameWindow : public CYr6Window {
public:
    static constexpr int32_t kMinPlate = 32;

    // The window's Init, then text size class 3, 2 pixels smaller.
    int Init(CWindow* context) override;
    // Shows the header with the shop's name.
    void Open(CShopMenu* shop, const char* name);
    // Its own fade (the closed state is exactly the closed flag), and the
    // shop's page picture stepped.
    void Update() override;
    void Draw() override;
    // The name's lines at (x + 8, y + 10).
    void DrawName();

    // The plate's middle width: the name's width, at least 32 pixels.
    int32_t PlateWidth() const { return m_nNameWidth > kMinPlate ? m_nNameWidth : kMinPlate; }
    // The icon cell of the name plate for a record's kind; past 8, cell 0.
    static int32_t KindIcon(uint8_t kind);

    // The title tab: the window it follows and the texel of its 96 x 24
    // cell of the menu sheet, by the shop's state (in state 0 the previous
    // one's, so it slides out with its window); no window for none.
    struct TitleTab {
        const CYr6Window* window;
        int32_t u;
        int32_t v;
    };
    static TitleTab TitleTabOf(const CShopMenu& shop);

    CShopMenu* m_pShop = nullptr;
    int32_t m_nNameWidth = 0; // strlen(name) x 5 - 22

private:
    void DrawHints(uint32_t colour);
    void DrawPlate(uint32_t colour);
    void DrawTitleTab();
};
