#pragma once

#include <cstdint>

#include "game/scenario/script_thread.h"

// What a saved-game rebuild keeps of one scene character while the scene's
// characters are set up afresh, to put it back afterwards. Memory only.
struct stKeptChr {
    uint16_t chrFlags;
    uint16_t objectFlags;
    float pos[4];
    float facing;
    uint16_t spriteSlot;
    uint16_t frame;
    uint32_t colour;
    uint8_t symbolState;
    uint16_t behaviour;
    ScriptThread threads[4];
};
