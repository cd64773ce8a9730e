/*
 * Decodes a PNG held in memory through libpng's simplified API. The header is read first and its
 * size checked against the caller's limit, and only then are the pixels allocated and filled. The
 * output is written last, so a failed call leaves it untouched.
 */
#include "host/image/png_decoder.h"

#include <png.h>

#include <cstdio>
#include <cstring>

bool HostDecodePng(const uint8_t* data, size_t size, int32_t maxSide, HostImage* out)
{
    if (data == nullptr || out == nullptr || size == 0) {
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) {
        std::fprintf(stderr, "PNG: not decodable: %s\n", image.message);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > static_cast<uint32_t>(maxSide) ||
        image.height > static_cast<uint32_t>(maxSide)) {
        std::fprintf(stderr, "PNG: %u x %u refused (sides 1 to %d)\n", image.width,
                     image.height, maxSide);
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows: a 2 x 3 image fills 2 * 3 * 4 = 24 bytes.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "PNG: damaged image: %s\n", image.message);
        png_image_free(&image);
        return false;
    }
    out->width = static_cast<int32_t>(image.width);
    out->height = static_cast<int32_t>(image.height);
    out->bgra = std::move(pixels);
    return true;
}
