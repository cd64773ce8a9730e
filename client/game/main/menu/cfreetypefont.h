#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// A rendered glyph: its 32 x 32 cell of 2-bit coverage (8 bytes a row, the
// leftmost pixel of a byte in its lowest bits) and its metrics.
struct stGlyphCell {
    const uint8_t* cell;
    int8_t top;    // the cell's baseline row minus the bitmap's top
    int8_t left;   // the bitmap's left offset
    uint8_t width; // the bitmap's width and rows
    uint8_t rows;
};

// The TrueType glyph cache: each UCS-2 code unit is rendered once, at 32
// pixels, into a cell that stays for the rest of the run. One object of the
// program (g_FreeTypeFont).
class CFreeTypeFont {
public:
    static constexpr int32_t kCells = 65536;
    static constexpr int32_t kCellSide = 32;
    static constexpr int32_t kCellRowBytes = kCellSide / 4;
    static constexpr int32_t kCellBytes = kCellRowBytes * kCellSide;
    // The error of a face that does not open.
    static constexpr const char* kNoFaceMessage =
        "FT_New_Face failed (there is probably a problem with your font file)";

    CFreeTypeFont() = default;
    ~CFreeTypeFont();
    CFreeTypeFont(const CFreeTypeFont&) = delete;
    CFreeTypeFont& operator=(const CFreeTypeFont&) = delete;

    // Opens `path`, else the face the host matches for Japanese text, one of
    // fixed-width letters when there is one.
    bool Open(const char* path);
    // Opens the first face of `faces` (file and face index) that FreeType
    // takes, dropping a face opened before. When none opens, the message
    // above with every path tried is logged and shown once in the error
    // box, and the answer is false: the game goes on without two-byte text.
    bool OpenFirst(const std::vector<std::pair<std::string, int>>& faces);
    bool IsOpen() const { return m_face != nullptr; }
    // The cell of code unit `code`, rendered on first use. A glyph that
    // FreeType fails to render becomes a blank cell (logged once). False
    // without a face.
    bool GetGlyph(uint16_t code, stGlyphCell* out);
    // Done with the face and the library; frees the cells.
    void Release();

    // Glyphs rendered so far (each code unit at most once while open).
    uint32_t m_nRendered = 0;

private:
    // Loads the glyph of `code` into the face's slot; a half-width one that
    // the face draws wider than half a cell is narrowed into it.
    bool LoadGlyph(uint16_t code);
    void Render(uint16_t code);

    FT_LibraryRec_* m_library = nullptr;
    FT_FaceRec_* m_face = nullptr;
    uint8_t* m_cells = nullptr;
    // The cell row the baseline lies on (see CellBaseline).
    int m_baseline = 0;
    uint8_t m_rendered[kCells / 8] = {};
    uint8_t m_metrics[kCells][4] = {};
};

extern CFreeTypeFont g_FreeTypeFont;
