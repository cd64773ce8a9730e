#pragma once

#include <cstddef>
#include <cstdint>

#include "game/main/battle/battle_setup_area.h"
#include "game/main/battle/battle_state.h"
#include "game/main/battle/cbtrevtable.h"
#include "game/main/cgameclock.h"
#include "game/main/cpadstate.h"
#include "game/main/ctexmgr_y.h"
#include "game/main/debug/cdebug.h"
#include "game/main/deferred_requests.h"
#include "game/main/effect/cchrafterimage.h"
#include "game/main/effect/cchrfade.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/cfieldarealist.h"
#include "game/main/effect/cmotionblur.h"
#include "game/main/effect/cscreenoverlay.h"
#include "game/main/effect/cshimmer.h"
#include "game/main/effect/xfilework.h"
#include "game/main/extra/cextrastate.h"
#include "game/main/field/ccamera.h"
#include "game/main/field/chr_tex_table.h"
#include "game/main/field/cmapmodel.h"
#include "game/main/field/cpartytrain.h"
#include "game/main/field/cstepeffect.h"
#include "game/main/field/field_collision.h"
#include "game/main/field/map_camera_region.h"
#include "game/main/field/party_tables.h"
#include "game/main/item/citemproc.h"
#include "game/main/menu/cemotionmgr.h"
#include "game/main/menu/cfade.h"
#include "game/main/menu/cfont.h"
#include "game/main/menu/cinfowindow.h"
#include "game/main/menu/cmenustringpool.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/main/menu/cportraitmgr.h"
#include "game/main/menu/cquestlog.h"
#include "game/main/menu/creportwindow.h"
#include "game/main/menu/cscreencapture.h"
#include "game/main/menu/ctimewindow.h"
#include "game/main/menu/cvisualsprite.h"
#include "game/main/menu/cyr6menu.h"
#include "game/main/record/record_popup.h"
#include "game/main/record/record_table.h"
#include "game/main/savedata/cssavedata.h"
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
class CCampMenu;
class CCompass;
struct CCLmImage;
class CBattleEffect;
class CModelNode;
class CMovieSeList;
class CPosWindow;
class CRedraw;
class CShopMenu;
struct MonsterDef;
struct SAviMgr;
struct stGameRecord;
struct stShadowMatrix;
struct stRegionEntry;
struct stVertexUVCP;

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
    // The run's folders: the working folder for the root, the textures and
    // the models, and the user folder (VARNEL_USER_DIR and the like).
    void SetRunFolders();
    // The start-up of a run on those folders, up to the first scene: the
    // saves' layer, the resident packs and sheets, the font, the sound, the
    // item tables, the effects and the game state. The frame loop enters
    // the current scene next.
    void StartUp();
    // Releases what the start-up made, in the reverse order, once the frame
    // loop has ended.
    void Shutdown();
    // Whether the game's data can be read: from the disc image beside the
    // data root, or from the data root, which must be a folder that holds
    // something. When not, *problem names the data root and why.
    static bool DataUsable(std::string* problem);
    // --- Game data (cglobal_gamedata.cpp) --------------------------------------------------------
    // The reset of the game state at start-up (and for a new game state),
    // and its release at shutdown. Both answer 1.
    int InitGameData();
    int ReleaseGameData();
    // Fills the input object's assignments from "config.ini" and starts it.
    void InitKeyConfig();
    int LoadSystemTextures();
    int ReleaseSystemTextures();
    // The window frames, icons, status and minimap sheets, protected from
    // the scene purges (cglobal_run.cpp).
    void LoadResidentSheets();
    // Loads the sheet `name` of the data root (through CWindow::MakeDataPath)
    // by the texture manager's load by name; the slot, or -1.
    int16_t LoadDataSheet(const char* name);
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

    // --- Frame, scenes and display lists (cglobal_frame.cpp, scene/cglobal_scenes.cpp)
    // ------------ One displayed frame. Answers 1 to go on, 0 to end the program.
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
    // The logo scene (scene/cglobal_logo*.cpp): its block and hooks.
    int LogoInit();
    int LogoRelease();
    static uint8_t LogoCalc(CGlobal& global, int lastStep);
    static void LogoPost(CGlobal& global);
    static void LogoDraw2D(CGlobal& global);
    // The title scene (title/): its block and hooks.
    int TitleInit();
    int TitleRelease();
    static uint8_t TitleCalc(CGlobal& global, int lastStep);
    static void TitleDraw2D(CGlobal& global);
    // The game scene (scene/cglobal_game_scene.cpp, field/cglobal_field_*.cpp): the
    // field's entry, its frame hooks and the battle hand-over.
    // Sets the scene up: the "S_GAME" block, the scenario entry (new game,
    // carried-over data or a loaded game), the hooks, one empty frame. 1 when
    // the scene is up; 0 when it could not be (logged, the title requested).
    int GameInit();
    // Releases the field and the "S_GAME" block; always 0.
    int GameRelease();
    // The calc hook: a title return, a held field, a battle run, else the
    // field step. 1 lets the frame run on and the next frame draw the scene.
    static uint8_t GameCalc(CGlobal& global, int lastStep);
    // The post hook: frees a finished place-name window and re-enters the
    // scene after a map change or a load.
    static void GamePost(CGlobal& global);
    // Two complete frames drawn before a cross-faded map change shows.
    void GameWarmUp();
    // Field states (m_nReinitStage): running, held (a map change or a load
    // pending, or the title due after a battle), re-initialised by a loaded
    // scene, the first step after that.
    static constexpr uint8_t kFieldRunning = 0;
    static constexpr uint8_t kFieldHeld = 1;
    static constexpr uint8_t kFieldReinit = 2;
    static constexpr uint8_t kFieldFirstStep = 3;
    // One field logic step (no title return, field not held, no battle due).
    uint8_t FieldStep();
    // Starts the battle of a touched symbol: the field released, the battle
    // block allocated and started. False when the block could not be had
    // (the field is gone: logged, the title requested).
    bool StartSymbolBattle(uint16_t symbol);
    // Runs the set-up battle and brings the field back (or the title); 0.
    uint8_t RunBattleAndReturn();
    // The battle statistics and records of a finished battle.
    void CountBattleResult(const CBattle& battle);
    // The battle block ("CBATTLE", from the top of the arena), zero-filled
    // and constructed, the battle state Running. Null when it cannot be had:
    // logged, the user told, the title requested (the field is gone by now).
    CBattle* NewBattleBlock();
    // Destroys and frees the battle block, when there is one.
    void FreeBattleBlock();
    // Presents one frame without drawing, so the screen stays alive across
    // long loads; false when no frame could be begun.
    bool DrawEmptyFrame();
    // The title after a scene that could not be entered: logged, the user
    // told, scene 1 requested.
    void ReturnToTitleOnFailure(const char* what);
    // The new-game reset of the title: the notebook block zeroed with its
    // new-game mark, the save data initialised (camera), the last battle's
    // result forgotten.
    void ResetForNewGame();
    // The carry-over menu's cursor-change callback: the row's help text and,
    // for a locked content row, the unlock hint as its second line.
    void ShowInheritHelp(int32_t, int32_t row, CYr6Window* menu);
    // The extra menu's cursor-change callback: the mascot says what the row
    // opens; rows above 6 say nothing.
    void ShowExtraMenuHelp(int32_t, int32_t row, CYr6Window* menu);
    // The extra mode's point exchange and galleries (extra/): cursor-change
    // callbacks in which the mascot says the row's line. The gallery ones say
    // nothing while no table is loaded (m_ExtraState.m_pTable null).
    void DrawExtraUnlockHelp(int32_t, int32_t row, CYr6Window* menu);
    void ShowExCharHelp(int32_t, int32_t row, CYr6Window* menu);
    void ShowExVisualHelp(int32_t, int32_t row, CYr6Window* menu);
    void ShowExMovieHelp(int32_t, int32_t row, CYr6Window* menu);
    void ShowExMiniGameHelp(int32_t, int32_t row, CYr6Window* menu);
    // A menu's cursor-change notification (its owner the global object)
    // that calls one of the help members above.
    template <void (CGlobal::*Help)(int32_t, int32_t, CYr6Window*)>
    static void NotifyHelp(void* owner, int32_t tab, int32_t row, CYr6Window* window)
    {
        (static_cast<CGlobal*>(owner)->*Help)(tab, row, window);
    }
    // Runs minigame `game` with `param` to its end; answers its result.
    // The fishing game's param is the address of its stFishingSpot.
    int RunMiniGame(int game, intptr_t param);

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
    // The render states of the 2D pass: no depth test or write, no alpha
    // test, blend mode 0, addressing mode 1.
    void Set2DPassStates();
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

    // --- Report popup (cglobal_report.cpp) -------------------------------------------------------
    // Shows `text` in the report window and runs nested frames until input
    // dismisses it (time 0) or `time` frames have been presented. Capture 0
    // grabs the screen into capture slot 1 when it holds none, 1 always,
    // other values never; a grab is released at the end. plainClear picks
    // the cleared backdrop over the dimmed capture. Answers 0 when the
    // report ended, else the code of the nested frame that stopped it.
    int ShowReport(const char* text, int capture, int plainClear, int kind, uint32_t time);
    // Formats (printf rules) into 256 bytes, cut there, and opens the
    // report over the dimmed capture; it runs no loop.
    void ReportF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void CloseReport();
    // 1 while the report window is shown and its fade-out has not ended.
    int IsReportOpen() const;
    void AddReportButton(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                         float uLeft, float vTop, float uRight, float vBottom);
    // Closes the report and answers 1 on decide, cancel or a click of this
    // step's menu word; else 0.
    int PollReportClose();

    // --- Yes/No prompt (menu/cglobal_yesno.cpp) --------------------------------------------------
    // Asks `text` in the report window (centred, top 60 + yOffset, button
    // row `buttonKind`) with the yes/no menu right under it. 1 for " Yes";
    // 0 for " No", a cancel (only with cancelAllowed) or a quitting game.
    // The backdrop is drawn behind both; soundMask is the menu's sound mask.
    int ConfirmYesNo(int cancelAllowed, const char* text, WindowBackdrop backdrop, int soundMask,
                     int buttonKind, int yOffset);
    // The menu half: " Yes" / " No" at (x, y), -1 for 198 and 103, the
    // cursor on " No". 1 for " Yes", else 0.
    int RunYesNoMenu(int cancelAllowed, int x, int y, WindowBackdrop backdrop, int soundMask);

    // --- Book reader (cglobal_book.cpp) ----------------------------------------------------------
    // Shows entry `entry` of "text/t_book%02d._dt" page by page at (x, y)
    // (16-bit unsigned), at least columns x lines big, until the player
    // pages past its end or, with mayClose, cancels. Closing books 700 and
    // 701 sets flags 576 and 577. Returns at once when the book cannot be
    // read or has no such entry.
    void ShowBook(uint32_t item, int32_t fileNumber, int32_t entry, int32_t mayClose, int32_t x,
                  int32_t y, int32_t columns, int32_t lines);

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
    // Clears the popup pointers and sets up the eight script menus, each
    // keeping its work block across closing (a block kept from before is
    // reused); no menu is current.
    void InitScriptMenus();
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
    // The shell's checks at the end of every frame, around the present (the
    // window's end-of-frame hooks).
    void CheckFrameBeforePresent();
    void CheckFrameAfterPresent();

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
    // The optional record a main-script record names at its byte 16; null
    // when that is 0 or it does not lie inside slot 0's script.
    const uint8_t* GetScenaDataOpt(const uint8_t* record) const;
    // The 32-byte row n (0 or 1) and the 16-byte record a battle-set variant
    // names; null when the record does not lie inside slot 0's script.
    const uint8_t* GetBattleSetRow(const uint8_t* variant, int n) const;
    const uint8_t* GetBattleSetInfo(const uint8_t* variant) const;
    // The pack key of a monster's data: ids that differ only in their low
    // four bits share one pack.
    static uint32_t GetMonsterPackId(uint32_t id) { return (id & 0xFFFF0u) | 0x30100000u; }

    // --- Battle hand-off (battle/cglobal_battle_entry.cpp) ---------------------------------------
    // Replaces the field with a battle: stops drawing, lets the battle
    // rules copy what they need, tears the field down, allocates the battle
    // block and starts the battle with the five arguments and a copy of the
    // field colour. Answers 1; 0 when the block cannot be had, after telling
    // the user and asking for the title scene.
    int BattleEntry(int32_t set, uint32_t mode, uint32_t value, uint8_t byte, uint32_t flags);

    // --- Battle set-up rows (battle/cglobal_battle_start.cpp) ------------------------------------
    // The set of a touched symbol (the rows follow the touch list) and the
    // automatic set of a scenario command.
    static constexpr int32_t kBattleSetTouched = 0;
    static constexpr int32_t kBattleSetAuto = -1;
    // Fills the set-up rows for a battle: from the touched symbols' battle
    // sets, from the battle set at `set`, or none for the automatic set.
    // Encounter kind 1 (ambushed) places the first battle from the variant's
    // second table.
    void PrepareBattle(int32_t set, uint8_t kind);
    // A variant 0-3 of a battle-set head, drawn by the weights; 0 when none
    // has a weight.
    static int PickBattleSetVariant(const uint8_t* head);
    // Row `row` from the battle set at `offset`; a set or any part of it
    // outside the main script leaves the row cleared (logged, false).
    bool FillSetupRow(int row, uint32_t offset, bool ambush);
    // The row's map name; a longer name is cut to 11 characters (logged).
    static void SetSetupMapName(uint8_t* row, const char* map);
    // Releases a texture slot index that is 0 or more and stores -1.
    // Answer the pointer, and -1.
    int32_t* ReleaseTexSlot(int32_t* slot);
    int32_t ReleaseTexSlot16(int16_t* slot);

    // --- End-of-game menu and placed hit areas (menu/cglobal_clear_data_menu.cpp,
    //     field/cglobal_hit_areas.cpp)
    // The end-of-game menu over the cleared screen (with `capture`, the
    // screen grabbed into capture slot 1 behind it): "Save" (clear-data slots
    // with `clearData`) any number of times, then the second entry ends it.
    // With clearData the system data is written afterwards unless a save
    // screen wrote it. It cannot be cancelled; answers 1.
    int ClearDataMenu(int32_t clearData, int32_t capture);
    // --- Shop (shop/cglobal_shop_menu.cpp)
    // Shop `shop` run to its end (a modal loop); `quest` is taken and not
    // used.
    int ShopMenu(int shop, int32_t quest);
    // Hit area n of the field's 16 (field/cglobal_hit_areas.cpp): its box
    // (type and six values) and its flags byte. A number outside 0-15 is
    // refused with a log line.
    void SetHitAreaBox(int n, int type, float p0, float p1, float p2, float p3, float p4, float p5);
    void SetHitAreaFlags(int n, uint8_t bits);
    void ClearHitAreaFlags(int n, uint8_t bits);
    // Every area back to id -1 and flags 0, none counted.
    void ClearHitAreas();

    // --- Fast-forward and clock requests (cglobal_fast_forward.cpp) ------------------------------
    // Once per field frame: the hold counter rises (to 120) while the
    // fast-forward button is held during an event and the screen shows, and
    // falls to 0 on release unless the frame's request bit keeps it.
    void UpdateFastForward();
    void ForbidFastForward();
    void AllowFastForward();
    void ResetFastForward();
    // The handheld's processor-clock requests: on this platform only a log
    // line when the clock would change. With `asAsked` 0, clock mode 2 turns
    // every request into 333 MHz and mode 1 turns 222 into 266.
    int SetClock333(int32_t ignored);
    int SetClock266(int32_t asAsked);
    int SetClock222(int32_t asAsked);

    // --- Help window (cglobal_help.cpp) ----------------------------------------------------------
    // The callbacks menus register for their cursor row (negative: none);
    // the first one initialises the help window. Item and slot show the
    // row value's low 16 bits (0 without a row) in modes 0 and 1 (item in
    // mode 6 instead when the open camp menu's own help mode is 2, or, with
    // no camp menu, in a shop of kind 12), magic the magic's help text in
    // mode 4; all but magic copy the menu's page.
    void SetHelpWindowItem(int32_t, int32_t row, CYr6Window* menu);
    void SetHelpWindowSlot(int32_t, int32_t row, CYr6Window* menu);
    void SetHelpWindowMagic(int32_t, int32_t row, CYr6Window* menu);
    // The quartz slot of the member selected in the open camp menu's party
    // list (else the open shop's): a filled slot shows its quartz (mode 0),
    // an empty one mode 3 with 0xFFFF, the slot's attribute << 16 and its
    // level << 24. The slot number is the menu's value at the row.
    void SetHelpWindowQuartzSlot(int32_t, int32_t row, CYr6Window* menu);
    // The battle menus' form: the row value's low 12 bits, unless bit 0x100
    // of the menu's flags keeps the value shown.
    void SetHelpWindowFromBattle(int32_t, int32_t row, CYr6Window* menu);
    // The one-line help window at the bottom of the screen.
    void SetupHelpWindow();
    void CloseHelpWindow();
    void DestroyHelpWindow();
    // --- Camp status and equipment help (camp/cglobal_camp_help.cpp) ------------------------------
    // The crafts list's row: mode 4 with the craft's help text, empty
    // without a row.
    void ShowCraftHelp(int32_t, int32_t row, CYr6Window* menu);
    // The equipment slot list's row for the list owner's selected member: a
    // filled slot shows its item (mode 0), an empty one the slot (mode 5,
    // the row); then the candidates are rebuilt for that slot.
    void OnEquipSlotChange(int32_t, int32_t row, CYr6Window* menu);

    // --- Small services (cglobal_services.cpp) ---------------------------------------------------
    static constexpr int kVisualNameBytes = 13;
    // Takes the main message window and the popups out of the window list;
    // the main window keeps its next value as the shown one.
    void CloseAllWindows();
    int32_t GetTexRefCount(int32_t slot) const;
    // The slot's protection level (non-zero: protected).
    int32_t IsTexProtected(int32_t slot) const;
    // The node of a name, or, when the name begins with `prefix`, of the
    // name without it.
    static CModelNode* FindNodeWithPrefix(CModelNode* root, const char* name, const char* prefix);
    bool IsMovieDone() const;
    // Stops the playing movie's stream, when one plays; 0.
    int PauseMovie();
    // Releases both heat-haze captures when forced, when the developer
    // switch turns them off or when neither the motion blur nor an effect
    // drawn in the last frame wants the screen; otherwise captures the
    // screen into the next one. Runs at the frame's end before the present.
    void UpdateShimmerCapture(int32_t force);
    // The debug layer of the handheld: nothing to do and nothing set here.
    static void DebugHook(int32_t) {}
    static void DebugHook2(int32_t, int32_t) {}
    static bool IsDebugFlag(int32_t) { return false; }
    static bool IsDebugMode() { return false; }
    // The texture file name of a debug-screen picture (at least
    // kVisualNameBytes) from "data_3rd/visual/dt24.txt": 1, or -1 (logged)
    // for an id below 0x240000, past the table or without a table.
    int LoadVisualTextureName(char* name, uint32_t id);
    // Loads that picture; its slot or -1.
    int32_t LoadVisualTexture(uint32_t id);

    // --- The developer tool mode (cglobal_tool_mode.cpp) -----------------------------------------
    // What scripts and battle command handlers need without a scene: the
    // data root from m_szRoot, the script engine, the item tables, the
    // sound-effect table, the main message window and the script menus. 0.
    int InitToolMode();
    // Releases the sound-effect table, the item tables and the script engine.
    void ReleaseToolMode();

    // --- Model node names (scenario/cglobal_node_names.cpp)
    // --------------------------------------- Removes every `code` character from the names of the
    // node and its subtree; a name still 40 characters or longer raises the assertion box and keeps
    // its first 39.
    static void ScpRemoveCodeFromNodeName(CModelNode* node, char code);
    // Node alpha := alpha clamped to 0..1 (with `subtree`, the same on every
    // node below); answers the node's alpha, 0.0 for no node.
    static float SetNodeAlpha(CModelNode* node, float alpha, uint8_t subtree);
    // Node visible := 1 for a non-zero `visible`, else 0 (with `subtree`, on
    // every node below too); answers the node's byte, 0 for no node.
    static uint8_t SetNodeVisible(CModelNode* node, uint8_t visible, uint8_t subtree);

    // --- Records (record/cglobal_record.cpp, record/cglobal_record_popup.cpp) ------------------
    // Entry n (low byte) of "t_record"; false without such an entry.
    bool GetRecordData(uint32_t record, stRecordEntry* entry) const;
    // The record's name and description texts; "" without an entry.
    const char* GetRecordName(uint32_t record) const;
    const char* GetRecordHelp(uint32_t record) const;
    int GetRecordNum() const;
    int IsRecordUnlocked(uint32_t record) const;
    // True when this call unlocked the record: not unlocked yet, a record
    // number below 64, and the value reaching the limit (the entry's
    // threshold with limit 0; 0 without an entry). The first four unlocks
    // pending queue a banner.
    int UnlockRecord(uint8_t record, int32_t value, int32_t limit);
    // Unlocked defined records; the sum of their points to `points`.
    int CountUnlockedRecords(int32_t* points) const;
    // Points of the unlocked records less the costs of the bought extras,
    // never below 0.
    int32_t GetRecordPointsLeft() const;
    // Extra 0-16's cost in points; 0 for another number.
    static int32_t GetExtraCost(int extra);
    // Start-up: no bought extras, no pop-up, no record bits.
    void ResetRecordPopup();
    void UpdateRecordPopup();
    void DrawRecordPopup();
    bool IsRecordPopupShown() const { return m_RecordPopup.state != stRecordPopup::kIdle; }

    // --- 2D drawing helpers (cglobal_draw2d.cpp) -------------------------------------------------
    // 2D drawing helpers on the 480 x 272 screen. Colours are ARGB.
    void DrawBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    // A textured quad, turned by `angle` radians about its centre, white
    // with alpha x 255 (held to 0..255), `colour` multiplying and `colour2`
    // added. -1 for a negative slot (nothing drawn), else 0.
    int DrawQuad2D(int32_t tex, int x0, int y0, int x1, int y1, float u0, float v0, float u1,
                   float v1, float z, float alpha, float angle, uint32_t colour, uint32_t colour2);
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
                       int clipY1, uint32_t colour, float depth, float widthFactor, uint8_t shadow,
                       float scale);
    // Six passes at scale 1: two black shadows, the text, and three
    // faint copies one pixel over.
    int DrawTextBold(int x, int y, const char* text, int clipX0, int clipY0, int clipX1, int clipY1,
                     uint32_t colour, float depth, float alpha, float widthFactor);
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
    // One quad as a 4-vertex strip with the caller's view and projection:
    // (x1, y0), (x0, y0), (x1, y1), (x0, y1), z0 on the top corners and z1
    // on the bottom ones. Answers the polygon draw's result (0 without
    // display-list room).
    int DrawTexQuad(int32_t tex, float x0, float y0, float z0, float x1, float y1, float z1,
                    float u0, float v0, float u1, float v1, uint32_t colour, const CMatrix& view,
                    const CMatrix& projection);
    // Shortcut label n: the 64 x 16 cell of the small-font sheet in column
    // n mod 2, row n / 2, 160 texels lower for labels above 7.
    void DrawShortcutLabel(int x, int y, int label, uint32_t colour);
    // A 480 x 272 picture kept in a 512 x 256 texture (or a multiple): the
    // top 480 x 256 as it lies, the bottom 16 rows as two 240-pixel halves
    // stored turned in the two 16-texel columns at the right.
    void DrawFullScreenPicture(int32_t tex, int x, int y, uint32_t colour);
    // A horizontal bar whose 16-pixel ends keep their size while the middle
    // 16 texels stretch; u and v are texels of a 256-wide sheet.
    void DrawStretchBar(int32_t tex, int x, int y, int width, int height, float u, float v,
                        uint32_t colour);
    // The 32 x 32 status-sheet cell of party number n (50 counts as 12) in
    // 1/256 units, 64 texels lower for a knocked-out member. False for
    // numbers without a cell (below 0, 13 and above).
    bool GetElementIconRect(float* u0, float* v0, float* u1, float* v1, int n);

    // --- Large letters and banners (cglobal_large_letters.cpp) -----------------------------------
    // The cell of a character on the large-letter sheet: '0'-'9' 32-41,
    // 'A'-'Z' 0-25, '!' 26, '.' 28, anything else 0 (the 'A' cell).
    static int GetLargeLetterCell(char c);
    // The letter's 32 x 32 cell stretched to the rectangle; a secondary
    // colour other than 0 draws it as a polygon quad.
    void DrawLargeLetter(char c, int x, int y, int width, int height, uint32_t colour,
                         uint32_t colour2);
    // Letters in a row on one baseline, big ones (31 x scale) and, where the
    // size string holds '1', small ones (24 x scale).
    void DrawLargeText(int x, int y, float scale, const char* text, const char* sizes,
                       uint32_t colour);
    // A banner over a translucent band, each line ('n' breaks a line)
    // centred by its own width; `sizes` holds one letter size per character
    // (at most 32 are read). `spread` 1 puts the letters in place; below 1
    // they stand farther from the centre.
    void DrawBannerText(const char* text, const uint8_t* sizes, uint32_t colour, uint32_t colour2,
                        float scaleX, float scaleY, float spread);
    // The "CHAINED BATTLE" banner of a second or third battle of a chain;
    // when it has faded out it also ends the advantage banner.
    void DrawChainBanner();
    // The battle-start advantage banner from its start time on, for the
    // battle's advantage kind 1-4; it ends itself after its fade-out.
    void DrawAdvantageBanner();

    // --- Field services (field/cglobal_field.cpp) ------------------------------------------------
    // The screen overlay of every frame in every scene: the fast-forward
    // marker and the "Back" prompt.
    void DrawFieldOverlay2D();
    // The per-step update of the sounds placed in the scene, with the
    // field's camera as the listener.
    void UpdatePlacedSounds();

    // --- Field 3D draw (field/cglobal_game_draw3d.cpp) -------------------------------------------
    // The game scene's 3D draw: records the field picture into the open
    // display list (effects, map, chips, shadows, models, trails, glow).
    // Always 0.
    int GameDraw3D();
    // The glow sources into render target 1, blurred onto the frame.
    void DrawGlowPass();

    // --- Field characters in view (field/cglobal_chr_visibility.cpp, cglobal_field_chip.cpp) ----
    // Once per logic step: which characters are in view (fading them in and
    // out), their chip matrices and lit colours; marks the chips to draw.
    void CalcFieldChrVisibility();
    // The shadow of `chr` on the ground below `position`: with a shadow
    // direction the chip's silhouette along it (the ground queried against
    // `map`), without one a blob (the ground queried against the field map's
    // hit meshes), lifted by the offset's z when one is given. Always 0.
    int DrawFieldChip(ChrWork* chr, CMapModel* map, const stShadowMatrix* shadow,
                      const CVector& position, const CVector* direction, uint8_t strength,
                      const CVector* offset);
    // The ground under a character's shadow: its own position when the
    // shadow sits at its feet, the cached point while it stands, else a
    // query straight down (against `map` when given, else the field map's
    // hit meshes), cached when it hits. 0 when nothing is to be drawn:
    // no ground found while the height changed.
    int FindChipGround(ChrWork* chr, CMapModel* map, const CVector& position, CVector* ground);

    // --- Field 2D draw and player control (field/cglobal_field_draw2d.cpp,
    // field/cglobal_field_control.cpp, camp/cglobal_camp_menu.cpp) -----------------------------
    // The game scene's draw2 hook: blur, 2D effects, minimap, picture card
    // and the notebook ring into display list 1. Answers 0.
    int GameDraw2D();
    // The notebook shortcut ring and its dark background, faded by
    // m_byRingAlpha; clears the ring request. Answers 1.
    int DrawNotebookHeader();
    // The player's part of a field step: steering, buttons, and the party
    // members along the train behind the leader.
    void HandleFieldClick();
    // v rotated about z by minus the camera's yaw; answers v.
    CVector& RotateByCameraYaw(CVector& v) const;
    // The animation rate factor of party member `chrNo` in object work
    // `objectIndex`.
    static float GetPartyAnimeFactor(int chrNo, int objectIndex);
    // The camp menu on the block at m_pCampMenu, from its entry to its
    // release: 0 closed, 1 a load or map change follows, 2 back to the
    // title.
    int CampMenu();
    // The camp menu's nested frames until it has faded out; answers as
    // CampMenu.
    int CampMenuLoop(CCampMenu& camp);
    // The optional camp pack "cclm/system/dt0000.dat" (pack-mode bit
    // 0x2000): room made at entry, loaded through the file pool while the
    // menu runs (true once registered as file-layer image 2, or at once when
    // the bit is clear), released at exit.
    void StartCampPackLoad();
    bool ASynckLoadCampPack();
    void ReleaseCampPack();
    // The camp's sheets and faces released, the background window destroyed.
    void ReleaseCampTextures();

    // --- Character light (field/cglobal_chr_light.cpp) ------------------------------------------
    // Switch 0, distance 50, the window's point-light attenuation (0, 0,
    // 0.125).
    void ResetChrLightParam();
    // Distance d and attenuation (0, 0, 312.5 / d^2); a d of 0 or less is
    // refused (logged) and changes nothing.
    void SetChrLightDistance(float d);
    uint8_t GetChrLightSwitch() const;
    int IsChrLightOn() const;

    // --- Light baking (field/cglobal_light_bake.cpp) ---------------------------------------------
    // Writes the ".vcp" colour file of the map and its first 64 objects to
    // `path` under the user folder (aside, then renamed): 65 offsets, then
    // each model's colours as BurnModelLight lays them out. Objects past 64
    // and models whose colours would pass 8 MiB are left out (logged, their
    // offset 0). 1 when the file was written.
    int BurnMapLight(CMapModel* map, const char* path);
    // Appends, for every node of the model's drawable list (each node once)
    // whose mesh part holds indices, six bytes per index in index order from
    // the vertex it names: colour r, g, b clamped to 0..1 x 128, then the
    // second colour's x 127. The baked bytes are read from the mesh buffers'
    // system copies. Answers 1 with *cursor past the data; 0 (logged, the
    // cursor where it was) when the data would pass `end`.
    static int BurnModelLight(uint8_t** cursor, const uint8_t* end, CModelNode* model);

    // --- Map loading and release (field/cglobal_map_load.cpp) -----------------------------------
    // Loads "data/<name>" into the map record (a loaded map is released
    // first); `name` is normalised in place. 0, or 1 when the model failed.
    int LoadMap(CMapModel* map, char* name);
    // The 0th, 1st, ... node that Find answers for the prefix, until none or
    // `max`; the number found goes to `count`.
    void FindMapNodes(CModelNode* root, const char* prefix, CModelNode** out, int16_t* count,
                      int max);
    // Releases the placed objects, the model and its resources. 0.
    int ReleaseMap(CMapModel* map);
    // Clears the pending map sound names (never filled here). 0.
    int CheckMapSeLoaded(int flag);
    int PrepareMapLoad(CMapModel* map, const char* name);
    void OnMapRelease(CMapModel* map);

    // --- Placement file and placed objects (field/cglobal_ops.cpp) -------------------------------
    // Reads an ".op2" file into the placement and loads the objects'
    // models. 0; 1 for a short path, a missing file or a wrong tag.
    int LoadOPS2(OPSInfo* ops, const char* path);
    void ReleaseOPS(OPSInfo* ops);
    int ResetOPSInfo(OPSInfo* ops);
    // Index 255 reaches every object; an index past the count nothing.
    void SetMapObjFlags(int index, uint32_t bits);
    void ClearMapObjFlags(int index, uint32_t bits);
    void ApplyOPSAnime(CMapModel* map);
    void SetMapObjFrame(CMapModel* map, int index, int frame);
    void PlayMapObjAnime(CMapModel* map, int index, int end);
    void SetMapObjSpeed(CMapModel* map, int index, int speed);
    void PlayMapObjForward(int index);
    void PlayMapObjBack(int index);
    void JumpMapObjToEnd(int index);
    void ResetMapObjFade();

    // --- Map update and draw (field/cglobal_map_update.cpp, cglobal_map_draw.cpp) ---------------
    // One logic step of the map and its objects.
    void UpdateMapModel(CMapModel* map);
    // Records the draw of the map and its objects for the current list.
    void DrawMap(CMapModel* map, int32_t layer);
    void RemapMeshBlendModes(CModelNode* model);
    // Carries the characters standing on placed objects along with their
    // nodes and puts every attached character onto its node.
    void UpdateStandMapObj();
    // delta := the node's world translation - delta; yaw := its world yaw -
    // yaw (radians).
    void GetNodeMotion(CModelNode* node, CVector* delta, float* yaw);

    // --- Character movement, ground and talk target (field/cglobal_chr_*.cpp) --------------------
    // Speeds are units per 10 ms of the game clock, headings degrees (0 = +y).
    float GetMoveStep(const ObjectWork* object) const;
    // One step along the heading or the first free of the nearby headings
    // 18 degrees apart; 1 when moved, and always while mode bit 0x80 is set.
    // A non-zero flag does nothing (0).
    int MoveChrForward(ObjectWork* object, int flag);
    // 1 when the way to (x, y, z) is free of the map's walls and the script
    // walls.
    int TestWallHit(const ChrWork* chr, float x, float y, float z, int unused);
    // 1 when no other character stands in the way at (x, y, z).
    int TestChrHit(const ChrWork* chr, float x, float y, float z);
    void StepChrAnime(ChrWork* chr);
    static int GetWalkFrame(int cycle);
    void SelectWalkAnime(ObjectWork* object);
    static void SetChrAnime(ChrWork* chr, int anime);
    static void StartJump(ObjectWork* object);
    static void EndJump(ObjectWork* object);
    float GetFallHeight(ObjectWork* object);
    // 1 when the new height met a character and the old position was
    // restored, else 0.
    int UpdateChrGround(ChrWork* chr, uint8_t snap, uint8_t force);
    void SnapChrToGround(ChrWork* chr);
    // 1 when ground was found near the feet.
    int LiftChrOntoGround(ObjectWork* object);
    // 255 none, 0-127 a character, 128 + n look point n.
    uint16_t FindTalkTarget();
    static float GetChrAngle(const ChrWork* a, const ChrWork* b);
    static float GetChrDistance(const ChrWork* a, const ChrWork* b);

    // --- Characters and placed objects (field/cglobal_chr_objects.cpp) --------------------------
    // 1 free, 0 blocked by a placed object (whose touch event is started).
    int TestObjectHit(const ChrWork* chr, float x, float y, float z);
    // 1 when the point lies in one of the object's node boxes widened by r.
    int TestObjectBox(const stObject* object, const CVector& point, float r, uint8_t ownFrame);
    // 1 when a placed object's surface lies between top and bottom; out :=
    // the highest hit, and the character's stood-object fields are set.
    int QueryObjectGround(ChrWork* chr, const CVector& top, const CVector& bottom, CVector* out);
    // Puts the doors near the leader on their end frame at once.
    void TouchNearObjects();

    // --- Map colour and scene lighting (field/cglobal_map_light.cpp) ---------------------------
    // n <= 1: the colour at once; else it moves there in n steps of
    // StepMapColor. 0.
    int SetMapColor(CMapModel* map, int n, float r, float g, float b, float a);
    // One step of a timed map colour; the last lands exactly on the target.
    void StepMapColor(CMapModel* map);
    // The shadow record (direction, colour 0xFFFFFFFF, alpha) at once for a
    // duration of 0, else its direction moves there over `duration` ms of
    // StepMapLight.
    void SetMapLight(stShadowRecord* shadow, const CVector& direction, uint8_t alpha,
                     float duration);
    // One step of a timed shadow change: only the direction's x, y, z move.
    void StepMapLight(stShadowRecord* shadow, float stepMs);
    // The colours c1 and c2 (ARGB words, in and out) at `point` under the
    // placement's ambient scale and point lights: light past full brightness
    // in c1 spills, weighed by the overflow factor, into c2, which comes out
    // with alpha 255. `normal` may be null. 1.
    static int CalcPointLight(const OPSInfo* ops, const CVector& point, const CVector* normal,
                              uint32_t* colour1, uint32_t* colour2);
    // ORs bits into the flags of the field map's light `index`, or of every
    // light for 255; an index past the lights does nothing.
    void SetLightFlags(int index, uint16_t bits);

    // --- Collision queries (field/cglobal_collision.cpp, field/cglobal_script_walls.cpp)
    // ---------- Mesh lists are roots of model trees; a root whose enable byte (its node lists) is
    // 0 is skipped, and of the others the nodes of the special list with collision parts or a box
    // tree whose flags meet the mask are tested. The queries move points into a node's space by its
    // world translation only; its rotation is not applied.
    //
    // The polygon crossing the segment nearest to its end (less than 10,000
    // away): 1 with the world point in hitPoint and the full answer in
    // result (each when given), else 0. With firstHit and a result record
    // the first crossing met answers.
    static int QueryMeshes(CModelNode* const* list, int32_t count, uint32_t mask,
                           const CVector& start, const CVector& end, CVector* hitPoint,
                           int32_t firstHit, CollisionHit* result);
    // 1 when a polygon of the nodes with flag 4 comes within radius of the
    // segment.
    static int QueryCapsuleMeshes(CModelNode* const* list, int32_t count, const CVector& start,
                                  const CVector& end, float radius);
    // 1 when a polygon of the first enabled mesh comes within radius of the
    // point, turned back by each node's yaw and tilt; only collision parts
    // are tested.
    static int QuerySphereMeshes(CModelNode* const* list, int32_t count, const CVector& point,
                                 float radius, uint32_t mask);
    // (n.p + d) / |n|; -999999 for a zero normal.
    static float PlaneDistance(const CPlane& plane, const CVector& point);
    // Takes the 40-unit margin of a freshly loaded model's collision-part
    // boxes down to 1 unit; with a scale other than 1, 1, 1 scales the
    // polygons and encloses them anew with that margin.
    static void TrimCollisionBounds(CModelNode* model, const CVector* scale);
    // 1 when the segment swept by radius touches a script wall that is on.
    int QueryScriptWalls(const CVector& start, const CVector& end, float radius) const;
    void ClearScriptWalls();
    // Places a wall of width by 2 x height centred on (x, y, z), facing the
    // given degrees, in the first free entry; nothing when all are taken.
    void AddScriptWall(uint16_t id, uint8_t inUse, float x, float y, float z, float width,
                       float height, float facing);
    void SetScriptWallFlags(uint16_t id, uint8_t bits);
    void ClearScriptWallFlags(uint16_t id, uint8_t bits);

    // --- Character textures (field/cglobal_chrtex*.cpp) ------------------------------------------
    // Frames of the characters' ".itc" containers kept in memory and uploaded
    // as textures when drawn. Kinds 9 and 8 read from "monster" and "apl",
    // every other kind from "chr".
    //
    // Every entry and cache slot free (frees nothing).
    void InitChrTex();
    // Reads the character's frames (mask null: all; else bit k of byte l
    // selects frame k + 8l) unless it has frames in the table already. 1
    // when its frames are in the table, -1 when the container is missing or
    // refused or the table is full (frames stored before stay).
    int LoadChrTex(int id, int kind, const uint8_t* mask, int quiet);
    int IsChrTexLoaded(int id, int kind) const;
    // The texture of frame x + 8y, uploaded when needed, or -1 (negative id,
    // frame outside 0-159, not loaded, or refused by the texture manager);
    // sets the current frame parameters. `hint` (may be null) remembers the
    // cache slot of the sprite's last call.
    int16_t GetChrTex(int id, int kind, int x, int y, uint8_t* hint);
    // The current frame's texture coordinates in `texture`; 0 for a negative
    // texture, else 1.
    int GetChrTexUV(int texture, float* u0, float* v0, float* u1, float* v1);
    // Draws the current frame on a unit quad (x -0.5 to 0.5, y 0 to 0.975)
    // in the plane of the matrices. Shape bit 0: the colour pass ignores
    // depth; bits 2, 3: bulge; bit 1: sway (amplitude bits 16-23 / 1000,
    // phase bits 24-31). Without onePass a depth pass (alpha above 176)
    // precedes the colour pass. `buffer` (may be null) takes a shape of 4
    // vertices. 1 when drawn; 0 for a negative texture or no list room.
    int DrawChrTex(int texture, const CMatrix& world, const CMatrix& view,
                   const CMatrix& projection, const float colour[4], const float* colour2,
                   int shaderFlag, stVertexUVCP* buffer, int onePass, uint32_t shape,
                   float alphaLimit, int divisor);
    // The same with ARGB colours; argb2 0 adds no second colour.
    int DrawChrTexColor(int texture, const CMatrix& world, const CMatrix& view,
                        const CMatrix& projection, uint32_t argb, uint32_t argb2, int shaderFlag,
                        int onePass, uint32_t shape, float alphaLimit, int divisor);
    // Frees every frame of the character, its textures and its palette. 0.
    int ReleaseChr(int id, int kind);
    // Releases every uploaded frame texture; with keepData 0 also every
    // frame and the character palettes (those carried excepted). 0.
    int ReleaseChrTex(int keepData);
    // Releases every uploaded frame texture and empties the cache.
    void FlushChrTexCache();
    // Copies the listed characters' frames aside (id or kind -1 skipped)
    // and spares their palettes from ReleaseChrTex; RestoreChrTex puts them
    // back at the lowest free entries. Both 0.
    int SaveChrTex(const int* ids, const int* kinds, int count);
    int RestoreChrTex();
    void TouchChrTexSlot(int slot);
    // "ch%05x" of the id, in one buffer the next call overwrites.
    static const char* GetChrTexName(int id);

    // --- Monster symbols (field/cglobal_symbols*.cpp) --------------------------------------------
    // The scene's monsters are the characters GetMonsterChrBase up to its
    // monster count; placement record i belongs to character base + i.
    // One logic step of every symbol; answers the number of symbols.
    int UpdateMonsterSymbols();
    bool UpdateSymbolVisibility(ObjectWork* obj, const MonsterDef& def);
    void RespawnSymbolIfIdle(ObjectWork* obj, const MonsterDef& def);
    void PlaceSymbolAtSpawn(ObjectWork* obj, const MonsterDef& def);
    void UpdateStationarySymbol(ObjectWork* obj, const MonsterDef& def);
    void UpdateSymbolState(ObjectWork* obj, const MonsterDef& def);
    bool SymbolWait(ObjectWork* obj, const MonsterDef& def);
    bool SymbolRecover(ObjectWork* obj, const MonsterDef& def);
    // 0 going on, 1 target reached, 2 gave up.
    int WanderStep(ObjectWork* obj, const MonsterDef& def);
    bool CheckChaseEnd(ObjectWork* obj, const MonsterDef& def);
    bool TurnSymbol(ObjectWork* obj, const MonsterDef& def);
    // 0 moved or blocked this step, 2 ended by distance, 3 stuck.
    int MoveSymbol(ObjectWork* obj, ChrWork* chr);
    bool NoticeLeader(ObjectWork* obj, ChrWork* chr, const MonsterDef& def);
    void StunSymbol(int sym, int quiet);
    void StunTick(ObjectWork* obj);
    void KillSymbol(int sym);
    void SetSymbolBeaten(int sym);
    void ApplyBattleResultToSymbols();
    void HideAllSymbols();
    // 0 re-enable and respawn all, 1 un-pause and respawn all, 2 pause all.
    void ResetSymbols(int mode);
    void RestoreSymbolSpeeds();
    void OnMonstersPlaced() {}

    // --- Encounters (field/cglobal_encount.cpp) --------------------------------------------------
    static constexpr uint16_t kNoEncountSymbol = 255;
    // The touch test; always 255. A touch fills the encounter state and
    // runs the first step of the sequence.
    int CheckSymbolTouch();
    // 255 while the sequence runs, then m_wEncountSymbol.
    int RunEncountSequence();
    // 0 even, 1 the enemy strikes first, 2 the party strikes first, 4 the
    // symbol was stunned; clears m_wEncountSymbol.
    int GetEncountAdvantage(uint16_t sym);

    // --- Field attacks, symbol hits and crystal drops (field/cglobal_attack*.cpp) ----------------
    // Each active party character has an attack script and an attack effect
    // in one of four slots; the leader's attack runs as state 11 of object
    // work 0.
    static constexpr int kAttackSlots = 4;
    static constexpr int kAttackScriptSize = 160;
    static constexpr int kAttackEffectSlot = 45; // system effect slots 45-48
    static constexpr uint16_t kNoAttackChr = 255;
    static constexpr int kVyriteColours = 7;
    // The argument is ignored. Loads the attack data of the active party
    // characters into the four slots, keeping those already loaded.
    void LoadFieldAttackData(int unused);
    void ReleaseFieldAttackData();
    // Counts a press and starts the leader's attack unless one runs.
    void SetLeaderHit();
    void ResetLeaderAttackThread(ObjectWork* leader);
    // One logic step of the leader's attack script.
    void RunFieldAttack();
    // Ends a running attack of character `chr` (state 0, standing) and kills
    // the attack effect.
    void ResetSymbolState(int chr);
    // An attack effect's hit on the symbol of character `sym`.
    void HitSymbol(int sym);
    void LoadDeathEffects();
    // Plays one of the non-zero ids at random on `channel`; the answer's low
    // 16 bits are the id played, 0 when every id is 0.
    int PlayRandomSe(const uint16_t ids[4], int channel, int mode);
    // The equipment bonus of a drop: 1 or 2 more of every colour the base
    // carries when character `chr` has equipment effect 145.
    void GiveVyriteBonus(int chr, float amounts[kVyriteColours],
                         const uint8_t base[kVyriteColours]);
    // The crystal effects of a drop at `position`; sound 544 when `sound`
    // and something was placed.
    void PutVyriteDrop(const CVector& position, const float amounts[kVyriteColours], int sound,
                       float height);
    // Counts the crystal counter row's time down and draws it in `colour`.
    void UpdateVyriteCounter(uint32_t colour);
    // The 7-byte drop table of a symbol's behaviour block; null without one.
    const uint8_t* GetVyriteDropTable(const ObjectWork* symbol) const;
    // Adds CP to character 0-11, capped at its maximum.
    void AddChrCP(int chr, int points);
    // The category of an art record or, without one, of an item record
    // (battle/cbattle_targets.cpp): 1 recovery, 2 hindering, 3 enhancing,
    // 0 other; -1 with neither.
    static int32_t GetArtsCategory(const MagicData* art, const ItemData* item);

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
    // Loads the walking sprites of the party (from the members' character
    // packs when present) and sets them on party characters 0-7; a member
    // whose id has no name record is skipped (logged). Then the voices.
    void LoadPartyChipPat();
    // Loads the character texture of an appearance id (kind in bits 20-23):
    // LoadChrTex's answer (-1 not loaded).
    int LoadPartyMemberTex(uint32_t id);

    // --- Leader change and field voices (field/cglobal_leader_change.cpp) -----------------------
    // preload 1: preloads the three field voices of every active member;
    // else, once a frame, the next member speaks and the rotation is asked
    // for the end of the frame.
    void RequestLeaderChange(int preload);
    // The party list and the characters' sprites and names turn by one
    // place, the old leader going last; a running attack ends. Nothing
    // without an active member.
    void RotatePartyLeader();
    // Loads the voice packs of the active members; both arguments ignored.
    void LoadFieldPartyVoice(int unused1, int unused2);
    // Marks the character's voice pack as just used.
    void SetLeaderCCLM(int chr);
    static void SortIds(uint16_t* values, int count);
    uint8_t GetDifficulty() const { return m_abNoteBlock[kNoteDifficulty]; }

    // --- Save records (savedata/cglobal_record_bits.cpp) -----------------------------------------
    // ORs the record bits of a game record into the live ones.
    void MergeRecordBits(const stGameRecord* record);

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

    // --- Quartz slots and arts lists (item/cglobal_quartz.cpp)
    // ------------------------------------ Raises quartz slot `slot` of character 0-11 by one level
    // (at most 3) and recomputes the status.
    void IncChrCraftLevel(int chr, int slot);
    // Level 0 clears the slot's level; another raises it (at most 3), never
    // lowering it.
    void SetQuartzSlotLevel(int chr, int slot, int level);
    int GetQuartzSlotLevel(int chr, int slot) const;
    // The status formula for the battle set-up.
    void CalcStatusOf(int chr, PartyParameter* out, const PartyParameter* base) const;
    void ClearChrMagicList(int chr);
    // The arts-list index of the id, added at the first empty entry when
    // new; -1 when the list is full or chr is not 0-11.
    int AddChrMagic(int chr, uint16_t id);
    int HasChrCraft(int chr, int32_t id) const;
    int HasChrSCraft(int chr, int32_t id) const;
    // A knocked-out character 0-11, or one at 0 HP, comes back with 1 HP.
    void ReviveChr(int chr);

    // Works out record n's progress and offers it to UnlockRecord.
    int CountRecordCondition(uint8_t record);

    // --- The field's notebooks and maps (menu/cglobal_notebooks.cpp) -----------------------------
    void PoliceNote();
    void CookNote();
    void FishNote();
    void MonsNote();
    bool CanUseRegionMap();
    // -1 asks for the town map.
    int RegionMap();
    // Non-zero asks for the region map again.
    int TownMap();

    // --- Region map (fieldmap/cglobal_regionmap.cpp) ---------------------------------------------
    // The index of the first district whose scene A or B is `scene`, or with
    // scene 0 district `index`; -1 when none. The record is copied to `out`.
    static int GetRegionEntry(stRegionEntry* out, uint32_t scene, int index);
    // Asks for the map jump to district `chosen` (its scene A): the B
    // version when `current` is a B scene.
    void WarpToMapEntry(uint32_t current, uint32_t chosen);

    // Members, by role.
    // Levels kept for the sound managers: the master level and the music
    // level pair.
    int16_t m_anSoundLevel[3];
    stSoundShellWords m_SoundWords; // what the sound managers read of the shell
    // The field's map record; its fog is the fog of the whole system.
    CMapModel m_Map;
    // The placement file's name (the map name, set by the map data load).
    char m_szOpsName[CMapModel::kNameBytes];
    // A timed change of the map's shadow direction (SetMapLight).
    stShadowRecord m_MapLightFrom;
    stShadowRecord m_MapLightTo;
    float m_fMapLightElapsed;  // ms
    float m_fMapLightDuration; // ms
    int32_t m_bMapLightActive;
    // The texture manager comes first: the device object calls it until the
    // device is released, also when the object is destroyed.
    CTexMgr_Y m_TexMgr;
    CWindow m_Window; // the device object, with the shell's paths and heaps
    CScript m_Script;
    CPadState m_Pad;
    uint8_t m_byAnalogCursor = 0; // the stick moves the battle cursor (set by a new game)
    CShimmer m_Shimmer;
    CSoundArc m_SoundArc;
    CBgmMgr m_Bgm;
    CSeMgr m_Se;
    CFont m_Font;
    CScreenCapture m_Capture;
    CFade m_Fade;
    CScreenOverlay m_aOverlay[kOverlays];
    CEffectMngr m_EffectMngr;
    CFieldAreaList m_FieldArea;
    CMotionBlur m_MotionBlur;
    CChrAfterImage m_AfterImage;
    CChrFade m_ChrFade;
    XFileWork m_aXFileWork[2]; // the battle scripts' free-standing models
    CItemProc m_ItemProc;
    CReportWindow m_ReportWindow; // the modal test ignores it while it fades in
    CTimeWindow m_TimeWindow;     // money and play time, in the camp menu and the shops
    CQuestLog m_QuestLog;         // quest log and quest terminal
    CSSaveData m_SaveData;
    CMenuStringPool m_StringPool; // the windows' shared line buffers
    CInput m_Input;
    CConfig m_Config; // "config.ini"
    CExtraState m_ExtraState;
    stRecordPopup m_RecordPopup; // the "Accolade" banner of new records

    stFrameHooks m_aHook;
    SceneEntry m_aScene[kScenes];
    void* m_pLogoData; // data blocks of the three scenes, set while they hold resources
    void* m_pGameData;
    void* m_pTitleData;
    CCLmImage* m_pPackTitle; // "cclm/system/systitle.bcc", file-layer slot 2 while the title runs
    // Set by the game-clear command: the title shows the cleared model.
    uint8_t m_bCleared;
    // The last scene step reached, for the debug dump at shutdown.
    uint8_t m_bProgress;
    const char* m_pszProgress;
    CSema m_LoadSema; // "LCB_SEMA", the loading screen's lock

    CGameClock m_Clock;
    CGameClock* m_pClock; // how every subsystem reaches the clock
    CWindowList m_WindowList;
    CDeferredRequests m_Deferred;
    int32_t m_anDeferredEntry[2]; // map and entry point of a deferred scenario entry

    CBattle* m_pBattle;            // the live battle; null while none exists
    float m_afFieldColour[4];      // the field's character colour multiplier
    uint8_t m_nChainBattle;        // 1 for a battle started from the field, raised for chained ones
    uint32_t m_dwChainBannerStart; // clock ms at the battle's entry
    uint32_t m_dwAdvantageBannerStart; // clock ms the advantage banner starts; 0 = none
    BattleState m_BattleState;
    // The battle sets the next battle is fought from, and "text/t_btrev._dt",
    // the enemies' status revision.
    BattleSetupArea m_BattleSetup;
    CBtRevTable m_BtRev;
    // The AT bonuses' chain counter, kept across battles: the battle raises
    // it as party members act; 100 or more brings a CHAIN bonus.
    uint16_t m_wAtChainCounter;
    uint16_t m_wBattleList; // 1 once a battle list (arts, crafts, items) opened
    CCampMenu* m_pCampMenu;    // set while the camp menu runs from the field
    // The shared value words of the camp's choices and quartz list.
    uint32_t m_adwMenuValues[256];
    uint8_t m_bNotebook;       // set while a notebook's modal loop runs
    // Set while a full-screen screen runs its own frame loop (the minigame
    // runner).
    uint8_t m_bScreenOpen;
    // Set while a section is initialised, re-initialised, and a countdown
    // after a scene event starts or a battle ends.
    uint8_t m_abSectionMark[3];
    // The field's placed hit areas that scripts define and flag.
    struct stHitArea {
        int32_t id = -1;
        int32_t type = 0;
        float params[6] = {};
        uint8_t flags = 0;
    };
    static constexpr int kHitAreas = 16;
    stHitArea m_aHitArea[kHitAreas];
    int32_t m_nHitAreaCount;
    // Scene entry: the field's re-init stage (2 after ReinitSec: its next
    // logic step runs ReinitSec2), the light-baking pattern + 1 (developer;
    // 0 off) and the leak-check setting of the scene teardown.
    uint8_t m_nReinitStage;
    int32_t m_nBurnLight;
    uint8_t m_bLeakCheck;
    // Set by the scripts: the field's next map update refreshes the map
    // objects from their linked characters and evaluates the animations
    // whatever the step; every map update clears it.
    uint8_t m_bMapRefresh;
    int32_t m_nMapObjUpdated; // objects updated by the last map update
    // Set by PlayMapObjForward until that object's animation ends.
    uint8_t m_abMapObjPending[OPSInfo::kMaxObjects];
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
    int32_t m_nTRecordBytes;
    // Sizes of the party tables; a table that failed its check is not kept.
    int32_t m_nTNameBytes;
    int32_t m_nTSltgetBytes;
    int32_t m_nTCorvaneBytes;
    // Sizes of the quest, notebook-text and town-map tables, which their
    // readers check against.
    int32_t m_nTQuestBytes;
    int32_t m_nTMemoBytes;
    int32_t m_nTWorldBytes;
    LevelStats m_LevelStats;                  // GetLevelStats' answer
    uint8_t m_abSlotRecord[kSlotRecordBytes]; // GetSlotTreeRecord's answer
    SAviMgr* m_pMovie;
    CMovieSeList* m_pMovieSe;

    uint32_t m_dwFrameNo; // the window's frame counter at the start of this frame
    uint32_t m_dwPadWord; // the raw pad word of the current step
    uint32_t m_bList0Submitted;
    uint32_t m_bList1Submitted;
    uint32_t m_bSceneRequest;
    int32_t m_nModalDepth;
    int32_t m_nFastForwardHold; // 0-120
    float m_fFastForwardStep;   // cleared every field frame
    uint8_t m_nClockMode;       // 0 requests as made, 1 222 becomes 266, 2 all become 333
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
    // The last battle as the scripts read it: its end kind (BattleEndKind),
    // a second result byte and the value its entry stored.
    uint8_t m_byBattleResult;
    uint8_t m_byBattleResult2;
    // Bit 0: the last retry of a lost battle lowered the difficulty.
    uint8_t m_byDifficultyLowered;
    int32_t m_nBattleEntryValue;
    // The game scene: go to the title at the next calc step; a set-up battle
    // runs at the next calc step.
    uint8_t m_bReturnTitle;
    uint8_t m_bBattleRun;
    int32_t m_nBestChapter; // the highest chapter reached (the title's choice)
    // What the save records carry besides the save data: the marker byte
    // (1 from start-up), the extra mode's own medal purse, what a new game carries over from clear
    // data, and "lpSD2", a loaded game record waiting for the game scene.
    uint8_t m_btMarker;
    int32_t m_nExtraMedals;
    uint32_t m_dwInheritFlags;
    // Bit 0x4: the field overlay shows "Back" while a title question or the
    // carry-over menu is up.
    uint32_t m_dwOverlayFlags;
    void* m_pSD2;
    uint8_t m_byEventSkip; // set while an event is being skipped
    uint8_t m_nNextScene;
    uint8_t m_nCaptureMode;
    uint16_t m_wTalkTarget; // the field's talk target; 255 = none
    // The encounter state: the touched symbol (255 while none), the touch
    // count (low four bits listed symbols, high four bits the last fought
    // battle of the chain), the touch list, how many have had their effect,
    // the wait before the next one (ms), the ms counted since the scene was
    // entered (up to 2,000) and the play time at the touch.
    uint16_t m_wEncountSymbol;
    uint8_t m_byTouchCount;
    uint16_t m_wTouchList[3];
    uint8_t m_byEncountShown;
    uint16_t m_wEncountWait;
    int32_t m_nFieldGraceTime;
    uint32_t m_uEncountTime;
    // Developer switches: 1 turns the touch test off ("DbgBtlEncount"); non-zero
    // shows every character unfaded ("Chr AllView").
    uint8_t m_byDbgBtlEncount;
    uint16_t m_wChrAllView;
    // Developer display byte: non-zero shows the battle HUD's support
    // counters as numbers.
    uint8_t m_byDevDisplay = 0;
    // The effects of the alternative defeat mode, one per symbol 0-7.
    CBattleEffect* m_apSymbolEffect[8];
    uint16_t m_wAttackTarget; // the field attack's target; 255 = none
    // The field attack slots: character (255 free), the kind and id of its
    // loaded character texture (0 none) and its script.
    uint16_t m_wAttackChr[kAttackSlots];
    int32_t m_nAttackChrKind[kAttackSlots];
    int32_t m_nAttackChrTex[kAttackSlots];
    uint8_t m_abyAttackScript[kAttackSlots][kAttackScriptSize];
    int32_t m_nAttackSlot;          // the slot of the leader's attack
    int32_t m_nAttackPresses;       // presses since the attack began
    CBattleEffect* m_hAttackEffect; // the running attack effect; cleared when it ends
    uint8_t m_byLeaderChange;       // bit 0: a leader change waits for the end of the frame
    // The crystal counter row: seconds left to show it and the last drop.
    float m_fVyriteShowTime;
    uint8_t m_abyVyriteShown[kVyriteColours];
    // The leader's direction, written by the field's player control.
    CVector m_vLeaderDir;
    // The notebook ring: the request of this frame (1 or 2, cleared when
    // drawn) and its fade level; the leader's position at the last step, to
    // see a blocked leader.
    uint32_t m_dwRingRequest;
    uint8_t m_byRingAlpha;
    float m_afLastLeaderPos[2];
    // Set once a placed object's visibility cells were updated for a box test.
    uint8_t m_bObjectCellsUpdated;
    uint16_t m_nBgmCount; // records of "t_bgm" up to its end record
    char m_TitleId[kTitleIdLength + 1];
    uint32_t m_dwInputBlockMs;      // while not 0 the latch is cleared after every input read
    uint32_t m_dwInputHold;         // while not 0 the menus read no input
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
    CInfoWindow m_InfoWindow; // the help window
    // The shop while one is open (the help callbacks read its party list
    // and kind); null otherwise.
    CShopMenu* m_pShopMenu;
    CMessageWindow* m_apPopup[kPopups];
    CMessageWindow m_MainMessage;
    uint32_t m_bMainMessageBusy; // while 0 the deferred pass re-initialises the main message
    uint32_t m_dwPackMode;       // bit 0x800: faces from the file pool or requested packs
    uint32_t m_dwScenarioId;     // the current scenario: the key of the map's and faces' packs
    uint32_t m_dwBusy;           // while non-zero message windows collect no input
    uint8_t m_bScanMode;         // message shows only walk their texts; 2 also notes faces
    CDebug m_Debug;
    stRect m_rcWindow;
    // Developer checks (debug/): the not-implemented warning, printed
    // unless the same message was printed less than 5,000 ms ago (by the
    // window's clock), with its four slots; and the heap layout check of the
    // scene entry, which prints a line for each block that does not start
    // where the block before it ends.
    static constexpr int kWarnSlots = 4;
    static constexpr int kWarnTextBytes = 256;
    static constexpr uint32_t kWarnMuteMs = 5000;
    void DebugWarn(const char* message, const char* source, const char* function, int32_t line);
    static void CheckHeapLayout();
    char m_aszWarnText[kWarnSlots][kWarnTextBytes];
    uint32_t m_adwWarnTime[kWarnSlots];

    // Working vectors and matrix of the shell: zero, unit and identity.
    CVector m_vZero;
    CVector m_vUnit;
    CMatrix m_mIdentity;
    // The interface colours (32-bit ARGB) that message colour codes and
    // menus index.
    uint32_t m_aUiColour[kUiColours];
    // The camera of the field, bound to the save data's parameters.
    CCamera m_Camera;
    // The field map's camera meshes as the camera's region while the map is
    // loaded (LoadMap binds it, ReleaseMap takes it back).
    MapCameraRegion m_CameraRegion;
    uint8_t m_bFreeCamera; // debug free camera: the orbit whatever the mode; nothing sets it yet
    // The walls scripts place; the queries read the first m_nScriptWall.
    ScriptWall m_aScriptWall[kScriptWalls];
    int32_t m_nScriptWall;
    // The characters' texture frames and the cache of uploaded ones.
    ChrTexTable m_ChrTex;
    ChrTexCarry m_ChrTexCarry;
    // The leader's recorded path that the followers retrace.
    CPartyTrain m_PartyTrain;
    // The party's footstep dust and the leader's step sounds.
    CStepEffect m_StepEffect;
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
    // The records: bit n of byte n / 8 set once record n is unlocked; the
    // bought extras (extra e at bit e below 5, at bit e + 1 from 5 on); the
    // pop-up banner.
    uint8_t m_abRecordBits[kRecordBitBytes];
    uint32_t m_dwExtraBought;

    // The camp menu: the arts work list ("anItemList2") while it runs; the
    // notebook shortcut's block byte per stick direction (left, down, up,
    // right) and its request byte, set by the field.
    static constexpr int32_t kCampArtsListBytes = 1024;
    void* m_pCampArtsList;
    uint8_t m_abNotebookDirBlock[4];
    uint8_t m_bNotebookRequest;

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
    // The extra mode's movie replay runs these parts in a nested loop of its own.
    friend class CTitleMenu;
    void CopyMoviePicture();
    void EndMovie();
    // Start-up's frames before the first scene: blank ones and the glyph
    // warm-up.
    void BlankFrame();
    void GlyphWarmUpFrame();
    void LoadResidentPacks();
    void DropStartPack();
    void StartSound();
    void LoadTextTables();
    void FreeTextTables();
    void ReleaseSceneBlocks();
    // Initialises the help window when it has no work block; whether it
    // has one.
    bool PrepareHelpWindow();
    void SetHelpPage(const CYr6Window* menu);
    // A help mode with the row's value and the menu's page.
    void ShowHelpRow(uint8_t mode, int32_t row, const CYr6Window* menu);
    void CarryOutDeferred(int32_t kind, void* data);
};

// Copies n bytes one at a time, lowest address first: reads unaligned
// operands of scripts.
void CopyBytes(void* destination, const void* source, size_t n);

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
