/*
 * Reads one file ahead into a heap block and later hands that block to the texture loader. Request
 * drives it over several calls: the first starts the read, calls during the read return -1, and
 * the call after it either loads the texture or drops the result. The state word is written by the
 * read itself, while OnRead records the byte count. The name kept by Prefetch decides whether the
 * block belongs to the file now asked for.
 */
#include "system/casyncmgr.h"

#include <cstring>
#include <string>

#include "system/async_read.h"
#include "system/cpu.h"
#include "system/debug_print.h"
#include "system/file_cache.h"
#include "system/file_names.h"
#include "system/pack_cache_link.h"

namespace {

// The lower-case base name without extension, cut to the name field.
std::string NameOf(const char* path)
{
    std::string name = LowerCasePath(GetBaseNameNoExt(path));
    // Leaves room for the closing null. Names that agree in their first 15 characters therefore
    // count as the same file.
    if (name.size() >= static_cast<size_t>(CAsyncMgr::kNameSize)) {
        name.resize(CAsyncMgr::kNameSize - 1);
    }
    return name;
}

} // namespace

void* CAsyncMgr::CreateBuffer(uint32_t size)
{
    if (m_pBuffer != nullptr && m_dwCapacity >= size) {
        return m_pBuffer;
    }
    // Also resets the state and the name, so a new block never passes for a finished read.
    DeleteBuffer();
    DebugPrint("CAsyncMgr::CreateBuffer(size=%d)\n", static_cast<int>(size));
    m_pBuffer = CPU::NewBack(static_cast<int32_t>(size), "AsyncMgr");
    if (m_pBuffer != nullptr) {
        m_dwCapacity = size;
    }
    return m_pBuffer;
}

bool CAsyncMgr::Prefetch(const char* path)
{
    if (m_pBuffer == nullptr) {
        return false;
    }
    m_nState = kReading;
    m_dwRead = 0;
    const std::string name = NameOf(path);
    std::memset(m_name, 0, sizeof(m_name));
    std::memcpy(m_name, name.data(), name.size());
    return AsyncRead(path, m_pBuffer, static_cast<int32_t>(m_dwCapacity), &m_nState, &OnRead,
                     this) >= 0;
}

int CAsyncMgr::OnRead(int ok, int bytes, int id, void* self)
{
    (void)id;
    static_cast<CAsyncMgr*>(self)->m_dwRead = ok != 0 && bytes > 0 ? static_cast<uint32_t>(bytes) : 0;
    return 0;
}

bool CAsyncMgr::IsPrefetched(const char* path) const
{
    return m_name[0] != '\0' && NameOf(path) == m_name;
}

int32_t CAsyncMgr::Request(uint32_t size, const char* path)
{
    if (CreateBuffer(size) == nullptr) {
        return -1;
    }
    if (m_nState == kIdle) {
        Prefetch(path);
        return -1;
    }
    if (m_nState == kReading) {
        return -1;
    }
    const bool ready = m_nState == kRead && IsPrefetched(path);
    // A finished read is used up by this call whether it matches or not, so after a mismatch or a
    // failure the next Request starts a fresh read.
    m_nState = kIdle;
    if (!ready) {
        return -1;
    }
    return LoadFromBuffer(path, m_dwRead, m_pBuffer, true);
}

int32_t CAsyncMgr::LoadFromBuffer(const char* path, uint32_t size, const void* buffer,
                                  bool keepLend)
{
    // The file cache lends slot 0 to one holder at a time: a lend in force
    // steps aside for the load and comes back after it.
    stFileCacheLend saved{};
    const bool restore = keepLend && GetFileCacheLend(&saved);
    if (restore) {
        ReleaseFileCacheSlot(0);
    }
    const std::string key = GetBaseName(path);
    const bool lent = ClaimFileCacheSlot(key.c_str(), size, buffer, 0) == 0;
    const stPackCacheLink& link = GetPackCacheLink();
    // The lend must be in force during this call, so that the loader can find the bytes under the
    // base name.
    const int32_t slot = link.loadTexture != nullptr ? link.loadTexture(path) : -1;
    if (lent) {
        ReleaseFileCacheSlot(0);
    }
    // Slot 0 has to be free again before the earlier lend can be put back.
    if (restore) {
        ClaimFileCacheSlot(saved.name, saved.size, saved.data, 0);
    }
    return slot;
}

void CAsyncMgr::DeleteBuffer()
{
    if (m_pBuffer != nullptr) {
        DebugPrint("CAsyncMgr::DeleteBuffer(size=%d)\n", static_cast<int>(m_dwCapacity));
        CPU::Del(m_pBuffer);
    }
    m_pBuffer = nullptr;
    m_nState = kIdle;
    m_dwCapacity = 0;
    m_dwReleaseMark = 0;
    std::memset(m_name, 0, sizeof(m_name));
}
