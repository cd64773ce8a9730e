#pragma once

#include <cstdint>

#include "game/main/cgameclock.h"
#include "game/main/cpadstate.h"
#include "game/main/ctexmgr_y.h"
#include "game/main/debug/cdebug.h"
#include "game/main/deferred_requests.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/cshimmer.h"
#include "game/main/extra/cextrastate.h"
#include "game/main/field/cfog.h"
#include "game/main/savedata/cssavedata.h"
#include "game/main/ui/cmessagewindow.h"
#include "game/main/ui/creportwindow.h"
#include "game/main/ui/cscreencapture.h"
#include "game/main/ui/cyr6menu.h"
#include "game/main/window_list.h"
#include "game/scenario/cscript.h"
#include "platform/cbgmmgr.h"
#include "platform/cinput.h"
#include "platform/csemgr.h"
#include "platform/csoundarc.h"
#include "platform/cwindow.h"
#include "platform/sound_shell_words.h"
#include "system/cconfig.h"
#include "system/cmatrix.h"
#include "system/csema.h"
#include "system/cvector.h"

class CBattle;
class CCompass;
class CMovieSeList;
class CPosWindow;
class CRedraw;
struct SAviMgr;

// A window rectangle in screen pixels.
struct stRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The one global object of the game: every manager is a member, and all code
// reaches it through g_pGlobal. It is one block of the arena ("CGLOBAL"),
// zero-filled before its members are built; Init then makes the window and
// the device and gives the members that start-up needs their start values.
// The object lives until the program ends.
class CGlobal {
public:
    static constexpr int kScenes = 3;
    static constexpr int kScriptMenus = 8;
    static constexpr int kPopups = 8;
    static constexpr int kUiColours = 22;
    static constexpr int kRootLength = 64;

    // A scene's entry: called with 0 to initialise (it registers its frame
    // hooks) and 1 to release. The result is not used.
    using SceneEntry = int (CGlobal::*)(int mode);

    // The start-up initialisation, in this order: settings, the device
    // object with its window and device, clock, colours, scenes, music,
    // locks, debug layer. Answers 1, or 0 when the window or the device could
    // not be made (the user has been told).
    int Init();

    // The icon cell of an item kind on the icon sheet.
    static int GetItemIconIndex(int kind);
    // Called by the message, place-name and help windows with the text they
    // are about to lay out. Does nothing.
    void OnWindowText(const char* text);

    // Scenes.
    int SetSceneEntry(int index, SceneEntry entry);
    int LogoScene(int mode);
    int TitleScene(int mode);
    int GameScene(int mode);

    // The window list.
    void AddWindow(CRedraw* w, uint8_t autoRemove, uint8_t cancelAllowed);
    int BringWindowToTop(CRedraw* w);
    void RemoveWindow(CRedraw* w);
    int IsWindowListed(const CRedraw* w) const;
    void RemoveFinishedWindows();
    void RemoveAllWindows();
    void MarkWindowListDirty();
    void CompactWindowList();
    // Whether a window that holds input for itself is up (menus and the
    // field hold back their own input meanwhile). The report window counts
    // only while it closes.
    int IsModalWindowOpen();
    // Removes the eight script menus, the eighth first, and clears their
    // pool bytes; the Open form removes only those that are listed.
    void CloseScriptMenus();
    void CloseOpenScriptMenus();
    void SetWindowListFlag(int flag);
    // Draws every listed window into the open display list on the 2D
    // states; the main message window is left to the nested frames while
    // the extra mode shows its overlay.
    void DrawWindowList();

    // The window list's per-frame passes. The clock step runs
    // UpdateAllWindows; the logic step then runs UpdateWindowList and
    // ControlWindowList.
    void UpdateAllWindows();
    void UpdateWindowList();
    void ControlWindowList();
    void RedrawAllWindows();
    void ReleaseAllWindowResources();
    int RestoreAllWindows();

    // Deferred requests. Answers the entry's index, or 32 when the table is
    // full (the request is logged and dropped; a texture release or a block
    // free is carried out at once instead, so nothing leaks).
    int AddDeferredRequest(int32_t kind, void* data);
    // The end-of-frame pass: compaction of the window list, the deferred
    // requests, the closed popups, the main message window, released
    // effects.
    void RunDeferredRequests();

    // Records.
    int UnlockRecord(uint8_t record, int32_t value, int32_t limit);
    void UpdateRecordPopup();
    void DrawRecordPopup();

    // The field's services.
    // The per-step update of the sounds placed in the scene, with the
    // field's camera as the listener.
    void UpdatePlacedSounds();
    void InitChrTexTables();
    void ReleaseChrTex(int32_t what);
    void RotateParty();

