/*
 * Draws a model tree from the world matrices its nodes already hold. Draw sets up fog and visible
 * cells, then takes the flat path when the node has prepared lists and the recursive path
 * otherwise. Both paths test each mesh and either put it on the draw list or draw it directly.
 * Fog, the draw thresholds and the list depth live in the shared window object, so whoever changes
 * them puts them back. Direct drawing also needs the visited flag, which the time-driven node draw
 * sets.
 */
#include <strings.h>

#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"
#include "graphics/model_draw_list.h"
#include "graphics/model_fog.h"
#include "graphics/node_draw_steps.h"
#include "platform/cwindow.h"

namespace {

constexpr uint32_t kFlagNoDepthWrite = 0x800000;
// A fade count of 30 leaves alpha unchanged; 15 halves it, since 15 / 30 = 0.5.
constexpr float kFadeFull = 30.0f;

// A root named "fogset..." (lower-case first letter) carries the map's fog.
bool IsFogRoot(const CModelNode& node)
{
    return node.m_parent == nullptr && node.m_name[0] == 'f' &&
           strncasecmp(node.m_name, "fogset", 6) == 0;
}

CVector FadedAlpha(CVector colour, uint8_t fade)
{
    colour.w *= static_cast<float>(fade) / kFadeFull;
    return colour;
}

} // namespace

bool CModelNode::PassesDrawTest(int32_t mask) const
{
    // Zero flags pass every mask, otherwise one shared bit is enough: flags 0x3 pass mask 0x1,
    // flags 0x2 do not. Shape and hidden nodes fail whatever the mask.
    return (m_flags == 0 || (m_flags & static_cast<uint32_t>(mask)) != 0) && m_isbone == 0 &&
           (m_flags & (kFlagShapes | kFlagHidden)) == 0 && m_meshready == 1 &&
           m_meshpart != nullptr;
}

void CModelNode::NodeColours(const CVector& colour, const CVector& add,
                             const CVector* addOverride, CVector* colourOut,
                             CVector* addOut) const
{
    *colourOut = colour.MulComp(m_color);
    // For these render types the caller's add colour is ignored: the override replaces it, or the
    // node's own add colour when there is no override.
    if (IsAddOverrideType(m_rendertype)) {
        *addOut = addOverride != nullptr ? *addOverride : m_coloradd;
    } else {
        *addOut = add.Add(m_coloradd);
    }
}

// Leaves the second draw threshold changed, so the caller must restore it. The two saved values
// are those from before the caller's first mesh, which keeps one node's threshold from leaking
// into the next.
void CModelNode::DrawDirect(const CMatrix& view, const CMatrix& projection, CDrawEnv* env,
                            const CVector& colour, const CVector& add, int32_t blend, int32_t cull,
                            const CVector* addOverride, int32_t savedRef, int32_t savedRef2)
{
    CWindow& w = *CWindow::Device();
    LoadNodeBones(*this);
    w.SetGuState(2, 0, 0);
    const bool noDepthWrite = (m_flags & kFlagNoDepthWrite) != 0;
    if (noDepthWrite) {
        w.SetGuState(9, 0, 0);
    }
    CVector nodeColour;
    CVector nodeAdd;
    NodeColours(colour, add, addOverride, &nodeColour, &nodeAdd);
    nodeColour = FadedAlpha(nodeColour, m_cellfade);
    ApplyNodeGlow(w, *this, &nodeColour, &nodeAdd, savedRef);
    // A node without its own alpha reference falls back to the caller's saved one. The cast keeps
    // only the low eight bits.
    w.m_drawThreshold[1] = static_cast<uint8_t>(m_alpharef != 0 ? m_alpharef : savedRef2);
    m_meshpart->Draw(m_world, view, projection, m_rendertype, env, &nodeColour, &nodeAdd, blend,
                     cull, 0, 0);
    if (noDepthWrite) {
        w.SetGuState(9, 1, 0);
    }
}

