#include <cstdint>

#include "system/debug_print.h"
#include "host/system/crt_rand.h"
#include "host/system/host_time.h"
#include "platform/cwindow.h"

// The frame bracket and the frame heaps the game shell keeps in the device
// object.

namespace {

// Blocks of both heaps are 16-byte multiples; 0 (no block) for sizes of 0
// or less and for sizes that have no such multiple.
int32_t RoundUp16(int32_t size)
{
    if (size <= 0 || size > INT32_MAX - 15) {
        return 0;
    }
    return (size + 15) & ~15;
}

} // namespace

int CWindow::BeginFrame()
{
    int result = PumpMessages();
    m_frameStamp = static_cast<uint32_t>(HostPerfCounter());
    return result;
}

int CWindow::SyncAndBeginFrame()
{
    m_cue.Sync(0);
    m_cue.Sync(1);
    BeginFrameTarget();
    return 1;
}

void CWindow::SetEndFrameHooks(void (*beforePresent)(void*), void (*afterPresent)(void*),
                               void* context)
{
    m_beforePresent = beforePresent;
    m_afterPresent = afterPresent;
    m_endFrameContext = context;
}

int CWindow::EndFrame()
{
    if (m_beforePresent != nullptr) {
        m_beforePresent(m_endFrameContext);
    }
    // Frame times in millions of counter ticks (milliseconds here).
    uint32_t elapsed = static_cast<uint32_t>(HostPerfCounter()) - m_frameStamp;
    m_frameTimes[m_frameTimeIndex] = elapsed / 1000000u;
    m_frameTimeIndex = (m_frameTimeIndex + 1) % 16;
    uint32_t sum = 0;
    for (uint32_t time : m_frameTimes) {
        sum += time;
    }
    m_frameAvg = sum >> 4;
    // The random sequence advances once a frame.
    CrtRand();
    int result = Present();
    if (m_afterPresent != nullptr) {
        m_afterPresent(m_endFrameContext);
    }
    return result;
}

void* CWindow::AllocFrame(int32_t size)
{
    return m_frameHeap.Take(RoundUp16(size));
}

void* CWindow::ReserveMem(int32_t size)
{
    int32_t rounded = RoundUp16(size);
    if (rounded == 0) {
        return nullptr;
    }
    void* block = m_reserveHeap.Alloc(rounded);
    if (block == nullptr) {
        DebugPrintLv(2, "ReserveMem tarin (want %d, free %d, get %d)\n", rounded,
                     m_reserveHeap.m_freesize, m_reserveHeap.m_usedsize);
    }
    return block;
}

void CWindow::FreeReserveMem(void* block)
{
    m_reserveHeap.Free(block);
}

uint32_t CWindow::GetListStat(int32_t row) const
{
    return row == 0 || row == 1 ? static_cast<uint32_t>(m_cue.Count(row)) : 0u;
}

int32_t CWindow::GetTargetTexture(int32_t n) const
{
    return n >= 0 && n < 3 ? m_glowSlot[n] : -1;
}

void CWindow::ConsumeExtraSteps(int32_t n)
{
    m_crossFadeLeft = n < m_crossFadeLeft ? m_crossFadeLeft - n : 0;
}

void CWindow::UnflipTarget()
{
    --m_frameTarget;
}
