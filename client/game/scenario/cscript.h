#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/scenario/script_operands.h"
#include "system/cmovepath.h"
#include "system/fault_line_gate.h"
#include "system/preload_thread.h"

class CCC;
class CGameClock;
class CGlobal;
class CModelNode;
class CSSaveData;
class CSeMgr;
class CTexMgr_Y;
class CWindow;
struct ChrWork;
struct stKeptChr;
struct ObjectWork;
struct ScriptThread;
struct MonsterAnimeEntry;
struct CMatrix;
struct STEntry;

// The scenario script engine: the scene's scenario files in script slots
// 0-5 and the system script in slot 6, the scene's tables inside slot 0,
// the work values the scripts read and write, the range checks of the
// commands and the party lookups. Scene entry and the threads' dispatcher
// sit on top of it.
class CScript {
public:
    static constexpr int kScriptSlots = 6; // the scene's slots 0-5
    static constexpr int kSysSlot = 6;
    static constexpr int kAllSlots = 7;
    static constexpr int kModelIds = 128;
    static constexpr int kPartners = 8;
    static constexpr uint16_t kNoEvent = 0xFFFF;
    static constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
    static constexpr uint8_t kNone = 255;
    static constexpr int kPathBytes = 256; // empty party entry, character or slot
    // The reserve heap's share for scenario files per scene.
    static constexpr uint32_t kReserveBudget = 81920;
    // The buffer size of a listed file that cannot be found.
    static constexpr uint32_t kMissingFileSize = 0x30000;
    // Header fields of a scenario file the preloader reads.
    static constexpr uint32_t kHeaderSize = 84;
    static constexpr uint32_t kMonsterDefSize = 32;

    // Opcodes of the commands whose handlers the preloader tells apart.
    struct Opcode {
        static constexpr uint8_t scp_call = 0x05;
        static constexpr uint8_t scp_sleep = 0x08;
        static constexpr uint8_t scp_wait_fade = 0x0D;
        static constexpr uint8_t scp_battle = 0x0F;
        static constexpr uint8_t scp_wait_bgm = 0x22;
        static constexpr uint8_t scp_execute = 0x44;
        static constexpr uint8_t scp_wait_thread = 0x48;
        static constexpr uint8_t scp_event = 0x4A;
        static constexpr uint8_t scp_text = 0x55;
        static constexpr uint8_t scp_wait_text_key = 0x59;
        static constexpr uint8_t scp_wait_text_close = 0x5A;
        static constexpr uint8_t scp_chr_text = 0x5C;
        static constexpr uint8_t scp_named_text = 0x5D;
        static constexpr uint8_t scp_wait_menu = 0x5F;
        static constexpr uint8_t scp_wait_mapobj = 0x79;
        static constexpr uint8_t scp_wait_effect = 0x89;
        static constexpr uint8_t scp_use_item = 0xBB;
        static constexpr uint8_t scp_portrait_wait = 0xCA;
    };

    // --- The engine object (cscript.cpp)
    // ----------------------------------------------------------- Game-data start: drops the party,
    // empties the scene's slots, clears the views, numbers and modes, binds the global object's
    // parts and frees every model id. Answers 1.
    int Init();
    // Shutdown: the scene's slots and the exit table.
    void Release();
    // Every model id free (before a battle and before a saved game loads).
    void SaveChrLoad();
    // The engine's pointers to the save data, clock, global object, window,
    // texture manager and sound-effect manager.
    void BindGlobal();

    // --- Scene entry and teardown (cscript_entry.cpp, cscript_entry_init.cpp,
    //     cscript_init_sections.cpp)
    //     ------------------------------------------------------------------
    // Enters the scene of scenario file `fileId` at entry `entry`: the same
    // scene keeps its files and map, another one loads them (`full` 0 keeps
    // the party's loaded character textures). Answers 1, or 0 with the
    // loader marks restored when the scenario files or the map data cannot
    // be loaded.
    int Entry(int32_t fileId, int32_t entry, int32_t full);
    // Tears the previous scene down; the `count` character textures listed
    // by id and kind survive it.
    void EntryInit(const int* keptIds, const int* keptKinds, int count);
    // The scene's pre-init function (header byte 0x53, 0xFF none) run to its
    // end on a temporary thread.
    void PreInit();
    // The entry record's init function run to its end, the init-section mark
    // set meanwhile.
    void InitSection();
    // The entry record's re-init function run to its end, the re-init mark
    // set meanwhile; then every character in use is put on its ground and
    // the preloader's battle pack list is built.
    void ReinitSec();
    // The scene's BGM: the save data's override, else the header number's
    // replacement, else the header's number. Unless `quiet` the BGM starts
    // when another one plays. Answers the number; 0 while save-data mode
    // bit 0x2000000 holds the music.
    int ReinitSec2(int quiet);
    // Runs a function on a temporary thread until a command yields or the
    // function ends; a slot or function of 0xFF runs nothing.
    void RunSectionFunction(uint8_t slot, uint8_t function);
    // Light baking (developer): the "[PTN%d]" section of the scene's text in
    // "debug/BurnLightMap", the light pattern appended to the map's ".opp"
    // and the map light baked into its ".vcp".
    void BakeSceneLight();
    // The characters both work arrays hold; 0 without them.
    int WorkCount() const;
    uint8_t m_bLeakArmed; // the leak check holds a mark from the last teardown
    // Frees the place-name window (it leaves the window list at once);
    // nothing without one. Called when a scene ends, before a battle and by
    // the field menus.
    void ReleaseSceneObject();

    // --- Map data load, scene rebuild, place names, map change, action points -------------------
    // (cscript_data_load.cpp, cscript_load_entry.cpp, cscript_scene_change.cpp)
    // Loads the map the scene header names: plans the pack cache's memory,
    // requests the three map packs, loads the map model, the placement, the
    // entry file, the scene's character textures and the map's effects.
    // 1 loaded; 0 when the map model cannot be loaded (the loader busy mark
    // as before the call, reserves (1200, 2000)).
    [[nodiscard]] int DataLoad(uint32_t id);
    // The map part of DataLoad: the loader busy mark (its state before the
    // call into *wasBusy), the texture directory and map name, the pack
    // plan, the three map packs requested and waited for, the map model and
    // the placement. 1 loaded; 0 when the map model cannot be loaded (busy
    // mark as it was, compaction step on, reserves (1200, 2000)).
    [[nodiscard]] int LoadSceneMap(uint32_t id, int32_t* wasBusy);
    // The bytes a map's packs need while they load: 3 x s2 + 3 x s3 + s4,
    // s3 and s4 once more when not held, and s2 x 6 / 5.
    static uint32_t MapPackNeed(uint32_t s2, uint32_t s3, uint32_t s4, bool held3, bool held4);
    // A failed scene entry: the scene's slots emptied (no view into them is
    // left), the next entry forced to load everything, the loader busy mark
    // off, volatile mode 2, 222 MHz and the game clock paused by the entry
    // running again.
    void AbandonEntry();
    // The saved-game rebuild's character steps (cscript_saved_chrs.cpp):
    // the characters whose character or object flags are not 0; each
    // character's kept state (as many as the works hold); the kept character
    // flags put back.
    int CountChrsInUse() const;
    void KeepSceneChrs(std::vector<stKeptChr>* kept) const;
    void PutBackChrFlags(const std::vector<stKeptChr>& kept);
    // When `counted` equals `current`: every kept character gets its object
    // flags, symbol state, behaviour, position, facing, colour and threads
    // back (each thread checked against the loaded scripts) and its sprite:
    // a party sprite slot (below 64) from the party member at slot / 2, a
    // scene model slot's frame put back and the character listed in
    // *modelChrs for its model pair. Otherwise the debug overlay says that
    // the characters start afresh and nothing changes; answers false.
    bool PutBackSavedChrs(const std::vector<stKeptChr>& kept, int counted, int current,
                          std::vector<int>* modelChrs);
    // Both sprite texture pairs and the model scale of a character from the
    // party member at party position slot / 2 (a main-party character,
    // 11 or below, through its appearance id); false, nothing changed, for
    // an empty position or an id without a name record.
    bool RestorePartySprite(ChrWork* chr, uint16_t slot);
    // One compaction pass of the pack cache with its compaction step
    // allowed for the pass only.
    static void CompactionStep(CCC& ccc);
    // One compaction pass of the pack cache between the effect manager's
    // memory-move brackets, so effects that point into moved blocks follow.
    static void CompactAroundEffects(CCC& ccc);
    // Draws a loading frame through the window's loading callback, if any.
    static void CallLoadingCallback(CWindow* window);
    // Rebuilds the current scene from the save data after a saved game was
    // restored, or after a battle (the battle state Returning). 1 rebuilt;
    // 0 when the scenario files or the map data cannot be loaded (the
    // loader marks restored, no view into a freed slot).
    [[nodiscard]] int LoadEntry(uint32_t id);
    // Shows the place-name window for place n (0: the save data's current
    // place); nothing under mode bit 0x10000000, nor while the window is
    // listed with that place.
    void ShowPosWindow(int32_t place);
    // Starts the event of action point n: nothing past the scene's count,
    // for a disabled point or one without a function.
    void StartActionPoint(uint16_t n);
    // The close shared by Entry and LoadEntry: the main message window's
    // speaker name and text style reset, "CScript::Entry() Success!", a
    // compaction pass with the cache's compaction step enabled again, the
    // scene's sound lists (the volatile list reset after a rebuild or when
    // the scripts were loaded), the loader busy mark off, the placement
    // effects reloaded, the time since startMs (HostTickMs) logged under
    // Entry's or, for a rebuild, LoadEntry's line, 222 MHz, volatile mode 2.
    void FinishEntry(uint32_t startMs, bool rebuild);

