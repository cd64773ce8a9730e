// Procedural posing after the animation: limbs that reach for a target by
// two-circle intersection, swing chains behind a lagging spring point, and
// heads that turn towards a look target with limited speed. Each rewrites
// the node's local matrix before its world matrix is composed.
#include <algorithm>
#include <cmath>

#include "graphics/cboneset.h"
#include "graphics/cmodelnode.h"
#include "platform/cwindow.h"
#include "system/atan2safe.h"
#include "system/cpu.h"

namespace {

constexpr float kTurn = 6.283186f;
// The swing limits are radians per pass for each axis, about 15 degrees normally and 6.4 degrees
// for stiff nodes.
constexpr float kSwingStep = 0.2617994f;
constexpr float kStiffSwingStep = 0.1121997f;
constexpr float kLookAccel = 0.15f;
constexpr float kLookMaxSpeed = 3.0f;
constexpr float kLookStepScale = 0.12566371f;
constexpr float kLookHeadingStep = 0.03f;
constexpr int32_t kMaxPushes = 5;
constexpr float kTiny = 1e-15f;

// The angle within -pi..pi, whole turns removed with one exact remainder so
// that huge angles end too; an angle that is not finite answers 0.
float Wrap(float a)
{
    if (!std::isfinite(a)) {
        return 0.0f;
    }
    // The remainder rounds to the nearest whole turn, so 4.0 becomes about -2.283 and 10.0 becomes
    // about -2.566.
    return std::remainder(a, kTurn);
}

CMatrix Compose(const CMatrix& a, const CMatrix& b)
{
    CMatrix out;
    out.MultiplyAffine(a, b);
    return out;
}

// The direction from W's position to `to`, in W's local frame.
CVector LocalDirection(const CVector& to, const CMatrix& w)
{
    return TransformDir(to - w.GetTranslation(), MatrixInverse(w));
}

// The position of the child's local origin under W, relative to W, in W's
// local frame.
CVector ChildDirection(const CModelNode& child, const CMatrix& w)
{
    return LocalDirection(TransformPoint(child.m_matrix.GetTranslation(), w), w);
}

// Moves `value` towards `goal` by at most `step`.
float Approach(float value, float goal, float step)
{
    if (goal > value) {
        return std::min(value + step, goal);
    }
    return std::max(value - step, goal);
}

// Also false for a NaN, as both comparisons fail, so a broken angle never enters the stored swing.
bool Stores(float angle)
{
    return angle > -10000.0f && angle < 10000.0f;
}

// One joint of a two-joint limb starts: its IK record, the mode bit, and a
// running mode of the same kind before it restored.
void TakeOver(CModelNode* child, uint32_t bit)
{
    // The old base pose must return before the state is cleared; otherwise the next start would
    // save an already bent pose as the base.
    if ((child->m_flags & bit) != 0 && child->m_ik != nullptr && child->m_ik->m_state != 0) {
        child->m_matrix = child->m_ik->m_saved;
        child->m_ik->m_state = 0;
    }
    child->CreateIK();
    child->m_flags |= bit;
}

// A swing or look-at mode starts from the node's current pose and place.
void StartFollowing(CIKJoint& ik, const CMatrix& local, const CMatrix& parent)
{
    // The spring point starts at the node's own world position, and the cleared vectors make the
    // stored angles and speeds start from zero.
    ik.m_vecb = Compose(local, parent).GetTranslation();
    ik.m_saved = local;
    ik.m_state = 1;
    ik.m_veca.Clear();
    ik.m_vecc.Clear();
}

} // namespace

// Each circle has its centre in x and y and its radius in z. Returns 2 for a crossing, 1 for a
// touch, and -1 when the circles miss, lie one inside the other or share a centre; points is then
// left unwritten. Centres (0, 0) and (6, 0) with radius 5 give l = 2304, m = 0.5 and g = 2/3, so
// the points are (3, 4) and (3, -4).
int CircleIntersect2D(const CVector& c1, const CVector& c2, CVector* points)
{
    const float dx = c2.x - c1.x;
    const float dy = c2.y - c1.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 < kTiny) {
        return -1;
    }
    const float r1 = c1.z * c1.z;
    const float r2 = c2.z * c2.z;
    const float l = 2.0f * d2 * (r1 + r2) - d2 * d2 - (r2 - r1) * (r2 - r1);
    if (l < -kTiny) {
        return -1;
    }
    // The fraction of the way from c1 to c2 where the line through both crossing points cuts the
    // centre line. Squared radii 25 and 9 with centres 4 apart give 1.0, which is c2 itself.
    const float m = 0.5f - (r2 - r1) / (2.0f * d2);
    const float mx = c1.x + m * dx;
    const float my = c1.y + m * dy;
    if (l < kTiny) {
        points[0].Set2(mx, my);
        return 1;
    }
    const float g = std::sqrt(l) / (2.0f * d2);
    points[0].Set2(mx - dy * g, my + dx * g);
    points[1].Set2(mx + dy * g, my - dx * g);
    return 2;
}

