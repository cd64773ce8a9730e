// The sphere queries of a model tree: touch (HitSphere), push out
// (PushOutSphere), nearest contact and touched groups (QuerySphere) and the
// rest height on a floor (QueryGround).
#include <algorithm>
#include <cmath>

#include "graphics/cmodelnode.h"
#include "graphics/collision_query.h"
#include "graphics/model_hit.h"
#include "system/cmatrix.h"

namespace {

// Each query moves the sphere's centre relative to a node's origin, drops the node if the sphere's
// box misses the node's box, and then walks the nearby triangles with a callback that returns true
// to go on and false to stop. HitSphere reads only the collision parts and ends at the first
// touch, while PushOutSphere gathers several contacts and combines them into one new position.
// QuerySphere and QueryGround share RunSphereQuery and keep their progress in stSphereQuery, so
// they differ only in the centre they use and in their triangle test. Distances stay squared until
// the query finishes.
constexpr float kPushBest = 100000000.0f;
// Starting value for the highest z seen, low enough that the first contact replaces it.
constexpr float kNoTop = -9999999.0f;
constexpr float kQueryBest = 9999999.0f;
// Extra gap beyond the radius when a wall pushes the sphere, so the new position does not sit
// exactly at touching distance.
constexpr float kWallPad = 0.05f;
// Compared with the horizontal length of a unit normal. A normal of (0.6, 0, 0.8) gives 0.6 and
// counts as a wall, while (0.28, 0, 0.96) gives 0.28 and counts as a floor. The border is a slope
// of 30 degrees.
constexpr float kSteep = 0.5f;
constexpr float kQuarterTurn = 1.570796f;
constexpr float kQuarterTurnLift = 1.5707965f;

// The sphere touches a triangle of the node's collision parts; the first
// contact's plane and squared distance are written.
bool HitSphereNode(CModelNode& node, const CVector& centre, float r, CVector* planeOut,
                   float* distSqOut)
{
    const CVector p = centre - NodeOrigin(node);
    const stQueryBox box = stQueryBox::Around(p, r);
    if (!box.Overlaps(node.m_box[0], node.m_box[1])) {
        return false;
    }
    // The walk needs a counter to write to, but this query keeps no statistics, so the count goes
    // into a local that is dropped.
    int32_t uncounted = 0;
    const WalkEnd end = ForEachPartTriangle(
        node, box, &uncounted, [&](const stCollisionTri& raw, int32_t, int32_t) {
            const stCollideTri tri = stCollideTri::FromPart(raw);
            float d = 0.0f;
            float distSq = 0.0f;
            // The order matters: NearPlane fills in d, which TouchesAt then uses, and the exact
            // test is skipped for planes out of reach.
            if (!NearPlane(tri, p, r, &d, nullptr) || !TouchesAt(tri, p, r, d, &distSq)) {
                return true;
            }
            if (planeOut != nullptr) {
                planeOut->Set4(tri.plane.a, tri.plane.b, tri.plane.c, tri.plane.d);
            }
            if (distSqOut != nullptr) {
                *distSqOut = distSq;
            }
            return false;
        });
    // The callback returns false only on a touch, so a stopped walk is the hit itself.
    return end == WalkEnd::kStopped;
}

// A node needs collision parts and the special flag. One that belongs to a group takes part only
// when the caller asks for groups.
bool TakesPartInHitSphere(const CModelNode& node, int32_t withGroups)
{
    return HasCollisionParts(node) && (node.m_flags & CModelNode::kFlagSpecial) != 0 &&
           (node.m_group == 0 || withGroups != 0);
}

bool IsListed(int32_t** ids, int32_t listed, int32_t group)
{
    for (int32_t k = 0; k < listed; ++k) {
        if (*ids[k] == group) {
            return true;
        }
    }
    return false;
}

// The collected group ids: at most size - 1 of them, so the closing 0
// always has its slot.
struct stGroupList {
    // An array of pointers, not of numbers: each id is written through its own pointer, so the
    // entries up to the closing one must point to writable integers.
    int32_t** ids;
    int32_t size;
    int32_t listed = 0;
    bool full = false;

