/*
 * Checks the collision functions for pairs of boxes, spheres and cylinders. A box is given by its
 * two corners, a sphere by its centre with the radius in w, and a cylinder by its bounding box; a
 * position is added to each shape. The functions return 1 on contact and can write one push per
 * shape, built from the offset between the two and not from the depth of the overlap.
 */
#include <gtest/gtest.h>

#include "graphics/model_shapes.h"

namespace {

const CVector kCube[2] = {CVector(-1, -1, -1), CVector(1, 1, 1)};
const CVector kUnit[2] = {CVector(0, 0, 0), CVector(1, 1, 1)};
// A 2 x 2 cylinder from z 0 to 2 (radius 0.35361 x sqrt 8).
const CVector kColumn[2] = {CVector(-1, -1, 0), CVector(1, 1, 2)};

void ExpectVector(const CVector& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(ShapePairs, BoxesTouchingOnAFaceDoNotCollide)
{
    CVector a(9, 9, 9);
    // Along x the boxes cover 0 to 1 and 1 to 2, and a shared face is no overlap. On a miss the
    // outputs stay untouched, which the 9s show.
    EXPECT_EQ(ShapeBoxBox(kUnit, CVector(), kUnit, CVector(1, 0, 0), &a, nullptr), 0);
    EXPECT_EQ(ShapeBoxBox(kUnit, CVector(), kUnit, CVector(0, 0, -1), &a, nullptr), 0);
    ExpectVector(a, 9, 9, 9);
    CVector b;
    EXPECT_EQ(ShapeBoxBox(kUnit, CVector(), kUnit, CVector(0.5f, 0.25f, 0), &a, &b), 1);
    ExpectVector(a, -0.5f, -0.25f, 0);
    ExpectVector(b, 0.5f, 0.25f, 0);
}

TEST(ShapePairs, SphereSphereWritesBothPushesEvenApart)
{
    const CVector sphere(0, 0, 1, 1); // effective radius 0.578
    CVector a;
    CVector b;
    EXPECT_EQ(ShapeSphereSphere(sphere, CVector(), sphere, CVector(5, 0, 0), &a, &b), 0);
    ExpectVector(a, -5, 0, 0);
    ExpectVector(b, 5, 0, 0);
    // Two effective radii of 0.578 reach 1.156, so 1.15 touches and 1.16 does not.
    EXPECT_EQ(ShapeSphereSphere(sphere, CVector(), sphere, CVector(1.15f, 0, 0), &a, &b), 1);
    EXPECT_EQ(ShapeSphereSphere(sphere, CVector(), sphere, CVector(1.16f, 0, 0), &a, &b), 0);
}

TEST(ShapePairs, CylinderOfATwoByTwoBox)
{
    EXPECT_NEAR(ShapeCylinderRadius(kColumn), 1.0002f, 1e-4f);
}

TEST(ShapePairs, BoxSphereKeepsTheAxesOfItsContactsAndScalesZ)
{
    struct Case {
        CVector centre;
        int touching;
        CVector pushA;
        CVector pushB;
    };
    const Case cases[] = {
        // Inside the z-y rectangle (keeps x), on the x = max edge of x-y.
        {CVector(1.3f, 0.2f, 0.5f), 1, CVector(-1.3f, 0, 0), CVector(1.3f, 0, 0)},
        // Over the top: only z, scaled by 0.01 for B.
        {CVector(0.2f, 0.3f, 1.3f), 1, CVector(0, 0, -1.3f), CVector(0, 0, 0.013f)},
        // Near a corner: z-y finds z = max z before y = max y.
        {CVector(1.2f, 1.2f, 0.5f), 1, CVector(-1.2f, 0, -0.5f), CVector(1.2f, 0, 0.005f)},
        {CVector(1.5f, 1.5f, 1.5f), 0, CVector(), CVector()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << " " << c.centre.y << " " << c.centre.z);
        CVector a;
        CVector b;
        // The centre is split between the shape (-4) and its position (+4), so the result is right
        // only if the two are added.
        const CVector sphere(c.centre.x - 4, c.centre.y, c.centre.z, 1);
        ASSERT_EQ(ShapeBoxSphere(kCube, CVector(), sphere, CVector(4, 0, 0), &a, &b), c.touching);
        ExpectVector(a, c.pushA.x, c.pushA.y, c.pushA.z);
        ExpectVector(b, c.pushB.x, c.pushB.y, c.pushB.z);
    }
}

TEST(ShapePairs, BoxCylinderByRectangleEdgesAndStrictHeights)
{
    CVector a;
    CVector b;
    // The half width 1 and the radius 1.0002 reach 2.0002: 1.9 touches, 2.1 does not.
    EXPECT_EQ(ShapeBoxCylinder(kCube, CVector(), kColumn, CVector(1.9f, 0, 0), &a, &b), 1);
    ExpectVector(a, -1.9f, 0, 0);
    ExpectVector(b, 1.9f, 0, 0);
    EXPECT_EQ(ShapeBoxCylinder(kCube, CVector(), kColumn, CVector(0, 0, -0.5f), &a, &b), 1);
    ExpectVector(b, 0, 0, -0.5f);
    EXPECT_EQ(ShapeBoxCylinder(kCube, CVector(), kColumn, CVector(2.1f, 0, 0), &a, &b), 0);
    // Raised by 1, the column starts at z 1, just where the box ends, and equal heights do not
    // count.
    EXPECT_EQ(ShapeBoxCylinder(kCube, CVector(), kColumn, CVector(0, 0, 1), &a, &b), 0);
}

TEST(ShapePairs, CylinderCylinderAndCylinderSphere)
{
    CVector a;
    CVector b;
    // Two radii make 2.0003, so 2 touches and 2.001 misses. The height difference of 1 does not
    // enter the pushes.
    EXPECT_EQ(ShapeCylinderCylinder(kColumn, CVector(), kColumn, CVector(2, 0, 1), &a, &b), 1);
    ExpectVector(a, -2, 0, 0);
    ExpectVector(b, 2, 0, 0);
    EXPECT_EQ(ShapeCylinderCylinder(kColumn, CVector(), kColumn, CVector(2.001f, 0, 0), &a, &b),
              0);
    EXPECT_EQ(ShapeCylinderCylinder(kColumn, CVector(), kColumn, CVector(0, 0, 2), &a, &b), 0);

    const CVector sphere(0, 0, 1, 1);
    // The reach is 1.0002 + 0.578 = 1.578, between 1.5 and 1.6. The sphere's height of 1 goes into
    // A's push and not into B's.
    EXPECT_EQ(ShapeCylinderSphere(kColumn, CVector(), sphere, CVector(1.5f, 0, 0), &a, &b), 1);
    ExpectVector(a, -1.5f, 0, -1);
    ExpectVector(b, 1.5f, 0, 0);
    EXPECT_EQ(ShapeCylinderSphere(kColumn, CVector(), sphere, CVector(1.6f, 0, 0), &a, &b), 0);
    // Above the top, the z-y projection misses the square and its edges.
    EXPECT_EQ(ShapeCylinderSphere(kColumn, CVector(), sphere, CVector(0, 0, 1.6f), &a, &b), 0);
}

} // namespace
