#pragma once

#include "system/cvector.h"

// Where segment a-b crosses the plane n.p + d = 0 (n of unit length): the
// fraction t of the way from a (0 to 1). False when the segment stays on one
// side or runs along the plane (|n.(b - a)| below 0.0001).
bool SegmentCrossesPlane(const CVector& a, const CVector& b, const CVector& n, float d, float* t);

// Whether segment a-b crosses triangle v0, v1, v2: the crossing of the
// triangle's plane, then the inside test (edges count as inside). The
// crossing point goes to `point` when given.
bool SegmentHitsTriangle(const CVector& a, const CVector& b, const CVector& v0, const CVector& v1,
                         const CVector& v2, CVector* point);
