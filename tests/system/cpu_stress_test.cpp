#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "support/core_arena.h"
#include "system/cpu.h"

namespace {

using CpuStress = CoreArenaTest;

// A small linear congruential generator per thread (the runtime's own
// generator keeps one global state).
struct Lcg {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

struct Live {
    uint8_t* p;
    int32_t size;
    uint8_t fill;
};

// Allocates and frees blocks of mixed sizes and placements, filling each
// with its own byte and checking the fill when it is freed: a block handed
// out twice or overlapping another shows as a wrong byte.
int RunMix(uint32_t seed, int rounds)
{
    Lcg rng{seed};
    std::vector<Live> live;
    int faults = 0;
    for (int i = 0; i < rounds; ++i) {
        bool allocate = live.size() < 8 || (live.size() < 400 && rng.Next() % 3 != 0);
        if (allocate) {
            int32_t size =
                1 + static_cast<int32_t>(rng.Next() % (rng.Next() % 8 == 0 ? 20000 : 600));
            uint32_t kind = rng.Next() % 10;
            void* p = kind == 0   ? CPU::NewBack(size, "stress")
                      : kind == 1 ? CPU::New(size, "stress", 0, nullptr, 0, nullptr)
                                  : CPU::New(size, "stress");
            if (p == nullptr) {
                continue;
            }
            uint8_t fill = static_cast<uint8_t>(rng.Next());
            std::memset(p, fill, static_cast<size_t>(size));
            live.push_back({static_cast<uint8_t*>(p), size, fill});
        } else {
            size_t at = rng.Next() % live.size();
            Live block = live[at];
            live[at] = live.back();
            live.pop_back();
            for (int32_t b = 0; b < block.size; ++b) {
                if (block.p[b] != block.fill) {
                    ++faults;
                    break;
                }
            }
            CPU::Del(block.p);
        }
    }
    for (const Live& block : live) {
        CPU::Del(block.p);
    }
    return faults;
}

TEST_F(CpuStress, TwoThreadsAllocateAndFreeWithoutOverlap)
{
    int32_t freeBefore = CPU::sm_heap.m_freesize;
    int32_t countBefore = CPU::sm_totalcount;
    int faults[2] = {0, 0};
    std::thread other([&] { faults[1] = RunMix(7, 30000); });
    faults[0] = RunMix(11, 30000);
    other.join();

    EXPECT_EQ(faults[0], 0);
    EXPECT_EQ(faults[1], 0);
    EXPECT_EQ(CPU::sm_totalcount, countBefore);
    EXPECT_EQ(CPU::sm_heap.m_freesize, freeBefore);
    EXPECT_TRUE(CPU::sm_heap.CheckConsistency());
}

// Where the placement rules put a request, found by walking the free list
// and the free chain the plain way.
VARNEL_ARENA_HEADER uint8_t* ExpectedPayload(int32_t placement, int32_t size, bool preferFront,
                                             const void* limit)
{
    CHeapArena& heap = CPU::sm_heap;
    uint32_t rounded = (static_cast<uint32_t>(size) + 15) & ~15u;
    uint32_t need = rounded + 32;
    auto bytes = [](const stMemBlock* b) {
        return reinterpret_cast<uint8_t*>(const_cast<stMemBlock*>(b));
    };
    if (placement == 1) {
        for (stMemBlock* b = heap.Block(heap.m_end->flower); b != nullptr;
             b = heap.Block(b->flower)) {
            if (b->size >= need) {
                return b->size > rounded + 64 ? bytes(b) + b->size - rounded : bytes(b) + 32;
            }
        }
        return nullptr;
    }
    if (placement == 2 ||
        (preferFront && heap.m_lowfree != heap.m_freelist && heap.m_lowfree->size >= need)) {
        for (stMemBlock* b = heap.m_lowfree; b != heap.m_end; b = heap.Block(b->fhigher)) {
            if (limit != nullptr && bytes(b) > static_cast<const uint8_t*>(limit)) {
                return nullptr;
            }
            if (b->size >= need) {
                return bytes(b) + 32;
            }
        }
        return nullptr;
    }
    for (stMemBlock* b = heap.m_freelist; b != nullptr; b = heap.Block(b->fnext)) {
        if (b->size >= need) {
            return bytes(b) + 32;
        }
    }
    return nullptr;
}

// Frees a live block picked at random.
void DelOneOf(Lcg& rng, std::vector<void*>& live)
{
    size_t at = rng.Next() % live.size();
    CPU::Del(live[at]);
    live[at] = live.back();
    live.pop_back();
}

TEST_F(CpuStress, OneThreadKeepsTheArenaConsistentAfterEveryStep)
{
    Lcg rng{3};
    std::vector<void*> live;
    for (int i = 0; i < 3000; ++i) {
        if (live.empty() || rng.Next() % 5 < 3) {
            int32_t size = 1 + static_cast<int32_t>(rng.Next() % 3000);
            uint32_t kind = rng.Next() % 4;
            void* limit = kind == 1 && !live.empty() ? live[rng.Next() % live.size()] : nullptr;
            uint8_t* expected = ExpectedPayload(kind == 0   ? 1
                                                : kind == 1 ? 2
                                                            : 0,
                                                size, kind == 3, limit);
            void* p = kind == 0   ? CPU::NewBack(size, "step")
                      : kind == 1 ? CPU::NewFront(size, "step", limit)
                      : kind == 2 ? CPU::New(size, "step", 0, nullptr, 0, nullptr)
                                  : CPU::New(size, "step");
            if (p != nullptr) {
                ASSERT_EQ(static_cast<uint8_t*>(p), expected) << "step " << i << " kind " << kind;
                live.push_back(p);
            }
        } else {
            DelOneOf(rng, live);
        }
        ASSERT_TRUE(CPU::sm_heap.CheckConsistency()) << "after step " << i;
    }
}

TEST_F(CpuStress, FrontAndBackPlacementsOnAFragmentedArenaMatchThePlainWalk)
{
    // Thousands of holes of mixed sizes, then placements from the top and
    // from the bottom, with limits and without, each where the walk puts it.
    Lcg rng{5};
    std::vector<void*> live;
    for (int i = 0; i < 6000; ++i) {
        void* p = CPU::New(16 + static_cast<int32_t>(rng.Next() % 600), "frag");
        ASSERT_NE(p, nullptr);
        live.push_back(p);
    }
    for (size_t i = 0; i < live.size(); i += 2) {
        CPU::Del(live[i]);
        live[i] = live.back();
    }
    live.resize(live.size() / 2);
    ASSERT_TRUE(CPU::sm_heap.CheckConsistency());

    for (int i = 0; i < 4000; ++i) {
        if (rng.Next() % 4 != 0) {
            int32_t size = 1 + static_cast<int32_t>(rng.Next() % 1500);
            uint32_t kind = rng.Next() % 3;
            void* limit = kind == 1 ? live[rng.Next() % live.size()] : nullptr;
            uint8_t* expected = ExpectedPayload(kind == 0 ? 1 : 2, size, false, limit);
            void* p = kind == 0 ? CPU::NewBack(size, "frag") : CPU::NewFront(size, "frag", limit);
            ASSERT_EQ(static_cast<uint8_t*>(p), expected) << "step " << i << " kind " << kind;
            if (p != nullptr) {
                live.push_back(p);
            }
        } else {
            DelOneOf(rng, live);
        }
        if (i % 250 == 0) {
            ASSERT_TRUE(CPU::sm_heap.CheckConsistency()) << "after step " << i;
        }
    }
    EXPECT_TRUE(CPU::sm_heap.CheckConsistency());
}

TEST_F(CpuStress, ThousandsOfHolesMergeBackIntoOneFreeBlock)
{
    // Holes of many sizes, then every block freed in a random order: each
    // free merges holes anywhere in the free list, the largest at its tail,
    // until the arena is one free block again. Best fits taken on the way
    // from the shrinking list still land where the plain walk puts them.
    Lcg rng{9};
    int32_t freeBefore = CPU::sm_heap.m_freesize;
    std::vector<void*> blocks;
    for (int i = 0; i < 4000; ++i) {
        void* p = CPU::New(16 + static_cast<int32_t>(rng.Next() % 2000), "hole");
        ASSERT_NE(p, nullptr);
        blocks.push_back(p);
    }
    std::vector<void*> live;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i % 2 == 0) {
            CPU::Del(blocks[i]);
        } else {
            live.push_back(blocks[i]);
        }
    }
    ASSERT_TRUE(CPU::sm_heap.CheckConsistency());

