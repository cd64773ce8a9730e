// Moving a sphere through the collision parts of a model tree.
//
// MoveSphere resolves one move from `start` by `move`: on ground nodes
// (0x4000000) the sphere is lifted onto the surface and keeps its horizontal
// speed, on other nodes it is pushed back out along the plane normal and
// slides, never moving further than the move asked. Kind 0 moves, 1 and 3
// answer 1 at the first contact (3 and `edges` also take edge contacts), 2
// only measures the highest ground under the start. Nodes of groups other
// than 0 and 80001 go to the window's hit callback instead.
//
// HitSpherePath steps a sphere along path offsets (relative to base +
// mover), reports ground and group contacts and may push the path out of
// walls, advancing the step past blocked offsets.
#include <algorithm>
#include <cmath>

#include "graphics/cmodelnode.h"
#include "graphics/collision_query.h"
#include "platform/cwindow.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kMaxResponses = 8;
// Starting height of the floor, low enough that clamping a target to it changes nothing until real
// ground has been recorded.
constexpr float kStartFloor = -9999.0f;
// Extra gap left beyond the radius when a contact is resolved, so the sphere ends clear of the
// surface instead of exactly on it.
constexpr float kLift = 1.0f;
constexpr int32_t kGroupRangeFirst = 50000;
// The move range includes 50100 while the path range stops at 50099, so the two limits are not
// interchangeable.
constexpr int32_t kMoveGroupRangeLast = 50100;
constexpr int32_t kPathGroupRangeLast = 50099;
constexpr int32_t kHit80000Limit = 75;
constexpr int32_t kMaxPushes = 500;
constexpr float kPushStep = 4.0f;
constexpr uint32_t kFlagEndsPath = 0x10;
constexpr int32_t kModeAllGroups = 0x4;

// A triangle that answered within one move.
struct stContactKey {
    int32_t node;
    int32_t part;
    int32_t tri;
};

// The node-index list of a query: filled when its first entry is -1, each
// index written over the previous -1 and followed by a new one, within the
// capacity (entries and the closing -1).
class NodeListing {
public:
    NodeListing(int16_t* list, int32_t capacity)
        : m_list(list), m_capacity(capacity), m_on(list != nullptr && capacity > 0 && list[0] == -1)
    {
    }
    bool On() const { return m_on; }
    void Add(int32_t index)
    {
        // Room is needed for the index and the closing -1. With a capacity of 4, three indices
        // fit; at a count of 3 the test is 5 > 4 and the index is dropped, leaving the list
        // closed.
        if (!m_on || m_count + 2 > m_capacity) {
            return;
        }
        m_list[m_count++] = static_cast<int16_t>(index);
        m_list[m_count] = -1;
    }

private:
    int16_t* m_list;
    int32_t m_capacity;
    int32_t m_count = 0;
    bool m_on;
};

// Filter 0 admits group 0 alone, filter 1 adds kGroupPlainToo and the range 50000 to 50100, and
// other values admit all groups.
bool AdmittedByMoveFilter(int32_t group, int32_t filter)
{
    if (filter == 0) {
        return group == 0;
    }
    if (filter == 1) {
        return group == 0 || group == CModelNode::kGroupPlainToo ||
               (group >= kGroupRangeFirst && group <= kMoveGroupRangeLast);
    }
    return true;
}

// The first edge of (0, 1), (0, 2), (2, 1) within r of p, with its nearest
// point.
bool EdgeContact(const stCollideTri& tri, const CVector& p, float r, CVector* nearest)
{
    static constexpr int32_t kEdges[3][2] = {{0, 1}, {0, 2}, {2, 1}};
    for (const auto& edge : kEdges) {
        // Squared lengths are compared, which saves a root. The search ends at the first edge in
        // reach, which need not be the closest one.
        if (p.ClosestOnSegmentSq(tri.v[edge[0]], tri.v[edge[1]], *nearest) < r * r) {
            return true;
        }
    }
    return false;
}

bool SweptBoxOverlapsStrictly(const CVector& t, const CVector& v, float r, const CModelNode& node)
{
    const float* lo = &node.m_box[0].x;
    const float* hi = &node.m_box[1].x;
    const float a[3] = {t.x, t.y, t.z};
    const float b[3] = {v.x, v.y, v.z};
    for (int32_t k = 0; k < 3; ++k) {
        // Boxes that only share a face do not count. A sweep from 0 to 10 with radius 2 spans -2
        // to 12, and a node box starting at 12 fails because 12 > 12 is false.
        if (!(std::max(a[k], b[k]) + r > lo[k] && std::min(a[k], b[k]) - r < hi[k])) {
            return false;
        }
    }
    return true;
}

