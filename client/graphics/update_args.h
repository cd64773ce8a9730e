#pragma once

#include <cstdint>

#include "system/cmatrix.h"

class CModelNode;

// What one walk of a root's flat update list carries from node to node:
// the walk's own arguments, the current parent matrix and time, and the
// swing joints whose spring step runs after the walk.
struct stUpdateArgs {
    static constexpr int32_t kMaxSprings = 32;

    const CMatrix* rootParent;
    const CMatrix* view;
    const CMatrix* camera2;
    CMatrix parent;
    float time;
    int32_t numSprings = 0;
    CModelNode* springs[kMaxSprings] = {};
};
