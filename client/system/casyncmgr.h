#pragma once

#include <cstdint>

// A read-ahead buffer: reads one picture file ahead into a heap block of its
// own and, at the next request for the same file, loads it as a texture from
// that block (lent to the file layer as file-cache slot 0), so that menus can
// fetch pictures one per logic step without waiting on the disc. The game
// shell's end-of-frame pass frees the block of every buffer that is not
// reading. Game thread only.
class CAsyncMgr {
public:
    static constexpr int kNameSize = 16;
    // States: the status word of the read.
    static constexpr int32_t kIdle = -2;
    static constexpr int32_t kReading = 0;
    static constexpr int32_t kRead = 1;
    static constexpr int32_t kFailed = -1;

    // Keeps the block when it holds `size` bytes, else replaces it. Null
    // when no block can be had.
    void* CreateBuffer(uint32_t size);
    // Starts the read of `path` into the block; false without a block or
    // when the read is refused.
    bool Prefetch(const char* path);
    // The block holds (or reads) this file: names compare without folder,
    // extension and case.
    bool IsPrefetched(const char* path) const;
    // A texture slot when the file was read ahead, else -1 (a read starts,
    // runs, failed, or was of another file).
    int32_t Request(uint32_t size, const char* path);
    // Loads a texture by name from `size` bytes at `buffer`; with `keepLend`
    // a lend of file-cache slot 0 in force is set aside and restored.
    static int32_t LoadFromBuffer(const char* path, uint32_t size, const void* buffer,
                                  bool keepLend);
    void DeleteBuffer();
    // Marks the buffer for release by its user; a new block or the
    // deletion clears the mark.
    void MarkRelease() { m_dwReleaseMark = 1; }
    uint32_t GetReleaseMark() const { return m_dwReleaseMark; }

    int32_t GetState() const { return m_nState; }
    void* GetBuffer() const { return m_pBuffer; }
    uint32_t GetCapacity() const { return m_dwCapacity; }

private:
    static int OnRead(int ok, int bytes, int id, void* self);

    char m_name[kNameSize] = {};
    void* m_pBuffer = nullptr;
    int32_t m_nState = kIdle;
    uint32_t m_dwReleaseMark = 0; // set by MarkRelease, cleared with the block
    uint32_t m_dwCapacity = 0;
    uint32_t m_dwRead = 0; // bytes the last read gave
};