// One move's state in world space, with the current node's view of it.
struct stMove {
    // The start stays fixed for the whole move. Each response replaces the target, and m is then
    // taken again as target minus start.
    CVector start;
    CVector target;
    CVector m;
    float floor = kStartFloor;
    stContactKey contacts[kMaxResponses] = {};
    int32_t numContacts = 0;
    bool touched = false;

    // A recorded triangle is left out for the rest of the move, so it cannot correct the target
    // twice.
    bool Answered(const stContactKey& key) const
    {
        for (int32_t k = 0; k < numContacts; ++k) {
            if (contacts[k].node == key.node && contacts[k].part == key.part &&
                contacts[k].tri == key.tri) {
                return true;
            }
        }
        return false;
    }
    // Records a response; false when it is the eighth.
    bool Record(const stContactKey& key)
    {
        // The eighth key still fits, at index 7. Callers must stop on false, as another call would
        // write past the array.
        contacts[numContacts++] = key;
        return numContacts < kMaxResponses;
    }
};

} // namespace

// Tests the sphere at the end of the move and corrects that end contact by contact, each later
// triangle seeing the corrected target. Answers 1 when a contact was recorded and 0 when there was
// none or the move was given up. The touched outputs are written only on contact, so the caller
// has to preset them. When kind 1 or 3 finds a contact, positionOut is left as it was.
int CModelNode::MoveSphere(CVector* positionOut, const CVector& start, const CVector& move,
                           float radius, int32_t callbackMode, int32_t groupFilter,
                           int32_t callBack, int32_t groundOnly, int32_t* touchedOut,
                           CModelNode** touchedNodeOut, int16_t* nodeList,
                           int32_t nodeListCapacity, int32_t kind, int32_t edges)
{
    stMove mv;
    mv.start = start;
    mv.target = start + move;
    mv.m = move;
    const CVector up(0.0f, 0.0f, 1.0f);
    const bool takeEdges = (kind == 0 && edges != 0) || kind == 3;
    CWindow* window = CWindow::Device();
    NodeListing listing(nodeList, nodeListCapacity);
    const CellTestScope cells(*this);
    // Without node lists the loop does not run, and the full move is accepted with answer 0.
    for (int32_t i = 0; m_haslists != 0 && i < m_numlist0; ++i) {
        CModelNode& node = *m_list0[i];
        if (!AdmittedByMoveFilter(node.m_group, groupFilter) || !HasCollisionParts(node) ||
            (node.m_flags & kFlagSpecial) == 0 ||
            (groundOnly != 0 && (node.m_flags & kFlagGround) == 0) || !cells.Passes(node)) {
            continue;
        }
        const CVector origin = NodeOrigin(node);
        // Only the node's origin is subtracted, so t (the target) and v (the start) are compared
        // with the node's boxes and triangles without any rotation.
        CVector t = mv.target - origin;
        CVector v = start - origin;
        stQueryBox box = stQueryBox::Around(t, radius);
        if (!box.Overlaps(node.m_box[0], node.m_box[1])) {
            // A node crossed on the way but not reached at the end is put on the list without
            // having its triangles tested.
            if (listing.On() && SweptBoxOverlapsStrictly(t, v, radius, node)) {
                listing.Add(i);
            }
            continue;
        }
        listing.Add(i);
        const bool ground = (node.m_flags & kFlagGround) != 0;
        const bool reported = node.m_group != 0 && node.m_group != kGroupPlainToo;
        int result = -1;
        int32_t uncounted = 0;
        ForEachPartTriangle(node, box, &uncounted, [&](const stCollisionTri& raw, int32_t p,
                                                       int32_t k) {
            const stContactKey key{i, p, k};
            if (mv.Answered(key)) {
                return true;
            }
            const stCollideTri tri = stCollideTri::FromPart(raw);
            // The distance to the endless plane is checked first, as a cheap rejection before the
            // inside and edge tests.
            if (radius <= tri.plane.AbsDistance(t)) {
                return true;
            }
            CVector c = t;
            const bool inside = t.InTriangle(tri.v[0], tri.v[1], tri.v[2]);
            if (!inside && (!takeEdges || !EdgeContact(tri, t, radius, &c))) {
                return true;
            }
            // This comes before the group check, so for kinds 1 and 3 a node of a reporting group
            // counts as a contact and its callback is not called.
            if (kind == 1 || kind == 3) {
                result = 1;
                return false;
            }
            if (reported) {
                if (callBack != 0 && window != nullptr && window->m_hitcallback != nullptr) {
                    window->m_hitcallback(node.m_group, &node, 0, callbackMode);
                }
                // The result stays -1, so the walk leaves this node after one report and the move
                // continues with the next node.
                return false;
            }
            CVector p2;
            if (ground) {
                // Moves c along the vertical onto the plane, giving the ground height under the
                // centre. A vertical plane has no such point and is skipped. For an edge contact c
                // is already the nearest edge point.
                if (inside && tri.plane.IntersectLine(c, t, up) == 0) {
                    return true;
                }
                const float worldZ = c.z + origin.z;
                // Keeps the highest ground that lies below the start. With the start at 50 and
                // ground at 10, 30 and 60, the floor becomes 30.
                if (mv.floor < worldZ && worldZ < start.z) {
                    mv.floor = worldZ;
                }
                // On a steep slope the plane can be within the radius although the ground straight
                // below is far away. With radius 10, a centre 12 above the point is left alone,
                // since 12 > 11; the floor has been updated all the same.
                if (t.z - c.z > radius + kLift) {
                    return true;
                }
                mv.touched = true;
                if (touchedNodeOut != nullptr) {
                    *touchedNodeOut = &node;
                }
                if (touchedOut != nullptr) {
                    *touchedOut = 1;
                }
                if (kind == 2) {
                    return true;
                }
                const float h2 = (c.x - t.x) * (c.x - t.x) + (c.y - t.y) * (c.y - t.y);
                // Rests the sphere on the contact point, whose horizontal distance squared is h2.
                // With radius 5 and a point 3 to the side, the root of 25 - 9 is 4, so the centre
                // goes 4 + 1 = 5 above it. The max keeps rounding from producing a negative root.
                p2.Set3(t.x, t.y, c.z + std::sqrt(std::max(radius * radius - h2, 0.0f)) + kLift);
                // Too many responses mean no stable position was found, so the sphere goes back to
                // its start.
                if (!mv.Record(key)) {
                    *positionOut = start;
                    result = 0;
                    return false;
                }
                const CVector n2 = p2 - v;
                const float across = n2.LengthXY();
                // A purely vertical move has no horizontal length to keep, and the test avoids
                // dividing by zero.
                if (across > 0.0f) {
                    p2 = v + n2 * (mv.m.LengthXY() / across);
                }
                mv.target = p2 + origin;
                mv.target.z = std::max(mv.target.z, mv.floor);
                t = mv.target - origin;
            } else {
                // Touching anything but ground ends a measurement with answer 1 and touchedOut 0,
                // without writing positionOut.
                if (kind == 2) {
                    if (touchedOut != nullptr) {
                        *touchedOut = 0;
                    }
                    result = 1;
                    return false;
                }
                const float nz = tri.plane.c;
                CVector n = tri.Normal();
                n.Normalize();
                // Finds where the line of the move through t meets the plane. A move parallel to
                // the plane has no such point and gets no response.
                if (tri.plane.IntersectLine(c, t, mv.m) == 0) {
                    return true;
                }
                // n2 is the new move: from the start to a point radius + 1 off the plane, measured
                // along the unit normal from the crossing.
                CVector n2 = c + n * (radius + kLift) - v;
                // The response may not climb or sink faster than the move. With m.z -2 and n2.z -5
                // the result is -2; with 3 and 7 it is 3. Otherwise, rising against a face that
                // looks down or sinking into one that looks up is flattened to 0.
                if ((mv.m.z < 0.0f && mv.m.z > n2.z) || (mv.m.z > 0.0f && mv.m.z < n2.z)) {
                    n2.z = mv.m.z;
                } else if ((n2.z > 0.0f && nz < 0.0f) || (n2.z < 0.0f && nz > 0.0f)) {
                    n2.z = 0.0f;
                }
                if (!mv.Record(key)) {
                    *positionOut = start;
                    result = 0;
                    return false;
                }
                const float lengthM = mv.m.Length();
                const float lengthN = n2.Length();
                // Shortens the response to the length of the move: a move of 10 and a response of
                // 12.5 give a factor of 0.8. A shorter response is kept, and a zero one is not
                // divided.
                p2 = v + (lengthM > lengthN || lengthN == 0.0f ? n2 : n2 * (lengthM / lengthN));
                mv.target = p2 + origin;
                // The floor is applied after the length limit and overrides it. p2 is changed
                // along with the target because t is taken from it below.
                if (mv.floor > mv.target.z) {
                    mv.target.z = mv.floor;
                    p2.z = mv.floor - origin.z;
                }
                t = p2;
            }
            // Later contacts are limited by this corrected move, not by the one the caller asked
            // for.
            mv.m = mv.target - start;
            v = start - origin;
            box = stQueryBox::Around(t, radius);
            return true;
        });
        if (result >= 0) {
            return result;
        }
    }
    *positionOut = mv.target;
    // Kind 2 records no contacts, so reaching this point it answers 0. Ground is told through
    // touchedOut, and the height in z is the surface itself, not a sphere centre.
    if (kind == 2 && mv.touched) {
        positionOut->z = mv.floor;
    }
    return mv.numContacts > 0 ? 1 : 0;
}

