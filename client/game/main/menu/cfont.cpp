/*
 * Loads the font's tables, measures text with them and draws single lines. Load comes first: it
 * stores the window and the sheet slot, reads the tables and creates the line textures. DrawString
 * then chooses between two ways: a line made only of characters on the sheet becomes one strip of
 * quads in DrawSheet, and any other line goes whole to DrawCachedLine. Measuring uses the glyph
 * table, while the sheet way counts a fixed 8 units a byte, so the two widths can differ.
 */
#include "game/main/menu/cfont.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/menu/cfreetypefont.h"
#include "graphics/ctexmgr.h"
#include "host/fs/host_path.h"
#include "platform/cwindow.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"
#include "system/vertex2d.h"

namespace {

constexpr int32_t kHeaderBytes = 192; // tables A, B and C
constexpr int32_t kWordBytes = 4;

// The single-byte sheet: 16 x 32-texel cells of characters 32 to 127 from
// row 128, and the symbol row.
constexpr int kSheetTop = 128;
constexpr int kSymbolRow = 320;
constexpr int kDiamondLeft = 0;
constexpr int kDiamondRight = 8;
constexpr int kLineCell = 224;
// The ellipsis's halves, in the symbol row beside the diamond's: its three
// dots sit on the line as the sheet's period does.
constexpr int kEllipsisLeft = 32;
constexpr int kEllipsisRight = 48;

bool IsEllipsis(uint8_t lead, uint8_t trail)
{
    return lead == 0x81 && trail == 0x63;
}

// The sheet's wide cells, in the row at 480 every 22 texels: the full-width
// digits 0 to 9, then the wide space. A wide character's first byte reads
// texels 1 to 15 of its cell and its second 15 to 29, each at the letters'
// own scale, so a wide digit stands at the letters' size in the middle of
// its two columns and "It's 00." keeps the face of every other message.
// Neighbouring cells share their clear margins (a figure's ink keeps to
// texels 8 to 21 of its cell).
constexpr int kWideRow = 480;
constexpr int kWidePitch = 22;
constexpr int kWideSpaceCell = 10;
constexpr int kWideSeam = 15;

// The wide cell of a full-width character the sheet draws: the wide space
// and the digits 0 to 9 (0x82 0x4F to 0x82 0x58); -1 for any other.
int WideSheetCell(uint8_t lead, uint8_t trail)
{
    if (lead == 0x81 && trail == 0x40) {
        return kWideSpaceCell;
    }
    if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) {
        return trail - 0x4F;
    }
    return -1;
}

// CTexMgr::DrawVertices kind of a triangle strip.
constexpr int32_t kStrip = 1;

float Clamp01(float value)
{
    // Written with the comparison this way round, a NaN gives 0.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

uint8_t Byte(const char* text, int32_t at)
{
    return static_cast<uint8_t>(text[at]);
}

bool IsLinePair(uint8_t lead, uint8_t trail)
{
    return lead == 0x84 && (trail == 0x9F || trail == 0xAA);
}

// Every two-byte character whose trail byte is a backslash, as the
// handheld's lead bytes count them (0xA0 to 0xDF are single-byte).
void ReportBackslashes(const char* text)
{
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        const uint8_t lead = Byte(text, i);
        if (!((lead >= 0x80 && lead <= 0x9F) || lead >= 0xE0)) {
            continue;
        }
        if (text[i + 1] == '\0') {
            return;
        }
        if (Byte(text, i + 1) == 0x5C) {
            const char pair[3] = {text[i], text[i + 1], '\0'};
            CPU::Print("'\\' in [%s] at \"%s\" = [\"\\x%02X\\x%02X\"]\n", text, pair, lead, 0x5C);
        }
        // The trail byte is skipped so that it is not taken for a lead byte itself.
        ++i;
    }
}

// Whether the text holds the two-byte character 0x81 0x5C.
bool HasLeadBackslash(const char* text)
{
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        if (CFont::IsLeadByte(text[i]) == 0) {
            continue;
        }
        if (text[i + 1] == '\0') {
            return false;
        }
        if (Byte(text, i) == 0x81 && Byte(text, i + 1) == 0x5C) {
            return true;
        }
        ++i;
    }
    return false;
}

