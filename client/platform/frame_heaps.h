#pragma once

#include <cstdint>

#include "system/clinearbuf.h"
#include "system/cmallocv.h"

// The two small heaps of the window object. The frame heap hands out blocks
// that live until the end-of-frame pass rewinds it; the reserve heap serves
// scenario script buffers, window work blocks, the place-name window and the
// map effect placements. Blocks are 16-byte multiples. Game thread only.
class CFrameHeaps {
public:
    static constexpr int32_t kFrameHeapSize = 20480;
    static constexpr int32_t kReserveHeapSize = 0x40000;
    static constexpr int32_t kReserveRecords = 64;

    // Takes the memory of both heaps from the arena.
    void Init();
    // A block valid until the next rewind; null for a size of 0 or less or
    // when it does not fit.
    void* AllocFrame(int32_t size);
    void RewindFrame() { m_FrameHeap.Rewind(); }
    // A block of the reserve heap; null (logged) when it cannot be served.
    void* ReserveMem(int32_t size);
    void FreeReserveMem(void* block);

    CLinearBuf m_FrameHeap;
    CMallocV m_ReserveHeap;
};
