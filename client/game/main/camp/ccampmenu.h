#pragma once

#include <cstdint>

#include "game/main/camp/ccampbase.h"
#include "game/main/camp/ccamptopmenu.h"
#include "game/main/menu/cyr6window.h"

struct CCLmImage;

// The in-game camp menu: the party list it shares with the shop, the
// full-screen background window (this object's own window), the top menu
// and the party's face pictures. The field builds it in a block of its own
// for each opening; the global object points to it while the menu runs.
class CCampMenu : public CCampBase, public CYr6Window {
public:
    static constexpr int kPages = 6;
    static constexpr uint16_t kTopPage = 255;
    static constexpr float kFaceFadePerMs = 0.01f;

    // Pictures' fades, the background's fade (a closed background clears
    // its flag word, which ends the camp loop), the faces' fade-in and the
    // camp pack's poll.
    void Update() override;
    // The camp sheet over the whole screen, then the header.
    void Draw() override;
    // The header: on the top page the reserve plate and faces of a party of
    // five or six; on a page the strip, button hints, the page title and
    // the tab of the sub-state's window.
    void DrawButtonBar();
    // Face `index` as a 128 x 256 picture at (x, y), its alpha scaled by the
    // face's fade; nothing for a face that did not load.
    void DrawFace(int index, int32_t x, int32_t y, uint32_t colour);

    // Switches to `page` (kTopPage or 0-5): closes the current page, opens
    // the new one, brings the help line to the top.
    void SetPage(uint16_t page);
    // Closes the background, the top menu, the help line and the time
    // window: the camp fades out.
    void CloseAll();
    void OpenTopPage();
    void CloseTopPage();

    CCampTopMenu m_TopMenu;
    // Face pictures by party entry: loaded count, texture slots (-1 none)
    // and fades (0 to 1).
    int32_t m_nFacesLoaded;
    int16_t m_anFaceTex[kEntries];
    float m_afFaceFade[kEntries];
    // The page each top-menu entry opens.
    uint16_t m_awPageTable[kPages];
    CCLmImage* m_pPackImage; // the camp pack while it is registered
    uint8_t m_bPackRefused;  // the camp pack is missing or unreadable: not asked again
    uint16_t m_wPage;        // kTopPage or 0-5
    uint16_t m_wSubPage;     // the window that takes the input within a page

private:
    void OpenPage(uint16_t page);
    void ClosePage(uint16_t page);
    // A 32 x 32 face of the header.
    void DrawHeaderFace(int index, int32_t x, int32_t y, uint32_t colour);
};
