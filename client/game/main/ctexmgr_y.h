#pragma once

#include <cstdint>

#include "graphics/ctexmgr.h"

// The game's texture manager: names are matched in lower case and a name
// with a folder loads from that folder under the data root, and a purge
// first clears the levels of free slots. Its image readers come with the
// texture loaders; until then Load only looks the file up (a missing one is
// logged) and answers no slot.
class CTexMgr_Y : public CTexMgr {
public:
    // The slot of the texture loaded from `name`; -1 when it cannot be.
    int32_t Load(const char* name);
    int PurgeByLevel(int32_t level) override;
    // Marks a slot for the loading screen.
    void SetSlotFlag(int32_t slot);
    // The texture object takes no colour: the call has no effect.
    void SetTexColor(int32_t slot, uint8_t red, uint8_t green, uint8_t blue)
    {
        (void)slot, (void)red, (void)green, (void)blue;
    }
};
