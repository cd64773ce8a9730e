/*
 * Records drawing commands in two rows on the game thread and has a render thread replay them. A
 * row is opened, filled by Push and TakeData, handed over by Submit and reclaimed by Sync, which
 * also settles object references and postponed releases. m_ready carries the ownership: 0 is idle,
 * 1 handed over, 2 being replayed. Request uses the same thread to run a single function while the
 * caller waits. Each kind of work is published first and then announced through the bell counter,
 * on which the render thread sleeps.
 */
#include "platform/cdrawcue.h"

#include <chrono>

#include "host/device/host_device_constants.h"
#include "platform/cwindow.h"
#include "platform/draw_cue_wait.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

// Copies are kept 16-byte aligned so the replay may read floats in place.
constexpr uint64_t kCopyAlign = 16;

bool IsRowIndex(int32_t row)
{
    return row == 0 || row == 1;
}

} // namespace

// Calling it again while the thread runs changes nothing. The thread starts last, after both rows
// have their memory, and m_stop goes back to 0 so that the queue can start again after Exit.
bool CDrawCue::Init(CWindow* owner)
{
    if (m_thread.joinable()) {
        return true;
    }
    m_owner = owner;
    m_open = 0;
    m_stop.store(0);
    for (int32_t row = 0; row < 2; ++row) {
        m_count[row] = 0;
        m_submitted[row] = false;
        m_ready[row].store(0);
        m_cursor[row].store(0);
        m_cmd[row] = static_cast<stCueCommand*>(
            CPU::New(kRowCapacity * static_cast<int32_t>(sizeof(stCueCommand)), "CUE"));
        m_data[row].Init(kDataBytes);
    }
    // Exit also copes with a half-built queue: it skips the thread that was never started and
    // frees whichever command rows were obtained.
    if (m_cmd[0] == nullptr || m_cmd[1] == nullptr || m_data[0].m_size < kDataBytes ||
        m_data[1].m_size < kDataBytes) {
        DebugPrint("CDrawCue::Init: no memory for the render queue\n");
        Exit();
        return false;
    }
    m_thread = std::thread([this] {
        m_renderId.store(std::this_thread::get_id());
        RenderThread();
    });
    return true;
}

void CDrawCue::Exit()
{
    // The rows go first, while the render thread still runs the device
    // work of the releases that waited for them.
    Sync(0);
    Sync(1);
    if (m_thread.joinable()) {
        // m_stop goes from 0 to 1 when the end is asked for and to 2 when the render thread leaves
        // its loop. If it is already 2, storing 1 would wait for an answer that nobody gives.
        if (m_stop.load(std::memory_order_acquire) != 2) {
            m_stop.store(1, std::memory_order_release);
            // The render thread sleeps on the bell, not on m_stop, so without this ring it might
            // not notice the request.
            Ring();
            int32_t state;
            while ((state = m_stop.load(std::memory_order_acquire)) == 1) {
                m_stop.wait(state, std::memory_order_acquire);
            }
        }
        m_thread.join();
        m_renderId.store(std::thread::id());
    }
    m_open = 0;
    for (int32_t row = 0; row < 2; ++row) {
        m_ready[row].store(0);
        m_cursor[row].store(0);
        m_count[row] = 0;
        m_submitted[row] = false;
        if (m_cmd[row] != nullptr) {
            CPU::Del(m_cmd[row]);
            m_cmd[row] = nullptr;
        }
        m_data[row].Rewind();
        m_data[row].Release();
    }
}

void CDrawCue::Open(int32_t row)
{
    if (!IsRowIndex(row)) {
        return;
    }
    // Set even when the row is refused below, so that later pushes fail on the submitted row
    // instead of landing in the row opened before.
    m_open = row;
    if (m_submitted[row]) {
        // Its commands belong to the render thread until the row is closed.
        DebugPrint("CDrawCue::Open: row %d is still submitted\n", row);
        return;
    }
    // Commands left from before the list opened are dropped, and with them
    // their hold on the objects they name.
    ReleaseRow(row);
}