// Turns the node so that its first child points at the goal, first about Y and then about Z. It
// starts from the saved pose on each call, so turns do not add up between frames and the limits
// count from the base pose. The caller must make sure that the record and first child exist.
void CModelNode::AimAt(const CVector& goal, const CMatrix& parent)
{
    CModelNode& child = *m_child[0];
    const CMatrix& saved = m_ik->m_saved;
    CMatrix w = Compose(saved, parent);
    CVector a = ChildDirection(child, w);
    CVector b = LocalDirection(goal, w);
    // Wrapping comes before the clamp so the turn goes the short way: angles 3.0 and -3.0 differ
    // by 6.0, which becomes about -0.283.
    const float theta1 = std::clamp(Wrap(Atan2Safe(a.x, a.z) - Atan2Safe(b.x, b.z)),
                                    m_ik->m_lower.y, m_ik->m_upper.y);
    const CMatrix turned = Compose(MakeRotateYMatrix(theta1), saved);
    m_matrix = turned;
    // Both directions are measured again under the first turn, because the second angle depends on
    // it.
    w = Compose(m_matrix, parent);
    a = ChildDirection(child, w);
    b = LocalDirection(goal, w);
    const float theta2 = std::clamp(Wrap(Atan2Safe(-a.x, a.y) - Atan2Safe(-b.x, b.y)),
                                    m_ik->m_lower.x, m_ik->m_upper.x);
    m_matrix = Compose(MakeRotateZMatrix(theta2), turned);
}

// The first call only saves the base pose and claims the child as the limb's end. Later calls aim
// at the target held in the parent's record, so the middle joint reaches for the same point as the
// root.
void CModelNode::SolveLimbMiddle(const CMatrix& parent)
{
    if (m_ik->m_state == 0) {
        m_ik->m_saved = m_matrix;
        m_ik->m_state = 1;
        TakeOver(m_child[0], kFlagLimbEnd);
        return;
    }
    if (m_parent != nullptr && m_parent->m_ik != nullptr) {
        AimAt(m_parent->m_ik->m_veca, parent);
    }
}

// Picks a point for the middle joint to pass through and aims the root at it. The first call only
// claims the middle joint, saves the pose and measures both bone lengths; solving starts with the
// next call.
void CModelNode::SolveLimbRoot(const CMatrix& parent)
{
    CIKJoint& ik = *m_ik;
    CModelNode* middle = m_child[0];
    if (ik.m_state == 0) {
        // Claiming the joint can restore its base matrix, so it has to happen before the lengths
        // are measured.
        TakeOver(middle, kFlagLimbMiddle);
        ik.m_saved = m_matrix;
        ik.m_state = 1;
        ik.m_vecc.x = middle->m_matrix.GetTranslation().Length();
        ik.m_vecc.y = middle->m_child[0]->m_matrix.GetTranslation().Length();
        ik.m_veca.Set4(100.0f, 100.0f, 100.0f, 0.0f);
        return;
    }
    const float upper = ik.m_vecc.x;
    const float lower = ik.m_vecc.y;
    const CVector root = Compose(ik.m_saved, parent).GetTranslation();
    const CVector target = ik.m_veca;
    CVector goal = target;
    CVector points[2];
    // Circles that miss or only touch, and points both below the root,
    // leave the limb aiming straight at the target.
    if (root.Distance(target) < upper + lower &&
        CircleIntersect2D({root.x, root.y, upper}, {target.x, target.y, lower}, points) == 2) {
        float h2[2];
        for (int32_t i = 0; i < 2; ++i) {
            const float px = points[i].x - root.x;
            const float py = points[i].y - root.y;
            h2[i] = upper * upper - px * px - py * py;
            // Small rounding errors count as zero, so a point that is only just negative is not
            // thrown out.
            if (std::fabs(h2[i]) < 0.01f) {
                h2[i] = 0.0f;
            }
            points[i].z = root.z + std::sqrt(std::max(h2[i], 0.0f));
        }
        // The middle joint's last world position decides between two usable points, which keeps
        // the limb from flipping its bend from frame to frame. A tie takes the first point.
        const CVector near = middle->m_world.GetTranslation();
        if (h2[0] >= 0.0f && h2[1] >= 0.0f) {
            goal = points[0].DistanceSq(near) <= points[1].DistanceSq(near) ? points[0]
                                                                           : points[1];
        } else if (h2[0] >= 0.0f || h2[1] >= 0.0f) {
            goal = h2[0] >= 0.0f ? points[0] : points[1];
        }
    }
    AimAt(goal, parent);
}

