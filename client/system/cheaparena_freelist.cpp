#include <bit>

#include "system/cheaparena.h"

// The free list and its index.
//
// The list itself lives in the block headers (fprev, fnext). It is kept in
// ascending order of span except where a remainder took the place of a
// larger block or went to the head, so it is searched through its records:
// the blocks whose span is at least that of every block before them. The
// first block of at least some span is always a record, and the records
// stand in ascending order of span, so they are filed in bins of spans with
// a bit per bin that holds one: the first fit is the first record of the
// lowest bin that reaches the span. A block that is not a record stands in
// the shadow of the last record before it; when that record leaves or
// shrinks, the blocks of its shadow that now reach the span before them
// become records. Each record keeps a bound on the spans of its shadow, so
// that this walk is left out when nothing in the shadow can become one.
//
// The record links live in the first payload words of each free block (a
// free block spans at least 48 bytes, so it has 16 payload bytes).

struct CHeapArena::stFreeLinks {
    uint32_t bin;   // the record's bin + 1; 0 when the block is not a record
    uint32_t prior; // the record before it in the list
    uint32_t later; // the record after it
    uint32_t bound; // at least every span in its shadow
};

namespace {

uint8_t* Bytes(const stMemBlock* block)
{
    return reinterpret_cast<uint8_t*>(const_cast<stMemBlock*>(block));
}

uint32_t Max(uint32_t a, uint32_t b)
{
    return a > b ? a : b;
}

// One bin per 16 bytes of span below 1 KB, then 16 bins for each power of
// two up to 2 GB.
constexpr uint32_t kExactSpans = 1024;
constexpr uint32_t kBinsPerPower = 16;

constexpr uint32_t BinOf(uint32_t span)
{
    if (span < kExactSpans) {
        return span >> 4;
    }
    const int power = std::bit_width(span) - 1;
    return kExactSpans / 16 + static_cast<uint32_t>(power - 10) * kBinsPerPower +
           ((span >> (power - 4)) & (kBinsPerPower - 1));
}

} // namespace

inline CHeapArena::stFreeLinks& CHeapArena::LinksOf(const stMemBlock* block)
{
    return *reinterpret_cast<stFreeLinks*>(Bytes(block) + kHeader);
}

void CHeapArena::ClearFreeIndex()
{
    static_assert(kBins > BinOf(0x7FFFFFF0u));
    m_freelist = nullptr;
    m_freetail = nullptr;
    m_reclast = nullptr;
    for (uint32_t& head : m_binhead) {
        head = 0;
    }
    for (uint64_t& bits : m_binbits) {
        bits = 0;
    }
}

// ---- the list ------------------------------------------------------------

// Links `block` in front of `before`, or at the tail when `before` is null.
void CHeapArena::ListLinkBefore(stMemBlock* block, stMemBlock* before)
{
    stMemBlock* after = before != nullptr ? Block(before->fprev) : m_freetail;
    block->fprev = Link(after);
    block->fnext = Link(before);
    if (after != nullptr) {
        after->fnext = Link(block);
    } else {
        m_freelist = block;
    }
    if (before != nullptr) {
        before->fprev = Link(block);
    } else {
        m_freetail = block;
    }
}

void CHeapArena::ListUnlinkOnly(stMemBlock* block)
{
    stMemBlock* after = Block(block->fprev);
    stMemBlock* before = Block(block->fnext);
    if (after != nullptr) {
        after->fnext = block->fnext;
    } else {
        m_freelist = before;
    }
    if (before != nullptr) {
        before->fprev = block->fprev;
    } else {
        m_freetail = after;
    }
    block->fprev = 0;
    block->fnext = 0;
}

// ---- the records ---------------------------------------------------------

// Files `block` as a record in front of the record `later` (at the end when
// null); the records stay in list order.
void CHeapArena::RecordLink(stMemBlock* block, stMemBlock* later)
{
    stFreeLinks& links = LinksOf(block);
    uint32_t bin = BinOf(block->size);
    stMemBlock* prior = later != nullptr ? Block(LinksOf(later).prior) : m_reclast;
    links.bin = bin + 1;
    links.prior = Link(prior);
    links.later = Link(later);
    if (prior != nullptr) {
        LinksOf(prior).later = Link(block);
    }
    if (later != nullptr) {
        LinksOf(later).prior = Link(block);
    } else {
        m_reclast = block;
    }
    if (prior == nullptr || LinksOf(prior).bin != bin + 1) {
        m_binhead[bin] = Link(block);
        m_binbits[bin >> 6] |= uint64_t{1} << (bin & 63);
    }
}

