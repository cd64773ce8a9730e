#pragma once

#include <cstdint>
#include <cstdlib>

#include "fuzz_lent_bytes.h"
#include "game/main/cglobal.h"

// The global object of a harness, made once over a started core and file
// layer, its subsystems reaching its clock as the game's do; a harness that
// cannot make it ends.
inline CGlobal* FuzzGlobal(int32_t arenaBytes)
{
    static CGlobal* s_global = [arenaBytes] {
        StartFileLayer(arenaBytes);
        CGlobal* global = NewGlobal();
        if (global == nullptr) {
            std::abort();
        }
        global->m_pClock = &global->m_Clock;
        return global;
    }();
    return s_global;
}

// The same on a 64 MB arena, its clock running.
inline CGlobal* StartFuzzGlobal()
{
    CGlobal* g = FuzzGlobal(64 * 1024 * 1024);
    g->m_Clock.Init();
    g->m_Clock.m_bPaused = 0;
    return g;
}

// The effect manager of the harness's global object on a 64 MB arena, its
// data root "./data/", initialised once.
inline CEffectMngr& FuzzEffectManager()
{
    static CEffectMngr& s_mngr = []() -> CEffectMngr& {
        CGlobal* g = FuzzGlobal(64 * 1024 * 1024);
        g->m_Window.SetDataRoot("./data/");
        g->m_EffectMngr.Init();
        return g->m_EffectMngr;
    }();
    return s_mngr;
}
