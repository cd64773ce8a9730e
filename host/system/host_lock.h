#pragma once

#include <mutex>

// A lock with the semantics of a Win32 critical section: the owning thread
// may enter it again, and it is free once every Enter has had its Leave.
class HostCriticalSection {
public:
    void Enter() { m_mutex.lock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    void Leave() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};
