#pragma once

#include <cstdint>

#include "game/main/menu/cmenunum.h"

class CShopMenu;

// The number entry of the money-for-medals exchange: the count to trade and
// the money it costs (five per medal), in a larger framed panel that slides
// in from the right as it fades in.
class CMenuNumExchange : public CMenuNum {
public:
    static constexpr int32_t kPricePerMedal = 5;

    // Sets the entry up at (x, y) (widthDigits widens the layout only),
    // opens it with focus and lists it.
    void Open(CShopMenu* shop, int32_t x, int32_t y, int32_t widthDigits, int32_t min, int32_t max,
              int32_t initial);
    // The fade, with x from 180 (alpha 0) to 140 (alpha 255); 140 once open.
    void Update() override;
    void Draw() override;
    void DrawContents() override;
    void DrawExtra() override;

    CShopMenu* m_pShop = nullptr;
};
