#pragma once

#include <cstdlib>

#include "fuzz_lent_bytes.h"
#include "game/main/cglobal.h"

// The file layer on a 64 MB arena and a global object without a device, its
// clock running, once per harness.
inline CGlobal* StartFuzzGlobal()
{
    StartFileLayer(64 * 1024 * 1024);
    CGlobal* g = NewGlobal();
    if (g == nullptr) {
        std::abort();
    }
    g->m_Clock.Init();
    g->m_Clock.m_bPaused = 0;
    return g;
}
