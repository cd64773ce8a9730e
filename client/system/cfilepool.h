#pragma once

#include <cstdint>

#include "system/file_cache.h"

// The file pool: up to 84 whole files kept in memory under their name keys
// (the file cache's keys), for data shown again and again. A full pool drops
// the file used least recently. A pooled file is handed to the file layer by
// lending it as file-cache slot 0, so that ordinary opens read it from
// memory. Stamps are the game clock's step timer. Game thread only.
class CFilePool {
public:
    static constexpr int kEntries = 84;
    static constexpr int kNameSize = kFileCacheNameSize;
    // The stamp of an entry read ahead: newest until its first use.
    static constexpr uint32_t kPinnedStamp = 0xFFFFFFF0u;

    // Load states of the asynchronous load.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kReading = 1;
    static constexpr int32_t kDone = 2;
    static constexpr int32_t kFailed = 3;

    void Init();
    // Reads a whole file into the pool: `size` bytes (0: the file's size),
    // placed as for CPU::New. 1 pooled or already pooled, 0 failed.
    int Load(const char* path, uint32_t size, int32_t placement);
    // 2 already pooled, 1 read started, 0 no such file or limit 0, -1 a load
    // runs already or the read was refused.
    int LoadAsync(const char* path);
    // Takes a finished asynchronous load in; answers the load state.
    int32_t Step();
    int Find(const char* path) const;
    const void* Get(const char* path, uint32_t* size);
    // Lends the pooled file as file-cache slot 0; false when it is not
    // pooled or slot 0 is lent to another holder.
    bool Use(const char* path);
    // Ends the pool's lend of slot 0 (nothing when the pool holds none).
    void ReleaseLent();
    void Pin(const char* path);
    bool Remove(const char* path);
    void Free(int index);
    void Clear();
    void SetLimit(int n);
    int GetLimit() const { return m_limit; }
    int CountFree() const;
    void Shrink();

    // Block moves of the pack cache.
    void MarkMovable();
    void ForgetHandles();
    void MoveBlocks(int mode);

    int GetLent() const { return m_lent; }
    uint32_t GetStamp(int index) const { return m_stamp[index]; }
    const void* GetData(int index) const { return m_data[index]; }
    const char* GetName(int index) const { return m_name[index]; }

private:
    // The entry in use with the smallest stamp (the last of equal ones).
    int Oldest() const;
    int CountUsed() const;
    void Stamp(int index);
    void FreeLoadBlock();

    int32_t m_lent = -1;
    int32_t m_limit = kEntries;
    void* m_data[kEntries] = {};
    uint32_t m_size[kEntries] = {};
    uint32_t m_stamp[kEntries] = {};
    char m_name[kEntries][kNameSize] = {};
    char m_loadName[kNameSize] = {};
    int32_t m_loadState = kIdle;
    int32_t m_loadStatus = 0;
    uint32_t m_loadSize = 0;
    void* m_loadBlock = nullptr;
};
