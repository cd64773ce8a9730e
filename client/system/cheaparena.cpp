/*
 * Hands out 16-byte-aligned memory from one mapped region, in which blocks with 32-byte headers
 * adjoin without gaps. Free blocks stand in two orders at once: a free list for first fits and a
 * chain by address. Bit maps of block starts and a bound on the free spans per 64 positions serve
 * the searches by address. Allocation splits a free block or takes it whole, and Free joins a
 * block with free neighbours and lists it again. Each change must keep headers, both orders, bit
 * maps and totals in step; CheckConsistency compares most of them.
 */
#include "system/cheaparena.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/system/host_pages.h"
#include "system/arena_poison.h"
#include "system/cpu.h"

namespace {

// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16 and 17 gives 32. The callers have already
// refused sizes of 0 and below.
uint32_t RoundUp16(int32_t size)
{
    return (static_cast<uint32_t>(size) + 15u) & ~15u;
}

uint8_t* Bytes(const stMemBlock* block)
{
    return reinterpret_cast<uint8_t*>(const_cast<stMemBlock*>(block));
}

uint32_t Max(uint32_t a, uint32_t b)
{
    return a > b ? a : b;
}

// Blocks in use carry zeros in these words, which CheckConsistency tests for fnext, flower and
// fhigher.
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
    // An existing arena is kept as it is, whatever size is asked for now.
    if (m_base != nullptr) {
        return true;
    }
    size &= ~15;
    if (size < 4 * kHeader) {
        CPU::Print("Malloc Init: size %d is too small\n", size);
        return false;
    }
    CPU::Print("Malloc Init (%d)\n", size + 16);
    // Zeroed pages from the system, touched only as the game uses them and
    // given back at once on release (a sanitizer build's allocator would
    // write the whole arena's shadow on every map and quarantine it on free).
    m_base = static_cast<uint8_t*>(HostMapPages(static_cast<size_t>(size) + 16));
    if (m_base == nullptr) {
        CPU::Print("Malloc Init: no memory for %d bytes\n", size + 16);
        return false;
    }
    CPU::Print("Malloc (%p)\n", static_cast<void*>(m_base));
    uint32_t units = static_cast<uint32_t>(size) / 16;
    // The start maps have one position per 16 bytes and m_spans one bound per 64 positions, so an
    // arena of 1 MiB has 65536 positions and 1024 groups. If one of them cannot be set up, all is
    // undone and m_base is null again, which makes the allocation methods answer null.
    if (!m_starts.Init(units) || !m_freestarts.Init(units) || !m_spans.Init((units + 63) / 64) ||
        !InitNodes(units)) {
        CPU::Print("Malloc Init: no memory for the block index\n");
        m_starts.Release();
        m_freestarts.Release();
        m_spans.Release();
        std::free(m_nodemem);
        m_nodemem = nullptr;
        m_nodes = nullptr;
        HostUnmapPages(m_base, static_cast<size_t>(size) + 16);
        m_base = nullptr;
        return false;
    }

    // The 16 extra bytes that were mapped leave room for this rounding.
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(m_base) + 15) & ~uintptr_t{15};
    m_first = reinterpret_cast<stMemBlock*>(aligned);
    m_end = reinterpret_cast<stMemBlock*>(Bytes(m_first) + size - kHeader);

    stMemBlock* block = m_first;
    *block = stMemBlock{};
    // The size word has two meanings: in a free block it is the whole span including the header,
    // in a block in use the payload alone. This block is free, so only the end block's header is
    // taken off.
    block->size = static_cast<uint32_t>(size) - kHeader;
    block->next = Link(m_end);
    block->fhigher = Link(m_end);

    *m_end = stMemBlock{};
    // The end block counts as in use with size 0, so it is never merged. It also closes the
    // address chain: fhigher of the highest free block leads here, and flower leads back to that
    // block.
    m_end->use = 1;
    m_end->prev = Link(block);
    m_end->flower = Link(block);

    m_freelist = nullptr;
    ListPushFront(block);
    m_starts.Set(0);
    m_freestarts.Set(0);
    RaiseGroup(block);
    m_lowfree = block;
    m_freesize = size - kHeader;
    // A payload size, one header less than the largest free span, whereas m_freesize adds up whole
    // spans.
    m_maxfree = size - 2 * kHeader;
    // Everything starts out poisoned, and an allocation unpoisons just the payload it hands out.
    ArenaPoison(m_base, static_cast<size_t>(size) + 16);
    return true;
}