// Swings the node so that its child trails towards the spring point in m_vecb, and returns true if
// a neighbour pushed that point away. The first call only records the pose and place.
bool CModelNode::SolveSwing(const CMatrix& parent)
{
    CIKJoint& ik = *m_ik;
    const CModelNode& child = *m_child[0];
    if (ik.m_state == 0) {
        StartFollowing(ik, m_matrix, parent);
        return false;
    }
    // Half of the stored swing is dropped on each call, so without a new pull 0.4 goes to 0.2 and
    // then 0.1, back towards the base pose.
    ik.m_vecc.x *= 0.5f;
    ik.m_vecc.y *= 0.5f;
    const float limit = (m_flags & kFlagStiff) != 0 ? kStiffSwingStep : kSwingStep;
    CMatrix w = Compose(m_matrix, parent);
    int32_t pushes = 0;
    bool pushed = false;
    for (;;) {
        CVector a = ChildDirection(child, w);
        CVector b = LocalDirection(ik.m_vecb, w);
        const float alpha = Atan2Safe(-a.x, a.y);
        const float beta = Atan2Safe(-b.x, b.y);
        const float delta1 = std::clamp(alpha - beta, -limit, limit);
        const float a1 = std::clamp(ik.m_vecc.x + delta1, ik.m_lower.x, ik.m_upper.x);
        // Taking the first angle out of both directions lets the second be measured without it.
        a.RotateZ(-alpha);
        b.RotateZ(-beta);
        const float delta2 =
            -std::clamp(Atan2Safe(a.y, a.z) - Atan2Safe(b.y, b.z), -limit, limit);
        const float a2 = std::clamp(ik.m_vecc.y + delta2, ik.m_lower.y, ik.m_upper.y);
        // The angles are applied to the saved pose, not the current one, so the joint limits are
        // measured from the base.
        m_matrix = Compose(Compose(MakeRotateXMatrix(a2), MakeRotateZMatrix(a1)), ik.m_saved);
        if (Stores(a1)) {
            ik.m_vecc.x = a1;
        }
        if (Stores(a2)) {
            ik.m_vecc.y = a2;
        }
        if (ik.m_numneighbor <= 0) {
            return pushed;
        }
        w = Compose(m_matrix, parent);
        const CVector tip = TransformPoint(child.m_matrix.GetTranslation(), w);
        bool again = false;
        const int32_t count = std::min(ik.m_numneighbor, CIKJoint::kMaxNeighbor);
        for (int32_t i = 0; i < count && !again; ++i) {
            const CModelNode* q = ik.m_neighbor[i];
            // Only neighbours whose own record has started count. One with a sphere value of 4
            // pushes when the tip is closer than 2 to its m_veca.
            if (q == nullptr || q->m_ik == nullptr || q->m_ik->m_state == 0 ||
                q->m_ik->m_veca.Distance(tip) >= 0.5f * q->m_sphere.w) {
                continue;
            }
            CVector away = tip - q->m_ik->m_veca;
            away.Normalize();
            ik.m_vecb = tip + away * 2.0f + q->m_ik->m_vecc * 0.5f;
            pushed = true;
            // A push ends the neighbour scan and solves again with the moved point. The fifth push
            // still moves the point but starts no further pass, which bounds the loop when
            // neighbours push back and forth.
            again = ++pushes < kMaxPushes;
        }
        if (!again) {
            return pushed;
        }
    }
}

