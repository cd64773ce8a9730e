/*
 * Owns the locks and work buffers that the rest of the file layer shares. FileSystemInit creates
 * the locks, resets the tables and then allocates the buffers, which the getters hand out without
 * transferring ownership. FileBuffersRelease frees them and sets their pointers back to null, so a
 * later FileBuffersInit allocates them afresh.
 */
#include "system/file_system.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "system/cclm_image.h"
#include "system/cplainfile.h"
#include "system/cpu.h"
#include "system/csema.h"
#include "system/disc_image.h"
#include "system/file_cache.h"
#include "system/lzcodec.h"

namespace {

CSema g_asyncSema;
CSema g_packTableSema;
CSema g_seekSema;
CSema g_fileSema[4];

uint8_t* g_readBuff = nullptr;
uint8_t* g_maxPackBuff = nullptr;
uint8_t* g_lzWork = nullptr;
uint8_t* g_maxPackBuff2 = nullptr;
uint8_t* g_modelWork = nullptr;

char g_readDir[128] = {};

uint8_t* AllocateOnce(uint8_t* current, int32_t size, const char* tag)
{
    // An existing block is kept, so initialising again neither leaks a buffer nor moves it. A
    // failed allocation is logged and leaves null, which the next call tries again.
    if (current != nullptr) {
        return current;
    }
    auto* block = static_cast<uint8_t*>(CPU::NewFront(size, tag, nullptr));
    if (block == nullptr) {
        CPU::Print("FileSystem: no room for the work buffer \"%s\" (%d bytes)\n", tag, size);
    }
    return block;
}

// Takes the pointer by reference to null it, which makes a second release harmless and lets the
// getters answer null afterwards.
void Free(uint8_t*& block)
{
    if (block != nullptr) {
        CPU::Del(block);
        block = nullptr;
    }
}

} // namespace

void FileSystemInit()
{
    std::fputs("//                                              //\n", stdout);
    std::fputs("// VantryFileSystem Init                      //\n", stdout);
    CreateSema(&g_asyncSema, "ASyncSem");
    CreateSema(&g_packTableSema, "CCmSema");
    CreateSema(&g_seekSema, "SeekSema");
    ResetCCLmSlots();
    // Drops whatever the table holds without freeing it, so it has to run before anything is
    // cached. The ClearFileCache call below takes the pack-table lock and therefore needs the
    // semaphores created above.
    ResetFileCacheTable();
    ResetSeekSimulate();
    FileBuffersInit();
    ClearFileCache();
}

void FileBuffersInit()
{
    g_readBuff = AllocateOnce(g_readBuff, kReadBuffSize, "READBUFF");
    g_maxPackBuff = AllocateOnce(g_maxPackBuff, kMaxPackBuffSize, "MAXPACKBUFF");
    // The codec object is built only when its memory is new, so a repeated call keeps its state.
    // Zeroing comes first because the constructor runs in that same memory.
    if (g_lzWork == nullptr) {
        g_lzWork = AllocateOnce(nullptr, static_cast<int32_t>(kLZWorkSize), "packs2");
        if (g_lzWork != nullptr) {
            std::memset(g_lzWork, 0, kLZWorkSize);
            new (g_lzWork) LZWork;
        }
    }
    g_maxPackBuff2 = AllocateOnce(g_maxPackBuff2, kMaxPackBuff2Size, "MAXPACKBUFF2");
    g_modelWork = AllocateOnce(g_modelWork, kModelWorkSize, "MAXPACKBUFF2");
    CPlainFile::ResetReadWindows();
    CreateSema(&g_fileSema[0], "CSAFEFILE1");
    CreateSema(&g_fileSema[1], "CSAFEFILE2");
    CreateSema(&g_fileSema[2], "CSAFEFILE3");
    CreateSema(&g_fileSema[3], "CSAFEFILE4");
}

void FileBuffersRelease()
{
    Free(g_readBuff);
    Free(g_maxPackBuff);
    Free(g_lzWork);
    Free(g_maxPackBuff2);
    Free(g_modelWork);
    ReleaseDiscImage();
}

void LockFileSema(int n)
{
    // A number outside 0 to 3 is ignored here and in UnlockFileSema alike, so a scoped hold on it
    // stays balanced but protects nothing.
    if (n >= 0 && n < 4) {
        WaitSema(&g_fileSema[n], -1);
    }
}

void UnlockFileSema(int n)
{
    if (n >= 0 && n < 4) {
        SignalSema(&g_fileSema[n], 1);
    }
}

void LockPackTable()
{
    WaitSema(&g_packTableSema, -1);
}

void UnlockPackTable()
{
    SignalSema(&g_packTableSema, 1);
}

void LockSeekState()
{
    WaitSema(&g_seekSema, -1);
}

void UnlockSeekState()
{
    SignalSema(&g_seekSema, 1);
}

CSema* GetAsyncSema()
{
    return &g_asyncSema;
}

uint8_t* GetReadWindowBlock()
{
    return g_readBuff;
}

uint8_t* GetMaxPackBuff()
{
    return g_maxPackBuff;
}

LZWork* GetLZWork()
{
    return reinterpret_cast<LZWork*>(g_lzWork);
}

uint8_t* GetMaxPackBuff2()
{
    return g_maxPackBuff2;
}

uint8_t* GetModelWorkBuff()
{
    return g_modelWork;
}

void SetReadDir(const char* path)
{
    // Longer paths are cut to 127 characters and stay terminated. Passing the path as an argument
    // keeps any percent sign in it from being read as a format.
    std::snprintf(g_readDir, sizeof(g_readDir), "%s", path != nullptr ? path : "");
}

const char* GetReadDir()
{
    return g_readDir;
}
