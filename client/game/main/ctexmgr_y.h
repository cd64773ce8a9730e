#pragma once

#include <cstdint>

#include "graphics/ctexmgr.h"

// The game's texture manager: names are matched in lower case and a name
// with a folder loads from that folder under the data root. Its image
// readers, protection levels and load levels come with the texture layer;
// until then Load only looks the file up (a missing one is logged) and
// answers no slot, and the level calls say once that they did nothing.
class CTexMgr_Y : public CTexMgr {
public:
    // The slot of the texture loaded from `name`; -1 when it cannot be.
    [[nodiscard]] int32_t Load(const char* name);
    // Protects a slot at a level against purges, or lifts it.
    void SetProtect(int32_t slot, int32_t level, int32_t on);
    // Gives every loaded slot without a level the level `level`.
    void SetLoadLevelAll(int32_t level);
    // Marks a slot for the loading screen.
    void SetSlotFlag(int32_t slot);
    // The texture object takes no colour: the call has no effect.
    void SetTexColor(int32_t slot, uint8_t red, uint8_t green, uint8_t blue)
    {
        (void)slot, (void)red, (void)green, (void)blue;
    }
};