// Queues the mesh with its final colours instead of drawing it now. The flat path asks for the
// cell fade in alpha; the recursive path passes false and leaves alpha as mixed.
void CModelNode::Defer(const CMatrix& view, const CMatrix& projection, const CVector& colour,
                       const CVector& add, const CVector* addOverride, bool fade)
{
    CVector nodeColour;
    CVector nodeAdd;
    NodeColours(colour, add, addOverride, &nodeColour, &nodeAdd);
    if (fade) {
        nodeColour = FadedAlpha(nodeColour, m_cellfade);
    }
    AddModelDrawList(this, nullptr, &view, &projection, nodeColour, nodeAdd, m_group & 0xFF);
}

void CModelNode::DrawShapeMarker(const CMatrix& view, const CMatrix& projection,
                                 const CModelNode& root)
{
    CWindow& w = *CWindow::Device();
    const CVector at = m_world.GetTranslation();
    CMatrix place = MakeIdentityMatrix();
    // The first matching shape wins: sphere, then 0x200, then cylinder. A sphere value of 10 is
    // drawn with extents of 5.78.
    if ((m_flags & kFlagSphere) != 0) {
        const float r = m_sphere.w * 0.578f;
        place.SetTranslation(at.Add(CVector(m_sphere.x, m_sphere.y, m_sphere.z)));
        w.DrawPrimitives(0, CVector(r, r, r, 1.0f), CVector(), place, view, projection, nullptr);
    } else if ((m_flags & 0x200) != 0) {
        place.SetTranslation(at);
        w.DrawPrimitives(1, m_box[0], m_box[1], place, view, projection, nullptr);
    } else if ((m_flags & kFlagCylinder) != 0) {
        // The cylinder takes x and y from the node but its height from the root's world position.
        place.SetTranslation(CVector(at.x, at.y, root.m_world.m[3][2]));
        w.DrawPrimitives(3, m_box[0], m_box[1], place, view, projection, nullptr);
    }
}

void CModelNode::DrawFlat(const CMatrix& view, const CMatrix& projection, CDrawEnv* env,
                          int32_t mask, const CVector& colour, const CVector& add, int32_t blend,
                          int32_t cull, const CVector* addOverride)
{
    CWindow& w = *CWindow::Device();
    const int32_t savedRef = w.m_drawThreshold[0];
    const int32_t savedRef2 = w.m_drawThreshold[1];
    const bool glow = w.m_renderTargetNumber == 1;
    // While this count is above zero, a nested Draw on a node without lists stops after its own
    // mesh, so children that the list covers are not drawn a second time.
    ++w.m_listDrawDepth;
    for (int32_t i = 0; i < m_numlist1; ++i) {
        CModelNode* node = m_list1[i];
        if (node == nullptr || (glow && node->m_glowmode == 0)) {
            continue;
        }
        // The marker comes before the mesh test because shape nodes fail that test.
        node->DrawShapeMarker(view, projection, *this);
        if (node->PassesDrawTest(mask)) {
            // A false result skips the node's hook as well as its mesh. A node that merely fails
            // the draw test still reaches its hook.
            if (!node->StepCellFade()) {
                continue;
            }
            if ((node->m_flags & kFlagDeferred) != 0) {
                node->Defer(view, projection, colour, add, addOverride, true);
            } else if ((node->m_flags2 & kFlag2Visited) != 0) {
                node->DrawDirect(view, projection, env, colour, add, blend, cull, addOverride,
                                 savedRef, savedRef2);
            } else {
                continue;
            }
        }
        if (node->m_drawfunc != nullptr) {
            node->m_drawfunc(node, node->m_world, view, projection, env, mask,
                             colour.MulComp(node->m_color), add.Add(node->m_coloradd));
        }
    }
    --w.m_listDrawDepth;
    w.m_drawThreshold[0] = static_cast<uint8_t>(savedRef);
    w.m_drawThreshold[1] = static_cast<uint8_t>(savedRef2);
}

