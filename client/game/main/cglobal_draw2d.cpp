/*
 * Turns pixel rectangles and sheet cells into textured 2D draws: boxes, shadowed and outlined
 * text, digits, icons, labels, full-screen pictures and stretched bars. Simple cells go to
 * CYr6Calc::DrawTexRectWH with their texels scaled to texture coordinates, rotatable quads to
 * DrawQuad2DPolygons, and strings to m_Font. The picture, the bar and DrawTexQuad write their own
 * vertices into memory from m_Window.AllocCmdData and draw nothing when it gives null. Colours
 * keep alpha in the top byte throughout, and a negative texture slot means there is nothing to
 * draw with.
 */
#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/menu/quad2d.h"
#include "system/vertex2d.h"

namespace {

// These turn texels into texture coordinates. The small-font sheet is addressed as 128 wide and
// 256 high, the icon sheet as 256 both ways.
constexpr float kSheet128 = 1.0f / 128.0f;
constexpr float kSheet256 = 1.0f / 256.0f;

// CTexMgr::DrawVertices kinds.
constexpr int32_t kTriangles = 0;
constexpr int32_t kStrip = 1;

// Scales the top byte to 0..1, so 0x80 gives about 0.502. The text functions pass it to the font
// as a separate alpha.
float AlphaOf(uint32_t colour)
{
    return static_cast<float>(colour >> 24) / 255.0f;
}

// The number cells of the small-font sheet by size: cell width and height,
// sheet row and advance.
struct stNumberCells {
    // Width and height serve both as texels and as screen pixels, so the digits are drawn
    // unscaled.
    int width;
    int height;
    int row;
    // May be smaller than the width, in which case neighbouring cells overlap: size 0 draws 7
    // pixels wide but steps 5.
    int advance;
};
// Indexed by DrawNumber's size, which must stay within 0 to 3. Sizes 1 and 2 use the same cells
// and differ only in spacing.
constexpr stNumberCells kNumberCells[4] = {{7, 10, 177, 5}, {7, 12, 187, 6}, {7, 12, 187, 8},
                                           {8, 13, 208, 7}};
// The marks after the digits, cells 10 to 17.
constexpr char kNumberMarks[] = "x+-./:()";

// Gives the column of a character's cell: a digit is its own value and a mark is 10 plus its place
// in kNumberMarks, so '+' is 11 and ')' is 17. Other characters give -1.
int NumberCell(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // strchr also finds the terminating zero, which would turn '\0' into cell 18, so it is kept
    // out of the search.
    const char* mark = c != '\0' ? std::strchr(kNumberMarks, c) : nullptr;
    return mark != nullptr ? 10 + static_cast<int>(mark - kNumberMarks) : -1;
}

} // namespace

// Stretches the white texture over the rectangle with the same colour at the four corners. Opacity
// comes from the colour's own top byte, as the alpha passed on is 1.0, and the zero further
// colours add no secondary colour.
void CGlobal::DrawBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour)
{
    const uint32_t corner[4] = {colour, colour, colour, colour};
    const uint32_t further[4] = {};
    DrawQuad2DEx(m_nTexWhite, x, y, x + width, y + height, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f,
                 0.0f, corner, further);
}

// Returns -1 without drawing for a negative slot, else 0. One colour serves the whole quad here;
// DrawQuad2DEx takes one per corner.
int CGlobal::DrawQuad2D(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0,
                        float u1, float v1, float z, float alpha, float angle, uint32_t colour,
                        uint32_t colour2)
{
    if (tex < 0) {
        return -1;
    }
    // The corners carry only the alpha over white; the tint travels separately through the colour
    // pointer. The shift binds tighter than the OR, so the alpha byte lands above the white.
    const uint32_t white = static_cast<uint32_t>(VertexAlphaByte(alpha)) << 24 | 0x00FFFFFFu;
    const stQuad2D quad = {
        tex, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
        static_cast<float>(y1), u0, v0, u1, v1, z, angle, {white, white, white, white}};
    DrawQuad2DPolygons(quad, &colour, colour2);
    return 0;
}

