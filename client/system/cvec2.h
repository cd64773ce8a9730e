#pragma once

#include <type_traits>

// Two floats, a 2D point or offset.
struct CVec2 {
    float x;
    float y;

    CVec2& Set(float vx, float vy)
    {
        x = vx;
        y = vy;
        return *this;
    }
    // Writes this + other into out.
    CVec2& Add(CVec2& out, const CVec2& other) const
    {
        out.x = x + other.x;
        out.y = y + other.y;
        return out;
    }
};

static_assert(sizeof(CVec2) == 8);
static_assert(std::is_standard_layout_v<CVec2> && std::is_trivial_v<CVec2>);
