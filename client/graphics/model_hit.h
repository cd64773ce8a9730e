#pragma once

#include "system/cvector.h"

class CModelNode;

// The hit record the collision queries fill with their nearest contact:
// the hit triangle's unit plane normal (w 0), the contact point, the node
// that holds the triangle and the distance.
struct stModelHit {
    CVector normal;
    CVector point;
    CModelNode* node = nullptr;
    float distance = 0.0f;
};
