#pragma once

#include <cstddef>
#include <cstdint>

// Reads a command's operands from a script's code, little-endian at any
// alignment, and never past the code's end: a read that would go past it
// answers 0, leaves the position at the end and marks the reader failed, so
// a handler reads all its operands and then checks Ok() once.
class ScriptOperands {
public:
    ScriptOperands(const uint8_t* code, uint32_t size, uint32_t position);

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // A signed 32-bit operand in thousandths, as a float.
    float Milli() { return static_cast<float>(I32()) / 1000.0f; }
    float F32();
    // Copies a zero-terminated text into `out` (`capacity` bytes with the
    // terminator), cutting a longer one with a log line, and moves past its
    // terminator. A text without a terminator fails the reader; `out` then
    // holds what was copied.
    void Text(char* out, size_t capacity);
    void Skip(uint32_t bytes);

    uint32_t Position() const { return m_position; }
    // Continues reading at `position` (past the end fails the reader).
    void Seek(uint32_t position);
    bool Ok() const { return m_ok; }
    // Whether `position` lies inside the code.
    bool Holds(uint32_t position) const { return position < m_size; }

private:
    // True when `bytes` more bytes are there; otherwise fails the reader.
    bool Take(uint32_t bytes);

    const uint8_t* m_code;
    uint32_t m_size;
    uint32_t m_position;
    bool m_ok = true;
};
