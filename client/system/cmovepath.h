#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "system/cvector.h"

// The path of one scripted movement: the mover's start and up to three
// commanded points, joined by a cubic Hermite curve. Each point's parameter
// is its share of the path length run so far (0 at the first, 1 at the
// last).
struct CMovePath {
    static constexpr int kMaxPoints = 4;

    CVector m_point[kMaxPoints];
    float m_param[kMaxPoints] = {};
    int32_t m_count = 0;

    void Clear();
    // A point beyond the fourth is ignored.
    void AddPoint(const CVector& point);
    // Sum of the distances between consecutive points.
    float GetLength() const;
    void ComputeParams();
    // The curve's point at path parameter t (x, y, z and w); the last point
    // at or beyond the last parameter. Writes nothing for fewer than two
    // points.
    void GetPoint(CVector& out, float t) const;
};

static_assert(std::is_standard_layout_v<CMovePath> && std::is_trivially_copyable_v<CMovePath>);
static_assert(sizeof(CMovePath) == 84);
static_assert(offsetof(CMovePath, m_param) == 64);
static_assert(offsetof(CMovePath, m_count) == 80);