void CHeapArena::Release()
{
    m_starts.Release();
    m_freestarts.Release();
    m_spans.Release();
    std::free(m_nodemem);
    m_nodemem = nullptr;
    m_nodes = nullptr;
    m_nodecount = 0;
    m_root = 0;
    if (m_base != nullptr) {
        // The pages are aligned, so the arena starts at m_base: its bytes are
        // the span from m_first to past m_end's header, plus the slack.
        const size_t bytes = static_cast<size_t>(Bytes(m_end) + kHeader - Bytes(m_first)) + 16;
        ArenaUnpoison(m_base, bytes);
        HostUnmapPages(m_base, bytes);
    }
    m_base = nullptr;
    m_first = nullptr;
    m_freelist = nullptr;
    m_lowfree = nullptr;
    m_end = nullptr;
    m_freesize = 0;
    m_maxfree = 0;
}

// Tests the range and the 16-byte alignment, not whether a block starts there. The first header
// and the end block lie outside the range.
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

inline uint32_t CHeapArena::Index(const stMemBlock* block) const
{
    // Counts in steps of 16 bytes: a block 1024 bytes above m_first has index 64, the first
    // position of group 1. AtIndex is the reverse.
    return static_cast<uint32_t>((Bytes(block) - Bytes(m_first)) >> 4);
}

inline stMemBlock* CHeapArena::AtIndex(int64_t index) const
{
    return reinterpret_cast<stMemBlock*>(Bytes(m_first) + index * 16);
}

// ---- the address chain of free blocks ----------------------------------

inline void CHeapArena::ChainUnlink(stMemBlock* block)
{
    stMemBlock* lower = Block(block->flower);
    stMemBlock* higher = Block(block->fhigher);
    if (lower != nullptr) {
        lower->fhigher = block->fhigher;
    }
    // Needs no null test, because the highest free block links up to m_end.
    higher->flower = block->flower;
    block->flower = 0;
    block->fhigher = 0;
}

// The lowest free block above `block`, or the end block.
inline stMemBlock* CHeapArena::ChainHigherFree(const stMemBlock* block) const
{
    int64_t index = m_freestarts.NextFrom(Index(block) + 1);
    return index < 0 ? m_end : AtIndex(index);
}

// ---- allocation ----------------------------------------------------------

void* CHeapArena::AllocFirstFit(int32_t size, int32_t preferFront)
{
    if (m_base == nullptr || size <= 0) {
        return nullptr;
    }
    uint32_t rounded = RoundUp16(size);
    // A size over kWarnSize only prints a message; the request still goes on.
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
    // When the lowest free block already heads the list, the ordinary search below meets it first
    // anyway, so this branch is left out.
    if (preferFront && m_lowfree != m_freelist && m_lowfree->size >= need) {
        // The lowest free block is the lowest fit: taken from the head of
        // the free list.
        return TakeBlock(m_lowfree, rounded, true, stSpot{});
    }
    stSpot spot = ListFirstFit(need);
    stMemBlock* block = BlockAt(spot);
    if (block == nullptr) {
        return nullptr;
    }
    return TakeBlock(block, rounded, false, spot);
}