    // --- Scene characters and entry point (cscript_entry_point.cpp, cscript_chr_sections.cpp,
    // cscript_chr_models.cpp, cscript_save_work.cpp)
    // ------------------------------------------------ Characters 0-7 are the party, then the NPCs
    // up to base = min(8 + NPC count, 128), then min(monster count, 128 - base) monsters.
    static constexpr int kPartyChrs = 8;
    // Sprite slots from 64 name entry (slot - 64) of the scene's model list.
    static constexpr uint16_t kSceneModelSlot = 64;
    // Entry numbers from 100 name exit record (number - 100).
    static constexpr int32_t kExitEntryBase = 100;
    // The scene's NPC base and character count (8 and 8 without a scene).
    int SceneNpcBase() const;
    int SceneChrCount() const;
    // Entry number below 100: that record of slot 0 becomes current (record
    // 0, logged, when it lies past the file); from 100 the current record
    // is rebuilt from exit record (number - 100). Unless `noPlacement`: the
    // work arrays take the scene's character count, the party stands at the
    // record's position, the camera takes the record's view, the compass
    // its north and the save data its place number.
    void SetEntryPoint(int32_t entry, int noPlacement);
    // Both work arrays resized to `count` records, the first ones kept and
    // new ones zero-filled (made and initialised when there were none);
    // every object linked to its character. False (logged, arrays as they
    // were) when the heap has no room. Scene entry and the rebuild after a
    // load share it.
    bool ResizeSceneWorks(int32_t count);
    // The current entry record rebuilt from exit record n: the party one
    // unit beyond the exit's front edge along its angle, the exit's angle,
    // flags, place name and north. A bad n changes nothing.
    void ReinitEntry(int n);
    // Entry record 0 current, rebuilt from exit (save data's entry - 100).
    void ReinitEntryFromSave();
    // The NPC section: characters 8 up to the base from the NPC records,
    // their threads started, names and talk functions set.
    void PlayerSec();
    // The monster section: mode 1 a new scene (records filled and threads
    // started), 0 a re-entry of the same scene, 2 the return from a battle.
    // Modes 1 and 2 turn the move-data indices into file offsets once.
    void MonsterSec(int mode);
    // Loads the textures of the scene's model list (fetched from the scene's
    // character pack when it is held). Answers 1.
    int LoadSceneChrTex(uint32_t fileId);
    // Sprite texture pair `slot` (0 or 1) of a character from entry `index`
    // of the model id table: a free entry leaves it, an index at or past the
    // model count clears it.
    void SetChrModel(ChrWork* chr, int index, int slot);
    // Moves the object array (`objects`) and / or the character array
    // (`characters`) of a save data (null: the global one) to fresh blocks
    // at the heap's top; objects relinked afterwards. Answers 0.
    int ReallocSaveWork(CSSaveData* save, int objects, int characters);
    // Each character linked to a placed map object moves that object to its
    // position and rotation.
    void SyncObjectsToMap();
    // Set once MonsterSec has turned the monsters' move-data indices into
    // file offsets; cleared with slot 0.
    uint8_t m_bMoveDataOffsets;

    // --- Scenario file names (cscript_names.cpp)
    // -------------------------------------------------- The name of a scenario file id into `out`
    // (at least 9 bytes): the kind letter of "0atcrme", the file number in four hexadecimal digits
    // and, when the sub-file number is not 0, "_" and that digit; "" for a kind of 7 or more.
    // Answers out.
    static char* MakeScnFileName(uint32_t id, char* out);
    // The path of "scena/<name>.bin" under the data root into `out` (at
    // least kPathBytes).
    char* GetScnFilePath(char* out, uint32_t id) const;
    // The id of a name: kind letter (case-sensitive), then hexadecimal
    // digits up to the first other character; -1 for another first letter.
    static int32_t ScnNameToFileId(const char* name);
    // The same for the first five characters of a longer name.
    static int32_t GetScnFileId(const char* name);

    // --- Loading the scenario files (cscript_load.cpp)
    // -------------------------------------------- Loads slot 0 and the files its header lists into
    // slots 1-5 (the reserve heap while the budget lasts). Answers 1, or 0 when a file is missing,
    // cannot be read or fails its load check.
    [[nodiscard]] int ScriptLoad(uint32_t id, int32_t entry);
    // Frees slots 0-5 to their heaps; slot 6 stays.
    void ClearScript();
    // The system script into slot 6; 1 when it was read and passed its
    // check, 0 (slot 6 empty) otherwise.
    [[nodiscard]] int LoadSysScript(const char* path);
    void ReleaseSysScript();