// Stores one command in the open row, or answers false and stores none. Data that the listed kinds
// point to is copied into the row's own block, so the caller may reuse its memory at once.
// Parameters w1 to w7 end up in w[0] to w[6].
bool CDrawCue::Push(int32_t kind, uint64_t w1, uint64_t w2, uint64_t w3, uint64_t w4,
                    uint64_t w5, uint64_t w6, uint64_t w7)
{
    int32_t row = m_open;
    if (m_cmd[row] == nullptr || m_submitted[row] || m_count[row] >= kRowLimit) {
        return false;
    }
    auto copy = [this, row](uint64_t source, uint64_t bytes) -> uint64_t {
        void* target = source != 0 ? TakeAligned(row, bytes) : nullptr;
        if (target == nullptr) {
            return 0;
        }
        std::memcpy(target, CuePointer<const void>(source), static_cast<size_t>(bytes));
        return CueWord(target);
    };

    switch (kind) {
    case 18:
        w2 = copy(w2, 64);
        if (w2 == 0) {
            return false;
        }
        break;
    case 13: {
        int32_t vertices = HostPrimVertexCount(static_cast<uint32_t>(w1), CueInt(w2));
        if (w1 == HostPrim::PointList || vertices <= 0 || CueInt(w4) <= 0) {
            return false;
        }
        // The size is the vertex count times w4 bytes: 6 vertices of 24 bytes take 144. The
        // product is formed in 64 bits, so TakeAligned can refuse an oversized one before it is
        // narrowed.
        w3 = copy(w3, static_cast<uint64_t>(vertices) * static_cast<uint32_t>(w4));
        if (w3 == 0) {
            return false;
        }
        break;
    }
    case 12: {
        int32_t indices = HostPrimVertexCount(static_cast<uint32_t>(w1), CueInt(w3));
        if (w1 == HostPrim::PointList || indices <= 0 || CueInt(w2) <= 0 || CueInt(w7) <= 0) {
            return false;
        }
        // Indices take 2 bytes each and vertices w7 bytes each: 6 indices need 12 bytes, 4
        // vertices of 32 bytes need 128. The second copy is tried only after the first succeeds,
        // so testing w6 covers both.
        w4 = copy(w4, static_cast<uint64_t>(indices) * 2);
        w6 = w4 != 0 ? copy(w6, static_cast<uint64_t>(CueInt(w2)) * static_cast<uint32_t>(w7)) : 0;
        if (w6 == 0) {
            return false;
        }
        break;
    }
    case 10:
    case 123: {
        int32_t registers = CueInt(w3);
        if (registers <= 0 || w2 == 0) {
            return false;
        }
        // A single register is four floats, which fit in w4 to w7, so it takes no room in the data
        // block and the kind changes to tell the two layouts apart. Three registers would copy 48
        // bytes.
        if (registers == 1) {
            float values[4];
            std::memcpy(values, CuePointer<const void>(w2), sizeof(values));
            kind = kind == 10 ? 16 : 122;
            w2 = 0;
            w3 = 0;
            w4 = CueWord(values[0]);
            w5 = CueWord(values[1]);
            w6 = CueWord(values[2]);
            w7 = CueWord(values[3]);
        } else {
            w2 = copy(w2, static_cast<uint64_t>(registers) * 16);
            if (w2 == 0) {
                return false;
            }
        }
        break;
    }
    default:
        break;
    }

    // Counted only once the command is certain to be stored.
    if (kind == 2 && w2 != 0) {
        ++CuePointer<CQueueRef>(w2)->m_queueRefs;
    } else if (kind == 3 && w6 != 0) {
        ++CuePointer<CQueueRef>(w6)->m_queueRefs;
    }
    stCueCommand& command = m_cmd[row][m_count[row]];
    command.kind = kind;
    command.pad = 0;
    command.w[0] = w1;
    command.w[1] = w2;
    command.w[2] = w3;
    command.w[3] = w4;
    command.w[4] = w5;
    command.w[5] = w6;
    command.w[6] = w7;
    ++m_count[row];
    return true;
}

