#pragma once

#include <cstdint>

#include "game/main/cgameclock.h"
#include "game/main/cpadstate.h"
#include "game/main/ctexmgr_y.h"
#include "game/main/battle/battle_state.h"
#include "game/main/debug/cdebug.h"
#include "game/main/deferred_requests.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/cscreenoverlay.h"
#include "game/main/effect/cshimmer.h"
#include "game/main/extra/cextrastate.h"
#include "game/main/field/ccamera.h"
#include "game/main/field/cfog.h"
#include "game/main/field/party_tables.h"
#include "game/main/item/citemproc.h"
#include "game/main/left_out_steps.h"
#include "game/main/savedata/cssavedata.h"
#include "game/main/menu/cfade.h"
#include "game/main/menu/cfont.h"
#include "game/main/menu/cmenustringpool.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/cemotionmgr.h"
#include "game/main/menu/cportraitmgr.h"
#include "game/main/menu/creportwindow.h"
#include "game/main/menu/cscreencapture.h"
#include "game/main/menu/ctimewindow.h"
#include "game/main/menu/cvisualsprite.h"
#include "game/main/menu/cyr6menu.h"
#include "game/main/window_list.h"
#include "game/scenario/cscript.h"
#include "platform/cbgmmgr.h"
#include "platform/cinput.h"
#include "platform/csemgr.h"
#include "platform/csoundarc.h"
#include "platform/cwindow.h"
#include "platform/sound_shell_words.h"
#include "system/casyncmgr.h"
#include "system/ccc.h"
#include "system/cconfig.h"
#include "system/cfilepool.h"
#include "system/cmatrix.h"
#include "system/cpreloader.h"
#include "system/csema.h"
#include "system/cvector.h"