    // --- Tables of the loaded files (cscript_tables.cpp)
    // ------------------------------------------ The scene header (slot 0); null without a scene
    // file.
    const uint8_t* GetHeader() const;
    // The current entry record (entry 0 after loading); null without one.
    const uint8_t* GetEntry() const;
    // Record n of a scene table; null past its count.
    const uint8_t* GetNpcRecord(int n) const;
    const uint8_t* GetMonsterDef(int index) const;
    const uint8_t* GetTriggerRecord(int n) const;
    const uint8_t* GetActionPoint(int n) const;
    int GetMapMarkerNum() const;
    const uint8_t* GetMapMarker(int n) const;
    const char* GetMapMarkerText(int n) const;
    // The 12-byte move-data record of a monster character (`which` 1 the
    // second, else the first); null for another character or without move
    // data.
    const uint8_t* GetMonsterMoveData(int chr, int which) const;
    // The function count of a loaded script (0 without one).
    int GetFunctionCount(int slot) const;
    // The code offset of function n of a slot 0-6; 0 for an empty slot or a
    // number past its table (callers that start code check the number
    // against GetFunctionCount).
    uint32_t GetFunctionAddr(int slot, int n) const;
    // The local number of the function of a slot whose code range holds the
    // offset (the last function when none does); 0 for a slot above 5, an
    // offset of kNoPosition or a slot without functions.
    int GetFunctionIndex(int slot, uint32_t offset) const;
    // The scene-wide number of function n of a slot: 1 + n + the function
    // counts of the loaded scripts in the lower slots; kNoEvent for a slot
    // above 5.
    uint16_t GetGlobalFunctionNo(int slot, int n) const;
    // The scene-wide number of the function holding the offset; kNoEvent
    // for a slot above 5, kNoPosition or an offset before every function.
    uint16_t FindGlobalFunctionNo(int slot, uint32_t offset) const;
    int GetFirstNpcChrNo() const;
    // 8 + the scene's NPC count.
    int GetMonsterChrBase() const;
    // The scene's monster count (0 without a scene).
    int GetMonsterCount() const;
    // The 24-byte battle set-up head of monster record i; null past the
    // monster count or when its offset leaves the scene file (logged).
    const uint8_t* GetMonsterBattleSet(int index) const;
    // The 7-byte crystal drop table at a file offset; null for offset 0 and,
    // logged, for one whose table leaves the scene file.
    const uint8_t* GetDropTable(int32_t offset) const;
    // The animation entry of a monster character (animation 1 the second
    // entry, else the first); false without one.
    bool GetMonsterAnimeEntry(int chr, int anime, MonsterAnimeEntry* out) const;

    // --- Range checks and party lookups (cscript_checks.cpp)
    // -------------------------------------- Each answers whether the number is valid; an invalid
    // one goes to the debug message list and the assertion box "ALERT2".
    bool __CHR_THREAD_NO_OK_AL(uint8_t thread);
    bool __SCP_CHR_NO_OK_AL(uint16_t chr);
    bool __SCP_MAIN_PARTY_CHR_NO_OK_AL(uint16_t chr);
    bool __SCP_QUEST_NO_OK_AL(uint16_t quest);
    static bool IsMainPartyChrNo(uint16_t chr);
    // The first party-list position of a character; 255 when absent and for
    // 255 itself.
    int FindPartySlot(uint16_t chr) const;
    bool IsInParty(uint16_t chr) const;
    // A playable character standing at party position 4 or 5.
    bool IsPartySlot4Or5(uint16_t chr) const;
    // Starts the character's talk function on the scene thread with the
    // character as actor; nothing when it has none or is not a scene object.
    void StartTalk(ObjectWork* object);
    // Starts look point n's event: nothing past the count, for a disabled
    // point or one without a function; event mode on, the party turned to
    // the point.
    void StartLookPoint(uint16_t n);
    // Animation `anime` and frame 0 on every party member's character;
    // answers how many.
    int ResetPartyChips(uint16_t anime);

    // --- Party and partner routines (cscript_party.cpp)
    // ------------------------------------------- Empties the party list and frees the party's
    // works (none without character works).
    void ClearParty(int32_t ignored, uint8_t removePacks);
    // Puts the character into the party at position 0-7, or the first
    // empty one for 255 (a full list then stays); one already in moves.
    // Positions 8-254 are refused (logged). Character 255 only reloads the
    // party's sprites.
    void JoinParty(uint16_t chr, int position);
    // Takes the character out; the others keep where they stand.
    void SeparateParty(uint16_t chr, int32_t ignored);
    // Restarts the party train behind the leader: flag 0 walks the fighting
    // members to the leader, another flag puts everyone on the leader.
    void ResetPartyTrain(int flag);
    // Party entry i; 255 for i outside 0-7.
    int GetPartyMember(int i) const;
    // Entries before the first 255.
    int GetPartyMemberNum() const;
    // How many of the first four party-list entries are playable
    // characters (below 12).
    int GetFrontMemberNum() const;
    // Entries of 12 and more, 255 not counted.
    int GetGuestMemberNum() const;
    int GetPartySlot(uint16_t chr) const;
    void SetPartner(uint16_t chr, int slot);
    // The partner slot of an actor code 238-245; 255 for 255; 0 with a
    // debug line for any other code.
    int GetPartner(int code) const;
    int FindPartner(uint16_t chr) const;
    int RemovePartner(uint16_t chr);
    void ClearPartners();
    // Into the first empty slot of first..last: answers the character, or
    // last + 1 when none is empty.
    int AddPartner(uint16_t chr, int first, int last);
    // The first character work of the character; 255 when none.
    int GetWorkIndexOfChr(uint16_t chr) const;
    // The character work of a scene character; null past m_ChrWorkNum.
    ChrWork* GetChrWork(int chr) const;
    ObjectWork* GetObjectWork(int chr) const;

    // --- Character routines (cscript_chr.cpp)
    // ------------------------------------------------------ Frame n and its float copy n x 10.
    static void SetChrAnimePattern(ChrWork* chr, int n);
    // Facing, yaw and the object's move yaw := angle, unless the facing is
    // locked (flag 0x2). Answers chr.
    ChrWork* SetChrDirection(ChrWork* chr, float angle);
    // Turns at once toward another character (toward 0, 0 without one).
    void TurnToChrNow(ObjectWork* object, const ObjectWork* other);
    // Turns at once toward a point (x, y).
    void TurnToPointNow(ObjectWork* object, const float* point);
    // Moves the object's character to (x, y, z) when the character test
    // (and, asked for, the wall test) allows it; its step height follows.
    // 1 moved, 0 refused (nothing changes).
    int SetChrPosition(ObjectWork* object, float x, float y, float z, int wallTest);
    // The 8-direction sprite row of an angle as seen from the camera.
    int GetDirIndex(int angle) const;

    // --- Random walk, straight moves and turns (cscript_move.cpp, cscript_turn.cpp)
    // ---------------
    static constexpr uint8_t kProcWalkRandom = 3;
    static constexpr uint8_t kProcMoveFacing = 4;
    static constexpr uint8_t kProcMove = 5;
    static constexpr uint8_t kProcMoveToChrFacing = 6;
    static constexpr uint8_t kProcMoveToChr = 7;
    static constexpr uint8_t kProcTurnToChr = 8;
    static constexpr uint8_t kProcTurn = 9;
    // A walk to a random point of the box, then a pause of up to 3 s (state
    // 3). Nothing without the character's work.
    void SetupWalkRandom(uint16_t chr, float x1, float y1, float x2, float y2, float speed,
                         ScriptThread* thread);
    // Straight moves (states 4-7): `face` turns the mover along the way;
    // stand 0 returns it to the standing frame at the end. Already there:
    // state 20.
    void SetupMoveToPoint(uint16_t chr, float x, float y, float z, float speed, int face,
                          uint8_t stand, ScriptThread* thread);
    void SetupMoveToChr(uint16_t chr, uint16_t target, float stop, float speed, int face,
                        uint8_t stand, ScriptThread* thread);
    void SetupMoveByDirection(uint16_t chr, float angle, float distance, float speed, int face,
                              uint8_t stand, ScriptThread* thread);
    // Turns (states 8, 9): 1 started, 0 done at once or nothing to do.
    int SetupTurnToChr(uint16_t chr, uint16_t target, uint16_t speed, ScriptThread* thread);
    int SetupTurnToPoint(uint16_t chr, float x, float y, uint16_t speed, ScriptThread* thread);
    int SetupTurnToAngle(uint16_t chr, uint16_t angle, uint16_t speed, ScriptThread* thread);
    void ProcWalkRandom(ScriptThread* thread);
    void ProcMoveToPoint(ScriptThread* thread);
    void ProcTurn(ScriptThread* thread);