    // Lists the group unless the list is full; a full list ends the query.
    void Add(int32_t group)
    {
        // With a size of 4, ids go into slots 0 to 2 and slot 3 is kept for the closing 0. The
        // third Add makes listed 3 and sets full.
        if (listed < size - 1) {
            *ids[listed++] = group;
        }
        full = listed >= size - 1;
    }
    // Group 0 cannot be listed because 0 is the value that ends the list.
    bool Skips(int32_t group) const { return group == 0 || IsListed(ids, listed, group); }
    int Close() const
    {
        *ids[listed] = 0;
        return listed > 0 ? 1 : 0;
    }
};

// The state of QuerySphere and QueryGround: their mode (list, nearest or
// any), the best squared distance so far and the collected groups.
struct stSphereQuery {
    uint32_t mask;
    CVector centre;
    float radius;
    stModelHit* hit;
    stGroupList list;
    bool listMode;
    int32_t withGroups;
    // Squared, like the contact distances it is compared with, so no root is needed for each
    // triangle.
    float best = kQueryBest;
    bool found = false;

    stSphereQuery(uint32_t m, const CVector& c, float r, stModelHit* h, int32_t** ids,
                  int32_t listSize, int32_t groups)
        : mask(m), centre(c), radius(r), hit(h), list{ids, listSize},
          listMode(listSize > 0 && ids != nullptr), withGroups(groups)
    {
    }
    // A list takes precedence over a hit record: when both are passed, the hit stays unwritten.
    // With neither, the query only reports whether something was touched.
    bool Nearest() const { return !listMode && hit != nullptr; }
    // A node the query passes over: list mode wants a group not listed yet,
    // the other modes group 0 unless groups are asked for.
    bool Skips(const CModelNode& node) const
    {
        // withGroups has no effect in list mode, where group 0 is passed over in any case and a
        // listed group is not tested again through its other nodes.
        return !SelectedByMask(node, mask) || (listMode && list.Skips(node.m_group)) ||
               (!listMode && node.m_group != 0 && withGroups == 0);
    }
    // The contact becomes the nearest one.
    void Take(const stSphereContact& contact, const CVector& origin, CModelNode* node,
              const stCollideTri& tri)
    {
        best = contact.distSq;
        // This holds the squared distance for now; Finish turns it into a real one. A reader in
        // between must not take it as a length.
        hit->distance = best;
        // The contact was found relative to the node's origin, so the origin is added back.
        hit->point = contact.point + origin;
        hit->point.w = 0.0f;
        hit->node = node;
        hit->normal.Set4(tri.plane.a, tri.plane.b, tri.plane.c, 0.0f);
        found = true;
    }
    // Called once, after the node loop, because a second call would take the root again. A squared
    // distance of 25 becomes 5 here. The any mode returns 1 from the loop, so reaching this point
    // without a hit record means nothing was touched.
    int Finish() const
    {
        if (listMode) {
            return list.Close();
        }
        if (hit == nullptr || !found) {
            return 0;
        }
        hit->distance = std::sqrt(hit->distance);
        hit->normal.Normalize();
        return 1;
    }
};

// The node loop of QuerySphere and QueryGround: each node the query takes,
// its centre in node space (through `nodeCentre`) and box rejection, then
// `visitNode` tests its triangles, setting *touched in the list and any
// modes. A touch lists the node's group (a full list ends the query) or
// ends the any mode with 1.
template <class NodeCentre, class VisitNode>
int RunSphereQuery(CModelNode& root, stSphereQuery& q, const stQueryCounters& counters,
                   NodeCentre&& nodeCentre, VisitNode&& visitNode)
{
    // Counted before the early return, so a query on a root without node lists shows up in the
    // statistics too.
    ++*counters.count;
    if (root.m_haslists == 0) {
        return 0;
    }
    for (int32_t i = 0; i < root.m_numlist0; ++i) {
        CModelNode& node = *root.m_list0[i];
        if (q.Skips(node)) {
            continue;
        }
        const CVector origin = NodeOrigin(node);
        const CVector c = nodeCentre(node, q.centre - origin);
        const stQueryBox box = stQueryBox::Around(c, q.radius);
        if (!box.Overlaps(node.m_box[0], node.m_box[1])) {
            continue;
        }
        bool touched = false;
        const WalkEnd end = visitNode(node, origin, c, box, &touched);
        // Once a group is listed, Skips passes over its remaining nodes, which keeps the ids free
        // of duplicates.
        if (touched && q.listMode) {
            q.list.Add(node.m_group);
            if (q.list.full) {
                q.list.Close();
                return 1;
            }
        } else if (touched) {
            return 1;
        }
        // A full walk ends the node loop but not the result: whatever was found up to here still
        // goes through Finish.
        if (end == WalkEnd::kFull) {
            break;
        }
    }
    return q.Finish();
}

// The centre turned against the node's yaw and, with `tilt`, its tilt.
CVector UndoRotation(const CModelNode& node, CVector c, bool tilt)
{
    // Yaw is measured from a quarter turn, so a node whose yaw is 1.570796 gives an angle of 0 and
    // leaves the centre unturned.
    const float a = GetMatrixYaw(node.m_world) - kQuarterTurn;
    c.RotateZ(a);
    if (tilt) {
        // The yaw part is taken out of the matrix first, so that the roll read from it is the tilt
        // alone.
        const CMatrix m = node.m_world.Multiply(MakeRotateZMatrix(-a));
        c.RotateX(-GetMatrixRoll(m));
    }
    return c;
}

// The ground contact on collision parts: inside the triangle at the plane
// distance, else within r of an edge of (0, 1), (1, 2), (2, 0) measured
// from the foot point on the plane, which is the contact point either way.
bool GroundPartContact(const stCollideTri& tri, const CVector& p, float r,
                       stSphereContact* out)
{
    const float d = tri.plane.AbsDistance(p);
    // A plane exactly r away is no contact.
    if (r <= d) {
        return false;
    }
    CVector foot = p;
    tri.plane.IntersectLine(foot, p, tri.Normal());
    out->point = foot;
    if (p.InTriangle(tri.v[0], tri.v[1], tri.v[2])) {
        // Inside the triangle the foot point is the nearest point, so the plane distance is the
        // contact distance: d = 3 gives 9.
        out->distSq = d * d;
        return true;
    }
    static constexpr int32_t kEdges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& edge : kEdges) {
        // Measured in the plane from the foot point, so the height above the plane is not part of
        // this value. The first edge within r ends the search, in the order of kEdges.
        const float s = foot.DistSqToSegment(tri.v[edge[0]], tri.v[edge[1]]);
        if (s < r * r) {
            out->distSq = s;
            return true;
        }
    }
    return false;
}

