#pragma once

#include <cstddef>
#include <cstdint>

#include "system/preload_thread.h"

class CCC;
class CFilePool;

// What the pack cache, the archives and the file pool need of the game: the
// global object's pack-mode word and its controller and pool, the game
// clock's step timer, the data root, scenario file names, the display lists
// and the loading screen, sound file names and the boot medium. The game sets
// it at start-up; before that every answer is the quiet one noted below.
struct stPackCacheLink {
    CCC* packCache = nullptr;     // the global object's controller
    CFilePool* filePool = nullptr; // the global object's file pool
    uint32_t (*packMode)() = nullptr;           // 0: packs refused
    uint32_t (*now)() = nullptr;                // the step timer in ms; 0
    const char* (*makeDataPath)(const char* name) = nullptr; // the name unchanged
    // The scenario file name of a file id ("" for none).
    char* (*makeScnFileName)(uint32_t id, char* out) = nullptr;
    // False while the loading screen's callback may run (no compaction).
    bool (*loadingIdle)() = nullptr;
    // The display lists: the frame is between begin and present, the open
    // row, a drawing-state call, the shell's submitted mark of a list and
    // the shell's open and close of a list.
    bool (*isDrawLocked)() = nullptr;
    int32_t (*drawListId)() = nullptr;
    void (*setGuState)(int32_t kind) = nullptr;
    void (*clearListSubmitted)(int n) = nullptr;
    void (*openDrawList)(int n) = nullptr;
    void (*closeDrawList)(int n) = nullptr;
    // The effect manager's hooks around a forced memory move.
    void (*preMemMove)() = nullptr;
    void (*postMemMove)() = nullptr;
    // The file path of sound effect n; false when it has none.
    bool (*seFileName)(int n, char* out, size_t size) = nullptr;
    // The boot-medium word: 0 when the game runs from loose files.
    int32_t (*bootMedium)() = nullptr;

    // --- What the preloader reads of the scenario engine and the save data ---
    // Copies a thread's fields out and back in.
    void (*readThread)(const ScriptThread* thread, stPreloadThread* out) = nullptr;
    void (*writeThread)(ScriptThread* thread, const stPreloadThread& in) = nullptr;
    // The scene's script thread (the main thread); null without one.
    const ScriptThread* (*sceneThread)() = nullptr;
    // The running-thread candidates: the scene thread and the four threads
    // of every object work, up to `capacity`; answers how many were written.
    int (*listThreads)(const ScriptThread** out, int capacity) = nullptr;
    // The code of script slot 0-5; false when the slot holds none.
    bool (*scriptCode)(int slot, const uint8_t** code, uint32_t* size) = nullptr;
    // The scene-wide event number of a slot's function (0xFFFF none) and the
    // function holding a code position.
    uint16_t (*eventNo)(int slot, int function) = nullptr;
    int (*functionAt)(int slot, uint32_t position) = nullptr;
    PreCommand (*commandOf)(uint8_t opcode) = nullptr;
    uint32_t (*currentMap)() = nullptr;
    // An event runs (save-data mode bit 0x80, or the scene thread is active).
    bool (*eventRunning)() = nullptr;
    // The save data's character-pack number table (255 none) and the
    // character-pack index of scene character k (255 none).
    uint16_t (*chrPackNo)(int entry) = nullptr;
    uint8_t (*sceneChrPackIndex)(int chr) = nullptr;
    // The battle's stage: 0 none, 1 requested, 2 a battle exists (running or
    // returning to the field).
    int (*battleState)() = nullptr;
    // A scene change, a movie or a section mark holds the preloader.
    bool (*sceneBusy)() = nullptr;
    // The first two section marks (a section is initialised).
    bool (*sectionInit)() = nullptr;
    // The camp menu or a notebook's modal loop runs.
    bool (*menuOpen)() = nullptr;
    // The music table's file number of a music number; false when none.
    bool (*bgmFileNo)(int musicNo, uint16_t* fileNo) = nullptr;
    // The scenario engine's pack request and file readiness.
    int (*requestPack)(uint32_t key, uint16_t subKey, uint8_t kind, int first, int last) = nullptr;
    int (*checkPackReady)(const char* path, uint32_t key, uint16_t subKey, uint8_t kind, int first,
                          int last) = nullptr;
    // The scene's objects: count, first non-party character, the object's
    // flag word, its character work's flag word, and a monster symbol's
    // battle-set offset (false when it has none).
    int (*objectCount)() = nullptr;
    int (*firstNpc)() = nullptr;
    uint16_t (*objectFlags)(int object) = nullptr;
    uint16_t (*chrFlags)(int object) = nullptr;
    bool (*monsterBattleSet)(int object, uint32_t* offset) = nullptr;
    // Slot 0's battle-set record at an offset (null when it does not fit),
    // its map file name, an enemy group (null when absent) and the battle
    // character key of an enemy id.
    const uint8_t* (*battleSet)(uint32_t offset) = nullptr;
    const char* (*battleMapFile)(const uint8_t* set) = nullptr;
    const uint8_t* (*battleGroup)(const uint8_t* set, int group) = nullptr;
    uint32_t (*battleChrKey)(uint32_t id) = nullptr;
    // The battle code's pre-read of its packs.
    void (*preloadBattlePacks)() = nullptr;
    // The texture manager's load by name; the slot or -1.
    int32_t (*loadTexture)(const char* path) = nullptr;
};

void SetPackCacheLink(const stPackCacheLink& link);
const stPackCacheLink& GetPackCacheLink();

// The link's answers, with the quiet ones when a call is not set.
uint32_t PackModeWord();
uint32_t PackClockNow();
// Writes the data path of `name` into `out` (`size` bytes).
void PackDataPath(char* out, size_t size, const char* name);

// Every wait of the pack cache sleeps 1 ms through this call; tests replace
// it to count the sleeps instead (null restores the real sleep).
using PackWaitSleep = void (*)();
void SetPackWaitSleep(PackWaitSleep sleep);
void PackWait();
