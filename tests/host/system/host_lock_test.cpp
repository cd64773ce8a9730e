/*
 * Checks that the lock counts its entries, so two Enter calls need two Leave calls. The probes run
 * on other threads because the owner may enter again, and its own TryEnter would prove nothing.
 */
#include "host/system/host_lock.h"

#include <gtest/gtest.h>

#include <thread>

TEST(HostCriticalSection, NestedEnterIsFreeAfterMatchingLeaves)
{
    HostCriticalSection lock;
    lock.Enter();
    lock.Enter();

    bool takenWhileHeld = true;
    std::thread([&] { takenWhileHeld = lock.TryEnter(); }).join();
    EXPECT_FALSE(takenWhileHeld);

    lock.Leave();
    std::thread([&] { takenWhileHeld = lock.TryEnter(); }).join();
    EXPECT_FALSE(takenWhileHeld) << "one Leave of two must keep the lock held";

    lock.Leave();
    bool takenWhenFree = false;
    std::thread([&] {
        takenWhenFree = lock.TryEnter();
        if (takenWhenFree) {
            lock.Leave();
        }
    }).join();
    EXPECT_TRUE(takenWhenFree);
}
