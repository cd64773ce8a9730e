/*
 * Turns UCS-2 code units into 32 x 32 cells of 2-bit coverage through FreeType. Open collects
 * candidate faces and OpenFirst takes the first that loads, sets its size and baseline and
 * allocates a cell for every code unit. GetGlyph then answers from that block, calling Render for
 * a code not seen before, which loads the outline through LoadGlyph. Cells, metrics and baseline
 * belong to the open face, so cell pointers handed out earlier end with Release or another
 * OpenFirst.
 */
#include "game/main/menu/cfreetypefont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/fs/font_face.h"
#include "platform/cwindow.h"
#include "system/debug_print.h"

CFreeTypeFont g_FreeTypeFont;

namespace {

constexpr int kPixelHeight = 32;
// Code units 0x20-0x7F are half-width: a line gives them the left half of
// their cell.
constexpr FT_Pos kHalfWidth = 16 * 64;

// Must match the range in CFont::Compose, which copies just 16 columns for these units.
bool IsHalfWidth(uint16_t code)
{
    return code >= 0x20 && code <= 0x7F;
}

// Clamping keeps an extreme offset from wrapping: 130 is stored as 127, not -126. Render places
// the pixels by the unclamped values.
int8_t SignedByte(int value)
{
    return static_cast<int8_t>(std::clamp(value, -128, 127));
}

uint8_t UnsignedByte(unsigned value)
{
    return static_cast<uint8_t>(std::min(value, 255u));
}

// The cell row of the baseline: the face's ascender when its line (ascender
// to descender) fits the cell, so that glyphs hang from the cell's top. A
// taller line would push every tail below the baseline (g, j, p, q, y) out
// of the cell: it is scaled into the cell instead, the ascender's share
// rounded up, as the face's letters reach less deep than its descender.
int CellBaseline(FT_Pos ascender, FT_Pos descender)
{
    // Both values are in 1/64 pixel and the descender is normally negative, so the difference is
    // the full line height.
    const FT_Pos line = ascender - descender;
    const FT_Pos cell = static_cast<FT_Pos>(CFreeTypeFont::kCellSide) * 64;
    if (line <= cell || ascender <= 0) {
        return static_cast<int>(ascender >> 6);
    }
    // Adding line - 1 rounds up. An ascender of 1792 and a descender of -448 make a line of 2240,
    // above the cell's 2048: 1792 x 32 / 2240 = 25.6 gives row 26.
    return static_cast<int>((ascender * CFreeTypeFont::kCellSide + line - 1) / line);
}

} // namespace

CFreeTypeFont::~CFreeTypeFont()
{
    Release();
}

bool CFreeTypeFont::Open(const char* path)
{
    std::vector<std::pair<std::string, int>> faces;
    if (path != nullptr) {
        faces.emplace_back(path, 0);
    }
    // Matched even when a path is given, so that OpenFirst has a second choice if that file does
    // not load.
    HostFontFace fallback = HostMatchFontFace("ja", true);
    if (!fallback.path.empty()) {
        faces.emplace_back(fallback.path, fallback.index);
    }
    return OpenFirst(faces);
}

