#pragma once

#include <cstdint>

class CWindow;

// Two black bars, 16 pixels high, at the top and the bottom of the screen
// that fade in and out for scripted scenes. Zero-filled with the global
// object.
class CFade {
public:
    enum : uint8_t { kOff = 0, kClosing = 1, kClosed = 2, kOpening = 3 };

    void Clear();
    // Bars fading in (alpha rising), from the present alpha.
    void StartOut();
    // Bars fading out.
    void StartIn();
    // One logic step of `ms` milliseconds.
    void Update(float ms);
    void Draw();
    // Depth test and depth write off and blend mode 0, not restored: the
    // state of the full-screen overlays.
    static void SetOverlayState(CWindow& window);

    uint8_t m_nMode = kOff;
    float m_fSpeed = 0.0f; // alpha per millisecond
    float m_fAlpha = 0.0f;
};
