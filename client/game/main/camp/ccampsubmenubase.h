#pragma once

#include <cstdint>

#include "game/main/menu/cmenuicon.h"
#include "game/main/menu/cyr6menu.h"

class CCampBase;

// A column of 104 x 24 picture entries cut from the owner's camp sheet:
// the entries rise into place while the menu fades in, then the highlighted
// one slides 16 pixels to the right. The camp's system menu and its two
// choices derive from it, and the shop's top menu later.
class CCampSubMenuBase : public CYr6Menu {
public:
    static constexpr float kRiseMs = 260.0f;
    static constexpr float kSlideMs = 160.0f;
    static constexpr float kLitShift = 16.0f;
    static constexpr int32_t kEntryWidth = 104;
    static constexpr int32_t kEntryHeight = 24;

    // The fade with the entries' rise (fading in), slide (open) and fade
    // (closing); a finished fade-out leaves exactly the closed flag.
    void Update() override;
    // The entries (a refused one grey, the cursor's with a glow while open)
    // and the hand cursor.
    void Draw() override;
    // The fade-out: every entry fades where it stands.
    void Close() override;
    // Slides entry i out to the menu's x + 16 (lit) or back to its x
    // (unlit); its timer restarts only when the slide goes somewhere new.
    void SetIconLit(int i);
    void SetIconUnlit(int i);

    CCampBase* m_pOwner = nullptr; // whose camp sheet the entries show
    CMenuIcon* m_pIcons = nullptr; // the derived menu's entries, one per line
    float m_fProgress = 0.0f;      // ms since the fade began

protected:
    // Entry i as the menu lays it out: x at the menu, rising from `rise`
    // pixels below its row.
    void PlaceIcon(int i, uint16_t cell, float rise);
    int IconCount() const;

private:
    void SlideIcon(int i, float goal);
};
