/*
 * Draws a node tree with a texture projected onto it from a position along a direction.
 * DrawProjectedPass builds the projector matrix and gathers it with the lights, fade and texture
 * into one stProjectedPass, which DrawProjectedNode hands down the tree unchanged. The window
 * states and the cell mark are set around the walk and put back to 0 after it, so nothing may
 * return between the two.
 */
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/node_draw_steps.h"
#include "platform/cwindow.h"

namespace {

// Both bits must be set on a node; one alone does not get it drawn.
constexpr uint32_t kFlagProjected = 0x10 | 0x40;
constexpr float kProjectorReach = 1000.0f;
constexpr float kNearDistance = 80.0f;

// The texture-space scale of the projector: fixed up to 80 units, then
// shrinking as 18 / (distance - 40) x 1.7.
float ProjectorScale(float distance)
{
    // The clamp keeps the divisor at 40 or more. At 80 units or nearer the scale is 18 / 40 x 1.7
    // = 0.765, at 220 it is 18 / 180 x 1.7 = 0.17.
    const float d = distance <= kNearDistance ? kNearDistance : distance;
    return 18.0f / (d - 40.0f) * 1.7f;
}

} // namespace

int CModelNode::DrawProjectedPass(const CMatrix& view, const CMatrix& projection,
                                  const CVector& position, const CVector& direction,
                                  float distance, const CVector light[3], float fade,
                                  int32_t texture)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr || !ModelDrawOpen()) {
        return 0;
    }
    CWindow& w = *window;
    if (m_cdlo != nullptr) {
        UpdateVisibleCells();
        w.m_cellsValid = 1;
    }
    CVector along = direction;
    VecNormalize(along);
    const CVector target(position.x + along.x * kProjectorReach,
                         position.y + along.y * kProjectorReach,
                         position.z + along.z * kProjectorReach, 1.0f);
    const CMatrix projectorView =
        MakeLookAtMatrix(position, target, CVector(0.0f, 1.0f, 0.0f, 0.0f), 0.0f);
    const CMatrix projectorProjection = MakePerspectiveMatrix(20.0f, 1200.0f, 0.0174533f);
    const float k = ProjectorScale(distance);
    // The offset of 0.5 moves the projector's axis to the middle of the texture, and k scales
    // around that point. A smaller k spreads the texture over a wider part of the projector's
    // view.
    CMatrix texture01 = MakeTranslateMatrix(0.5f, 0.5f, 0.0f);
    texture01.m[0][0] = k;
    texture01.m[1][1] = k;
    stProjectedPass pass;
    pass.view = view;
    pass.projection = projection;
    pass.projector = projectorView.Multiply(projectorProjection).Multiply(texture01);
    for (int32_t i = 0; i < 3; ++i) {
        pass.light[i] = light[i];
    }
    pass.fade = fade;
    pass.texture = texture;
    w.SetGuState(2, 1, 0);
    w.SetGuState(0, 2, 0);
    DrawProjectedNode(pass);
    w.SetGuState(0, 0, 0);
    w.SetGuState(2, 0, 0);
    if (m_cdlo != nullptr) {
        w.m_cellsValid = 0;
    }
    return 1;
}

void CModelNode::DrawProjectedNode(const stProjectedPass& pass)
{
    // A hidden cell ends the walk for the whole subtree, draw hook included. The flag test below
    // skips only this node's mesh, and its children and hook still run.
    if (InHiddenCell()) {
        return;
    }
    if (m_meshpart != nullptr && (m_flags & kFlagProjected) == kFlagProjected &&
        (m_flags & (kFlagHidden | kFlagShapes)) == 0 && (m_flags2 & kFlag2Visited) != 0) {
        LoadNodeBones(*this);
        m_meshpart->DrawProjected(m_world, pass.view, pass.projection, pass.projector, pass.light,
                                  pass.fade, pass.texture);
    }
    for (int32_t i = 0; i < m_numchild; ++i) {
        if (m_child[i] != nullptr) {
            m_child[i]->DrawProjectedNode(pass);
        }
    }
    if (m_drawfunc2 != nullptr) {
        m_drawfunc2(this, pass);
    }
}