class CBattle;
class CCompass;
struct CCLmImage;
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

    static constexpr int kOverlays = 4;
    static constexpr int kTitleIdLength = 9;
    // The folder of the sound program, beside the data root.
    static constexpr const char* kSoundFolder = "./dll";

    // A scene's entry: called with 0 to initialise (it registers its frame
    // hooks) and 1 to release. The result is not used.
    using SceneEntry = int (*)(CGlobal& global, int mode);
    // The frame hooks a scene registers; a null hook is skipped.
    // draw1 fills display list 0 (3D), draw2 list 1 (2D) under the shell's
    // own 2D layers; calc is one logic step (lastStep 1 on the frame's last
    // one) and answers whether the next frame draws the scene; post runs
    // once a frame after the present.
    using DrawHook = void (*)(CGlobal& global);
    using CalcHook = uint8_t (*)(CGlobal& global, int lastStep);
    using PostHook = void (*)(CGlobal& global);
    struct stFrameHooks {
        DrawHook draw1;
        DrawHook draw2;
        CalcHook calc;
        PostHook post;
    };
    // What a modal wait asks after every step whether to stop; it may set
    // the loop's result.
    using ModalWaitCheck = bool (*)(CPadState* pad, int* result);

    // Step codes of the modal loops' building blocks.
    static constexpr int kModalDone = 111111; // the step ran
    static constexpr int kModalWait = 222222; // nothing ran this time; call again
    static constexpr int kModalAbort = -3;    // quitting, inactive, or no frame begun
    static constexpr int kModalInactive = -1; // ModalFrameStart: the application is inactive

    // --- Start-up and small services (cglobal.cpp) -----------------------------------------------
    // The start-up initialisation, in this order: settings, the device
    // object with its window and device, clock, colours, scenes, music,
    // locks, debug layer. Answers 1, or 0 when the window or the device could
    // not be made (the user has been told).
    [[nodiscard]] int Init();

    // The icon cell of an item kind on the icon sheet.
    static int GetItemIconIndex(int kind);
    // Called by the message, place-name and help windows with the text they
    // are about to lay out. Does nothing.
    void OnWindowText(const char* text);

    // --- The life of the game (cglobal_run.cpp) --------------------------------------------------
    // The life of the game: start-up, the frame loop and shutdown. Answers
    // the program's exit code (0, or the pack tool's in the tool mode).
    int Run();
    // --- Game data (cglobal_gamedata.cpp) --------------------------------------------------------
    // The reset of the game state at start-up (and for a new game state),
    // and its release at shutdown. Both answer 1.
    int InitGameData();
    int ReleaseGameData();
    // Fills the input object's assignments from "config.ini" and starts it.
    void InitKeyConfig();
    int LoadSystemTextures();
    int ReleaseSystemTextures();
    // The music table's record count: 1 plus the index of the record that
    // ends it, searched among the first 300 records the table holds; 301
    // when none does, 1 without a table.
    static uint16_t CountBgmRecords(const void* table, int32_t bytes);

    // --- Loading screen (cglobal_loading.cpp) ----------------------------------------------------
    void StartLoadingScreen(uint8_t mode, int16_t counterStart);
    void StopLoadingScreen();
    int LoadLoadingIcon(int16_t value);
    int ReleaseLoadingIcon();
    // Called by long loads between their steps (through the device
    // object's loading callback); answers 1 unless the program is quitting.
    static int LoadingCallback(void* data, int32_t a, int32_t b);

    // --- Movies (cglobal_movie.cpp) --------------------------------------------------------------
    // Opens "movie/<base name>.dat" and its sound cues; from the next frame
    // on the main frame runs the movie. Flag bit 1 keeps the music playing
    // at the end; a bgm of 0 or more is played with it. Answers 0; a movie
    // that does not open is logged and no movie runs.
    int StartMovie(const char* name, int flags, int bgm);

    // --- Frame, scenes and display lists (cglobal_frame.cpp, scene/cglobal_scenes.cpp) ------------
    // One displayed frame. Answers 1 to go on, 0 to end the program.
    int Frame();
    // The logic steps a frame runs: the window's 1 or 2 (after a slow
    // frame), times 2, 4 or 8 while fast-forward has been held long enough.
    static int FrameStepCount(int renderScale, int32_t fastForwardHold);

    // Scenes.
    int SetSceneEntry(int index, SceneEntry entry);
    int SetFrameHooks(DrawHook draw1, DrawHook draw2, CalcHook calc, PostHook post);
    // Asks for scene 0-2 at the end of the current frame (a later request
    // in the same frame wins); answers 0 for other indexes.
    int RequestScene(int index);
    static int LogoScene(CGlobal& global, int mode);
    static int TitleScene(CGlobal& global, int mode);
    static int GameScene(CGlobal& global, int mode);

    // Display lists: n 0 is list 0 (3D), any other value list 1 (2D).
    int OpenDrawList(int n);
    // Hands the list to the render thread, first waiting for an earlier
    // submission of it that has not been waited for.
    int SubmitDrawList(int n);
    // Waits until the render thread has replayed the list when it was
    // submitted.
    int CloseDrawList(int n);

    // --- Modal loops (cglobal_modal.cpp) ---------------------------------------------------------
    // Modal loops: nested frames that run until a window has its answer.
    // The building blocks answer the step codes above.
    void ModalEnter(int capture);
    int ModalFrameStart(int* active, CRedraw* window, int* steps, int capture);
    int ModalFrameStartWait(int* active, CRedraw* window, int* steps, int capture);
    void DrawModalFrame(CRedraw* window);
    void DrawModalHeader();
    // One logic step of a nested frame: 0 when it stepped, 1 when it did not
    // (the clock was paused or resumed instead).
    int ModalCalc(int* active);
    int ModalCalcLayers(int* active);
    void ModalFrameFinish(int capture);
    int ModalLeave(int capture);
    int ModalLeaveQuiet(int capture);
    void InputBlockTimer();
    int MenuInput(CYr6Menu* menu, int allowCancel);
    static void DrawClearBackdrop(CGlobal& global, CRedraw* window);
    static void DrawPlainBackdrop(CGlobal& global, CRedraw* window);
    // The wrappers other subsystems build their own loops from.
    void ModalBegin(int capture);
    int ModalDrawEnd(int capture);
    int ModalFrameBegin(int active, CRedraw* window, int* steps, int capture);
    void ModalFrameEnd(int capture);
    int ModalCalcStep(int active);
    // The ready-made loops. A null window is refused with 0, a null menu
    // with a cancel (-2), both logged.
    int RunWindowModal(CRedraw* window, int capture, int quietLeave, int minFrames);
    int RunMenuModal(CYr6Menu* menu, int allowCancel, int reserved1, int reserved2, uint16_t flags,
                     int reserved3, int capture);
    int RunModalWait(int capture, uint8_t keyMode, float timeMs, ModalWaitCheck check);

    // --- Window list (cglobal_windows.cpp) -------------------------------------------------------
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
    [[nodiscard]] int RestoreAllWindows();

    // --- Deferred requests (cglobal_deferred.cpp) ------------------------------------------------
    // Deferred requests. Answers the entry's index, or 32 when the table is
    // full (the request is logged and dropped; a texture release or a block
    // free is carried out at once instead, so nothing leaks).
    int AddDeferredRequest(int32_t kind, void* data);
    // Releases a texture slot at the end of the frame, once the display
    // lists that may draw it have been replayed.
    void ReleaseTextureDeferred(int32_t slot);
    // The end-of-frame pass: compaction of the window list, the deferred
    // requests, the closed popups, the main message window, released
    // effects.
    void RunDeferredRequests();

    // --- Battle sets of the current map (battle/cglobal_battle_sets.cpp) -----------------------
    // The battle-set record at an offset of slot 0's script; null when the
    // 200-byte record does not lie inside it.
    const uint8_t* GetScenaData(uint32_t offset) const;
    // The battle's map file name the record names; null when its offset or
    // the terminated name does not lie inside slot 0's script.
    const char* GetScenaDataOf(const uint8_t* set) const;
    // The 8 enemy ids (32-bit) of group 0-3; null when the group is absent.
    static const uint8_t* GetBattleSetEntry(const uint8_t* set, int group);
    // The battle character key of an enemy id.
    uint32_t GetBattleChrKey(uint32_t id) const;

    // --- Records (record/cglobal_record.cpp) -----------------------------------------------------
    int UnlockRecord(uint8_t record, int32_t value, int32_t limit);
    void UpdateRecordPopup();
    void DrawRecordPopup();

    // --- 2D drawing helpers (cglobal_draw2d.cpp) -------------------------------------------------
    // 2D drawing helpers on the 480 x 272 screen. Colours are ARGB.
    void DrawBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    // The chained-battle banner over the encounter transition; the battle
    // chain is not built yet, so it says once that it drew nothing.
    void DrawChainBanner();
    // A textured quad, turned by `angle` radians about its centre, white
    // with alpha x 255 (held to 0..255), `colour` multiplying and `colour2`
    // added. -1 for a negative slot (nothing drawn), else 0.
    int DrawQuad2D(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0, float u1,
                   float v1, float z, float alpha, float angle, uint32_t colour,
                   uint32_t colour2);
    // The same with corner colours (top-left, top-right, bottom-left,
    // bottom-right) whose alphas the alpha scales; the secondary colour is
    // the largest of each channel of the four further colours.
    int DrawQuad2DEx(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0, float u1,
                     float v1, float z, float alpha, float angle, const uint32_t corner[4],
                     const uint32_t further[4]);
    // Texts through the font's DrawString; the four rectangle values are
    // its clip rectangle. Each answers its last draw's width.
    // With `shadow`, a black copy one pixel right and down first.
    int DrawTextShadow(int x, int y, const char* text, int clipX0, int clipY0, int clipX1,
                       int clipY1, uint32_t colour, float depth, float widthFactor,
                       uint8_t shadow, float scale);
    // Six passes at scale 1: two black shadows, the text, and three
    // faint copies one pixel over.
    int DrawTextBold(int x, int y, const char* text, int clipX0, int clipY0, int clipX1,
                     int clipY1, uint32_t colour, float depth, float alpha, float widthFactor);
    // The outline colour one pixel below, above, right and left, then the
    // text twice.
    int DrawTextOutline(int x, int y, const char* text, int clipX0, int clipY0, int clipX1,
                        int clipY1, uint32_t colour, uint32_t outline, float depth,
                        float widthFactor, int32_t, float scale);
    // Digits and the marks "x+-./:()" of the small-font sheet in size 0-3;
    // other characters keep their place. A sign n other than 0 draws sign
    // cell n left of the number.
    void DrawNumber(int x, int y, const char* text, int size, uint32_t colour, int sign);
    // Icon-sheet cell `index` (16 x 16 texels) stretched to width x height.
    void DrawIcon16(int index, int x, int y, int width, int height, uint32_t colour);
    // Icon `icon` at (x, y + 1) and, with a text, the text 12 pixels high
    // with a shadow at (x + 17, y + 3). Answers the text's width, 0 without.
    int DrawIconText(int32_t icon, int32_t x, int32_t y, uint32_t colour, const char* text);
    // The large-letter sheet's cell of `character` stretched to the
    // rectangle at (x, y), width x height, in `colour`, `colour2` added.
    void DrawLargeLetter(int character, int x, int y, int width, int height, uint32_t colour,
                         uint32_t colour2);

    // --- Field services (field/cglobal_field.cpp) ------------------------------------------------
    // The field's 2D overlay (fast-forward mark, back button, notebook
    // header), drawn by every frame and nested frame.
    void DrawFieldOverlay2D();
    // The per-step update of the sounds placed in the scene, with the
    // field's camera as the listener.
    void UpdatePlacedSounds();
    void InitChrTexTables();
    void ReleaseChrTex(int32_t what);
    void RotateParty();

    // --- Party data (field/cglobal_party.cpp) ----------------------------------------------------
    // The name record of an id in "t_name" (20 bytes), null when the table
    // has none or is not loaded.
    const uint8_t* GetChrNameData(int id) const;
    // The name text of an id; null for 255 and ids without a record.
    const char* GetChrName(int id) const;
    // Raises character 0-11 to a level (never lowers it) with that level's
    // values; full refills HP and EP. 255 and numbers past 11 are left alone.
    void SetPartyLevel(int chr, int level, int full);
    // Max EP: 50 plus the EP bonuses of the opened quartz-slot levels.
    void RecalcMaxEp(int chr);
    // Character 0-11's record; null (logged) for another number.
    PartyParameter* GetPartyParam(int chr);
    // The stats of character 0-12 at a level (clamped to 3-50) in the one
    // scratch record the next call overwrites; null above 12.
    const LevelStats* GetLevelStats(int chr, int level);
    // The experience a level needs; 0 above 50.
    static int32_t GetLevelExp(int level);
    // Character 0-11's 364-byte slot-opening record copied to the scratch
    // buffer; null without one.
    const uint8_t* GetSlotTreeRecord(int chr);
    // The slot-tree record of a character (character 0's when it has none);
    // null without a table.
    const uint8_t* GetCorvaneTreeData(int chr) const;
    // Whether a menu tab (-1 all) lists an item kind.
    static bool IsItemKindInTab(int tab, uint8_t kind);
    uint8_t GetDifficulty() const { return m_abNoteBlock[kNoteDifficulty]; }

    // --- Party parameters (cglobal_party_param.cpp) ----------------------------------------------
    // Current values of a record with the game's caps and floors.
    static void AddHP(PartyParameter* p, uint32_t n);
    void AddHPByIndex(int chr, uint32_t n);
    static void SubHP(PartyParameter* p, uint32_t n);
    // HP above n loses n; HP 1 to n becomes 1; HP 0 stays 0. Answers true.
    static bool DamageNonLethal(PartyParameter* p, uint32_t n);
    static void AddEP(PartyParameter* p, uint32_t n);
    static void SubEP(PartyParameter* p, uint32_t n);
    // Answers the CP actually added.
    static int AddCP(PartyParameter* p, int n);
    static void SubCP(PartyParameter* p, int n);
    // A party member 0-11, or a battle actor while a battle runs. AddCPByIndex
    // answers the new CP (0 for a character with no record).
    int AddCPByIndex(int chr, int n);
    void SubCPByIndex(int chr, int n);
    // Adds experience up to the level-50 value and raises the level to match.
    static void AddExp(PartyParameter* p, uint16_t n);
    // A fresh record of character chr at the source's level.
    void MakePartyParameter(PartyParameter* dst, int chr, const PartyParameter& src);
    static void SetHitCooldown(ObjectWork* object, uint16_t ms);
    static void StepHitCooldown(ObjectWork* object, float stepMs);
    static bool IsHitCooldown(const ObjectWork* object);
    static int GetChrIdKind(uint32_t id);
    static uint32_t MapChrId(uint32_t id) { return id; }
    static float GetChrModelScale(uint32_t id);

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
    CFont m_Font;
    CScreenCapture m_Capture;
    CFade m_Fade;
    CScreenOverlay m_aOverlay[kOverlays];
    CEffectMngr m_EffectMngr;
    CItemProc m_ItemProc;
    CReportWindow m_ReportWindow; // the modal test ignores it while it fades in
    CTimeWindow m_TimeWindow;     // money and play time, in the camp menu and the shops
    CSSaveData m_SaveData;
    CMenuStringPool m_StringPool; // the windows' shared line buffers
    CInput m_Input;
    CConfig m_Config; // "config.ini"
    CExtraState m_ExtraState;

    stFrameHooks m_aHook;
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

    CBattle* m_pBattle; // the live battle; null while none exists
    BattleState m_BattleState;
    uint16_t m_wTutorialShown; // battle tutorial pages already shown
    void* m_pCampMenu;  // set while the camp menu runs from the field
    uint8_t m_bNotebook; // set while a notebook's modal loop runs
    // Set while a section is initialised, re-initialised, and a countdown
    // after a scene event starts or a battle ends.
    uint8_t m_abSectionMark[3];
    ObjectWork* m_pObjectWork; // the scene's objects; null without a scene
    ChrWork* m_pChrWork;
    int32_t m_nObjectCount;
    // The enemy table: pairs of id and battle character key, ended by an id
    // of 0; null when absent. m_nEnemyPairs bounds it.
    const uint32_t* m_pEnemyTable;
    int32_t m_nEnemyPairs;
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
    int32_t m_nTBgmBytes;
    // Sizes of the party tables; a table that failed its check is not kept.
    int32_t m_nTNameBytes;
    int32_t m_nTSltgetBytes;
    int32_t m_nTCorvaneBytes;
    LevelStats m_LevelStats;             // GetLevelStats' answer
    uint8_t m_abSlotRecord[kSlotRecordBytes]; // GetSlotTreeRecord's answer
    SAviMgr* m_pMovie;
    CMovieSeList* m_pMovieSe;

    uint32_t m_dwFrameNo; // the window's frame counter at the start of this frame
    uint32_t m_dwPadWord; // the raw pad word of the current step
    uint32_t m_bList0Submitted;
    uint32_t m_bList1Submitted;
    uint32_t m_bSceneRequest;
    int32_t m_nModalDepth;
    int32_t m_nFastForwardHold;
    CCLmImage* m_pPackSysOnMem; // "cclm/system/sysonmem.bcc", file-layer slot 1
    CCLmImage* m_pPackSysStart; // "cclm/system/sysstart.bcc", slot 2 until start-up ends
    void* m_tmpbuf;
    int16_t m_nTexWhite;
    int16_t m_nTexFont;
    int16_t m_nTexShortcut;
    int16_t m_nTexSFont;
    int16_t m_nTexIcon;
    int16_t m_nTexStatus;
    int16_t m_nTexFrame;   // "etc/c_waku3.itp", the window frames
    int16_t m_nTexMinimap; // "etc/minimap.itp"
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
    uint16_t m_nBgmCount;   // records of "t_bgm" up to its end record
    char m_TitleId[kTitleIdLength + 1];
    uint32_t m_dwInputBlockMs; // while not 0 the latch is cleared after every input read
    uint32_t m_dwInputHold;    // while not 0 the menus read no input
    uint16_t m_wBrokenArtsReported; // characters whose broken arts list has been logged
    CPortraitMgr m_Portrait;
    CVisualSprite m_Visual; // the place-name picture card
    CEmotionMgr m_Emotion;  // the field's emotion icons and talk indicators
    CCC m_CCC;
    CFilePool m_FilePool;
    CPreLoader m_PreLoader;
    // Read-ahead buffers: camp-menu faces, field-menu pictures, book pages;
    // their callers request with the sizes of kAsyncSize.
    static constexpr uint32_t kAsyncSize[3] = {12288, 40960, 12288};
    CAsyncMgr m_aAsync[3];

    CYr6Menu m_aScriptMenu[kScriptMenus];
    uint16_t m_nScriptMenu;
    uint8_t m_aMenuEnable[kScriptMenus][256];
    CPosWindow* m_pPosWindow;
    CMessageWindow* m_apPopup[kPopups];
    CMessageWindow m_MainMessage;
    uint32_t m_bMainMessageBusy; // while 0 the deferred pass re-initialises the main message
    uint32_t m_dwPackMode;    // bit 0x800: faces from the file pool or requested packs
    uint32_t m_dwScenarioId;  // the current scenario: the key of the map's and faces' packs
    uint32_t m_dwBusy;        // while non-zero message windows collect no input
    uint8_t m_bScanMode;      // message shows only walk their texts; 2 also notes faces
    CDebug m_Debug;
    stRect m_rcWindow;

    // Working vectors and matrix of the shell: zero, unit and identity.
    CVector m_vZero;
    CVector m_vUnit;
    CMatrix m_mIdentity;
    // The interface colours (32-bit ARGB) that message colour codes and
    // menus index.
    uint32_t m_aUiColour[kUiColours];
    // The steps of start-up, shutdown and the game-state reset that wait for
    // subsystems not built yet.
    CLeftOutSteps m_LeftOut;
    // The camera of the field, bound to the save data's parameters.
    CCamera m_Camera;
    // The notebook block: the monster notebook at its start, scene and
    // battle bytes at its end. Saved with the game record.
    static constexpr int kNoteBlockSize = 16384;
    static constexpr int kNoteNewGameMark = 16379;
    static constexpr int kNoteDifficulty = 16381; // 0 Normal, 1 Hard, 2 Nightmare, 3 Easy
    static constexpr int kNoteClearData = 16382;  // the clear-data marker
    uint8_t m_abNoteBlock[kNoteBlockSize];
    // The system status word of the system record: bit 0 a cleared game
    // exists, bit 1 a game has been saved.
    static constexpr uint32_t kSystemClearedGame = 0x1;
    static constexpr uint32_t kSystemSaved = 0x2;
    uint32_t m_dwSystemStatus;