    for (int step = 0; !live.empty(); ++step) {
        if (step % 8 == 0) {
            int32_t size = 1 + static_cast<int32_t>(rng.Next() % 4000);
            uint8_t* expected = ExpectedPayload(0, size, false, nullptr);
            void* p = CPU::New(size, "fit", 0, nullptr, 0, nullptr);
            ASSERT_EQ(static_cast<uint8_t*>(p), expected) << "step " << step;
            CPU::Del(p);
        }
        DelOneOf(rng, live);
        ASSERT_TRUE(CPU::sm_heap.CheckConsistency()) << "after step " << step;
    }
    EXPECT_EQ(PeekHeader(CPU::sm_heap.m_freelist).fnext, 0u);
    EXPECT_EQ(CPU::sm_heap.m_freelist, CPU::sm_heap.m_lowfree);
    EXPECT_EQ(CPU::sm_heap.m_freesize, freeBefore);
}

TEST_F(CpuStress, LargestHolesTakenOneByOneFromASortedFreeList)
{
    // Holes of 16 * k bytes for k = 1 .. 400 between blocks kept in use, freed
    // odd sizes first and even sizes after, so that the free list is sorted
    // and grew at its tail and in its middle. Taking the holes whole from the
    // largest down empties the list from its tail: each request takes exactly
    // its hole.
    constexpr int32_t kHoles = 400;
    std::vector<void*> holes(kHoles + 1);
    for (int32_t k = 1; k <= kHoles; ++k) {
        holes[k] = CPU::New(16 * k, "hole");
        ASSERT_NE(holes[k], nullptr);
        ASSERT_NE(CPU::New(16, "keep"), nullptr);
    }
    for (int32_t k = 1; k <= kHoles; k += 2) {
        CPU::Del(holes[k]);
    }
    for (int32_t k = kHoles; k >= 2; k -= 2) {
        CPU::Del(holes[k]);
    }
    ASSERT_TRUE(CPU::sm_heap.CheckConsistency());
    for (int32_t k = kHoles; k >= 1; --k) {
        void* p = CPU::New(16 * k, "again", 0, nullptr, 0, nullptr);
        ASSERT_EQ(p, holes[k]) << "hole " << k;
        ASSERT_TRUE(CPU::sm_heap.CheckConsistency()) << "after hole " << k;
    }
}

} // namespace
