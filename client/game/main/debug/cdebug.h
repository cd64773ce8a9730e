#pragma once

#include <cstdint>

#include "game/main/savedata/chrwork.h"
#include "platform/cmouse.h"

class CGlobal;

// The debug object: the developer values kept in the registry file (the
// battle switches, read at start and written back at an orderly exit, with
// the window rectangle), the debug switches other modules test, and the
// per-frame hooks. No key, menu or command changes a switch after Init, so
// every debug display stays off and the hooks show nothing.
class CDebug {
public:
    // Frames a new peak of the per-frame count stays shown.
    static constexpr int32_t kPeakHoldFrames = 45;
    // Below this many free bytes in display list 0's data buffer the
    // per-frame update warns.
    static constexpr int32_t kListLowBytes = 102400;
    static constexpr int kTimingSlots = 32;

    // Defaults (every switch 0, the texture viewer -1), the links and the
    // debug screens' mouse. Answers 0.
    int Init(CGlobal* global);
    // The developer values from the registry file: "DbgBtlFlag" (4 bytes)
    // and "DbgBtlEncount" (1 byte, into CGlobal::m_byDbgBtlEncount); a value
    // that is missing, longer than its field or not hex counts as 0.
    void LoadRegistry();
    // Writes "WndSize", "DbgBtlFlag" and "DbgBtlEncount"; failures are
    // logged and otherwise ignored.
    void SaveRegistry();
    // The debug read-outs' font "system/ascii.itp", loaded at start-up and
    // released at shutdown; nothing draws with it.
    void LoadAsciiFont();
    void ReleaseAsciiFont();
    // The sink of the on-screen message list, which this program does not
    // show: the text is discarded.
    void AddMessage(const char* text, int32_t level);
    // Writes a named log dump; this program keeps no dumps: nothing happens.
    void DumpFile(const char* name, int32_t flag);
    // The per-frame debug drawing (0 in frames, 1 in loading frames): shows
    // nothing; warns the message sink when display list 0 runs short.
    void Update(int32_t loading);
    // The debug key handler, once per logic step: no debug keys. Answers 0.
    int KeyCheats();
    // The developer monster picker: a menu of the names in "text/t_dbmon._dt";
    // fills the 20-byte record of the chosen line and answers true. A
    // missing table or a cancel leaves the record zero and answers false.
    bool SelectMonster(uint8_t* record);
    // The message list and the watch panel of the debug screens, and the
    // releases of their viewers: there is nothing to show or release.
    void DrawMessages();
    void DrawWatch();
    CDebug* ReleaseModelViewer();
    CDebug* ReleaseEffectViewer();
    // End of frame: a per-frame count above the kept peak becomes the peak
    // and is held for a while; the count starts again.
    void UpdatePeak();
    // Whether the file layer opens the path for reading: a loose file (its
    // name matched as the file layer matches names), a pack entry or a
    // file-cache slot.
    static bool FileExists(const char* path);
    // Whether a loose file answers to the path and its stored name is the
    // path's last component letter for letter.
    static bool FileExistsExact(const char* path);
    // The timing table of the debug read-outs: every slot's time cleared and
    // its name "no_name"; a name given to slot 0-31 (others ignored).
    void ResetTimings();
    void SetTimingName(int slot, const char* name);
    const char* GetTimingName(int slot) const;

    // The ring of character copies a debug display would show: every scene
    // entry empties it, each copy's actor linked to its character and the
    // character marked off (ChrWork::kFlagOff), the ring index back at 0.
    void ResetChrCopies();
    // Draws the copies not marked off. Nothing but the reset writes the
    // ring, so every copy is off and nothing is drawn.
    void DrawChrCopies();

    // The developer battle switches (dbg_btl_flags.h).
    bool TestBattleFlag(uint32_t bit) const { return (m_dwDbgBtlFlag & bit) != 0; }
    void ClearBattleFlag(uint32_t bit) { m_dwDbgBtlFlag &= ~bit; }
    // The few developer keys a player could reach act only while this is
    // on; it is off at start and only tests turn it on.
    bool DeveloperKeys() const { return m_bDeveloperKeys != 0; }
    void SetDeveloperKeys(bool on) { m_bDeveloperKeys = on ? 1 : 0; }

    // The debug screens' mouse, set up by Init.
    static CMouse sm_Mouse;

    CGlobal* m_pGlobal;
    uint32_t m_dwDbgBtlFlag;
    // The main window's rectangle (left, top, right, bottom), taken at the
    // end of every frame; written to the registry file, never read back.
    int32_t m_rcWndSize[4];
    uint8_t m_bDeveloperKeys;
    int16_t m_nAsciiFontTex;

    int32_t m_nFrameCount; // counted during the frame
    int32_t m_nPeakCount;
    int32_t m_nPeakHold;          // frames the peak stays shown
    uint8_t m_bEffectInfo;        // switch of the effects' debug read-out
    uint8_t m_nEffectSetting;     // effects: bit 0 calculate every work, 4 calculate none
    uint8_t m_bEffNotOnMemReport; // effects: report definitions not held in memory
    uint8_t m_bShimmerOff;        // no screen capture for the heat haze and the motion blur
    uint8_t m_bNoGround;          // field characters keep their height (no ground handling)
    uint8_t m_nSteps;             // the logic steps of the current frame

    // Debug switches: never changed after Init.
    int16_t m_nTexView; // the texture viewer's slot, -1 none
    uint8_t m_bEffectLabel;
    int8_t m_nDebugPage;
    uint8_t m_bFreeCamera;
    uint8_t m_bViewOpsColl;
    uint8_t m_bViewCS;
    uint8_t m_bViewEtc;
    uint8_t m_bViewCA;
    uint8_t m_bViewEV;
    uint8_t m_bySaveDebug;
    uint8_t m_byScriptDebug;
    uint8_t m_bScreenShot;
    int32_t m_nClickDebug;
    int32_t m_nNotebookDebug;
    // Developer battle settings: the preset AT-bonus kind (0 none) and the
    // actor-label switch (the labels show when it is 1).
    uint8_t m_byBonusPreset;
    uint8_t m_bChrLabel;

    static constexpr int kChrCopies = 8;
    ChrWork m_aChrCopy[kChrCopies];
    ObjectWork m_aObjCopy[kChrCopies];
    int32_t m_nChrCopyRing; // next copy slot, 0-7

    const char* m_apszTimingName[kTimingSlots];
    uint32_t m_adwTimingUs[kTimingSlots];
};
