#pragma once

#include <type_traits>

// A four-float value with three further words beside it, 28 bytes, all zero
// when made. The fog keeps its timed-change and map records in this form:
// the colour in the value and near, far and density in the three words.
struct TimedVec4 {
    float m_afValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_afCount[3] = {0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(TimedVec4) == 28);
static_assert(std::is_trivially_copyable_v<TimedVec4>);