void CDrawCue::Submit(int32_t row)
{
    if (!IsRowIndex(row) || m_cmd[row] == nullptr) {
        return;
    }
    // An empty row is closed to Push as well, but it is not handed over: m_ready stays 0, so Sync
    // reopens it without waiting.
    m_submitted[row] = true;
    if (m_count[row] <= 0) {
        return;
    }
    m_cursor[row].store(0, std::memory_order_relaxed);
    // This release store publishes the commands, their count and the cursor to the render thread,
    // so it must follow all writes to the row.
    m_ready[row].store(1, std::memory_order_release);
    Ring();
}

void CDrawCue::Sync(int32_t row)
{
    if (!IsRowIndex(row)) {
        return;
    }
    int32_t ready = m_ready[row].load(std::memory_order_acquire);
    if (ready != 0) {
        const auto start = std::chrono::steady_clock::now();
        // A row may pass from 1 to 2 before it reaches 0, so a single wake-up does not prove that
        // the replay is over.
        do {
            m_ready[row].wait(ready, std::memory_order_acquire);
        } while ((ready = m_ready[row].load(std::memory_order_acquire)) != 0);
        AddDrawCueWait(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count());
    }
    ReleaseRow(row);
}

void CDrawCue::FlushStates(int32_t row)
{
    if (!IsRowIndex(row) || m_cmd[row] == nullptr) {
        return;
    }
    // A row the render thread has not claimed yet is taken back; one it
    // replays stays its own until it is done. Callers flush only while no
    // row is submitted, so that wait is a caller's fault and rare: it polls
    // the window's clock as the game's other waits for the device do.
    int32_t handedOver = 1;
    if (!m_ready[row].compare_exchange_strong(handedOver, 0, std::memory_order_acq_rel) &&
        handedOver != 0) {
        DebugPrint("CDrawCue::FlushStates: row %d is being replayed; waiting for it\n", row);
        while (m_ready[row].load(std::memory_order_acquire) != 0) {
            m_owner->GetClock()->Sleep(1);
        }
    }
    // Must come before ReleaseRow, which sets the row's command count to 0.
    if (HasStates(row)) {
        Call([this, row] { ApplyStates(row); });
    }
    ReleaseRow(row);
    m_data[row].Rewind();
}

// Runs the release at once if no stored command refers to the object. Otherwise it waits for every
// row that holds commands, whichever of them names the object: with both filled, rows is 3,
// becomes 2 after row 0 is released, and the release runs after row 1.
void CDrawCue::ReleaseWhenUnused(const CQueueRef& object, Release release, uint64_t w1,
                                 uint64_t w2, uint64_t w3)
{
    uint8_t rows = 0;
    if (object.m_queueRefs != 0) {
        for (int32_t row = 0; row < 2; ++row) {
            rows |= m_count[row] > 0 ? static_cast<uint8_t>(1 << row) : 0;
        }
    }
    if (rows == 0) {
        const uint64_t words[3] = {w1, w2, w3};
        release(m_owner, words);
        return;
    }
    m_releases.push_back({release, {w1, w2, w3}, rows});
}

// Empties a row and runs the releases that waited for it last. The render thread must be done with
// the row, because its commands are read and its count is reset without a lock.
void CDrawCue::ReleaseRow(int32_t row)
{
    for (int32_t i = 0; i < m_count[row]; ++i) {
        const stCueCommand& command = m_cmd[row][i];
        // These are the w2 and w6 that Push counted for kinds 2 and 3; the two places must agree,
        // or references would be left over or dropped twice.
        uint64_t word = command.kind == 2 ? command.w[1] : command.kind == 3 ? command.w[5] : 0;
        if (word != 0) {
            CQueueRef* ref = CuePointer<CQueueRef>(word);
            if (ref->m_queueRefs > 0) {
                --ref->m_queueRefs;
            }
        }
    }
    m_count[row] = 0;
    m_cursor[row].store(0, std::memory_order_relaxed);
    m_submitted[row] = false;
    const uint8_t bit = static_cast<uint8_t>(1 << row);
    size_t i = 0;
    while (i < m_releases.size()) {
        m_releases[i].rows &= static_cast<uint8_t>(~bit);
        if (m_releases[i].rows != 0) {
            ++i;
            continue;
        }
        // Taken out before it runs: a release may ask for another.
        stRelease due = m_releases[i];
        // The index stays put because the next entry moves into this place. The size is read again
        // each round, so entries added by a release are visited too.
        m_releases.erase(m_releases.begin() + static_cast<std::ptrdiff_t>(i));
        due.release(m_owner, due.words);
    }
}

