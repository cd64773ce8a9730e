// The per-frame update of a model tree: node times, colours, world
// matrices, IK and springs, bone palettes, billboards. Loaded models walk
// their flat list (every node after its parent); trees without one recurse.
#include <algorithm>
#include <cmath>

#include "graphics/cboneset.h"
#include "graphics/cmodelnode.h"
#include "graphics/cnodeanime.h"
#include "graphics/frame_controller.h"
#include "graphics/update_args.h"
#include "platform/cwindow.h"
#include "system/atan2safe.h"

// Computes each node's time, colours and world matrix from those of its parent, so parents must be
// done first. UpdateTree runs the full update, by UpdateFlatStep over the list or by UpdateNode
// recursion; UpdateFlat and UpdateSimple are the reduced pair without IK, springs or palettes.
// Children read the m_world and m_time that the parent stored. The visited flag marks finished
// nodes and is only set here, so it must be clear before an update that should recompute them.
int64_t CModelNode::sm_paletteReruns = 0;

namespace {

constexpr int32_t kPlugSlotFirst = 6;
constexpr int32_t kPlugSlotSecond = 7;
// UpdateFlat splits m_blendframes with these two masks: 0x85 gives length 5 and mode 0x80. The
// other callers pass the whole value for both.
constexpr uint8_t kBlendLengthBits = 0x1F;
constexpr uint8_t kBlendModeBit = 0x80;

// The pose for a negative time: -1 and anything up to 0 give pose 0, -2
// pose 1, ...
int32_t PoseIndex(float time)
{
    // The cast drops the fraction, so -2.7 becomes -2 and gives pose 1, while -0.5 becomes 0 and
    // would give -1 without the max.
    return std::max(-1 - static_cast<int32_t>(time), 0);
}

// The product is built in a separate matrix, so the result may be assigned back to one of the
// operands.
CMatrix Compose(const CMatrix& local, const CMatrix& parent)
{
    CMatrix out;
    out.MultiplyAffine(local, parent);
    return out;
}

// The length of each of the first three rows is the scale along that axis; rotation and
// translation are left out.
CMatrix AxisScale(const CMatrix& m)
{
    const auto length = [&](int32_t r) {
        return std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
    };
    return MakeScaleMatrix(length(0), length(1), length(2));
}

// Keeps the translation of `m` and sets its rotation part to the transpose
// of `rotation`'s.
void SetTransposedRotation(CMatrix& m, const CMatrix& rotation)
{
    m.SetTranspose3x3(rotation);
}

} // namespace

// Tries the sources in order and returns false without writing out when none applies, which leaves
// the caller to fall back on m_matrix or the parent. Negative times select stored poses and never
// read the m_animat table.
bool CModelNode::AnimatedLocal(float time, int32_t length, int32_t mode, bool needLength,
                               CMatrix* out)
{
    const bool controller = (m_flags & kFlagAnimated) != 0 && m_anime != nullptr;
    if (time >= 0.0f) {
        if (controller) {
            *out = m_anime->CalcLocalMatrix(time);
            return true;
        }
        if (m_animat != nullptr && m_numanimat > 0) {
            // Past the end the last frame holds: with 10 frames, 12.7 gives frame 9 and 3.9 gives
            // frame 3. Comparing first also keeps huge times out of the integer cast.
            const int32_t frame =
                time >= m_numanimat ? m_numanimat - 1 : static_cast<int32_t>(time);
            *out = m_animat[frame];
            return true;
        }
        return false;
    }
    const int32_t k = PoseIndex(time);
    // With needLength set, a blend length of zero in the low five bits skips the controller and
    // goes on to the matrix history.
    if (controller && (!needLength || (m_blendframes & kBlendLengthBits) != 0)) {
        const stPose pose{m_blendpose[0], m_blendpose[1], m_blendpose[2]};
        *out = m_anime->CalcBlendMatrix(m_blendtime, k, length, mode, &pose);
        return true;
    }
    if (m_matrixhist != nullptr) {
        *out = m_matrixhist[std::min(k, kPoseTableSize - 1)];
        return true;
    }
    return false;
}

