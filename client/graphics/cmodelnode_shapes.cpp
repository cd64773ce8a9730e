// Collision shapes between models: point and segment tests on sphere
// shapes, the push response between two models' shapes and the plain
// overlap report.
#include <algorithm>

#include "graphics/cmodelnode.h"
#include "graphics/model_shapes.h"
#include "platform/cwindow.h"

namespace {

// Tested first in KindOf, so a node that also carries the cylinder or sphere flag still counts as
// a box.
constexpr uint32_t kFlagBox = 0x200;
// The moving model's shape reacts to ground shapes.
constexpr uint32_t kFlagGroundReact = CModelNode::kFlagSpecial2;
// m_flags2: the sphere shape takes part in the point and segment tests.
constexpr uint32_t kFlag2ShapeActive = 0x1;
// Sent to the window's hit callback when the react masks of a pair match, and by TouchShapes for
// an overlap.
constexpr int32_t kCodeReact = 99995;
// Sent in mode 1 when both react masks are set but do not match each other; such a pair is
// reported and then not pushed.
constexpr int32_t kCodeNoReact = 99999;
// Pushes of one pair at one position before the index moves on: a pair a
// push cannot separate (say a group-1 pair pushed straight up, whose z is
// reset each time) ends there.
constexpr int32_t kMaxPushes = 64;

enum class ShapeKind { None, Box, Cylinder, Sphere };

// The order of the tests decides when several shape flags are set: box before cylinder before
// sphere.
ShapeKind KindOf(const CModelNode& node)
{
    if ((node.m_flags & kFlagBox) != 0) {
        return ShapeKind::Box;
    }
    if ((node.m_flags & CModelNode::kFlagCylinder) != 0) {
        return ShapeKind::Cylinder;
    }
    if ((node.m_flags & CModelNode::kFlagSphere) != 0) {
        return ShapeKind::Sphere;
    }
    return ShapeKind::None;
}

// The fixed window that rejects far pairs before any shape test: 300 across,
// 600 below and 1,200 above `around`.
bool InCoarseWindow(const CVector& p, const CVector& around)
{
    // The bounds are inclusive and lopsided in z: with `around` at z 100, a point passes from z
    // -500 up to z 1300. Swapping the two arguments therefore changes the answer.
    return around.x - 300.0f <= p.x && p.x <= around.x + 300.0f && around.y - 300.0f <= p.y &&
           p.y <= around.y + 300.0f && around.z - 600.0f <= p.z && p.z <= around.z + 1200.0f;
}

// The pair test for the kinds of f (at d) and g (at e); `push` receives f's
// push. 1 touching.
int PairTest(const CModelNode& f, ShapeKind kf, const CVector& d, const CModelNode& g,
             ShapeKind kg, const CVector& e, CVector* push)
{
    if (kf == ShapeKind::Cylinder && kg == ShapeKind::Cylinder) {
        return ShapeCylinderCylinder(f.m_box, d, g.m_box, e, push, nullptr);
    }
    // In the mixed pairs the cylinder comes first in the argument list, so f's push is taken from
    // the first output here and from the second one in the case below, where g is the cylinder.
    if (kf == ShapeKind::Cylinder && kg == ShapeKind::Sphere) {
        return ShapeCylinderSphere(f.m_box, d, g.m_sphere, e, push, nullptr);
    }
    if (kf == ShapeKind::Sphere && kg == ShapeKind::Cylinder) {
        return ShapeCylinderSphere(g.m_box, e, f.m_sphere, d, nullptr, push);
    }
    // One box is enough to bring a pair here. The other node's m_box is read too, whatever its own
    // kind is.
    if (kf == ShapeKind::Box || kg == ShapeKind::Box) {
        return ShapeBoxBox(f.m_box, d, g.m_box, e, push, nullptr);
    }
    // Two spheres are the only pair left, because CollideShapes drops nodes without a shape before
    // it calls this.
    return ShapeSphereSphere(f.m_sphere, d, g.m_sphere, e, push, nullptr);
}

// The world box of a node's shape placed at `at`; false without a shape.
bool ShapeWorldBox(const CModelNode& node, const CVector& at, CVector* lo, CVector* hi)
{
    // Only `at` moves the shape: the result is an upright box that takes no account of the node's
    // rotation. Without a shape, lo and hi stay as the caller left them.
    switch (KindOf(node)) {
    case ShapeKind::None:
        return false;
    case ShapeKind::Box:
        *lo = at + node.m_box[0];
        *hi = at + node.m_box[1];
        break;
    case ShapeKind::Cylinder: {
        // The cylinder stands upright around `at`: its radius is derived from m_box and used for x
        // and y, while the z range is taken from m_box directly.
        const float r = ShapeCylinderRadius(node.m_box);
        *lo = CVector(at.x - r, at.y - r, at.z + node.m_box[0].z);
        *hi = CVector(at.x + r, at.y + r, at.z + node.m_box[1].z);
        break;
    }
    case ShapeKind::Sphere: {
        const float r = kShapeSphereScale * node.m_sphere.w;
        const CVector c(at.x + node.m_sphere.x, at.y + node.m_sphere.y, at.z + node.m_sphere.z);
        *lo = CVector(c.x - r, c.y - r, c.z - r);
        *hi = CVector(c.x + r, c.y + r, c.z + r);
        break;
    }
    }
    return true;
}

bool BoxesOverlap(const CVector& loA, const CVector& hiA, const CVector& loB, const CVector& hiB)
{
    // The comparisons are strict, so boxes that only share a face do not overlap: hiA.x 10 against
    // loB.x 10 gives false.
    return loB.x < hiA.x && hiB.x > loA.x && loB.y < hiA.y && hiB.y > loA.y && loB.z < hiA.z &&
           hiB.z > loA.z;
}

void CallHit(int32_t code, int32_t id, int32_t mode)
{
    // Without a window or an installed callback the hit is dropped silently, so the collision
    // result never depends on somebody listening.
    CWindow* window = CWindow::Device();
    if (window != nullptr && window->m_hitcallback != nullptr) {
        window->m_hitcallback(code, nullptr, id, mode);
    }
}

int32_t ShapeIdOf(const CModelNode& g, const CModelNode& f)
{
    // An id of 0 means unset: g's id wins and f's is the fallback, so the result is 0 when neither
    // has one.
    return g.m_shapeid != 0 ? g.m_shapeid : f.m_shapeid;
}

// Bone nodes take part only while a window exists and its m_boneshapes is on. The hit tests ask
// this before they descend, so a skipped bone takes its whole subtree out of the test.
bool SkipsBone(const CModelNode& node)
{
    const CWindow* window = CWindow::Device();
    return node.m_isbone != 0 && (window == nullptr || window->m_boneshapes == 0);
}

bool IsActiveSphere(const CModelNode& node)
{
    return (node.m_flags & CModelNode::kFlagSphere) != 0 &&
           (node.m_flags2 & kFlag2ShapeActive) != 0;
}

void Append(CModelNode* node, CModelNode** list, int32_t* count)
{
    // The list has no capacity argument: the caller provides room for each node that may hit, and
    // a valid count whenever it passes a list.
    if (list != nullptr) {
        list[*count] = node;
        ++*count;
    }
}

// A node without a sphere shape: the first nonzero answer of its children
// when no list is given; with a list the children's hits are listed and the
// answer is 0.
template <class Ask> int AskChildren(const CModelNode& node, CModelNode** list, const Ask& ask)
{
    for (int32_t i = 0; i < node.m_numchild; ++i) {
        if (node.m_child[i] == nullptr) {
            continue;
        }
        const int answer = ask(node.m_child[i]);
        // Without a list the first hit settles the question and the remaining children are not
        // asked. With one the walk has to go on, or later hits would be missing from it.
        if (answer != 0 && list == nullptr) {
            return answer;
        }
    }
    return 0;
}

} // namespace

