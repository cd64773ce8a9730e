#pragma once

#include <bitset>
#include <cstdint>

#include "system/preload_thread.h"

class CCC;

// The preloader: loads packs before a scenario script needs them. Per map
// the ".pre" lists name, per script function, where faces are shown, which
// event packs are used and where the script jumps to another map, starts an
// event battle or changes the music, each with its script time; the ".dtm"
// list names events that use another event's packs. While a script runs the
// preloader estimates each thread's time, looks a few seconds ahead in the
// lists and asks the pack controller, the file pool and its face queue for
// what comes next. Once per logic step it also does idle work (the map's
// portrait and background packs, idle faces, the battle packs of the map's
// monsters) and runs down the timers that release the packs of ended
// events. The lists are movable heap blocks, so no pointer into them is
// kept across a controller call. Game thread only.
class CPreLoader {
public:
    static constexpr int kEvents = 192;
    static constexpr int kFaceQueue = 84;
    static constexpr int kBattleList = 27;
    static constexpr int16_t kStageDone = 9999;
    static constexpr uint16_t kNoEvent = 0xFFFF;
    static constexpr uint32_t kBigChrPack = 604160;

    // Tables of the ".pre" list.
    enum Table { kFaceTable = 0, kEventTable = 1, kJumpTable = 2 };
    // Jump entry types.
    static constexpr uint8_t kJumpBattle = 249;
    static constexpr uint8_t kJumpMusic = 250;
    static constexpr uint8_t kJumpMap = 251;

    // A function's entries in one table: the file offset of the first and
    // their number (0 none).
    struct stList {
        uint32_t offset;
        uint32_t count;
    };
    struct stFaceEntry {
        int16_t face;
        uint32_t pos;
        uint32_t time;
    };
    struct stEventEntry {
        uint32_t time;
        uint32_t pos;
        uint16_t function;
        uint8_t slot;
        uint8_t type;
        uint8_t faceBound; // 0: bounds the face scan
        uint16_t bits;
        uint16_t eventNo;
        uint32_t chr[2];
    };
    struct stJumpEntry {
        uint32_t time;
        uint32_t pos;
        uint8_t type;
        uint8_t subType;
        uint32_t value;
    };

    // --- Lists and look-ahead (cpreloader_lists.cpp, cpreloader_lookahead.cpp) ---------------
    void Init();
    void Reset();
    void ResetBattleList();
    void ReleaseTables();
    // True when the ".pre" list of the map was loaded (pack-mode bit 0x8,
    // the list in memory and sound).
    bool LoadPreLoadMap(uint32_t mapKey);
    void CheckProcess(ScriptThread* thread);
    void LookAheadProcess(stPreloadThread& t);
    void LookAhead(stPreloadThread& t, const ScriptThread* thread);
    // Answers the number of requests that got a slot.
    int EvPreLoad(const stEventEntry& entry, bool now);
    void ExecPreLoad_MapJump(uint32_t mapKey, bool drop, bool compact, bool clearPool,
                             int poolMode);
    void DropMapPacks(uint32_t mapKey, bool keepMap);
    bool AreEventPacksReady(int slot, int function) const;
    void ProtectEventPacks(int slot, int function);

    stList FindList(Table table, int slot, int function) const;
    int FindFaceEntry(int slot, int function, uint32_t position) const;
    int FindEventEntry(int slot, int function, uint32_t position) const;
    stList FindJumpList(int slot, int function) const { return FindList(kJumpTable, slot, function); }
    // The substitute event of an event for kind 4 or 5; kNoEvent when none.
    uint16_t FindDai(uint16_t event, uint16_t kind) const;
    // The event of the n-th (from 1) ".dtm" entry of the kind whose
    // substitute is `dai`; kNoEvent when none.
    uint16_t FindDaiByKey(uint16_t dai, uint16_t kind, int n) const;
    stFaceEntry FaceAt(const stList& list, uint32_t i) const;
    stEventEntry EventAt(const stList& list, uint32_t i) const;
    stJumpEntry JumpAt(const stList& list, uint32_t i) const;