// The result is the time at which this node samples its own tracks, while nodeTime is what its
// children inherit. The caller must preset nodeTime, since it is written only by a controller with
// the store flag.
float CModelNode::MapPlugTime(float time, float* nodeTime) const
{
    // An empty first slot turns off both, even if the second is filled.
    if (m_plugtype[kPlugSlotFirst] == 0) {
        return time;
    }
    const CWindow* window = CWindow::Device();
    // With a hook installed the controllers stay out of it; UpdateNode calls the hook itself.
    if (window != nullptr && window->m_plugHook != nullptr) {
        return time;
    }
    for (int32_t slot : {kPlugSlotFirst, kPlugSlotSecond}) {
        const FrameController* controller = GetFrameController(slot);
        if (controller == nullptr) {
            continue;
        }
        // The slots chain: if the first turns 10 into 4, the second starts from 4.
        time = controller->GetTime(time, nullptr, nullptr);
        if ((controller->m_flags & FrameController::kFlagStoreTime) != 0) {
            *nodeTime = time;
        }
    }
    return time;
}

void CModelNode::UpdateColors(float time, bool clamp)
{
    if (m_anime == nullptr) {
        m_color.Fill(1.0f);
        m_coloradd.Clear();
        return;
    }
    // Without a colour track m_color keeps the value it had. The clamp covers m_color only, not
    // m_coloradd.
    if (m_anime->m_hascolor != 0) {
        m_anime->m_coltrack.GetValue(time, m_color, 0, 0);
        if (clamp && m_camera0 == 0) {
            m_color.Set4(std::clamp(m_color.x, 0.0f, 1.0f), std::clamp(m_color.y, 0.0f, 1.0f),
                         std::clamp(m_color.z, 0.0f, 1.0f), std::clamp(m_color.w, 0.0f, 1.0f));
        }
    }
    if (m_anime->m_hasadd != 0) {
        m_anime->m_addtrack.GetValue(time, m_coloradd, 0, 0);
    }
}

// Must follow UpdateColors, because it multiplies or adds onto the values set there, and the
// parent must already be done. A parent at 0.5 and an own value of 0.8 give 0.4. A parent without
// m_anime passes nothing on, not even colours it took from its own parent.
void CModelNode::InheritColors(bool always)
{
    if (m_parent == nullptr || m_parent->m_anime == nullptr) {
        return;
    }
    const CNodeAnime& up = *m_parent->m_anime;
    // The recursive update inherits whenever the parent has a track with keys; the list updates
    // ask the parent's inherit flags instead.
    const bool colour = always ? up.m_hascolor != 0 && up.m_coltrack.m_num >= 1
                               : up.m_inheritcolor != 0;
    const bool offset = always ? up.m_hasadd != 0 && up.m_addtrack.m_num >= 1
                               : up.m_inheritadd != 0;
    if (colour) {
        m_color = m_color * m_parent->m_color;
    }
    if (offset) {
        m_coloradd = m_coloradd + m_parent->m_coloradd;
    }
}

// Gives the factor that brings an animated bone back to its rest length: rest 12 and animated 10
// give 1.2.
float CModelNode::BoneStretch(float animated, bool differenceTest) const
{
    if (m_bone == nullptr) {
        return 1.0f;
    }
    const float rest = m_bone->m_restlen;
    if (animated < 0.001f) {
        // Avoids dividing by almost zero. The 0 is no real scale, as BoneLocal's stretch ignores
        // factors that are not positive.
        return rest < 0.001f ? 1.0f : 0.0f;
    }
    if (differenceTest && std::fabs(rest - animated) < 0.001f) {
        return 1.0f;
    }
    return rest / animated;
}

