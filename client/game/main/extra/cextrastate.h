#pragma once

#include <cstdint>

// State of the title's extra mode that lives across its runs.
class CExtraState {
public:
    static constexpr uint8_t kNone = 255;

    // No table, no overlay, no pose history; mascot in portrait slot 3.
    void Init();

    void* m_pTable;      // text table of the open gallery list
    uint8_t m_bGreet;    // set at the start of every run, cleared after the greeting
    uint8_t m_bOverlay;  // the main message window draws above the portraits
    uint8_t m_bAllShown; // the records menu's all-unlocked message was shown
    uint8_t m_bSkipSay;  // the next speech is skipped
    uint8_t m_nVisits;   // completed runs since start-up
    uint8_t m_nMainCursor;
    uint8_t m_anLastCheer[3];
    uint8_t m_nPose;
    uint8_t m_nPrevPose;
    uint8_t m_nMascotSlot; // portrait slot 3 or 4 of the current mascot picture
    uint8_t
        m_nHeaderMode; // header of nested frames: 0 none, 1 "Back", 2 "Back" and "Extra version"
    // Saved cursors of the records menu, the point exchange and the
    // character, visual, movie and minigame lists.
    int32_t m_anCursor[6];
};