// 0x81 0x5C becomes 0x84 0x9F, the sheet's line cell.
void RewriteLeadBackslash(std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (CFont::IsLeadByte(text[i]) == 0 || i + 1 >= text.size()) {
            continue;
        }
        if (static_cast<uint8_t>(text[i]) == 0x81 && static_cast<uint8_t>(text[i + 1]) == 0x5C) {
            // Two bytes replace two bytes, so the length of the text does not change.
            text[i] = static_cast<char>(0x84);
            text[i + 1] = static_cast<char>(0x9F);
        }
        ++i;
    }
}

} // namespace

// Answers 1 even when the file is missing or refused; the tables are then empty and text measures
// 0. The address of the sheet slot is kept, not its value, so the variable has to outlive the font
// and may be filled later.
int CFont::Load(CWindow* window, const char* path, int16_t* sheetSlot)
{
    m_pWindow = window;
    m_pTexMgr = CTexMgr::Instance();
    m_pSheetSlot = sheetSlot;
    FreeTables();
    CSafeFile file;
    if (path != nullptr && file.Open(path, "rb") != 0) {
        (void)ReadTables(file, path);
        file.Close();
    } else {
        DebugPrint("CFont::Load: %s missing; text is measured as 0 wide\n",
                   path != nullptr ? path : "(no path)");
    }
    // A second Load keeps the buffer it already has.
    if (m_fontbuff == nullptr) {
        m_fontbuff = static_cast<uint8_t*>(CPU::New(kLineBufferBytes, "m_fontbuff"));
    }

    // The line textures keep no CPU copy: every line is written before it
    // is drawn.
    const uint8_t keptSwitch = window != nullptr ? window->m_noTexCopies : 1;
    if (window != nullptr) {
        window->m_noTexCopies = 1;
    }
    const std::vector<uint8_t> alpha(static_cast<size_t>(kLineTexels) * kLineRows * 3, 0);
    for (int32_t i = 0; i < kLines; ++i) {
        m_aszLineKey[i][0] = '\0';
        m_anLineWidth[i] = 0;
        m_anLineAge[i] = 0;
        char name[24];
        std::snprintf(name, sizeof(name), "fonts(%d)", static_cast<int>(i));
        m_anLineTex[i] = m_pTexMgr != nullptr
                             ? m_pTexMgr->CreateTexture(name, kLineTexels, kLineRows, nullptr,
                                                        alpha.data(), 0)
                             : -1;
    }
    // The switch belongs to the window and affects textures made elsewhere, so its former value is
    // put back.
    if (window != nullptr) {
        window->m_noTexCopies = keptSwitch;
    }
    if (m_fontbuff != nullptr) {
        std::memset(m_fontbuff, 0, kLineBufferBytes);
    }
    (void)g_FreeTypeFont.Open((HostProgramDir() + "/user.ft").c_str());
    return 1;
}