// Hands out `block` (free, span at least rounded + 32), split when it spans
// more than rounded + 64. With `toHead` the block is first moved to the head
// of the free list, so that a remainder stands there. `spot` is the block's
// spot in the free list's index when the caller knows it.
void* CHeapArena::TakeBlock(stMemBlock* block, uint32_t rounded, bool toHead, stSpot spot)
{
    uint32_t span = block->size;
    // Worked out before the size word changes. m_maxfree needs lowering only when the block taken
    // had the largest span.
    bool wasLargest = static_cast<int64_t>(span) == static_cast<int64_t>(m_maxfree) + kHeader;
    bool atHead = block == m_freelist;
    stMemBlock* successor = toHead && !atHead ? m_freelist : Block(block->fnext);
    stMemBlock* predecessor = toHead ? nullptr : Block(block->fprev);
    uint32_t payload;

    // A remainder must hold a header and at least 16 bytes. For a request rounded to 256, a span
    // of 336 is split and leaves a free span of 48, while a span of 320 is handed out whole with a
    // payload of 288.
    if (span > rounded + 2 * kHeader) {
        payload = rounded;
        stMemBlock* rest = reinterpret_cast<stMemBlock*>(Bytes(block) + kHeader + rounded);
        *rest = stMemBlock{};
        rest->size = span - rounded - kHeader;
        rest->prev = Link(block);
        rest->next = block->next;
        Block(block->next)->prev = Link(rest);
        block->next = Link(rest);

        if (toHead && !atHead) {
            ListUnlink(block, spot);
            ListPushFront(rest);
        } else {
            ListReplace(block, rest, spot);
        }
        rest->flower = block->flower;
        rest->fhigher = block->fhigher;
        if (block->flower != 0) {
            Block(block->flower)->fhigher = Link(rest);
        }
        Block(block->fhigher)->flower = Link(rest);
        if (m_lowfree == block) {
            m_lowfree = rest;
        }
        m_starts.Set(Index(rest));
        m_freestarts.Set(Index(rest));
        m_freestarts.Clear(Index(block));
        RaiseGroup(rest);
    } else {
        // The last free block is never handed out whole, so the free list and m_lowfree keep at
        // least one block; TakeFirstFit relies on that when it reads m_lowfree without a null
        // test. Nothing has been changed yet at this point.
        if (block == m_freelist && block->fnext == 0) {
            std::fputs("Warning-- Last FreeMem", stdout);
            std::fflush(stdout);
            return nullptr;
        }
        payload = span - kHeader;
        if (m_lowfree == block) {
            m_lowfree = block->flower != 0 ? Block(block->flower) : Block(block->fhigher);
        }
        ListUnlink(block, spot);
        ChainUnlink(block);
        m_freestarts.Clear(Index(block));
    }

    block->use = 1;
    // From here on the size word is the payload and no longer the span.
    block->size = payload;
    ClearFreeWords(block);
    m_freesize -= static_cast<int32_t>(payload + kHeader);

    // First lowers the maximum to what is left of this block, then lets RaiseMaxFreeFrom consider
    // the others. With 256 bytes taken from a span of 1024, m_maxfree goes from 992 to 704, one
    // header less than the remaining span of 736. A block taken whole gives -32, meaning no span
    // at all.
    if (wasLargest) {
        m_maxfree -= static_cast<int32_t>(payload + kHeader);
        RaiseMaxFreeFrom(successor != nullptr ? successor : predecessor);
    }
    ArenaUnpoison(PayloadOf(block), payload);
    return PayloadOf(block);
}

// The lowest free block whose span is at least `span`. A group whose bound
// proves too high gets its true largest span, and the search goes on above.
stMemBlock* CHeapArena::LowestFit(uint32_t span)
{
    // Bounds may be too high but not too low, so a group passed over holds no fit. A group
    // searched in vain gets its true largest span, which is below the one wanted, so it is not
    // offered again and the loop comes to an end.
    for (int64_t group = m_spans.FirstAtLeast(span); group >= 0;
         group = m_spans.FirstAtLeast(span)) {
        // Dropping the lowest set bit each time visits the blocks in address order, so the first
        // that fits is the lowest.
        for (uint64_t bits = m_freestarts.Word(static_cast<uint32_t>(group)); bits != 0;
             bits &= bits - 1) {
            stMemBlock* block = AtIndex(group * 64 + std::countr_zero(bits));
            if (block->size >= span) {
                return block;
            }
        }
        m_spans.Set(static_cast<uint32_t>(group), GroupLargest(static_cast<uint32_t>(group)));
    }
    return nullptr;
}

