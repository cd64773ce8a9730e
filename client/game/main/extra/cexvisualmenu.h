#pragma once

#include <cstdint>

#include "game/main/extra/ex_table_records.h"
#include "game/main/record/crecordmenu.h"

// The geometry of one gallery list. Cell (column c, row r) has its centre
// at (x + pitch c + centreX, y + (lineHeight + 1) r + centreY).
struct stExListLayout {
    int16_t x, y, width, height; // the window (SetWindow)
    int16_t columns, rows;
    int16_t lineHeight, pitch;
    int16_t centreX, centreY;
    int16_t thumbHalfW, thumbHalfH; // the thumbnail and its hit rectangle
    int16_t boxHalfW, boxHalfH;     // the cursor box
    int16_t glyphX, glyphY;         // the hand cursor from the cell centre less 32
    const char* thumbFormat;        // the thumbnail of item i
};

// A screen rectangle.
struct stExRect {
    float left, top, right, bottom;
};

// The visual gallery: a grid of thumbnails that pop in one after the other
// with a bouncing cursor box cut from the title sheet. The character and
// movie lists are the same list with another layout and table; the
// minigame list adds the medal gift and the medal count. All reuse the
// records menu's grid moves, mouse input, scroll bar and grow timers.
class CExVisualMenu : public CRecordMenu {
public:
    enum Mode : int16_t { kVisual = 0, kMovie = 1, kMiniGame = 2, kChar = 3 };
    static constexpr int kMiniGames = 4;
    static constexpr int16_t kBounceSteps = 10;

    using CRecordMenu::Init;

    // Scroll bar, status line, the thumbnails with the cursor box and the
    // cursor cell's brightened copy, then the hand cursor.
    void Draw() override;
    // The records menu's input; a moved cursor starts the bounce, which
    // runs down one step a call.
    int Input(uint32_t word) override;
    // The line under the list; empty here.
    virtual void DrawStatusLine() {}

    // Builds, opens and lists the list of a checked t_exvis table: one item
    // per record before the end (at most 70).
    void Open(const void* table);
    // Releases every held thumbnail.
    void ReleaseThumbnails();

    // The layout of list `mode`.
    static const stExListLayout& Layout(int mode);
    // The centre of visible cell `cell` of a list whose window is at (x, y).
    static void CellCentre(int mode, int32_t x, int32_t y, int32_t cell, float* cx, float* cy);
    // The cursor box of item `item` about (cx, cy) at grow factor g.
    static stExRect CursorBox(int mode, int32_t item, float cx, float cy, float g);
    // The hand cursor's offset for item `item`.
    static void CursorGlyph(int mode, int32_t item, int32_t* dx, int32_t* dy);

    const void* m_pTable = nullptr;
    int16_t m_anThumb[kExMaxItems] = {};
    int16_t m_nPlaceholderTex = -1; // no picture: cells without a thumbnail stay empty
    int16_t m_nFrameTex = -1;       // the title sheet; the cursor box is cut from it
    int16_t m_nBounce = 0;
    int16_t m_nMode = kVisual;

protected:
    // Window, counts and thumbnails of list `mode` (items 0 to items - 1),
    // then the help callback, open, listed, and the pop-in timers.
    void OpenList(int mode, int32_t items, void (*help)(void*, int32_t, int32_t, CYr6Window*));

private:
    // The five pieces of the cursor box from the title sheet.
    void DrawCursorBox(const stExRect& box, float alpha);
};

class CExCharMenu : public CExVisualMenu {
public:
    // The leading base records of a checked, numbered t_exchr table (at
    // most 70).
    void Open(const void* table);
};

class CExMovieMenu : public CExVisualMenu {
public:
    // The records of a checked t_exmov table before the end (at most 70).
    void Open(const void* table);
};

class CExMiniGameMenu : public CExVisualMenu {
public:
    // The minigames of the rows.
    static constexpr int kGames[kMiniGames] = {42, 43, 9, 8};
    static constexpr int32_t kGiftMedals = 100;

    // Its open operation: the four minigames; the gift is offered again.
    void Init() override;
    void Open() { Init(); }
    // On the first call after opening with an empty purse, the mascot gives
    // 100 medals; then the list's input.
    int Input(uint32_t word) override;
    // "Medals %d" while a cursor is shown.
    void DrawStatusLine() override;

    uint8_t m_bGiftDone = 0;
};
