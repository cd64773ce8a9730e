/*
 * Renders text to 8-bit coverage with FreeType, holding a default face and a fixed-width one in
 * function-level statics. The first call that needs a face opens it, and a failed open is kept,
 * not retried. Line runs the whole path: Decode yields code points, Glyph renders them, Baseline
 * picks the row they sit on, and the bitmaps are merged. The faces are shared state, so code that
 * reads scaled values sets the pixel size itself first.
 */
#include "support/sample_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <iostream>

#include "host/fs/font_face.h"

namespace sample_face {

namespace {

// The library and the face, open for the rest of the process.
struct OpenFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // The path is tested first, so without a match FreeType is not started and both handles stay
    // null. A non-null face is the sign of success the functions below test.
    explicit OpenFace(bool fixedWidth)
    {
        const HostFontFace found = HostMatchFontFace("ja", fixedWidth);
        if (found.path.empty() || FT_Init_FreeType(&library) != 0) {
            std::cerr << "sample_face: no CJK face matched for Japanese text\n";
            return;
        }
        if (FT_New_Face(library, found.path.c_str(), found.index, &face) != 0) {
            std::cerr << "sample_face: cannot open " << found.path << "\n";
            face = nullptr;
            return;
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    }
    ~OpenFace()
    {
        // The face goes first: FT_Done_FreeType frees the library's faces too, which would leave
        // this handle dangling.
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
    // A copy would release the same two handles a second time.
    OpenFace(const OpenFace&) = delete;
    OpenFace& operator=(const OpenFace&) = delete;
};

OpenFace& Face()
{
    static OpenFace s_face(false);
    return s_face;
}

OpenFace& GameFace()
{
    static OpenFace s_face(true);
    return s_face;
}

stFaceGlyph GlyphOf(FT_Face face, char32_t code, int32_t pixelHeight)
{
    stFaceGlyph out;
    // Width 0 makes FreeType use the height for both. FT_LOAD_NO_BITMAP skips embedded bitmaps, so
    // the outline is rendered to one byte per pixel, which the copy below relies on.
    if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0 ||
        FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) {
        return out;
    }
    // The slot belongs to the face and the next load overwrites it, so the pixels are copied out.
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // The advance is in 1/64 pixel, rounded to the nearest whole: 672 (10.5 pixels) gives 704 >> 6
    // = 11.
    out.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    out.bitmap.width = static_cast<int32_t>(bitmap.width);
    out.bitmap.height = static_cast<int32_t>(bitmap.rows);
    out.bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * bitmap.rows, 0);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        // Rows lie pitch bytes apart, which can be more than the width.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            out.bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x] = row[x];
        }
    }
    return out;
}

} // namespace

bool IsOpen()
{
    return Face().face != nullptr;
}

bool Has(char32_t code)
{
    // Index 0 is the missing-glyph shape. FT_Load_Char would render it without an error, so Glyph
    // alone cannot tell that a character is absent.
    return IsOpen() && FT_Get_Char_Index(Face().face, code) != 0;
}

bool GameHas(char32_t code)
{
    return GameFace().face != nullptr && FT_Get_Char_Index(GameFace().face, code) != 0;
}

stFaceGlyph Glyph(char32_t code, int32_t pixelHeight)
{
    return GlyphOf(Face().face, code, pixelHeight);
}

stFaceGlyph GameGlyph(char32_t code, int32_t pixelHeight)
{
    return GlyphOf(GameFace().face, code, pixelHeight);
}

int32_t GameBaseline(int32_t pixelHeight)
{
    FT_Face face = GameFace().face;
    if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
        return 0;
    }
    const FT_Pos ascender = face->size->metrics.ascender;
    const FT_Pos line = ascender - face->size->metrics.descender;
    // Metrics are in 1/64 pixel and the descender is negative. At 16 pixels the limit is 1024:
    // ascender 832 with descender -192 just fits and gives 13; 896 with -256 makes 1152, so 16 *
    // 896 / 1152 = 12.4 rounds up to 13.
    if (line <= static_cast<FT_Pos>(pixelHeight) * 64) {
        return static_cast<int32_t>(ascender >> 6);
    }
    return static_cast<int32_t>(
        std::ceil(static_cast<double>(pixelHeight) * static_cast<double>(ascender) /
                  static_cast<double>(line)));
}

int32_t Baseline(int32_t pixelHeight)
{
    FT_Face face = Face().face;
    if (face == nullptr) {
        return pixelHeight;
    }
    // These are unscaled design units, so no pixel size need be set. Ascender 880 and descender
    // -120 at 16 pixels give 14.08, so 14.
    const double span = static_cast<double>(face->ascender - face->descender);
    return static_cast<int32_t>(std::lround(pixelHeight * face->ascender / span));
}

stCoverage Line(const std::string& utf8, int32_t pixelHeight)
{
    // All glyphs are rendered before any is placed, since the box's width is the sum of their
    // advances.
    std::vector<stFaceGlyph> glyphs;
    int32_t width = 0;
    for (char32_t c : Decode(utf8)) {
        glyphs.push_back(Glyph(c, pixelHeight));
        width += glyphs.back().advance;
    }
    stCoverage line;
    line.width = width;
    line.height = pixelHeight;
    line.pixels.assign(static_cast<size_t>(width) * pixelHeight, 0);
    const int32_t baseline = Baseline(pixelHeight);
    int32_t pen = 0;
    for (const stFaceGlyph& g : glyphs) {
        for (int32_t y = 0; y < g.bitmap.height; ++y) {
            const int32_t ly = baseline - g.top + y;
            for (int32_t x = 0; x < g.bitmap.width; ++x) {
                const int32_t lx = pen + g.left + x;
                // Ink outside the box is cut off, such as a first glyph with a negative left.
                if (lx >= 0 && ly >= 0 && lx < width && ly < pixelHeight) {
                    uint8_t& p = line.pixels[static_cast<size_t>(ly) * width + lx];
                    // Where neighbouring glyphs overlap the stronger coverage stays, so an empty
                    // corner of one cannot erase the other.
                    p = std::max(p, g.bitmap.At(x, y));
                }
            }
        }
        pen += g.advance;
    }
    return line;
}

std::u32string Decode(const std::string& utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the number of bytes to follow; -1 marks a continuation byte (0x80 to
        // 0xBF) with no lead.
        const int more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        if (more < 0 || (more > 0 && i + static_cast<size_t>(more) >= utf8.size())) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Keeps the lead's payload bits: 5, 4 or 3 for 1, 2 or 3 following bytes. E3 81 82 builds
        // 0x3, 0xC1, then 0x3042.
        char32_t c = more == 0 ? b : b & (0x3F >> more);
        bool broken = false;
        for (int k = 1; k <= more; ++k) {
            const auto t = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            broken = broken || (t & 0xC0) != 0x80;
            c = c << 6 | (t & 0x3F);
        }
        out.push_back(broken ? U'\uFFFD' : c);
        // A broken sequence uses up only its lead, so the bytes after it are read afresh: E3 41 42
        // gives U+FFFD, A, B.
        i += broken ? 1 : static_cast<size_t>(more) + 1;
    }
    return out;
}

} // namespace sample_face
