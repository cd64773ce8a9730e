#pragma once

#include <cstdint>

// The instructions of a field attack script ("system/fachr%03d._bn"): an
// opcode byte followed by little-endian operands.
namespace FieldAttackOp {
constexpr uint8_t kEnd = 0;        // -
constexpr uint8_t kFrame = 1;      // byte frame
constexpr uint8_t kWait = 2;       // 16-bit ms
constexpr uint8_t kEffect = 3;     // 3 x s16 offset (x, up, y thousandths), 3 x s16 degrees, flags
constexpr uint8_t kSound = 4;      // 16-bit sound
constexpr uint8_t kRandomSound = 5; // 4 x 16-bit sound
constexpr uint8_t kPresses = 6;    // byte n
constexpr uint8_t kDash = 7;       // s16 speed x 1000, 16-bit ms
constexpr uint8_t kEffectAim = 0x01; // flags bit of kEffect: aim at the target

// The instruction's length with its operands; 0 for an unknown opcode.
constexpr int Length(uint8_t op)
{
    constexpr int kLengths[] = {1, 2, 3, 14, 3, 9, 2, 5};
    return op < sizeof(kLengths) / sizeof(kLengths[0]) ? kLengths[op] : 0;
}
} // namespace FieldAttackOp
