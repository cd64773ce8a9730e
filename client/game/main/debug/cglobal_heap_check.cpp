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
constexpr uintptr_t kHeader = CHeapArena::kHeader;

uintptr_t AlignUp(uintptr_t value)
{
    return (value + kBlockAlign - 1) & ~(kBlockAlign - 1);
}

uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

// The arena block in use whose payload holds `address`; null when none.
const stMemBlock* BlockHolding(uintptr_t address)
{
    const stMemBlock* block = CPU::sm_heap.FindBlock(reinterpret_cast<const void*>(address));
    if (block == nullptr || CHeapArena::UseOf(block) == 0 || address < Address(block) + kHeader) {
        return nullptr;
    }
    return block;
}

// Whether the arena explains a block listed beyond the recorded end of the
// one before it: both lie in arena blocks in use, at the same distance from
// their payloads' starts, and nothing but free blocks lies between those.
// The gap is then free space, or the tail of a payload the arena handed out
// longer than asked (a request too small to split its free block takes it
// whole).
bool ArenaExplainsGap(uintptr_t address, uintptr_t next)
{
    const stMemBlock* block = BlockHolding(address);
    const stMemBlock* following = BlockHolding(next);
    if (block == nullptr || following == nullptr || Address(block) >= Address(following) ||
        address - Address(block) != next - Address(following)) {
        return false;
    }
    uintptr_t header = Address(block) + CHeapArena::Span(block);
    while (header < Address(following)) {
        const stMemBlock* gap = CPU::sm_heap.FindBlock(reinterpret_cast<const void*>(header));
        if (gap == nullptr || Address(gap) != header || CHeapArena::UseOf(gap) != 0 ||
            CHeapArena::Span(gap) == 0) {
            return false;
        }
        header += CHeapArena::Span(gap);
    }
    return header == Address(following);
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

// Every live block, in address order, should start where the one before it
// ends: at its payload's end rounded up to 16 bytes plus the next block's
// header. Free space between two blocks is no fault: the arena places
// blocks from its bottom and from its top, moves only the movable ones when
// it compacts (and not while a loading screen is up), and hands a request
// too small to split a free block the whole block. What is reported is an
// overlap, and a gap the arena does not explain: one that is no free space,
// or a block listed off its place in the arena. A fault is reported at the
// block after it, and the walk goes on from that block, so one gap gives
// one line.
void CGlobal::CheckHeapLayout()
{
    struct stMisplaced {
        size_t position;
        int32_t index;
        uintptr_t address;
        uintptr_t expected;
    };
    std::vector<stBlockAddr> order;
    order.reserve(CPU::kTagCount);
    std::vector<stMisplaced> misplaced;
    std::vector<char> tags;
    CPU::sm_heaplock.Enter();
    for (int32_t i = 0; i < CPU::kTagCount; ++i) {
        if (CPU::sm_tagptr[i] != nullptr) {
            order.push_back({Address(CPU::sm_tagptr[i]), i});
        }
    }
    std::qsort(order.data(), order.size(), sizeof(stBlockAddr), CompareBlockAddr);
    for (size_t position = 1; position < order.size(); ++position) {
        const stBlockAddr& before = order[position - 1];
        const stBlockAddr& block = order[position];
        const int32_t size = CPU::sm_tagsize[before.index];
        const uintptr_t expected = AlignUp(before.address + static_cast<uintptr_t>(size)) + kHeader;
        if (block.address != expected &&
            (block.address < expected || !ArenaExplainsGap(before.address, block.address))) {
            misplaced.push_back({position, block.index, block.address, expected});
        }
    }
    tags.resize(misplaced.size() * CPU::kTagLength);
    for (size_t n = 0; n < misplaced.size(); ++n) {
        for (int c = 0; c < CPU::kTagLength - 1; ++c) {
            tags[n * CPU::kTagLength + static_cast<size_t>(c)] =
                CPU::sm_tagname[misplaced[n].index][c];
        }
    }
    CPU::sm_heaplock.Leave();

    for (size_t n = 0; n < misplaced.size(); ++n) {
        const stMisplaced& block = misplaced[n];
        DebugPrint("----------- DAN PEN KAaaaaaaa!!!!!! [%d] \"%s\" 0x%016" PRIXPTR
                   " != 0x%016" PRIXPTR "\n",
                   static_cast<int>(block.position), &tags[n * CPU::kTagLength], block.address,
                   block.expected);
    }
}
