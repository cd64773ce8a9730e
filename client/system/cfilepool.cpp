/*
 * Keeps whole files in memory under their name keys and drops the least recently used when room is
 * needed. An entry is spread over parallel arrays, and a non-null m_data marks it as taken. Load
 * reads a file in at once, whereas LoadAsync starts a read into a separate block, which a later
 * Step passes through file-cache slot 0 into Load. Use lends an entry through that same slot, and
 * m_lent remembers which one, because the lend has to end before the block is freed.
 */
#include "system/cfilepool.h"

#include <cstring>
#include <string>

#include "system/async_read.h"
#include "system/ccc.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"
#include "system/file_names.h"
#include "system/pack_cache_link.h"

// Overwrites the pointers without freeing them, so it suits a pool that holds no blocks; Clear is
// what gives blocks back.
void CFilePool::Init()
{
    for (int i = 0; i < kEntries; ++i) {
        m_data[i] = nullptr;
        m_size[i] = 0;
        m_stamp[i] = 0;
        m_name[i][0] = '\0';
    }
    m_lent = -1;
    m_limit = kEntries;
    m_loadName[0] = '\0';
    m_loadState = kIdle;
    m_loadStatus = 0;
    m_loadSize = 0;
    m_loadBlock = nullptr;
}

void CFilePool::Stamp(int index)
{
    m_stamp[index] = PackClockNow();
}

int CFilePool::Find(const char* path) const
{
    if (path == nullptr || path[0] == '\0') {
        return -1;
    }
    std::string key = GetBaseName(path);
    for (int i = 0; i < kEntries; ++i) {
        if (m_data[i] != nullptr && NameKeyEquals(key, m_name[i], kNameSize)) {
            return i;
        }
    }
    return -1;
}

int CFilePool::CountUsed() const
{
    return kEntries - CountFree();
}

int CFilePool::CountFree() const
{
    int free = 0;
    for (const void* data : m_data) {
        free += data == nullptr ? 1 : 0;
    }
    return free;
}

int CFilePool::Oldest() const
{
    int oldest = -1;
    for (int i = 0; i < kEntries; ++i) {
        if (m_data[i] != nullptr && (oldest < 0 || m_stamp[i] <= m_stamp[oldest])) {
            oldest = i;
        }
    }
    return oldest;
}

int CFilePool::Load(const char* path, uint32_t size, int32_t placement)
{
    // With a limit of 0 nothing is pooled. Leaving here also means the eviction further down finds
    // an entry to drop, since reaching a limit of 1 or more takes at least one entry in use.
    if (m_limit == 0 || path == nullptr) {
        return 0;
    }
    int found = Find(path);
    if (found >= 0) {
        Stamp(found);
        return 1;
    }
    std::string key = GetBaseName(path);
    if (key.empty() || key.size() >= static_cast<size_t>(kNameSize)) {
        DebugPrint("FilePool: \"%s\" has no name key that fits\n", path);
        return 0;
    }
    if (size == 0) {
        int32_t fileSize = CSafeFile::GetFileSize(path);
        size = fileSize > 0 ? static_cast<uint32_t>(fileSize) : 0;
    }
    if (size == 0) {
        return 0;
    }
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        return 0;
    }
    int index = -1;
    for (int i = 0; i < kEntries; ++i) {
        if (m_data[i] == nullptr) {
            index = i;
        }
    }
    // Drops one entry per load: with 20 in use and a limit of 10, there are 20 again afterwards
    // until Shrink runs. Dropping before the allocation lets the new block use the freed memory,
    // and the old entry stays gone even if the load then fails.
    if (index < 0 || CountUsed() >= m_limit) {
        index = Oldest();
        Free(index);
    }
    void* block =
        CPU::New(static_cast<int32_t>(size), "FilePool", placement, nullptr, 1, nullptr);
    if (block == nullptr) {
        DebugPrint("FilePool: no room for \"%s\" (%u bytes)\n", path, size);
        file.Close();
        return 0;
    }
    int32_t got = file.Read(block, 1, static_cast<int32_t>(size));
    file.Close();
    // A short read discards the block. The entry is filled in only after the full count has
    // arrived, so Find never meets a partly read file.
    if (got != static_cast<int32_t>(size)) {
        DebugPrint("FilePool: \"%s\" gave %d of %u bytes\n", path, got, size);
        CPU::Del(block);
        return 0;
    }
    m_data[index] = block;
    m_size[index] = size;
    std::memcpy(m_name[index], key.c_str(), key.size() + 1);
    Stamp(index);
    return 1;
}

