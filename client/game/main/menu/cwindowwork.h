#pragma once

#include <cstdint>

class CGlobal;
class CRedraw;
class CYr6Window;

// Bits of a window's flag word.
enum : uint16_t {
    kWorkMoved = 0x0001,     // the menu cursor moved by a direction input in this call
    kWorkShown = 0x0002,     // visible, fading in or open
    kWorkOpen = 0x0004,      // fully faded in; takes input
    kWorkClosing = 0x0008,   // fading out
    kWorkClosed = 0x0010,    // fade-out finished
    kWorkValueGate = 0x0020, // items whose value is below 0x10000000 are disabled
    kWorkDimmed = 0x0080,    // drawn grey, takes no input
    kWorkZoom = 0x0200,      // the frame grows from the zoom origin while fading in
    kWorkNoFill = 0x0400,    // no fill rectangle while unfocused
    kWorkFadingIn = 0x0800,  // fading in by the second fade path
    kWorkNeverDim = 0x2000,  // the dimmed bit does not grey the colour
    kWorkFocus = 0x8000,     // cursor drawn, fill at full brightness
};

// What a modal window draws behind itself in every nested frame.
using WindowBackdrop = void (*)(CGlobal& global, CRedraw* window);

// A window's reference to its owner's handler: called with (tab, item
// index, window or null). Set when the function is not null.
struct stWindowCallback {
    using Handler = void (*)(void* owner, int32_t tab, int32_t item, CYr6Window* window);

    Handler m_pfn = nullptr;
    void* m_pOwner = nullptr;

    bool IsSet() const { return m_pfn != nullptr; }
    void Call(int32_t tab, int32_t item, CYr6Window* window) const
    {
        if (m_pfn != nullptr) {
            m_pfn(m_pOwner, tab, item, window);
        }
    }
};

// The work block of a window: its heavy state, which exists only while the
// window is initialised. Memory only; zero-filled when allocated.
struct CWindowWork {
    stWindowCallback m_Notify;              // (tab, item, window): on open and by the menu
    stWindowCallback m_Tab;                 // (tab, item, null): on a tab change
    WindowBackdrop m_pfnBackdrop = nullptr; // drawn behind the window in a modal frame
    int32_t m_nShadow = 0;                  // texts get a 1-pixel shadow
    float m_afZoom[4] = {};                 // left, top, right, bottom the zoom grows from
    float m_fFade = 0.0f;                   // alpha / 256 while fading in, 1 while open
    int32_t m_nTallLines = 0;               // selects the taller line heights
    int16_t m_nBlink = 0;                   // 0 to 7
    int16_t m_nLineHeight = 0;
    int16_t m_nGlyphHeight = 0;
    int16_t m_nGlyphWidth = 0;
    int16_t m_anLineHeight[32] = {};
    int16_t m_nPoolSlot = 0; // the shared buffer holding the lines, -1: the caller's
    uint16_t m_wLineStride = 0;
    int16_t m_nMaxLines = 0;
    char* m_ppszMenu = nullptr;               // max lines x stride bytes of lines
    const char** m_ppszLines = nullptr;       // one text per item when there is no line buffer
    uint32_t* m_pdwValues = nullptr;          // one value per item, or null
    int32_t m_nResult = 0;                    // the last answer; -1 after Open
    int32_t m_nCursor = 0;                    // within the visible page; -1: none
    int32_t m_nPrevCursor = 0;
    int32_t m_nJumpTab = 0;
    int32_t m_nPrevJumpTab = 0;
    float m_fAlpha = 0.0f;               // 0.0 to 255.0
    float m_fFadeSpeed = 0.0f;           // alpha units per millisecond
    uint8_t* m_pbEnable = nullptr;       // one byte per item, 0 = disabled, or null
    int32_t m_nPrevTab = 0;
    int32_t m_nTab = 0;
    int32_t m_nTabCount = 0;
    int32_t m_nJumpDisabled = 0;
    int32_t m_nKind = 0; // free for derived windows
    uint16_t m_wFlags = 0;
    int16_t m_nX = 0; // top-left on the 480 x 272 screen
    int16_t m_nY = 0;
    int16_t m_nVisibleLines = 0;
    int16_t m_nTopLine = 0;
    int16_t m_nPrevTopLine = 0;
    int16_t m_nColumns = 0; // text width in half-width columns
    int16_t m_nLineCount = 0;
    uint32_t m_dwColour = 0; // its alpha byte follows the fade
    int32_t m_nOuterWidth = 0;
    int32_t m_nOuterHeight = 0;
    int32_t m_nSizeClass = 0;
    int16_t m_nInnerHeight = 0;
    int16_t m_nInnerWidth = 0;
    int16_t m_nTitleMargin = 0;
    int32_t m_nSizeDelta = 0;
    int32_t m_nTimeStamp = 0;    // the clock's step counter at the last move or decision
    uint32_t m_dwSoundFlags = 0; // bit 0 cancel, bit 1 decide, bit 3 disabled sound
    int16_t m_nFrameTex = 0;     // "etc/c_waku3.itp", -1 = none
    int16_t m_nIconTex = 0;      // "etc/c_icon1.itp", -1 = none
    int16_t m_nDrawTex = 0;      // the sheet of the next texture draw
    uint8_t m_bStyle = 0;        // frame style
    uint8_t m_bKeep = 0;         // the block survives Release
    // What the help window shows: a mode (0-6), the value it describes and
    // the calling menu's page.
    uint8_t m_bHelpMode = 0;
    uint32_t m_dwHelpValue = 0;
    int32_t m_nHelpPage = 0;
};
