#pragma once

#include <cstddef>
#include <cstdint>

class CGlobal;

// State of the title's extra mode that lives across its runs.
class CExtraState {
public:
    static constexpr uint8_t kNone = 255;

    // No table, no overlay, no pose history; mascot in portrait slot 3.
    void Init();

    // The mascot and its speech in the main message window. Every operation
    // acts on the global object that holds this state.
    // Shows `text` (already formatted) in the main message window beside the
    // mascot and changes its pose. `columns` below 0: width 29 characters,
    // +1 for kind 1, +2 for kind 2, -2 for kind 0; otherwise the window sits
    // right of x 106 (92 for kind 4) by the columns it lacks of 12 and is
    // 2 x columns + 2 wide (12 to 47). With `noWait` the text waits for no
    // key. Skipped once, pose and all, when m_bSkipSay is set.
    void Say(CGlobal& g, const char* text, int32_t pose, int32_t kind, uint8_t noWait,
             int32_t columns);
    // Plays a mascot voice on channel 0, cutting off the one before.
    void PlayVoice(CGlobal& g, int32_t sound);
    // Closes the main message window.
    void CloseSpeech(CGlobal& g);
    // The mascot in pose 0 in portrait slot 3, opaque.
    void InitMascot(CGlobal& g);
    // Changes the mascot's picture to `pose` by a cross-fade between portrait
    // slots 3 and 4. -5 picks pose 0 or 1 at random (a quarter of the calls
    // change nothing), -2 pose 1 or 3; a negative result or the current pose
    // changes nothing.
    void SetMascotPose(CGlobal& g, int32_t pose);
    // show 1 fades the mascot in over `ms`, show 0 out; other values nothing.
    void ShowMascot(CGlobal& g, int32_t show, int32_t ms);
    // The big mascot (portrait slot 6, drawn above the windows' layer) fades
    // in or out over 300 ms; the speech window is drawn above it meanwhile.
    void ShowBigMascot(CGlobal& g);
    void HideBigMascot(CGlobal& g);
    // Picks one of the five cheers, none of the last three picked, writes its
    // line with the key-wait code into `text` and answers its voice number
    // (1993-1997).
    int32_t PickCheer(CGlobal& g, char* text, size_t size);

    // Formats a speech text: its %c becomes the key-wait code 2.
    static void FormatSpeech(char* out, size_t size, const char* format);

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
