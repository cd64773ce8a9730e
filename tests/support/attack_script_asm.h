#pragma once

#include <cstdint>
#include <vector>

// Assembles field attack scripts ("system/fachr%03d._bn") instruction by
// instruction, operands little-endian.
class AttackScriptAsm {
public:
    AttackScriptAsm& End();
    AttackScriptAsm& Frame(uint8_t frame);
    AttackScriptAsm& Wait(uint16_t ms);
    // Offset in thousandths (x, up, y), rotation in degrees.
    AttackScriptAsm& Effect(int16_t x, int16_t up, int16_t y, int16_t pitch, int16_t yaw,
                            int16_t roll, uint8_t flags);
    AttackScriptAsm& Sound(uint16_t id);
    AttackScriptAsm& RandomSound(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
    AttackScriptAsm& Presses(uint8_t n);
    // Speed x 1000 for ms.
    AttackScriptAsm& Dash(int16_t speed, uint16_t ms);
    // Any byte, e.g. an unknown opcode.
    AttackScriptAsm& Byte(uint8_t value);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    void Put16(uint16_t value);

    std::vector<uint8_t> m_bytes;
};
