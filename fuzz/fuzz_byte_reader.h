#pragma once

#include <cstddef>
#include <cstdint>

// Reads a harness's input from the front; zeros once it is used up.
class FuzzByteReader {
public:
    FuzzByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    bool Empty() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};
