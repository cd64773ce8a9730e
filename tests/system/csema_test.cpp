/*
 * Pins down the lock's state numbers and ownership rules: 0 is not created, 1 is free and 2 is
 * held. Each test takes a fresh CSema through WaitSema, SignalSema and Destroy, some calling
 * CreateSema first, and reads the return codes and m_state. The holder may enter again, so only a
 * second thread can show whether the lock is really free, and FreeForOthers supplies that thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "system/csema.h"

namespace {

// Whether another thread could enter the lock's critical section right now.
bool FreeForOthers(CSema& lock)
{
    bool taken = false;
    // The probe needs its own thread because TryEnter would also succeed for a caller that already
    // holds the lock. The join makes sure taken is written before it is read.
    std::thread([&] {
        taken = lock.m_cs.TryEnter();
        if (taken) {
            lock.m_cs.Leave();
        }
    }).join();
    return taken;
}

TEST(CSema, StatesThroughCreateWaitSignalAndDestroy)
{
    CSema lock;
    EXPECT_EQ(lock.m_state, 0);
    EXPECT_EQ(lock.Destroy(), 0) << "never created";

    EXPECT_EQ(CreateSema(&lock, "TEST"), 1);
    EXPECT_EQ(lock.m_state, 1);
    EXPECT_EQ(SignalSema(&lock, 1), 2) << "nobody holds it";
    EXPECT_EQ(lock.m_state, 1);

    EXPECT_EQ(WaitSema(&lock, -1), 1);
    EXPECT_EQ(lock.m_state, 2);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(lock.IsBusy(), 0);
    EXPECT_EQ(SignalSema(&lock, 1), 1);
    EXPECT_EQ(lock.m_state, 1);
    EXPECT_FALSE(lock.IsHeld());
}

TEST(CSema, WaitOnALockNeverCreatedCreatesAndHoldsIt)
{
    CSema lock;
    EXPECT_EQ(WaitSema(&lock, 0), 1);
    EXPECT_EQ(lock.m_state, 2);
    EXPECT_FALSE(FreeForOthers(lock));
    EXPECT_EQ(SignalSema(&lock, 1), 1);
    EXPECT_TRUE(FreeForOthers(lock));
}

TEST(CSema, NestedWaitsOfTheHolderNeedAsManySignals)
{
    CSema lock;
    CreateSema(&lock, "NEST");
    WaitSema(&lock, -1);
    WaitSema(&lock, -1);
    EXPECT_EQ(SignalSema(&lock, 1), 1);
    EXPECT_TRUE(lock.IsHeld()) << "the outer wait still holds it";
    EXPECT_FALSE(FreeForOthers(lock));

    int answer = 0;
    std::thread([&] { answer = SignalSema(&lock, 1); }).join();
    EXPECT_EQ(answer, 2) << "another thread cannot release it";
    EXPECT_TRUE(lock.IsHeld());

    EXPECT_EQ(SignalSema(&lock, 1), 1);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(FreeForOthers(lock));
}

TEST(CSema, DestroyReleasesAHeldLock)
{
    CSema lock;
    WaitSema(&lock, -1);
    // With two waits outstanding, Destroy has to undo both levels; leaving one would keep other
    // threads out.
    WaitSema(&lock, -1);
    EXPECT_EQ(lock.Destroy(), 1);
    EXPECT_EQ(lock.m_state, 0);
    EXPECT_TRUE(FreeForOthers(lock));
}

TEST(CSema, TwoThreadsOnALockNeverCreatedExcludeEachOther)
{
    CSema lock;
    int counter = 0;
    auto work = [&] {
        // Neither thread creates the lock beforehand, so the first waits may race to create it.
        // The plain increment loses counts if both threads get in together, hence exactly 2 *
        // 20000.
        for (int i = 0; i < 20000; ++i) {
            WaitSema(&lock, -1);
            counter = counter + 1;
            SignalSema(&lock, 1);
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_EQ(lock.m_state, 1);
}

} // namespace
