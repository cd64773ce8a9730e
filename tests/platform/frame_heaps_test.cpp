/*
 * Exercises a heap rewound in one go and a reserve heap whose blocks are freed singly, checking
 * sizes by the distance between neighbouring blocks. The fixture brings the core arena up before
 * the heaps and releases both heaps before the arena goes down.
 */
#include "platform/frame_heaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/core_arena.h"
#include "system/log_capture.h"

namespace {

class FrameHeapsTest : public CoreArenaTest {
protected:
    void SetUp() override
    {
        CoreArenaTest::SetUp();
        Capture([&] { m_heaps.Init(); });
    }
    void TearDown() override
    {
        m_heaps.m_FrameHeap.Release();
        m_heaps.m_ReserveHeap.Release();
        CoreArenaTest::TearDown();
    }

    static intptr_t Distance(void* a, void* b)
    {
        return reinterpret_cast<intptr_t>(b) - reinterpret_cast<intptr_t>(a);
    }

    CFrameHeaps m_heaps;
};

TEST_F(FrameHeapsTest, FrameBlocksAreSixteenByteMultiplesUntilTheRewind)
{
    EXPECT_EQ(m_heaps.AllocFrame(0), nullptr);
    EXPECT_EQ(m_heaps.AllocFrame(-16), nullptr);
    // Rounding INT32_MAX up to a multiple of 16 would leave the int32_t range, so such a request
    // has to be refused rather than wrap.
    EXPECT_EQ(m_heaps.AllocFrame(INT32_MAX), nullptr);
    void* first = m_heaps.AllocFrame(1);
    void* second = m_heaps.AllocFrame(17);
    void* third = m_heaps.AllocFrame(4);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    // The 1-byte block takes 16 bytes, and the 17-byte one rounds up to 32.
    EXPECT_EQ(Distance(first, second), 16);
    EXPECT_EQ(Distance(second, third), 32);

    EXPECT_EQ(m_heaps.AllocFrame(CFrameHeaps::kFrameHeapSize), nullptr) << "does not fit";
    m_heaps.RewindFrame();
    EXPECT_EQ(m_heaps.AllocFrame(CFrameHeaps::kFrameHeapSize), first) << "all given back";
}

TEST_F(FrameHeapsTest, ReserveBlocksAreSixteenByteMultiplesAndFailWithALog)
{
    void* a = m_heaps.ReserveMem(1);
    void* b = m_heaps.ReserveMem(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Distance(a, b), 16) << "1 byte takes 16";

    // Two 16-byte blocks are still out, so a request for the whole heap can't be met.
    CapturedOutput out =
        Capture([&] { EXPECT_EQ(m_heaps.ReserveMem(CFrameHeaps::kReserveHeapSize), nullptr); });
    EXPECT_NE(out.log.find("ReserveMem tarin (want 262144, free "), std::string::npos) << out.log;

    m_heaps.FreeReserveMem(a);
    EXPECT_EQ(m_heaps.ReserveMem(16), a) << "the freed block is served again";
    out = Capture([&] { EXPECT_EQ(m_heaps.ReserveMem(0), nullptr); });
    EXPECT_NE(out.log.find("want 0"), std::string::npos);
}

} // namespace