    // --- Motion processes: the progress rule (cscript_process.cpp)
    // -------------------------------- Adds the clock's step (whole milliseconds) to the thread's
    // elapsed time and answers its share of the duration, at most 1.0 (1.0 for a duration of 0).
    // The process has ended at 1.0.
    float ProcessProgress(ScriptThread* thread) const;
    // The same, and at 1.0 the thread goes back to its script; the process
    // still applies this last step.
    float AdvanceProcess(ScriptThread* thread) const;
    // A process length in milliseconds, truncated; a length past 32 bits is
    // held at 0xFFFFFFFF and one that is not a number gives 0.
    static uint32_t ProcessDuration(float ms);
    // The object work of the thread's process character; without one (or
    // without its character work) the process ends (state 20), logged.
    ObjectWork* ProcessObject(ScriptThread* thread);
    // The object's step height := its character's z + ground height + 0.76.
    static void RefreshStepHeight(ObjectWork* object);

    // --- Path buffers and the path process (cscript_path.cpp)
    // ------------------------------------- A thread holds a path buffer in its process word as the
    // buffer's number + 1; 0 is none.
    static constexpr int kPaths = 4;
    static constexpr uint8_t kProcPath = 12;
    // Facing flags of the path process.
    static constexpr int32_t kPathFaceYaw = 0x2;
    static constexpr int32_t kPathFacePitch = 0x4;
    // Frees the four path buffers.
    void ClearPathBuffers();
    // The first free path buffer; -1 when all four are in use.
    int FindFreePath() const;
    // The thread takes a free buffer (none when all are in use) holding the
    // character's position as its first point. Nothing without the
    // character's work.
    void BeginPath(uint16_t chr, ScriptThread* thread);
    // Appends (a, c, b, 0) to the thread's buffer: the script gives x,
    // height, y. A fifth point is ignored.
    void AddPathPoint(float a, float b, float c, ScriptThread* thread);
    // Starts following the thread's path (state 12): 1; 0 and nothing
    // started for speed 0 or without a buffer.
    int SetupPath(uint16_t chr, float speed, int32_t facing, ScriptThread* thread);
    // State 12: moves the character along the path; at the end it stands
    // on the last point and the buffer is free again.
    void ProcPath(ScriptThread* thread);

    // --- Jump and orbit (cscript_jump.cpp)
    // ---------------------------------------------------------
    static constexpr uint8_t kProcJump = 10;
    static constexpr uint8_t kProcOrbit = 11;
    // A parabolic jump by the offset (state 10) with the given top height
    // above the start and gravity factor; nothing while a jump runs.
    void SetupJump(uint16_t chr, const float* offset, float height, float gravity,
                   ScriptThread* thread);
    void ProcJump(ScriptThread* thread);
    // A circle around (x, y) through the signed angle (state 11), or only a
    // facing when the angle or the speed is 0; nothing while an orbit runs.
    void SetupOrbit(uint16_t chr, float x, float y, float angle, float speed, int32_t facing,
                    ScriptThread* thread);
    void ProcOrbit(ScriptThread* thread);

    // --- Frame, shake, colour and rotation processes (cscript_frames.cpp, cscript_looks.cpp) -----
    static constexpr uint8_t kProcAnimeRange = 13;
    static constexpr uint8_t kProcAnimeTable = 14;
    static constexpr uint8_t kProcShake = 15;
    static constexpr uint8_t kProcColor = 16;
    static constexpr uint8_t kProcColor2 = 17;
    static constexpr uint8_t kProcRotate = 18;
    static constexpr uint8_t kProcEffectColor = 19;
    // The last frame that plays the ping-pong table 0, 1, 2, 1, 0, 3, 4, 3.
    static constexpr uint8_t kAnimePingPong = 0xFB;
    // Frames first..last (tenths of a frame per 1/60 s at `rate`).
    void SetupAnimeRange(uint16_t chr, uint8_t first, uint8_t last, float rate,
                         ScriptThread* thread);
    void ProcAnimeRange(ScriptThread* thread);
    // Frames read from `count` bytes at `offset` of the thread's script.
    void SetupAnimeTable(uint16_t chr, float rate, uint8_t count, uint32_t offset,
                         ScriptThread* thread);
    void ProcAnimeTable(ScriptThread* thread);
    // A shake of the display offset; duration 0 lasts until the state
    // changes.
    void SetupShake(uint16_t chr, float first, float second, uint32_t duration, float frequency,
                    ScriptThread* thread);
    void ProcShake(ScriptThread* thread);
    // Fades of the colour and the second colour: 1 started, 0 set at once.
    int SetupColor(uint16_t chr, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint32_t duration,
                   ScriptThread* thread);
    void ProcColor(ScriptThread* thread);
    int SetupColor2(uint16_t chr, uint8_t r, uint8_t g, uint8_t b, uint32_t duration,
                    ScriptThread* thread);
    void ProcColor2(ScriptThread* thread);
    // A change of the rotation, each component on its own: 1 started, 0 set
    // at once.
    int SetupRotate(uint16_t chr, float x, float y, float z, uint32_t duration,
                    ScriptThread* thread);
    void ProcRotate(ScriptThread* thread);
    // A fade of script effect `handle`'s colour (selector 0) or second
    // colour: 1 started (an empty handle waits its duration), 0 done at once.
    int SetupEffectColor(uint8_t selector, uint8_t handle, uint8_t r, uint8_t g, uint8_t b,
                         uint8_t a, uint32_t duration, ScriptThread* thread);
    void ProcEffectColor(ScriptThread* thread);

    // --- Work values (cscript_work.cpp)
    // ------------------------------------------------------------- System work n; unknown numbers
    // read 0 and ignore writes.
    int32_t GetSystemWork(uint8_t n) const;
    void SetSystemWork(uint8_t n, int32_t v);
    // Character work field i of the resolved scene character; lengths in
    // thousandths. 0 in scan mode, past the characters and for unknown
    // fields; writes there change nothing.
    int32_t GetChrWorkValue(uint16_t chr, uint8_t i) const;
    void SetChrWorkValue(uint16_t chr, uint8_t i, int32_t v);
    // Saved work 0-7; other numbers read 0 and drop writes, logged.
    int32_t GetSavedWork(uint8_t n) const;
    void SetSavedWork(uint8_t n, int32_t v);

    // --- Sound lists and BGM replacement (cscript_sound.cpp)
    // ---------------------------------------
    static constexpr int kSoundNameBytes = 64;
    // (from, to) into the first pair holding `from` or free; (0, 0) clears
    // every pair; a full table keeps its pairs ("replace bgm is failed").
    void SetBgmReplace(int16_t from, int16_t to);
    // The replacement of `from`, or 0.
    int16_t GetBgmReplace(int16_t from) const;
    // The scene's sound-file list (entries of kSoundNameBytes in a block the
    // caller frees with CPU::Del): an empty entry, the seven scene effects
    // and the battle map's pack list when one is set. Answers the count.
    int LoadMapSE(char** list, int* count);
    // Every non-empty entry not ending in "vag" goes to the bank loader.
    int SendSoundNames(const char* list, int count);

    // --- Preloader services (cscript_preload.cpp)
    // ------------------------------------------------- The preloader's class of a command.
    static PreCommand CommandOf(uint8_t opcode);
    bool IsSceneThreadActive() const;
    // The pack request of the script commands: -1 no such pack or a free
    // slot, 0 requested or still loading, 1 on memory whole (touched and
    // marked in use), 2 on memory as an archive.
    int RequestPack(uint32_t key, uint16_t subKey, uint8_t kind, int first, int last, int mode,
                    int priority);
    // 1 the file is in memory or the archive idle, 0 still loading, -1 not
    // available. Type 0 asks the archive without waiting.
    int CheckPackReady(const char* path, uint32_t key, uint16_t subKey, uint8_t kind, int first,
                       int last, int type);

