#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampMenu;

// The column of member rows at the left edge (face, name plate, HP, EP and
// CP) from which an item or a field art picks its target. Only the rows
// are drawn, straight onto the screen; the window frame never is.
class CCampChrSelectMenu : public CYr6Menu {
public:
    static constexpr int kMaxVisible = 4;
    static constexpr int32_t kRowTop = 40;
    static constexpr int32_t kRowPitch = 48;

    // One line per party entry, at most four shown, the decide sound left
    // to the caller; opened and listed.
    void Setup(CCampMenu* owner);
    // The visible rows, the scroll arrows of a party of five or six and
    // the hand cursor.
    void Draw() override;

    // The x offset and the added glow colour of row `r` (visible) for the
    // wave value `wave`.
    void RowGlow(int32_t r, float wave, int32_t* offset, uint32_t* glow) const;

    int32_t m_nWholeParty = 0; // every row glows: the art reaches the whole party
    CCampMenu* m_pCamp = nullptr;

private:
    void DrawRow(int32_t r, int32_t entry, float wave);
};