// The highest free block whose span is at least `span`, found the same way.
stMemBlock* CHeapArena::HighestFit(uint32_t span)
{
    for (int64_t group = m_spans.LastAtLeast(span); group >= 0; group = m_spans.LastAtLeast(span)) {
        // Takes the top set bit first, so the blocks of the group are tried from the highest
        // address down.
        for (uint64_t bits = m_freestarts.Word(static_cast<uint32_t>(group)); bits != 0;) {
            int top = 63 - std::countl_zero(bits);
            stMemBlock* block = AtIndex(group * 64 + top);
            if (block->size >= span) {
                return block;
            }
            bits &= ~(uint64_t{1} << top);
        }
        m_spans.Set(static_cast<uint32_t>(group), GroupLargest(static_cast<uint32_t>(group)));
    }
    return nullptr;
}

void* CHeapArena::TakeBack(uint32_t rounded)
{
    uint32_t need = rounded + kHeader;
    stMemBlock* block = HighestFit(need);
    if (block == nullptr) {
        return nullptr;
    }
    uint32_t span = block->size;
    // Cutting would leave less than a header and 16 bytes, so TakeBlock hands out the whole block.
    if (span <= rounded + 2 * kHeader) {
        return TakeBlock(block, rounded, true, stSpot{});
    }
    bool wasLargest = static_cast<int64_t>(span) == static_cast<int64_t>(m_maxfree) + kHeader;
    // The new block is cut from the top of the span. Taking 256 bytes from a span of 1024 puts its
    // header at offset 736, and the free block below keeps its header, chain links and start marks
    // with a span of 736.
    stMemBlock* taken = reinterpret_cast<stMemBlock*>(Bytes(block) + span - rounded - kHeader);
    *taken = stMemBlock{};
    taken->size = rounded;
    taken->use = 1;
    taken->prev = Link(block);
    taken->next = block->next;
    Block(block->next)->prev = Link(taken);
    block->next = Link(taken);
    block->size = span - rounded - kHeader;
    ListResized(block);
    m_starts.Set(Index(taken));
    m_freesize -= static_cast<int32_t>(rounded + kHeader);
    if (wasLargest) {
        m_maxfree -= static_cast<int32_t>(rounded + kHeader);
        stMemBlock* from = block->fnext != 0 ? Block(block->fnext) : Block(block->fprev);
        RaiseMaxFreeFrom(from);
    }
    ArenaUnpoison(PayloadOf(taken), rounded);
    return PayloadOf(taken);
}

void* CHeapArena::TakeFront(uint32_t rounded, const void* limit)
{
    // If the lowest fit starts above the limit, so does every other fit, which makes one test
    // enough. A block that starts exactly at the limit is accepted.
    stMemBlock* block = LowestFit(rounded + kHeader);
    if (block == nullptr ||
        (limit != nullptr && Bytes(block) > static_cast<const uint8_t*>(limit))) {
        return nullptr;
    }
    return TakeBlock(block, rounded, true, stSpot{});
}

void* CHeapArena::AllocWhole(stMemBlock* block)
{
    // Asking for the span less one header stays under the split threshold of TakeBlock. The block
    // must be free, since its size is read as a span.
    return TakeBlock(block, block->size - kHeader, true, stSpot{});
}

// Moves a block in use down over the free block directly below it, so that the gap ends up above
// it. Expects that lower neighbour to be free. Answers the new header, and the payload address
// changes with it; null means that the gap was the last free block and nothing has moved.
stMemBlock* CHeapArena::SlideDown(stMemBlock* block)
{
    stMemBlock* lower = Block(block->prev);
    // The span, the upper neighbour and the size are saved first, because AllocWhole turns the
    // span into a payload size and the move can overwrite the old header.
    uint32_t span = lower->size;
    stMemBlock* upper = Block(block->next);
    uint32_t size = block->size;
    if (AllocWhole(lower) == nullptr) {
        return nullptr;
    }
    uint32_t below = lower->prev;
    const size_t whole = static_cast<size_t>(Bytes(block) + kHeader + size - Bytes(lower));
    ArenaUnpoison(lower, whole);
    // The two ranges overlap when the block with its header is longer than the gap, hence memmove.
    // The header travels along, so its neighbour links have to be set again afterwards.
    std::memmove(lower, block, size + kHeader);
    ArenaPoison(lower, whole);
    stMemBlock* moved = lower;
    ArenaUnpoison(PayloadOf(moved), size);
    moved->prev = below;
    m_starts.Clear(Index(block));

    stMemBlock* left = reinterpret_cast<stMemBlock*>(Bytes(moved) + kHeader + size);
    *left = stMemBlock{};
    // The gap keeps its span. With a gap of 96 and a payload of 256, the block moves down by 96
    // bytes and the gap starts 288 bytes above the new header, with a payload of 64.
    left->size = span - kHeader;
    // Marked as in use so that Free accepts it; Free then joins it with a free block above and
    // returns it to both orders.
    left->use = 1;
    left->prev = Link(moved);
    left->next = Link(upper);
    moved->next = Link(left);
    upper->prev = Link(left);
    m_starts.Set(Index(left));
    Free(PayloadOf(left));
    return moved;
}

