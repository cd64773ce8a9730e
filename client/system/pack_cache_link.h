#pragma once

#include <cstddef>
#include <cstdint>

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
