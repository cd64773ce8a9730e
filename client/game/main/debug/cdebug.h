#pragma once

#include <cstdint>

// The debug layer: debug screens, overlays, viewers, cheats and the
// developer switches kept in the registry. Until it is built it has no
// switches, screens or viewers: its calls do nothing and say so (once for
// the per-frame ones).
class CDebug {
public:
    // Frames a new peak of the per-frame count stays shown.
    static constexpr int32_t kPeakHoldFrames = 45;

    void Init();
    void LoadRegistry();
    void SaveRegistry();
    // The debug read-outs' font, loaded at start-up and released at
    // shutdown.
    void LoadAsciiFont();
    void ReleaseAsciiFont();
    // Posts a line to the on-screen debug message list, which this program
    // does not show: nothing happens.
    void AddMessage(const char* text, int32_t level);
    // Writes a named log dump; this program keeps no dumps: nothing happens.
    void DumpFile(const char* name, int32_t flag);
    // The per-frame debug drawing (0 in frames, 1 in loading frames).
    void Update(int32_t loading);
    // The debug key handler, once per logic step.
    void KeyCheats();
    // The developer monster picker: fills the 20-byte record (monster id at
    // bytes 12-15) and answers true when one was picked. This program has no
    // picker: it picks nothing and answers false.
    bool SelectMonster(uint8_t* record);
    void ReleaseModelViewer();
    void ReleaseEffectViewer();
    // End of frame: a per-frame count above the kept peak becomes the peak
    // and is held for a while; the count starts again.
    void UpdatePeak();
    // Whether the file layer opens the path for reading: a loose file (its
    // name matched as the file layer matches names), a pack entry or a
    // file-cache slot.
    static bool FileExists(const char* path);
    // The timing table of the debug read-outs: every slot's time and name
    // cleared; a name given to slot 0-31 (others ignored); null when unnamed.
    static constexpr int kTimingSlots = 32;
    void ResetTimings();
    void SetTimingName(int slot, const char* name);
    const char* GetTimingName(int slot) const;

    int32_t m_nFrameCount; // counted during the frame
    int32_t m_nPeakCount;
    int32_t m_nPeakHold;          // frames the peak stays shown
    uint8_t m_bEffectInfo;        // switch of the effects' debug read-out
    uint8_t m_nEffectSetting;     // effects: bit 0 calculate every work, 4 calculate none
    uint8_t m_bEffNotOnMemReport; // effects: report definitions not held in memory
    uint8_t m_bShimmerOff;        // no screen capture for the heat haze and the motion blur
    uint8_t m_bNoGround;          // field characters keep their height (no ground handling)
    uint8_t m_nSteps;             // the logic steps of the current frame
    // The developer switches; 0x4: arts cost no EP.
    uint32_t m_dwSwitches;
    const char* m_apszTimingName[kTimingSlots];
    uint32_t m_adwTimingUs[kTimingSlots];
};