// When usesParent comes back true the returned matrix is to be ignored and the parent's world
// taken as it is. The flatForm argument only changes how a bone in one of the IK modes is
// stretched.
CMatrix CModelNode::BoneLocal(float time, bool flatForm, bool* usesParent)
{
    *usesParent = false;
    const bool animated = ((m_flags & kFlagAnimated) != 0 && m_anime != nullptr) ||
                          (m_animat != nullptr && m_numanimat > 0);
    const auto stretch = [](CMatrix& local, float k) {
        // Only the translation row is scaled, so (0, 0, 10) with 1.2 becomes (0, 0, 12) and the
        // rotation stays.
        if (k > 0.0f && k != 1.0f) {
            local.m[3][0] *= k;
            local.m[3][1] *= k;
            local.m[3][2] *= k;
        }
    };
    const float animatedLength =
        (m_flags2 & kFlag2RestLocal) == 0 && m_bone != nullptr
            ? m_bone->m_animlen
            : m_matrix.GetTranslation().Length();
    if (!animated) {
        // Nothing here depends on time, so the list update may keep the world matrix of a static
        // node from now on.
        m_flags2 |= kFlag2WorldValid;
        if ((m_flags2 & kFlag2NoLocal) != 0 && m_offset.y == 0.0f) {
            *usesParent = true;
            return m_matrix;
        }
        CMatrix local = m_matrix;
        local.Translate(m_offset.x, m_offset.y, m_offset.z);
        return local;
    }
    // In these modes the pose is taken from m_matrix; the tracks and m_offset are not applied.
    if ((m_flags & kFlagIKModes) != 0) {
        CMatrix local = m_matrix;
        if (flatForm) {
            if ((m_boneflags & 1) == 0) {
                // Without a bone the length passed is 0, which is harmless because BoneStretch
                // then returns 1 before looking at it.
                stretch(local, BoneStretch(m_bone != nullptr ? m_bone->m_animlen : 0.0f, false));
            }
        } else {
            stretch(local, BoneStretch(animatedLength, true));
        }
        return local;
    }
    CMatrix local;
    if (!AnimatedLocal(time, m_blendframes, m_blendframes, true, &local)) {
        local = m_matrix;
    }
    // The offset goes in before the stretch, so it is scaled together with the bone.
    local.Translate(m_offset.x, m_offset.y, m_offset.z);
    stretch(local, BoneStretch(animatedLength, true));
    return local;
}

// Replaces the rotation of m_world and keeps its position, so m_world must be computed first. The
// yaw form returns early and ignores the pitch and scale flags.
void CModelNode::ApplyBillboard(const CMatrix& parent, const CMatrix& view)
{
    if ((m_flags & kFlagBillboardYaw) != 0) {
        const float yaw = -Atan2Safe(view.m[0][2], view.m[1][2]);
        const CMatrix m = Compose(Compose(AxisScale(view), MakeRotateZMatrix(yaw)), parent);
        SetTransposedRotation(m_world, m);
        return;
    }
    const bool keepPitch = (m_flags & kFlagBillboardPitch) != 0;
    // Pitch and scale have to be read now, since the next rotation write destroys both.
    const float pitch = keepPitch ? GetMatrixPitch(m_world) : 0.0f;
    const CMatrix scale = AxisScale(m_world);
    // The transpose of a pure rotation is its inverse, so this cancels the turn of the view and
    // the node faces the viewer.
    SetTransposedRotation(m_world, view);
    if ((m_flags & kFlagBillboardScale) != 0) {
        m_world = Compose(scale, m_world);
    }
    if (keepPitch) {
        m_world = Compose(MakeRotateZMatrix(-pitch), m_world);
    }
}

// Chases the first child's world position, so that child must already be updated in this pass. The
// factors apply per call and are not scaled by elapsed time.
void CModelNode::SpringStep()
{
    if (m_ik == nullptr || m_numchild <= 0 || m_child[0] == nullptr) {
        return;
    }
    const CVector target = m_child[0]->m_world.GetTranslation();
    CVector& point = m_ik->m_vecb;
    CVector& velocity = m_ik->m_veca;
    const bool stiff = (m_flags & kFlagStiff) != 0;
    if (point.DistanceSq(target) > 0.0f) {
        // The second line sees the gap left by the first. From a distance of 10, not stiff, the
        // point moves 6.5 and the velocity gains 0.65 * 3.5 = 2.275.
        point += (target - point) * (stiff ? 0.75f : 0.65f);
        velocity += (target - point) * (stiff ? 0.9f : 0.65f);
    }
    // Compares the squared length, so speeds up to about 1.41 do not carry the point any further.
    if (velocity.LengthSq() > 2.0f) {
        point += velocity;
    }
    velocity *= stiff ? 0.95f : 0.9f;
    if ((m_flags & kFlagSpringFloat) == 0) {
        point.z -= stiff ? 0.025f : 0.08f;
    }
}