// Walks down until it meets nodes with a sphere shape; such a node answers for itself and its
// children are not asked. Callers that pass a list must read `count`, since a node without a
// sphere answers 0 even when its children were listed.
int CModelNode::HitShapeSphere(const CVector& centre, float radius, CModelNode** list,
                               int32_t* count)
{
    if (SkipsBone(*this)) {
        return 0;
    }
    if ((m_flags & kFlagSphere) == 0) {
        return AskChildren(*this, list, [&](CModelNode* child) {
            return child->HitShapeSphere(centre, radius, list, count);
        });
    }
    // A sphere that is switched off also ends the descent: the nodes below it stay untested.
    if (!IsActiveSphere(*this)) {
        return 0;
    }
    const CVector position = m_world.GetTranslation();
    const CVector c(position.x + m_sphere.x, position.y + m_sphere.y, position.z + m_sphere.z);
    // Squares are compared to save the root, and touching exactly is a miss: a scaled radius of 20
    // and a query radius of 10 give a reach of 30, so the squared distance must be below 900. The
    // negated form also turns a NaN distance into a miss.
    const float reach = kShapeSphereScale * m_sphere.w + radius;
    if (!(c.DistanceSq(centre) < reach * reach)) {
        return 0;
    }
    Append(this, list, count);
    return 1;
}