    // --- Tick, idle work, faces, timers (cpreloader_tick.cpp, cpreloader_faces.cpp) -----------
    // Null is the per-step tick; a thread runs its look-ahead. Answers 0.
    int Update(ScriptThread* thread);
    int IdlePreLoad();
    void ExecSetProp();
    // 1 queued, pooled or queued already; 0 the queue is full.
    int FaceCue(int16_t face, uint8_t slot, int16_t function, uint32_t position);
    void UpdateFaces(const ScriptThread* thread);
    void UpdateHimaFaceTimeStamp();
    void SetEvFinishTimer(int event, int32_t count);
    void ResetEvFinishTimer(int event);
    int MakeBccList();
    void RequestBattlePacks() { m_battleRequest = 1; }
    // The packs of an event battle: none in this system.
    int GetBattlePackList(uint32_t* list, int battle) const;
    // The entries of the pack slot group of a controller slot, at most 128.
    int ListPackSounds(int slot) const;

    // State read by tests and the debug view.
    int32_t GetMapKey() const { return m_mapKey; }
    bool HasLists() const { return m_pre != nullptr; }
    int FaceQueueCount() const;
    int16_t GetBattleStage() const { return m_battleStage; }
    int GetStage(int i) const { return m_stage[i]; }
    int32_t GetTimer(int event) const { return m_timer[event]; }
    const uint32_t* GetBattleList() const { return m_battleList; }
    const char* GetBattleMapName() const { return m_battleMap; }
    uint32_t GetLastFaceCueTime() const { return m_lastFaceCue; }
    bool FacesDone() const { return m_facesDone != 0; }
    bool MapJumpPrepared() const { return m_mapJump != 0; }
    uint32_t GetTickCount() const { return m_ticks; }

private:
    struct stFaceCue {
        int16_t face;
        uint32_t pos;
        int16_t function;
        uint8_t slot;
    };

    bool ValidatePre() const;
    bool ValidateDtm() const;
    bool ReadList(const char* path, uint8_t** block, uint32_t* size, const char* tag);
    void FreeBlock(uint8_t** block, uint32_t* size);
    uint32_t Word(uint32_t offset) const;
    uint16_t IdleFaceCount() const;
    int16_t IdleFace(int i) const;
    void MarkJumpDone(const stList& list, uint32_t i);
    int CueFace(int16_t face, uint8_t slot, int16_t function, uint32_t position);
    int CueCalledFaces(const stEventEntry& entry, int32_t limit);
    void RunJumps(const stPreloadThread& t, int32_t extra);
    void PrepareMapJump(const stJumpEntry& e, const stPreloadThread& t);
    // False when the music has no file (nothing done).
    bool PrepareMusic(const stJumpEntry& e, int32_t now);
    void PrepareBattle(const stJumpEntry& e, const stPreloadThread& t);
    uint16_t PackSub(uint16_t event, uint16_t kind) const;
    int RequestEventChrs(const stEventEntry& entry, uint16_t flags, int mode, uint32_t pending,
                         const char* prefix);
    // Idle work parts.
    int StagePack(int which);
    int BattleStage();
    void SetTimerFlags(int event, uint16_t clear, uint16_t set, const char* log);
    static void FacePath(char* out, size_t size, int16_t face);
    bool QueueEmpty() const { return m_queueRead == m_queueWrite; }
    bool QueueHolds(int16_t face) const;
    void DropHead();
    uint32_t CurrentMap() const;
    CCC& Ccc() const;

    int32_t m_mapKey = -1;
    uint32_t m_ticks = 0;
    uint32_t m_totalTicks = 0;
    uint8_t* m_pre = nullptr;
    uint32_t m_preSize = 0;
    uint8_t* m_dtm = nullptr;
    uint32_t m_dtmSize = 0;
    uint8_t m_idle = 0;
    uint8_t m_warm = 0;
    uint8_t m_recognised = 0;
    PreCommand m_command = PreCommand::Other;
    uint16_t m_sleep = 0;
    int32_t m_facesDone = 0;
    uint32_t m_lastFaceCue = 0;
    int32_t m_battleRequest = 0;
    int32_t m_mapJump = 0;
    uint16_t m_stage[3] = {};
    int16_t m_battleStage = 0;
    int16_t m_budget = 0;
    int16_t m_idleFacePos = 0;
    int32_t m_timerWindow = 0;
    stFaceCue m_queue[kFaceQueue] = {};
    int32_t m_queueRead = 0;
    int32_t m_queueWrite = 0;
    uint32_t m_battleList[kBattleList] = {};
    char m_battleMap[9] = {};
    char m_prevBattleMap[9] = {};
    int32_t m_timer[kEvents] = {};
    // Controller slots whose unload the battle stage saw refused (locked).
    std::bitset<96> m_refused;
};
