/*
 * Decodes typed values from a byte range through one cursor, m_position. The fixed-size reads and
 * Skip ask Take whether their bytes are left and only then advance. Failure is sticky: no method
 * sets m_ok back to true, so each later read is refused and gives zero or an empty text.
 */
#include "game/scenario/script_operands.h"

#include <cstring>

#include "system/debug_print.h"
#include "system/le_bytes.h"

ScriptOperands::ScriptOperands(const uint8_t* code, uint32_t size, uint32_t position)
    : m_code(code), m_size(code != nullptr ? size : 0), m_position(position)
{
    if (m_position > m_size) {
        m_position = m_size;
        m_ok = false;
    }
}

bool ScriptOperands::Take(uint32_t bytes)
{
    // Subtracting cannot wrap, as m_position never exceeds m_size; adding `bytes` to the position
    // could. With size 10 and position 8, a request for 4 finds 2 left and fails.
    if (!m_ok || m_size - m_position < bytes) {
        m_position = m_size;
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t ScriptOperands::U8()
{
    if (!Take(1)) {
        return 0;
    }
    return m_code[m_position++];
}

uint16_t ScriptOperands::U16()
{
    if (!Take(2)) {
        return 0;
    }
    const uint16_t value = ReadLE16(m_code + m_position);
    m_position += 2;
    return value;
}

uint32_t ScriptOperands::U32()
{
    if (!Take(4)) {
        return 0;
    }
    const uint32_t value = ReadLE32(m_code + m_position);
    m_position += 4;
    return value;
}

float ScriptOperands::F32()
{
    const uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void ScriptOperands::Text(char* out, size_t capacity)
{
    if (capacity > 0) {
        out[0] = '\0';
    }
    if (!Take(1)) {
        return;
    }
    const uint8_t* start = m_code + m_position;
    const auto* end =
        static_cast<const uint8_t*>(std::memchr(start, 0, m_size - m_position));
    const size_t length = end != nullptr ? static_cast<size_t>(end - start) : m_size - m_position;
    if (capacity > 0) {
        // One byte is kept for the terminator: capacity 4 cuts a text of 6 bytes to 3.
        const size_t copied = length < capacity ? length : capacity - 1;
        std::memcpy(out, start, copied);
        out[copied] = '\0';
        if (copied < length) {
            DebugPrint("script text of %zu bytes cut to %zu\n", length, copied);
        }
    }
    if (end == nullptr) {
        m_position = m_size;
        m_ok = false;
        return;
    }
    m_position += static_cast<uint32_t>(length) + 1;
}

void ScriptOperands::Skip(uint32_t bytes)
{
    if (Take(bytes)) {
        m_position += bytes;
    }
}

void ScriptOperands::Seek(uint32_t position)
{
    if (position > m_size) {
        m_position = m_size;
        m_ok = false;
        return;
    }
    // An earlier failure stays: reads from the new position are still refused.
    m_position = position;
}
