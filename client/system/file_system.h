#pragma once

#include <cstdint>

class CSema;
struct LZWork;

// Start-up, shutdown and shared state of the file layer: the work buffers,
// the locks and the save-data read folder.
//
// Lock order: "CCmSema" (pack slots and file cache) before file lock 1 (the
// pack work buffer and LZ coding) before "SeekSema"; "SeekSema" is released
// before file lock 0 (host streams and the disc image's data) is taken. The
// thread that holds a lock may take it again.

// Sizes of the shared work buffers; "packs2", the LZ codec's work object, is
// kLZWorkSize bytes.
constexpr int32_t kReadBuffSize = 262144;      // "READBUFF": eight read windows
constexpr int32_t kMaxPackBuffSize = 524288;   // "MAXPACKBUFF": LZ decoder input
constexpr int32_t kMaxPackBuff2Size = 2097152; // "MAXPACKBUFF2": LZ encoder output
constexpr int32_t kModelWorkSize = 307200;     // "MAXPACKBUFF2": model loaders' second buffer

// Prints the banner, creates the locks, empties the pack slots and the file
// cache and allocates the work buffers. Needs the arena (CPU::Init).
void FileSystemInit();
// Allocates each work buffer not yet allocated, frees all read windows and
// creates the four file locks.
void FileBuffersInit();
// Frees the work buffers and the disc image's index (shutdown).
void FileBuffersRelease();

// File locks 0 to 3: 0 host streams and the disc image's data, 1 the pack work
// buffer and LZ coding; 2 and 3 are spare.
void LockFileSema(int n);
void UnlockFileSema(int n);

void LockPackTable(); // "CCmSema"
void UnlockPackTable();
void LockSeekState(); // "SeekSema"
void UnlockSeekState();
CSema* GetAsyncSema(); // "ASyncSem": memory moves of packs and battle data

// Scoped holds of the locks above.
class FileLockHold {
public:
    explicit FileLockHold(int n) : m_n(n) { LockFileSema(n); }
    ~FileLockHold() { UnlockFileSema(m_n); }
    FileLockHold(const FileLockHold&) = delete;
    FileLockHold& operator=(const FileLockHold&) = delete;

private:
    int m_n;
};

class PackTableHold {
public:
    PackTableHold() { LockPackTable(); }
    ~PackTableHold() { UnlockPackTable(); }
    PackTableHold(const PackTableHold&) = delete;
    PackTableHold& operator=(const PackTableHold&) = delete;
};

// The shared buffers; null before FileBuffersInit or when the arena had no room.
uint8_t* GetReadWindowBlock();
uint8_t* GetMaxPackBuff();
LZWork* GetLZWork();
uint8_t* GetMaxPackBuff2();
uint8_t* GetModelWorkBuff();

// The save-data code's read folder: up to 127 characters; null stores "".
void SetReadDir(const char* path);
const char* GetReadDir();
