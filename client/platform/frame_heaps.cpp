#include "platform/frame_heaps.h"

#include "game/main/debug/debug_print.h"

namespace {

// Sizes go up to the next multiple of 16; 0 (no block) for sizes of 0 or
// less and for sizes that have no such multiple.
int32_t RoundUp16(int32_t size)
{
    if (size <= 0 || size > INT32_MAX - 15) {
        return 0;
    }
    return (size + 15) & ~15;
}

} // namespace

void CFrameHeaps::Init()
{
    m_FrameHeap = CLinearBuf{};
    m_FrameHeap.Init(kFrameHeapSize);
    m_ReserveHeap = CMallocV{};
    m_ReserveHeap.Init(kReserveHeapSize, kReserveRecords);
}

void* CFrameHeaps::AllocFrame(int32_t size)
{
    return m_FrameHeap.Take(RoundUp16(size));
}

void* CFrameHeaps::ReserveMem(int32_t size)
{
    int32_t rounded = RoundUp16(size);
    void* block = rounded > 0 ? m_ReserveHeap.Alloc(rounded) : nullptr;
    if (block == nullptr) {
        DebugPrintLv(2, "ReserveMem tarin (want %d, free %d, get %d)\n", rounded,
                     m_ReserveHeap.m_freesum, m_ReserveHeap.m_usedsize);
    }
    return block;
}

void CFrameHeaps::FreeReserveMem(void* block)
{
    m_ReserveHeap.Free(block);
}