    // Members, by role.
    // Levels kept for the sound managers: the master level and the music
    // level pair.
    int16_t m_anSoundLevel[3];
    stSoundShellWords m_SoundWords; // what the sound managers read of the shell
    CFog m_Fog;
    // The texture manager comes first: the device object calls it until the
    // device is released, also when the object is destroyed.
    CTexMgr_Y m_TexMgr;
    CWindow m_Window; // the device object, with the shell's paths and heaps
    CScript m_Script;
    CPadState m_Pad;
    CShimmer m_Shimmer;
    CSoundArc m_SoundArc;
    CBgmMgr m_Bgm;
    CSeMgr m_Se;
    CScreenCapture m_Capture;
    CEffectMngr m_EffectMngr;
    CReportWindow m_ReportWindow; // the modal test ignores it while it fades in
    CSSaveData m_SaveData;
    CInput m_Input;
    CConfig m_Config; // "config.ini"
    CExtraState m_ExtraState;

    SceneEntry m_aScene[kScenes];
    void* m_pLogoData; // data blocks of the three scenes, set while they hold resources
    void* m_pGameData;
    void* m_pTitleData;
    CSema m_LoadSema; // "LCB_SEMA", the loading screen's lock

    CGameClock m_Clock;
    CGameClock* m_pClock; // how every subsystem reaches the clock
    CWindowList m_WindowList;
    CDeferredRequests m_Deferred;
    int32_t m_anDeferredEntry[2]; // map and entry point of a deferred scenario entry

    CBattle* m_pBattle;
    CCompass* m_pCompass;
    // The system text tables, whole-file blocks; null when the file was
    // missing.
    void* m_pTName;
    void* m_pTSltget;
    void* m_pTQuest;
    void* m_pTMemo;
    void* m_pTCorvane;
    void* m_pTWorld;
    void* m_pTBgm;
    void* m_pTRecord;
    void* m_pTMsas;
    SAviMgr* m_pMovie;
    CMovieSeList* m_pMovieSe;

    uint32_t m_dwFrameNo; // the window's frame counter at the start of this frame
    uint32_t m_dwPadWord; // the raw pad word of the current step
    uint32_t m_bList0Submitted;
    uint32_t m_bList1Submitted;
    uint32_t m_bSceneRequest;
    int32_t m_nModalDepth;
    int32_t m_nFastForwardHold;
    void* m_pPackSysOnMem;
    void* m_pPackSysStart;
    void* m_tmpbuf;
    int16_t m_nTexWhite;
    int16_t m_nTexFont;
    int16_t m_nTexShortcut;
    int16_t m_nTexSFont;
    int16_t m_nTexIcon;
    int16_t m_nTexStatus;
    int16_t m_nTexLoading; // -1 = none
    int16_t m_nLoadingValue;
    char m_szRoot[kRootLength];
    uint8_t m_bDraw;
    uint8_t m_nStepsLeft;
    uint8_t m_nScene; // 0 logo, 1 title, 2 game
    uint8_t m_bSceneEntered;
    uint8_t m_nNextScene;
    uint8_t m_nCaptureMode;
    uint16_t m_wTalkTarget; // the field's talk target; 255 = none
    uint16_t m_nBgmCount;

    CYr6Menu m_aScriptMenu[kScriptMenus];
    uint16_t m_nScriptMenu;
    uint8_t m_aMenuEnable[kScriptMenus][256];
    CPosWindow* m_pPosWindow;
    CMessageWindow* m_apPopup[kPopups];
    CMessageWindow m_MainMessage;
    uint32_t m_bMainMessageBusy; // while 0 the deferred pass re-initialises the main message
    uint32_t m_dwPackMode;
    CDebug m_Debug;
    stRect m_rcWindow;

    // Working vectors and matrix of the shell: zero, unit and identity.
    CVector m_vZero;
    CVector m_vUnit;
    CMatrix m_mIdentity;
    // The interface colours (32-bit ARGB) that message colour codes and
    // menus index.
    uint32_t m_aUiColour[kUiColours];

private:
    void CarryOutDeferred(int32_t kind, void* data);
    // The shell's checks at the end of every frame, around the present.
    void CheckFrameBeforePresent();
    void CheckFrameAfterPresent();
};

extern CGlobal* g_pGlobal;
// Set when the message pump sees the quit message.
extern uint8_t g_bQuitting;
// Allows the debug read-outs.
extern uint8_t g_bDebugText;

// Allocates the global object from the arena, zero-filled, builds its members
// and stores it in g_pGlobal; Init is left to the caller. Null when the block
// cannot be had.
CGlobal* NewGlobal();
// Destroys the global object and frees its block; g_pGlobal becomes null.
void DeleteGlobal();
