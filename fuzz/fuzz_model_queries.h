#pragma once

#include <cstdint>

#include "graphics/cmodelnode.h"
#include "graphics/model_hit.h"
#include "system/cmatrix.h"

// A query pass over a loaded tree, so that fuzzed collision parts and box
// trees are walked: the tree is listed and placed, then spheres and
// segments around each listed node's box (its centre, its corners and a
// point outside) go through QuerySphere (nearest and list modes),
// QuerySegment and MoveSphere.
inline void RunCollisionQueries(CModelNode* root)
{
    if (root->BuildNodeLists(nullptr, 0, 0, 0) != 1) {
        return;
    }
    root->Update(MakeTranslateMatrix(3.0f, -2.0f, 1.0f), nullptr, nullptr, 0, nullptr, 0);
    for (int32_t i = 0; i < root->m_numlist0; ++i) {
        const CModelNode* node = root->m_list0[i];
        const CVector origin = node->m_world.GetTranslation();
        const CVector lo = node->m_box[0] + origin;
        const CVector hi = node->m_box[1] + origin;
        const CVector points[] = {(lo + hi) * 0.5f, lo, hi, hi + CVector(5.0f, 5.0f, 5.0f)};
        for (const CVector& p : points) {
            stModelHit hit;
            root->QuerySphere(0xFFFFFFFFu, p, 2.0f, &hit, nullptr, 0, 1, 1, 1);
            int32_t slots[3] = {};
            int32_t* ids[3] = {&slots[0], &slots[1], &slots[2]};
            root->QuerySphere(0xFFFFFFFFu, p, 2.0f, nullptr, ids, 3, 0, 0, 0);
            root->QuerySegment(0xFFFFFFFFu, lo, p, &hit, 0, 0);
            root->QuerySegment(0xFFFFFFFFu, hi, p, nullptr, 1, 0);
            CVector out;
            int16_t list[8] = {-1};
            root->MoveSphere(&out, p, hi - lo, 1.0f, 0, 2, 0, 0, nullptr, nullptr, list, 8, 0, 1);
        }
    }
}