// Height of the centre above the point of the sphere's lower surface at
// horizontal offset h.
float RestLift(float h, float r)
{
    // Beyond the radius asinf has no result, so the full radius is used instead.
    if (h / r > 1.0f) {
        return r;
    }
    // This equals the square root of r * r - h * h. With r = 5 and h = 3 the lift is 4, and with h
    // = 0 it is the whole radius.
    return r * sinf(kQuarterTurnLift - asinf(h / r));
}

} // namespace

int CModelNode::HitSphere(const CVector& centre, float radius, int32_t wholeTree,
                          int32_t withGroups, CVector* planeOut, float* distSqOut)
{
    // Without the whole tree, or on a node that has no lists, only this node is tested, with its
    // own cell test in place of the shared scope.
    if (wholeTree == 0 || m_haslists == 0) {
        return TakesPartInHitSphere(*this, withGroups) && PassesOwnCellTest(*this) &&
                       HitSphereNode(*this, centre, radius, planeOut, distSqOut)
                   ? 1
                   : 0;
    }
    const CellTestScope cells(*this);
    for (int32_t i = 0; i < m_numlist0; ++i) {
        CModelNode& node = *m_list0[i];
        // The cheap flag and cell checks come before the triangle walk. The first touching node in
        // list order wins, which need not be the nearest.
        if (TakesPartInHitSphere(node, withGroups) && cells.Passes(node) &&
            HitSphereNode(node, centre, radius, planeOut, distSqOut)) {
            return 1;
        }
    }
    return 0;
}