// The file holds the 192-byte header, a glyph count, that many words, a byte count and the bitmap
// block. Each size is checked against the file's before memory is taken for it. The ranges and
// counts are set only at the end, so a failed read leaves the font empty and not half loaded.
bool CFont::ReadTables(CSafeFile& file, const char* path)
{
    FreeTables();
    const int64_t size = file.GetSize();
    uint8_t header[kHeaderBytes + kWordBytes];
    if (size < kHeaderBytes + kWordBytes ||
        file.Read(header, 1, sizeof(header)) != static_cast<int32_t>(sizeof(header))) {
        DebugPrint("CFont::Load: %s: %lld bytes hold no tables; refused\n", path,
                   static_cast<long long>(size));
        return false;
    }
    const uint32_t glyphs = ReadLE32(header + kHeaderBytes);
    // Worked out in 64 bits, so a huge count cannot wrap round and pass the test. With 100 glyphs
    // the end is 192 + 4 + 400 = 596, and the file needs at least 600 bytes to hold the next size
    // word as well.
    const int64_t glyphEnd = kHeaderBytes + kWordBytes + int64_t{kWordBytes} * glyphs;
    if (glyphEnd + kWordBytes > size) {
        DebugPrint("CFont::Load: %s: %u glyph entries do not fit %lld bytes; refused\n", path,
                   glyphs, static_cast<long long>(size));
        return false;
    }
    bool read = true;
    if (glyphs > 0) {
        m_lpGlyph = static_cast<uint32_t*>(
            CPU::New(static_cast<int32_t>(glyphs * kWordBytes), "m_lpFont"));
        // The result is compared with a number of bytes, although the read is asked for in words.
        read = m_lpGlyph != nullptr &&
               file.Read(m_lpGlyph, kWordBytes, static_cast<int32_t>(glyphs)) ==
                   static_cast<int32_t>(glyphs) * kWordBytes;
    }
    uint8_t sizeWord[kWordBytes];
    read = read && file.Read(sizeWord, 1, kWordBytes) == kWordBytes;
    const uint32_t bytes = read ? ReadLE32(sizeWord) : 0;
    if (read && glyphEnd + kWordBytes + bytes > size) {
        DebugPrint("CFont::Load: %s: a bitmap block of %u bytes does not fit %lld bytes; "
                   "refused\n",
                   path, bytes, static_cast<long long>(size));
        FreeTables();
        return false;
    }
    if (read && bytes > 0) {
        m_lpFont = static_cast<uint8_t*>(CPU::New(static_cast<int32_t>(bytes), "m_lpFont"));
        read = m_lpFont != nullptr &&
               file.Read(m_lpFont, 1, static_cast<int32_t>(bytes)) == static_cast<int32_t>(bytes);
    }
    if (!read) {
        DebugPrint("CFont::Load: %s: the tables could not be read; refused\n", path);
        FreeTables();
        return false;
    }
    for (int32_t i = 0; i < kRanges; ++i) {
        // The header has the first codes of all ranges, then their last codes.
        m_aRangeFirst[i] = ReadLE32(header + i * kWordBytes);
        m_aRangeLast[i] = ReadLE32(header + (kRanges + i) * kWordBytes);
    }
    for (uint32_t i = 0; i < glyphs; ++i) {
        // The words are converted in place from the file's little-endian order; on a little-endian
        // machine this changes nothing.
        m_lpGlyph[i] = ReadLE32(reinterpret_cast<const uint8_t*>(&m_lpGlyph[i]));
    }
    m_nGlyphs = glyphs;
    m_nFontBytes = bytes;
    // The gaps are the unused codes between ranges, taken off so that the glyph table needs no
    // holes. If the ranges were 0 to 0xFF and 0x8140 to 0x9FFC, the first gap would be 0x8040 and
    // code 0x8140 would become entry 0x100. The second gap includes the first.
    m_dwGap1 = m_aRangeFirst[1] - m_aRangeLast[0] - 1;
    m_dwGap2 = m_dwGap1 + m_aRangeFirst[2] - m_aRangeLast[1] - 1;
    return true;
}

namespace {

// Frees an arena block the font holds and clears its pointer.
template <class T> void FreeBlock(T*& block)
{
    if (block != nullptr) {
        CPU::Del(block);
        block = nullptr;
    }
}

} // namespace

void CFont::FreeTables()
{
    FreeBlock(m_lpFont);
    FreeBlock(m_lpGlyph);
    m_nGlyphs = 0;
    m_nFontBytes = 0;
    std::memset(m_aRangeFirst, 0, sizeof(m_aRangeFirst));
    std::memset(m_aRangeLast, 0, sizeof(m_aRangeLast));
    m_dwGap1 = 0;
    m_dwGap2 = 0;
}

int CFont::Release()
{
    FreeTables();
    FreeBlock(m_fontbuff);
    return 1;
}