// Colours the corners separately and scales their alpha by the common one. The polygons accept a
// single secondary colour, so the four further colours are merged into one.
int CGlobal::DrawQuad2DEx(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0,
                          float u1, float v1, float z, float alpha, float angle,
                          const uint32_t corner[4], const uint32_t further[4])
{
    if (tex < 0) {
        return -1;
    }
    const uint32_t alphaByte = VertexAlphaByte(alpha);
    stQuad2D quad = {tex, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                     static_cast<float>(y1), u0, v0, u1, v1, z, angle, {}};
    uint32_t secondary = 0;
    for (int i = 0; i < 4; ++i) {
        // Multiplies two 0..255 alphas back into the same range, rounding down: 128 with 128 gives
        // 16384 / 255 = 64.
        const uint32_t a = (corner[i] >> 24) * alphaByte / 255;
        quad.corner[i] = a << 24 | (corner[i] & 0x00FFFFFFu);
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t mask = 0xFFu << shift;
            // Keeps the greater value of each byte on its own, so 0x00100020 and 0x00083000 merge
            // to 0x00103020. Comparing whole words would let the top byte decide for the rest.
            secondary = (secondary & ~mask) | std::max(secondary & mask, further[i] & mask);
        }
    }
    // No separate tint is passed, since the corners already hold the colours.
    DrawQuad2DPolygons(quad, nullptr, secondary);
    return 0;
}

// Returns what the font gives for the text itself; the shadow's result is dropped.
int CGlobal::DrawTextShadow(int x, int y, const char* text, int clipX0, int clipY0, int clipX1,
                            int clipY1, uint32_t colour, float depth, float widthFactor,
                            uint8_t shadow, float scale)
{
    const float alpha = AlphaOf(colour);
    // The shadow is drawn first so that the text covers it. Its clip box moves by the same pixel,
    // so both are cut at the same place in the string, and it shares the text's alpha, so they
    // fade together.
    if (shadow != 0) {
        m_Font.DrawString(x + 1, y + 1, text, clipX0 + 1, clipY0 + 1, clipX1 + 1, clipY1 + 1, 0,
                          depth, alpha, scale, widthFactor);
    }
    return m_Font.DrawString(x, y, text, clipX0, clipY0, clipX1, clipY1, colour, depth, alpha,
                             scale, widthFactor);
}

// Thickens the text by drawing it six times with small offsets. Opacity comes from the alpha
// parameter here, not from the colour's top byte as in DrawTextShadow, and the result is that of
// the last pass.
int CGlobal::DrawTextBold(int x, int y, const char* text, int clipX0, int clipY0, int clipX1,
                          int clipY1, uint32_t colour, float depth, float alpha, float widthFactor)
{
    // The order matters: two black shadows go underneath, then the full text, then three faint
    // copies that widen its strokes to the right and downwards. With alpha 0.8 the second shadow
    // gets 0.4 and the faint copies 0.2.
    const struct {
        int dx;
        int dy;
        bool black;
        float alpha;
    } passes[6] = {{1, 1, true, alpha},         {2, 2, true, alpha * 0.5f},
                   {0, 0, false, alpha},        {1, 0, false, alpha * 0.25f},
                   {0, 1, false, alpha * 0.25f}, {1, 1, false, alpha * 0.25f}};
    int width = 0;
    for (const auto& pass : passes) {
        width = m_Font.DrawString(x + pass.dx, y + pass.dy, text, clipX0 + pass.dx,
                                  clipY0 + pass.dy, clipX1 + pass.dx, clipY1 + pass.dy,
                                  pass.black ? 0 : colour, depth, pass.alpha, 1.0f, widthFactor);
    }
    return width;
}