// In state 1 the head turns towards the point in m_env. In state 2 both goal angles stay zero, so
// it eases back to the animated pose.
void CModelNode::SolveLookAt(const CMatrix& parent, float time)
{
    CIKJoint& ik = *m_ik;
    if (ik.m_state == 0) {
        StartFollowing(ik, m_matrix, parent);
    }
    // The animation is laid over the saved pose, so the turn written by the last call is not fed
    // into this one.
    CMatrix local = ik.m_saved;
    AnimatedLocal(time, m_blendframes, m_blendframes, true, &local);
    float elevation = 0.0f;
    float heading = 0.0f;
    if (ik.m_state == 1 && m_env != nullptr) {
        const CMatrix w = Compose(local, parent);
        const CVector at = w.GetTranslation();
        const float d = m_env->Distance(at);
        // The node's local Y axis is its forward direction; this takes a point along it at the
        // target's distance.
        CVector u = TransformPoint(CVector(0.0f, d, 0.0f), w) - at;
        CVector v = *m_env - at;
        u.Normalize();
        v.Normalize();
        const CMatrix inverse = MatrixInverse(w);
        u = TransformDir(u, inverse);
        v = TransformDir(v, inverse);
        elevation = Wrap(Atan2Safe(u.z, u.y) - Atan2Safe(v.z, v.y));
        heading = Wrap(Atan2Safe(-u.x, u.y) - Atan2Safe(-v.x, v.y));
    }
    if (ik.m_state == 1 || ik.m_state == 2) {
        CVector& c = ik.m_vecc;
        float& down = ik.m_veca.y;
        // Upward speed is in c.z and downward speed in m_veca.y, and moving one way resets the
        // other. The first step from rest is 0.15 * 0.12566371, about 0.019 radians; the min and
        // max stop the move exactly at the goal.
        if (elevation > c.y) {
            if (c.z < kLookMaxSpeed) {
                c.z += kLookAccel;
            }
            down = 0.0f;
            c.y = std::min(c.y + c.z * kLookStepScale, elevation);
        } else if (elevation < c.y) {
            if (down < kLookMaxSpeed) {
                down += kLookAccel;
            }
            c.z = 0.0f;
            c.y = std::max(c.y - down * kLookStepScale, elevation);
        } else {
            c.z = 0.0f;
            down = 0.0f;
        }
        c.x = Approach(c.x, heading, kLookHeadingStep);
    }
    // The limits are crossed over: pitch is stored in y but limited by the x bounds, and yaw the
    // reverse. Only the output is clamped, so the stored angles may run past the limits.
    const float pitch = std::clamp(ik.m_vecc.y, ik.m_lower.x, ik.m_upper.x);
    const float yaw = std::clamp(ik.m_vecc.x, ik.m_lower.y, ik.m_upper.y);
    m_matrix = Compose(Compose(local, MakeRotateXMatrix(pitch)), MakeRotateZMatrix(yaw));
}

// Applies the modes whose flags are set, in a fixed order, to the local matrix; it must run before
// the world matrix is composed. The result reports only whether the swing was pushed.
int CModelNode::SolveIK(const CMatrix& parent, float time)
{
    const bool hasChild = m_numchild > 0 && m_child[0] != nullptr;
    int pushed = 0;
    if (m_ik != nullptr && (m_flags & kFlagLimbEnd) != 0 && m_ik->m_state == 0) {
        m_ik->m_saved = m_matrix;
        m_ik->m_state = 1;
        const CVector position = m_matrix.GetTranslation();
        // On its first solve the limb's end drops its local rotation and keeps its position. Later
        // solves leave the matrix alone.
        m_matrix.SetIdentity();
        m_matrix.SetTranslation(position);
    }
    if (m_ik != nullptr && (m_flags & kFlagLimbMiddle) != 0 && hasChild) {
        SolveLimbMiddle(parent);
    }
    // The limb root reads its grandchild's matrix without a test of its own, so both levels are
    // checked here.
    if (m_ik != nullptr && (m_flags & kFlagIK) != 0 && hasChild && m_child[0]->m_numchild > 0 &&
        m_child[0]->m_child[0] != nullptr) {
        SolveLimbRoot(parent);
    }
    if (m_ik != nullptr && (m_flags & kFlagIKParent) != 0 && hasChild) {
        pushed = SolveSwing(parent) ? 1 : 0;
    }
    // Look-at is the one mode that asks for a record here; the others are skipped when there is
    // none.
    if ((m_flags & kFlagLookAt) != 0 && CreateIK() != 0) {
        SolveLookAt(parent, time);
    }
    return pushed;
}

namespace {

// Ends one mode of a node: its base pose back when it had started.
void EndMode(CModelNode* node, uint32_t bit)
{
    if (node->m_ik == nullptr || (node->m_flags & bit) == 0) {
        return;
    }
    // The state stays set, so ending a second active mode afterwards writes the same saved pose
    // again.
    if (node->m_ik->m_state != 0) {
        node->m_matrix = node->m_ik->m_saved;
    }
    node->m_flags &= ~bit;
}

} // namespace

void CModelNode::EndSwing()
{
    EndMode(this, kFlagIKParent);
}

void CModelNode::EndLookAt()
{
    EndMode(this, kFlagLookAt);
}

