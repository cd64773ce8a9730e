#pragma once

#include <cstdint>

// The pack cache controller: the slots of packs loaded ahead of need. Until
// the pack cache is built it holds no slots, so there is nothing to start,
// step or clear; each call says so once.
class CCC {
public:
    void Init();
    // One step of the controller for `slot` (-1: every slot).
    void Step(int32_t slot, int32_t count);
    // Unloads every slot, waiting for loads in flight (shutdown).
    void ClearBlocking();
};
