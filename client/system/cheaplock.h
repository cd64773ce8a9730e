#pragma once

#include <atomic>
#include <cstdint>

// The core heap's lock: a critical section that the owning thread may enter
// again (the movable-block calls hold it around New and Del), free once
// every Enter has had its Leave. Taking it free costs one atomic compare-
// and-swap, leaving it one exchange. A thread that finds it held sleeps on the lock word
// until the holder leaves.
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
        uint32_t expected = kFree;
        if (!m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                             std::memory_order_relaxed)) {
            Wait();
        }
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }

    void Leave()
    {
        if (--m_depth != 0) {
            return;
        }
        m_owner.store(nullptr, std::memory_order_relaxed);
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

    std::atomic<uint32_t> m_state{kFree};
    std::atomic<const void*> m_owner{nullptr};
    uint32_t m_depth = 0; // Enters without their Leave, by the owner only
};
