/*
 * Keeps at most one cooking pack in memory and swaps it as the notebook moves on. InitCookPack
 * drops the old pack and notes the new name, and ASynckLoadCookPack, called every frame by Run,
 * does the reading and registers the image. States wait on IsCookPackReady before using the files,
 * and a pack that cannot be opened counts as ready so that the notebook never hangs on it.
 */
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/notebook/ccooknote.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

// The cooking packs: one CCLm pack at a time, read ahead through the file
// pool and registered in file-layer slot 2, so that the portraits,
// animations and voices of the next step are found in memory.

namespace {

constexpr int kCookPackSlot = 2;
constexpr uint32_t kReleaseWaitUs = 1000;

// The pack's path under the data root.
void PackPath(const char* name, char* out, size_t size)
{
    std::snprintf(out, size, "%s", g_pGlobal->m_Window.MakeDataPath(name));
}

} // namespace

void CCookNote::InitCookPack(const char* name)
{
    // Asking again for the current pack does nothing. Names must fit in 23 characters, as m_szPack
    // cuts longer ones and they would never match here.
    if (std::strncmp(name, m_szPack, sizeof(m_szPack)) == 0) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    DebugPrint("InitCookPack [%s][%s][%d]\n", m_szPack, name, m_pPack != nullptr ? 1 : 0);
    if (m_pPack != nullptr) {
        char path[256];
        // The old path has to be built before m_szPack takes the new name.
        PackPath(m_szPack, path, sizeof(path));
        DebugPrint("ReleaseCookPack1( %s )\n", m_szPack);
        g.m_FilePool.Remove(path);
        // The slot is emptied before the image is deleted, so the file layer never points at freed
        // memory.
        CSafeFile::SetCCLm(nullptr, kCookPackSlot);
        CSafeFile::DeleteCCLm(m_pPack);
        m_pPack = nullptr;
    }
    // With 0 here the pack reads as ready until the next ASynckLoadCookPack, so a wait for it
    // belongs in a later frame.
    m_nPackLoad = 0;
    m_bPackRefused = 0;
    std::snprintf(m_szPack, sizeof(m_szPack), "%s", name);
    char path[256];
    PackPath(m_szPack, path, sizeof(path));
    const int32_t size = CSafeFile::GetFileSize(path);
    if (size > 0) {
        g.m_CCC.MakeRoom(static_cast<uint32_t>(size), 0, 0);
    }
}

bool CCookNote::ASynckLoadCookPack()
{
    // True means there is nothing left to do, not that a pack is loaded.
    if (m_pPack != nullptr || m_szPack[0] == '\0' || m_bPackRefused != 0) {
        return true;
    }
    CGlobal& g = *g_pGlobal;
    char path[256];
    PackPath(m_szPack, path, sizeof(path));
    m_nPackLoad = g.m_FilePool.LoadAsync(path);
    // 2 is the finished state; with any other value the call is repeated next frame.
    if (m_nPackLoad != 2) {
        return false;
    }
    DebugPrint("ASynckLoadCookPack( %s ):LoadEnd.\n", path);
    CCLmImage* image = nullptr;
    if (g.m_FilePool.Use(path)) {
        image = CSafeFile::LoadCCLm(path, 1, "COOKPACK");
        g.m_FilePool.ReleaseLent();
    }
    // The pool's copy goes whether or not the image could be made.
    g.m_FilePool.Remove(path);
    if (image == nullptr) {
        DebugPrint("ASynckLoadCookPack( %s ): not a pack, files are read from their places\n",
                   path);
        m_bPackRefused = 1;
        m_nPackLoad = 0;
        return true;
    }
    CSafeFile::SetCCLm(image, kCookPackSlot);
    m_pPack = image;
    return true;
}

bool CCookNote::IsCookPackReady() const
{
    return m_nPackLoad == 0 || m_pPack != nullptr;
}

// True only while the file has yet to reach the pool and the pool is still reading.
bool CCookNote::IsCookPackLoading()
{
    if (m_szPack[0] == '\0' || m_pPack != nullptr || m_bPackRefused != 0) {
        return false;
    }
    char path[256];
    PackPath(m_szPack, path, sizeof(path));
    CFilePool& pool = g_pGlobal->m_FilePool;
    return pool.Find(path) < 0 && pool.Step() == CFilePool::kReading;
}

void CCookNote::ReleaseCookPack()
{
    if (m_pPack == nullptr) {
        return;
    }
    CGlobal& g = *g_pGlobal;
    char path[256];
    PackPath(m_szPack, path, sizeof(path));
    if (g.m_FilePool.Find(path) < 0) {
        while (g.m_FilePool.Step() == CFilePool::kReading) {
            ASynckLoadCookPack();
            SleepMicro(kReleaseWaitUs);
        }
    }
    g.m_FilePool.Remove(path);
    CSafeFile::SetCCLm(nullptr, kCookPackSlot);
    CSafeFile::DeleteCCLm(m_pPack);
    DebugPrint("ReleaseCookPack( %s )\n", m_szPack);
    m_pPack = nullptr;
}
