#pragma once

#include <cstdint>
#include <cstring>

// Little-endian reads and writes of the fixed-width fields of file records.
// Byte by byte, so they work at any alignment and on any host.

inline uint16_t ReadLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline float ReadLEFloat(const uint8_t* p)
{
    const uint32_t bits = ReadLE32(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A signed 32-bit word in thousandths (how the data files store lengths,
// positions and times), as a float.
inline float ReadLEThousandths(const uint8_t* p)
{
    return static_cast<float>(static_cast<int32_t>(ReadLE32(p))) / 1000.0f;
}

inline void WriteLE16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteLE32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}