    // --- Exit table and triggers (cscript_ent.cpp, cscript_triggers.cpp, cscript_trigger_view.cpp)
    // An override table: 16 entries of (key, 255 free; script slot;
    // function, -1 none) and the engine object that owns it.
    static constexpr int kJumpEntries = 16;
    static constexpr uint8_t kFreeKey = 255;
    struct JumpEntry {
        uint8_t m_btKey;
        uint8_t m_btSlot;
        int16_t m_nFunction;
    };
    struct JumpTable {
        JumpEntry m_aEntry[kJumpEntries];
        CScript* m_pOwner;
    };
    // The exit table and the camera presets from the map's ".ent" file. A
    // missing or malformed file ("Miss!!!!!!") leaves everything as it was.
    void LoadEN2(const char* map);
    // Frees the exit table; no exits and no camera presets.
    void ReleaseEntryTable();
    // Exit n of the table; null past the count.
    const STEntry* GetExitRecord(int n) const;
    // Every entry free, function -1; the owner stored after the entries.
    void ClearJumpTable(JumpTable* table, CScript* owner);
    // The entry holding the key takes the slot and function, else the first
    // free entry takes all three. Answers the entry's index, or 16 when the
    // table is full (nothing stored).
    int SetJumpOverride(JumpTable* table, uint8_t key, uint8_t slot, int16_t function);
    // Starts the function of the first entry with the key (function not -1)
    // on the scene thread: 1; otherwise 0.
    int RunJumpOverride(JumpTable* table, int key);
    // Whether the scene header names an item-use function.
    bool HasItemUseEvent() const;
    // Starts the item-use function on the scene thread and runs its turn.
    void RunItemUseEvent();
    // The debug view of the trigger volumes, drawn into display list 0.
    void DrawEventTriggers();
    void DrawEntryTriggers();
    // The unit box (12 triangles) and the 8-sided unit cylinder (72
    // vertices) carried into the world by `boxToWorld`, in `colour` (ARGB).
    void DrawBox(const CMatrix& boxToWorld, uint32_t colour);
    void DrawCylinder(const CMatrix& boxToWorld, uint32_t colour);

    STEntry* m_pEntryTable; // "STEntry": max(count, 1) records, movable
    uint16_t m_wEntryNum;
    JumpTable m_ExitJump;   // keys: exit indices (filled by command 0x1B)
    JumpTable m_ObjectJump; // keys: placed-object indices (the field's object touch)

    // --- Threads and dispatcher (script_dispatch.cpp)
    // ---------------------------------------------- A command handler: 1 the thread goes on this
    // turn, 0 it yields.
    using Handler = int (CScript::*)(ScriptThread*);
    // A motion process of the thread's state.
    using Process = void (CScript::*)(ScriptThread*);
    static constexpr int kCommands = 256;
    static constexpr int kProcesses = 20;
    static constexpr uint8_t kProcNone = 2;
    // Commands one thread may run in one turn; more end the thread (a loop
    // without a yield).
    static constexpr uint32_t kTurnLimit = 65536;
    static constexpr int kSceneCharacters = 128;
    static constexpr uint16_t kNoActor = 0xFFFF;
    static constexpr uint16_t kSysActor = 255;

    // The handler of an opcode; null for the 32 opcodes without a command.
    static Handler CommandHandler(uint8_t opcode);
    static Process ProcessHandler(uint8_t state);
    void ClearThread(ScriptThread* thread);
    // Starts function `function` of `slot` on the thread. A slot or function
    // of 0xFF does nothing; a slot above 6, an empty slot or a function past
    // the slot's table leaves the thread cleared (logged).
    void EventStart(ScriptThread* thread, int slot, int function, uint16_t actor, int notify);
    void RunThreads();
    void RunThread(ScriptThread* thread);
    int ExecCommand(ScriptThread* thread);
    void RunProcesses(int pass);
    void CheckScriptThread(ScriptThread* thread);
    int RunSysFunction(int n);
    void SuspendThread(ScriptThread* thread);
    void ResumeThread(ScriptThread* thread);
    // The scene's trigger test of each frame.
    void CheckTriggers();
    // The game modes 0x80 and 0x100 together (an event runs) skip the
    // trigger test; the threads still run.
    bool SkipsTriggers() const;
    // The code of a slot 0-6 and its size; null (size 0) when empty.
    const uint8_t* SlotCode(int slot, uint32_t* size) const;
    // The operands of the thread's command: from pc + 1 in its slot's code.
    ScriptOperands OperandsOf(const ScriptThread* thread) const;
    // Ends a thread whose command's operands ran past its script. Answers 0.
    int OperandFault(ScriptThread* thread, const char* command);
    // Ends a command's operand read: operands past the script end the
    // thread (answer 0); otherwise pc moves past them and in scan mode the
    // command stops there (answer 1). No answer: the command goes on to run.
    std::optional<int> EndOperands(ScriptThread* thread, const ScriptOperands& in,
                                   const char* command);
    // Tells the preloader that a thread's event finished: an unforked
    // thread of a loaded slot, not scanning, and a pack-mode word with a bit
    // of `packModeBits` (the commands ask for 0x20, the dispatcher for any).
    void EventFinishCue(const ScriptThread* thread, uint32_t packModeBits = 0x20);
    // Whether the scene's header names a map (threads run only then).
    bool HasSceneMap() const;
    // The motion process of a thread that runs none.
    void ProcNone(ScriptThread* thread);

    uint8_t m_bPackHold;     // set while a thread waits for a pack: only such threads run
    uint8_t m_btInlineDepth; // inline commands of expressions running inside each other

    // The work of one thread's turn: every command and every expression code
    // and operand byte counts one. When it is spent inside a command, the
    // command stops and the thread yields on it, to run it again from its
    // opcode next frame (a command that alone needs more ends the thread).
    static constexpr uint32_t kTurnWork = 1u << 20;
    // Starts a thread's turn (or a run of a section or system function) at
    // the command at `pc`: the whole work is there again.
    void BeginTurn();
    // Takes `units` of the turn's work; false, logged once a turn, when the
    // work is spent (the running command must then stop).
    bool SpendWork(uint32_t units);
    // Marks the command at `pc` as the one the dispatcher runs.
    void BeginCommand(uint32_t pc)
    {
        m_dwCommandPc = pc;
        m_bTurnFirst = m_dwTurnWork == kTurnWork ? 1 : 0;
    }
    // A battle a command asks for while the threads run starts once their
    // pass is over: entering it moves the work arrays that hold the threads.
    // Outside the pass it starts at once.
    void RequestBattle(int32_t set, uint32_t mode, uint32_t value, uint8_t byte, uint32_t flags);
    struct stBattleRequest {
        bool pending = false;
        int32_t set = 0;
        uint32_t mode = 0;
        uint32_t value = 0;
        uint8_t byte = 0;
        uint32_t flags = 0;
    };
    stBattleRequest m_BattleRequest;
    uint8_t m_bThreadPass = 0;         // set while RunThreads walks the threads
    uint32_t m_dwTurnWork = kTurnWork; // work left in the running turn
    uint32_t m_dwCommandPc = 0;        // pc of the command the dispatcher runs
    uint8_t m_bTurnSpent = 0;          // the turn's work ran out inside that command
    uint8_t m_bTurnFirst = 0;          // that command is the turn's first
    // Every line a scene script's fault causes goes through here: once per
    // scene, script function (the running thread's, set by the dispatcher)
    // and kind of fault in one command; the repeats are counted and printed
    // when the scene's scripts are cleared.
    mutable FaultLineGate m_ScriptFaults;
    // The owner of a thread's fault lines: its script slot and function.
    static uint32_t FaultOwner(const ScriptThread& thread);
    // The site of the lines a thread's process prints (its state).
    static uint32_t ProcessSite(const ScriptThread& thread);

