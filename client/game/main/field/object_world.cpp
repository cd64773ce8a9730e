/*
 * Composes a placed object's world matrix and measures the bounding radius of its model's node
 * tree.
 */
#include "game/main/field/object_world.h"

#include <cmath>

#include "game/main/field/ops_info.h"
#include "graphics/cmodelnode.h"

void BuildObjectWorld(stObject* object)
{
    const CVector& r = object->m_vRot;
    const CVector& p = object->m_vPos;
    CMatrix world = MakeRotateZMatrix(r.z)
                        .Multiply(MakeRotateXMatrix(r.x))
                        .Multiply(MakeRotateYMatrix(r.y))
                        .Multiply(MakeTranslateMatrix(p.x, p.y, p.z));
    const CVector& s = object->m_vScale;
    // The scale goes on the left, ahead of the rotations, so it stretches the model along its own
    // axes.
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
        world = MakeScaleMatrix(s.x, s.y, s.z).Multiply(world);
    }
    object->m_mWorld = world;
}

float stObject::GrowRadius(const CModelNode* node, float radius)
{
    if (node == nullptr) {
        return radius;
    }
    const CVector half((node->m_box[1].x - node->m_box[0].x) * 0.5f,
                       (node->m_box[1].y - node->m_box[0].y) * 0.5f,
                       (node->m_box[1].z - node->m_box[0].z) * 0.5f);
    // Half the box diagonal: a 6 by 8 by 0 box gives halves 3, 4, 0 and radius 5.
    const float own = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    if (own > radius) {
        radius = own;
    }
    for (int32_t i = 0; i < node->m_numchild; ++i) {
        // The running maximum passes through the recursion; node offsets play no part.
        radius = GrowRadius(node->m_child[i], radius);
    }
    return radius;
}