int CModelNode::Update(const CMatrix& parent, const CMatrix* view, const CMatrix* camera2,
                       int32_t time, const CMatrix* boneMode, int32_t keep)
{
    return UpdateTree(parent, view, camera2, static_cast<float>(time), boneMode, keep);
}

int CModelNode::UpdateTree(const CMatrix& parent, const CMatrix* view, const CMatrix* camera2,
                           float time, const CMatrix* boneMode, int32_t keep)
{
    // The keep argument matters only here; the recursion below is started with 0.
    if (keep == 0) {
        ResetColorTracks();
    }
    CWindow* window = CWindow::Device();
    if (window != nullptr) {
        window->m_modelTime = time;
    }
    if (m_haslists == 0) {
        return UpdateNode(parent, view, camera2, time, boneMode, 0);
    }
    stUpdateArgs args;
    args.rootParent = &parent;
    args.view = view;
    args.camera2 = camera2;
    args.parent = parent;
    args.time = time;
    for (int32_t i = 0; m_list2 != nullptr && i < m_numlist2; ++i) {
        if (m_list2[i] != nullptr) {
            m_list2[i]->UpdateFlatStep(args);
        }
    }
    // Springs wait until the whole list is done, because each reads the new world matrix of its
    // first child, which comes later in the list.
    for (int32_t s = 0; s < args.numSprings; ++s) {
        args.springs[s]->SpringStep();
    }
    return 1;
}

void CModelNode::UpdateFlatStep(stUpdateArgs& args)
{
    CModelNode* owner = m_bone != nullptr ? m_bone->m_owner : nullptr;
    // Once the bone's owner is done, the bone hangs from the owner's parent, or from the root
    // parent if there is none, instead of its own m_parent.
    if (owner != nullptr && (owner->m_flags2 & kFlag2Visited) != 0) {
        args.parent = owner->m_parent != nullptr ? owner->m_parent->m_world : *args.rootParent;
    } else if (m_parent != nullptr) {
        // Skipping here leaves this node unvisited too, so the whole branch below an unvisited
        // parent drops out.
        if ((m_parent->m_flags2 & kFlag2Visited) == 0) {
            return;
        }
        args.parent = m_parent->m_world;
    }
    if ((m_flags2 & kFlag2Visited) != 0) {
        return;
    }
    const CMatrix& parent = args.parent;
    float t = args.time;
    // The parent's stored time replaces the shared one, and an own time source overrides both.
    if (m_parent != nullptr) {
        t = m_parent->m_time;
    }
    if (m_timesrc != nullptr) {
        t = *m_timesrc;
    }
    float nodeTime = t;
    t = MapPlugTime(t, &nodeTime);
    args.time = t;
    UpdateColors(t, true);
    InheritColors(false);
    m_time = nodeTime;
    const bool replaced = m_extmatrix != nullptr && (m_flags2 & kFlag2ExtReplace) != 0;
    // Both bits are needed: a static node still gets its matrix built once before it can be kept.
    const bool keptStatic = (m_flags2 & (kFlag2Static | kFlag2WorldValid)) ==
                            (kFlag2Static | kFlag2WorldValid);
    if (replaced) {
        m_world = *m_extmatrix;
    } else if (!keptStatic) {
        // SolveIK runs before the local matrix is fetched, and also when the spring list is full.
        // Nodes beyond kMaxSprings get no spring step in this update.
        if (m_ik != nullptr && SolveIK(parent, t) == 0 && (m_flags & kFlagIKParent) != 0 &&
            args.numSprings < stUpdateArgs::kMaxSprings) {
            args.springs[args.numSprings++] = this;
        }
        if (m_isbone == 0) {
            CMatrix local;
            if (AnimatedLocal(t, m_blendframes, m_blendframes, false, &local)) {
                m_world = Compose(local, parent);
            } else {
                m_world = (m_flags2 & kFlag2NoLocal) != 0 ? parent : Compose(m_matrix, parent);
                m_flags2 |= kFlag2WorldValid;
            }
        } else {
            bool usesParent = false;
            const CMatrix local = BoneLocal(t, true, &usesParent);
            m_world = usesParent ? parent : Compose(local, parent);
        }
        if (m_extmatrix != nullptr) {
            // The extra matrix is applied ahead of the node's world matrix; the replacing case was
            // settled above.
            m_world = Compose(*m_extmatrix, m_world);
        }
    }
    if (m_bone != nullptr) {
        PalettePass(&args, parent, args.view, args.camera2);
    }
    if ((m_flags & kFlagBillboard) != 0) {
        if (args.view != nullptr) {
            ApplyBillboard(parent, *args.view);
        }
        // The billboard turn depends on the view, so a static node must rebuild its matrix next
        // time instead of keeping the turned one.
        m_flags2 &= ~kFlag2WorldValid;
    }
    if ((m_flags & kFlagShapes) != 0) {
        // Clears rotation and scale but keeps the position; children that use this matrix as
        // parent see the same.
        m_world.SetIdentity3x3();
    }
    m_flags2 |= kFlag2Visited;
}