    // --- Expression evaluator and actors (script_eval.cpp)
    // -----------------------------------------
    static constexpr int kEvalStack = 100;
    static constexpr int kInlineDepthLimit = 8;
    // Evaluates the expression after the thread's pc; pc then lies past
    // its end code. A fault ends the thread (pc 0xFFFFFFFF) and answers 0.
    int32_t EvalExpression(ScriptThread* thread, int32_t initial);
    // The same over a handler's reader, which ends past the end code.
    int32_t EvalExpression(ScriptOperands& in, ScriptThread* thread, int32_t initial);
    void SCP_GETACTOR(uint16_t* actor, ScriptThread* thread);

    // --- Character work values with actor operands (script_engine_links.cpp), map change
    // ----------
    // --- (cscript_scene_change.cpp)
    // --------------------------------------------------------------- The actor resolved through
    // SCP_GETACTOR, then the character work value (0 in scan mode).
    int32_t Get_ChrWork(uint16_t actor, int index, ScriptThread* thread);
    void Set_ChrWork(uint16_t actor, int index, int32_t value, ScriptThread* thread);
    // Prepares a map change (pending bit 0x1000 and 0x1000000, the screen
    // transition of the kind, the save data's map and entry): the asking
    // thread stops; nothing while a change is pending. Flag bit 0 reloads
    // the scripts even for the same map. The entry is as wide as the save
    // data's: an exit asks for its target exit + 100, past a byte's range.
    void NewSceneInit(uint32_t id, int32_t entry, uint8_t change, uint8_t flag,
                      ScriptThread* thread);

    // --- Flow-control, thread, flag and wait commands (scp_flow.cpp)
    // -------------------------------
    int scp_end(ScriptThread* thread);
    int scp_return(ScriptThread* thread);
    int scp_if(ScriptThread* thread);
    int scp_goto(ScriptThread* thread);
    int scp_switch(ScriptThread* thread);
    int scp_call(ScriptThread* thread);
    int scp_new_scene(ScriptThread* thread);
    int scp_idle(ScriptThread* thread);
    int scp_sleep(ScriptThread* thread);
    int scp_wait_frame(ScriptThread* thread);
    int scp_execute(ScriptThread* thread);
    int scp_stop_thread(ScriptThread* thread);
    int scp_set_flag(ScriptThread* thread);
    int scp_clear_flag(ScriptThread* thread);
    int scp_test_flag(ScriptThread* thread);
    int scp_wait_flag_clear(ScriptThread* thread);
    int scp_wait_flag_set(ScriptThread* thread);
    int scp_wait_work(ScriptThread* thread);

    // --- Screen, fog, minimap and scene-state commands (scp_scene_state.cpp)
    int scp_set_mode(ScriptThread* thread);
    int scp_clear_mode(ScriptThread* thread);
    int scp_fade_out(ScriptThread* thread);
    int scp_fade_in(ScriptThread* thread);
    int scp_wait_fade(ScriptThread* thread);
    int scp_cross_fade(ScriptThread* thread);
    int scp_entry_enable(ScriptThread* thread);
    int scp_fog(ScriptThread* thread);
    int scp_pos_window(ScriptThread* thread);
    int scp_minimap(ScriptThread* thread);
    int scp_clear_data_menu(ScriptThread* thread);
    int scp_entry_event(ScriptThread* thread);
    int scp_hit_area(ScriptThread* thread);
    int scp_load_ops(ScriptThread* thread);
    int scp_trigger_flags(ScriptThread* thread);

    // --- Event, battle, movie and game-end commands (scp_event.cpp)
    int scp_battle(ScriptThread* thread);
    int scp_event_begin(ScriptThread* thread);
    int scp_event_end(ScriptThread* thread);
    int scp_movie(ScriptThread* thread);
    int scp_game_end(ScriptThread* thread);
    // The talk flag: the talk commands (0xE5, 0xE6) set and clear it, an
    // event's begin and end clear it.
    uint16_t m_wTalkFlag;
    // 1 while an event end waits for the camera and the front party members;
    // 0 at scene entry.
    uint16_t m_wEventEndMarker;
    // Set by the game-end command; the game scene's step turns it into its
    // title request. 0 at scene entry and when the game scene starts.
    uint16_t m_wGameEnd;

    // --- Thread and variable commands (scp_thread.cpp)
    // ---------------------------------------------
    int scp_fork(ScriptThread* thread);
    int scp_fork_loop(ScriptThread* thread);
    int scp_wait_thread(ScriptThread* thread);
    int scp_refresh_mapobj(ScriptThread* thread);
    int scp_event(ScriptThread* thread);
    int scp_suspend_thread(ScriptThread* thread);
    int scp_resume_thread(ScriptThread* thread);
    int scp_reserved_4d(ScriptThread* thread);
    int scp_set_work(ScriptThread* thread);
    int scp_reserved_4f(ScriptThread* thread);
    int scp_set_system_work(ScriptThread* thread);
    int scp_reserved_51(ScriptThread* thread);
    int scp_set_chr_work(ScriptThread* thread);

    // --- Turn, walk and move commands (scp_motion.cpp)
    // ---------------------------------------------
    int scp_turn_to_chr(ScriptThread* thread);
    int scp_turn_to_point(ScriptThread* thread);
    int scp_turn_to_angle(ScriptThread* thread);
    int scp_walk_random(ScriptThread* thread);
    int scp_walk_to(ScriptThread* thread);
    int scp_move_to(ScriptThread* thread);
    int scp_walk_by(ScriptThread* thread);
    int scp_move_by(ScriptThread* thread);
    int scp_walk_to_chr(ScriptThread* thread);
    int scp_move_to_chr(ScriptThread* thread);
    int scp_move_dir(ScriptThread* thread);

    // --- Jump, orbit, path, frame, shake and colour commands (scp_chr_motion.cpp)
    // -----------------
    int scp_jump(ScriptThread* thread);
    int scp_jump_to(ScriptThread* thread);
    int scp_orbit(ScriptThread* thread);
    int scp_path(ScriptThread* thread);
    int scp_chr_anime(ScriptThread* thread);
    int scp_chr_anime_list(ScriptThread* thread);
    int scp_chr_shake(ScriptThread* thread);
    int scp_chr_color(ScriptThread* thread);
    int scp_chr_color_rgb(ScriptThread* thread);

    // --- Character frame, name, position and flag commands (scp_chr_place.cpp)
    // --------------------
    int scp_chr_pattern(ScriptThread* thread);
    int scp_chr_name(ScriptThread* thread);
    int scp_chr_set_pos(ScriptThread* thread);
    int scp_chr_set_pos_ground(ScriptThread* thread);
    int scp_chr_set_flags(ScriptThread* thread);
    int scp_chr_clear_flags(ScriptThread* thread);
    int scp_obj_set_flags(ScriptThread* thread);
    int scp_obj_clear_flags(ScriptThread* thread);

    // --- Music and sound-effect commands (scp_sound.cpp)
    int scp_play_bgm(ScriptThread* thread);
    int scp_play_map_bgm(ScriptThread* thread);
    int scp_bgm_volume(ScriptThread* thread);
    int scp_stop_bgm(ScriptThread* thread);
    int scp_wait_bgm(ScriptThread* thread);
    int scp_sound(ScriptThread* thread);
    int scp_stop_sound(ScriptThread* thread);
    int scp_sound_pitch(ScriptThread* thread);
    int scp_sound_distance(ScriptThread* thread);
    int scp_sound_load(ScriptThread* thread);
    // The sound-pack request of the thread's function before a sound plays
    // (only with pack-mode bit 0x200; never yields): in immediate mode it
    // repeats until the pack is there, pausing 1 ms between tries when
    // asked. Then the thread no longer waits for a pack.
    void RequestSoundPack(ScriptThread* thread, bool pause);

