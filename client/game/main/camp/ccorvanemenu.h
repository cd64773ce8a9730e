#pragma once

#include <cstdint>

#include "game/main/menu/cyr6menu.h"

class CCampBase;
class CCampMenu;
class CShopMenu;

// The selected member's seven corvane slots, one a row in a fixed order per
// character (row 0 always the centre slot). In the quartz view (the camp's
// arts page and the shop's quartz service) a row shows the slot's quartz or
// element, its level and element name, and only slots that hold a quartz or
// are open can be chosen. In the slot service view (the shop's corvane
// workshop) a row tells whether its slot can be opened or enhanced, and only
// those rows can be chosen. It also draws the member's slot diagram over the
// corvane picture.
class CCorvaneMenu : public CYr6Menu {
public:
    static constexpr int kRows = 7;
    static constexpr int kCharacters = 12;
    static constexpr uint32_t kCentreColour = 0x444444;

    // Opens the quartz view for the camp's selected member at (117, 48).
    void OpenForCamp(CCampMenu* camp);
    // Opens for a shop: `mode` 0 the slot service view, any other mode the
    // quartz view.
    void OpenForShop(CShopMenu* shop, int32_t mode);
    // Fills the slot order table.
    void InitSlotOrder();
    // The row of `chr`'s order that shows `slot`; -1 when none does (or for
    // a character outside the table).
    int32_t FindRow(int32_t chr, int32_t slot) const;
    // The slot shown on `row` for `chr`; -1 outside the table.
    int32_t SlotAt(int32_t chr, int32_t row) const;
    // Recomputes the rows' enable bytes for the selected member.
    void Refresh();
    // The quartz view: for the camp, and for a shop service other than the
    // slot service.
    bool IsQuartzView() const { return m_pCamp != nullptr || m_nShopMode != 0; }

    // The fade step sliding up from y 88 to 48.
    void Update() override;
    // Frame, title and the rows of the view.
    void Draw() override;
    // The "Slot" label of the party owner's camp sheet.
    void DrawTitle(const char* title) override;
    // Nothing while fading out; a shop switches its member here (reloading
    // its corvane picture); then the ordinary cursor movement.
    int MoveCursor(uint32_t word) override;

    void DrawQuartzRows(int32_t chr);
    void DrawSlotRows(int32_t chr);
    // The text a slot service row shows: "Can Open", "Can Enhance" or
    // "--------".
    const char* SlotServiceText(int32_t chr, int32_t row) const;
    // The colour of a slot: the centre's grey, else the colour of the first
    // tree line that holds it (0 when none), with 0.3 x the window alpha.
    uint32_t GetSlotColour(int32_t slot) const;

    // The slot diagram over the corvane picture (see corvane_links.h for
    // its geometry). `texture` is the owner's icon sheet, `slide` the
    // picture's slide.
    void DrawLinks(int32_t line, uint32_t colour, const uint8_t* tree, int32_t chr, int32_t texture,
                   int32_t slide);
    void DrawLinkGlow(int32_t line, uint32_t colour, const uint8_t* tree, int32_t chr,
                      int32_t texture, int32_t slide);
    void DrawLevelMarks(uint32_t colour, int32_t chr, int32_t slide);
    void DrawCursorMark(uint32_t colour, int32_t chr, int32_t texture, int32_t slide);

    // Change callbacks (owner: the global object). The quartz view's row:
    // its slot's quartz (help mode 0), or for an empty slot mode 3 with the
    // slot's attribute and level. The slot service view's row, in the open
    // shop: whether its slot can be opened or enhanced, as plain text.
    static void ShowCorvaneSlotHelp(void* global, int32_t tab, int32_t row, CYr6Window* menu);
    static void ShowSlotHelp(void* global, int32_t tab, int32_t row, CYr6Window* menu);

    CCampMenu* m_pCamp = nullptr;
    CShopMenu* m_pShop = nullptr;
    CCampBase* m_pParty = nullptr; // whose party list gives the selected member
    int32_t m_nShopMode = 0;       // the shop's service: 0 slot service, else quartz
    uint8_t m_abSlotOrder[kCharacters][kRows] = {};
    uint32_t m_adwRowValue[kRows] = {}; // 0xF0000000 | the row's slot
    uint8_t m_abEnable[kRows] = {};

private:
    // The member whose slots the rows show; -1 (logged once) for an id
    // outside the slot order table.
    int32_t SelectedChr() const;
    void OpenCommon(CCampBase* party, int32_t innerHeight);
};
