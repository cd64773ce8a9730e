#pragma once

#include <cstddef>
#include <cstdint>

#include "game/main/menu/credraw.h"
#include "system/vertex2d.h"

// A window's layout: its place, its text grid and its items.
struct stWindowLayout {
    int32_t x = 0;
    int32_t y = 0;
    int32_t visibleLines = 0;
    int32_t columns = 0;
    int32_t lineCount = 0;
    int32_t cursor = 0;
    int32_t topLine = 0;
    int32_t style = 0;
    const char** lines = nullptr; // one text per item, or null
    uint8_t* enable = nullptr;    // one byte per item, or null
};

// Lines of a text: 1 plus one for each line end (10 or 1); 0 for a text of
// no or one byte.
int CountTextLines(const char* text);

// The framed, fading text window. Its heavy state lives in the work block
// `m_`, which exists between Init and Release.
class CYr6Window : public CRedraw {
public:
    static constexpr int kLineRects = 256;

    // Takes a work block when the window has none (the reserve heap, else
    // the general heap), resets it and loads the frame and icon sheets the
    // block does not hold yet. Answers 0 (logged) when neither heap gives a
    // block: the window stays unbound.
    int Init(CWindow* context) override;
    // Leaves the list: frees the work block unless it is kept.
    void Release() override;
    // Takes a closed window out of the list, then draws an open one.
    void Redraw() override;
    // Steps the fade by one logic step.
    void Update() override;
    [[nodiscard]] int Restore() override { return 1; }