    // --- Quest and party commands (scp_party.cpp)
    int scp_quest_set(ScriptThread* thread);
    int scp_quest_test(ScriptThread* thread);
    int scp_quest_list(ScriptThread* thread);
    int scp_quest_add_bp(ScriptThread* thread);
    int scp_quest_add_bp2(ScriptThread* thread);
    int scp_party_add(ScriptThread* thread);
    int scp_party_separate(ScriptThread* thread);
    int scp_party_clear(ScriptThread* thread);
    int scp_reset_party_train(ScriptThread* thread);
    int scp_party_param(ScriptThread* thread);
    int scp_party_slot(ScriptThread* thread);

    // --- Arts, quartz, money and item commands (scp_items.cpp)
    int scp_chr_magic(ScriptThread* thread);
    int scp_chr_craft(ScriptThread* thread);
    int scp_load_field_attack(ScriptThread* thread);
    int scp_quartz_slot_level(ScriptThread* thread);
    int scp_add_vyrite(ScriptThread* thread);
    int scp_sub_vyrite(ScriptThread* thread);
    int scp_add_money(ScriptThread* thread);
    int scp_sub_money(ScriptThread* thread);
    int scp_add_rank_points(ScriptThread* thread);
    int scp_sub_rank_points(ScriptThread* thread);
    int scp_add_item(ScriptThread* thread);
    int scp_remove_item(ScriptThread* thread);
    int scp_item_count(ScriptThread* thread);
    int scp_equip(ScriptThread* thread);

    // --- Character restart and model commands (scp_chr_setup.cpp)
    // ---------------------------------
    int scp_chr_restart(ScriptThread* thread);
    int set_chr_base(ScriptThread* thread);

    // --- Script menus, emotion balloons and look points (scp_menu.cpp, cscript_scp_menu.cpp) ---
    static constexpr int kScpMenuLines = 16;     // lines of an inline item text
    static constexpr int kScpMenuLineBytes = 34; // a line and its terminator
    static constexpr uint16_t kAllScriptMenus = 255;
    // Fills script menu `menu` (0-7) from the item text at `position` of
    // the thread's script and opens it at (x, y) (0xFFFF centres, y at
    // least 10), recording it as the menu opened last. In scan mode only
    // the text is walked. Answers the position after the text's
    // terminator; kNoPosition when the text runs past the script. A menu
    // number of 8 or more is refused (logged) and only the text is walked.
    uint32_t ScpMenu(uint32_t position, uint16_t menu, uint16_t x, uint16_t y, int cancelAllowed,
                     ScriptThread* thread);
    int scp_menu(ScriptThread* thread);
    int scp_wait_menu(ScriptThread* thread);
    int scp_close_menu(ScriptThread* thread);
    int scp_emotion(ScriptThread* thread);
    int scp_stop_emotion(ScriptThread* thread);
    int scp_set_look_point_flags(ScriptThread* thread);
    int scp_clear_look_point_flags(ScriptThread* thread);
    int scp_menu_cmd(ScriptThread* thread);

    // --- Camera and map-object commands (scp_camera.cpp, scp_mapobj.cpp)
    // The field camera's eye mode, target, node, follow, distance, rotation
    // and field of view; the placed objects' frames, plays, flags, rates and
    // linked characters. Every one goes on at once except the wait 0x79.
    int scp_camera_eye_mode(ScriptThread* thread);
    int scp_camera_target(ScriptThread* thread);
    int scp_camera_node(ScriptThread* thread);
    int scp_camera_target_chr(ScriptThread* thread);
    int scp_camera_follow(ScriptThread* thread);
    int scp_camera_distance(ScriptThread* thread);
    int scp_camera_rotate(ScriptThread* thread);
    int scp_camera_fov(ScriptThread* thread);
    int mapobj_frame(ScriptThread* thread);
    // Plays a placed object from its present pose (cross-faded over the
    // blend frames of the lerp time) toward a frame.
    int mapobj_play(ScriptThread* thread);
    // Inside the scene's pre-init function they only set or clear the
    // object's bit of the object-hide mask (flag 0x2000000).
    int scp_mapobj_set_flags(ScriptThread* thread);
    int scp_mapobj_clear_flags(ScriptThread* thread);
    int scp_mapobj_frame_rate(ScriptThread* thread);
    int scp_mapobj_link_chr(ScriptThread* thread);
    int scp_wait_mapobj(ScriptThread* thread);
    // The object-hide mask: bit (n mod 32) set, placed object n gets flag
    // 0x2000000 and no model when the map's objects are loaded.
    uint32_t m_dwMapObjMask;

    // --- Conversation and message commands (scp_talk.cpp, scp_message.cpp)
    // Talk begin and end, the main message window's texts, names and
    // layout, the popups above characters, the report box and the waits on
    // the reader.
    int scp_talk_begin(ScriptThread* thread);
    int scp_talk_end(ScriptThread* thread);
    int scp_text(ScriptThread* thread);
    int scp_next_frame(ScriptThread* thread);
    int scp_wait_key(ScriptThread* thread);
    int scp_report_text(ScriptThread* thread);
    int scp_wait_text_key(ScriptThread* thread);
    int scp_wait_text_close(ScriptThread* thread);
    int scp_set_text_layout(ScriptThread* thread);
    int scp_chr_text(ScriptThread* thread);
    int scp_named_text(ScriptThread* thread);
    int scp_name(ScriptThread* thread);
    int scp_name2(ScriptThread* thread);
    // The talk partner's facing, saved by talk begin and put back by talk
    // end.
    float m_fTalkFacing;

    // --- Effect commands (scp_effect.cpp)
    // ------------------------------------------------------------
    int scp_load_effect(ScriptThread* thread);
    int scp_play_effect(ScriptThread* thread);
    int scp_play_effectF(ScriptThread* thread);
    int scp_stop_effect(ScriptThread* thread);
    int scp_wait_effect(ScriptThread* thread);
    int scp_release_effect(ScriptThread* thread);

    // --- Screen and camera effect commands (scp_screen_fx.cpp)
    // --------------------------------------
    int scp_motion_blur(ScriptThread* thread);
    int scp_motion_blur_stop(ScriptThread* thread);
    int scp_wait_camera(ScriptThread* thread);
    int scp_map_color(ScriptThread* thread);
    int scp_camera_shake(ScriptThread* thread);
    int scp_after_image(ScriptThread* thread);
    int scp_camera_stop(ScriptThread* thread);
    int scp_camera_roll(ScriptThread* thread);

    // --- Pack commands (scp_pack.cpp)
    // ---------------------------------------------------------------
    int scp_reserved_e5(ScriptThread* thread);
    int scp_reserved_e6(ScriptThread* thread);
    int scp_preload_pack(ScriptThread* thread);
    int scp_pack_se(ScriptThread* thread);
    int scp_unload_pack(ScriptThread* thread);
    int scp_face_cue(ScriptThread* thread);
    int scp_wait_preload_pack(ScriptThread* thread);

    // --- Native call command (scp_call.cpp)
    int scp_call_C(ScriptThread* thread);

    // --- Shop, recipe, partner and progress commands (scp_shop.cpp)
    int scp_shop(ScriptThread* thread);
    int scp_learn_recipe(ScriptThread* thread);
    int scp_test(ScriptThread* thread);
    int scp_shop_quest(ScriptThread* thread);
    int scp_replace_bgm(ScriptThread* thread);
    int scp_set_chr_byte(ScriptThread* thread);
    int scp_camp_menu_mask(ScriptThread* thread);
    int scp_partner(ScriptThread* thread);
    int scp_test_talk_target(ScriptThread* thread);
    int scp_swap_inventory(ScriptThread* thread);
    int scp_game_clear(ScriptThread* thread);

