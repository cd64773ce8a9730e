#pragma once

#include <cstdint>

// Areas of the field that hurt the party members inside them.
class CFieldAreaList {
public:
    // Damages party member `member` by `damage`, then keeps it from being
    // hit again for `cooldown` ms. Until the damage areas exist it logs
    // once and does nothing.
    static void DamageChr(int32_t member, uint16_t damage, uint32_t cooldown);
};