namespace {

// Plain groups need only a flag from the mask. Other groups also need bit 4 of the mode, and then
// either number 1 or a group from 50000 to 50099. Mode 5 (4 + 1) thus takes all groups, mode 4 the
// plain ones and that range, and mode 1 only the plain ones.
bool TakesPartInPath(const CModelNode& node, int32_t mode, uint32_t mask)
{
    const int32_t number = mode & 3;
    const int32_t g = node.m_group;
    const bool plain = g == 0 || g == CModelNode::kGroupPlainToo;
    return ((mode & kModeAllGroups) != 0 || plain) &&
           (number == 1 || plain || (g >= kGroupRangeFirst && g <= kPathGroupRangeLast)) &&
           (mask & node.m_flags) != 0;
}

} // namespace

// Answers the current step when the walk finishes, -1 when ground, a path-ending node or the end
// of the path stops it, and -2 when the step advanced and more triangles remain. After -2 the
// caller has to query again, because earlier triangles were tested against the old offset. With
// push set, the caller's path offsets are changed.
int CModelNode::HitSpherePath(const CMatrix& mover, uint32_t mask, const CMatrix& base,
                              float radius, float* distanceOut, CVector* path,
                              int32_t pathLength, int32_t* step, float* boxCentreOut,
                              float* normalOut, int32_t mode, int32_t* groundOut, int32_t push,
                              CMatrix** groundMatrixOut, int16_t* nodeList,
                              int32_t nodeListCapacity)
{
    const stQueryCounters counters = stQueryCounters::Sphere();
    ++*counters.count;
    if (path == nullptr || *step < 0 || *step >= pathLength) {
        DebugPrint("CModelNode::HitSpherePath: step %d outside a path of %d\n", *step, pathLength);
        return *step;
    }
    CWindow* window = CWindow::Device();
    int32_t scratch[2] = {};
    // Without a window the counts go to scratch, so the loops below need no null test.
    int32_t* triCounter = window != nullptr ? &window->m_pathchecktri : &scratch[0];
    int32_t* planeCounter = window != nullptr ? &window->m_pathcheckplane : &scratch[1];
    const int32_t number = mode & 3;
    const CellTestScope cells(*this);
    const CVector o = base.GetTranslation() + mover.GetTranslation();
    NodeListing listing(nodeList, nodeListCapacity);
    bool advanced = false;
    for (int32_t j = 0; j < m_numlist0; ++j) {
        CModelNode& node = *m_list0[j];
        if (!cells.Passes(node)) {
            continue;
        }
        // The letters CA are looked for behind a name prefix of 6 characters for a numbered cell
        // and 7 for kCellSpecial, or at the very front when the cell test is off.
        int32_t prefix = 0;
        if (cells.On() && node.m_cell < 64) {
            prefix = 6;
        } else if (cells.On() && node.m_cell == kCellSpecial) {
            prefix = 7;
        }
        const bool isCA = node.m_name[prefix] == 'C' && node.m_name[prefix + 1] == 'A';
        if ((node.m_flags & kFlagSpecial) == 0 || !HasCollisionParts(node)) {
            continue;
        }
        const bool ground = groundOut != nullptr && (node.m_flags & kFlagGround) != 0;
        const CVector origin = NodeOrigin(node);
        CVector p = o + path[*step] - origin;
        stQueryBox box = stQueryBox::Around(p, radius);
        if (!box.Overlaps(node.m_box[0], node.m_box[1])) {
            continue;
        }
        if (groundOut != nullptr) {
            *groundOut = 0;
        }
        // Listing comes before the group and mask test, so the list also holds nodes that take no
        // part in this path.
        listing.Add(j);
        if (!TakesPartInPath(node, mode, mask)) {
            continue;
        }
        int32_t tries = 0;
        for (int32_t pi = 0; pi < node.m_numvpacksp; ++pi) {
            const CIndexPackSP& part = node.m_vpackindexsp[pi];
            if (!box.Overlaps(part.m_min, part.m_max)) {
                continue;
            }
            for (int32_t ti = 0; part.m_tri != nullptr && ti < part.m_num; ++ti) {
                ++*triCounter;
                // The step moved on at an earlier triangle, so the walk stops at the next one,
                // before even testing its box.
                if (advanced) {
                    return -2;
                }
                const stCollisionTri& raw = part.m_tri[ti];
                if (!box.Overlaps(raw.m_box)) {
                    continue;
                }
                const stCollideTri tri = stCollideTri::FromPart(raw);
                // Repeats the same triangle after a push or an advance, until the sphere is clear
                // of it or the query ends.
                for (;;) {
                    const float d = tri.plane.AbsDistance(p);
                    if (radius <= d) {
                        break;
                    }
                    // Only the horizontal part of the normal is given. It is written once the
                    // plane is within the radius, before a touch is confirmed.
                    if (normalOut != nullptr) {
                        normalOut[0] = tri.plane.a;
                        normalOut[1] = tri.plane.b;
                        normalOut[2] = 0.0f;
                    }
                    ++*planeCounter;
                    float s = 0.0f;
                    if (!TouchesAt(tri, p, radius, d, &s)) {
                        break;
                    }
                    if (distanceOut != nullptr) {
                        *distanceOut = s;
                    }
                    if (node.m_group != 0 && (number == 1 || node.m_group != kGroupPlainToo)) {
                        if (number == 1 && node.m_group == kGroupCounted && window != nullptr) {
                            // Counting from 0, contacts 1 to 75 block like a wall. Contact 76
                            // raises the count to 76, and from then on this group is passed
                            // through while the count stays there.
                            if (window->m_hit80000 <= kHit80000Limit) {
                                ++window->m_hit80000;
                            }
                            if (window->m_hit80000 > kHit80000Limit) {
                                break;
                            }
                        } else {
                            // Number 0 passes these groups silently. The path-ending flag is
                            // looked at only after a callback was made.
                            if (number != 0 && window != nullptr &&
                                window->m_hitcallback != nullptr) {
                                window->m_hitcallback(node.m_group, &node, 0, number);
                                if ((node.m_flags & kFlagEndsPath) != 0) {
                                    return -1;
                                }
                            }
                            break;
                        }
                    }
                    if (ground) {
                        *groundOut = 1;
                        if (groundMatrixOut != nullptr) {
                            *groundMatrixOut = &node.m_world;
                        }
                        // The step is left as it was, so the caller can tell which offset met the
                        // ground.
                        return -1;
                    }
                    if (groundOut != nullptr) {
                        *groundOut = 0;
                    }
                    if (push != 0) {
                        CVector n = TriangleNormal(tri.v[0], tri.v[1], tri.v[2]);
                        n.Normalize();
                        // Pushes by a fixed 4 units and tests again. With radius 8 and the centre
                        // 1 in front of the plane, the distance goes to 5 and then 9, which is
                        // clear after two pushes.
                        path[*step] += n * kPushStep;
                        p = o + path[*step] - origin;
                        box = stQueryBox::Around(p, radius);
                        if (++tries <= kMaxPushes) {
                            continue;
                        }
                        // The 501st push on one node gives up: the offset is zeroed and treated as
                        // blocked. The count is kept across the node's triangles.
                        path[*step].Clear();
                    }
                    ++*step;
                    if (window != nullptr) {
                        window->m_hitca = isCA ? 1 : 0;
                    }
                    if (*step >= pathLength) {
                        if (boxCentreOut != nullptr) {
                            for (int32_t a = 0; a < 3; ++a) {
                                // Halves the sum of the lower and upper bounds, so 10 and 30 give
                                // 20. The node's origin is not added, which leaves the centre in
                                // node space.
                                boxCentreOut[a] = (static_cast<float>(raw.m_box[a]) +
                                                   static_cast<float>(raw.m_box[a + 3])) *
                                                  0.5f;
                            }
                        }
                        // The step now equals pathLength, which the check at the top rejects, so
                        // the caller must set it back before another query.
                        return -1;
                    }
                    p = o + path[*step] - origin;
                    box = stQueryBox::Around(p, radius);
                    advanced = true;
                }
            }
        }
    }
    return *step;
}
