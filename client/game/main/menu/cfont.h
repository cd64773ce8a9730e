#pragma once

#include <cstdint>

class CWindow;

// The text renderer with its glyph cache. Until the interface layer is built
// it draws no text: Init only looks the font file up (a missing one is
// logged) and the draws say once that they drew nothing.
class CFont {
public:
    // Answers 1 when the font was read; until the text renderer exists it
    // never is (0), and the log says whether the file was there.
    [[nodiscard]] int Init(CWindow* window, const char* path, int16_t sheetSlot);
    void Release();
    // Draws one line of text at (x, y) inside a width x height box.
    void DrawString(int32_t x, int32_t y, const char* text, int32_t width, int32_t height,
                    float style, float red, float green, float blue);

    uint8_t m_nSize; // size class of the glyphs
};