void CModelNode::EndLimb()
{
    if (m_ik != nullptr && (m_flags & kFlagIK) != 0) {
        // The root's own flag goes first; the tree reset then restores the middle and end joints
        // and releases their records.
        EndMode(this, kFlagIK);
        ResetIKTree();
    }
}

void CModelNode::EndIK4000()
{
    if ((m_flags & kFlagIKKeep) != 0) {
        m_flags &= ~kFlagIKKeep;
        ResetIKTree();
    }
}

namespace {

// Does nothing without a record or when the mode is already on. The other modes end first, so the
// node is back at its base pose before the record is set up again.
void StartMode(CModelNode* node, uint32_t bit)
{
    if (node->m_ik == nullptr || (node->m_flags & bit) != 0) {
        return;
    }
    node->EndSwing();
    node->EndLimb();
    node->EndLookAt();
    node->EndIK4000();
    // Tested again because ending a limb or the 4000 mode resets the tree, which can release this
    // node's record.
    if (node->m_ik != nullptr) {
        node->m_ik->Init();
        node->m_flags |= bit;
    }
}

} // namespace

void CModelNode::StartSwing()
{
    StartMode(this, kFlagIKParent);
}

void CModelNode::StartLimb()
{
    StartMode(this, kFlagIK);
}

void CModelNode::StartIK4000()
{
    StartMode(this, kFlagIKKeep);
}

void CModelNode::StartLookAt(CVector* target)
{
    CWindow* window = CWindow::Device();
    // The pointer is kept and read again on each solve, so the target must live as long as the
    // look-at uses it.
    m_env = target != nullptr ? target
                              : (window != nullptr ? &window->m_defaultLookTarget : nullptr);
    if ((m_flags & kFlagLookAt) == 0) {
        StartMode(this, kFlagLookAt);
    } else if (m_ik != nullptr && m_ik->m_state == 2) {
        // A head on its way back turns to the target again from its present angles, without a
        // restart.
        m_ik->m_state = 1;
    }
}

// The modes end before the record is deleted because their base pose is stored in it.
void CModelNode::ReleaseIK()
{
    EndSwing();
    EndLimb();
    EndLookAt();
    EndIK4000();
    if (m_ik != nullptr) {
        CPU::Del(m_ik);
        m_ik = nullptr;
    }
}

// Restores base poses through the whole subtree and releases the records of limb middle and end
// joints. Root, swing and look-at nodes keep their record and their mode flag.
int CModelNode::ResetIKTree()
{
    if (m_ik != nullptr) {
        // A mode that never started has no base pose to go back to.
        const bool started = m_ik->m_state != 0;
        if ((m_flags & (kFlagIKParent | kFlagIK | kFlagLookAt)) != 0 && started) {
            m_matrix = m_ik->m_saved;
        }
        if ((m_flags & kFlagIKKeep) != 0) {
            m_ik->m_state = 0;
        }
        if ((m_flags & (kFlagLimbMiddle | kFlagLimbEnd)) != 0) {
            // The flags are cleared before the release, which may call this method again on the
            // same node; the nested call then skips this branch.
            m_flags &= ~(kFlagLimbMiddle | kFlagLimbEnd);
            if (started) {
                m_matrix = m_ik->m_saved;
            }
            ReleaseIK();
        }
    }
    for (int32_t j = 0; j < m_numchild; ++j) {
        if (m_child[j] != nullptr) {
            m_child[j]->ResetIKTree();
        }
    }
    return 1;
}

namespace {

// Runs the store on each node of the tree that is a shape and shares a bit with the mask. Children
// are visited even when their parent does not match, and a mask of 0 changes nothing.
template <class F> int SetGroup(CModelNode* node, uint32_t mask, F&& store)
{
    if ((node->m_flags & mask) != 0 && (node->m_flags & CModelNode::kFlagShapes) != 0) {
        store(node);
    }
    for (int32_t j = 0; j < node->m_numchild; ++j) {
        if (node->m_child[j] != nullptr) {
            SetGroup(node->m_child[j], mask, store);
        }
    }
    return 0;
}

} // namespace

int CModelNode::SetPointGroup(uint8_t value, uint32_t mask)
{
    return SetGroup(this, mask, [value](CModelNode* n) { n->m_shapeid = value; });
}

int CModelNode::SetPointGroup2(uint8_t value, uint32_t mask)
{
    return SetGroup(this, mask, [value](CModelNode* n) { n->m_reactmask = value; });
}

int CModelNode::SetPointGroup3(uint8_t value, uint32_t mask)
{
    return SetGroup(this, mask, [value](CModelNode* n) { n->m_groupmask = value; });
}