// ---- a bound on the largest free span per 64 positions ---------------------

// A block that became free or grew raises its group's bound. Blocks that
// shrink or leave lower nothing: the lowest and highest fits correct a bound
// that proves too high when they meet it, so allocations and frees never
// count a group afresh.
inline void CHeapArena::RaiseGroup(const stMemBlock* block)
{
    // A group covers 64 positions of 16 bytes, 1024 bytes in all. A block counts for the group it
    // starts in, even when it reaches beyond.
    uint32_t group = Index(block) >> 6;
    if (block->size > m_spans.Get(group)) {
        m_spans.Set(group, block->size);
    }
}

// The largest span of the free blocks that start in `group`, read from their
// headers.
uint32_t CHeapArena::GroupLargest(uint32_t group) const
{
    uint32_t largest = 0;
    for (uint64_t bits = m_freestarts.Word(group); bits != 0; bits &= bits - 1) {
        largest = Max(largest, AtIndex(group * 64 + std::countr_zero(bits))->size);
    }
    return largest;
}

// ---- freeing -----------------------------------------------------------

// The freed block joins a free neighbour below (which keeps its place in the
// free list and grows) or becomes a free block of its own; a free neighbour
// above is absorbed and leaves both orders. The merged block then moves
// forward in the free list to stand before the first block with an equal or
// larger span, as it would from the head of the list where a freed block is
// pushed.
void CHeapArena::Free(void* payload)
{
    if (!IsPayloadAddress(payload)) {
        CPU::Print("CHeapArena::Free: %p is not a block of the arena\n", payload);
        return;
    }
    stMemBlock* block = HeaderOf(payload);
    // Freeing a block that is already free ends here, before any total or link is touched.
    if (block->use != 1) {
        CPU::Print("CHeapArena::Free: block %p is not in use\n", payload);
        return;
    }

    // The size word is still the payload length here; adding the header further down turns it into
    // a span.
    ArenaPoison(payload, block->size);
    block->use = 0;
    m_freesize += static_cast<int32_t>(block->size + kHeader);
    block->size += kHeader;
    ClearFreeWords(block);

    stMemBlock* below = Block(block->prev);
    stMemBlock* above = Block(block->next);
    bool joinBelow = below != nullptr && below->use == 0;
    bool joinAbove = above != m_end && above->use == 0;
    stMemBlock* merged;
    // The block below already stands in both orders, so its size, the neighbour links and the
    // start mark of the vanished header are all that change here.
    if (joinBelow) {
        merged = below;
        m_starts.Clear(Index(block));
        below->size += block->size;
        below->next = block->next;
        above->prev = Link(below);
    } else {
        merged = block;
        // The freed block's place in the address chain: below the lowest free
        // block above it (which it absorbs next when that is its neighbour).
        stMemBlock* higher = joinAbove ? above : ChainHigherFree(block);
        // Enters the chain between `higher` and the block that was below it. When no free block
        // lies above, `higher` is m_end, whose flower names the highest free block.
        block->fhigher = Link(higher);
        block->flower = higher->flower;
        if (higher->flower != 0) {
            Block(higher->flower)->fhigher = Link(block);
        }
        higher->flower = Link(block);
        m_freestarts.Set(Index(block));
        if (block < m_lowfree) {
            m_lowfree = block;
        }
    }
    // Works the same whether `merged` is the freed block or the one below it. Freeing a payload of
    // 64, a span of 96, between free spans of 48 and 128 leaves one span of 272.
    if (joinAbove) {
        ListUnlink(above, stSpot{});
        m_starts.Clear(Index(above));
        m_freestarts.Clear(Index(above));
        merged->size += above->size;
        merged->next = above->next;
        Block(above->next)->prev = Link(merged);
        merged->fhigher = above->fhigher;
        Block(above->fhigher)->flower = Link(merged);
        if (m_lowfree == above) {
            m_lowfree = merged;
        }
    }
    // Comes after both joins, when the span is final.
    RaiseGroup(merged);

    int32_t payloadNow = static_cast<int32_t>(merged->size) - kHeader;
    if (payloadNow > m_maxfree) {
        m_maxfree = payloadNow;
    }

    // A block of its own is not in the free list yet, so its place is sought from the root of the
    // tree by its span.
    if (merged == block) {
        ListInsertAt(block, Descend(m_root, 0, block->size));
        return;
    }
    stSpot at = Locate(merged);
    stMemBlock* before = BlockAt(TreeNextFit(at, merged->size));
    // The grown block is already listed. It stays where it is when the next fit after it is its
    // present successor, or when it has neither, and then only its recorded span changes.
    if (before == Block(merged->fnext)) {
        SetSpan(at, merged->size);
    } else {
        ListUnlink(merged, at);
        ListInsertBefore(merged, before);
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
    // The address may lie anywhere in a block, header included, so the nearest start mark at or
    // below it names the candidate. Free blocks are found as well.
    int64_t index = m_starts.PrevFrom(static_cast<uint32_t>((a - Bytes(m_first)) >> 4));
    if (index < 0) {
        return nullptr;
    }
    stMemBlock* block = AtIndex(index);
    return Bytes(block) + Span(block) > a ? block : nullptr;
}

// Changes nothing and stops at the first mismatch with a message. It walks the blocks by address,
// then the end block, the totals and the free list, and last the tree and the group bounds. An
// arena that is not set up passes.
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
        // The next mark after the previous block must belong to this one, which also reveals stray
        // marks in between.
        int64_t marked = m_starts.NextFrom(below == nullptr ? 0 : Index(below) + 1);
        if (marked != Index(block)) {
            return fail("block start marks differ from the blocks", block);
        }
        if (m_freestarts.Test(Index(block)) != (block->use == 0)) {
            return fail("free start mark differs from the block", block);
        }
        // The least span is 48, a header and 16 bytes, which is also the smallest remainder a
        // split leaves.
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
    if (Block(m_end->flower) != lastFree ||
        (lastFree != nullptr && lastFree->fhigher != Link(m_end))) {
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
        // Counting against the free blocks found above ends the walk even if the list runs in a
        // circle.
        if (block->use != 0 || Block(block->fprev) != previous || ++listed > freeBlocks) {
            return fail("free list broken", block);
        }
        previous = block;
    }
    if (listed != freeBlocks) {
        return fail("free list misses free blocks", m_freelist);
    }
    if (below != nullptr && m_starts.NextFrom(Index(below) + 1) >= 0) {
        return fail("block start marks above the last block", below);
    }
    if (!CheckTree()) {
        return fail("free-list tree broken", m_freelist);
    }
    if (!CheckGroups()) {
        return fail("a free span exceeds the bound of its 64 positions", m_lowfree);
    }
    return true;
}

bool CHeapArena::CheckGroups() const
{
    // Leaves out the two positions of the end block's header, where no free block can start.
    uint32_t groups = (Index(m_end) + 63) / 64;
    for (uint32_t group = 0; group < groups; ++group) {
        // A bound above the true largest span is allowed. One below it would make LowestFit and
        // HighestFit pass over a block that fits.
        if (m_spans.Get(group) < GroupLargest(group)) {
            return false;
        }
    }
    return m_spans.CheckLevels();
}