int CModelNode::HitShapeSegment(const CVector& a, const CVector& b, float radius,
                                CModelNode** list, int32_t* count, CVector* closest,
                                const CVector* segmentBox)
{
    CVector box[2];
    // The segment's bounds are worked out once, by the outermost call; the recursion hands the
    // pointer down so that the children do not repeat it.
    if (segmentBox == nullptr) {
        box[0] = CVector(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
        box[1] = CVector(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
        segmentBox = box;
    }
    if (SkipsBone(*this)) {
        return 0;
    }
    if ((m_flags & kFlagSphere) == 0) {
        return AskChildren(*this, list, [&](CModelNode* child) {
            return child->HitShapeSegment(a, b, radius, list, count, closest, segmentBox);
        });
    }
    if (!IsActiveSphere(*this)) {
        return 0;
    }
    const CVector c = m_world.GetTranslation();
    const CVector& lo = segmentBox[0];
    const CVector& hi = segmentBox[1];
    if (c.x < lo.x - radius || c.y < lo.y - radius || c.z < lo.z - radius ||
        c.x > hi.x + radius || c.y > hi.y + radius || c.z > hi.z + radius) {
        return 0;
    }
    // `closest` is dereferenced here without a test, so the caller must pass a valid one. When
    // several nodes are listed they all share this single output.
    if (!(c.ClosestOnSegment(a, b, *closest) < radius + kShapeSphereScale * m_sphere.w)) {
        return 0;
    }
    Append(this, list, count);
    return 1;
}

// Tries each shape of this model against each shape of `other` at positions[*index], moving that
// position in place to separate them. Returns the unchanged index when no pair forced a change of
// position, -2 when a later position cleared the pair that forced it, and -1 when the index is out
// of range, the positions run out or ground stops the model.
int CModelNode::CollideShapes(const CMatrix& base, CModelNode* other, CVector* positions,
                              int32_t positionCount, int32_t* index, int32_t mode,
                              int32_t* groundOut, int32_t respond, CMatrix** groundMatrix,
                              uint32_t exclude)
{
    if (*index < 0 || *index >= positionCount) {
        return -1;
    }
    const CVector offset = base.GetTranslation();
    bool advanced = false;
    for (int32_t i = 0; m_list0 != nullptr && i < m_numlist0; ++i) {
        CModelNode& f = *m_list0[i];
        const ShapeKind kf = KindOf(f);
        if (kf == ShapeKind::None) {
            continue;
        }
        for (int32_t j = 0; other->m_list0 != nullptr && j < other->m_numlist0; ++j) {
            CModelNode& g = *other->m_list0[j];
            const ShapeKind kg = KindOf(g);
            // A node is excluded only when it has all bits of `exclude`; with 0 nothing is
            // excluded.
            if (kg == ShapeKind::None || (exclude != 0 && (g.m_flags & exclude) == exclude)) {
                continue;
            }
            const CVector e = g.m_world.GetTranslation();
            const bool ground = (g.m_flags & kFlagGround) != 0 &&
                                (f.m_flags & kFlagGroundReact) != 0 && groundOut != nullptr;
            // Each mask is matched in both directions, its bits from 4 up against the other's bits
            // from 0 up. Masks 0x21 and 0x12 match, as 1 & 0x21 and 2 & 0x12 are both nonzero;
            // 0x21 and 0x11 do not, as 2 & 0x11 is 0.
            const bool groupsMatch = ((g.m_groupmask >> 4) & f.m_groupmask) != 0 &&
                                     ((f.m_groupmask >> 4) & g.m_groupmask) != 0;
            const bool reacts = ((g.m_reactmask >> 4) & f.m_reactmask) != 0 &&
                                ((f.m_reactmask >> 4) & g.m_reactmask) != 0;
            int32_t pushes = 0;
            // Repeats one pair until it is clear, ignored or stopped. Each push or change of index
            // leads to a fresh test, so d has to be computed again on every pass.
            for (;;) {
                CVector& at = positions[*index];
                const CVector d = f.m_world.GetTranslation() + at + offset;
                CVector v;
                if (!InCoarseWindow(d, e) || PairTest(f, kf, d, g, kg, e, &v) == 0) {
                    // The index has moved and the pair that caused it is clear, but the pairs
                    // before it have not been tested at the new position. The -2 tells the caller
                    // so.
                    if (advanced) {
                        return -2;
                    }
                    break;
                }
                bool responds = groupsMatch;
                if (responds && mode == 1) {
                    // This runs on every pass, so one pair can report many times: 64 pushes that
                    // do not separate it give 65 calls before the index moves on.
                    if (reacts) {
                        CallHit(kCodeReact, ShapeIdOf(g, f), 1);
                    } else {
                        // A pair with an empty react mask on either side is ignored without a
                        // report. In the report g's id counts only from 1 to 91: with g at 120 and
                        // f at 7, the callback gets 7.
                        if (f.m_reactmask != 0 && g.m_reactmask != 0) {
                            const int32_t id = g.m_shapeid >= 1 && g.m_shapeid <= 91
                                                   ? g.m_shapeid
                                                   : f.m_shapeid;
                            CallHit(kCodeNoReact, id, 1);
                        }
                        responds = false;
                    }
                } else if (responds && mode == -1) {
                    // Mode -1 applies the same react test as mode 1 but calls nobody. In other
                    // modes the group masks alone decide.
                    responds = reacts;
                }
                if (!responds) {
                    // Ground stops the model even when the masks do not let the pair respond;
                    // groundMatrix is left untouched on this way out.
                    if (ground) {
                        *groundOut = 1;
                        return -1;
                    }
                    break;
                }
                bool pushed = false;
                if (respond != 0 && pushes < kMaxPushes) {
                    const bool moving = v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
                    // Ground lifts the shape straight up by one unit a pass, whatever direction
                    // the test gave, so one position can climb 64 units at most.
                    if (ground && (g.m_group == 0 || g.m_group == 1)) {
                        at.z += 1.0f;
                        pushed = true;
                    } else if (g.m_group == 1) {
                        if (moving) {
                            at += VecNormalize(v);
                        }
                        // Group 1 keeps the position at z 0, so only the horizontal part of the
                        // unit push survives. This counts as a push even without a direction,
                        // which is why the cap on pushes is needed.
                        at.z = 0.0f;
                        pushed = true;
                    } else if (g.m_group == 0 && moving) {
                        at += VecNormalize(v);
                        pushed = true;
                    }
                }
                if (pushed) {
                    ++pushes;
                    continue;
                }
                // Ground comes here when pushing is off, its group is neither 0 nor 1, or the
                // pushes are used up. It ends the search instead of trying the next position.
                if (ground) {
                    if (groundMatrix != nullptr) {
                        *groundMatrix = &g.m_world;
                    }
                    *groundOut = 1;
                    return -1;
                }
                ++*index;
                // On this exit *index equals positionCount, so a further call with the same index
                // returns -1 at once.
                if (*index >= positionCount) {
                    return -1;
                }
                advanced = true;
                // The new position gets its full number of pushes again.
                pushes = 0;
            }
        }
    }
    return *index;
}

// Answers -1 at the first pair of world boxes that overlap and 0 otherwise; nothing is pushed. The
// boxes stand in for the real shapes, so round shapes can be reported when only their corners
// meet.
int CModelNode::TouchShapes(const CVector& base, CModelNode* other, const CVector& position,
                            const CVector& offset, int32_t mode)
{
    // The window is applied once to the two models, and `position` serves only this test; the
    // shapes themselves are placed with `offset` and `base`.
    if (!InCoarseWindow(position, base)) {
        return 0;
    }
    for (int32_t i = 0; m_list0 != nullptr && i < m_numlist0; ++i) {
        const CModelNode& f = *m_list0[i];
        CVector loF;
        CVector hiF;
        if (!ShapeWorldBox(f, f.m_world.GetTranslation() + offset + base, &loF, &hiF)) {
            continue;
        }
        for (int32_t j = 0; other->m_list0 != nullptr && j < other->m_numlist0; ++j) {
            const CModelNode& g = *other->m_list0[j];
            if (KindOf(g) == ShapeKind::None) {
                continue;
            }
            // g needs bit 0x40, f needs bit 0x4, and f's mask shifted down by 4 must share a bit
            // with g's. Masks 0x14 for f and 0x41 for g pass, since 0x14 >> 4 is 1 and 0x41
            // contains it.
            if ((g.m_groupmask & 0x40) == 0 || (f.m_groupmask & 0x4) == 0 ||
                ((f.m_groupmask >> 4) & g.m_groupmask) == 0) {
                break;
            }
            CVector loG;
            CVector hiG;
            ShapeWorldBox(g, g.m_world.GetTranslation(), &loG, &hiG);
            if (BoxesOverlap(loF, hiF, loG, hiG)) {
                // Mode 0 asks silently; any other value is handed through to the callback.
                if (mode != 0) {
                    CallHit(kCodeReact, ShapeIdOf(g, f), mode);
                }
                return -1;
            }
        }
    }
    return 0;
}
