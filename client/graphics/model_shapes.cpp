// The six pair tests between box, cylinder and sphere collision shapes.
#include "graphics/model_shapes.h"

#include <cmath>

namespace {

// Where a point of a projection lies against a rectangle u0..u1 x v0..v1.
enum class RectContact {
    None,
    Inside, // strictly inside
    EdgeV,  // within the radius of an edge of constant v
    EdgeU,  // within the radius of an edge of constant u
};

// Strictly inside, else the first edge (v = v0, u = u1, v = v1, u = u0) the
// point lies closer to than the radius (r2 its square).
RectContact ProjectOnRect(float u, float v, float u0, float u1, float v0, float v1, float r2)
{
    // A point exactly on an edge fails this test and falls through to the edge distances, where it
    // counts if the radius is above zero.
    if (u0 < u && u < u1 && v0 < v && v < v1) {
        return RectContact::Inside;
    }
    const CVector p(u, v, 0.0f);
    // The order of the edges settles the corners. With a rectangle 0..10 x 0..10 and radius 2, the
    // point (11, 11) has squared distance 2 to both the u1 and the v1 edge; u1 is tried first, so
    // the answer is EdgeU. Near the other three corners an edge of constant v is tried first and
    // gives EdgeV.
    if (p.DistSqToSegment2D(u0, v0, u1, v0) < r2) {
        return RectContact::EdgeV;
    }
    if (p.DistSqToSegment2D(u1, v0, u1, v1) < r2) {
        return RectContact::EdgeU;
    }
    if (p.DistSqToSegment2D(u0, v1, u1, v1) < r2) {
        return RectContact::EdgeV;
    }
    if (p.DistSqToSegment2D(u0, v0, u0, v1) < r2) {
        return RectContact::EdgeU;
    }
    return RectContact::None;
}

// Sets the flag of the contact found (none for Inside without `inside`);
// false when there is none.
bool Keep(RectContact contact, bool* inside, bool* edgeV, bool* edgeU)
{
    // A null flag means that the contact counts but keeps no axis, so the answer below depends on
    // the contact and not on the flag.
    bool* flag = contact == RectContact::Inside  ? inside
                 : contact == RectContact::EdgeV ? edgeV
                 : contact == RectContact::EdgeU ? edgeU
                                                 : nullptr;
    if (flag != nullptr) {
        *flag = true;
    }
    return contact != RectContact::None;
}

// Moves a box corner or sphere centre to world space. w becomes 0, so the radius a sphere carries
// in w does not end up in the point.
CVector Placed(const CVector& local, const CVector& pos)
{
    return {local.x + pos.x, local.y + pos.y, local.z + pos.z, 0.0f};
}

// The world midpoint of the two box corners, which differs from `pos` when the box is not centred
// on its node.
CVector BoxCentre(const CVector box[2], const CVector& pos)
{
    return {pos.x + (box[0].x + box[1].x) * 0.5f, pos.y + (box[0].y + box[1].y) * 0.5f,
            pos.z + (box[0].z + box[1].z) * 0.5f, 0.0f};
}

// The vector that leads from `from` to `to`; the end point is the first argument.
CVector Between(const CVector& to, const CVector& from)
{
    return {to.x - from.x, to.y - from.y, to.z - from.z, 0.0f};
}

// The strict overlap of the height ranges of two placed boxes.
bool HeightsOverlap(const CVector boxA[2], const CVector& posA, const CVector boxB[2],
                    const CVector& posB)
{
    return posB.z + boxB[0].z < posA.z + boxA[1].z && posB.z + boxB[1].z > posA.z + boxA[0].z;
}

void Write(CVector* out, const CVector& value)
{
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace

// For a 2 x 2 box the diagonal is about 2.828 and the radius about 1.0. A long, narrow box also
// gets a round footprint, sized by its diagonal.
float ShapeCylinderRadius(const CVector box[2])
{
    const float dx = box[1].x - box[0].x;
    const float dy = box[1].y - box[0].y;
    return kShapeCylinderScale * std::sqrt(dx * dx + dy * dy);
}

// Overlap on all three axes is a touch. The pushes are the full difference of the centres, not the
// depth of the overlap, so a caller gets a direction and must not move a shape by the raw length.
int ShapeBoxBox(const CVector boxA[2], const CVector& posA, const CVector boxB[2],
                const CVector& posB, CVector* pushA, CVector* pushB)
{
    const CVector minA = Placed(boxA[0], posA);
    const CVector maxA = Placed(boxA[1], posA);
    const CVector minB = Placed(boxB[0], posB);
    const CVector maxB = Placed(boxB[1], posB);
    if (!(minB.x < maxA.x && maxB.x > minA.x && minB.y < maxA.y && maxB.y > minA.y &&
          minB.z < maxA.z && maxB.z > minA.z)) {
        return 0;
    }
    const CVector centreA = BoxCentre(boxA, posA);
    const CVector centreB = BoxCentre(boxB, posB);
    Write(pushA, Between(centreA, centreB));
    Write(pushB, Between(centreB, centreA));
    return 1;
}

// Treats the cylinder as a circle around posB in the x-y plane, tested against the box's
// footprint, and then compares the height ranges. The circle is centred on posB itself, not on the
// middle of boxB.
int ShapeBoxCylinder(const CVector boxA[2], const CVector& posA, const CVector boxB[2],
                     const CVector& posB, CVector* pushA, CVector* pushB)
{
    const float radius = ShapeCylinderRadius(boxB);
    const CVector minA = Placed(boxA[0], posA);
    const CVector maxA = Placed(boxA[1], posA);
    if (ProjectOnRect(posB.x, posB.y, minA.x, maxA.x, minA.y, maxA.y, radius * radius) ==
            RectContact::None ||
        !HeightsOverlap(boxA, posA, boxB, posB)) {
        return 0;
    }
    const CVector centreA = BoxCentre(boxA, posA);
    CVector push = Between(centreA, posB);
    // A's push is flattened to the x-y plane; B's, built separately below, keeps its z.
    push.z = 0.0f;
    Write(pushA, push);
    Write(pushB, Between(posB, centreA));
    return 1;
}

// Projects both shapes on three planes and needs a contact in each one. The contacts also choose
// which axes the pushes keep, so the sphere is pushed off the side it lies against.
int ShapeBoxSphere(const CVector boxA[2], const CVector& posA, const CVector& sphereB,
                   const CVector& posB, CVector* pushA, CVector* pushB)
{
    const CVector c = Placed(sphereB, posB);
    const float radius = kShapeSphereScale * sphereB.w;
    const float r2 = radius * radius;
    const CVector lo = Placed(boxA[0], posA);
    const CVector hi = Placed(boxA[1], posA);
    // The flags gather over the three tests. With a box 0..10 on each axis, a sphere centre (12,
    // 5, 5) and an effective radius of 3, z-y is Inside and keeps x, z-x finds the edge x = 10 and
    // keeps x, and x-y finds the same edge and keeps x; the push then runs along x alone. A centre
    // inside in all three projections keeps x and z.
    bool keepX = false;
    bool keepY = false;
    bool keepZ = false;
    // z-y: inside keeps x, the edges y or z; z-x: inside keeps nothing, the
    // edges x or z; x-y: inside keeps z, the edges y or x.
    if (!Keep(ProjectOnRect(c.z, c.y, lo.z, hi.z, lo.y, hi.y, r2), &keepX, &keepY, &keepZ) ||
        !Keep(ProjectOnRect(c.z, c.x, lo.z, hi.z, lo.x, hi.x, r2), nullptr, &keepX, &keepZ) ||
        !Keep(ProjectOnRect(c.x, c.y, lo.x, hi.x, lo.y, hi.y, r2), &keepZ, &keepY, &keepX)) {
        return 0;
    }
    const CVector centreA = BoxCentre(boxA, posA);
    // Takes the vector by value, so each push is masked on its own copy with the same flags.
    const auto kept = [&](CVector v) {
        v.x = keepX ? v.x : 0.0f;
        v.y = keepY ? v.y : 0.0f;
        v.z = keepZ ? v.z : 0.0f;
        return v;
    };
    Write(pushA, kept(Between(centreA, c)));
    CVector push = kept(Between(c, centreA));
    push.z *= 0.01f;
    Write(pushB, push);
    return 1;
}

// Compares the distance of the two positions in the x-y plane with the sum of the radii, then the
// height ranges. Two cylinders from 2 x 2 boxes touch when their positions are less than about 2
// apart and their heights overlap.
int ShapeCylinderCylinder(const CVector boxA[2], const CVector& posA, const CVector boxB[2],
                          const CVector& posB, CVector* pushA, CVector* pushB)
{
    const float reach = ShapeCylinderRadius(boxA) + ShapeCylinderRadius(boxB);
    if (!(reach * reach > posA.DistanceSq2D(posB)) || !HeightsOverlap(boxA, posA, boxB, posB)) {
        return 0;
    }
    Write(pushA, CVector(posA.x - posB.x, posA.y - posB.y, 0.0f));
    Write(pushB, CVector(posB.x - posA.x, posB.y - posA.y, 0.0f));
    return 1;
}

// Tests the view from above first, circle against circle, then the two side views, in which the
// cylinder is a rectangle of its height by its diameter. All three must find a contact.
int ShapeCylinderSphere(const CVector boxA[2], const CVector& posA, const CVector& sphereB,
                        const CVector& posB, CVector* pushA, CVector* pushB)
{
    const float radiusA = ShapeCylinderRadius(boxA);
    const float radiusB = kShapeSphereScale * sphereB.w;
    const CVector c = Placed(sphereB, posB);
    const CVector axis(posA.x, posA.y + (boxA[0].y + boxA[1].y) * 0.5f, posA.z);
    const float reach = radiusA + radiusB;
    if (!(reach * reach > c.DistanceSq2D(axis))) {
        return 0;
    }
    const float bottom = posA.z + boxA[0].z;
    const float top = posA.z + boxA[1].z;
    const float r2 = radiusB * radiusB;
    // Here u is the height and v the horizontal axis. Inside and both edge kinds count alike,
    // since the pushes below do not depend on where the contact lies.
    if (ProjectOnRect(c.z, c.y, bottom, top, posA.y - radiusA, posA.y + radiusA, r2) ==
            RectContact::None ||
        ProjectOnRect(c.z, c.x, bottom, top, posA.x - radiusA, posA.x + radiusA, r2) ==
            RectContact::None) {
        return 0;
    }
    Write(pushA, Between(axis, c));
    CVector push = Between(c, axis);
    // The sphere's push stays horizontal, while the cylinder's keeps its z.
    push.z = 0.0f;
    Write(pushB, push);
    return 1;
}

// Because the pushes are written before the distance is tested, a caller has to look at the answer
// before using them.
int ShapeSphereSphere(const CVector& sphereA, const CVector& posA, const CVector& sphereB,
                      const CVector& posB, CVector* pushA, CVector* pushB)
{
    const CVector centreA = Placed(sphereA, posA);
    const CVector centreB = Placed(sphereB, posB);
    Write(pushA, Between(centreA, centreB));
    Write(pushB, Between(centreB, centreA));
    // Stored radii of 5 and 5 give a reach of 5.78, so centres 6 apart do not touch.
    const float reach = (sphereA.w + sphereB.w) * kShapeSphereScale;
    return centreA.DistanceSq(centreB) < reach * reach ? 1 : 0;
}
