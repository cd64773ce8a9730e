/*
 * Assembles field attack scripts as bytes. The instruction methods append an opcode from
 * FieldAttackOp and then its operands, and return the object so that calls can be chained in
 * script order. Two-byte operands go through Put16, low byte first.
 */
#include "support/attack_script_asm.h"

#include "game/main/field/field_attack.h"

void AttackScriptAsm::Put16(uint16_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
}

AttackScriptAsm& AttackScriptAsm::Byte(uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

AttackScriptAsm& AttackScriptAsm::End()
{
    return Byte(FieldAttackOp::kEnd);
}

AttackScriptAsm& AttackScriptAsm::Frame(uint8_t frame)
{
    return Byte(FieldAttackOp::kFrame).Byte(frame);
}

AttackScriptAsm& AttackScriptAsm::Wait(uint16_t ms)
{
    Byte(FieldAttackOp::kWait);
    Put16(ms);
    return *this;
}

AttackScriptAsm& AttackScriptAsm::Effect(int16_t x, int16_t up, int16_t y, int16_t pitch,
                                         int16_t yaw, int16_t roll, uint8_t flags)
{
    Byte(FieldAttackOp::kEffect);
    // The six values are signed; the cast keeps their bit pattern, so -90 becomes 0xFFA6 and is
    // written as A6 FF. The whole instruction takes 1 + 12 + 1 = 14 bytes.
    for (int16_t v : {x, up, y, pitch, yaw, roll}) {
        Put16(static_cast<uint16_t>(v));
    }
    return Byte(flags);
}

AttackScriptAsm& AttackScriptAsm::Sound(uint16_t id)
{
    Byte(FieldAttackOp::kSound);
    Put16(id);
    return *this;
}

AttackScriptAsm& AttackScriptAsm::RandomSound(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    Byte(FieldAttackOp::kRandomSound);
    for (uint16_t v : {a, b, c, d}) {
        Put16(v);
    }
    return *this;
}

AttackScriptAsm& AttackScriptAsm::Presses(uint8_t n)
{
    return Byte(FieldAttackOp::kPresses).Byte(n);
}

AttackScriptAsm& AttackScriptAsm::Dash(int16_t speed, uint16_t ms)
{
    Byte(FieldAttackOp::kDash);
    // Signed like the values in Effect: a speed of -2 goes out as FE FF.
    Put16(static_cast<uint16_t>(speed));
    Put16(ms);
    return *this;
}