int CModelNode::UpdateNode(const CMatrix& parent, const CMatrix* view, const CMatrix* camera2,
                           float time, const CMatrix* boneMode, int32_t keep)
{
    float t = m_timesrc != nullptr ? *m_timesrc : time;
    float nodeTime = t;
    // A null boneMode stops the recursion at bones, along with everything below them.
    if (m_isbone != 0 && boneMode == nullptr) {
        return 0;
    }
    // The captures are references, so m_world and nodeTime are read when the lambda is called.
    // Call it only after both are final.
    const auto children = [&](const CMatrix* mode) {
        for (int32_t j = 0; j < m_numchild; ++j) {
            if (m_child[j] != nullptr) {
                m_child[j]->UpdateNode(m_world, view, camera2, nodeTime, mode, 0);
            }
        }
    };
    if ((m_flags2 & kFlag2Visited) != 0) {
        children(boneMode);
        return 0;
    }
    CWindow* window = CWindow::Device();
    if (window != nullptr) {
        ++window->m_nodeUpdates;
    }
    // The hook can change t, but nodeTime keeps the unmapped time, and that is what the children
    // receive.
    if (window != nullptr && window->m_plugHook != nullptr && m_plugtype[kPlugSlotFirst] != 0) {
        CMatrix scratch = MakeIdentityMatrix();
        for (int32_t slot : {kPlugSlotFirst, kPlugSlotSecond}) {
            if (m_plugtype[slot] != 0) {
                window->m_plugHook(this, m_plugtype[slot], m_plugdata[slot], &parent, view,
                                   camera2, &scratch, &t);
            }
        }
    } else {
        t = MapPlugTime(t, &nodeTime);
    }
    UpdateColors(t, false);
    InheritColors(true);
    m_time = nodeTime;
    const int pushed = m_ik != nullptr ? SolveIK(parent, t) : 0;
    const bool spring = m_ik != nullptr && pushed == 0 && (m_flags & kFlagIKParent) != 0;
    if (m_isbone != 0) {
        bool usesParent = false;
        const CMatrix local = BoneLocal(t, false, &usesParent);
        m_world = usesParent ? parent : Compose(local, parent);
        // The recursion always passes keep as 0, so a bone without a skeleton root gets its own
        // world matrix and the walk ends there.
        if ((m_bone == nullptr || m_bone->m_skelroot == nullptr) && keep == 0) {
            return 0;
        }
        if (m_extmatrix != nullptr) {
            m_world = (m_flags2 & kFlag2ExtReplace) != 0 ? *m_extmatrix
                                                         : Compose(*m_extmatrix, m_world);
        }
        children(boneMode);
        if (spring) {
            SpringStep();
        }
        return 0;
    }
    CMatrix local;
    if (AnimatedLocal(t, m_blendframes, m_blendframes, false, &local)) {
        m_world = Compose(local, parent);
    } else if ((m_flags2 & kFlag2NoLocal) != 0 && m_offset.y == 0.0f) {
        m_world = parent;
    } else {
        // The offset applies only to the fixed matrix; an animated local is used as it comes.
        local = m_matrix;
        local.Translate(m_offset.x, m_offset.y, m_offset.z);
        m_world = Compose(local, parent);
    }
    if (m_extmatrix != nullptr) {
        m_world = (m_flags2 & kFlag2ExtReplace) != 0 ? *m_extmatrix
                                                     : Compose(*m_extmatrix, m_world);
    }
    m_flags2 |= kFlag2Visited;
    // A node with m_bone ends here: its children, billboard and spring steps are not run by this
    // call.
    if (m_bone != nullptr) {
        PalettePass(nullptr, parent, view, camera2);
        return 0;
    }
    if ((m_flags & kFlagBillboard) != 0 && view != nullptr) {
        ApplyBillboard(parent, *view);
    }
    if ((m_flags & kFlagShapes) != 0) {
        m_world.SetIdentity3x3();
    }
    children(boneMode);
    // Runs after the children so that the first child's position is the new one.
    if (spring) {
        SpringStep();
    }
    return 0;
}

