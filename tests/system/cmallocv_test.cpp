/*
 * Checks a heap that keeps its bookkeeping in a fixed number of records apart from the memory it
 * hands out, so it can run out of either. Init takes the memory from the shared arena and Release
 * gives it back; in between, Alloc picks the smallest hole that fits and Free joins neighbouring
 * holes.
 */
#include <gtest/gtest.h>

#include "support/core_arena.h"
#include "system/cmallocv.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

using CMallocVTest = CoreArenaTest;

// Walks the free list by its fnext links; records of size 0 count too.
int CountFreeRecords(const CMallocV& heap)
{
    int n = 0;
    for (const stMallocVRec* rec = heap.m_freelist; rec != nullptr; rec = rec->fnext) {
        ++n;
    }
    return n;
}

TEST_F(CMallocVTest, ExactFitLeavesAnEmptyFreeRecordAndNeedsASpareRecord)
{
    CMallocV heap;
    // 16 of the bytes asked for are not available to callers, so 1040 leaves 1024. Of the two
    // records, one will describe the block and the other the empty rest.
    heap.Init(1024 + 16, 2);
    EXPECT_EQ(heap.m_freesize, 1024);
    EXPECT_EQ(heap.m_maxfree, 1024);

    void* all = heap.Alloc(1024);
    EXPECT_EQ(all, heap.m_base);
    ASSERT_NE(heap.m_freelist, nullptr);
    EXPECT_EQ(heap.m_freelist->size, 0);
    EXPECT_EQ(heap.m_freesize, 0);
    EXPECT_EQ(heap.m_maxfree, 0);

    heap.Free(all);
    EXPECT_EQ(heap.m_freesize, 1024);
    EXPECT_EQ(CountFreeRecords(heap), 1) << "the empty record merged back";
    heap.Release();
}

TEST_F(CMallocVTest, RunsOutOfRecordsBeforeMemory)
{
    CMallocV heap;
    heap.Init(4096, 3);
    // Two blocks and the free rest behind them take up all three records, so a third block cannot
    // be described even though memory is left.
    void* a = heap.Alloc(64);
    void* b = heap.Alloc(64);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(heap.Alloc(64), nullptr) << "three records are all in use";
    EXPECT_GT(heap.m_freesize, 64);
    heap.Release();
}

TEST_F(CMallocVTest, BestFitAndMergingOnFree)
{
    CMallocV heap;
    heap.Init(8192, 16);
    uint8_t* a = static_cast<uint8_t*>(heap.Alloc(256));
    uint8_t* g1 = static_cast<uint8_t*>(heap.Alloc(16));
    uint8_t* b = static_cast<uint8_t*>(heap.Alloc(64));
    uint8_t* g2 = static_cast<uint8_t*>(heap.Alloc(16));
    EXPECT_EQ(g1, a + 256);
    heap.Free(a);
    heap.Free(b);
    // Both the 256-byte and the 64-byte hole could hold 48 bytes.
    EXPECT_EQ(heap.Alloc(48), b) << "the smaller hole fits best";

    // Freeing the three lower neighbours in the middle order merges them.
    heap.Free(b);
    // g1 lies between the two holes, so freeing it must join on both sides: 256 + 16 + 64 = 336
    // bytes starting at a.
    heap.Free(g1);
    EXPECT_EQ(heap.m_freelist->addr, a);
    EXPECT_EQ(heap.m_freelist->size, 256 + 16 + 64);
    EXPECT_EQ(heap.Alloc(336), a);
    // Counted at the start of that Alloc: only g2 was in use.
    EXPECT_EQ(heap.m_usedsize, 16);
    // 8176 usable bytes less the 16 of g2; the 336 just handed out are still counted as free.
    EXPECT_EQ(heap.m_freesum, 8192 - 16 - 16);
    (void)g2;
    heap.Release();
}

TEST_F(CMallocVTest, FreeOfAForeignPointerIsRefused)
{
    CMallocV heap;
    heap.Init(1024, 4);
    uint8_t* a = static_cast<uint8_t*>(heap.Alloc(64));
    int32_t before = heap.m_freesize;
    CapturedOutput output = Capture([&] {
        // An address inside a block is not the start of one, so it must not free the block around
        // it.
        heap.Free(a + 16);
        heap.Free(nullptr);
    });
    EXPECT_NE(output.log.find("refused"), std::string::npos);
    EXPECT_EQ(heap.m_freesize, before);
    heap.Free(a);
    // The address was valid once, but its block is already free.
    CapturedOutput twice = Capture([&] { heap.Free(a); });
    EXPECT_NE(twice.log.find("refused"), std::string::npos);
    heap.Release();
}

TEST_F(CMallocVTest, ReleaseGivesEverythingBackToTheArena)
{
    // Measured before Init, so the comparison after Release covers everything the heap took, its
    // records included.
    int32_t before = CPU::sm_heap.m_freesize;
    CMallocV heap;
    heap.Init(262144, 64);
    EXPECT_LT(CPU::sm_heap.m_freesize, before);
    heap.Alloc(1024);
    heap.Release();
    EXPECT_EQ(CPU::sm_heap.m_freesize, before);
    EXPECT_EQ(heap.Alloc(16), nullptr);
}

} // namespace
