/*
 * Decodes a whole PNG held in memory and tells whether it passed. CheckPng gives libpng a Source
 * as both its error and its read context; ReadPng then drives the decode while ReadBytes feeds it
 * and moves the position on. A libpng error or warning stores its message and jumps back into
 * ReadPng, which returns false.
 */
#include "support/png_check.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct Source {
    const uint8_t* data;
    size_t size;
    size_t at;
    std::string* error;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // `at` never passes `size`, so the subtraction cannot wrap: with size 100 and at 96, a request
    // for 8 bytes fails because 8 > 4.
    if (length > source->size - source->at) {
        png_error(png, "read past the end of the file");
    }
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

void OnError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<Source*>(png_get_error_ptr(png));
    *source->error = message;
    // libpng's error handler must not return; this lands at the setjmp in ReadPng.
    png_longjmp(png, 1);
}

// A strict check: warnings (extra or missing image data, bad ancillary
// CRCs) count as errors too.
void OnWarning(png_structp png, png_const_charp message)
{
    OnError(png, message);
}

// libpng reports errors by longjmp: everything that must survive one lives
// in the caller's objects, reached through pointers.
bool ReadPng(png_structp png, png_infop info, png_infop end, PngCheck* result,
             std::vector<png_bytep>* rows)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_read_info(png, info);
    result->width = png_get_image_width(png, info);
    result->height = png_get_image_height(png, info);
    result->bitDepth = png_get_bit_depth(png, info);
    result->colorType = png_get_color_type(png, info);
    const size_t stride = png_get_rowbytes(png, info);
    // Sized before the row pointers are taken, since a later resize could move the buffer under
    // them.
    result->rgb.resize(stride * result->height);
    rows->resize(result->height);
    for (uint32_t y = 0; y < result->height; ++y) {
        (*rows)[y] = result->rgb.data() + y * stride;
    }
    png_read_image(png, rows->data());
    png_read_end(png, end);
    return true;
}

} // namespace

PngCheck CheckPng(const uint8_t* data, size_t size)
{
    PngCheck result;
    Source source{data, size, 0, &result.error};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    png_set_read_fn(png, &source, ReadBytes);
    std::vector<png_bytep> rows;
    const bool read = ReadPng(png, info, end, &result, &rows);
    png_destroy_read_struct(&png, &info, &end);
    if (!read) {
        result.rgb.clear();
        return result;
    }
    // png_read_end has consumed IEND by now, so leftover bytes show as `at` below `size`. The
    // decoded pixels stay in the result.
    if (source.at != size) {
        result.error = "bytes after IEND";
        return result;
    }
    result.ok = true;
    return result;
}