void* CDrawCue::TakeAligned(int32_t row, uint64_t bytes)
{
    if (bytes == 0 || bytes > static_cast<uint64_t>(kDataBytes)) {
        return nullptr;
    }
    // Rounds up to a multiple of 16: 20 bytes become 35 with the low four bits cleared, which is
    // 32. The limit checked above keeps the sum and the cast in range.
    uint64_t rounded = (bytes + kCopyAlign - 1) & ~(kCopyAlign - 1);
    return m_data[row].Take(static_cast<int32_t>(rounded));
}

// The memory belongs to the open row, and a submitted row gives none because the render thread may
// be reading it.
void* CDrawCue::TakeData(int32_t bytes)
{
    if (bytes <= 0 || m_submitted[m_open]) {
        return nullptr;
    }
    return TakeAligned(m_open, static_cast<uint64_t>(bytes));
}

void CDrawCue::Ring()
{
    m_bell.fetch_add(1, std::memory_order_release);
    m_bell.notify_one();
}

// There is one request slot, so only one caller may use it at a time. The render thread must not
// call this itself: only its loop clears m_request, and it would wait forever.
void CDrawCue::Request(void (*function)(void*), void* argument)
{
    m_requestFunction = function;
    m_requestArgument = argument;
    m_request.store(1, std::memory_order_release);
    Ring();
    int32_t waiting;
    while ((waiting = m_request.load(std::memory_order_acquire)) != 0) {
        m_request.wait(waiting, std::memory_order_acquire);
    }
}

void CDrawCue::RenderThread()
{
    for (;;) {
        // Read before looking for work: anything announced after this point changes the counter,
        // and the wait at the end then returns at once instead of missing it.
        uint32_t bell = m_bell.load(std::memory_order_acquire);
        if (m_request.load(std::memory_order_acquire) != 0) {
            m_requestFunction(m_requestArgument);
            m_request.store(0, std::memory_order_release);
            m_request.notify_all();
            continue;
        }
        // Rows still handed over are not replayed once a stop is seen, which is why Exit syncs
        // both rows before asking for it.
        if (m_stop.load(std::memory_order_acquire) != 0) {
            m_stop.store(2, std::memory_order_release);
            m_stop.notify_all();
            return;
        }
        // Row 1 is looked at before row 0: the game thread submits list 0
        // before list 1, so a row 1 seen here comes with its row 0, which is
        // then replayed first. A row 1 handed over later waits for the next
        // pass, behind a row 0 that may have come with it.
        const bool secondWaiting = m_ready[1].load(std::memory_order_acquire) == 1;
        bool worked = false;
        for (int32_t row = 0; row < (secondWaiting ? 2 : 1); ++row) {
            int32_t handedOver = 1;
            // Changing 1 to 2 in one step claims the row. FlushStates changes 1 to 0 the same way,
            // so only one of them can win it.
            if (m_ready[row].compare_exchange_strong(handedOver, 2, std::memory_order_acq_rel)) {
                Replay(row);
                m_cursor[row].store(m_count[row], std::memory_order_relaxed);
                // Gives the row back to the waiting thread, which may empty it immediately, so
                // nothing of the row may be touched after this store except the notification.
                m_ready[row].store(0, std::memory_order_release);
                m_ready[row].notify_all();
                worked = true;
            }
        }
        if (!worked) {
            m_bell.wait(bell, std::memory_order_acquire);
        }
    }
}
