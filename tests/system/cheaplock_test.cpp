#include "system/cheaplock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// Threads that take the lock nested, two deep, and update plain counters at
// both depths: every update survives only when the inner Leave keeps the lock
// and the outer one hands it over, sleepers included.
TEST(CHeapLock, NestedHoldsExcludeOtherThreads)
{
    CHeapLock lock;
    int64_t outer = 0;
    int64_t inner = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                lock.Enter();
                lock.Enter();
                inner = inner + 1;
                lock.Leave();
                outer = outer + 1;
                lock.Leave();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(inner, int64_t{kThreads} * kRounds);
    EXPECT_EQ(outer, int64_t{kThreads} * kRounds);
}

TEST(CHeapLock, FreeForAnotherThreadAfterMatchingLeaves)
{
    CHeapLock lock;
    lock.Enter();
    lock.Enter();
    lock.Leave();
    lock.Leave();
    bool taken = false;
    std::thread([&] {
        lock.Enter();
        taken = true;
        lock.Leave();
    }).join();
    EXPECT_TRUE(taken);
}

// The first thread to take the lock is favoured and later takes it without
// the lock word: another thread must still wait until it leaves, and then
// see what it wrote.
TEST(CHeapLock, FavouredHolderKeepsOtherThreadsOut)
{
    CHeapLock lock;
    lock.Enter();
    lock.Leave();
    lock.Enter();
    std::atomic<bool> trying{false};
    std::atomic<bool> entered{false};
    int64_t written = 0;
    int64_t seen = 0;
    std::thread other([&] {
        trying = true;
        lock.Enter();
        entered = true;
        seen = written;
        lock.Leave();
    });
    // Give the other thread the processor while it tries to enter.
    while (!trying) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 1000; ++i) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(entered);
    written = 42;
    lock.Leave();
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(seen, 42);
    // The favour was given back: the favoured thread takes the lock again.
    lock.Enter();
    lock.Leave();
}