void CHeapArena::RecordUnlink(stMemBlock* block)
{
    stFreeLinks& links = LinksOf(block);
    uint32_t bin = links.bin - 1;
    stMemBlock* prior = Block(links.prior);
    stMemBlock* later = Block(links.later);
    if (prior != nullptr) {
        LinksOf(prior).later = links.later;
    }
    if (later != nullptr) {
        LinksOf(later).prior = links.prior;
    } else {
        m_reclast = prior;
    }
    if (m_binhead[bin] == Link(block)) {
        if (later != nullptr && LinksOf(later).bin == links.bin) {
            m_binhead[bin] = links.later;
        } else {
            m_binhead[bin] = 0;
            m_binbits[bin >> 6] &= ~(uint64_t{1} << (bin & 63));
        }
    }
    links.bin = 0;
}

// `last`, a record, has `seen` as the bound of its shadow; the record
// `prior` keeps its former shadow as well.
void CHeapArena::CloseShadow(stMemBlock* last, const stMemBlock* prior, uint32_t seen)
{
    if (last != nullptr) {
        LinksOf(last).bound = last == prior ? Max(LinksOf(last).bound, seen) : seen;
    }
}

// The blocks from `from` up to the record `later` (the tail when null), none
// of them a record, now follow the record `prior` (or head the list when
// null). Those whose span reaches the spans before them become records.
// `bound` is at least every span after `from`'s.
void CHeapArena::Promote(stMemBlock* prior, stMemBlock* from, stMemBlock* later, uint32_t bound)
{
    stMemBlock* last = prior;
    uint32_t run = prior != nullptr ? prior->size : 0;
    uint32_t seen = 0;
    stMemBlock* block = from;
    while (block != later) {
        if (last == nullptr || block->size >= run) {
            CloseShadow(last, prior, seen);
            RecordLink(block, later);
            last = block;
            run = block->size;
            seen = 0;
        } else {
            seen = Max(seen, block->size);
        }
        block = Block(block->fnext);
        if (block != later && bound < run) {
            seen = Max(seen, bound);
            break;
        }
    }
    CloseShadow(last, prior, seen);
}

// ---- the operations on the free list -------------------------------------

// Takes `block` out of the free list.
void CHeapArena::ListUnlink(stMemBlock* block)
{
    const stFreeLinks& links = LinksOf(block);
    if (links.bin == 0) {
        ListUnlinkOnly(block);
        return;
    }
    stMemBlock* prior = Block(links.prior);
    stMemBlock* later = Block(links.later);
    uint32_t bound = links.bound;
    stMemBlock* from = Block(block->fnext);
    RecordUnlink(block);
    ListUnlinkOnly(block);
    if (prior != nullptr && bound < prior->size) {
        // Its whole shadow stays below the record before it.
        CloseShadow(prior, prior, bound);
        return;
    }
    Promote(prior, from, later, bound);
}

// Links `block` in front of the first block whose span is equal or larger,
// searched from the head (at the tail when none).
void CHeapArena::ListInsert(stMemBlock* block)
{
    stMemBlock* before = ListFirstFit(block->size);
    ListLinkBefore(block, before);
    RecordLink(block, before);
    LinksOf(block).bound = 0;
}

// Links `block` at the head of the free list. The records of a smaller span
// fall into its shadow.
void CHeapArena::ListPushFront(stMemBlock* block)
{
    uint32_t seen = 0;
    stMemBlock* first = m_freelist;
    while (first != nullptr && first->size < block->size) {
        const stFreeLinks& links = LinksOf(first);
        seen = Max(seen, Max(first->size, links.bound));
        stMemBlock* later = Block(links.later);
        RecordUnlink(first);
        first = later;
    }
    ListLinkBefore(block, m_freelist);
    RecordLink(block, first);
    LinksOf(block).bound = seen;
}

// `block`, of a smaller span, takes the place of `old` in the free list.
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
    } else {
        m_freetail = block;
    }
    LinksOf(block).bin = 0;
    const stFreeLinks& links = LinksOf(old);
    if (links.bin == 0) {
        return;
    }
    stMemBlock* prior = Block(links.prior);
    stMemBlock* later = Block(links.later);
    uint32_t bound = links.bound;
    RecordUnlink(old);
    Promote(prior, block, later, bound);
}

// A block in the free list has a smaller span now; it keeps its place.
void CHeapArena::ListShrunk(stMemBlock* block)
{
    const stFreeLinks& links = LinksOf(block);
    if (links.bin == 0) {
        return;
    }
    stMemBlock* prior = Block(links.prior);
    stMemBlock* later = Block(links.later);
    uint32_t bound = links.bound;
    RecordUnlink(block);
    Promote(prior, block, later, bound);
}