int CFont::GetTextWidth(const char* text, float scale, int* width, int* height,
                        float widthFactor)
{
    // On this way out the width and height are not written, so a caller has to set them beforehand
    // or use the result.
    if (m_lpGlyph == nullptr || text == nullptr) {
        return 0;
    }
    uint32_t sum = 0;
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        // A lead byte at the very end has no partner and is measured as a single byte.
        const bool twoByte = IsLeadByte(text[i]) != 0 && text[i + 1] != '\0';
        // A set size gives every character a fixed width in place of the table's: with 24,
        // two-byte characters take 24 and single bytes 12.
        if (m_nSize != 0) {
            sum += twoByte ? m_nSize : m_nSize / 2;
            i += twoByte ? 1 : 0;
            continue;
        }
        uint32_t code = Byte(text, i);
        if (twoByte) {
            code = code << 8 | Byte(text, i + 1);
            ++i;
            // The highest range is tested first, because its codes would pass the second test too.
            if (code >= m_aRangeFirst[2]) {
                code -= m_dwGap2;
            } else if (code >= m_aRangeFirst[1]) {
                code -= m_dwGap1;
            }
        }
        if (code == 0x8140) {
            sum += 16;
        } else if (code == 0x20) {
            sum += 8;
        } else if (code < m_nGlyphs) {
            // The advance is the entry's top byte, with one unit of spacing added: 10 counts as
            // 11. An advance of 0 adds nothing, and neither does a code past the table.
            const uint32_t advance = m_lpGlyph[code] >> 24;
            sum += advance != 0 ? advance + 1 : 0;
        }
    }
    // The fraction is cut off: a sum of 75 at scale 0.5 gives 37.
    const int w = static_cast<int>(static_cast<float>(sum) * scale * widthFactor);
    if (width != nullptr) {
        *width = w;
    }
    if (height != nullptr) {
        *height = static_cast<int>(scale * 16.0f);
    }
    return w;
}

int CFont::DrawString(int x, int y, const char* text, int clipX0, int clipY0, int clipX1,
                      int clipY1, uint32_t colour, float depth, float alpha, float scale,
                      float widthFactor)
{
    if (text == nullptr) {
        return 0;
    }
    const auto length = static_cast<int32_t>(std::strlen(text));
    // The report runs only while the low five bits of the tick are zero, so text drawn on every
    // frame does not flood the output.
    if (m_pWindow != nullptr && (m_pWindow->m_halfTick & 0x1F) == 0) {
        ReportBackslashes(text);
    }
    std::string rewritten;
    // The text is copied only if there is something to rewrite, so most lines cost no allocation.
    if (HasLeadBackslash(text)) {
        rewritten = text;
        RewriteLeadBackslash(rewritten);
        // The text now points into the copy, which has to live until the drawing is done. The
        // length taken above still holds.
        text = rewritten.c_str();
    }

    bool diamond = false;
    bool sheet = true;
    for (int32_t i = 0; i < length; ++i) {
        if (IsLeadByte(text[i]) == 0) {
            continue;
        }
        const uint8_t lead = Byte(text, i);
        // After a lead byte in last place this reads the terminator, which matches no sheet pair,
        // so such a line goes to the cached way.
        const uint8_t trail = Byte(text, i + 1);
        if (lead == 0x81 && trail == 0x9F) {
            diamond = true;
        } else if (!IsLinePair(lead, trail) && !IsEllipsis(lead, trail) &&
                   WideSheetCell(lead, trail) < 0) {
            // One character that is not on the sheet sends the whole line the other way; the two
            // are not mixed within a line.
            sheet = false;
            break;
        }
        ++i;
    }
    if (length == 0) {
        return 0;
    }
    if (!sheet) {
        return DrawCachedLine(x, y, text, clipX0, clipY0, clipX1, clipY1, colour, depth, alpha,
                              scale, widthFactor);
    }
    DrawSheet(x, y, text, length, diamond, colour, depth, alpha, scale, widthFactor);
    // Each byte counts 8 units, so a two-byte character takes 16: ten bytes at scale 1.5 and
    // factor 1 give 120.
    return static_cast<int>(static_cast<float>(length) * 8.0f * scale * widthFactor);
}

