#pragma once

#include <cstdint>

#include "game/main/effect/cdispobjlist.h"

// The effect manager. Until the effects are built it holds no effects: each
// call does nothing, and says so once.
class CEffectMngr {
public:
    void Init();
    // Loads the table of the system effects.
    void LoadSystemEffects(int32_t a, int32_t b);
    void ReleaseAll();
    // Releases the effect textures and models queued for release.
    void RunDeferredRelease();
    // The per-step completion of effect files read ahead.
    void AsyncRead(int32_t wait);
    // With the switch on, the debug read-out of the running effects.
    void DrawParticleInfo(int32_t on);
    // Around a forced move of the pack cache's blocks. The effects hold no
    // pointers into moved blocks, so there is nothing to do.
    static void PreMemMove() {}
    static void PostMemMove() {}

    // The display-object layer the frame draws among the 2D layers.
    CDispObjList m_DispList2D;
};
