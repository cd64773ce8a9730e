#pragma once

#include <cstdint>

// The camp's status gauges: the four corner colours (RGB) of the HP, EP,
// CP and experience bars (in the order of CampStatusKind, experience
// last), and the filled width of a bar.
namespace camp_gauges {

constexpr uint32_t kCorners[4][4] = {
    {0xFFAA00, 0xFFEE88, 0xBC540A, 0xEE8833}, // HP
    {0x80BBFF, 0xAAEEFF, 0x2030DF, 0x5070FF}, // EP
    {0xAAAA00, 0xEEEE80, 0x384000, 0x586000}, // CP
    {0x60B000, 0xDDFFAA, 0x2B6C00, 0x4B8C00}, // experience
};

// The filled part of a bar `fullWidth` wide for value / maximum, worked out
// in 64 bits; none for a maximum of 0.
constexpr int32_t FilledWidth(int32_t fullWidth, uint32_t value, uint32_t maximum)
{
    return maximum == 0 ? 0
                        : static_cast<int32_t>(static_cast<uint64_t>(fullWidth) * value / maximum);
}

} // namespace camp_gauges
