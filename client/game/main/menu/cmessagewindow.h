#pragma once

#include <cstdint>

#include "game/main/menu/cyr6window.h"

struct ChrWork;

// Bits of a message's state word (CMessageWork::m_wFlags).
enum : uint16_t {
    kMsgOpaque = 0x0001,     // drawn fully opaque while it fades in
    kMsgNamePlate = 0x0002,  // a speaker name is shown
    kMsgTailLeft = 0x0004,   // the tail slot lies left of the anchor; face at the left
    kMsgCloseAtEnd = 0x0008, // the end byte starts the fade-out
    kMsgAutoTimer = 0x0010,  // the current wait ends when timer 5 expires
    kMsgBalloon = 0x0020,    // placed near the speaker, drawn as a speech balloon
    kMsgTailRight = 0x0040,  // the tail slot lies right of the anchor; face at the right
    kMsgAuto = 0x0080,       // the next wait ends by itself after the auto delay
    kMsgNoHurry = 0x0100,    // the text sets its own reveal speed
    kMsgTyped = 0x0200,      // one character per reveal step
    kMsgNoMarker = 0x0400,   // no wait marker
    kMsgHeld = 0x0800,       // waits are not ended by input or timer
    kMsgRubyFlat = 0x1000,   // ruby drawn without its shadow
    kMsgWaiting = 0x2000,    // stopped at a wait byte
    kMsgRevealed = 0x4000,   // a visible character was revealed in this tick
    kMsgEnd = 0x8000,        // the end byte has been reached
};

// The text drawing state of a message window.
class CTextStyle {
public:
    CTextStyle() { Reset(); }
    // Colour 0, size 3.
    void Reset();
    void SetColour(int32_t n) { m_nColour = n; }
    int32_t GetColour() const { return m_nColour; }
    void SetSize(int32_t n) { m_nSize = n; }
    int32_t GetSize() const { return m_nSize; }

    int32_t m_nColour = 0;     // the current text colour number
    int32_t m_nPageColour = 0; // the colour in force where the shown page starts
    int32_t m_nSpare = 0;      // cleared by Reset, otherwise unused
    int32_t m_nSize = 3;       // the current text size class
};

// A message window's work block ("SMW_sub"), zero-filled by Init. Memory
// only.
struct CMessageWork {
    static constexpr int32_t kTextBytes = 1024;
    static constexpr int32_t kNameBytes = 48;
    static constexpr int16_t kUnknownEnd = 0x7FFF;
    static constexpr int32_t kFromScreen = 0xFFFF; // default: centre, or size from the text

    float m_fTailX;          // the speaker's screen anchor minus 7
    int32_t m_nPosCode;      // balloon placement: 0 choose, 1-12 fixed, -1 keep
    ChrWork* m_pOwner;       // the speaker, or null
    int16_t m_nEndX;         // behind the last drawn character, from the text origin
    int16_t m_nEndY;
    uint16_t m_wFlags;       // the state bits above
    uint16_t m_wTail;        // bit 0 tail on the top edge, bit 1 on the bottom edge
    uint32_t m_dwInput;      // buttons pressed since the last text tick
    uint32_t m_dwRevealTime; // play time up to which reveal steps have been made
    uint32_t m_dwInterval;   // milliseconds per reveal step; 0 reveals a page at once
    int32_t m_nAutoDelay;    // milliseconds an automatic wait lasts; -1 off
    int16_t m_nFrameTex;     // "etc/c_waku3.itp" of this window
    int16_t m_nFaceTex;      // the loaded face picture, -1 none
    char m_szText[kTextBytes];
    int32_t m_nNameLen;
    char m_szName[kNameBytes];
    uint8_t m_bFollow;    // a balloon is placed anew every frame
    uint8_t m_bFaceAlpha; // the face picture's fade-in level
    int32_t m_nDefaultX;  // kFromScreen: centred
    int32_t m_nDefaultY;
    int32_t m_nDefaultColumns; // kFromScreen: from the text
    int32_t m_nDefaultLines;
    int32_t m_nFace;       // the face picture number, -1 none
    int32_t m_nLoadedFace; // the face whose picture is loaded, -1 none
    int32_t m_nFaceX;      // face offsets of the book reader
    int32_t m_nFaceY;
};

// The window through which scripts, battles and the shell speak: a framed
// window or a speech balloon with an optional name and face, whose text is
// revealed character by character, waits for the player and closes itself.
class CMessageWindow : public CYr6Window {
public:
    static constexpr int32_t kScreenWidth = 480;
    static constexpr int32_t kScreenHeight = 272;
    static constexpr uint32_t kAdvanceBits = 0x10050; // an advance press in the input bits
    static constexpr uint32_t kMode2NoTail = 0x100000;
    static constexpr uint32_t kMode2Plain = 0x800; // no frame and no zoom
    static constexpr uint32_t kPackModeFacePool = 0x800;

    CMessageWindow() = default;
    CMessageWindow(const CMessageWindow&) = delete;
    CMessageWindow& operator=(const CMessageWindow&) = delete;
    ~CMessageWindow() override = default;