private:
    // The parts of a frame.
    void IdleInactive();
    void DrawScene();
    void DrawLayersOnly();
    void RunLogicSteps(int steps);
    void StepClockAndLoaders();
    void ChangeScene();
    int MovieFrame(int steps);
    // The parts of the modal loops.
    int ModalStart(int* active, CRedraw* window, int* steps, int capture, int inactiveCode);
    bool ModalStep(int* active, bool layers);
    int LeaveModal(int capture, bool drawTransition);
    void LowerModalDepth(int capture);
    void DrawLoadingFrame(int32_t extra);
    // The movie mode's frame parts: the picture, the logic steps with the
    // skip, and the decoding, cues and end after the frame.
    void DrawMovieFrame(int steps);
    void UpdateMovieFrame(int steps);
    void PostMovieFrame(int steps);
    void CopyMoviePicture();
    void EndMovie();
    // Start-up's frames before the first scene: blank ones and the glyph
    // warm-up.
    void BlankFrame();
    void GlyphWarmUpFrame();
    void LoadResidentPacks();
    void DropStartPack();
    void StartSound();
    void Shutdown();
    void LoadTextTables();
    void FreeTextTables();
    void ReleaseSceneBlocks();
    void CarryOutDeferred(int32_t kind, void* data);
    // The shell's checks at the end of every frame, around the present.
    void CheckFrameBeforePresent();
    void CheckFrameAfterPresent();
};

extern CGlobal* g_pGlobal;
// Set when the message pump sees the quit message.
extern uint8_t g_bQuitting;
// Frames spent while the application was inactive (never reset).
extern int32_t g_nInactiveFrames;
// Allows the debug read-outs.
extern uint8_t g_bDebugText;

// Allocates the global object from the arena, zero-filled, builds its members
// and stores it in g_pGlobal; Init is left to the caller. Null when the block
// cannot be had.
CGlobal* NewGlobal();
// Destroys the global object and frees its block; g_pGlobal becomes null.
void DeleteGlobal();
