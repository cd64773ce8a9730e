/*
 * Polls m_favouredIn until it reads zero; the acquire load pairs with Leave's release store,
 * making the favoured thread's writes visible.
 */
#include "system/cheaplock.h"

#include <thread>

#include <emmintrin.h>

void CHeapLock::WaitFavouredOut()
{
    constexpr uint32_t kSpins = 64;
    for (uint32_t tries = 0; m_favouredIn.load(std::memory_order_acquire) != 0; ++tries) {
        if (tries < kSpins) {
            _mm_pause();
        } else {
            std::this_thread::yield();
        }
    }
}