    // Takes and resets the message work block (and the window's) and loads
    // the balloon sheet. Answers 1, or 0 when no block could be had.
    int Init(CWindow* context) override;
    // Frees the textures and the work block, keeping the layout defaults.
    void Release() override;
    // The text tick and the draw; a closed window leaves the list.
    void Redraw() override;
    // Collects input and steps the fade.
    void Update() override;
    int IsPooled() override { return m_bPooled; }
    [[nodiscard]] int Restore() override;
    void ReleaseResources() override {}
    // The balloon frame of the message work block's sheet.
    void DrawWindowFrame() override;
    // Frame, face, name, text and wait marker of one frame.
    virtual void DrawMessage();

    // Shows a message in a plain window. x, y of -1.0 and columns, lines of
    // -1 take the defaults; 0 or less sizes from the text. Answers the
    // pointer behind the text's end byte (null for a null text).
    const char* ShowMessage(const char* name, float x, float y, int32_t columns, int32_t lines,
                            const char* text, uint32_t interval);
    // Shows a message as a balloon of `owner` (may be null); an empty name
    // takes the owner's display name.
    const char* ShowPopup(ChrWork* owner, const char* name, const char* text, uint32_t interval,
                          int32_t opaque);
    // Walks a message without showing it; answers the pointer behind its
    // end byte.
    const char* SkipText(const char* text);
    // Copies the name, cut at 47 bytes on a character boundary.
    void SetName(const char* name);
    void ClearName();
    uint16_t GetState() const;
    void SetStateFlags(uint16_t bits);
    void SetLayoutParams(int32_t x, int32_t y, int32_t columns, int32_t lines);
    void SetPosition(float x, float y);
    void SetTextSize(int32_t n);
    void ResetTextColour() { m_Style.SetColour(0); }
    void ResetColour();
    void ResetFadeState();
    // The text tick: reveal, waits and their ends.
    void UpdateWait();

    // The layout: copies `text` into the text buffer and measures it; with
    // sizeWindow the window's columns and lines follow. Answers the pointer
    // behind the end byte.
    const char* LayoutText(const char* text, int32_t sizeWindow);
    // One text step from `at` in the text buffer; answers the new reveal
    // pointer.
    const char* StepText(const char* at, uint32_t buttons, int32_t runThrough);
    // Draws the revealed part of the page at the text origin (x, y).
    void RenderText(int32_t x, int32_t y, int32_t spacing, float scale, int32_t, int32_t,
                    int32_t shadow);

    // Balloon frame at (x, y); nothing below 4 columns (width code 8).
    void DrawBalloon(float x, float y, int32_t widthCode, int32_t, int32_t);
    // Where the tail slot starts, from the inner corner of a frame drawn at
    // x: toward the speaker's anchor for a balloon, else in the middle;
    // within 0 .. inner width - 44.
    int32_t TailOffset(float x) const;
    // Places a balloon near its owner and chooses its side.
    void PlaceNearSpeaker(int32_t);
    // Keeps the window on the 480 x 272 screen.
    void ClampToScreen();
    void DrawFace();
    void DrawWaitMarker();

    CMessageWork* GetWork() const { return m_pWork; }
    const char* GetRevealPointer() const { return m_pReveal; }
    const char* GetPagePointer() const { return m_pPage; }

    CTextStyle m_Style;
    int32_t m_nDefaultX = CMessageWork::kFromScreen;
    int32_t m_nDefaultY = CMessageWork::kFromScreen;
    int32_t m_nDefaultColumns = CMessageWork::kFromScreen;
    int32_t m_nDefaultLines = CMessageWork::kFromScreen;
    // The shell's two value words.
    int32_t m_nPendingValue = 0; // the value the next message will show
    int32_t m_nShownValue = 0;   // the value shown last, kept when the window closes

protected:
    // Draws one run of text at screen (x, y) through the font; the text
    // drawing of the tests records it instead.
    virtual void DrawTextRun(int32_t x, int32_t y, const char* text, uint32_t colour, float alpha,
                             float scale, float widthFactor);
    // The palette colour n; 0 for numbers outside the palette.
    uint32_t TextColour(int32_t n) const;
    // False when the window cannot draw; a closed window then forgets its
    // text and leaves the list.
    bool DrawableOrLeave();
    // LayoutText into `buffer` of `bytes` bytes; wholePage lays a book
    // page out by the book's rules.
    const char* LayoutInto(const char* text, char* buffer, int32_t bytes, int32_t sizeWindow,
                           bool wholePage);

    const char* m_pReveal = nullptr; // the first byte not yet revealed
    const char* m_pPage = nullptr;   // where the shown page starts
    bool m_bFaceNameCut = false;     // a face file name too long was logged

private:
    // Both work blocks are there (the shell may forget the window's own
    // block when it resets the game data).
    bool HasWork() const { return m_pWork != nullptr && m_ != nullptr; }
    // The face picture of the message draw: load, fade in, draw.
    void UpdateFace();
    // Loads the face file by the pack-mode rules; the texture slot or -1.
    int16_t LoadFaceTexture(const char* path);
    // Releases a loaded face texture (deferred).
    void DropFaceTexture();
    // The resets of Init once the message block is zeroed: the window's
    // block, sizes, position and the message fields. False when the
    // window's block could not be had.
    bool ResetWork();
    // Step 12 of a show: builds the window's resources anew, keeping its
    // state.
    void Rebuild();
    // The play time of the game clock in milliseconds.
    uint32_t Now() const;
    // Whether bits of the second mode word are set.
    bool Mode2(uint32_t bits) const;
    CMessageWork* m_pWork = nullptr;
};
