#pragma once

#include <cstdint>

class CSafeFile;
class CTexMgr;
class CWindow;

// All text of the game is measured and drawn here. Text is multibyte CP932:
// a byte of 0x80 or above begins a two-byte character (two columns wide).
// Single-byte text (and three two-byte symbols) is drawn cell by cell from
// the sheet "system/sfont.itp"; other text goes through the TrueType line
// cache: 64 textures that each hold one composed line, keyed by its text.
// Part of the zero-filled global object: all zero before Load.
class CFont {
public:
    static constexpr int32_t kLines = 64;
    static constexpr int32_t kKeyBytes = 256;
    // A line texture: 32 texels across (the glyphs' pixel rows) by 1024
    // down (the line's pixel columns), 16-bit A4R4G4B4.
    static constexpr int32_t kLineTexels = 32;
    static constexpr int32_t kLineRows = 1024;
    static constexpr int32_t kLineBufferBytes = kLineTexels * kLineRows * 2;
    // The longest part of a text one line texture is keyed by.
    static constexpr int32_t kLineKeep = 63;
    static constexpr int32_t kRanges = 16;

    // Reads the font file `path` (a bad or missing one leaves the tables
    // empty: widths 0, no cached lines), makes the 64 line textures and
    // opens the TrueType face. Answers 1.
    int Load(CWindow* window, const char* path, int16_t* sheetSlot);
    // Reads the font file's tables from an open file: ranges, gaps, glyph
    // entries and the bitmap block. A file whose counts do not fit its size
    // is refused (logged) and leaves the tables empty.
    bool ReadTables(CSafeFile& file, const char* path);
    // Frees the tables and the line buffer. Answers 1.
    int Release();
    static int IsLeadByte(char byte) { return static_cast<unsigned char>(byte) >= 0x80 ? 1 : 0; }
    // The width of `text` in pixels at `scale` x `widthFactor` (truncated);
    // the width and the height (16 x scale) also go to the outputs that are
    // not null. 0 without glyph table, the outputs untouched.
    int GetTextWidth(const char* text, float scale, int* width, int* height, float widthFactor);
    // Draws one line at (x, y) and answers its width. Only R, G, B of the
    // colour are used; alpha and depth are 0..1; the clip rectangle is not
    // applied. The caller's text is never changed.
    int DrawString(int x, int y, const char* text, int clipX0, int clipY0, int clipX1, int clipY1,
                   uint32_t colour, float depth, float alpha, float scale, float widthFactor);
    // Draws a line through the line cache: composes it on a miss (replacing
    // the least recently used line), then one quad. A text longer than the
    // cache keeps is drawn in parts. Answers the width of the whole text in
    // two-byte columns (a two-byte character counts 32 at scale 1, twice
    // its drawn width); 0 without tables or face.
    int DrawCachedLine(int x, int y, const char* text, int clipX0, int clipY0, int clipX1,
                       int clipY1, uint32_t colour, float depth, float alpha, float scale,
                       float widthFactor);

    // Fixed cell width: 0 measures from the glyph table; otherwise a two-byte
    // character is this wide and a single-byte one half of it.
    uint8_t m_nSize;
    CWindow* m_pWindow;
    CTexMgr* m_pTexMgr;
    uint8_t* m_fontbuff; // "m_fontbuff": the line being composed, 16-bit texels
    int32_t m_anLineTex[kLines];
    uint32_t m_aRangeFirst[kRanges]; // range table A
    uint32_t m_aRangeLast[kRanges];  // range table B
    uint32_t m_dwGap1;
    uint32_t m_dwGap2;
    uint32_t* m_lpGlyph; // "m_lpFont": glyph entries, top byte = advance - 1
    uint32_t m_nGlyphs;
    uint8_t* m_lpFont; // "m_lpFont": the bitmap block
    uint32_t m_nFontBytes;
    uint32_t m_anLineWidth[kLines]; // rows of each line texture in use
    uint32_t m_anLineAge[kLines];
    char m_aszLineKey[kLines][kKeyBytes]; // the text of each line, empty = free
    int16_t* m_pSheetSlot;
    // Lines composed so far.
    uint32_t m_nComposed;

private:
    void DrawSheet(int x, int y, const char* text, int32_t length, bool diamond, uint32_t colour,
                   float depth, float alpha, float scale, float widthFactor);
    // The line that holds `key`, -1 when none does.
    int32_t FindLine(const char* key) const;
    // The line a miss takes: the first free one, else the oldest.
    int32_t ChooseLine() const;
    void Compose(int32_t line);
    void FreeTables();
};