// A block in the free list has a larger span now: it moves forward past
// every block of a smaller span, to stand before the first block whose span
// is equal or larger (at the tail when none).
void CHeapArena::ListGrown(stMemBlock* block)
{
    if (LinksOf(block).bin != 0) {
        // Every block before a record was no larger than it was, so its
        // place is found from the head.
        ListUnlink(block);
        ListInsert(block);
        return;
    }
    stMemBlock* next = Block(block->fnext);
    stMemBlock* at = next;
    while (at != nullptr && LinksOf(at).bin == 0 && at->size < block->size) {
        at = Block(at->fnext);
    }
    if (at == nullptr || LinksOf(at).bin != 0) {
        // The walk left the shadow of the record before the block.
        stMemBlock* shadowing = at != nullptr ? Block(LinksOf(at).prior) : m_reclast;
        if (block->size >= shadowing->size) {
            ListUnlinkOnly(block);
            stMemBlock* before =
                at != nullptr && at->size >= block->size ? at : ListFirstFit(block->size);
            ListLinkBefore(block, before);
            RecordLink(block, before);
            LinksOf(block).bound = 0;
            return;
        }
        stFreeLinks& links = LinksOf(shadowing);
        links.bound = Max(links.bound, block->size);
    }
    if (at != next) {
        ListUnlinkOnly(block);
        ListLinkBefore(block, at);
    }
}

// The first block from the head of the free list whose span is at least
// `span`; null when none.
stMemBlock* CHeapArena::ListFirstFit(uint32_t span) const
{
    uint32_t bin = BinOf(span);
    if (span < kExactSpans && m_binhead[bin] != 0) {
        // A bin below 1 KB holds one span only.
        return Block(m_binhead[bin]);
    }
    for (stMemBlock* record = Block(m_binhead[bin]);
         record != nullptr && LinksOf(record).bin == bin + 1;
         record = Block(LinksOf(record).later)) {
        if (record->size >= span) {
            return record;
        }
    }
    uint32_t next = bin + 1;
    uint32_t word = next >> 6;
    uint64_t bits = m_binbits[word] & (~uint64_t{0} << (next & 63));
    while (bits == 0) {
        if (++word == kBinWords) {
            return nullptr;
        }
        bits = m_binbits[word];
    }
    return Block(m_binhead[word * 64 + static_cast<uint32_t>(std::countr_zero(bits))]);
}

// Raises m_maxfree to the payload of every block from `from` to the tail.
// Once the walk meets a record, the largest block from there on is the last
// record.
void CHeapArena::RaiseMaxFreeFrom(const stMemBlock* from)
{
    uint32_t largest = 0;
    for (const stMemBlock* block = from; block != nullptr; block = Block(block->fnext)) {
        if (LinksOf(block).bin != 0) {
            largest = Max(largest, m_reclast->size);
            break;
        }
        largest = Max(largest, block->size);
    }
    int32_t payload = static_cast<int32_t>(largest) - kHeader;
    if (from != nullptr && payload > m_maxfree) {
        m_maxfree = payload;
    }
}

// ---- checks -------------------------------------------------------------

// The records are the blocks whose span reaches that of every block before
// them, linked in list order and filed in their bins; every other block is
// within the bound of the record before it.
bool CHeapArena::CheckRecords() const
{
    const stMemBlock* last = nullptr;
    const stMemBlock* tail = nullptr;
    uint32_t heads = 0;
    for (const stMemBlock* block = m_freelist; block != nullptr; block = Block(block->fnext)) {
        const stFreeLinks& links = LinksOf(block);
        bool record = last == nullptr || block->size >= last->size;
        if (record != (links.bin != 0)) {
            return false;
        }
        if (record) {
            uint32_t bin = BinOf(block->size);
            bool head = last == nullptr || LinksOf(last).bin != bin + 1;
            if (links.bin != bin + 1 || Block(links.prior) != last ||
                (last != nullptr && Block(LinksOf(last).later) != block) ||
                (head && (m_binhead[bin] != Link(block) ||
                          (m_binbits[bin >> 6] & (uint64_t{1} << (bin & 63))) == 0)) ||
                links.bound >= block->size) {
                return false;
            }
            heads += head ? 1 : 0;
            last = block;
        } else if (block->size > LinksOf(last).bound) {
            return false;
        }
        tail = block;
    }
    uint32_t filed = 0;
    for (uint32_t bin = 0; bin < kBins; ++bin) {
        bool bit = (m_binbits[bin >> 6] & (uint64_t{1} << (bin & 63))) != 0;
        if (bit != (m_binhead[bin] != 0)) {
            return false;
        }
        filed += bit ? 1 : 0;
    }
    return filed == heads && last == m_reclast && tail == m_freetail &&
           (last == nullptr || LinksOf(last).later == 0);
}