int CFilePool::LoadAsync(const char* path)
{
    // Takes in a finished read first, so that the lookup below can find it and a new read is not
    // turned away.
    Step();
    if (m_limit == 0 || path == nullptr) {
        return 0;
    }
    int found = Find(path);
    if (found >= 0) {
        Stamp(found);
        return 2;
    }
    if (m_loadState == kReading) {
        return -1;
    }
    m_loadState = kIdle;
    m_loadStatus = 0;
    m_loadName[0] = '\0';
    std::string key = GetBaseName(path);
    int32_t size = CSafeFile::GetFileSize(path);
    if (size <= 0 || key.empty() || key.size() >= static_cast<size_t>(kNameSize)) {
        return 0;
    }
    FreeLoadBlock();
    m_loadBlock = CPU::NewBack(size, "CFL_ASYNC");
    if (m_loadBlock == nullptr) {
        DebugPrint("FilePool: no room to read \"%s\" ahead (%d bytes)\n", path, size);
        m_loadState = kFailed;
        return -1;
    }
    // The read fills m_loadBlock and reports through m_loadStatus, so the block and this object
    // must stay in place until the status changes.
    if (AsyncRead(path, m_loadBlock, size, &m_loadStatus, nullptr, nullptr) < 0) {
        m_loadState = kFailed;
        FreeLoadBlock();
        return -1;
    }
    m_loadState = kReading;
    m_loadSize = static_cast<uint32_t>(size);
    std::memcpy(m_loadName, key.c_str(), key.size() + 1);
    return 1;
}

void CFilePool::FreeLoadBlock()
{
    if (m_loadBlock != nullptr) {
        CPU::Del(m_loadBlock);
        m_loadBlock = nullptr;
    }
}

int32_t CFilePool::Step()
{
    if (m_loadState == kReading && m_loadStatus == 1) {
        m_loadState = kDone;
        // The pool's own lend has to end first, because the finished block goes through the same
        // slot.
        ReleaseLent();
        if (ClaimFileCacheSlot(m_loadName, m_loadSize, m_loadBlock, 0) != 0) {
            m_loadState = kFailed;
        } else {
            // Opens the file by its name key while slot 0 offers the bytes already read, so the
            // ordinary load path copies them into a pool block.
            if (Load(m_loadName, m_loadSize, CPU::kPlaceBack) == 0) {
                m_loadState = kFailed;
            }
            // Keeps the file from being dropped early; the next call that finds and stamps it
            // gives it a normal age again. After a failed Load there is no entry and this does
            // nothing.
            Pin(m_loadName);
            ReleaseFileCacheSlot(0);
        }
        FreeLoadBlock();
    } else if (m_loadState == kReading && m_loadStatus == -1) {
        m_loadState = kFailed;
        FreeLoadBlock();
    }
    return m_loadState;
}

const void* CFilePool::Get(const char* path, uint32_t* size)
{
    int index = Find(path);
    if (index < 0) {
        return nullptr;
    }
    Stamp(index);
    if (size != nullptr) {
        *size = m_size[index];
    }
    return m_data[index];
}

bool CFilePool::Use(const char* path)
{
    int index = Find(path);
    if (index < 0) {
        return false;
    }
    Stamp(index);
    ReleaseLent();
    if (ClaimFileCacheSlot(m_name[index], m_size[index], m_data[index], 0) != 0) {
        return false;
    }
    m_lent = index;
    return true;
}

void CFilePool::ReleaseLent()
{
    if (m_lent >= 0) {
        ReleaseFileCacheSlot(0);
        m_lent = -1;
    }
}

void CFilePool::Pin(const char* path)
{
    int index = Find(path);
    if (index >= 0) {
        m_stamp[index] = kPinnedStamp;
    }
}

bool CFilePool::Remove(const char* path)
{
    int index = Find(path);
    if (index < 0) {
        return false;
    }
    Free(index);
    return true;
}

void CFilePool::Free(int index)
{
    if (index < 0 || index >= kEntries) {
        return;
    }
    // The slot was claimed with this block's address, so the lend ends before the delete.
    if (index == m_lent) {
        ReleaseLent();
    }
    if (m_data[index] != nullptr) {
        CPU::Del(m_data[index]);
    }
    m_data[index] = nullptr;
    m_size[index] = 0;
    m_stamp[index] = 0;
    m_name[index][0] = '\0';
}

void CFilePool::Clear()
{
    for (int i = 0; i < kEntries; ++i) {
        Free(i);
    }
    DebugPrint("\n * FilePool Clear\n\n");
}

void CFilePool::SetLimit(int n)
{
    // Clamps to the range 0 to 84: 100 gives 84 and -3 gives 0. Entries beyond a lowered limit
    // stay until Shrink.
    m_limit = n > kEntries - 1 ? kEntries : (n < 0 ? 0 : n);
}

void CFilePool::Shrink()
{
    while (CountUsed() > m_limit) {
        Free(Oldest());
    }
}

void CFilePool::MarkMovable()
{
    // A reference, so that the address registered is that of the array element and not of a local
    // copy.
    for (void*& data : m_data) {
        if (data != nullptr) {
            CPU::RegisterMovable(&data, nullptr, "FilePool-AML");
        }
    }
}

void CFilePool::ForgetHandles()
{
    for (void* data : m_data) {
        if (data != nullptr) {
            CPU::ForgetMovable(data);
        }
    }
}

void CFilePool::MoveBlocks(int mode)
{
    for (int i = 0; i < kEntries; ++i) {
        if (m_data[i] != nullptr) {
            CCC::MoveBlock(&m_data[i], "FilePool-MVA", m_size[i], mode);
        }
    }
}
