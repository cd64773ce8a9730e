#include "system/cheaparena.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system/cpu.h"

namespace {

constexpr uint32_t kHeader = CHeapArena::kHeader;

uint32_t RoundUp16(int32_t size)
{
    return (static_cast<uint32_t>(size) + 15u) & ~15u;
}

uint8_t* Bytes(const stMemBlock* block)
{
    return reinterpret_cast<uint8_t*>(const_cast<stMemBlock*>(block));
}

void ClearFreeWords(stMemBlock* block)
{
    block->fprev = 0;
    block->fnext = 0;
    block->flower = 0;
    block->fhigher = 0;
}

} // namespace

bool CHeapArena::Init(int32_t size)
{
    if (m_base != nullptr) {
        return true;
    }
    size &= ~15;
    if (size < 4 * kHeader) {
        CPU::Print("Malloc Init: size %d is too small\n", size);
        return false;
    }
    CPU::Print("Malloc Init (%d)\n", size + 16);
    // calloc hands out zeroed pages without touching them first.
    m_base = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size) + 16, 1));
    if (m_base == nullptr) {
        CPU::Print("Malloc Init: no memory for %d bytes\n", size + 16);
        return false;
    }
    CPU::Print("Malloc (%p)\n", static_cast<void*>(m_base));

    uintptr_t aligned = (reinterpret_cast<uintptr_t>(m_base) + 15) & ~uintptr_t{15};
    m_first = reinterpret_cast<stMemBlock*>(aligned);
    m_end = reinterpret_cast<stMemBlock*>(Bytes(m_first) + size - kHeader);

    stMemBlock* block = m_first;
    *block = stMemBlock{};
    block->size = static_cast<uint32_t>(size) - kHeader;
    block->next = Link(m_end);
    block->fhigher = Link(m_end);

    *m_end = stMemBlock{};
    m_end->use = 1;
    m_end->prev = Link(block);
    m_end->flower = Link(block);

    m_freelist = block;
    m_lowfree = block;
    m_freesize = size - kHeader;
    m_maxfree = size - 2 * kHeader;
    return true;
}

void CHeapArena::Release()
{
    std::free(m_base);
    m_base = nullptr;
    m_first = nullptr;
    m_freelist = nullptr;
    m_lowfree = nullptr;
    m_end = nullptr;
    m_freesize = 0;
    m_maxfree = 0;
}