int CModelNode::PushOutSphere(uint32_t mask, const CVector& centre, float radius,
                              CVector* positionOut, int32_t contacts, float lift)
{
    const stQueryCounters counters = stQueryCounters::Sphere();
    ++*counters.count;
    if (m_haslists == 0) {
        return 0;
    }
    // A request for zero or fewer contacts is treated as one.
    const int32_t limit = std::max(contacts, 1);
    float best = kPushBest;
    int32_t taken = 0;
    float sumX = 0.0f;
    float sumY = 0.0f;
    float top = kNoTop;
    for (int32_t i = 0; i < m_numlist0 && taken < limit; ++i) {
        CModelNode& node = *m_list0[i];
        if (!SelectedByMask(node, mask)) {
            continue;
        }
        const CVector origin = NodeOrigin(node);
        const CVector p = centre - origin;
        const stQueryBox box = stQueryBox::Around(p, radius);
        if (!box.Overlaps(node.m_box[0], node.m_box[1])) {
            continue;
        }
        const WalkEnd end = ForEachTriangle(node, box, counters.box, [&](const stCollideTri& tri) {
            float d = 0.0f;
            stSphereContact contact;
            // A contact cannot be nearer than its plane, so a plane farther than best is dropped
            // before the dearer contact test. As best shrinks with each contact taken, later ones
            // count only if they are at least as near.
            if (!NearPlane(tri, p, radius, &d, &counters) || best < d * d ||
                !TouchContact(tri, p, radius, d, &contact) || contact.distSq > best) {
                return true;
            }
            const CVector n = tri.Normal();
            CVector h(n.x, n.y, 0.0f);
            h.Normalize();
            CVector u = n;
            u.Normalize();
            CVector moved;
            // The dot product of the unit normal with its own horizontal direction is the
            // horizontal share of the normal.
            if (VecDot(u, h) >= kSteep) {
                // A wall moves the centre sideways from the contact point: with radius 1, contact
                // x at 2 and h.x at 1, the new x is 3.05. A floor keeps x and y and sets the
                // height instead.
                moved.Set3(contact.point.x + h.x * (radius + kWallPad),
                           contact.point.y + h.y * (radius + kWallPad), contact.point.z);
            } else {
                moved.Set3(p.x, p.y, contact.point.z + radius + lift);
            }
            moved.Set3(moved.x + origin.x, moved.y + origin.y, moved.z + origin.z);
            sumX += moved.x - centre.x;
            sumY += moved.y - centre.y;
            top = std::max(top, moved.z);
            best = contact.distSq;
            ++taken;
            // Returning false at the limit stops this walk, and the loop condition then stops the
            // remaining nodes.
            return taken < limit;
        });
        if (end == WalkEnd::kFull) {
            break;
        }
    }
    if (taken == 0) {
        return 0;
    }
    // Sideways shifts are averaged over the contacts: 0.4 and 0.2 give 0.3. Height takes the
    // highest candidate instead, so a lower contact cannot pull the result down. Without contacts
    // the output is left untouched.
    positionOut->x = centre.x + sumX / static_cast<float>(taken);
    positionOut->y = centre.y + sumY / static_cast<float>(taken);
    positionOut->z = top;
    return 1;
}

