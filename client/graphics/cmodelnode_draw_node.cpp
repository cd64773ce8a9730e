/*
 * Poses and draws a node tree in one walk for a given time. Each node composes its world matrix
 * from its parent's, marks itself visited, draws its mesh if it carries the older-draw flag, and
 * then passes its world matrix and mapped time to its children. A node left out by the reflection
 * pass or a hidden cell ends the walk for its whole subtree.
 */
#include "graphics/cmodelnode.h"
#include "graphics/model_draw_list.h"
#include "graphics/node_draw_steps.h"
#include "platform/cwindow.h"

namespace {

// Nodes kept out of the reflection pass, and the nodes the older draws
// draw.
constexpr uint32_t kFlagNoReflection = 0x20000;
constexpr uint32_t kFlagOldDraw = 0x40;

} // namespace

int CModelNode::DrawAtTime(const CMatrix& parent, const CMatrix& view, const CMatrix& projection,
                           CDrawEnv* env, int32_t mask, int32_t time, const CVector* colour,
                           const CVector* add, int32_t blend, int32_t cull)
{
    return DrawNode(parent, view, projection, env, mask, static_cast<float>(time), colour, add,
                    blend, cull);
}

int CModelNode::DrawNode(const CMatrix& parent, const CMatrix& view, const CMatrix& projection,
                         CDrawEnv* env, int32_t mask, float time, const CVector* colour,
                         const CVector* add, int32_t blend, int32_t cull)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr || !ModelDrawOpen()) {
        return 0;
    }
    CWindow& w = *window;
    float nodeTime = time;
    const float t = MapPlugTime(time, &nodeTime);
    m_time = nodeTime;
    CMatrix local = m_matrix;
    // A negative mapped time skips the animation and keeps the node's own local matrix.
    if (t >= 0.0f) {
        AnimatedLocal(t, 0, 0, false, &local);
    }
    m_world.MultiplyAffine(local, parent);
    // Set before the early returns, so a node that is skipped here still counts as visited for the
    // direct branches of Draw.
    m_flags2 |= kFlag2Visited;
    if ((m_flags & kFlagNoReflection) != 0 && w.m_reflectPass != 0) {
        return 1;
    }
    if (m_cdlo != nullptr) {
        UpdateVisibleCells();
        w.m_cellsValid = 1;
    }
    // Tested after the cell update, so a node with cell data is judged by fresh cells.
    if (InHiddenCell()) {
        return 1;
    }
    const int32_t fogOn = w.m_fogOn;
    const bool noFog = ApplyRootFog();
    if (noFog) {
        w.m_fogOn = 0;
    }
    const CVector one(1.0f, 1.0f, 1.0f, 1.0f);
    const CVector zero;
    const CVector& c = colour != nullptr ? *colour : one;
    const CVector& a = add != nullptr ? *add : zero;
    if (PassesDrawTest(mask) && m_numvpack != 0 && (m_flags & kFlagOldDraw) != 0) {
        if ((m_flags & kFlagDeferred) != 0) {
            CVector nodeColour;
            CVector nodeAdd;
            NodeColours(c, a, nullptr, &nodeColour, &nodeAdd);
            // Unlike Defer, this queues the mesh without view and projection matrices and without
            // the cell fade.
            AddModelDrawList(this, nullptr, nullptr, nullptr, nodeColour, nodeAdd, m_group & 0xFF);
        } else {
            const int32_t savedRef = w.m_drawThreshold[0];
            const int32_t savedRef2 = w.m_drawThreshold[1];
            DrawDirect(view, projection, env, c, a, blend, cull, nullptr, savedRef, savedRef2);
            // Put back before the children are walked, so that they save and fall back to the same
            // thresholds as this node.
            w.m_drawThreshold[0] = static_cast<uint8_t>(savedRef);
            w.m_drawThreshold[1] = static_cast<uint8_t>(savedRef2);
        }
    }
    for (int32_t i = 0; i < m_numchild; ++i) {
        if (m_child[i] != nullptr) {
            // The children start from this node's mapped time, not the time passed in, so a
            // remapping carries down the tree.
            m_child[i]->DrawNode(m_world, view, projection, env, mask, m_time, &c, &a, blend,
                                 cull);
        }
    }
    CallDrawHook(view, projection, env, mask, c, a);
    if (m_cdlo != nullptr) {
        w.m_cellsValid = 0;
    }
    if (noFog) {
        w.m_fogOn = fogOn;
    }
    return 1;
}
