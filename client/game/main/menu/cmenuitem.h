#pragma once

#include <cstdint>

#include "game/main/menu/canimesprite.h"

// The animated menu item: a sprite part with the item's flag word (bit 0
// shown, bit 1 disabled).
class CMenuItem {
public:
    static constexpr uint16_t kItemShown = 0x01;
    static constexpr uint16_t kItemDisabled = 0x02;
    static constexpr uint32_t kDisabledColour = 0xFF888888;

    virtual ~CMenuItem() = default;

    // When shown: the sprite in `colour`, or grey when disabled.
    void DrawWithColour(int32_t tex, uint32_t colour);

    CAnimeSprite m_Sprite;
    uint16_t m_wFlags = 0;
};
