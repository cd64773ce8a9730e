#include <cinttypes>
#include <cstdlib>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/debug/heap_block_order.h"
#include "system/cheaparena.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr uintptr_t kBlockAlign = 16;

uintptr_t AlignUp(uintptr_t value)
{
    return (value + kBlockAlign - 1) & ~(kBlockAlign - 1);
}

} // namespace

int CompareBlockAddr(const void* a, const void* b)
{
    const uintptr_t left = static_cast<const stBlockAddr*>(a)->address;
    const uintptr_t right = static_cast<const stBlockAddr*>(b)->address;
    if (left > right) {
        return 1;
    }
    return left < right ? -1 : 0;
}

// The heap is packed when every live block, in address order, starts where
// the one before it ends: at its payload's end rounded up to 16 bytes plus
// the next block's header. Blocks are placed from the bottom and from the
// top of the arena, so a packed heap has one gap, its free space between
// the two: a gap of exactly the largest free block's span is that one and
// is not reported. Any other gap or an overlap is reported at the block
// after it, and the walk goes on from that block, so one gap gives one line.
void CGlobal::CheckHeapLayout()
{
    struct stLiveBlock {
        uintptr_t address;
        int32_t size;
        char tag[CPU::kTagLength];
    };
    std::vector<stBlockAddr> order;
    order.reserve(CPU::kTagCount);
    std::vector<stLiveBlock> blocks;
    CPU::sm_heaplock.Enter();
    for (int32_t i = 0; i < CPU::kTagCount; ++i) {
        if (CPU::sm_tagptr[i] != nullptr) {
            order.push_back({reinterpret_cast<uintptr_t>(CPU::sm_tagptr[i]), i});
        }
    }
    const bool hasFree = CPU::sm_heap.m_maxfree > 0;
    const uintptr_t freeSpan = static_cast<uintptr_t>(CPU::sm_heap.m_maxfree) +
                               static_cast<uintptr_t>(CHeapArena::kHeader);
    std::qsort(order.data(), order.size(), sizeof(stBlockAddr), CompareBlockAddr);
    blocks.reserve(order.size());
    for (const stBlockAddr& entry : order) {
        stLiveBlock block{entry.address, CPU::sm_tagsize[entry.index], {}};
        for (int c = 0; c < CPU::kTagLength - 1; ++c) {
            block.tag[c] = CPU::sm_tagname[entry.index][c];
        }
        blocks.push_back(block);
    }
    CPU::sm_heaplock.Leave();

    uintptr_t expected = 0;
    bool freeSpaceSeen = false;
    for (size_t position = 0; position < blocks.size(); ++position) {
        const stLiveBlock& block = blocks[position];
        const bool freeSpace = !freeSpaceSeen && hasFree && expected != 0 &&
                               block.address > expected && block.address - expected == freeSpan;
        freeSpaceSeen = freeSpaceSeen || freeSpace;
        if (expected != 0 && expected != block.address && !freeSpace) {
            DebugPrint("----------- DAN PEN KAaaaaaaa!!!!!! [%d] \"%s\" 0x%016" PRIXPTR
                       " != 0x%016" PRIXPTR "\n",
                       static_cast<int>(position), block.tag, block.address, expected);
        }
        expected = AlignUp(block.address + static_cast<uintptr_t>(block.size)) +
                   static_cast<uintptr_t>(CHeapArena::kHeader);
    }
}
