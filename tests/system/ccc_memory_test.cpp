/*
 * Checks how the pack cache copes with scarce memory: measuring it, choosing a slot to free, and
 * moving blocks to close the holes. Load puts packs of known size into chosen slots; the tests
 * then read the heap counters and set reserves or requests around those figures, which makes a
 * shortage exact. Slot states, log lines and entries read back by name show the outcome. Steps
 * within a test build on the layout, reserves and flags set before them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/cclm_builder.h"
#include "support/log_lines.h"
#include "support/pack_cache_fixture.h"
#include "system/cadr.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

constexpr uint8_t kBattlePack = 9;

class CCCMemoryTest : public PackCacheTest {
protected:
    // The heap counts bytes, while the last two arguments of CheckMemory are whole KB; the
    // division rounds down, so the figure does not exceed what is free.
    static uint32_t FreeKB() { return static_cast<uint32_t>(CPU::sm_heap.m_freesize) / 1024; }
    static uint32_t MaxKB() { return static_cast<uint32_t>(CPU::sm_heap.m_maxfree) / 1024; }

    // A battle pack of one entry of `bytes` bytes, loaded into `slot`.
    void Load(int slot, uint32_t key, size_t bytes, uint16_t flags = 0)
    {
        // The fill letter follows from the key, so bytes that end up in the wrong pack show: key 1
        // gives 'b', key 2 gives 'c'.
        WriteOneEntryPack(key, 0, kBattlePack, "e" + std::to_string(key) + ".dat",
                          std::string(bytes, static_cast<char>('a' + key % 26)));
        ASSERT_EQ(Ccc().Request(slot, key, 0, Ccc().GetPackSize(key, 0, kBattlePack), true, flags,
                                kBattlePack),
                  slot);
        ASSERT_EQ(Ccc().WaitSlot(slot), 1);
        Tick();
    }
};

TEST_F(CCCMemoryTest, CheckMemoryAgainstTheReserves)
{
    EXPECT_EQ(Ccc().GetBlockReserve(), 1600u);
    EXPECT_EQ(Ccc().GetTotalReserve(), 2000u);
    EXPECT_EQ(Ccc().CheckMemory(0, 0, 0), 0);
    // The reserves stand for the arguments 0; the free figures are exact.
    const uint32_t fm = MaxKB();
    const uint32_t tfm = FreeKB();
    EXPECT_EQ(Ccc().CheckMemory(0, fm, tfm), 0);
    // The limits are inclusive: the exact figures pass, one KB over the largest block trips the
    // block check alone, and one KB over the total trips the total check alone.
    EXPECT_EQ(Ccc().CheckMemory(0, fm + 1, tfm), CCC::kShortBlock);
    EXPECT_EQ(Ccc().CheckMemory(0, fm, tfm + 1), CCC::kShortTotal);
    const uint32_t fmBytes = static_cast<uint32_t>(CPU::sm_heap.m_maxfree);
    // The first argument is a size in bytes. One byte more than the largest block sets all three
    // bits, although both KB figures ask for just 1.
    EXPECT_EQ(Ccc().CheckMemory(fmBytes + 1, 1, 1), CCC::kShortBlock | CCC::kShortTotal | CCC::kNoFit);
    // Requested records count as pending.
    EXPECT_EQ(Ccc().Request(0, 0x77, 0, 0x7FFFFFFF, false, 0, kBattlePack), 0);
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kFree); // cannot be had at all: dropped

    // The block reserve is held down to the total reserve: 3000 asked with a total of 2000 becomes
    // 2000.
    Ccc().SetReserve(3000, 2000);
    EXPECT_EQ(Ccc().GetBlockReserve(), 2000u);
    EXPECT_EQ(Ccc().GetTotalReserve(), 2000u);
}

TEST_F(CCCMemoryTest, VictimsByLayoutLocksAndForce)
{
    Load(0, 1, 1000);   // small, oldest
    Load(1, 2, 256000); // large
    Load(2, 3, 1000, CCC::kLocked);
    Load(3, 4, 1000, CCC::kForced);
    // Layout 0 gives up the 256000-byte pack in slot 1 first, while layout 1 prefers the oldest
    // one, in slot 0.
    Ccc().SetLayout(0);
    EXPECT_EQ(Ccc().PickVictim(0, 95), 1);
    Ccc().SetLayout(1);
    EXPECT_EQ(Ccc().PickVictim(0, 95), 0);
    EXPECT_EQ(Ccc().PickVictim(0, 96), -1);
    Ccc().ClearFlags(0, 0);
    Ccc().SetFlags(1, 0x0020); // reuse class 0 goes first
    EXPECT_EQ(Ccc().PickVictim(0, 95), 1);

    // Memory that no freeing can satisfy frees all but the locked and forced.
    EXPECT_NE(Ccc().MakeRoom(0, 0x7FFFFF, 0x7FFFFF), 0);
    // MakeRoom has reported that memory is still short, yet the slots it freed on the way stay
    // free.
    EXPECT_EQ(Ccc().GetSlotState(0), CCC::kFree);
    EXPECT_EQ(Ccc().GetSlotState(1), CCC::kFree);
    EXPECT_EQ(Ccc().GetSlotState(2), CCC::kOnMemory);
    EXPECT_EQ(Ccc().GetSlotState(3), CCC::kOnMemory);
    Ccc().ClearFlags(2, CCC::kLocked);
}

TEST_F(CCCMemoryTest, CompactionStepsGiveUpAfterFourWithoutRecovery)
{
    // A total reserve above the free memory keeps it short.
    const uint32_t tfm = FreeKB();
    // With 1000 KB more in reserve than is free, the shortage outlasts the steps, and those
    // without recovery count towards the limit of four.
    Ccc().SetReserve(1, tfm + 1000);
    int ran = 0;
    for (int i = 0; i < 5; ++i) {
        ran += Ccc().CompactStep(0, 0, 0, 0) ? 1 : 0;
    }
    EXPECT_EQ(ran, 4);
    EXPECT_TRUE(Ccc().CompactStep(0, 1, 0, 0)) << "a step with `always` still runs";
    Ccc().SetReserve(1, 1);
    EXPECT_FALSE(Ccc().CompactStep(0, 0, 0, 0)) << "nothing to gain";
    Ccc().SetEnabled(0);
    EXPECT_FALSE(Ccc().CompactStep(1, 1, 0, 0)) << "moves locked";
    Ccc().SetEnabled(1);
}

TEST_F(CCCMemoryTest, MoveBlockStaysWithoutABetterPlace)
{
    // The lowest fit: whatever room lies below is too small for it.
    auto* block = static_cast<uint8_t*>(CPU::NewFront(100000, "mover", nullptr));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 100000);
    void* handle = block;
    // MoveBlock takes the address of the pointer and rewrites it when the block moves, so an
    // unchanged handle means the block stayed where it was.
    CCC::MoveBlock(&handle, "mover", 100000, CCC::kMoveDown);
    EXPECT_EQ(handle, block);
    CCC::MoveBlock(&handle, "mover", 100000, CCC::kMoveUp);
    ASSERT_GT(handle, static_cast<void*>(block));
    EXPECT_EQ(static_cast<uint8_t*>(handle)[99999], 0x5A);
    CCC::MoveBlock(&handle, "mover", 100000, CCC::kMoveDownViaTop);
    EXPECT_EQ(static_cast<uint8_t*>(handle)[0], 0x5A);
    void* none = nullptr;
    CCC::MoveBlock(&none, "mover", 100000, CCC::kMoveUp);
    EXPECT_EQ(none, nullptr);
    // After the moves `block` may be stale, so the memory is freed through the handle.
    CPU::Del(handle);
}

TEST_F(CCCMemoryTest, ForcedCompactionInAFrameMovesEverythingAndKeepsTheBytes)
{
    Load(0, 1, 3000);
    Load(4, 2, 5000);
    WritePack(0x21, 0, kBattlePack, CCLmBuilder().Raw("adr.dat", "archive entry").Build());
    ASSERT_EQ(Ccc().Request(20, 0x21, 0, 100, false, CCC::kArchive, kBattlePack), 20);
    ASSERT_EQ(Ccc().WaitSlot(20), 1);
    WriteDataFile("face/f1.itp", "face one");
    ASSERT_EQ(Pool().Load("data/face/f1.itp", 0, CPU::kPlaceGeneral), 1);
    // Holes below the blocks so that they have somewhere to go.
    void* hole = Filler(400000);
    Filler(1000);
    CPU::Del(hole);
    // The freed filler must leave the list too, or m_fillers would keep a dangling pointer.
    m_fillers.erase(m_fillers.begin());

    const void* poolBlock = Pool().GetData(Pool().Find("f1.itp"));
    // Puts the compaction in the middle of a frame with draw list 0 open. The log must then show
    // the list being started and waited for before it is set up again.
    m_g->m_Window.m_frameOpen = 1;
    m_g->OpenDrawList(0);
    CapturedOutput out = Capture([&] { Ccc().BeginCompaction(1, 1); });
    m_g->m_Window.m_frameOpen = 0;
    std::string missing;
    EXPECT_TRUE(InOrder(out.log, {"obj is locked", "DMA_SET0 => START0 + WAIT0", "DMA_SET0\n"},
                        &missing))
        << missing << "\n"
        << out.log;
    EXPECT_NE(CPU::sm_isdraw.load() & 1, 0) << "list 0 reopened";
    m_g->CloseDrawList(0);
    m_g->m_Window.SetGuState(21, 0, 0);
    // Four blocks move: the packs in slots 0, 4 and 20, and the one file in the pool.
    EXPECT_EQ(CountOf(out.log, "MemMove "), 4u) << out.log;
    EXPECT_TRUE(ReadByName("e1.dat") == std::string(3000, 'b'));
    EXPECT_TRUE(ReadByName("e2.dat") == std::string(5000, 'c'));
    EXPECT_EQ(Ccc().GetFileSlot(0), 5);
    EXPECT_EQ(Ccc().GetFileSlot(4), 6);
    EXPECT_EQ(Ccc().RequestADRFile(20, "adr.dat", 0, 1), 1);
    EXPECT_EQ(ReadByName("adr.dat"), "archive entry");
    EXPECT_GT(Pool().GetData(Pool().Find("f1.itp")), poolBlock) << "moved to the top";
    uint32_t size = 0;
    const void* face = Pool().Get("f1.itp", &size);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(face), size), "face one");
    EXPECT_TRUE(CPU::sm_heap.CheckConsistency());
}

TEST_F(CCCMemoryTest, MakeRoomShrinksTheFullPoolWhenMemoryIsShort)
{
    WriteDataFile("face/f.itp", "f");
    for (int i = 0; i < CFilePool::kEntries; ++i) {
        WriteDataFile("face/f" + std::to_string(i) + ".itp", "face");
        ASSERT_EQ(Pool().Load(("data/face/f" + std::to_string(i) + ".itp").c_str(), 0, 0), 1);
    }
    EXPECT_EQ(Pool().CountFree(), 0);
    // The figure leaves a margin of 200 KB below the free total. With the pool full, that lowers
    // its limit to 24 files and drops the rest; asking for 1 KB afterwards raises the limit to 84
    // again.
    Ccc().MakeRoom(0, 1, FreeKB() - 200);
    EXPECT_EQ(Pool().GetLimit(), 24);
    EXPECT_EQ(Pool().CountFree(), CFilePool::kEntries - 24);
    Ccc().MakeRoom(0, 1, 1);
    EXPECT_EQ(Pool().GetLimit(), 84);
}

} // namespace