void CFont::DrawSheet(int x, int y, const char* text, int32_t length, bool diamond,
                      uint32_t colour, float depth, float alpha, float scale, float widthFactor)
{
    if (m_pWindow == nullptr || m_pTexMgr == nullptr || m_pSheetSlot == nullptr) {
        return;
    }
    // Four vertices for each byte, two-byte characters included, since each of their bytes draws
    // its own half. If there is no room the line is left out.
    auto* strip = static_cast<stVertexUVCS*>(
        m_pWindow->AllocCmdData(length * 4 * static_cast<int32_t>(sizeof(stVertexUVCS))));
    if (strip == nullptr) {
        return;
    }
    const float step = 8.0f * scale * widthFactor;
    const int bottom = y + static_cast<int>(16.0f * scale + 0.5f);
    stVertexUVCS shaded{};
    shaded.r = static_cast<uint8_t>(colour >> 16);
    shaded.g = static_cast<uint8_t>(colour >> 8);
    shaded.b = static_cast<uint8_t>(colour);
    shaded.a = static_cast<uint8_t>(static_cast<int>(Clamp01(alpha) * 255.0f));
    // The depth is turned round: 0 gives 65535 and 1 gives 0.
    shaded.z = static_cast<uint16_t>(static_cast<int>((1.0f - Clamp01(depth)) * 65535.0f));
    auto left = [&](int32_t j) {
        // Each edge is rounded from its own index instead of adding up rounded steps, so errors do
        // not grow and neighbours share an edge. A step of 9.6 puts the edges at 0, 10, 19 and 29.
        return static_cast<int16_t>(x + static_cast<int>(static_cast<float>(j) * step + 0.5f));
    };
    int secondHalf = -1; // the cell of a two-byte symbol's second byte
    int wideCell = -1;   // the wide cell of a wide character's second byte
    bool linePair = false;
    for (int32_t j = 0; j < length; ++j) {
        const uint8_t c = Byte(text, j);
        const uint8_t next = j + 1 < length ? Byte(text, j + 1) : 0;
        int cu = 0;
        int cv = kSymbolRow;
        // The texels across the byte's cell: a wide character's bytes each
        // take one half of its wide cell.
        int u0 = 1;
        int u1 = 15;
        // Halves still owed to the previous byte are settled before the byte is looked at, because
        // a trail byte can equal a plain letter: the 0x50 of 0x82 0x50 is also a P.
        if (secondHalf >= 0) {
            cu = secondHalf;
            secondHalf = -1;
        } else if (wideCell >= 0) {
            cu = wideCell * kWidePitch;
            cv = kWideRow;
            u0 = kWideSeam;
            u1 = 2 * kWideSeam - 1;
            wideCell = -1;
        } else if (const int wide = WideSheetCell(c, next); wide >= 0) {
            // The pair 0x82 0x52 is cell 3, which starts at texel 66: this byte draws texels 67 to
            // 81 and the next one 81 to 95, so the halves meet at the seam.
            wideCell = wide;
            cu = wideCell * kWidePitch;
            cv = kWideRow;
            u1 = kWideSeam;
        } else if (linePair) {
            cu = kLineCell;
            linePair = false;
        } else if (IsEllipsis(c, next)) {
            cu = kEllipsisLeft;
            secondHalf = kEllipsisRight;
        } else if (c == 0x81 && next != 0x5C) {
            // The wide space and the ellipsis also begin with 0x81 and have been handled above;
            // DrawString lets through no other pair with this lead byte than the diamond.
            cu = kDiamondLeft;
            secondHalf = kDiamondRight;
        } else if (IsLinePair(c, next)) {
            cu = kLineCell;
            linePair = true;
        } else if (c == '-' && diamond) {
            // In a line that holds a diamond, hyphens are drawn with the line cell.
            cu = kLineCell;
        } else if (c < 0x20) {
            // Control bytes show the cell of the space, the first one of the sheet.
            cv = kSheetTop;
        } else {
            // The letter A, 65, is 33 places after the space: column 1 and row 2, so texel 16
            // across and 192 down.
            cu = (c - 32) % 16 * 16;
            cv = (c - 32) / 16 * 32 + kSheetTop;
        }
        const int16_t x0 = left(j);
        const int16_t x1 = left(j + 1);
        const struct {
            int16_t x;
            int y;
            int u;
            int v;
        } corners[4] = {{x0, bottom, cu + u0, cv + 31},
                        {x0, y, cu + u0, cv + 1},
                        {x1, bottom, cu + u1, cv + 31},
                        {x1, y, cu + u1, cv + 1}};
        for (int k = 0; k < 4; ++k) {
            stVertexUVCS& vertex = strip[j * 4 + k];
            vertex = shaded;
            vertex.x = corners[k].x;
            vertex.y = static_cast<int16_t>(corners[k].y);
            vertex.u = static_cast<float>(corners[k].u);
            vertex.v = static_cast<float>(corners[k].v);
        }
    }
    // All bytes form one strip, and the count passed is that of its triangles, two fewer than its
    // vertices: 3 bytes give 12 vertices and 10 triangles. The triangles that join two bytes have
    // all corners on the shared edge, so they have no area and do not show.
    m_pTexMgr->DrawVertices(*m_pSheetSlot, strip, length * 4 - 2, 0, kStrip, 1);
}
