/*
 * Tests how text becomes pixels at two levels: the glyph cells a font face renders, and the cache
 * of composed lines that are drawn as quads. The cell tests each own a face, ask it for glyphs and
 * read the packed pixels, one of them with a deliberately broken face built in memory. The cache
 * tests share the global face and the program's font, and draw between Open and Close. Counters of
 * rendered glyphs and composed lines show whether a repeated request did the work again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cfreetypefont.h"
#include "host/fs/font_face.h"
#include "menu_fixture.h"
#include "support/temp_root.h"

namespace {

// Appends the low 16 bits high byte first, the byte order of TrueType tables: 0x1234 becomes 0x12,
// 0x34.
void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    // The high half goes first, so all four bytes come out big-endian.
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

// A TrueType face of two glyphs: glyph 0 empty, and glyph 1, mapped from 'A',
// whose outline claims 65,535 instruction bytes that the table does not hold.
// 'B' maps past the last glyph.
std::string BrokenGlyphFace()
{
    std::string head;
    Put32(head, 0x00010000);
    Put32(head, 0x00010000);
    Put32(head, 0);
    // The fixed magic number of the head table, which a reader may check before it accepts the
    // face.
    Put32(head, 0x5F0F3CF5);
    Put16(head, 0);
    Put16(head, 1024); // units per em
    head.append(16, '\0');
    for (uint32_t bound : {0u, 0u, 1024u, 1024u}) {
        Put16(head, bound);
    }
    Put16(head, 0);
    Put16(head, 8);
    Put16(head, 2);
    Put16(head, 0); // short glyph offsets
    Put16(head, 0);

    std::string hhea;
    Put32(hhea, 0x00010000);
    Put16(hhea, 800);
    Put16(hhea, 0xFF38); // descender -200
    Put16(hhea, 0);
    Put16(hhea, 1024);
    hhea.append(6, '\0');
    Put16(hhea, 1);
    hhea.append(14, '\0');
    // Must agree with the number of advance and bearing pairs written to hmtx below.
    Put16(hhea, 2); // horizontal metrics

    std::string maxp;
    Put32(maxp, 0x00010000);
    Put16(maxp, 2); // glyphs
    for (uint32_t value : {8u, 1u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) {
        Put16(maxp, value);
    }

    std::string cmap;
    Put16(cmap, 0);
    Put16(cmap, 1);
    Put16(cmap, 3);
    Put16(cmap, 1);
    // The subtable starts after the 4-byte header and one 8-byte encoding record.
    Put32(cmap, 12);
    // A format 4 map of 16 values, hence the length 32, with two segments: 0x41 to 0x42, and the
    // closing 0xFFFF. The delta is added modulo 65,536: 0x41 + 0xFFC0 gives glyph 1 and 0x42 gives
    // glyph 2, while the face has only glyphs 0 and 1.
    for (uint32_t value : {4u, 32u, 0u, 4u, 4u, 1u, 0u, 0x42u, 0xFFFFu, 0u, 0x41u, 0xFFFFu,
                           (1u - 0x41u) & 0xFFFFu, 1u, 0u, 0u}) {
        Put16(cmap, value);
    }

    std::string hmtx;
    for (int glyph = 0; glyph < 2; ++glyph) {
        Put16(hmtx, 1024);
        Put16(hmtx, 0);
    }
    std::string loca;
    // Short offsets are stored halved: glyph 0 spans bytes 0 to 0, so it is empty, and glyph 1
    // spans bytes 0 to 16, the whole glyf table.
    for (uint32_t half : {0u, 0u, 8u}) {
        Put16(loca, half);
    }
    std::string glyf;
    // One contour, a box from 0 to 512, last point 2, then the instruction length 0xFFFF with only
    // two bytes left after it.
    for (uint32_t value : {1u, 0u, 0u, 512u, 512u, 2u, 0xFFFFu, 0u}) {
        Put16(glyf, value);
    }

    // The directory lists its tables in ascending order of tag, so a new table must be put in its
    // sorted place.
    const std::pair<const char*, const std::string*> tables[] = {
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
    const uint32_t count = static_cast<uint32_t>(std::size(tables));
    std::string file;
    Put32(file, 0x00010000);
    Put16(file, count);
    // The search fields follow from seven tables: the largest power of two is 4, so 4 * 16 = 64,
    // its exponent is 2, and 7 * 16 - 64 = 48 remains.
    Put16(file, 64);
    Put16(file, 2);
    Put16(file, count * 16 - 64);
    // The first table follows the 12-byte header and seven 16-byte entries, at 124.
    uint32_t offset = 12 + count * 16;
    std::string body;
    for (const auto& [tag, bytes] : tables) {
        file += tag;
        Put32(file, 0);
        Put32(file, offset);
        Put32(file, static_cast<uint32_t>(bytes->size()));
        body += *bytes;
        // Pads each table to a multiple of four, while the entry keeps the unpadded size. The 54
        // bytes of head get 2 more; the outer remainder turns a padding of 4 into 0.
        body.append((4 - bytes->size() % 4) % 4, '\0');
        offset = static_cast<uint32_t>(12 + count * 16 + body.size());
    }
    return file + body;
}

// A glyph that cannot be loaded still counts as a successful request: the caller gets an all-zero
// cell with no size, and the failure is remembered.
TEST(GlyphCell, AGlyphThatFailsIsABlankCellRenderedOnceAndLoggedOnce)
{
    TempRoot temp;
    ASSERT_TRUE(temp.Enter());
    temp.WriteFile("broken.ttf", BrokenGlyphFace());
    auto font = std::make_unique<CFreeTypeFont>();
    ASSERT_TRUE(font->OpenFirst({{temp.m_root + "/broken.ttf", 0}}));

    // Capturing starts before the first request, because the message is written while the glyph is
    // rendered.
    testing::internal::CaptureStderr();
    stGlyphCell glyph{};
    ASSERT_TRUE(font->GetGlyph('A', &glyph));
    EXPECT_EQ(font->m_nRendered, 1u);
    EXPECT_TRUE(std::all_of(glyph.cell, glyph.cell + CFreeTypeFont::kCellBytes,
                            [](uint8_t byte) { return byte == 0; }));
    EXPECT_EQ(glyph.width, 0);
    EXPECT_EQ(glyph.rows, 0);
    ASSERT_TRUE(font->GetGlyph('A', &glyph));
    EXPECT_EQ(font->m_nRendered, 1u) << "marked rendered: not tried again";
    // 'B' fails as well, through its glyph number, and raises the count because failed attempts
    // are counted too.
    ASSERT_TRUE(font->GetGlyph('B', &glyph));
    EXPECT_EQ(font->m_nRendered, 2u);
    const std::string log = testing::internal::GetCapturedStderr();

    const std::string line = "U+0041; it stays blank";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // The search resumes behind the first message, so a second one, from the repeated 'A' or from
    // 'B', would be found here.
    EXPECT_EQ(log.find("stays blank", log.find(line) + line.size()), std::string::npos)
        << "logged once: " << log;
    font->Release();
    temp.Leave();
}

// Coverage of pixel (row, column) of a glyph cell.
int CellPixel(const stGlyphCell& glyph, int row, int column)
{
    // A byte holds four pixels of two bits, the leftmost in the lowest bits. Column 5 is in byte 1
    // of its row, shifted down by 2, giving a value from 0 to 3.
    const uint8_t byte = glyph.cell[row * CFreeTypeFont::kCellRowBytes + column / 4];
    return byte >> (column % 4 * 2) & 3;
}

// Whether the cell has ink in columns [first, last).
bool HasInk(const stGlyphCell& glyph, int first, int last)
{
    for (int row = 0; row < CFreeTypeFont::kCellSide; ++row) {
        for (int column = first; column < last; ++column) {
            if (CellPixel(glyph, row, column) != 0) {
                return true;
            }
        }
    }
    return false;
}

// A line shows only the left 16 columns of a half-width letter's cell: every
// letter lies there whole, with the face the game opens (fixed-width letters
// when the host has them) and with a face of proportional letters, whose
// wide ones are narrowed, not cut.
TEST(GlyphCell, HalfWidthLettersLieWholeInTheLeftHalfOfTheirCell)
{
    const HostFontFace proportional = HostMatchFontFace("ja", false);
    if (proportional.path.empty()) {
        GTEST_SKIP() << "no Japanese face installed";
    }
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> faces;
    };
    const Case cases[] = {
        {"the game's face", {}},
        {"a proportional face", {{proportional.path, proportional.index}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = std::make_unique<CFreeTypeFont>();
        // An empty list stands for the game's own choice of face, made by Open; otherwise exactly
        // the given face is tried.
        ASSERT_TRUE(c.faces.empty() ? font->Open(nullptr) : font->OpenFirst(c.faces));
        // The printable ASCII codes without the space, which has no ink to check.
        for (uint16_t code = 0x21; code <= 0x7E; ++code) {
            stGlyphCell glyph{};
            ASSERT_TRUE(font->GetGlyph(code, &glyph));
            EXPECT_FALSE(HasInk(glyph, 16, CFreeTypeFont::kCellSide))
                << "'" << static_cast<char>(code) << "' reaches past its half cell";
        }
        for (char wide : {'M', 'W', 'm', 'w'}) {
            stGlyphCell glyph{};
            ASSERT_TRUE(font->GetGlyph(static_cast<uint16_t>(wide), &glyph));
            // Ink in both the first four and the last four columns shows that the letter fills the
            // half cell.
            EXPECT_TRUE(HasInk(glyph, 0, 4)) << "'" << wide << "' keeps its left side";
            EXPECT_TRUE(HasInk(glyph, 12, 16)) << "'" << wide << "' keeps its right side";
        }
        font->Release();
    }
}

// The lowest cell row with ink, or -1.
int LowestInkRow(const stGlyphCell& glyph)
{
    // Scans upwards, so the first row with ink is the lowest one.
    for (int row = CFreeTypeFont::kCellSide - 1; row >= 0; --row) {
        for (int column = 0; column < CFreeTypeFont::kCellSide; ++column) {
            if (CellPixel(glyph, row, column) != 0) {
                return row;
            }
        }
    }
    return -1;
}

// The installed CJK faces have a line (ascender to descender) taller than
// the 32-row cell: a letter's whole bitmap still lies in its cell, tails
// below the baseline included.
TEST(GlyphCell, LettersWithTailsKeepEveryRowInTheirCell)
{
    const HostFontFace proportional = HostMatchFontFace("ja", false);
    if (proportional.path.empty()) {
        GTEST_SKIP() << "no Japanese face installed";
    }
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> faces;
    };
    const Case cases[] = {
        {"the game's face", {}},
        {"a proportional face", {{proportional.path, proportional.index}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = std::make_unique<CFreeTypeFont>();
        ASSERT_TRUE(c.faces.empty() ? font->Open(nullptr) : font->OpenFirst(c.faces));
        stGlyphCell capital{};
        ASSERT_TRUE(font->GetGlyph('M', &capital));
        // 'M' stands on the baseline, so the row after its last is the first below it: top 4 and
        // 20 rows would give 24.
        const int baseline = capital.top + capital.rows;
        for (char letter : std::string("gjpqyMg")) {
            SCOPED_TRACE(std::string(1, letter));
            stGlyphCell glyph{};
            ASSERT_TRUE(font->GetGlyph(static_cast<uint16_t>(letter), &glyph));
            EXPECT_GE(glyph.top, 0) << "no row cut at the top";
            EXPECT_LE(glyph.top + glyph.rows, CFreeTypeFont::kCellSide)
                << "no row cut at the bottom";
            // 'M' has no tail and ends one row above that limit, so only its bounds are checked.
            if (letter != 'M') {
                EXPECT_GE(LowestInkRow(glyph), baseline) << "the tail reaches below the baseline";
            }
        }
        font->Release();
    }
}

// The font file loaded and the face the host matches for Japanese open.
class GlyphCache : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        LoadFont(WriteFontFile(MakeTestFont()));
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
        // open face.
        ASSERT_TRUE(g_FreeTypeFont.IsOpen()) << "no Japanese face (fonts-wqy-zenhei)";
    }
    CFont& Font() { return m_g->m_Font; }
    // The returned width is twice the width on screen: at scale 1 a two-byte character returns 32
    // and covers 16.
    int Draw(int x, const std::string& text, float scale = 1.0f)
    {
        return Font().DrawCachedLine(x, 40, text.c_str(), 0, 0, 0, 0, 0xFFFFFF, 0.0f, 1.0f, scale,
                                     1.0f);
    }
    float DrawnWidth(const stCueCommand& draw)
    {
        // Taking the extremes makes the result independent of the order of the vertices; the draw
        // must have at least one.
        const std::vector<DeviceVertex2D> quad = Vertices2D(draw);
        float low = quad[0].x;
        float high = quad[0].x;
        for (const DeviceVertex2D& vertex : quad) {
            low = std::min(low, vertex.x);
            high = std::max(high, vertex.x);
        }
        return high - low;
    }
    float Left(const stCueCommand& draw)
    {
        const std::vector<DeviceVertex2D> quad = Vertices2D(draw);
        float low = quad[0].x;
        for (const DeviceVertex2D& vertex : quad) {
            low = std::min(low, vertex.x);
        }
        return low;
    }
    // Finds the cache line by its exact text, or gives -1 when no line holds it.
    int32_t LineOf(const std::string& key)
    {
        for (int32_t line = 0; line < CFont::kLines; ++line) {
            if (key == Font().m_aszLineKey[line]) {
                return line;
            }
        }
        return -1;
    }
};

TEST_F(GlyphCache, ALineIsComposedOnceAndDrawnAsOneQuad)
{
    Open();
    const std::string nihon = "\x93\xFA\x96\x7B"; // two two-byte characters
    EXPECT_EQ(Draw(10, nihon), 64);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_FLOAT_EQ(DrawnWidth(Draws()[0]), 32.0f);
    EXPECT_EQ(Font().m_anLineWidth[LineOf(nihon)], 64u);

    // Both counters are noted after the first draw, so any growth in the second means the cache
    // was missed.
    const uint32_t rendered = g_FreeTypeFont.m_nRendered;
    const uint32_t composed = Font().m_nComposed;
    EXPECT_EQ(Draw(10, nihon), 64);
    EXPECT_EQ(g_FreeTypeFont.m_nRendered, rendered) << "no glyph rendered again";
    EXPECT_EQ(Font().m_nComposed, composed) << "no pixels written again";
    EXPECT_EQ(Draws().size(), 2u);

    EXPECT_EQ(Draw(0, "A"), 16);
    EXPECT_EQ(Font().m_anLineWidth[LineOf("A")], 16u) << "0x41 takes 16 rows";
    Close();
}

TEST_F(GlyphCache, TheSixtyFifthLineReplacesTheOldest)
{
    Open();
    std::vector<std::string> lines;
    for (int n = 0; n < CFont::kLines + 1; ++n) {
        // Two full-width digits, units first, make each key different: n = 12 gives 0x8251 and
        // 0x8250.
        lines.push_back(std::string("\x82") + static_cast<char>(0x4F + n % 10) + "\x82" +
                        static_cast<char>(0x4F + n / 10));
    }
    for (int n = 0; n < CFont::kLines; ++n) {
        Draw(0, lines[static_cast<size_t>(n)]);
        EXPECT_EQ(LineOf(lines[static_cast<size_t>(n)]), n);
    }
    Draw(0, lines[0]); // line 0 is now the newest; line 1 the oldest
    Draw(0, lines[CFont::kLines]);
    EXPECT_EQ(LineOf(lines[CFont::kLines]), 1);
    EXPECT_EQ(LineOf(lines[1]), -1);
    EXPECT_EQ(LineOf(lines[0]), 0);

    // Equal ages: the lowest line goes.
    std::fill(std::begin(Font().m_anLineAge), std::end(Font().m_anLineAge), 5u);
    // This text was evicted above, so it misses and needs a line.
    Draw(0, lines[1]);
    EXPECT_EQ(LineOf(lines[1]), 0);
    Close();
}

TEST_F(GlyphCache, ALongLineIsDrawnInPartsThatBothHit)
{
    Open();
    const std::string text(70, 'a');
    const float scale = 1.5f;
    const int whole = Draw(20, text, scale);
    // Each part is cut to a whole number by itself: 63 letters give 1512 and 7 give 168, together
    // 1680.
    EXPECT_EQ(whole, static_cast<int>(63 * 16 * scale) + static_cast<int>(7 * 16 * scale))
        << "the width of the whole text";
    const std::vector<stCueCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // The remainder starts where the first 63 letters end on screen: 20 + 63 * 8 * 1.5 = 776.
    EXPECT_FLOAT_EQ(Left(draws[0]), 20.0f + 63 * 8 * scale) << "the rest, drawn first";
    EXPECT_FLOAT_EQ(Left(draws[1]), 20.0f);
    EXPECT_GE(LineOf(std::string(63, 'a')), 0);
    EXPECT_GE(LineOf(std::string(7, 'a')), 0);

    const uint32_t composed = Font().m_nComposed;
    EXPECT_EQ(Draw(20, text, scale), whole);
    EXPECT_EQ(Font().m_nComposed, composed) << "both parts hit";
    Close();
}

TEST_F(GlyphCache, WithoutAFaceTwoByteTextDrawsNothing)
{
    testing::internal::CaptureStderr();
    // The failed attempt also leaves the face from SetUp unused, as the two-byte text below shows.
    EXPECT_FALSE(g_FreeTypeFont.OpenFirst({{m_temp.m_root + "/user.ft", 0}}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(std::string(CFreeTypeFont::kNoFaceMessage) + "\n" + m_temp.m_root +
                       "/user.ft"),
              std::string::npos)
        << log;
    Open();
    EXPECT_EQ(Font().DrawString(0, 0, "\x93\xFA", 0, 0, 0, 0, 0xFFFFFF, 0, 1, 1, 1), 0);
    EXPECT_TRUE(Draws().empty());
    // Half-width letters need no face here: three at 8 pixels each return 24, in one draw.
    EXPECT_EQ(Font().DrawString(0, 0, "ABC", 0, 0, 0, 0, 0xFFFFFF, 0, 1, 1, 1), 24);
    EXPECT_EQ(Draws().size(), 1u);
    Close();
}

} // namespace
