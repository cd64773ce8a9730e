#pragma once

#include <cstdlib>

#include "game/main/cglobal.h"
#include "system/cpu.h"

// The global object zero-filled on a 96 MB arena and not started, made
// once, for benchmarks of the script engine that bind what they need
// themselves; the program ends when the arena or the object cannot be had.
inline CGlobal& BareGlobal()
{
    static CGlobal* s_global = [] {
        if (CPU::Init(96 * 1024 * 1024) != 1) {
            std::abort();
        }
        CGlobal* global = NewGlobal();
        if (global == nullptr) {
            std::abort();
        }
        return global;
    }();
    return *s_global;
}