    // The frame, the text and the title.
    virtual void Draw();
    // Lays the window out from pixel sizes: inner size, frame style, the
    // lines shown and the cursor line.
    virtual void SetWindow(int32_t x, int32_t y, int32_t innerWidth, int32_t innerHeight,
                           int32_t style, int32_t visibleLines, int32_t cursor);
    // Lays the window out from a grid of half-width columns and lines.
    virtual void SetWindowByChars(int32_t x, int32_t y, int32_t columns, int32_t lines);
    // The value of the item under the cursor; 0 without item values.
    virtual uint32_t GetCursorValue();
    // The 9-slice frame of the window's inner size from the frame sheet, in
    // the window colour (halved when dimmed); styles 6 and 20 draw none.
    virtual void DrawFrame(int32_t x, int32_t y, int32_t width, int32_t lines, int32_t style);
    // Moves rows of 18 frame vertices from the zoom rectangle towards their
    // place by the fade while the window zooms.
    virtual void DrawParts(stVertexUVCS* vertices, int32_t rows, int32_t top, int32_t bottom);
    // A fill rectangle in the window colour: additive and a quarter as
    // bright unfocused, except in style 3; none unfocused with 0x400.
    virtual void FillRect(const float p0[2], const float p1[2], uint32_t colour);
    // The frame of the window at its place, from the frame sheet.
    virtual void DrawWindowFrame();
    // The scroll bar when more lines are held than shown.
    virtual void DrawScroll();
    // A scroll bar of `visible` of `count` lines from line `top`; nothing
    // unless count > visible.
    virtual void DrawScrollBar(int32_t x, int32_t y, uint32_t colour, int32_t ignored,
                               int32_t visible, int32_t count, int32_t top);
    // Whether the window pixel (px, py) lies on the window.
    virtual bool HitTest(int32_t px, int32_t py);
    // Icon n (below 256) of the icon sheet at `point` of the text area.
    void DrawIcon(const int32_t point[2], int32_t n, int32_t sourceSize, int32_t size,
                  int32_t dark);
    // Icon n at (x, y) of the text area.
    void DrawIconXY(int32_t x, int32_t y, int32_t n, int32_t sourceSize, int32_t size,
                    int32_t dark);
    // The square at texel sourcePoint of a 256-wide sheet in `texture`, at
    // `point` of the text area; greyed when dark.
    void DrawIconAtCell(int32_t texture, const int32_t sourcePoint[2], const int32_t point[2],
                        int32_t sourceSize, int32_t size, int32_t dark);
    // The hand cursor (the wait marker in message windows) at (x, y), -1
    // for the middle of the bottom edge; only while open and not closing.
    void DrawCursorAt(float x, float y);
    // Left and right arrow icons beside the span of `width` from (x, y) of
    // the text area, stepping out with the play time.
    void DrawSideArrows(int32_t x, int32_t y, int32_t width);
    // A rectangle of the draw texture (normalised texture coordinates);
    // with a secondary colour, a quad with that colour added. Nothing
    // without a work block or a draw texture.
    void DrawTexRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float uLeft, float vTop,
                     float uRight, float vBottom, uint32_t colour, uint32_t secondary,
                     uint8_t flag);
    // A quad of the draw texture with corner colours (top-left, top-right,
    // bottom-left, bottom-right); with any further colour non-zero, the
    // global's quad with those added.
    void DrawTexQuad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, float uLeft, float vTop,
                     float uRight, float vBottom, const uint32_t corner[4],
                     const uint32_t further[4]);
    // Splits the column count into the three parts of a frame.
    void GetFrameParts(int32_t* left, int32_t* middle, int32_t* right) const;
    // Starts the fade-out.
    virtual void Close();
    // Takes the window out of the list at once and frees its block and
    // sheets, also a kept block.
    virtual void Destroy();

    // Lays the window out from a record; its style is ignored.
    void SetLayout(const stWindowLayout& layout);
    // The layout; the line texts are left as they are.
    void GetLayout(stWindowLayout* layout) const;
    // Centres the window on the screen across (horizontal) and down.
    void Centre(uint8_t horizontal, uint8_t vertical);
    int GetOuterWidth() const { return m_ ? m_->m_nOuterWidth : 0; }
    int GetOuterHeight() const { return m_ ? m_->m_nOuterHeight : 0; }

    // Uses the caller's buffer of maxLines x stride bytes for the lines.
    void BindLineBuffer(char* data, int16_t maxLines, uint16_t stride);
    // Takes the first free shared buffer that holds lines x stride bytes,
    // zeroed; a bound buffer of these sizes is kept. False when none is free.
    bool AllocLineBuffer(int16_t lines, uint16_t stride);
    // Unbinds the line buffer and hands a shared one back.
    void ReleaseLineBuffer();
    // Formats a text (printf rules) and cuts it into the window's lines at
    // 1, 10 and backslash-n. A backslash drops the character after it; byte
    // 7 keeps its colour byte. A line longer than stride - 1 is cut, and a
    // text of more lines than the buffer holds stops at the last that fits
    // (the assertion box is raised).
    static void SetText(CYr6Window* window, const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    // The bytes of `text` that SetText lays out within `lines` lines: the
    // offset of the line end that would start one more, or the whole text.
    static size_t TextLinesLength(const char* text, int32_t lines);

    // The line buffer's visible lines from line top, at (x, y).
    virtual void DrawText(int32_t x, int32_t y);
    // An outlined title centred over the window; nothing for an empty one.
    virtual void DrawTitle(const char* title);
    // Text at column `column` (glyph widths) of line `line` from (x, y).
    void PutTextLine(int32_t x, int32_t y, int32_t column, int32_t line, const char* text,
                     int32_t colour);
    // Text in the half-width cell grid of the window's text area.
    void PutTextCell(int32_t column, int32_t row, const char* text, int32_t colour);
    // Text at (x, y) of the window's text area; weight 400 normal, 700
    // bold, 900 outlined.
    void PutText(int32_t x, int32_t y, const char* text, int32_t colour, int32_t weight,
                 float widthFactor);
    // `x`, or less where PutText's `text` from `x` would run into the
    // window's right frame: then the x that ends it as far inside the
    // right frame as the text area starts inside the left one.
    int32_t FitTextX(int32_t x, const char* text) const;
    // Text at screen (x, y) with codes: #nC colour n, #nI icon n, #nR ruby
    // text up to the next '#', shifted n cells left.
    void PutCodedText(int32_t x, int32_t y, const char* text, int32_t colour, int32_t weight,
                      float alphaFactor, float widthFactor);

    // The frame, then the visible lines of the line buffer with their text
    // alpha scaled by the window's alpha (DrawFadedLines alone: the lines).
    void DrawFaded();
    void DrawFadedLines();
    // PutTextLine with the text colour's alpha scaled by the window's alpha.
    void PutFadedLine(int32_t x, int32_t y, int32_t column, int32_t line, const char* text,
                      int32_t colour);
    // The fade in and out without the zoom, dimming and reopening paths of
    // Update.
    void UpdateSimpleFade();
    // The fade step (Update), then the window's x (SlideX) or y (SlideY)
    // moved with it: `from` at alpha 0, `to` at alpha 255, while fading in
    // or out; `to` once open. The position is truncated.
    void SlideX(int32_t from, int32_t to);
    void SlideY(int32_t from, int32_t to);

    // One line of text without a frame, centred at the top of the screen and
    // zooming open from its middle line. The text is copied into the
    // smallest free shared buffer that holds it. Nothing when the window is
    // already listed.
    void OpenCaption(void* owner, const char* text);
    // One line of text in a frame at the top centre of the screen, held in
    // the smallest free shared buffer that holds it.
    void OpenHelpText(const char* text);
    // Init, then the small text size (class 3, 2 pixels smaller). Answers 0.
    int InitSmallText(CWindow* context);

    // Shows the window, with the focus bit when `focus` is non-zero.
    void Open(int focus);
    // Withdraws the shown and focus bits at once and ORs `flags` in.
    void Hide(uint16_t flags);
    // The text size class (0-6, 8) and pixels added to its sizes.
    void SetFontSize(int32_t sizeClass, int32_t delta);
    // Notes the clock's step counter as the time of the last move.
    void StampTime();
    // The blink phase of the markers: play time / 60 ms, modulo 8.
    void UpdateBlink();
    // The sheet the next texture draw takes.
    void SetDrawTexture(int16_t slot)
    {
        if (m_) {
            m_->m_nDrawTex = slot;
        }
    }

    // OR bits into, or clear bits of, the work block's flag word; nothing
    // while the window has no work block.
    void SetWorkFlags(uint16_t bits)
    {
        if (m_) {
            m_->m_wFlags = static_cast<uint16_t>(m_->m_wFlags | bits);
        }
    }
    void ClearWorkFlags(uint16_t bits)
    {
        if (m_) {
            m_->m_wFlags = static_cast<uint16_t>(m_->m_wFlags & ~bits);
        }
    }
    // The flag word; 0 without a work block.
    uint16_t GetWorkFlags() const { return m_ ? m_->m_wFlags : 0; }
    // The help mode of the work block; nothing without one.
    void SetHelpMode(uint8_t mode)
    {
        if (m_) {
            m_->m_bHelpMode = mode;
        }
    }

    int32_t m_nFromReserve = 0; // the block came from the reserve heap
    // The screen rectangle of each visible line (left, top, right, bottom).
    int32_t m_aLineRect[kLineRects][4] = {};
    // The owner of a caption window (OpenCaption).
    void* m_pCaptionOwner = nullptr;

protected:
    // Initialises a window without a block; false when no block was had.
    bool EnsureWork();
    // The screen rectangles of the visible lines, `right` from x + 16.
    void SetLineRects(int32_t right);

private:
    // Text colour `n` of the palette; colour 0 for numbers it does not hold.
    uint32_t PaletteColour(int32_t n) const;
    // Frees the block to the heap it came from.
    void FreeWork();
    // Runs the notify callback for the current item.
    void NotifyOpen();
    using LinePut = void (CYr6Window::*)(int32_t x, int32_t y, int32_t column, int32_t line,
                                         const char* text, int32_t colour);
    // The visible lines of the line buffer from (x, y), each with `put`.
    void DrawLines(int32_t x, int32_t y, LinePut put);
    // Line `i` of the visible page; null past the line buffer.
    const char* VisibleLine(int32_t i) const;
    // A line's text at (px, py), clipped to its line, in `colour` (ARGB).
    void DrawLineText(int32_t px, int32_t py, const char* text, uint32_t colour);
    // The width PutText gives `text` in the window's font.
    int32_t TextWidth(const char* text) const;
    // Takes the smallest free shared buffer that holds `text` as one line;
    // false (logged for `caller`) when none is free.
    bool AllocTextLine(const char* text, const char* caller);
    // Centres the window across at `y`, zooms it open from its middle line
    // and lists and opens it.
    void OpenAtTop(int32_t y);
};