    // --- Character item and status commands (scp_chr_items.cpp)
    int scp_unequip_all(ScriptThread* thread);
    int scp_use_item(ScriptThread* thread);
    int scp_test_arts(ScriptThread* thread);
    int scp_test_quartz(ScriptThread* thread);
    int scp_set_chr_data(ScriptThread* thread);
    int scp_get_party_param(ScriptThread* thread);
    int scp_get_equip(ScriptThread* thread);
    // --- System, party and record commands (scp_system.cpp)
    // ------------------------------------------------
    int scp_reload_party_chips(ScriptThread* thread);
    int scp_mode2(ScriptThread* thread);
    int scp_set_saved_work(ScriptThread* thread);
    // Releases a scene model slot (255: the last); releasing the last one
    // lowers the scene header's model count.
    int scp_release_chr_model(ScriptThread* thread);
    int scp_pick_party_member(ScriptThread* thread);
    int scp_close_report(ScriptThread* thread);
    // Record 128 waits while the record pop-up shows.
    int scp_record_count(ScriptThread* thread);
    int scp_symbols(ScriptThread* thread);
    // Clears the result register also in scan mode.
    int scp_note_value(ScriptThread* thread);
    int scp_terminal(ScriptThread* thread);
    int scp_cpu_clock(ScriptThread* thread);
    // --- Character model and map-object commands (scp_chr_model.cpp, scp_mapobj.cpp,
    //     cscript_chr_tex_wait.cpp)
    // Loading a character model into a scene model slot, fixing a character
    // to a node of a placed object, turning a character's model, and the
    // placed objects' fades, node flags, node animations and pose blends.
    int scp_load_chr(ScriptThread* thread);
    int scp_attach_chr(ScriptThread* thread);
    int scp_rotate_chr(ScriptThread* thread);
    int scp_mapobj_fade(ScriptThread* thread);
    int scp_mapobj_node(ScriptThread* thread);
    int scp_mapobj_blend(ScriptThread* thread);
    // The scene's model count (header byte; at most kModelIds) and its
    // change by the model commands; 0 and nothing without a scene file.
    int GetModelCount() const;
    void SetModelCount(int count);
    // Spaces character texture loads out like the handheld's disc: false
    // at once when the texture is loaded or the disc's seek simulation is
    // off. Otherwise a deadline 200 ms ahead (1,500 ms when the last such
    // call was 1,000 ms or more ago: the first load after a pause) is set
    // when none is pending; before it the
    // answer is true, or with `wait` the caller sleeps until it. Then the
    // deadline is cleared and the answer is false.
    bool WaitChrTexLoad(uint32_t id, bool wait);
    bool m_bChrTexDeadline = false;
    uint32_t m_dwChrTexDeadline = 0;
    uint32_t m_dwChrTexLastCall = 0;
    // --- Portrait and picture commands (scp_portrait.cpp)
    // ---------------------------------------------------
    int scp_portrait_create(ScriptThread* thread);
    int scp_portrait_anime(ScriptThread* thread);
    int scp_portrait_wait(ScriptThread* thread);
    int scp_place_name2(ScriptThread* thread);
    int scp_skip_text(ScriptThread* thread);
    int scp_load_anime_chip(ScriptThread* thread);
    int scp_disc_no(ScriptThread* thread);
    // Ends a picture command's operand read: operands past the script end
    // the thread (answer 0); in scan mode the picture's name goes to the
    // pack tool in its walk and the command stops past its operands
    // (answer 1). No answer: the command runs and moves pc itself.
    std::optional<int> PictureOperands(ScriptThread* thread, const ScriptOperands& in,
                                       const char* name, const char* command);
    // --- Field area, placement effect and display commands (scp_field_area.cpp)
    // The placement command waits, pc unchanged, while the manager has not
    // yet started a placement's effect but still may (one marked not
    // started, stopped, or without a definition never waits).
    int scp_set_field_area(ScriptThread* thread);
    int scp_field_area_param(ScriptThread* thread);
    int scp_placement_effect(ScriptThread* thread);
    int scp_se_point(ScriptThread* thread);
    int scp_effect_colour(ScriptThread* thread);
    int scp_camera_clip(ScriptThread* thread);
    int scp_chr_cull(ScriptThread* thread);
    int scp_effect_clip_range(ScriptThread* thread);

    // The scene's look points: 36-byte records (x, up, y and radius as
    // 32-bit thousandths, flags at offset 28); record n is talk target
    // 128 + n. Null and 0 while no scenario has filled them.
    const uint8_t* GetLookPoints() const { return m_pLookPoints; }
    int GetLookPointCount() const { return m_pLookPoints != nullptr ? m_nLookPoints : 0; }

    // A character's text: reuses the pool window of the same speaker, else
    // takes the first free one, else takes window 7 over (revealed at once,
    // reported). Answers the pointer behind the text's end byte. In scan
    // mode the text is only walked.
    const char* OpenPopupMessage(ChrWork* owner, const char* name, const char* text);

    // The global object's parts (BindGlobal).
    CSSaveData* m_SaveData;
    CGameClock* m_pClock;
    CGlobal* m_pGlobal;
    CWindow* m_Window;
    CTexMgr_Y* m_TexMgr;
    CSeMgr* m_Se;

    // The code of script slots 0-6 (null and 0 while empty).
    const uint8_t* m_apScript[kAllSlots];
    uint32_t m_anScriptSize[kAllSlots];
    uint8_t m_btReserveMask;        // bit n: slot n lives in the reserve heap
    uint32_t m_dwEntry;             // offset of the current entry record in slot 0
    int32_t m_anModelId[kModelIds]; // the scene's character model ids, -1 free
    int32_t m_nResult;              // the command result register
    int32_t m_nLastFileId;          // -1 or 0xFFFF force a full entry
    int32_t m_nPrevEntryNo;
    uint8_t m_nTransition; // scene-change kind
    int8_t m_cRunMode;     // 2 while the pack tool walks the scripts
    uint8_t m_btScriptsLoaded;
    uint8_t m_bSceneChange; // set while the scene changes
    const uint8_t* m_pLookPoints;
    int32_t m_nLookPoints;
    // Characters a script attached to a node of a placed object: the node
    // (null for none) and the placed object's index, per character index.
    static constexpr int kAttachSlots = 128;
    CModelNode* m_apAttachNode[kAttachSlots];
    uint16_t m_awAttachObject[kAttachSlots];
    CWindow* m_pContext;       // the drawing context of the pool windows; null: the shell's
    CMovePath m_aPath[kPaths]; // shared by all threads: at most four paths at once

private:
    // The thread's path buffer, or null.
    CMovePath* ThreadPath(const ScriptThread* thread);
    // The script's 16-bit header word at `offset`; 0 when the slot is empty
    // or shorter.
    uint32_t HeaderWord16(int slot, uint32_t offset) const;
    // Record n of the slot-0 table whose offset and count the header gives.
    const uint8_t* SceneRecord(uint32_t offsetField, uint32_t countField, uint32_t size,
                               int n) const;
    // The local number of the function of a slot holding the offset; -1
    // when none does.
    int FunctionHolding(int slot, uint32_t offset) const;
    // System work 0: the entry number, entry record 0 current with its
    // angle word negated.
    void SetEntryFromSave(int32_t v);
    // Loads one file into a slot; see ScriptLoad.
    int LoadSlot(int slot, uint32_t id, uint32_t* reserveUsed);
    void FreeSlot(int slot);
};
