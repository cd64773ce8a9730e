#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

// The list menu: a window of items, one a line, with a cursor, pages, tabs,
// disabled items, pad, keyboard and mouse input and menu sounds. It answers
// once per frame with an item index or one of the negative answers below.
class CYr6Menu : public CYr6Window {
public:
    // Answers of Input.
    static constexpr int kNone = -1;     // nothing happened
    static constexpr int kCancel = -2;   // cancelled
    static constexpr int kDisabled = -3; // a disabled item was chosen
    static constexpr int kJump = -4;     // a jump to the jump tab, or a tab change
    static constexpr int kMoved = -5;    // the cursor, the top line or the tab moved

    // The last pointer position any menu saw, in window pixels: a menu
    // follows the pointer only when it has moved since.
    static int32_t s_nLastPointerX;
    static int32_t s_nLastPointerY;

    // The window's initialisation; the menu adds nothing to it.
    int Init(CWindow* context) override;
    // Once per frame while shown and open and the shell holds no input:
    // the shell's menu input pass, stored as the result.
    void Control() override;
    // Frame, separators, highlight, the lines, scroll bar and hand cursor.
    void Draw() override;
    // The visible lines from the top line at (x, y); disabled items in
    // colour 6.
    void DrawText(int32_t x, int32_t y) override;

    // Slots of the menu, in order.
    // (Re)initialises the window with a line buffer of lines x stride
    // bytes (the caller's, or one of the shared pool), item values and
    // enable bytes (null: none) and the visible lines; no items. False when
    // no line buffer results.
    virtual bool Setup(int32_t lines, int32_t stride, int32_t visible, char* buffer,
                       uint32_t* values, uint8_t* enables);
    // Lays the menu out around its items (a size above 32 overrides the
    // outer size, a negative position centres), lists it on top and opens
    // it with focus.
    virtual void AutoSize(int32_t x, int32_t y, int32_t width, int32_t height,
                          uint8_t cancelAllowed, int32_t cursor);
    // A 2-pixel rule between the visible lines; none for style 6.
    virtual void DrawSeparators();
    // The lines at the text origin.
    virtual void DrawContents();
    // The fill bar behind the cursor line.
    virtual void DrawHighlight();
    // The hand left of the cursor line, bobbing with the clock's wave; -1
    // for the default place. Only with focus while open.
    virtual void DrawCursor(float x, float y, float scale);
    // A hook of derived menus, drawn before the cursor.
    virtual void DrawExtra() {}
    // The sound of an answer: 1 decide (only when `play`), 2 cancel, 3
    // disabled (each while its sound flag is set), 18 a tab change, 4 a
    // move; nothing for kNone.
    virtual void PlayMenuSound(int32_t code, int32_t play);
    // The menu's answer to one logic step's menu input word.
    virtual int Input(uint32_t word);
    // Input with the shell's menu word; a chosen line answers its stored
    // value instead of its index, negative answers pass as they are.
    int InputValue();
    // Stamps the time and sounds the answer; answers it.
    virtual int Decide(int32_t code);
    // Stamps the time and sounds a cancel when cancel is allowed.
    virtual void Cancel();
    // Moves by a direction word, sounds and notifies what moved; kMoved
    // when the word moved the cursor, else kNone.
    virtual int MoveCursor(uint32_t word);
    // Top line + cursor, -1 without a cursor.
    virtual int32_t GetCursorIndex();
    // top << 16 | cursor, to restore with SetCursorState.
    virtual uint32_t GetCursorState();
    virtual void SetCursorState(uint32_t state);
    virtual void PageUp();
    virtual void CursorUp();
    virtual void PageDown();
    virtual void CursorDown();
    virtual void PrevTab();
    virtual void NextTab();
    // Moves for a word that is exactly one direction bit; 1 after a move.
    virtual int MoveDirection(uint32_t word);
    // Wheel, hover and click; the chosen item on a click, else kNone.
    virtual int MouseInput(uint32_t word);
    // A hook of derived menus: line i of the page was clicked.
    virtual void OnMouseSelect(int32_t line) { (void)line; }

    // The sound effect of an answer, -1 for none; a decision sounds only
    // when `play` is set.
    static int MenuSoundOf(int32_t code, int32_t play, uint32_t soundFlags);

    // No items: the first max(items, visible) item values zeroed.
    void ClearItems();
    // Appends an item: its text (cut to the line stride on a character
    // boundary, logged), value and enable byte. Refused (logged) when the
    // line buffer is full.
    void AddItem(const char* text, uint32_t value, uint8_t enable);
    // Line n of the line buffer; null without a block, a buffer or such a
    // line.
    const char* GetLineText(int32_t n) const;
    // The text of item n: line n of the line buffer, else entry n of the
    // line pointers; null when there is none.
    const char* GetItemText(int32_t n) const;
    // Keeps the top line and the cursor within the items.
    void ClampCursor();
    // Whether item n may not be chosen: its enable byte is 0, or, without
    // enable bytes and with the value gate, its value is below 0x10000000.
    bool IsItemDisabled(int32_t n) const;

protected:
    // The pointer's part of MouseInput: the wheel moves the cursor (its bit
    // taken from the shell's menu word), then the visible line whose
    // rectangle holds the pointer, or -1 when there is none or the pointer
    // neither moved nor clicked. `click` answers whether it clicked. Needs
    // the work block, the global and the context.
    int32_t PointedLine(uint32_t word, bool* click);

private:
    // Notifies the owner when the tab, cursor, jump tab or top line moved
    // since the last input pass.
    void NotifyIfMoved();
    // The y of line `line`'s band, shared by the separators and the bar.
    int32_t LineBandY(int32_t line) const;
};
