// Bone palettes of skinned nodes, and the relative-matrix queries the
// skeleton set-up takes its bind poses from.
#include <algorithm>

#include "graphics/cboneset.h"
#include "graphics/ckeyanime2s.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"
#include "graphics/update_args.h"
#include "platform/cwindow.h"

namespace {

// A palette never holds more than the mesh draw uploads.
constexpr int32_t kMaxPalette = 256;

// With no window device skinning counts as off, so after a true result CWindow::Device() can be
// used without another null test.
bool SkinningOn()
{
    const CWindow* window = CWindow::Device();
    return window != nullptr && window->m_skinning != 0;
}

} // namespace

// Fills the palette from the bones' present world matrices, so these and m_world must be up to
// date first, and m_bone must not be null. An entry is the bone's matrix relative to this node,
// with m_invbind applied before it when the bone has an m_skelroot.
void CModelNode::WritePalette()
{
    CBoneSet& set = *m_bone;
    if (set.m_bonepal == nullptr || set.m_bonenode == nullptr) {
        return;
    }
    // The smallest limit wins: 300 bones with ample room in m_maxbone still give 256 entries.
    const int32_t count = std::min({static_cast<int32_t>(set.m_numbone),
                                    set.m_maxbone + CBoneSet::kSpare, kMaxPalette});
    const CMatrix inverse = MatrixInverse(m_world);
    for (int32_t j = 0; j < count; ++j) {
        const CModelNode* bone = set.m_bonenode[j];
        if (bone == nullptr || bone->m_bone == nullptr || bone->m_bone->m_part == 0) {
            // A skipped bone leaves its slot untouched, so palette index and bone index stay the
            // same.
            continue;
        }
        const CMatrix relative = bone->m_world.Multiply(inverse);
        set.m_bonepal[j] = bone->m_bone->m_skelroot == nullptr
                               ? relative
                               : bone->m_bone->m_invbind.Multiply(relative);
    }
}

void CModelNode::PalettePass(const stUpdateArgs* args, const CMatrix& parent, const CMatrix* view,
                             const CMatrix* camera2)
{
    CBoneSet& set = *m_bone;
    if (set.m_minimal != 0 || set.m_numbone == 0 || !SkinningOn() || set.m_linknode == nullptr ||
        set.m_linknode[0] == nullptr || set.m_bonenode == nullptr) {
        return;
    }
    // Without args the linked skeleton is updated here, at this node's m_time, so its palette can
    // be written straight away.
    if (args == nullptr) {
        const CMatrix inverse = MatrixInverse(m_world);
        set.m_linknode[0]->UpdateNode(parent, view, camera2, m_time, &inverse, 1);
        WritePalette();
        return;
    }
    const CModelNode* first = set.m_bonenode[0];
    if (set.m_palsrc != nullptr || first == nullptr) {
        return;
    }
    // A clear visited bit on the first bone means the walk has not reached the skeleton yet, so
    // the whole tree is updated again from the root. If the bit is still clear afterwards, the old
    // palette stays.
    if ((first->m_flags2 & kFlag2Visited) == 0) {
        m_flags2 |= kFlag2Visited;
        ++sm_paletteReruns;
        GetRoot()->UpdateTree(*args->rootParent, view, camera2, CWindow::Device()->m_modelTime,
                              nullptr, 1);
    }
    if ((first->m_flags2 & kFlag2Visited) != 0) {
        WritePalette();
    }
}

// Searches the children, not this node itself: with this node as target, or one outside the
// subtree, the result is identity. The failed search has written to out on its way, hence the
// reset at the end.
CMatrix* CModelNode::CalcRelativeMatrix(CMatrix* out, CModelNode* target, int32_t time)
{
    const CMatrix identity = MakeIdentityMatrix();
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr && m_child[j]->CalcRelativeStep(target, identity, out, time)) {
            return out;
        }
    }
    *out = identity;
    return out;
}

CMatrix* CModelNode::CalcRelativeStep(CModelNode* target, const CMatrix& parent, CMatrix* out,
                                      int32_t time)
{
    CMatrix local = m_matrix;
    const auto t = static_cast<float>(time);
    if ((m_flags2 & kFlag2RestLocal) == 0) {
        AnimatedLocal(t, m_blendframes, m_blendframes, true, &local);
    } else if (time < 0 && m_matrixhist != nullptr) {
        // Negative times index the matrix history: -1 reads entry 0, -3 reads entry 2, and times
        // too far back read the last entry.
        local = m_matrixhist[std::min(std::max(-1 - time, 0), kPoseTableSize - 1)];
    }
    const CMatrix composed = local.Multiply(parent);
    *out = composed;
    if (this == target) {
        return out;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr && m_child[j]->CalcRelativeStep(target, composed, out, time)) {
            return out;
        }
    }
    return nullptr;
}

// Unlike CalcRelativeMatrix, this starts at the node itself, so its own local matrix is part of
// the product. Scale is removed from each local matrix before it is multiplied, so no parent's
// scale reaches a child.
CMatrix* CModelNode::CalcRelativeMatrixNoScale(CMatrix* out, CModelNode* target, int32_t time)
{
    if (CalcRelativeStepNoScale(target, MakeIdentityMatrix(), out, time) == nullptr) {
        *out = MakeIdentityMatrix();
    }
    return out;
}

CMatrix* CModelNode::CalcRelativeStepNoScale(CModelNode* target, const CMatrix& parent,
                                             CMatrix* out, int32_t time)
{
    CMatrix local = m_matrix;
    AnimatedLocal(static_cast<float>(time), m_blendframes, m_blendframes, true, &local);
    const CMatrix composed = RemoveMatrixScale(local).Multiply(parent);
    *out = composed;
    if (this == target) {
        return out;
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr &&
            m_child[j]->CalcRelativeStepNoScale(target, composed, out, time)) {
            return out;
        }
    }
    return nullptr;
}

// Takes the largest of the matrix count and the last key times over the subtree: 30 matrices here
// and a last key at 45 in a child give 45. Only the last key is read, so keys must be in time
// order.
int32_t CModelNode::GetMaxFrame()
{
    int32_t most = m_numanimat;
    if ((m_flags & kFlagAnimated) != 0 && m_anime != nullptr) {
        for (const CKeyAnime2s* track : {&m_anime->m_pos, &m_anime->m_rot, &m_anime->m_scale}) {
            if (track->m_num > 0) {
                most = std::max<int32_t>(most, track->m_time[track->m_num - 1]);
            }
        }
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            most = std::max(most, m_child[j]->GetMaxFrame());
        }
    }
    return most;
}

int CModelNode::NullHook(void*, void*, void*, void*, void*, void*, void*, void*, void*, void*)
{
    return 1;
}
