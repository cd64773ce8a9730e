/*
 * Blends one pixel in three formats that differ only in their field table and byte count. Blend
 * checks the position, loads the pixel into a 32-bit word, runs it through BlendField once per
 * channel and stores it back. Bits that belong to no field pass through unchanged.
 */
#include "graphics/blend_pixel.h"

#include <cstring>

namespace {

constexpr int32_t kScreenWidth = 480;
constexpr int32_t kScreenHeight = 272;

// One colour field of `bits` bits at `shift` in `pixel`, blended toward
// `value` (already cut to the field).
uint32_t BlendField(uint32_t pixel, int shift, int bits, int32_t value, float weight)
{
    const uint32_t mask = (1u << bits) - 1;
    const float old = static_cast<float>((pixel >> shift) & mask);
    const float blended = (1.0f - weight) * old + weight * static_cast<float>(value);
    uint32_t field = 0;
    // Weights outside 0..1 can push the result out of the field, and converting such a float to
    // unsigned is undefined, so both ends are held first. Old 10 and new 25 at weight 0.5 give
    // 17.5, stored as 17.
    if (blended > 0.0f) {
        field = blended >= static_cast<float>(mask) ? mask : static_cast<uint32_t>(blended);
    }
    return (pixel & ~(mask << shift)) | field << shift;
}

// In the tables below, bits + drop is 8: a 5-bit field takes 200 as 200 >> 3 = 25.
struct stField {
    int shift;
    int bits;
    int drop; // low bits of the 8-bit channel the field does not hold
};

// Blends the pixel of `bytes` bytes at (x, y) field by field (red, green,
// blue).
int Blend(void* buffer, int32_t x, int32_t y, int32_t pitch, const int32_t rgb[3], float weight,
          int bytes, const stField (&fields)[3])
{
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) {
        return 0;
    }
    uint8_t* at = static_cast<uint8_t*>(buffer) + static_cast<intptr_t>(y) * pitch + x * bytes;
    uint32_t pixel = 0;
    // Copying just `bytes` bytes leaves the neighbouring pixel alone and needs no alignment. A
    // 2-byte pixel lands in the low half of the word only on a little-endian machine.
    std::memcpy(&pixel, at, static_cast<size_t>(bytes));
    for (int c = 0; c < 3; ++c) {
        // The mask wraps a channel rather than clamping it: 256 becomes 0.
        pixel = BlendField(pixel, fields[c].shift, fields[c].bits, (rgb[c] & 0xFF) >> fields[c].drop,
                           weight);
    }
    std::memcpy(at, &pixel, static_cast<size_t>(bytes));
    return 1;
}

} // namespace

int BlendPixel32(void* buffer, int32_t x, int32_t y, int32_t pitch, int32_t r, int32_t g,
                 int32_t b, float weight)
{
    static constexpr stField kFields[3] = {{16, 8, 0}, {8, 8, 0}, {0, 8, 0}};
    const int32_t rgb[3] = {r, g, b};
    return Blend(buffer, x, y, pitch, rgb, weight, 4, kFields);
}

int BlendPixel1555(void* buffer, int32_t x, int32_t y, int32_t pitch, int32_t r, int32_t g,
                   int32_t b, float weight)
{
    static constexpr stField kFields[3] = {{10, 5, 3}, {5, 5, 3}, {0, 5, 3}};
    const int32_t rgb[3] = {r, g, b};
    return Blend(buffer, x, y, pitch, rgb, weight, 2, kFields);
}

int BlendPixel565(void* buffer, int32_t x, int32_t y, int32_t pitch, int32_t r, int32_t g,
                  int32_t b, float weight)
{
    static constexpr stField kFields[3] = {{11, 5, 3}, {5, 6, 2}, {0, 5, 3}};
    const int32_t rgb[3] = {r, g, b};
    return Blend(buffer, x, y, pitch, rgb, weight, 2, kFields);
}
