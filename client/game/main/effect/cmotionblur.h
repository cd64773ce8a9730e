#pragma once

#include <cstdint>

// The motion blur: the previous frame's screen capture drawn again over the
// new frame with a rising and falling strength, plainly or zoomed about the
// screen centre.
class CMotionBlur {
public:
    static constexpr uint32_t kModePlain = 0;
    static constexpr uint32_t kModeZoom = 1;
    static constexpr uint32_t kModeFading = 99;
    static constexpr uint32_t kFlagAdd = 0x4;
    static constexpr uint32_t kFullLevel = 25500; // 100 x the largest alpha
    // Below this many free bytes in the arena the blur is refused.
    static constexpr int32_t kMinFreeBytes = 281601;

    // Starts the blur rising over `duration` (0: at once) toward the
    // colour's alpha; `mode` 1 zooms by `zoom` pixels of extra width.
    void BlurSwitch(int32_t duration, uint32_t colour, uint32_t flags, int32_t mode, uint32_t zoom);
    // Lets an active blur fade out over `duration` (0 counts as 1,000).
    void Stop(int32_t duration);
    void Update(float elapsed);
    void Clear();
    // Draws the capture texture over the frame at the current strength.
    void Draw();

    int32_t m_bActive = 0;
    int32_t m_bToggle = 0;
    uint32_t m_nMode = 0;
    uint32_t m_nZoom = 0;
    uint32_t m_dwColor = 0;
    uint32_t m_dwFlags = 0;
    uint32_t m_nSpeed = 0;
    uint32_t m_nLevel = 0;
};
