#pragma once

#include <cstdint>

#include "game/main/camp/ccampsubmenubase.h"
#include "game/main/menu/cwindowwork.h"

class CShopMenu;

// The shop's service menu on the left: three or five picture entries of the
// shop's menu sheet, one set-up per shop family. The shop runs it modally;
// the decided entry index is the answer.
class CShopTopMenu : public CCampSubMenuBase {
public:
    static constexpr int kMaxEntries = 5;
    static constexpr int32_t kCellWidth = 96;
    static constexpr int32_t kCellHeight = 24;
    // The shop id whose middle entries are refused.
    static constexpr uint16_t kIdWithoutServices = 250;

    CShopTopMenu() { m_pIcons = m_aIcon; }

    // Builds, opens and lists the top menu of a goods shop (buy, sell,
    // exchange, equipment, end), the workshop (synthesis, slots, exchange,
    // quartz, end), an inn (rest, exchange, end) or the medal exchange
    // (medals, gifts, end), the cursor on entry `cursor`.
    void SetupGoods(CShopMenu& shop, int cursor);
    void SetupCorvane(CShopMenu& shop, int cursor);
    void SetupInn(CShopMenu& shop, int cursor);
    void SetupMedal(CShopMenu& shop, int cursor);
    // Every entry enabled with value 0xF0000000; shop id 250 refuses
    // entries 1, 2 and 3.
    void ResetItems();
    // The entries' label cells (refused ones grey, the cursor's with a glow
    // while open), their mouse rectangles and the hand cursor.
    void Draw() override;

    // Texel (u, v) of a label cell of the menu sheet; label 0 past the
    // table.
    static void LabelTexel(uint16_t label, int32_t* u, int32_t* v);

    CMenuIcon m_aIcon[kMaxEntries];
    uint32_t m_adwValue[kMaxEntries] = {};
    CShopMenu* m_pShop = nullptr;

private:
    void Setup(CShopMenu& shop, int cursor, const uint16_t* labels, int count,
               stWindowCallback::Handler help);
};
