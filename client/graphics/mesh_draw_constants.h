#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CMeshPart;
class CWindow;
struct CDrawEnv;
struct stMeshSetup;

// What the vertex-program constants of one mesh draw are made from. `add`
// is null when the colour add went to pixel constant c0.
struct stMeshConstArgs {
    CMeshPart* part = nullptr;
    int32_t renderType = 0;
    CMatrix world;
    CMatrix view;
    // The view times the projection with its near plane moved to 1.0.
    CMatrix viewProjection;
    CDrawEnv* env = nullptr;
    const CVector* multiplier = nullptr;
    const CVector* add = nullptr;
};

// Uploads the vertex-program registers of the set-up's row. Rows that read
// the light/fog record write into it first (the w of entry 0; entries 18
// and 19 for the point-light rows). Rows 15-18 take the near point lights of
// the world position.
void LoadMeshConstants(CWindow& window, const stMeshSetup& setup, const stMeshConstArgs& args);