bool CFreeTypeFont::OpenFirst(const std::vector<std::pair<std::string, int>>& faces)
{
    Release();
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        DebugPrint("CFreeTypeFont::Open: FT_Init_FreeType failed\n");
        return false;
    }
    std::string tried;
    for (const auto& [path, index] : faces) {
        if (FT_New_Face(m_library, path.c_str(), index, &m_face) == 0) {
            break;
        }
        // The check after the loop judges success by m_face alone, so a failed attempt must leave
        // it null.
        m_face = nullptr;
        tried += "\n" + path;
    }
    if (m_face == nullptr) {
        const std::string text = std::string(kNoFaceMessage) + tried;
        DebugPrint("CFreeTypeFont::Open: %s\n", text.c_str());
        // Static, so that later failed attempts in the same run are logged without another box.
        static bool s_shown = false;
        if (!s_shown) {
            s_shown = true;
            CKernel::MessageBox("Varnel", text.c_str(), HostMessageBoxButtons::Ok, kHostIdOk);
        }
        Release();
        return false;
    }
    // LoadGlyph passes code units to FT_Get_Char_Index as they are, which needs the Unicode map.
    FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    // The size has to be set before the next line, as the ascender and descender read there are
    // scaled to it.
    FT_Set_Pixel_Sizes(m_face, 0, kPixelHeight);
    m_baseline = CellBaseline(m_face->size->metrics.ascender, m_face->size->metrics.descender);
    // 65536 cells of 256 bytes make 16 MiB. They must start zeroed because Render ORs coverage
    // into them.
    m_cells = static_cast<uint8_t*>(std::calloc(kCells, kCellBytes));
    if (m_cells == nullptr) {
        DebugPrint("CFreeTypeFont::Open: no memory for the glyph cells\n");
        Release();
        return false;
    }
    // Bits left from an earlier face would make GetGlyph take the new, empty cells for rendered
    // ones.
    std::memset(m_rendered, 0, sizeof(m_rendered));
    std::memset(m_metrics, 0, sizeof(m_metrics));
    return true;
}

void CFreeTypeFont::Release()
{
    // The face goes before the library, which would destroy it too and leave m_face dangling.
    // Nulling each pointer makes a second call harmless.
    if (m_face != nullptr) {
        FT_Done_Face(m_face);
        m_face = nullptr;
    }
    if (m_library != nullptr) {
        FT_Done_FreeType(m_library);
        m_library = nullptr;
    }
    std::free(m_cells);
    m_cells = nullptr;
}

bool CFreeTypeFont::GetGlyph(uint16_t code, stGlyphCell* out)
{
    if (m_face == nullptr || m_cells == nullptr || out == nullptr) {
        return false;
    }
    // One bit per code unit: 0x3042 is bit 2 of byte 1544.
    const uint8_t bit = static_cast<uint8_t>(1u << (code % 8));
    if ((m_rendered[code / 8] & bit) == 0) {
        Render(code);
        // Set even when Render fails, so a bad glyph stays blank instead of being tried at each
        // use.
        m_rendered[code / 8] |= bit;
        ++m_nRendered;
    }
    const uint8_t* metrics = m_metrics[code];
    *out = {m_cells + static_cast<size_t>(code) * kCellBytes, static_cast<int8_t>(metrics[0]),
            static_cast<int8_t>(metrics[1]), metrics[2], metrics[3]};
    return true;
}

bool CFreeTypeFont::LoadGlyph(uint16_t code)
{
    // A character the face lacks gives index 0, the face's missing-glyph shape, and is not a
    // failure here.
    const FT_UInt index = FT_Get_Char_Index(m_face, code);
    if (FT_Load_Glyph(m_face, index, FT_LOAD_NO_BITMAP) != 0) {
        return false;
    }
    if (!IsHalfWidth(code)) {
        return true;
    }
    // A face of proportional Latin letters draws some (M, W, m, w) wider
    // than the half cell, and a line would cut them: such a letter is
    // narrowed to the half cell's width and moved into it.
    const FT_Glyph_Metrics& metrics = m_face->glyph->metrics;
    // Copied out as values, since the second load below overwrites the slot that metrics refers
    // to.
    const FT_Pos left = metrics.horiBearingX;
    const FT_Pos right = left + metrics.width;
    if (left >= 0 && right <= kHalfWidth) {
        return true;
    }
    FT_Matrix matrix = {0x10000, 0, 0, 0x10000};
    // A letter from 1 to 21 pixels is 20 wide and gets the factor 0.8. It then spans 0.8 to 16.8,
    // and the shift of -0.8 moves it to 0 to 16.
    if (right - left > kHalfWidth) {
        matrix.xx = FT_DivFix(kHalfWidth, right - left);
    }
    const FT_Pos narrowLeft = FT_MulFix(left, matrix.xx);
    const FT_Pos narrowRight = FT_MulFix(right, matrix.xx);
    FT_Vector shift = {0, 0};
    // After narrowing, the letter is no wider than the half cell, so it can stick out on one side
    // at most and one shift is enough.
    if (narrowLeft < 0) {
        shift.x = -narrowLeft;
    } else if (narrowRight > kHalfWidth) {
        shift.x = kHalfWidth - narrowRight;
    }
    // FreeType applies the transform while loading, hence the second load. It stays set on the
    // face, so it is reset afterwards or later glyphs would be distorted as well.
    FT_Set_Transform(m_face, &matrix, &shift);
    const bool loaded = FT_Load_Glyph(m_face, index, FT_LOAD_NO_BITMAP) == 0;
    FT_Set_Transform(m_face, nullptr, nullptr);
    return loaded;
}