int CModelNode::QuerySphere(uint32_t mask, const CVector& centre, float radius, stModelHit* hit,
                            int32_t** ids, int32_t listSize, int32_t withGroups, int32_t undoYaw,
                            int32_t undoTilt)
{
    const stQueryCounters counters = stQueryCounters::Sphere();
    stSphereQuery q(mask, centre, radius, hit, ids, listSize, withGroups);
    // The tilt is undone only together with the yaw; undoTilt alone changes nothing.
    auto nodeCentre = [&](const CModelNode& node, const CVector& c) {
        return undoYaw != 0 ? UndoRotation(node, c, undoTilt != 0) : c;
    };
    return RunSphereQuery(*this, q, counters, nodeCentre,
                          [&](CModelNode& node, const CVector& origin, const CVector& c,
                              const stQueryBox& box, bool* touched) {
        return ForEachTriangle(node, box, counters.box, [&](const stCollideTri& tri) {
            float d = 0.0f;
            if (!NearPlane(tri, c, radius, &d, &counters)) {
                return true;
            }
            if (!q.Nearest()) {
                *touched = TouchesAt(tri, c, radius, d, nullptr);
                return !*touched;
            }
            stSphereContact contact;
            // The plane distance is checked for both kinds of triangle, but the contact distance
            // is compared with best only for those from the box tree.
            if (q.best < d * d || !TouchContact(tri, c, radius, d, &contact) ||
                (tri.fromTree && contact.distSq > q.best)) {
                return true;
            }
            q.Take(contact, origin, &node, tri);
            return true;
        });
    });
}

int CModelNode::QueryGround(uint32_t mask, const CVector& centre, float radius, float minimumUp,
                            stModelHit* hit, int32_t** ids, int32_t listSize)
{
    const stQueryCounters counters = stQueryCounters::Sphere();
    // The fixed 0 for groups means that the nearest and any modes see only nodes of group 0, while
    // list mode still collects the others.
    stSphereQuery q(mask, centre, radius, hit, ids, listSize, 0);
    auto nodeCentre = [](const CModelNode&, const CVector& c) { return c; };
    return RunSphereQuery(*this, q, counters, nodeCentre,
                          [&](CModelNode& node, const CVector& origin, const CVector& c,
                              const stQueryBox& box, bool* touched) {
        // Nodes without a box tree count no statistics here.
        int32_t uncounted = 0;
        int32_t* boxCounter = node.m_vptree != nullptr ? counters.box : &uncounted;
        return ForEachTriangle(node, box, boxCounter, [&](const stCollideTri& tri) {
            stSphereContact contact;
            if (tri.fromTree) {
                float d = 0.0f;
                if (!NearPlane(tri, c, radius, &d, &counters)) {
                    return true;
                }
                if (!q.Nearest()) {
                    *touched = TouchesAt(tri, c, radius, d, nullptr);
                    return !*touched;
                }
                if (q.best < d * d || !TouchContact(tri, c, radius, d, &contact) ||
                    contact.distSq > q.best) {
                    return true;
                }
            } else {
                const float d = tri.plane.AbsDistance(c);
                // The shortcut applies only to planes within reach; the rest go on to
                // GroundPartContact, which turns them down itself.
                if (q.Nearest() && radius > d && q.best < d * d) {
                    return true;
                }
                if (!GroundPartContact(tri, c, radius, &contact)) {
                    return true;
                }
                if (!q.Nearest()) {
                    *touched = true;
                    return false;
                }
            }
            // Only nearest mode gets here, so the slope limit does not apply to the list and any
            // modes. A flat floor has 1, and a 45 degree slope about 0.707. A triangle that is too
            // steep leaves best unchanged.
            if (tri.UnitNormalZ() < minimumUp) {
                return true;
            }
            const float h = std::sqrt((contact.point.x - c.x) * (contact.point.x - c.x) +
                                      (contact.point.y - c.y) * (contact.point.y - c.y));
            q.Take(contact, origin, &node, tri);
            // This must follow Take, which stores the contact point: the result is where the
            // centre comes to rest, straight above or below its present place. A contact at z 10
            // with offset 3 and radius 5 gives 14, plus the node's origin.
            hit->point.Set4(centre.x, centre.y,
                            contact.point.z + RestLift(h, radius) + origin.z, 0.0f);
            return true;
        });
    });
}
