#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "host/system/host_lock.h"

// A named lock in the handheld's semaphore style: a critical section and a
// state word (0 not created, 1 free, 2 held). The name given at creation only
// tells the reader which lock is meant; it is not kept.
//
// The critical section exists from construction on, so "creating" a lock only
// marks it usable and two threads that both find a lock not yet created both
// end up on the same valid critical section. Waits of the holding thread
// nest: the lock is free again after the matching number of signals.
class CSema {
public:
    CSema() = default;
    ~CSema();
    CSema(const CSema&) = delete;
    CSema& operator=(const CSema&) = delete;

    // 0 when the lock was never created, else 1. A lock held by the calling
    // thread is released first; the state is 0 afterwards.
    int Destroy();
    bool IsHeld() const { return m_state.load() > 1; }
    // The handheld's query of a semaphore's waiting count; nothing waits here.
    int IsBusy() const { return 0; }

    std::atomic<int32_t> m_state{0};
    HostCriticalSection m_cs;

private:
    friend int WaitSema(CSema* lock, int32_t timeout);
    friend int SignalSema(CSema* lock, int32_t count);

    std::atomic<std::thread::id> m_owner{};
    int32_t m_depth = 0; // nested waits of the holder; touched only by it
};

// Marks the lock created and free; a lock already created is left as it is.
// Answers 1 (0 for a null lock).
int CreateSema(CSema* lock, const char* name);
// Takes the lock, creating it first when it never was ("SEMA"); the timeout
// (-1 = for ever) is accepted and ignored. Answers 1 (0 for a null lock).
int WaitSema(CSema* lock, int32_t timeout = -1);
// Releases one wait of the calling thread: 1 after releasing, 2 when the
// calling thread does not hold the lock (nothing released).
int SignalSema(CSema* lock, int32_t count = 1);
