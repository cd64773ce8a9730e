/*
 * Provides the state check, bone loading and glow adjustment used around the drawing of a node.
 * The glow step changes the caller's colours and the window's alpha-test reference, so the caller
 * has to pass in the saved reference and restore the window afterwards.
 */
#include "graphics/node_draw_steps.h"

#include <algorithm>

#include "graphics/cboneset.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/ctexmgr.h"
#include "platform/cwindow.h"

bool ModelDrawOpen()
{
    const CTexMgr* texMgr = CTexMgr::Instance();
    return texMgr != nullptr && texMgr->IsDrawOpen();
}

bool IsAddOverrideType(int32_t renderType)
{
    return renderType == 52 || renderType == 51 || renderType == 44 || renderType == 45 ||
           renderType == 9;
}

void LoadNodeBones(CModelNode& node)
{
    const CBoneSet* bones = node.m_bone;
    if (bones == nullptr || bones->m_minimal != 0 || bones->m_numbone == 0 ||
        node.m_meshpart == nullptr) {
        return;
    }
    // Switching the whole set takes both the palette and the bone count from the source, so the
    // two stay matched. The checks above apply to the node's own set.
    if (bones->m_palsrc != nullptr && bones->m_palsrc->m_bone != nullptr) {
        bones = bones->m_palsrc->m_bone;
    }
    node.m_meshpart->SetBoneMatrices(bones->m_bonepal, bones->m_numbone, node.m_world);
}

void ApplyNodeGlow(CWindow& window, CModelNode& node, CVector* colour, CVector* add,
                   int32_t savedRef)
{
    if (window.m_renderTargetNumber != 1) {
        return;
    }
    const float g = node.GetGlowValue();
    if (g >= 0.0f) {
        *colour = CVector(colour->x * g, colour->y * g, colour->z * g, colour->w);
        if (!IsAddOverrideType(node.m_rendertype)) {
            *add = CVector(add->x * g, add->y * g, add->z * g, add->w);
        }
    }
    // A negative glow leaves the colours alone but still clamps to 0 here. With savedRef 128, a
    // glow of 0.5 gives 64 and a glow of 2 gives 128.
    window.m_drawThreshold[0] =
        static_cast<uint8_t>(static_cast<float>(savedRef) * std::clamp(g, 0.0f, 1.0f));
}
