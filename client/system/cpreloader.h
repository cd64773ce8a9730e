#pragma once

#include <cstdint>

// The preloader, which asks the pack cache for packs ahead of map jumps,
// battles, music and faces. Until it is built it has no lists: each call
// says once that there is nothing to do.
class CPreLoader {
public:
    void Init();
    // The per-step tick; `threaded` 0 runs it on the calling thread.
    void Update(int32_t threaded);
    void ReleaseTables();
};
