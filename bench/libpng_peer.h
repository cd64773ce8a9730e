#pragma once

// libpng as the peer of the game's PNG encoder: RGB rows, deflate level 6,
// no filter, the same settings the encoder uses.

#include <png.h>

#include <cstdint>
#include <vector>

inline void LibpngAppend(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void LibpngFlushNothing(png_structp)
{
}

// Encodes width x height RGB rows (top first) into `out`, replacing it.
inline void EncodeWithLibpng(const uint8_t* rgb, uint32_t width, uint32_t height,
                             std::vector<uint8_t>& out)
{
    std::vector<png_const_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y) {
        rows[y] = rgb + 3ull * width * y;
    }
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, LibpngAppend, LibpngFlushNothing);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
}
