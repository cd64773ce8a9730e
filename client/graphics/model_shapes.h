#pragma once

#include <cstdint>

#include "system/cvector.h"

// The collision shapes a node can carry, built from its bounding data: a box
// (its m_box placed at the node's position), a sphere (m_sphere: centre
// relative to the node's position, w the stored radius) or a vertical
// cylinder (from m_box). Positions are world points.
//
// Each pair test answers 1 when the two placed shapes touch, else 0; the
// comparisons are strict, so shapes that only meet on a face do not touch.
// The push vectors point from the other shape towards the shape they are
// written for and are written (when given) only on a touch, except by
// ShapeSphereSphere, which always writes them.

// The effective radius of a sphere shape per unit of its stored radius.
constexpr float kShapeSphereScale = 0.578f;
// A cylinder's radius per unit of its box's x-y diagonal (half the side of a
// square box).
constexpr float kShapeCylinderScale = 0.35361f;

// The radius of the cylinder of a box.
float ShapeCylinderRadius(const CVector box[2]);

int ShapeBoxBox(const CVector boxA[2], const CVector& posA, const CVector boxB[2],
                const CVector& posB, CVector* pushA, CVector* pushB);
// A is a box, B a cylinder.
int ShapeBoxCylinder(const CVector boxA[2], const CVector& posA, const CVector boxB[2],
                     const CVector& posB, CVector* pushA, CVector* pushB);
// A is a box, B a sphere. The pushes keep only the axes whose projection
// test found the contact; B's push has its z scaled by 0.01.
int ShapeBoxSphere(const CVector boxA[2], const CVector& posA, const CVector& sphereB,
                   const CVector& posB, CVector* pushA, CVector* pushB);
int ShapeCylinderCylinder(const CVector boxA[2], const CVector& posA, const CVector boxB[2],
                          const CVector& posB, CVector* pushA, CVector* pushB);
// A is a cylinder, B a sphere.
int ShapeCylinderSphere(const CVector boxA[2], const CVector& posA, const CVector& sphereB,
                        const CVector& posB, CVector* pushA, CVector* pushB);
int ShapeSphereSphere(const CVector& sphereA, const CVector& posA, const CVector& sphereB,
                      const CVector& posB, CVector* pushA, CVector* pushB);
