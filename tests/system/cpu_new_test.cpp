/*
 * Pins down how the core allocator places, splits, merges and refuses blocks, by comparing
 * addresses, block headers and the free total. CPU::New takes memory from the arena and notes the
 * block in a tag table, and CPU::Del needs that entry before it gives memory back, so both
 * structures are checked together. The sums rest on one rule: the payload is rounded up to 16 and
 * a header of 32 goes in front. Tests on the CpuNew fixture find the core running; the others
 * start and stop the core, or an arena of their own, themselves.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/core_arena.h"
#include "system/cpu.h"
#include "system/log_capture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The call form of __has_feature sits in an inner #if because a preprocessor that lacks it would
// fail to parse it on the same line.
#define VARNEL_TEST_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VARNEL_TEST_ASAN 1
#endif
#ifdef VARNEL_TEST_ASAN
// The sanitizer runtime's count of bytes in use (its allocator stands in for
// the C runtime's, whose figures then say nothing).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the C runtime's allocator has handed out and not been given back.
size_t HeapBytesInUse()
{
#ifdef VARNEL_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    // uordblks leaves out blocks that were mapped on their own, which is how large requests are
    // served; hblkhd adds those.
    return info.uordblks + info.hblkhd;
#endif
}

// The process's mapped memory, from its first figure in /proc/self/statm.
size_t MappedBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

uint8_t* Bytes(const void* p)
{
    return static_cast<uint8_t*>(const_cast<void*>(p));
}

CHeapArena& Heap()
{
    return CPU::sm_heap;
}

using CpuNew = CoreArenaTest;

TEST_F(CpuNew, FirstOneByteBlockSitsAtTheBottomAndCosts48Bytes)
{
    int32_t before = Heap().m_freesize;
    int32_t index = -1;
    void* p = CPU::New(1, "one", 0, nullptr, 1, &index);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p), Bytes(Heap().m_first) + 32);
    EXPECT_EQ(Heap().m_freesize, before - 48);
    EXPECT_EQ(PeekHeader(CHeapArena::HeaderOf(p)).size, 16u);
    ASSERT_GE(index, 0);
    EXPECT_EQ(CPU::sm_tagptr[index], p);
    EXPECT_STREQ(CPU::sm_tagname[index], "one");
    // The tag table keeps the size asked for, 1, while the header above has the rounded 16.
    EXPECT_EQ(CPU::sm_tagsize[index], 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
}

TEST_F(CpuNew, SizeLimitsAndTheOversizeWarning)
{
    struct Case {
        int32_t size;
        bool served;
        bool warns;
        const char* warning;
    };
    // 100,000,000 is tried (and fails on the small arena), anything above is
    // refused before the arena is asked.
    const Case cases[] = {
        {100000000, false, true, "Malloc size 100000000 over 512000"},
        {100000001, false, false, nullptr},
        {0, false, false, nullptr},
        {-1, false, false, nullptr},
        {-100000000, false, false, nullptr},
        {512000, true, false, nullptr},
        {512001, true, true, "Malloc size 512016 over 512000"},
    };
    // The warning quotes the rounded size: 512,001 goes up to 512,016, while 512,000 is a multiple
    // of 16 already and stays silent.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* p = nullptr;
        CapturedOutput output = Capture([&] { p = CPU::New(c.size, "big"); });
        EXPECT_EQ(output.log.find("over 512000") != std::string::npos, c.warns) << output.log;
        if (c.warning != nullptr) {
            EXPECT_NE(output.log.find(c.warning), std::string::npos) << output.log;
        }
        EXPECT_EQ(p != nullptr, c.served);
        if (p != nullptr) {
            CPU::Del(p);
        }
    }
    EXPECT_EQ(CPU::New(16, "x", 3, nullptr, 1, nullptr), nullptr) << "unknown placement";
    EXPECT_TRUE(Heap().CheckConsistency());
}

// A free block of span 1,024 between two blocks in use.
struct Hole {
    void* below;
    void* hole;
    void* above;
};

Hole MakeHole()
{
    Hole h{};
    h.below = CPU::New(16, "below");
    // 992 and the header of 32 make the span of 1,024. The neighbours stay in use, so the freed
    // block cannot merge and keeps exactly that span.
    h.hole = CPU::New(992, "hole");
    h.above = CPU::New(16, "above");
    CPU::Del(h.hole);
    return h;
}

TEST_F(CpuNew, A1024SpanServes960WholeAndSplitsFor944)
{
    Hole h = MakeHole();
    void* whole = CPU::New(960, "whole");
    EXPECT_EQ(whole, h.hole);
    EXPECT_EQ(PeekHeader(CHeapArena::HeaderOf(whole)).size, 992u) << "1,024 is not above 960 + 64";
    CPU::Del(whole);

    int32_t before = Heap().m_freesize;
    // A block is split when its span is above the request plus 64. Here 1,024 is above 944 + 64 =
    // 1,008, so 944 + 32 = 976 are taken and 48 remain. A free block's size counts its header,
    // which is why the rest says 48 and not 16.
    void* split = CPU::New(944, "split");
    EXPECT_EQ(split, h.hole);
    EXPECT_EQ(PeekHeader(CHeapArena::HeaderOf(split)).size, 944u);
    stMemBlock* rest = Heap().Block(PeekHeader(CHeapArena::HeaderOf(split)).next);
    EXPECT_EQ(PeekHeader(rest).use, 0u);
    EXPECT_EQ(PeekHeader(rest).size, 48u);
    EXPECT_EQ(Heap().m_freesize, before - 976);
    EXPECT_TRUE(Heap().CheckConsistency());
}

TEST_F(CpuNew, TheLastFreeBlockIsNeverHandedOutWhole)
{
    ASSERT_EQ(PeekHeader(Heap().m_freelist).fnext, 0u) << "a fresh arena has one free block";
    int32_t before = Heap().m_freesize;
    int32_t whole = Heap().m_maxfree;
    void* p = nullptr;
    // Serving this would empty the free list, so it fails and the free total stays as it was.
    CapturedOutput output = Capture([&] { p = CPU::New(whole, "all"); });
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(output.out, "Warning-- Last FreeMem");
    EXPECT_EQ(Heap().m_freesize, before);
    // 80 bytes less splits the block instead.
    void* q = CPU::New(whole - 80, "most");
    EXPECT_NE(q, nullptr);
    EXPECT_TRUE(Heap().CheckConsistency());
}

TEST_F(CpuNew, NewBackStacksDownFromTheTopAndNewFrontRespectsItsLimit)
{
    // The handle table of the compaction manager is the top block; the
    // first NewBack ends where it begins.
    stMemBlock* table = CHeapArena::HeaderOf(CPU::sm_memcomp.m_list);
    EXPECT_EQ(Bytes(table) + CHeapArena::Span(table), Bytes(Heap().m_end));
    void* back = CPU::NewBack(100, "back");
    ASSERT_NE(back, nullptr);
    // 100 is rounded to 112, so the payload ends where the table's header starts.
    EXPECT_EQ(Bytes(back) + 112, Bytes(table));

    void* low = CPU::New(16, "low");
    EXPECT_EQ(CPU::NewFront(16, "front", low), nullptr) << "no free block starts below";
    void* front = CPU::NewFront(16, "front", back);
    EXPECT_EQ(Bytes(front), Bytes(low) + 48);
    EXPECT_TRUE(Heap().CheckConsistency());
}

TEST_F(CpuNew, NewFrontAndNewBackPassPlacesWhereLargerBlocksWereFreeOnce)
{
    // Three holes of span 4,032 at the bottom. Once the lowest has been cut
    // down and the big free block at the top shrunk to 1,008 bytes, the
    // places that held the larger free blocks must not catch a request they
    // no longer hold.
    void* holes[3];
    for (void*& hole : holes) {
        hole = CPU::New(4000, "hole");
        ASSERT_NE(CPU::New(16, "keep"), nullptr);
    }
    for (void* hole : holes) {
        CPU::Del(hole);
    }
    EXPECT_EQ(CPU::NewFront(3000, "front", nullptr), holes[0]);
    // The first request took 3,008 + 32 = 3,040 of the lowest hole's 4,032 and left 992, too
    // little for 2,032, so the next hole must serve it.
    EXPECT_EQ(CPU::NewFront(2000, "front", nullptr), holes[1]);

    stMemBlock* top = Heap().Block(PeekHeader(Heap().m_end).flower);
    ASSERT_NE(CPU::NewBack(static_cast<int32_t>(PeekHeader(top).size) - 1040, "back"), nullptr);
    EXPECT_EQ(PeekHeader(top).size, 1008u);
    // The top block is down to 1,008 and the second hole to 2,000, both short of the 2,032 needed.
    // The third hole is cut from its upper end: 4,032 - 2,032 = 2,000, and that is how far the new
    // payload lies above the old one.
    EXPECT_EQ(Bytes(CPU::NewBack(2000, "back")), Bytes(holes[2]) + 2000);
    EXPECT_TRUE(Heap().CheckConsistency());
}
TEST(CHeapArenaLife, GoingOutOfScopeGivesTheMemoryBack)
{
    constexpr int32_t kSize = 16 * 1024 * 1024;
    const size_t heapBefore = HeapBytesInUse();
    const size_t mappedBefore = MappedBytes();
    size_t mappedDuring = 0;
    {
        CHeapArena arena;
        ASSERT_TRUE(arena.Init(kSize));
        ASSERT_NE(arena.AllocFirstFit(1000, 1), nullptr);
        mappedDuring = MappedBytes();
        EXPECT_GE(mappedDuring, mappedBefore + kSize);
    }
    EXPECT_GE(mappedDuring - MappedBytes(), size_t{kSize}) << "the arena's pages went back";
    // kSize / 16 is 1 MiB, slack for small allocations the test makes itself, such as the file
    // stream in MappedBytes.
    EXPECT_LT(HeapBytesInUse(), heapBefore + kSize / 16) << "its index went back to the heap";
}

TEST(CpuInit, AnArenaWithoutRoomForTheMovableHandlesIsRefused)
{
    EXPECT_EQ(CPU::Init(1024 * 1024), 0);
    // A failed start must leave nothing behind: the larger Init below runs without an End in
    // between.
    EXPECT_EQ(CPU::sm_heap.m_base, nullptr);
    EXPECT_EQ(CPU::New(16, "late"), nullptr) << "the core did not start";
    ASSERT_EQ(CPU::Init(kTestArenaSize), 1) << "and starts on a larger arena";
    CPU::End();
}

TEST(CHeapArenaBack, AllocBackOnAFreshArenaEndsAtTheEndBlock)
{
    CHeapArena arena;
    ASSERT_TRUE(arena.Init(64 * 1024));
    void* p = arena.AllocBack(40);
    ASSERT_NE(p, nullptr);
    // An arena of its own has no handle table at the top, so the block reaches m_end directly. 40
    // is rounded to 48, and 48 + 32 = 80 is what the free total loses.
    EXPECT_EQ(Bytes(p) + 48, Bytes(arena.m_end));
    EXPECT_EQ(arena.m_freesize, 64 * 1024 - 32 - 80);
    arena.Free(p);
    EXPECT_EQ(arena.m_freesize, 64 * 1024 - 32);
    EXPECT_TRUE(arena.CheckConsistency());
    arena.Release();
}

TEST_F(CpuNew, ThreeNeighboursFreedInAnyOrderMergeIntoOne)
{
    std::array<int, 3> order = {0, 1, 2};
    do {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        int32_t before = Heap().m_freesize;
        void* blocks[3] = {CPU::New(32, "a"), CPU::New(64, "b"), CPU::New(96, "c")};
        // Keeps the three from merging with the large free block above them, which would spoil the
        // sum 64 + 96 + 128 = 288.
        void* guard = CPU::New(16, "guard");
        for (int i : order) {
            CPU::Del(blocks[i]);
        }
        stMemBlock* merged = CHeapArena::HeaderOf(blocks[0]);
        EXPECT_EQ(PeekHeader(merged).use, 0u);
        EXPECT_EQ(PeekHeader(merged).size, (32u + 32) + (64 + 32) + (96 + 32));
        EXPECT_EQ(Heap().Block(PeekHeader(merged).next), CHeapArena::HeaderOf(guard));
        EXPECT_TRUE(Heap().CheckConsistency());
        CPU::Del(guard);
        EXPECT_EQ(Heap().m_freesize, before);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(CpuNew, BestFitPrefersTheSmallestHoleUnlessTheLowestHoleFits)
{
    // Holes of 256 (low) and 64 (high) payload bytes.
    void* a = CPU::New(256, "a");
    // g1 and g2 stay in use so that the two holes neither join nor grow into the free space above.
    void* g1 = CPU::New(16, "g1");
    void* b = CPU::New(64, "b");
    void* g2 = CPU::New(16, "g2");
    CPU::Del(a);
    CPU::Del(b);
    // Prefer-front takes the lowest hole that fits ...
    EXPECT_EQ(CPU::New(48, "front", 0, nullptr, 1, nullptr), a);
    CPU::Del(a);
    // ... without it the smallest one that fits.
    EXPECT_EQ(CPU::New(48, "best", 0, nullptr, 0, nullptr), b);
    EXPECT_TRUE(Heap().CheckConsistency());
    (void)g1;
    (void)g2;
}

TEST_F(CpuNew, TagsAreCutTo15CharactersAndDefaultToNoname)
{
    int32_t index = -1;
    CPU::New(16, "abcdefghijklmnopqrst", 0, nullptr, 1, &index);
    EXPECT_STREQ(CPU::sm_tagname[index], "abcdefghijklmno");
    CPU::New(16, nullptr, 0, nullptr, 1, &index);
    EXPECT_STREQ(CPU::sm_tagname[index], "noname");
}

TEST_F(CpuNew, TotalsFollowNewAndDel)
{
    int32_t size = CPU::sm_totalsize;
    int32_t count = CPU::sm_totalcount;
    void* p = CPU::New(1000, "t");
    // The total counts the 1,000 bytes asked for, not the 1,008 they are rounded to.
    EXPECT_EQ(CPU::sm_totalsize, size + 1000);
    EXPECT_EQ(CPU::sm_totalcount, count + 1);
    CPU::Del(p);
    EXPECT_EQ(CPU::sm_totalsize, size);
    EXPECT_EQ(CPU::sm_totalcount, count);
}

TEST_F(CpuNew, LeakCheckReportsOnlyUnmarkedBlocksWithoutHash)
{
    CPU::LeakMark(3);
    CPU::New(16, "#scratch");
    CPU::New(16, "scene");
    bool leaked = false;
    CapturedOutput output = Capture([&] { leaked = CPU::LeakCheck(3); });
    EXPECT_TRUE(leaked);
    EXPECT_EQ(output.log, "Leak \"scene\"\n");

    // The new mark takes in the blocks above, so the check is quiet although neither has been
    // freed.
    CPU::LeakMark(3);
    EXPECT_FALSE(CPU::LeakCheck(3));
}

TEST_F(CpuNew, DelRefusesWhatTheArenaDidNotHandOut)
{
    void* p = CPU::New(64, "live");
    int local = 0;
    struct Case {
        const char* what;
        void* pointer;
        const char* message;
    };
    // The second and fourth pointers are turned down as no block of the arena. The third is
    // aligned and inside the arena, so it takes the missing tag-table entry to show that no block
    // starts there.
    const Case cases[] = {
        {"null", nullptr, "null pointer"},
        {"a stack address", &local, "is not a block of the arena"},
        {"the middle of a block", Bytes(p) + 16, "has no tag-table entry"},
        {"the arena's first header", Heap().m_first, "is not a block of the arena"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t freeBefore = Heap().m_freesize;
        int32_t countBefore = CPU::sm_totalcount;
        CapturedOutput output = Capture([&] { CPU::Del(c.pointer); });
        EXPECT_NE(output.log.find(c.message), std::string::npos) << output.log;
        EXPECT_EQ(Heap().m_freesize, freeBefore);
        EXPECT_EQ(CPU::sm_totalcount, countBefore);
        EXPECT_EQ(PeekHeader(CHeapArena::HeaderOf(p)).use, 1u);
    }
    CPU::Del(p);
    int32_t freeAfter = Heap().m_freesize;
    CapturedOutput twice = Capture([&] { CPU::Del(p); });
    EXPECT_NE(twice.log.find("refused"), std::string::npos) << twice.log;
    EXPECT_EQ(Heap().m_freesize, freeAfter);
    EXPECT_TRUE(Heap().CheckConsistency());
}

TEST_F(CpuNew, DelInsideABlockIgnoresPayloadWordsThatLookLikeTagEntries)
{
    // Del of p + 32 reads its "header" from p's payload; the free-list word
    // there is the payload word at p + 16.
    int32_t ownEntry = -1;
    uint8_t* p = Bytes(CPU::New(64, "host", CPU::kPlaceGeneral, nullptr, 1, &ownEntry));
    // The last word comes from the host's own entry, which is in use but holds p and not p + 32. A
    // check that merely found a used entry would free the host's payload from the middle.
    const uint32_t words[] = {0x80000000u, 0x90000000u, 0xFFFFFFFFu,
                              static_cast<uint32_t>(ownEntry) + 1};
    for (uint32_t word : words) {
        SCOPED_TRACE(word);
        std::memcpy(p + 16, &word, sizeof(word));
        int32_t freeBefore = Heap().m_freesize;
        CapturedOutput output = Capture([&] { CPU::Del(p + 32); });
        EXPECT_NE(output.log.find("has no tag-table entry; refused"), std::string::npos)
            << output.log;
        EXPECT_EQ(Heap().m_freesize, freeBefore);
        EXPECT_EQ(CPU::sm_tagptr[ownEntry], p);
    }
    CPU::Del(p);
    EXPECT_TRUE(Heap().CheckConsistency());
}

TEST_F(CpuNew, AFullTagTableFailsTheRequestAndKeepsTheMemory)
{
    std::vector<void*> blocks;
    while (CPU::sm_totalcount < CPU::kTagCount) {
        void* p = CPU::New(16, "fill");
        ASSERT_NE(p, nullptr);
        blocks.push_back(p);
    }
    int32_t freeBefore = Heap().m_freesize;
    void* refused = nullptr;
    CapturedOutput output = Capture([&] { refused = CPU::New(16, "one more"); });
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(output.log.find("tag table is full"), std::string::npos) << output.log;
    // The arena can still serve 16 bytes, so the request fails at the table; an unchanged free
    // total means the block was not lost.
    EXPECT_EQ(Heap().m_freesize, freeBefore);
    EXPECT_TRUE(Heap().CheckConsistency());

    CPU::Del(blocks.back());
    EXPECT_NE(CPU::New(16, "fits again"), nullptr);
}

TEST(CpuLifecycle, StartsAndEndsRepeatedlyAndRefusesWorkWhenStopped)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(CPU::Init(kTestArenaSize), 1);
        EXPECT_EQ(CPU::Init(kTestArenaSize), 0) << "already started";
        EXPECT_TRUE(CPU::IsMainThread());
        EXPECT_EQ(CPU::sm_preload, 1);
        EXPECT_EQ(CPU::sm_totalcount, 1) << "only the handle table";
        void* p = CPU::New(100, "round");
        // The same address in each round shows that a restart begins with an empty arena.
        EXPECT_EQ(Bytes(p), Bytes(CPU::sm_heap.m_first) + 32);
        EXPECT_EQ(CPU::End(), 1);
        EXPECT_EQ(CPU::sm_heap.m_base, nullptr);
        EXPECT_EQ(CPU::sm_heap.m_freesize, 0);
        EXPECT_EQ(CPU::New(16, "late"), nullptr);
        // p points into an arena that has been released, so Del has to return before it reads a
        // header.
        CPU::Del(p); // ignored once stopped
    }
    EXPECT_EQ(CPU::sm_volaheap.m_base, nullptr);
    EXPECT_EQ(CPU::sm_volaheap.m_freesize, 0);
    EXPECT_EQ(CPU::sm_volaheap.m_maxfree, 0);
}

// A block's tag-table entry is the first free one from its home entry,
// floor(offset / span * 40960 + 0.5) in doubles with the offset and span
// taken from the arena's base, wrapping at the end of the table. Arena sizes
// whose span makes many homes land exactly on a half are among the cases.
TEST(CpuNewEntries, EachBlockTakesTheFirstFreeEntryFromItsHome)
{
    // The end block takes 32 bytes, so 81920 * 64 + 32 has a span of 81920 * 64 and a home of
    // offset / 128, rounded to the nearest. An offset of 192 gives 1.5, exactly a half, and goes
    // to 2.
    constexpr int32_t kSizes[] = {kTestArenaSize, kTestArenaSize + 48, 81920 * 64 + 32,
                                  81920 * 100 + 32};
    for (int32_t arenaSize : kSizes) {
        SCOPED_TRACE(arenaSize);
        ASSERT_EQ(CPU::Init(arenaSize), 1);
        const uint8_t* base = Heap().m_base;
        double span = static_cast<double>(Bytes(Heap().m_end) - base);
        std::vector<void*> blocks;
        uint32_t seed = 12345;
        for (int i = 0; i < 3000; ++i) {
            // Unsigned arithmetic wraps, and the fixed seed gives the same sizes on each run; they
            // lie between 16 and 1,515.
            seed = seed * 1664525u + 1013904223u;
            int32_t size = static_cast<int32_t>(16 + (seed >> 8) % 1500);
            int32_t index = -1;
            void* p = CPU::New(size, "entry", i % 5 == 0 ? 1 : 0, nullptr, 1, &index);
            ASSERT_NE(p, nullptr);
            blocks.push_back(p);
            double exact = std::floor(static_cast<double>(Bytes(p) - base) / span * 40960 + 0.5);
            // Offsets in the last half step below the end round up to 40960, one past the last
            // entry, and wrap to 0.
            int32_t entry = exact >= 40960 ? 0 : static_cast<int32_t>(exact);
            // Walks from the home to the entry New reported. An entry passed on the way must be in
            // use, or New would have gone past a free one.
            for (int32_t probes = 0; entry != index; ++probes) {
                ASSERT_LT(probes, 40960);
                ASSERT_NE(CPU::sm_tagptr[entry], nullptr) << "entry " << entry << " was free";
                entry = entry + 1 == 40960 ? 0 : entry + 1;
            }
            // Every third block goes again, so that later blocks find gaps.
            if (i % 3 == 2) {
                // Removing a block from the middle opens entries that others have already probed
                // past. That does not upset the check, as it looks at a block just once, right
                // after its New.
                CPU::Del(blocks[blocks.size() / 2]);
                blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(blocks.size() / 2));
            }
        }
        for (void* p : blocks) {
            CPU::Del(p);
        }
        CPU::End();
    }
}

} // namespace