void CFreeTypeFont::Render(uint16_t code)
{
    const char* failed = nullptr;
    FT_Glyph glyph = nullptr;
    // The slot supplies the bitmap's offsets, while glyph is a separate copy that this method owns
    // and must free on success and failure alike.
    FT_GlyphSlot slot = m_face->glyph;
    if (!LoadGlyph(code)) {
        failed = "FT_Load_Glyph failed";
    } else if (FT_Get_Glyph(slot, &glyph) != 0) {
        glyph = nullptr;
        failed = "FT_Get_Glyph failed";
    } else if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        failed = "FT_Render_Glyph failed";
    } else if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        failed = "FT_Glyph_To_Bitmap failed";
    }
    if (failed != nullptr) {
        if (glyph != nullptr) {
            FT_Done_Glyph(glyph);
        }
        static bool s_reported = false;
        if (!s_reported) {
            s_reported = true;
            DebugPrint("CFreeTypeFont::GetGlyph: %s for U+%04X; it stays blank\n", failed, code);
        }
        // Returning before the metrics are written leaves both cell and metrics zero.
        return;
    }
    const FT_Bitmap& bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap;
    // bitmap_top counts upwards from the baseline: with the baseline on row 26 and a bitmap_top of
    // 20, the bitmap starts at row 6.
    const int top = m_baseline - slot->bitmap_top;
    const int left = slot->bitmap_left;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    uint8_t* metrics = m_metrics[code];
    metrics[0] = static_cast<uint8_t>(SignedByte(top));
    metrics[1] = static_cast<uint8_t>(SignedByte(left));
    metrics[2] = UnsignedByte(bitmap.width);
    metrics[3] = UnsignedByte(bitmap.rows);
    uint8_t* cell = m_cells + static_cast<size_t>(code) * kCellBytes;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer != nullptr) {
        const int pitch = bitmap.pitch;
        // Rows and columns outside the cell are cut off. A top of -2 starts at cell row 0 with
        // bitmap row 2.
        for (int i = std::max(top, 0); i < std::min(top + rows, static_cast<int>(kCellSide)); ++i) {
            const int r = i - top;
            // A negative pitch means rows stored bottom up: with 3 rows and a pitch of -8, row 0
            // is read at offset 16 and row 2 at 0.
            const uint8_t* line =
                bitmap.buffer + static_cast<ptrdiff_t>(pitch >= 0 ? r : r - rows + 1) * pitch;
            for (int j = std::max(left, 0); j < std::min(left + width, static_cast<int>(kCellSide));
                 ++j) {
                // Grey 0..255 becomes 0..3. Cell column 5 lands in bits 2 and 3 of the row's byte
                // 1, the layout CFont::Compose unpacks.
                const int coverage = line[j - left] / 64;
                cell[i * kCellRowBytes + j / 4] |= static_cast<uint8_t>(coverage << (j % 4 * 2));
            }
        }
    }
    FT_Done_Glyph(glyph);
}