// Draws four copies in the outline colour, one pixel down, up, right and left, and then the text
// over them. The alpha passed for the copies is the text colour's, so the outline fades along with
// the text.
int CGlobal::DrawTextOutline(int x, int y, const char* text, int clipX0, int clipY0, int clipX1,
                             int clipY1, uint32_t colour, uint32_t outline, float depth,
                             float widthFactor, int32_t, float scale)
{
    const float alpha = AlphaOf(colour);
    const int offsets[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (const auto& offset : offsets) {
        m_Font.DrawString(x + offset[0], y + offset[1], text, clipX0 + 1, clipY0 + 1, clipX1 + 1,
                          clipY1 + 1, outline, depth, alpha, scale, widthFactor);
    }
    // The text is laid down twice in the same place. Under ordinary alpha blending this makes
    // half-transparent text denser: an alpha of 0.5 covers 0.75 after two draws.
    m_Font.DrawString(x, y, text, clipX0, clipY0, clipX1, clipY1, colour, depth, alpha, scale,
                      widthFactor);
    return m_Font.DrawString(x, y, text, clipX0, clipY0, clipX1, clipY1, colour, depth, alpha,
                             scale, widthFactor);
}

// Draws digits and marks from the small-font sheet. A null text or a size outside 0 to 3 draws
// nothing, the sign included.
void CGlobal::DrawNumber(int x, int y, const char* text, int size, uint32_t colour, int sign)
{
    if (text == nullptr || size < 0 || size > 3) {
        return;
    }
    const stNumberCells& cells = kNumberCells[size];
    for (int i = 0; text[i] != '\0'; ++i) {
        // A character without a cell is skipped but keeps its room, because the position follows
        // the string index: in "1 2" at size 1 the 2 stands at x + 12.
        const int m = NumberCell(text[i]);
        if (m < 0) {
            continue;
        }
        // A '3' at size 0 takes texels 21 to 28 across and 177 to 187 down.
        CYr6Calc::DrawTexRectWH(m_nTexSFont, x + cells.advance * i, y, cells.width, cells.height,
                                static_cast<float>(cells.width * m) * kSheet128,
                                static_cast<float>(cells.row) * kSheet256,
                                static_cast<float>(cells.width * (m + 1)) * kSheet128,
                                static_cast<float>(cells.row + cells.height) * kSheet256, colour,
                                0, 0.0f);
    }
    // The sign stands in the 11 pixels left of x, so the caller must leave room there. Sign 1
    // takes texels 105 to 116 and sign 2 takes 117 to 128, which is the sheet's right edge.
    if (sign != 0) {
        const int u = 105 + 12 * (sign - 1);
        CYr6Calc::DrawTexRectWH(m_nTexSFont, x - 11, y + 1, 11, 11,
                                static_cast<float>(u) * kSheet128, 187.0f * kSheet256,
                                static_cast<float>(u + 11) * kSheet128, 198.0f * kSheet256,
                                colour, 0, 0.0f);
    }
}

void CGlobal::DrawIcon16(int index, int x, int y, int width, int height, uint32_t colour)
{
    // The sheet holds 16 icons to a row, so index 35 lies at column 3, row 2, which is texel 48,
    // 32. Width and height only stretch the cell on the screen.
    const int u = index % 16 * 16;
    const int v = index / 16 * 16;
    CYr6Calc::DrawTexRectWH(m_nTexIcon, x, y, width, height, static_cast<float>(u) * kSheet256,
                            static_cast<float>(v) * kSheet256,
                            static_cast<float>(u + 16) * kSheet256,
                            static_cast<float>(v + 16) * kSheet256, colour, 0, 0.0f);
}

int CGlobal::DrawIconText(int32_t icon, int32_t x, int32_t y, uint32_t colour, const char* text)
{
    // Icons from 11 up lie in the row at texel 96, the lower ones in the row at 160: icon 12
    // starts at u 96, and so does icon 3. Icons 9 and 10 are twice as wide.
    int u = 16 * icon - 96;
    int v = 96;
    int width = 16;
    if (icon <= 10) {
        u = 16 * icon + 48;
        v = 160;
        width = icon >= 9 ? 32 : 16;
    }
    CYr6Calc::DrawTexRectWH(m_nTexIcon, x, y + 1, width, 16, static_cast<float>(u) * kSheet256,
                            static_cast<float>(v) * kSheet256,
                            static_cast<float>(u + width) * kSheet256,
                            static_cast<float>(v + 16) * kSheet256, colour, 0, 0.0f);
    // The icon alone is a valid call; the result is then 0 instead of the text's.
    if (text == nullptr) {
        return 0;
    }
    // The 12-pixel size is 0.75 of the scale's 16-pixel base. The clip box allows 24 pixels for
    // each byte of the string, so "AB" gets 48.
    constexpr int kSize = 12;
    const int tx = x + 17;
    const int ty = y + 3;
    return DrawTextShadow(tx, ty, text, tx, ty,
                          tx + 2 * kSize * static_cast<int>(std::strlen(text)), ty + kSize,
                          colour, 0.0f, 1.0f, 1, static_cast<float>(kSize) / 16.0f);
}

// Places the quad in space through the given matrices; the identity model matrix leaves the
// corners as passed. The y0 edge lies at z0 and the y1 edge at z1, so the quad can lean in depth.
// Returns 0 when there is no vertex memory.
int CGlobal::DrawTexQuad(int32_t tex, float x0, float y0, float z0, float x1, float y1, float z1,
                         float u0, float v0, float u1, float v1, uint32_t colour,
                         const CMatrix& view, const CMatrix& projection)
{
    auto* strip = static_cast<stVertexUVCP*>(
        m_Window.AllocCmdData(static_cast<int32_t>(4 * sizeof(stVertexUVCP))));
    if (strip == nullptr) {
        return 0;
    }
    // Strip order: both corners of the y0 edge, then both of the y1 edge, with x1 before x0.
    // Changing the order would twist the strip or turn its facing.
    const float corners[4][5] = {
        {x1, y0, z0, u1, v0}, {x0, y0, z0, u0, v0}, {x1, y1, z1, u1, v1}, {x0, y1, z1, u0, v1}};
    for (int i = 0; i < 4; ++i) {
        CYr6Calc::SetVertexUVCP(&strip[i], corners[i][0], corners[i][1], corners[i][2],
                                static_cast<uint8_t>(colour >> 16),
                                static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour),
                                static_cast<uint8_t>(colour >> 24), corners[i][3], corners[i][4]);
    }
    return m_TexMgr.DrawPolygons(tex, m_mIdentity, view, projection, strip, 4, 1, nullptr,
                                 nullptr, nullptr, 0);
}

