#pragma once

#include <cstdint>

class CGlobal;
class CRedraw;

// Bits of a window's flag word.
enum : uint16_t {
    kWorkShown = 0x0002,    // visible, fading in or open
    kWorkOpen = 0x0004,     // fully faded in; takes input
    kWorkClosing = 0x0008,  // fading out
    kWorkClosed = 0x0010,   // fade-out finished
    kWorkFadingIn = 0x0800, // fading in by the second fade path
};

// What a modal window draws behind itself in every nested frame.
using WindowBackdrop = void (*)(CGlobal& global, CRedraw* window);

// The work block of a window: its heavy state, which exists only while the
// window is initialised. The window list reads its flag word.
struct CWindowWork {
    uint16_t m_wFlags = 0;
    float m_fAlpha = 0.0f;                  // 0.0 to 255.0
    WindowBackdrop m_pfnBackdrop = nullptr; // null: nothing behind the window
};
