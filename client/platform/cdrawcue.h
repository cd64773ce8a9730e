#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/cqueueref.h"
#include "system/clinearbuf.h"

class CWindow;

// One recorded command: a kind and seven words. Words are 64 bits wide so
// that pointers keep all their bits; 32-bit values are stored zero-extended
// and floats as their raw bits in the low half.
struct stCueCommand {
    int32_t kind;
    int32_t pad;
    uint64_t w[7]; // w[0] is the first argument
};
static_assert(sizeof(stCueCommand) == 64);

inline uint64_t CueWord(const void* pointer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}
inline uint64_t CueWord(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
inline uint64_t CueWord(int32_t value)
{
    return static_cast<uint32_t>(value);
}
inline uint64_t CueWord(uint32_t value)
{
    return value;
}
inline float CueFloat(uint64_t word)
{
    uint32_t bits = static_cast<uint32_t>(word);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
inline int32_t CueInt(uint64_t word)
{
    return static_cast<int32_t>(static_cast<uint32_t>(word));
}
template <class T> T* CuePointer(uint64_t word)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(word));
}

// The render command queue: two rows, row 0 for display list 0 (3D) and row
// 1 for display list 1 (2D). The game thread records into the open row and
// hands a finished row to the render thread, which replays it on the device
// and hands it back. Data that travels with a command is copied into the
// row's data buffer when recorded, so callers may reuse their memory at once.
//
// The hand-overs use the ready words and the stop word (atomics, release on
// the writer's side, acquire on the reader's) and wake the other side at
// once. A ready word is 1 while the row waits for the render thread and 2
// while the render thread replays it; from its claim until it clears the
// word only the render thread touches the row.
//
// Objects that recorded commands name carry a queue reference count
// (CQueueRef). Their owners let go of them through ReleaseWhenUnused, which
// holds the release back until no row can replay a command naming them.
//
// The render thread is also the device's thread: every device call the game
// thread makes at a quiet moment goes through Call, which runs the work
// there and waits for it.
class CDrawCue {
public:
    // Device work an owner leaves to the queue: called with the queue's
    // window and the words the owner gave.
    using Release = void (*)(CWindow* owner, const uint64_t* words);

    static constexpr int32_t kRowCapacity = 131072;
    static constexpr int32_t kRowLimit = 0x1FFFF; // commands a row accepts
    static constexpr int32_t kDataBytes = 16 * 1024 * 1024;

    CDrawCue() = default;
    ~CDrawCue() { Exit(); }
    CDrawCue(const CDrawCue&) = delete;
    CDrawCue& operator=(const CDrawCue&) = delete;

    // Allocates both rows ("CUE") and their data buffers and starts the
    // render thread. Answers false (nothing started) when memory is short.
    [[nodiscard]] bool Init(CWindow* owner);
    // Stops the render thread and frees both rows; harmless when stopped.
    void Exit();
    bool IsRunning() const { return m_thread.joinable(); }

    void Open(int32_t row);
    // Appends a command to the open row; false when it was dropped: the row
    // is full (131,071 commands), submitted and not yet released, or its
    // data buffer cannot hold the copy.
    bool Push(int32_t kind, uint64_t w1 = 0, uint64_t w2 = 0, uint64_t w3 = 0, uint64_t w4 = 0,
              uint64_t w5 = 0, uint64_t w6 = 0, uint64_t w7 = 0);
    // Hands a row that holds commands to the render thread.
    void Submit(int32_t row);
    // Waits until the render thread has replayed the row, then releases it.
    void Sync(int32_t row);
    // Applies the row's state commands that were not replayed on the device
    // at once and releases the row. A row still waiting for the render
    // thread is taken back (its draws are dropped); a row the render thread
    // is replaying is waited for first.
    void FlushStates(int32_t row);
    // Runs `release`(window, words) once no recorded command can name
    // `object`: at once when its count is 0, else when every row that holds
    // commands now has been released (replayed and closed, or flushed).
    void ReleaseWhenUnused(const CQueueRef& object, Release release, uint64_t w1 = 0,
                           uint64_t w2 = 0, uint64_t w3 = 0);

    // Runs `work` on the render thread and waits until it is done; runs it
    // at once on the render thread itself or while no render thread runs.
    template <class F> void Call(F&& work);
    bool OnRenderThread() const { return std::this_thread::get_id() == m_renderId.load(); }

    // Scratch bytes from the data buffer of the open row; they stay valid
    // until that row is released. Null when `bytes` is 0 or less, when the
    // buffer is full and while the open row is submitted.
    void* TakeData(int32_t bytes);

    int32_t OpenRow() const { return m_open; }
    int32_t Count(int32_t row) const { return m_count[row]; }
    // Bytes of copied data the row holds.
    int32_t DataBytes(int32_t row) const { return m_data[row].m_size - m_data[row].m_rest; }
    // Bytes of the row's data buffer still free.
    int32_t DataRest(int32_t row) const { return m_data[row].m_rest; }
    const stCueCommand* Commands(int32_t row) const { return m_cmd[row]; }
    bool IsReady(int32_t row) const { return m_ready[row].load(std::memory_order_acquire) != 0; }
    bool IsSubmitted(int32_t row) const { return m_submitted[row]; }

private:
    void RenderThread();
    void Replay(int32_t row);
    bool HasStates(int32_t row) const;
    void ApplyStates(int32_t row);
    // Lowers the counts the row's commands hold, empties the row and runs
    // the releases that waited for it.
    void ReleaseRow(int32_t row);
    // `bytes` of the row's data buffer, kept 16-byte aligned so the replay
    // may read floats in place; null when they do not fit.
    void* TakeAligned(int32_t row, uint64_t bytes);
    void Ring();
    void Request(void (*function)(void*), void* argument);

    CWindow* m_owner = nullptr;
    CLinearBuf m_data[2];
    int32_t m_open = 0;
    stCueCommand* m_cmd[2] = {nullptr, nullptr};
    int32_t m_count[2] = {0, 0};
    bool m_submitted[2] = {false, false}; // game thread: from Submit until released
    std::atomic<int32_t> m_stop{0}; // 0 running, 1 stop asked, 2 ended
    std::atomic<int32_t> m_ready[2] = {0, 0}; // 0 idle, 1 handed over, 2 replaying
    // The command the render thread is replaying; the count once it is done.
    std::atomic<int32_t> m_cursor[2] = {0, 0};

    struct stRelease {
        Release release;
        uint64_t words[3];
        uint8_t rows; // bit 0 row 0, bit 1 row 1: rows still to be released
    };
    std::vector<stRelease> m_releases; // game thread

    // Wakes the render thread: bumped after every hand-over.
    std::atomic<uint32_t> m_bell{0};
    // A Call waiting for the render thread: 1 until it has run.
    std::atomic<int32_t> m_request{0};
    void (*m_requestFunction)(void*) = nullptr;
    void* m_requestArgument = nullptr;
    std::thread m_thread;
    std::atomic<std::thread::id> m_renderId{};
};

template <class F> void CDrawCue::Call(F&& work)
{
    if (!m_thread.joinable() || OnRenderThread()) {
        work();
        return;
    }
    using Work = std::remove_reference_t<F>;
    Request([](void* argument) { (*static_cast<Work*>(argument))(); },
            const_cast<void*>(static_cast<const void*>(&work)));
}
