/*
 * Exercises a heap that closes its holes by moving blocks and rewriting the pointer variables
 * registered for them. NewMovable allocates a block and registers the caller's variable,
 * AttachMovable registers further variables at an offset into it, and Compaction shifts the
 * registered values along with the block. The layout tests share one pattern: allocate neighbours
 * and guards, free a hole, run a pass, then compare addresses, contents and headers. A registered
 * variable has to stay where it is until it is unregistered, unless it lies inside a movable
 * block, in which case its registration moves with that block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/core_arena.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

using Compaction = CoreArenaTest;

uint8_t* Bytes(const void* p)
{
    return static_cast<uint8_t*>(const_cast<void*>(p));
}

stMemBlock* Header(const void* p)
{
    return CHeapArena::HeaderOf(p);
}

// Fills a block with a pattern that tells its bytes apart.
void Fill(void* p, int32_t size, uint8_t seed)
{
    for (int32_t i = 0; i < size; ++i) {
        Bytes(p)[i] = static_cast<uint8_t>(seed + i * 7);
    }
}

bool Holds(const void* p, int32_t size, uint8_t seed)
{
    for (int32_t i = 0; i < size; ++i) {
        if (Bytes(p)[i] != static_cast<uint8_t>(seed + i * 7)) {
            return false;
        }
    }
    return true;
}

// The tag-table entry that names `p`, or -1.
int32_t EntryOf(const void* p)
{
    for (int32_t i = 0; i < CPU::kTagCount; ++i) {
        if (CPU::sm_tagptr[i] == p) {
            return i;
        }
    }
    return -1;
}

// The block b stays allocated between the hole and the mover, so the mover has to jump into the
// hole and cannot slide. The hole spans 256 + 32 = 288 bytes and the mover needs 128 + 32 = 160,
// so it fits.
TEST_F(Compaction, MovesABlockIntoTheLowestHoleAndRewritesItsVariable)
{
    void* a = CPU::New(256, "a");
    void* b = CPU::New(64, "b");
    uint8_t* m = nullptr;
    ASSERT_NE(CPU::NewMovable(&m, 128, "mover"), nullptr);
    void* x = CPU::New(64, "x");
    // Keeps x from merging with the free space above it, which would spoil the exact size checked
    // after the pass.
    void* guard = CPU::New(16, "guard");
    Fill(m, 128, 5);
    uint8_t* old = m;
    CPU::Del(a);
    CPU::Del(x);

    CapturedOutput output = Capture([] { EXPECT_EQ(CPU::Compaction(1), 1); });
    EXPECT_NE(output.log.find("Compaction Time = "), std::string::npos) << output.log;
    EXPECT_EQ(m, Bytes(CPU::sm_heap.m_first) + 32) << "into the hole left by a";
    EXPECT_TRUE(Holds(m, 128, 5));
    // The old place is free and merged with x's.
    EXPECT_EQ(PeekHeader(Header(old)).use, 0u);
    // The mover's old span is 128 + 32 and x's is 64 + 32, the 32 being the block header.
    EXPECT_EQ(PeekHeader(Header(old)).size, 160u + 96u);
    EXPECT_TRUE(CPU::sm_heap.CheckConsistency());

    // The tag table followed the block, so it frees cleanly.
    int32_t entry = EntryOf(m);
    ASSERT_GE(entry, 0);
    EXPECT_STREQ(CPU::sm_tagname[entry], "mover");
    // The tag table's pointer to the block is itself a registered handle, which is how it follows
    // a move and why deleting the block drops two registrations.
    int32_t used = CPU::sm_memcomp.m_used;
    CPU::DelMovable(m);
    EXPECT_EQ(CPU::sm_memcomp.m_used, used - 2) << "the variable and the tag slot";
    EXPECT_EQ(EntryOf(m), -1);
    (void)b;
    (void)guard;
}

// The hole spans 64 bytes but the block needs 288, so it cannot be copied into the hole as it
// stands. It shifts down by 64 instead, and its old and new places overlap, so the pattern check
// also covers the order in which bytes are copied.
TEST_F(Compaction, SlidesABlockDownIntoASmallLowerNeighbour)
{
    void* bottom = CPU::New(16, "bottom");
    void* gap = CPU::New(32, "gap"); // span 64
    uint8_t* m = nullptr;
    CPU::NewMovable(&m, 256, "slider");
    void* guard = CPU::New(16, "guard");
    Fill(m, 256, 9);
    uint8_t* old = m;
    CPU::Del(gap);

    EXPECT_EQ(CPU::Compaction(1), 1);
    EXPECT_EQ(m, old - 64);
    EXPECT_TRUE(Holds(m, 256, 9));
    // Walks the block list by its next links: the moved block, then the 64 free bytes, then the
    // guard, which has not moved.
    stMemBlock* above = CPU::sm_heap.Block(PeekHeader(Header(m)).next);
    EXPECT_EQ(PeekHeader(above).use, 0u);
    EXPECT_EQ(PeekHeader(above).size, 64u) << "the free space reappears directly above";
    EXPECT_EQ(CPU::sm_heap.Block(PeekHeader(above).next), Header(guard));
    EXPECT_GE(EntryOf(m), 0);
    EXPECT_TRUE(CPU::sm_heap.CheckConsistency());
    (void)bottom;
}

TEST_F(Compaction, EveryHandleOfABlockMovesByTheSameDistance)
{
    void* hole = CPU::New(512, "hole");
    uint8_t* start = nullptr;
    CPU::NewMovable(&start, 256, "two");
    uint8_t* inner = nullptr;
    // The offset is added to the base, and the sum is both stored in the variable and returned.
    EXPECT_EQ(CPU::AttachMovable(&inner, start, 100, 0), start + 100);
    CPU::Del(hole);

    EXPECT_EQ(CPU::Compaction(1), 1);
    EXPECT_EQ(start, Bytes(CPU::sm_heap.m_first) + 32);
    EXPECT_EQ(inner, start + 100);
    // The first call removes the registration and returns 1; the second finds nothing left to
    // remove and returns 0.
    EXPECT_EQ(CPU::DetachMovable(&inner), 1);
    EXPECT_EQ(CPU::DetachMovable(&inner), 0);
}

// A block holding a pointer into another block, both movable.
struct Node {
    uint8_t* child;
    uint8_t pad[48];
};

// The registered variable node->child changes its own address when the node moves. The first pass
// moves only the node, so the registration must take on the new address while the stored value
// stays the same. The second pass moves only the child, and the pointer follows it only if that
// new address was recorded.
TEST_F(Compaction, AVariableInsideAMovableBlockFollowsItsBlock)
{
    void* hole = CPU::New(64, "hole"); // fits the node, not the child
    Node* node = nullptr;
    CPU::NewMovable(&node, sizeof(Node), "node");
    void* wall = CPU::New(16, "wall");
    uint8_t* child = nullptr;
    CPU::NewMovable(&child, 1024, "child");
    void* guard = CPU::New(16, "guard");
    Fill(child, 1024, 3);
    CPU::AttachMovable(&node->child, child, 0, 0);
    Node* oldNode = node;
    uint8_t* oldChild = child;
    CPU::Del(hole);

    // The node moves down into the hole; the child cannot move (the wall is
    // below it and no hole is big enough).
    EXPECT_EQ(CPU::Compaction(1), 1);
    EXPECT_LT(node, oldNode);
    EXPECT_EQ(child, oldChild);
    EXPECT_EQ(node->child, child) << "its value is left alone";

    // Now the child moves too, and the pointer in the node's new place with it.
    CPU::Del(wall);
    EXPECT_EQ(CPU::Compaction(1), 1);
    EXPECT_LT(child, oldChild);
    EXPECT_EQ(node->child, child);
    EXPECT_TRUE(Holds(child, 1024, 3));
    EXPECT_TRUE(CPU::sm_heap.CheckConsistency());
    (void)guard;
}

// Here one move changes both where the variable lives and what it points to. Shifting the value
// twice would leave it too low by the distance moved, so the result must be exactly the new start
// plus 8.
TEST_F(Compaction, APointerInsideABlockToItselfIsRewrittenOnceInItsNewPlace)
{
    void* hole = CPU::New(256, "hole");
    Node* node = nullptr;
    CPU::NewMovable(&node, sizeof(Node), "self");
    CPU::New(16, "guard");
    CPU::AttachMovable(&node->child, node, 8, 0);
    Node* old = node;
    CPU::Del(hole);

    EXPECT_EQ(CPU::Compaction(1), 1);
    EXPECT_LT(node, old);
    EXPECT_EQ(node->child, Bytes(node) + 8);
}

TEST_F(Compaction, RunsOnlyWhenMemoryIsShortOrForcedAndNeverWithAListOpen)
{
    void* hole = CPU::New(64, "hole");
    uint8_t* m = nullptr;
    CPU::NewMovable(&m, 64, "m");
    CPU::New(16, "guard");
    CPU::Del(hole);
    uint8_t* old = m;
    // The unforced call below is expected to do nothing only while the largest free block exceeds
    // 2 MB, so the test first makes sure of that.
    ASSERT_GT(CPU::sm_heap.m_maxfree, 2097152);

    EXPECT_EQ(CPU::Compaction(0), 0);
    EXPECT_EQ(m, old);
    // Either of the two low bits, or both, blocks even a forced pass.
    for (int32_t bits : {0x01, 0x02, 0x03}) {
        CPU::sm_isdraw = bits;
        EXPECT_EQ(CPU::Compaction(1), 0) << bits;
        EXPECT_EQ(m, old);
    }
    CPU::sm_isdraw = 0x18; // both lists submitted, none open
    EXPECT_EQ(CPU::Compaction(1), 1);
    EXPECT_LT(m, old);
    CPU::sm_isdraw = 0;

    // With the largest free block at 2 MB or less it runs unforced.
    void* big = CPU::New(CPU::sm_heap.m_maxfree - 2097152, "big");
    ASSERT_NE(big, nullptr);
    EXPECT_LE(CPU::sm_heap.m_maxfree, 2097152);
    EXPECT_EQ(CPU::Compaction(0), 1);
}

TEST_F(Compaction, RegistrationRules)
{
    void* block = CPU::New(64, "plain");
    uint8_t* var = nullptr;
    int32_t used = CPU::sm_memcomp.m_used;

    // Attaching to a block without any registration registers nothing.
    EXPECT_EQ(CPU::AttachMovable(&var, block, 16, 0), Bytes(block) + 16);
    EXPECT_EQ(CPU::sm_memcomp.m_used, used);
    EXPECT_EQ(CPU::AttachMovable(&var, nullptr, 16, 0), nullptr);

    // The same variable twice keeps one entry and its first tag.
    var = Bytes(block);
    EXPECT_TRUE(CPU::sm_memcomp.Register(reinterpret_cast<void**>(&var), nullptr, "first"));
    EXPECT_TRUE(CPU::sm_memcomp.Register(reinterpret_cast<void**>(&var), nullptr, "second"));
    EXPECT_EQ(CPU::sm_memcomp.m_used, used + 1);
    bool foundFirst = false;
    for (int32_t i = 0; i < CPU::sm_memcomp.m_num; ++i) {
        if (CPU::sm_memcomp.m_list[i].handle == reinterpret_cast<void**>(&var)) {
            foundFirst = std::string(CPU::sm_memcomp.m_list[i].name) == "first";
        }
    }
    EXPECT_TRUE(foundFirst);

    // A plain attach takes no tag; ForgetMovable drops every handle.
    uint8_t* other = nullptr;
    EXPECT_EQ(CPU::AttachMovable(&other, block, 0, 1), block);
    EXPECT_EQ(CPU::sm_memcomp.m_used, used + 2);
    // An address inside the block is enough: the block is found from start + 8, and both variables
    // registered for it are dropped.
    EXPECT_EQ(CPU::ForgetMovable(Bytes(block) + 8), 1);
    EXPECT_EQ(CPU::sm_memcomp.m_used, used);
    EXPECT_EQ(PeekHeader(Header(block)).use, 1u) << "forgotten, not freed";

    // A value in a free block is refused with a warning.
    void* gone = CPU::New(64, "gone");
    // Stops the freed block from merging with the free space above, so the stale pointer still
    // refers to a separate free block.
    CPU::New(16, "guard");
    CPU::Del(gone);
    uint8_t* stale = Bytes(gone);
    CapturedOutput output = Capture([&] {
        EXPECT_FALSE(CPU::sm_memcomp.Register(reinterpret_cast<void**>(&stale), nullptr, "x"));
    });
    EXPECT_NE(output.log.find("warning!! no malloc memory"), std::string::npos) << output.log;
    EXPECT_EQ(CPU::sm_memcomp.m_used, used);
}

TEST_F(Compaction, EndReportsRegistrationsLeftBehind)
{
    uint8_t* kept = nullptr;
    CPU::NewMovable(&kept, 64, "forgotten");
    CapturedOutput output = Capture([] { CPU::End(); });
    EXPECT_NE(output.log.find("CMemCompaction Left Alloc \"forgotten\""), std::string::npos)
        << output.log;
}

// Mixes movable and plain blocks over 40 rounds with a forced pass after each. The fixed seed
// makes each run draw the same sequence, so a failing round can be repeated.
TEST_F(Compaction, RandomPassesKeepEveryBlockAndPointerIntact)
{
    struct Item {
        uint8_t* start;
        uint8_t* middle;
        int32_t size;
        uint8_t seed;
    };
    // Items are held by pointer because the addresses of start and middle are registered. Held by
    // value, they would change address when the vector grows or an element is swapped, and the
    // registrations would point at the wrong memory.
    std::vector<Item*> items;
    std::vector<void*> plain;
    int moves = 0;
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // The low bits of a generator modulo 2^32 repeat after very few steps, so they are dropped
        // before the callers take remainders.
        return state >> 8;
    };
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 40; ++i) {
            if (next() % 3 == 0) {
                if (void* p = CPU::New(16 + static_cast<int32_t>(next() % 2000), "plain")) {
                    plain.push_back(p);
                }
                continue;
            }
            auto* item = new Item{};
            item->size = 16 + static_cast<int32_t>(next() % 4000);
            item->seed = static_cast<uint8_t>(next());
            if (CPU::NewMovable(&item->start, item->size, "item") == nullptr) {
                delete item;
                continue;
            }
            Fill(item->start, item->size, item->seed);
            CPU::AttachMovable(&item->middle, item->start, item->size / 2, 0);
            items.push_back(item);
        }
        for (int i = 0; i < 25 && !items.empty(); ++i) {
            size_t at = next() % items.size();
            CPU::DelMovable(items[at]->start);
            delete items[at];
            // The last element fills the gap, which avoids shifting the rest; order does not
            // matter here.
            items[at] = items.back();
            items.pop_back();
        }
        for (int i = 0; i < 10 && !plain.empty(); ++i) {
            size_t at = next() % plain.size();
            CPU::Del(plain[at]);
            plain[at] = plain.back();
            plain.pop_back();
        }
        std::vector<uint8_t*> before;
        for (const Item* item : items) {
            before.push_back(item->start);
        }
        ASSERT_EQ(CPU::Compaction(1), 1);
        ASSERT_TRUE(CPU::sm_heap.CheckConsistency()) << "round " << round;
        for (size_t i = 0; i < items.size(); ++i) {
            moves += items[i]->start != before[i] ? 1 : 0;
        }
        for (const Item* item : items) {
            ASSERT_TRUE(Holds(item->start, item->size, item->seed));
            ASSERT_EQ(item->middle, item->start + item->size / 2);
            ASSERT_EQ(PeekHeader(Header(item->start)).use, 1u);
        }
    }
    // Guards against an empty success, in which the contents survive only because hardly any block
    // ever moved.
    EXPECT_GT(moves, 100);
    int32_t count = CPU::sm_totalcount;
    for (Item* item : items) {
        CPU::DelMovable(item->start);
        delete item;
    }
    EXPECT_EQ(CPU::sm_totalcount, count - static_cast<int32_t>(items.size()));
    // Deleting through start also drops the handle for middle, so no registrations remain although
    // middle was never detached.
    EXPECT_EQ(CPU::sm_memcomp.m_used, 0);
}

} // namespace

namespace {

// A bare arena whose only free block during the pass lies directly below a
// registered block: the block can neither move into it nor take it whole
// (the last free block is never handed out), so it stays and the pass still
// finishes.
TEST_F(Compaction, ABlockThatCannotTakeItsLowerNeighbourStays)
{
    CHeapArena arena;
    ASSERT_TRUE(arena.Init(4096));
    CMemCompaction manager;
    ASSERT_TRUE(manager.Init(64, &arena, "bare"));
    void* bottom = arena.AllocFirstFit(16, 0);
    void* gap = arena.AllocFirstFit(32, 0);
    uint8_t* m = static_cast<uint8_t*>(arena.AllocFirstFit(256, 0));
    // Above m, leave exactly the room of the pass's two work arrays of 64
    // pointers (two spans of 544 bytes).
    int32_t rest = static_cast<int32_t>(PeekHeader(arena.m_freelist).size);
    // The 32 accounts for this block's own header: its span is rest - 1088, which leaves 1088 = 2
    // * 544 bytes free.
    ASSERT_NE(arena.AllocFirstFit(rest - 1088 - 32, 0), nullptr);
    ASSERT_EQ(PeekHeader(arena.m_freelist).size, 1088u);
    Fill(m, 256, 1);
    // The gap is freed only now, because the two steps above expect the list head to be the large
    // block on top. Once the work arrays fill that block, the 64-byte gap is all that is free,
    // while m needs 288.
    arena.Free(gap);
    ASSERT_TRUE(manager.Register(reinterpret_cast<void**>(&m), nullptr, "stuck"));

    uint8_t* old = m;
    int result = 0;
    CapturedOutput output = Capture([&] { result = manager.Compact(); });
    EXPECT_EQ(result, 1);
    EXPECT_NE(output.log.find("compaction malloc Aki naiyo"), std::string::npos) << output.log;
    EXPECT_EQ(m, old);
    EXPECT_TRUE(Holds(m, 256, 1));
    EXPECT_TRUE(arena.CheckConsistency());

    // Tear down in reverse order: first the handle, then the manager that works on the arena, then
    // the arena itself.
    EXPECT_EQ(manager.Unregister(m, nullptr), 1);
    manager.Release();
    arena.Release();
    (void)bottom;
}

} // namespace
