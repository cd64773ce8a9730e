#pragma once

#include <cstdint>

// The debug layer: debug screens, overlays and the developer switches kept
// in the registry. Until it is built it has no switches: Init and
// LoadRegistry log that they did nothing.
class CDebug {
public:
    // Frames a new peak of the per-frame count stays shown.
    static constexpr int32_t kPeakHoldFrames = 45;

    void Init();
    void LoadRegistry();
    // Posts a line to the on-screen debug message list, which this program
    // does not show: nothing happens.
    void AddMessage(const char* text, int32_t level);
    // End of frame: a per-frame count above the kept peak becomes the peak
    // and is held for a while; the count starts again.
    void UpdatePeak();

    int32_t m_nFrameCount; // counted during the frame
    int32_t m_nPeakCount;
    int32_t m_nPeakHold; // frames the peak stays shown
};
