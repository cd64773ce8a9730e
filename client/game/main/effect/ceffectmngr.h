#pragma once

#include <cstdint>

#include "game/main/effect/cdispobjlist.h"
#include "game/main/effect/effdata.h"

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

    // Decodes a checked track record into its part definition and mends
    // settings that exclude each other: haze parts draw in layer 2, one
    // culling mode, one blend mode, no texture means not drawn; the UV
    // rectangle moves 1/256 inwards at each end when it does not
    // animate; screen parts write no depth.
    static void ConvertTrack(EffPartData* part, const uint8_t* record, const EffData* def,
                             int32_t track);
    // After the textures are in: marks parts whose quads reach over more
    // than 128 (0x04) or 64 (0x02) texels across, given the width of each
    // of the definition's textures (0 for none).
    static void CheckUvWidths(EffData* def, const int32_t (&widths)[EffData::kTextures]);

    // The display-object layer the frame draws among the 2D layers.
    CDispObjList m_DispList2D;
};