void CModelNode::DrawRecursive(const CMatrix& view, const CMatrix& projection, CDrawEnv* env,
                               int32_t mask, const CVector& colour, const CVector& add,
                               int32_t blend, int32_t cull, const CVector* addOverride)
{
    CWindow& w = *CWindow::Device();
    const int32_t savedRef = w.m_drawThreshold[0];
    const int32_t savedRef2 = w.m_drawThreshold[1];
    const bool glow = w.m_renderTargetNumber == 1;
    // Only this node's mesh is held back in the glow pass; its children and hook still run, unlike
    // in the flat path, which skips the whole list entry.
    if (!(glow && m_glowmode == 0) && PassesDrawTest(mask) && m_numvpack != 0) {
        if ((m_flags & kFlagDeferred) != 0) {
            Defer(view, projection, colour, add, addOverride, false);
        } else if ((m_flags2 & kFlag2Visited) != 0) {
            DrawDirect(view, projection, env, colour, add, blend, cull, addOverride, savedRef,
                       savedRef2);
            w.m_drawThreshold[0] = static_cast<uint8_t>(savedRef);
            w.m_drawThreshold[1] = static_cast<uint8_t>(savedRef2);
        }
    }
    if (w.m_listDrawDepth != 0) {
        return;
    }
    for (int32_t i = 0; i < m_numchild; ++i) {
        if (m_child[i] != nullptr) {
            // Children get the caller's colours, not this node's mixed ones, so node colours do
            // not build up down the tree. The add override is not handed on either.
            m_child[i]->Draw(m_world, view, projection, env, mask, &colour, &add, blend, cull,
                             nullptr);
        }
    }
    CallDrawHook(view, projection, env, mask, colour, add);
    if (m_cdlo != nullptr) {
        w.m_cellsValid = 0;
    }
}

// The hook gets the caller's colours unless the node's animation both has that colour and marks it
// as inherited; colour and add are decided separately.
void CModelNode::CallDrawHook(const CMatrix& view, const CMatrix& projection, CDrawEnv* env,
                              int32_t mask, const CVector& colour, const CVector& add)
{
    if (m_drawfunc == nullptr) {
        return;
    }
    const CNodeAnime* anime = m_anime;
    const bool inheritColour =
        anime != nullptr && anime->m_hascolor != 0 && anime->m_inheritcolor != 0;
    const bool inheritAdd = anime != nullptr && anime->m_hasadd != 0 && anime->m_inheritadd != 0;
    m_drawfunc(this, m_world, view, projection, env, mask,
               inheritColour ? colour.MulComp(m_color) : colour,
               inheritAdd ? add.Add(m_coloradd) : add);
}

bool CModelNode::ApplyRootFog()
{
    // A fog node whose range is empty turns fog off for its tree.
    return IsFogRoot(*this) && SetModelFog(m_lightcolor, m_light[3], m_light[4], m_light[0]) == 0;
}

// Ignores the parent matrix and uses m_world as it stands. Returns 0 only when there is no window
// or model drawing is closed, and 1 otherwise, even if no mesh passed.
int CModelNode::Draw(const CMatrix&, const CMatrix& view, const CMatrix& projection,
                     CDrawEnv* env, int32_t mask, const CVector* colour, const CVector* add,
                     int32_t blend, int32_t cull, const CVector* addOverride)
{
    CWindow* window = CWindow::Device();
    if (window == nullptr || !ModelDrawOpen()) {
        return 0;
    }
    CWindow& w = *window;
    // Read before the glow pass or an empty fog range can clear it; the end of the call writes it
    // back only in those two cases.
    const int32_t fogOn = w.m_fogOn;
    const bool glow = w.m_renderTargetNumber == 1;
    if (glow) {
        w.m_fogOn = 0;
    }
    const bool noFog = ApplyRootFog();
    if (noFog) {
        w.m_fogOn = 0;
    }
    if (m_cdlo != nullptr) {
        UpdateVisibleCells();
        w.m_cellsValid = 1;
    }
    const CVector one(1.0f, 1.0f, 1.0f, 1.0f);
    const CVector zero;
    const CVector& c = colour != nullptr ? *colour : one;
    const CVector& a = add != nullptr ? *add : zero;
    if (m_haslists != 0) {
        DrawFlat(view, projection, env, mask, c, a, blend, cull, addOverride);
    } else {
        DrawRecursive(view, projection, env, mask, c, a, blend, cull, addOverride);
    }
    if (glow || noFog) {
        w.m_fogOn = fogOn;
    }
    return 1;
}