int CModelNode::UpdateFlat(const CMatrix& parent, const CMatrix* view, float time)
{
    ResetColorTracks();
    CWindow* window = CWindow::Device();
    if (window != nullptr) {
        window->m_modelTime = time;
    }
    if (m_haslists == 0) {
        UpdateSimple(parent, time);
        return 1;
    }
    CMatrix p = parent;
    for (int32_t i = 0; m_list2 != nullptr && i < m_numlist2; ++i) {
        CModelNode* node = m_list2[i];
        // A minimal bone is left unvisited, so the parent test below skips its descendants as
        // well.
        if (node == nullptr || (node->m_bone != nullptr && node->m_bone->m_minimal != 0)) {
            continue;
        }
        float t = time;
        if (node->m_parent != nullptr) {
            if ((node->m_parent->m_flags2 & kFlag2Visited) == 0) {
                continue;
            }
            // The matrix and time come from the parent's stored results, which is why the list
            // must hold parents first.
            p = node->m_parent->m_world;
            t = node->m_parent->m_time;
        }
        if (node->m_timesrc != nullptr) {
            t = *node->m_timesrc;
        }
        float nodeTime = t;
        t = node->MapPlugTime(t, &nodeTime);
        node->UpdateColors(t, true);
        node->InheritColors(false);
        node->m_time = nodeTime;
        CMatrix local;
        // Bones get no special treatment in this form: neither m_offset nor the rest length is
        // applied.
        if (node->AnimatedLocal(t, node->m_blendframes & kBlendLengthBits,
                                node->m_blendframes & kBlendModeBit, false, &local)) {
            node->m_world = Compose(local, p);
        } else {
            node->m_world =
                (node->m_flags2 & kFlag2NoLocal) != 0 ? p : Compose(node->m_matrix, p);
        }
        if (node->m_extmatrix != nullptr) {
            node->m_world = (node->m_flags2 & kFlag2ExtReplace) != 0
                                ? *node->m_extmatrix
                                : Compose(*node->m_extmatrix, node->m_world);
        }
        if ((node->m_flags & kFlagBillboard) != 0) {
            if (view != nullptr) {
                node->ApplyBillboard(p, *view);
            }
            node->m_flags2 &= ~kFlag2WorldValid;
        }
        if ((node->m_flags & kFlagShapes) != 0) {
            node->m_world.SetIdentity3x3();
        }
        node->m_flags2 |= kFlag2Visited;
    }
    return 1;
}

// Sets only time and world matrix, without colours, extra matrix or billboard. It does not test
// the visited flag, so nodes are recomputed on each call.
int CModelNode::UpdateSimple(const CMatrix& parent, float time)
{
    if (m_bone != nullptr && m_bone->m_minimal != 0) {
        return 0;
    }
    float t = m_timesrc != nullptr ? *m_timesrc : time;
    float nodeTime = t;
    t = MapPlugTime(t, &nodeTime);
    m_time = nodeTime;
    CMatrix local;
    if (AnimatedLocal(t, m_blendframes, m_blendframes, false, &local)) {
        m_world = Compose(local, parent);
    } else {
        m_world = (m_flags2 & kFlag2NoLocal) != 0 ? parent : Compose(m_matrix, parent);
    }
    m_flags2 |= kFlag2Visited;
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            // Children get the stored node time, which differs from t when a controller changed t
            // without its store flag.
            m_child[j]->UpdateSimple(m_world, m_time);
        }
    }
    return 0;
}
