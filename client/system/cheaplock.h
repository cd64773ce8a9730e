#pragma once

#include <atomic>
#include <cstdint>

#include "host/system/process_barrier.h"

// The core heap's lock: a critical section that the owning thread may enter
// again (the movable-block calls hold it around New and Del), free once
// every Enter has had its Leave.
//
// One thread, the first to take the lock, is favoured: it takes and leaves
// the lock with plain stores and loads, no atomic read-modify-write and no
// fence, since it makes nearly every call. Any other thread takes the lock
// word (one compare-and-swap when it is free; it sleeps on the word while it
// is held), then revokes the favour: it raises a flag, passes the heavy
// barrier that makes the favoured thread's light side a full barrier, and
// waits until the favoured thread is out. The favoured thread, finding the
// flag raised, queues for the lock word like any other. Without the heavy
// barrier no thread is favoured.
class CHeapLock {
public:
    CHeapLock() = default;
    CHeapLock(const CHeapLock&) = delete;
    CHeapLock& operator=(const CHeapLock&) = delete;

    void Enter()
    {
        const void* self = Self();
        // Only this thread ever stores its own mark here, so reading it back
        // means this thread holds the lock.
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_depth;
            return;
        }
        if (m_favoured.load(std::memory_order_relaxed) == self) {
            m_favouredIn.store(1, std::memory_order_relaxed);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            if (m_revoking.load(std::memory_order_acquire) == 0) {
                m_viaFavour = true;
                m_owner.store(self, std::memory_order_relaxed);
                m_depth = 1;
                return;
            }
            m_favouredIn.store(0, std::memory_order_release);
        }
        EnterWord(self);
    }

    void Leave()
    {
        if (--m_depth != 0) {
            return;
        }
        m_owner.store(nullptr, std::memory_order_relaxed);
        if (m_viaFavour) {
            m_viaFavour = false;
            m_favouredIn.store(0, std::memory_order_release);
            return;
        }
        if (m_revoked) {
            m_revoked = false;
            m_revoking.store(0, std::memory_order_release);
        }
        if (m_state.exchange(kFree, std::memory_order_release) == kContended) {
            m_state.notify_one();
        }
    }

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kContended = 2; // held, and a thread may be waiting

    // A mark unique to the calling thread while it runs.
    static const void* Self()
    {
        static thread_local const char mark = 0;
        return &mark;
    }

    // Takes the lock word; a thread other than the favoured one then revokes
    // the favour for as long as it holds the lock. The first thread to get
    // here becomes the favoured one: the favoured thread is named and read
    // only with the word held.
    void EnterWord(const void* self)
    {
        uint32_t expected = kFree;
        if (!m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
            Wait();
        }
        const void* favoured = m_favoured.load(std::memory_order_relaxed);
        if (favoured == nullptr && HostHeavyBarrierAvailable()) {
            m_favoured.store(self, std::memory_order_relaxed);
        } else if (favoured != nullptr && favoured != self) {
            m_revoking.store(1, std::memory_order_relaxed);
            HostHeavyBarrier();
            WaitFavouredOut();
            m_revoked = true;
        }
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }

    // The lock was held when Enter looked: marks it contended, so that the
    // holder's Leave wakes a sleeper, and sleeps until it is free. A thread
    // that takes it here keeps it marked contended, since others may still
    // be waiting.
    void Wait()
    {
        while (m_state.exchange(kContended, std::memory_order_acquire) != kFree) {
            m_state.wait(kContended, std::memory_order_relaxed);
        }
    }

    // The favoured thread leaves without a word to anyone, so this waits by
    // looking again: spinning at first, then yielding the processor.
    void WaitFavouredOut();

    std::atomic<uint32_t> m_state{kFree};
    std::atomic<const void*> m_owner{nullptr};
    std::atomic<const void*> m_favoured{nullptr};
    std::atomic<uint32_t> m_favouredIn{0}; // the favoured thread holds it, or is deciding
    std::atomic<uint32_t> m_revoking{0};   // another thread holds the lock word
    // Written by the owner only, while it holds the lock.
    uint32_t m_depth = 0; // Enters without their Leave
    bool m_viaFavour = false;
    bool m_revoked = false;
};
