#pragma once

#include <cstdint>

// One live block of the core heap as the heap layout check sorts it: its
// payload address and its tag-table entry.
struct stBlockAddr {
    uintptr_t address;
    int32_t index;
};

// qsort order of two stBlockAddr: ascending by address (-1, 0 or 1).
int CompareBlockAddr(const void* a, const void* b);
