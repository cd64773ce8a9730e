/*
 * Implements a nesting lock on top of a critical section, with an atomic owner and state so that
 * other threads can look at them without entering it. Waiting and signalling both mark the lock
 * created first, so a prior CreateSema is optional.
 */
#include "system/csema.h"

#include "system/cpu.h"

namespace {

// Only a state of 0 is changed, so a lock that is free or held keeps its state.
void MarkCreated(CSema* lock)
{
    int32_t notCreated = 0;
    lock->m_state.compare_exchange_strong(notCreated, 1);
}

} // namespace

CSema::~CSema()
{
    if (m_state.load() != 0) {
        Destroy();
    }
}

int CSema::Destroy()
{
    if (m_state.load() == 0) {
        return 0;
    }
    // Each pass undoes one nested wait; at depth 3 the third signal clears the owner and ends the
    // loop.
    while (m_owner.load() == std::this_thread::get_id()) {
        SignalSema(this, 1);
    }
    if (m_state.load() > 1) {
        CPU::Print("CSema::Destroy: lock %p is held by another thread\n", static_cast<void*>(this));
    }
    m_state.store(0);
    return 1;
}

int CreateSema(CSema* lock, const char* name)
{
    (void)name;
    if (lock == nullptr) {
        CPU::Print("CreateSema: no lock\n");
        return 0;
    }
    MarkCreated(lock);
    return 1;
}

int WaitSema(CSema* lock, int32_t timeout)
{
    (void)timeout;
    if (lock == nullptr) {
        CPU::Print("WaitSema: no lock\n");
        return 0;
    }
    MarkCreated(lock);
    lock->m_cs.Enter();
    if (lock->m_depth == 0) {
        lock->m_owner.store(std::this_thread::get_id());
    }
    ++lock->m_depth;
    lock->m_state.store(2);
    return 1;
}

int SignalSema(CSema* lock, int32_t count)
{
    (void)count;
    if (lock == nullptr) {
        CPU::Print("SignalSema: no lock\n");
        return 0;
    }
    MarkCreated(lock);
    if (lock->m_owner.load() != std::this_thread::get_id()) {
        return 2;
    }
    // Owner and state are reset before leaving, since afterwards another thread may already have
    // entered and stored its own.
    if (--lock->m_depth == 0) {
        lock->m_owner.store(std::thread::id());
        lock->m_state.store(1);
    }
    lock->m_cs.Leave();
    return 1;
}