void CGlobal::DrawShortcutLabel(int x, int y, int label, uint32_t colour)
{
    const int u = label % 2 * 64;
    // Labels are 64 by 16 cells, two to a row. From label 8 on the rows are moved down past the
    // number cells, which end at row 221: label 9 lies at texel 64, 224. Labels 0 to 11 fit the
    // sheet.
    const int v = label / 2 * 16 + (label > 7 ? 160 : 0);
    CYr6Calc::DrawTexRectWH(m_nTexSFont, x, y, 64, 16, static_cast<float>(u) * kSheet128,
                            static_cast<float>(v) * kSheet256,
                            static_cast<float>(u + 64) * kSheet128,
                            static_cast<float>(v + 16) * kSheet256, colour, 0, 0.0f);
}

// Shows a 480 by 272 picture stored in a 512 by 256 layout: the upper 256 lines lie upright, and
// the last 16 are cut into two halves and stored sideways in the 32 spare columns.
void CGlobal::DrawFullScreenPicture(int32_t tex, int x, int y, uint32_t colour)
{
    if (tex < 0) {
        return;
    }
    // Whole-number scale of the texture over the 512 by 256 layout: a 1024 by 512 texture gives 2
    // and 2. The division drops fractions, so the texture must be a whole multiple of the layout.
    const float sx = static_cast<float>(m_TexMgr.GetWidth(tex) / 512);
    const float sy = static_cast<float>(m_TexMgr.GetHeight(tex) / 256);
    auto* tris = static_cast<stVertexUVCS*>(
        m_Window.AllocCmdData(static_cast<int32_t>(18 * sizeof(stVertexUVCS))));
    if (tris == nullptr) {
        return;
    }
    // Each part as two triangles of its corners: top-left, top-right,
    // bottom-left, bottom-right, with their texel coordinates.
    struct stCorner {
        int x, y;
        float u, v;
    };
    const int bottom = y + 256;
    // At scale 1, screen column 100 of the bottom strip reads texture row 100 of columns 480 to
    // 496, and column 340 reads row 100 of columns 496 to 512.
    const stCorner parts[3][4] = {
        {{x, y, 0, 0}, {x + 480, y, 480 * sx, 0}, {x, bottom, 0, 256 * sy},
         {x + 480, bottom, 480 * sx, 256 * sy}},
        // The bottom strip's halves lie turned in the 16-texel columns at the
        // right: u runs down the strip, v along it.
        {{x, bottom, 496 * sx, 0}, {x + 240, bottom, 496 * sx, 240 * sy},
         {x, bottom + 16, 480 * sx, 0}, {x + 240, bottom + 16, 480 * sx, 240 * sy}},
        {{x + 240, bottom, 512 * sx, 0}, {x + 480, bottom, 512 * sx, 240 * sy},
         {x + 240, bottom + 16, 496 * sx, 0}, {x + 480, bottom + 16, 496 * sx, 240 * sy}}};
    // The two triangles share the diagonal from top-right to bottom-left, and both turn clockwise
    // on the screen.
    constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    stVertexUVCS* out = tris;
    for (const auto& part : parts) {
        for (int corner : kOrder) {
            const stCorner& c = part[corner];
            CYr6Calc::SetVertexUVCS(out++, c.x, c.y, 0, static_cast<uint8_t>(colour >> 16),
                                    static_cast<uint8_t>(colour >> 8),
                                    static_cast<uint8_t>(colour),
                                    static_cast<uint8_t>(colour >> 24), c.u, c.v);
        }
    }
    m_TexMgr.DrawVertices(tex, tris, 6, 0, kTriangles, 1);
}