bool CHeapArena::IsPayloadAddress(const void* payload) const
{
    if (m_base == nullptr || payload == nullptr) {
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(payload);
    const uint8_t* low = Bytes(m_first) + kHeader;
    const uint8_t* high = Bytes(m_end);
    return p >= low && p < high && ((p - Bytes(m_first)) & 15) == 0;
}

// ---- the free list ------------------------------------------------------

void CHeapArena::ListUnlink(stMemBlock* block)
{
    stMemBlock* before = Block(block->fprev);
    stMemBlock* after = Block(block->fnext);
    if (before != nullptr) {
        before->fnext = block->fnext;
    } else {
        m_freelist = after;
    }
    if (after != nullptr) {
        after->fprev = block->fprev;
    }
    block->fprev = 0;
    block->fnext = 0;
}

void CHeapArena::ListPushFront(stMemBlock* block)
{
    block->fprev = 0;
    block->fnext = Link(m_freelist);
    if (m_freelist != nullptr) {
        m_freelist->fprev = Link(block);
    }
    m_freelist = block;
}

// Links `block` in front of `before`, or at the tail when `before` is null.
void CHeapArena::ListInsertBefore(stMemBlock* block, stMemBlock* before)
{
    if (before == nullptr) {
        stMemBlock* tail = m_freelist;
        if (tail == nullptr) {
            ListPushFront(block);
            return;
        }
        while (tail->fnext != 0) {
            tail = Block(tail->fnext);
        }
        tail->fnext = Link(block);
        block->fprev = Link(tail);
        block->fnext = 0;
        return;
    }
    block->fnext = Link(before);
    block->fprev = before->fprev;
    if (before->fprev != 0) {
        Block(before->fprev)->fnext = Link(block);
    } else {
        m_freelist = block;
    }
    before->fprev = Link(block);
}

// `block` takes the place of `old` in the free list.
void CHeapArena::ListReplace(stMemBlock* old, stMemBlock* block)
{
    block->fprev = old->fprev;
    block->fnext = old->fnext;
    if (old->fprev != 0) {
        Block(old->fprev)->fnext = Link(block);
    } else {
        m_freelist = block;
    }
    if (old->fnext != 0) {
        Block(old->fnext)->fprev = Link(block);
    }
}

// The first block from the head of the free list whose span is at least
// `span`: the best fit, since the list is in ascending order of span.
stMemBlock* CHeapArena::ListFirstFit(uint32_t span) const
{
    for (stMemBlock* block = m_freelist; block != nullptr; block = Block(block->fnext)) {
        if (block->size >= span) {
            return block;
        }
    }
    return nullptr;
}

// The first block after `from` in the free list whose span is at least `span`.
stMemBlock* CHeapArena::ListNextFit(const stMemBlock* from, uint32_t span) const
{
    for (stMemBlock* block = Block(from->fnext); block != nullptr; block = Block(block->fnext)) {
        if (block->size >= span) {
            return block;
        }
    }
    return nullptr;
}

// Raises m_maxfree to the payload of every block from `from` to the tail.
void CHeapArena::RaiseMaxFreeFrom(const stMemBlock* from)
{
    for (const stMemBlock* block = from; block != nullptr; block = Block(block->fnext)) {
        int32_t payload = static_cast<int32_t>(block->size) - kHeader;
        if (payload > m_maxfree) {
            m_maxfree = payload;
        }
    }
}

// ---- the address chain of free blocks ----------------------------------

void CHeapArena::ChainUnlink(stMemBlock* block)
{
    stMemBlock* lower = Block(block->flower);
    stMemBlock* higher = Block(block->fhigher);
    if (lower != nullptr) {
        lower->fhigher = block->fhigher;
    }
    higher->flower = block->flower;
    block->flower = 0;
    block->fhigher = 0;
}

// The lowest free block above `block`, or the end block.
stMemBlock* CHeapArena::ChainHigherFree(const stMemBlock* block) const
{
    stMemBlock* higher = m_end;
    while (higher->flower != 0 && Block(higher->flower) > block) {
        higher = Block(higher->flower);
    }
    return higher;
}

// ---- allocation ----------------------------------------------------------

void* CHeapArena::AllocFirstFit(int32_t size, int32_t preferFront)
{
    if (m_base == nullptr || size <= 0) {
        return nullptr;
    }
    uint32_t rounded = RoundUp16(size);
    if (rounded > static_cast<uint32_t>(kWarnSize)) {
        CPU::Print("Malloc size %d over %d\n", static_cast<int32_t>(rounded), kWarnSize);
    }
    return TakeFirstFit(rounded, preferFront != 0);
}

void* CHeapArena::AllocBack(int32_t size)
{
    if (m_base == nullptr || size <= 0) {
        return nullptr;
    }
    uint32_t rounded = RoundUp16(size);
    if (rounded > static_cast<uint32_t>(kWarnSize)) {
        CPU::Print("MallocBack size %d over %d\n", static_cast<int32_t>(rounded), kWarnSize);
    }
    return TakeBack(rounded);
}

void* CHeapArena::AllocFront(int32_t size, const void* limit)
{
    if (m_base == nullptr || size <= 0) {
        return nullptr;
    }
    uint32_t rounded = RoundUp16(size);
    if (rounded > static_cast<uint32_t>(kWarnSize)) {
        CPU::Print("MallocFront size %d over %d\n", static_cast<int32_t>(rounded), kWarnSize);
    }
    return TakeFront(rounded, limit);
}

void* CHeapArena::TakeFirstFit(uint32_t rounded, bool preferFront)
{
    uint32_t need = rounded + kHeader;
    if (preferFront && m_lowfree != m_freelist && m_lowfree->size >= need) {
        return TakeFront(rounded, nullptr);
    }
    stMemBlock* block = ListFirstFit(need);
    if (block == nullptr) {
        return nullptr;
    }
    return TakeBlock(block, rounded);
}

// Hands out `block` (free, span at least rounded + 32), split when it spans
// more than rounded + 64.
void* CHeapArena::TakeBlock(stMemBlock* block, uint32_t rounded)
{
    uint32_t span = block->size;
    bool wasLargest = static_cast<int64_t>(span) == static_cast<int64_t>(m_maxfree) + kHeader;
    stMemBlock* successor = Block(block->fnext);
    stMemBlock* predecessor = Block(block->fprev);
    uint32_t payload;

    if (span > rounded + 2 * kHeader) {
        payload = rounded;
        stMemBlock* rest = reinterpret_cast<stMemBlock*>(Bytes(block) + kHeader + rounded);
        *rest = stMemBlock{};
        rest->size = span - rounded - kHeader;
        rest->prev = Link(block);
        rest->next = block->next;
        Block(block->next)->prev = Link(rest);
        block->next = Link(rest);

        ListReplace(block, rest);
        rest->flower = block->flower;
        rest->fhigher = block->fhigher;
        if (block->flower != 0) {
            Block(block->flower)->fhigher = Link(rest);
        }
        Block(block->fhigher)->flower = Link(rest);
        if (m_lowfree == block) {
            m_lowfree = rest;
        }
    } else {
        if (block == m_freelist && block->fnext == 0) {
            std::fputs("Warning-- Last FreeMem", stdout);
            std::fflush(stdout);
            return nullptr;
        }
        payload = span - kHeader;
        if (m_lowfree == block) {
            m_lowfree = block->flower != 0 ? Block(block->flower) : Block(block->fhigher);
        }
        ListUnlink(block);
        ChainUnlink(block);
    }

    block->use = 1;
    block->size = payload;
    ClearFreeWords(block);
    m_freesize -= static_cast<int32_t>(payload + kHeader);

    if (wasLargest) {
        m_maxfree -= static_cast<int32_t>(payload + kHeader);
        RaiseMaxFreeFrom(successor != nullptr ? successor : predecessor);
    }
    return PayloadOf(block);
}

void* CHeapArena::TakeBack(uint32_t rounded)
{
    uint32_t need = rounded + kHeader;
    for (stMemBlock* block = Block(m_end->flower); block != nullptr;
         block = Block(block->flower)) {
        uint32_t span = block->size;
        if (span < need) {
            continue;
        }
        if (span <= rounded + 2 * kHeader) {
            ListUnlink(block);
            ListPushFront(block);
            return TakeFirstFit(rounded, false);
        }
        bool wasLargest = static_cast<int64_t>(span) == static_cast<int64_t>(m_maxfree) + kHeader;
        stMemBlock* taken = reinterpret_cast<stMemBlock*>(Bytes(block) + span - rounded - kHeader);
        *taken = stMemBlock{};
        taken->size = rounded;
        taken->use = 1;
        taken->prev = Link(block);
        taken->next = block->next;
        Block(block->next)->prev = Link(taken);
        block->next = Link(taken);
        block->size = span - rounded - kHeader;
        m_freesize -= static_cast<int32_t>(rounded + kHeader);
        if (wasLargest) {
            m_maxfree -= static_cast<int32_t>(rounded + kHeader);
            stMemBlock* from = block->fnext != 0 ? Block(block->fnext) : Block(block->fprev);
            RaiseMaxFreeFrom(from);
        }
        return PayloadOf(taken);
    }
    return nullptr;
}

void* CHeapArena::TakeFront(uint32_t rounded, const void* limit)
{
    uint32_t need = rounded + kHeader;
    const uint8_t* top = static_cast<const uint8_t*>(limit);
    for (stMemBlock* block = m_lowfree; block != nullptr && block != m_end;
         block = Block(block->fhigher)) {
        if (top != nullptr && Bytes(block) > top) {
            return nullptr;
        }
        if (block->size >= need) {
            ListUnlink(block);
            ListPushFront(block);
            return TakeFirstFit(rounded, false);
        }
    }
    return nullptr;
}

void* CHeapArena::AllocWhole(stMemBlock* block)
{
    ListUnlink(block);
    ListPushFront(block);
    return TakeFirstFit(block->size - kHeader, false);
}

stMemBlock* CHeapArena::SlideDown(stMemBlock* block)
{
    stMemBlock* lower = Block(block->prev);
    uint32_t span = lower->size;
    stMemBlock* upper = Block(block->next);
    uint32_t size = block->size;
    if (AllocWhole(lower) == nullptr) {
        return nullptr;
    }
    uint32_t below = lower->prev;
    std::memmove(lower, block, size + kHeader);
    stMemBlock* moved = lower;
    moved->prev = below;

    stMemBlock* left = reinterpret_cast<stMemBlock*>(Bytes(moved) + kHeader + size);
    *left = stMemBlock{};
    left->size = span - kHeader;
    left->use = 1;
    left->prev = Link(moved);
    left->next = Link(upper);
    moved->next = Link(left);
    upper->prev = Link(left);
    Free(PayloadOf(left));
    return moved;
}

// ---- freeing -----------------------------------------------------------

// `lower` (free) takes over its free upper neighbour `upper`, which leaves
// both free orders.
void CHeapArena::Absorb(stMemBlock* lower, stMemBlock* upper)
{
    ListUnlink(upper);
    lower->size += upper->size;
    lower->next = upper->next;
    Block(upper->next)->prev = Link(lower);
    lower->fhigher = upper->fhigher;
    Block(upper->fhigher)->flower = Link(lower);
    upper->flower = 0;
    upper->fhigher = 0;
    if (m_lowfree == upper) {
        m_lowfree = lower;
    }
}

void CHeapArena::Free(void* payload)
{
    if (!IsPayloadAddress(payload)) {
        CPU::Print("CHeapArena::Free: %p is not a block of the arena\n", payload);
        return;
    }
    stMemBlock* block = HeaderOf(payload);
    if (block->use != 1) {
        CPU::Print("CHeapArena::Free: block %p is not in use\n", payload);
        return;
    }

    block->use = 0;
    m_freesize += static_cast<int32_t>(block->size + kHeader);
    block->size += kHeader;
    ClearFreeWords(block);
    ListPushFront(block);

    stMemBlock* higher = ChainHigherFree(block);
    block->fhigher = Link(higher);
    block->flower = higher->flower;
    if (higher->flower != 0) {
        Block(higher->flower)->fhigher = Link(block);
    }
    higher->flower = Link(block);
    if (block < m_lowfree) {
        m_lowfree = block;
    }

    stMemBlock* below = Block(block->prev);
    if (below != nullptr && below->use == 0) {
        Absorb(below, block);
        block = below;
    }
    stMemBlock* above = Block(block->next);
    if (above != m_end && above->use == 0) {
        Absorb(block, above);
    }

    int32_t payloadNow = static_cast<int32_t>(block->size) - kHeader;
    if (payloadNow > m_maxfree) {
        m_maxfree = payloadNow;
    }

    stMemBlock* before = ListNextFit(block, block->size);
    if (before != Block(block->fnext)) {
        ListUnlink(block);
        ListInsertBefore(block, before);
    }
}

// ---- lookups and checks --------------------------------------------------

stMemBlock* CHeapArena::FindBlock(const void* address) const
{
    if (m_base == nullptr) {
        return nullptr;
    }
    const uint8_t* a = static_cast<const uint8_t*>(address);
    if (a < Bytes(m_first) || a >= Bytes(m_end)) {
        return nullptr;
    }
    const stMemBlock* block = m_first;
    if (a > Bytes(m_freelist)) {
        block = m_freelist;
    } else if (a > Bytes(m_lowfree)) {
        block = m_lowfree;
    }
    while (block != nullptr && block != m_end) {
        if (Bytes(block) + Span(block) > a) {
            return const_cast<stMemBlock*>(block);
        }
        if (block->use == 0 && Bytes(Block(block->fhigher)) <= a) {
            block = Block(block->fhigher);
        } else {
            block = Block(block->next);
        }
    }
    return nullptr;
}

bool CHeapArena::CheckConsistency() const
{
    if (m_base == nullptr) {
        return true;
    }
    auto fail = [](const char* what, const void* where) {
        CPU::Print("CHeapArena::CheckConsistency: %s at %p\n", what, where);
        return false;
    };

    int64_t freeBytes = 0;
    int freeBlocks = 0;
    const stMemBlock* lowest = nullptr;
    const stMemBlock* lastFree = nullptr;
    const stMemBlock* below = nullptr;
    for (const stMemBlock* block = m_first; block != m_end; block = Block(block->next)) {
        if (block == nullptr || block > m_end) {
            return fail("block chain leaves the arena", below);
        }
        if (Block(block->prev) != below) {
            return fail("prev link broken", block);
        }
        if ((Link(block) & 15) != (Link(m_first) & 15) || Span(block) < kHeader + 16 ||
            (Span(block) & 15) != 0) {
            return fail("bad span", block);
        }
        if (block->use == 0) {
            if (below != nullptr && below->use == 0) {
                return fail("two free neighbours", block);
            }
            if (Block(block->flower) != lastFree) {
                return fail("free chain flower broken", block);
            }
            if (lastFree != nullptr && Block(lastFree->fhigher) != block) {
                return fail("free chain fhigher broken", lastFree);
            }
            if (lowest == nullptr) {
                lowest = block;
            }
            lastFree = block;
            freeBytes += block->size;
            ++freeBlocks;
        } else if (block->use != 1 || block->fnext != 0 || block->flower != 0 ||
                   block->fhigher != 0) {
            return fail("bad header of a block in use", block);
        }
        below = block;
    }
    if (Block(m_end->prev) != below || m_end->size != 0 || m_end->use != 1) {
        return fail("bad end block", m_end);
    }
    if (Block(m_end->flower) != lastFree || (lastFree != nullptr && lastFree->fhigher != Link(m_end))) {
        return fail("free chain does not meet the end block", m_end);
    }
    if (lowest != m_lowfree) {
        return fail("m_lowfree is not the lowest free block", m_lowfree);
    }
    if (freeBytes != m_freesize) {
        return fail("m_freesize differs from the free spans", m_freelist);
    }
    int listed = 0;
    const stMemBlock* previous = nullptr;
    for (const stMemBlock* block = m_freelist; block != nullptr; block = Block(block->fnext)) {
        if (block->use != 0 || Block(block->fprev) != previous || ++listed > freeBlocks) {
            return fail("free list broken", block);
        }
        previous = block;
    }
    if (listed != freeBlocks) {
        return fail("free list misses free blocks", m_freelist);
    }
    return true;
}
