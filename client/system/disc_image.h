#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class CPlainFile;

// The disc image: "data.lst" describes a directory tree, "data.psa" holds
// every file's bytes in 2,048-byte sectors. While it is mounted, every read
// that no pack and no file-cache slot answers is served from it.
//
// Index file: 32-bit little-endian words. Word 0 is the count L of bytes that
// follow; words 1-255 the extension table (up to 3 characters each, zero-
// filled; a 0 word ends it; an extension's number is its word number); from
// word 256 on, the tree: records of 4 words, the root directory first, each
// directory followed by its subtree (depth first).
//   words 0-1: name, 8 bytes zero-filled (files: without the extension)
//   word 2:    directory: records in its subtree, its own included; file: size
//   word 3:    directory: 0; file: extension number << 24 | start sector

constexpr int64_t kDiscSectorSize = 2048;
constexpr size_t kDiscIndexTreeWord = 256;
constexpr size_t kDiscRecordBytes = 16;

// Loads the index and opens the data file. 1 when both opened (mounted);
// the index stays loaded when only the data file failed. Turns the seek-time
// simulation off.
[[nodiscard]] int MountDiscImage(const char* indexPath, const char* dataPath);
// Frees the index and closes the data file (shutdown).
void ReleaseDiscImage();
bool IsDiscImageMounted();
bool IsDiscIndexLoaded();

// Looks a path up in the loaded index (mounted, or loaded for the seek-time
// simulation). The path starts with the index's folder; that prefix is skipped.
int FindDiscImageFile(const char* path, uint32_t* outSector, uint32_t* outSize);

// The walk itself, over an index held in `index` (`bytes` long, length word
// included), for a path relative to the index's folder. Refuses records that
// lie outside the index or outside their directory.
bool FindInDiscIndex(const uint8_t* index, size_t bytes, std::string_view path, uint32_t* outSector,
                     uint32_t* outSize);

// The shared data file every disc-image file reads through (under file lock 0),
// and its length.
CPlainFile* GetDiscImageDataFile();
int64_t GetDiscImageDataLength();

// Seek-time simulation: reads of files that lie on the disc wait as long as
// the handheld's drive would take to move its head there.
void SetSeekSimulate(bool on);
bool GetSeekSimulate();
// Forgets the head position and when the last read ended (start-up state).
void ResetSeekSimulate();
// The millisecond clock and the sleep the simulation uses; null restores the
// host's. Tests pass their own so nothing really waits.
using SeekClockFn = uint32_t (*)();
using SeekSleepFn = void (*)(uint32_t ms);
void SetSeekSimulateClock(SeekClockFn clock, SeekSleepFn sleep);
// Runs before a read of `bytes` bytes of a file whose disc start is known
// (-1: not on the disc); moves the file's head position along.
void SeekSimulateRead(int64_t& discPosition, int64_t discStart, int64_t bytes, const char* name);