// Draws a bar whose 16-pixel ends keep their shape while the middle stretches to the width. The
// source is 48 texels wide from u.
void CGlobal::DrawStretchBar(int32_t tex, int x, int y, int width, int height, float u, float v,
                             uint32_t colour)
{
    if (tex < 0) {
        return;
    }
    // The texture's width sets the scale for both axes: u, v and the height count in a 256-wide
    // layout, so a 512-wide texture doubles them.
    const float t = static_cast<float>(m_TexMgr.GetWidth(tex)) / 256.0f;
    auto* strip = static_cast<stVertexUVCS*>(
        m_Window.AllocCmdData(static_cast<int32_t>(8 * sizeof(stVertexUVCS))));
    if (strip == nullptr) {
        return;
    }
    // With x 10 and width 100 the columns stand at 10, 26, 94 and 110, so 16 texels fill the
    // middle 68 pixels. The width must be at least 32, or the two ends cross.
    const int xs[4] = {x, x + 16, x + width - 16, x + width};
    // Each column bottom first, then top: the strip's triangles then turn
    // clockwise on the screen, as every 2D draw does, and are not culled
    // as back faces.
    for (int column = 0; column < 4; ++column) {
        const float tu = t * (u + 16.0f * static_cast<float>(column));
        for (int row = 0; row < 2; ++row) {
            const int py = row == 0 ? y + height : y;
            const float tv = t * (row == 0 ? v + static_cast<float>(height) : v);
            CYr6Calc::SetVertexUVCS(&strip[column * 2 + row], xs[column], py, 0,
                                    static_cast<uint8_t>(colour >> 16),
                                    static_cast<uint8_t>(colour >> 8),
                                    static_cast<uint8_t>(colour),
                                    static_cast<uint8_t>(colour >> 24), tu, tv);
        }
    }
    // The 8 strip vertices make 6 triangles, two for each of the three pieces.
    m_TexMgr.DrawVertices(tex, strip, 6, 0, kStrip, 1);
}

// Gives the texture rectangle of a 32 by 32 icon cell. When it returns false the four outputs are
// left untouched, so the caller must check the result before using them.
bool CGlobal::GetElementIconRect(float* u0, float* v0, float* u1, float* v1, int n)
{
    // Number 50 is another name for the cell of 12 and must be mapped before the range check,
    // which would refuse it.
    if (n == 50) {
        n = 12;
    }
    // Numbers 10 and 11 share the first cell; 13 and above have none.
    static constexpr int kCells[13][2] = {{0, 0},   {32, 0},  {64, 0},  {96, 0},  {128, 0},
                                          {0, 32},  {32, 32}, {64, 32}, {96, 32}, {128, 32},
                                          {0, 0},   {0, 0},   {160, 0}};
    if (n < 0 || n > 12) {
        return false;
    }
    float v = static_cast<float>(kCells[n][1]);
    // Low numbers are also party indices, and a knocked-out character's cell lies 64 texels lower:
    // for number 0, v then runs from 0.25 to 0.375. The range check above keeps a negative n from
    // indexing the party.
    if (n < CSSaveData::kCharacters &&
        (m_SaveData.m_PartyParam[n].m_dwValueB & PartyParameter::kKnockedOut) != 0) {
        v += 64.0f;
    }
    *u0 = static_cast<float>(kCells[n][0]) * kSheet256;
    *u1 = static_cast<float>(kCells[n][0] + 32) * kSheet256;
    *v0 = v * kSheet256;
    *v1 = (v + 32.0f) * kSheet256;
    return true;
}
