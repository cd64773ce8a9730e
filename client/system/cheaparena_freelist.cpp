#include <bit>
#include <cstdlib>
#include <cstring>

#include <emmintrin.h>

#include "system/cheaparena.h"

// The free list and its index.
//
// The list itself lives in the block headers (fprev, fnext). Beside it, a
// tree of wide nodes holds the same blocks in the same order: each leaf keeps
// up to kFan blocks with their spans, each inner node up to kFan children
// with the largest span under each. A search for the first block of at least
// some span, from the head or from a given block, then reads a few short
// arrays instead of walking the list. The nodes live in a table of their own;
// each free block keeps the number of its leaf in its first payload word.

namespace {

constexpr uint32_t kFan = 16;
constexpr uint32_t kHalf = kFan / 2;
// Every node but the root keeps at least this many entries, which bounds the
// height of the tree and the size of the node table.
constexpr uint32_t kMin = kFan / 4;
// Room past the last entry of each array of a node, so that an entry shift
// may move a whole vector of four however close to the end it starts.
constexpr uint32_t kPad = 4;

uint8_t* Bytes(const stMemBlock* block)
{
    return reinterpret_cast<uint8_t*>(const_cast<stMemBlock*>(block));
}

} // namespace

// A node fills three cache lines: the spans first, on a line of their own,
// so that a search reads them without the rest; the fill and place next,
// on the second line with the first half of the blocks or children.
struct alignas(64) CHeapArena::stFreeNode {
    // The blocks' spans (leaf) or the largest span under each node, and the
    // block links (leaf) or node numbers; entries past `count` are stale.
    uint32_t span[kFan + kPad];
    uint32_t count;
    uint32_t leaf;   // 1 when the entries are blocks, 0 when they are nodes
    uint32_t parent; // 0 for the root
    uint32_t slot;   // its entry in the parent; 0 for the root
    uint32_t item[kFan + kPad];
    uint32_t nextfree;
};

namespace {

__m128i Load4(const uint32_t* entries)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
}

// The entries of a node are read whole, all kFan of them, four at a time
// with SSE2 (every x86-64 has it): a fixed amount of work without branches
// that depend on where the entries end. Entries outside the wanted range
// `from` .. `count` - 1 (those past `count` are stale) are masked off.
// Spans, links and node numbers all stay below 2^31, so they compare as
// signed numbers.
uint32_t Window(uint32_t from, uint32_t count)
{
    return static_cast<uint32_t>(((uint64_t{1} << count) - 1) & (~uint64_t{0} << from));
}

// One bit per entry for which `compare` holds, masked to the range.
template <class Compare>
uint32_t MatchMask(const uint32_t* entries, uint32_t from, uint32_t count, Compare compare)
{
    static_assert(kFan % 4 == 0 && kFan <= 32);
    uint32_t mask = 0;
    for (uint32_t base = 0; base < kFan; base += 4) {
        __m128i hit = compare(Load4(entries + base));
        mask |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(hit))) << base;
    }
    return mask & Window(from, count);
}

// The first entry in the range for which `compare` holds; `count` when none.
template <class Compare>
uint32_t FirstMatch(const uint32_t* entries, uint32_t from, uint32_t count, Compare compare)
{
    uint32_t mask = MatchMask(entries, from, count, compare);
    return mask != 0 ? static_cast<uint32_t>(std::countr_zero(mask)) : count;
}

__m128i Max4(__m128i a, __m128i b)
{
    __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}

// The largest of the spans `from` .. `count` - 1; 0 when the range is empty.
// Off the common paths, so it reads only the vectors that hold the range.
uint32_t LargestSpan(const uint32_t* span, uint32_t from, uint32_t count)
{
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i low = _mm_set1_epi32(static_cast<int32_t>(from) - 1);
    const __m128i high = _mm_set1_epi32(static_cast<int32_t>(count));
    __m128i most = _mm_setzero_si128();
    for (uint32_t base = from & ~3u; base < count; base += 4) {
        __m128i index = _mm_add_epi32(lanes, _mm_set1_epi32(static_cast<int32_t>(base)));
        __m128i valid = _mm_and_si128(_mm_cmpgt_epi32(index, low), _mm_cmpgt_epi32(high, index));
        most = Max4(most, _mm_and_si128(valid, Load4(span + base)));
    }
    most = Max4(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(1, 0, 3, 2)));
    most = Max4(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(most));
}

uint32_t LargestSpan(const uint32_t* span, uint32_t count)
{
    return LargestSpan(span, 0, count);
}

// The first entry from `from` whose span is at least `span` (1 or more);
// `count` when none.
uint32_t FirstAtLeast(const uint32_t* spans, uint32_t from, uint32_t count, uint32_t span)
{
    const __m128i below = _mm_set1_epi32(static_cast<int32_t>(span - 1));
    return FirstMatch(spans, from, count,
                      [below](__m128i values) { return _mm_cmpgt_epi32(values, below); });
}

// Entry shifts move the entries of both arrays of a node in vectors of
// four: all the vectors a node can need are read before any is written,
// so the vectors may overlap and the work is the same whatever the length
// of the shift. Moving `count` entries from `from` to `to` reads entries
// `from` .. `from` + max(count, 4) - 1 of each array and writes as many from
// `to` (the padding holds what lies past the last entry); entries past the
// fill are stale, so what lands there does not matter.
void ShiftEntries(uint32_t* items, uint32_t* spans, uint32_t to, uint32_t from, uint32_t count)
{
    constexpr uint32_t kVectors = kFan / 4;
    static_assert(kFan % 4 == 0 && kPad >= 4);
    const uint32_t last = count > 4 ? count - 4 : 0;
    __m128i movedItems[kVectors];
    __m128i movedSpans[kVectors];
    for (uint32_t k = 0; k < kVectors; ++k) {
        uint32_t step = 4 * k < last ? 4 * k : last;
        movedItems[k] = Load4(items + from + step);
        movedSpans[k] = Load4(spans + from + step);
    }
    for (uint32_t k = 0; k < kVectors; ++k) {
        uint32_t step = 4 * k < last ? 4 * k : last;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(items + to + step), movedItems[k]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(spans + to + step), movedSpans[k]);
    }
}

// Opens entry `at` of a node filled to `count` by moving the entries from
// `at` up one (a node is split before it would be full).
void OpenAt(uint32_t* items, uint32_t* spans, uint32_t at, uint32_t count)
{
    ShiftEntries(items, spans, at + 1, at, count - at);
}

// Closes entry `at` of a node filled to `count` by moving the entries above
// it down one.
void CloseAt(uint32_t* items, uint32_t* spans, uint32_t at, uint32_t count)
{
    ShiftEntries(items, spans, at, at + 1, count - at - 1);
}

} // namespace

// A free block spans at least 48 bytes and the block above it is in use and
// spans at least 48 bytes too, so an arena of n 16-byte units never has more
// than n / 6 + 1 free blocks (one more while a free merges). Every node but
// the root holds at least kMin entries, so the nodes of all levels together
// number at most blocks / (kMin - 1) plus one root per level.
bool CHeapArena::InitNodes(uint32_t units)
{
    m_nodecount = (units / 6 + 8) / (kMin - 1) + 64;
    // Pages of the table are touched only as far as nodes are ever used.
    // One node more than needed, so that the table can start on a cache line.
    m_nodemem = std::calloc(m_nodecount + 1, sizeof(stFreeNode));
    m_nodefree = 0;
    m_nodenext = 1;
    m_root = 0;
    if (m_nodemem == nullptr) {
        return false;
    }
    uintptr_t at = reinterpret_cast<uintptr_t>(m_nodemem);
    m_nodes = reinterpret_cast<stFreeNode*>((at + alignof(stFreeNode) - 1) &
                                            ~uintptr_t{alignof(stFreeNode) - 1});
    m_root = NewNode(true);
    return true;
}

inline uint32_t& CHeapArena::NodeOf(const stMemBlock* block)
{
    return *reinterpret_cast<uint32_t*>(Bytes(block) + kHeader);
}

uint32_t CHeapArena::NewNode(bool leaf)
{
    uint32_t node = m_nodefree;
    if (node != 0) {
        m_nodefree = m_nodes[node].nextfree;
    } else {
        node = m_nodenext++;
    }
    stFreeNode& n = m_nodes[node];
    n.parent = 0;
    n.slot = 0;
    n.count = 0;
    n.leaf = leaf ? 1 : 0;
    n.nextfree = 0;
    return node;
}

void CHeapArena::ReleaseNode(uint32_t node)
{
    m_nodes[node].count = 0;
    m_nodes[node].nextfree = m_nodefree;
    m_nodefree = node;
}

// Where `item` stands among the entries of `node`.
inline uint32_t CHeapArena::SlotOf(uint32_t node, uint32_t item) const
{
    const __m128i wanted = _mm_set1_epi32(static_cast<int32_t>(item));
    return FirstMatch(m_nodes[node].item, 0, m_nodes[node].count,
                      [wanted](__m128i values) { return _mm_cmpeq_epi32(values, wanted); });
}

CHeapArena::stSpot CHeapArena::Locate(const stMemBlock* block) const
{
    uint32_t leaf = NodeOf(block);
    return {leaf, SlotOf(leaf, Link(block))};
}

// `known` when it is a known spot of `block`, else its spot looked up.
CHeapArena::stSpot CHeapArena::Locate(const stMemBlock* block, stSpot known) const
{
    return known.node != 0 ? known : Locate(block);
}

// Entries `from` .. `to` - 1 of `node` now belong to it, at their places.
void CHeapArena::Adopt(uint32_t node, uint32_t from, uint32_t to)
{
    stFreeNode& n = m_nodes[node];
    for (uint32_t i = from; i < to; ++i) {
        if (n.leaf != 0) {
            NodeOf(Block(n.item[i])) = node;
        } else {
            m_nodes[n.item[i]].parent = node;
            m_nodes[n.item[i]].slot = i;
        }
    }
}

// The entries of an inner node from `from` on moved: each child learns its
// new place. Blocks in a leaf keep no place of their own.
void CHeapArena::Renumber(uint32_t node, uint32_t from)
{
    const stFreeNode& n = m_nodes[node];
    if (n.leaf == 0) {
        for (uint32_t i = from; i < n.count; ++i) {
            m_nodes[n.item[i]].slot = i;
        }
    }
}

// Carries the largest span of `node` up to its ancestors, as far as it
// changes anything.
void CHeapArena::UpdateSpans(uint32_t node)
{
    while (node != m_root) {
        const stFreeNode& n = m_nodes[node];
        uint32_t largest = LargestSpan(n.span, n.count);
        stFreeNode& p = m_nodes[n.parent];
        uint32_t at = n.slot;
        if (p.span[at] == largest) {
            return;
        }
        p.span[at] = largest;
        node = n.parent;
    }
}

// Raises the largest spans above `node`, which now holds an entry of `span`.
void CHeapArena::RaiseSpans(uint32_t node, uint32_t span)
{
    while (node != m_root) {
        uint32_t parent = m_nodes[node].parent;
        stFreeNode& p = m_nodes[parent];
        uint32_t slot = m_nodes[node].slot;
        if (p.span[slot] >= span) {
            return;
        }
        p.span[slot] = span;
        node = parent;
    }
}

// An entry of `node` whose span was `old` shrank or left: lowers the largest
// spans above as far as `old` was the largest.
void CHeapArena::LowerSpans(uint32_t node, uint32_t old)
{
    while (node != m_root) {
        const stFreeNode& n = m_nodes[node];
        stFreeNode& p = m_nodes[n.parent];
        uint32_t slot = n.slot;
        if (p.span[slot] != old) {
            return;
        }
        uint32_t largest = LargestSpan(n.span, n.count);
        if (largest == old) {
            return;
        }
        p.span[slot] = largest;
        node = n.parent;
    }
}

// Whether entry `at` of `node` is there and spans at least `span`: then the
// node's largest span is at least that, whatever happened beside it. In a
// list kept in ascending order of span the next entry mostly answers this.
bool CHeapArena::Holds(uint32_t node, uint32_t at, uint32_t span) const
{
    return at < m_nodes[node].count && m_nodes[node].span[at] >= span;
}

// Entry `spot` now has span `span`.
void CHeapArena::SetSpan(stSpot spot, uint32_t span)
{
    stFreeNode& n = m_nodes[spot.node];
    uint32_t old = n.span[spot.at];
    n.span[spot.at] = span;
    if (span > old) {
        RaiseSpans(spot.node, span);
    } else if (span < old && !Holds(spot.node, spot.at + 1, old)) {
        LowerSpans(spot.node, old);
    }
}

// Moves the upper half of the full `node` to a new node that follows it;
// answers the new node.
uint32_t CHeapArena::Split(uint32_t node)
{
    uint32_t right = NewNode(m_nodes[node].leaf != 0);
    stFreeNode& n = m_nodes[node];
    stFreeNode& r = m_nodes[right];
    std::memcpy(r.item, n.item + kHalf, kHalf * sizeof(uint32_t));
    std::memcpy(r.span, n.span + kHalf, kHalf * sizeof(uint32_t));
    r.count = kHalf;
    n.count = kHalf;
    Adopt(right, 0, kHalf);
    if (node == m_root) {
        uint32_t root = NewNode(false);
        stFreeNode& t = m_nodes[root];
        t.item[0] = node;
        t.item[1] = right;
        t.span[0] = LargestSpan(n.span, kHalf);
        t.span[1] = LargestSpan(r.span, kHalf);
        t.count = 2;
        n.parent = root;
        n.slot = 0;
        r.parent = root;
        r.slot = 1;
        m_root = root;
    } else {
        uint32_t parent = n.parent;
        uint32_t slot = n.slot;
        m_nodes[parent].span[slot] = LargestSpan(n.span, kHalf);
        InsertEntry(parent, slot + 1, right, LargestSpan(r.span, kHalf));
    }
    return right;
}

// Puts an entry (a block in a leaf, a child in an inner node) in front of
// entry `at` of `node`, splitting the node first when it is full.
void CHeapArena::InsertEntry(uint32_t node, uint32_t at, uint32_t item, uint32_t span)
{
    if (m_nodes[node].count == kFan) {
        uint32_t right = Split(node);
        if (at > kHalf) {
            node = right;
            at -= kHalf;
        }
    }
    stFreeNode& n = m_nodes[node];
    // The entry the new one goes in front of already counts above with a
    // span at least as large: nothing above changes. That is the common
    // case, since the free list is kept in ascending order of span.
    bool covered = Holds(node, at, span);
    OpenAt(n.item, n.span, at, n.count);
    n.item[at] = item;
    n.span[at] = span;
    n.count += 1;
    Adopt(node, at, at + 1);
    Renumber(node, at + 1);
    if (!covered) {
        RaiseSpans(node, span);
    }
}

// Takes entry `at` out of `node`; a node left with too few entries merges
// with a neighbour or borrows one from it.
void CHeapArena::RemoveEntry(uint32_t node, uint32_t at)
{
    stFreeNode& n = m_nodes[node];
    uint32_t old = n.span[at];
    CloseAt(n.item, n.span, at, n.count);
    n.count -= 1;
    Renumber(node, at);
    if (node == m_root) {
        if (n.leaf == 0 && n.count == 1) {
            m_root = n.item[0];
            m_nodes[m_root].parent = 0;
            m_nodes[m_root].slot = 0;
            ReleaseNode(node);
        }
        return;
    }
    if (!Holds(node, at, old)) {
        LowerSpans(node, old);
    }
    if (n.count < kMin) {
        Rebalance(node);
    }
}

void CHeapArena::Rebalance(uint32_t node)
{
    uint32_t parent = m_nodes[node].parent;
    stFreeNode& p = m_nodes[parent];
    uint32_t slot = m_nodes[node].slot;
    uint32_t leftSlot = slot + 1 < p.count ? slot : slot - 1;
    uint32_t left = p.item[leftSlot];
    uint32_t right = p.item[leftSlot + 1];
    stFreeNode& l = m_nodes[left];
    stFreeNode& r = m_nodes[right];
    if (l.count + r.count <= kFan) {
        std::memcpy(l.item + l.count, r.item, r.count * sizeof(uint32_t));
        std::memcpy(l.span + l.count, r.span, r.count * sizeof(uint32_t));
        Adopt(left, l.count, l.count + r.count);
        l.count += r.count;
        p.span[leftSlot] = LargestSpan(l.span, l.count);
        ReleaseNode(right);
        RemoveEntry(parent, leftSlot + 1);
        return;
    }
    if (node == left) {
        l.item[l.count] = r.item[0];
        l.span[l.count] = r.span[0];
        l.count += 1;
        Adopt(left, l.count - 1, l.count);
        CloseAt(r.item, r.span, 0, r.count);
        r.count -= 1;
        Renumber(right, 0);
    } else {
        OpenAt(r.item, r.span, 0, r.count);
        r.count += 1;
        l.count -= 1;
        r.item[0] = l.item[l.count];
        r.span[0] = l.span[l.count];
        Adopt(right, 0, 1);
        Renumber(right, 1);
    }
    p.span[leftSlot] = LargestSpan(l.span, l.count);
    p.span[leftSlot + 1] = LargestSpan(r.span, r.count);
    UpdateSpans(parent);
}

// The first entry at or after entry `from` of `node`, searched down through
// its children, whose span is at least `span`; the end when none.
CHeapArena::stSpot CHeapArena::Descend(uint32_t node, uint32_t from, uint32_t span) const
{
    while (true) {
        const stFreeNode& n = m_nodes[node];
        uint32_t at = FirstAtLeast(n.span, from, n.count, span);
        if (at == n.count) {
            return {0, 0};
        }
        if (n.leaf != 0) {
            return {node, at};
        }
        node = n.item[at];
        from = 0;
    }
}

// The first entry after `from` whose span is at least `span`; the end when
// none.
CHeapArena::stSpot CHeapArena::TreeNextFit(stSpot from, uint32_t span) const
{
    stSpot found = Descend(from.node, from.at + 1, span);
    for (uint32_t node = from.node; found.node == 0 && node != m_root;) {
        uint32_t parent = m_nodes[node].parent;
        found = Descend(parent, m_nodes[node].slot + 1, span);
        node = parent;
    }
    return found;
}

// The block at `spot`; null at the end.
stMemBlock* CHeapArena::BlockAt(stSpot spot) const
{
    return spot.node == 0 ? nullptr : Block(m_nodes[spot.node].item[spot.at]);
}

// The place after the last entry of the last leaf.
CHeapArena::stSpot CHeapArena::TreeEnd() const
{
    uint32_t node = m_root;
    while (m_nodes[node].leaf == 0) {
        node = m_nodes[node].item[m_nodes[node].count - 1];
    }
    return {node, m_nodes[node].count};
}

// ---- the free list ------------------------------------------------------

// Takes `block` out of the free list; `spot` is its spot when known.
void CHeapArena::ListUnlink(stMemBlock* block, stSpot spot)
{
    spot = Locate(block, spot);
    RemoveEntry(spot.node, spot.at);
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
    ListInsertBefore(block, m_freelist);
}

// Links `block` in front of `before`, or at the tail when `before` is null.
void CHeapArena::ListInsertBefore(stMemBlock* block, stMemBlock* before)
{
    ListInsertAt(block, before != nullptr ? Locate(before) : stSpot{0, 0});
}

// Links `block` in front of the block at `spot`, or at the tail at the end.
void CHeapArena::ListInsertAt(stMemBlock* block, stSpot spot)
{
    stMemBlock* before = BlockAt(spot);
    if (before == nullptr) {
        spot = TreeEnd();
        // The last leaf is empty only when the whole list is.
        stMemBlock* tail = spot.at > 0 ? Block(m_nodes[spot.node].item[spot.at - 1]) : nullptr;
        InsertEntry(spot.node, spot.at, Link(block), block->size);
        block->fprev = Link(tail);
        block->fnext = 0;
        if (tail != nullptr) {
            tail->fnext = Link(block);
        } else {
            m_freelist = block;
        }
        return;
    }
    InsertEntry(spot.node, spot.at, Link(block), block->size);
    block->fnext = Link(before);
    block->fprev = before->fprev;
    if (before->fprev != 0) {
        Block(before->fprev)->fnext = Link(block);
    } else {
        m_freelist = block;
    }
    before->fprev = Link(block);
}

// `block` takes the place of `old` in the free list and in its index;
// `spot` is the spot of `old` when known.
void CHeapArena::ListReplace(stMemBlock* old, stMemBlock* block, stSpot spot)
{
    spot = Locate(old, spot);
    m_nodes[spot.node].item[spot.at] = Link(block);
    NodeOf(block) = spot.node;
    SetSpan(spot, block->size);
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

// A block in the free list changed its span.
void CHeapArena::ListResized(stMemBlock* block)
{
    SetSpan(Locate(block), block->size);
}

// The spot of the first block from the head of the free list whose span is
// at least `span`: the best fit, since the list is in ascending order of
// span. The end when none.
CHeapArena::stSpot CHeapArena::ListFirstFit(uint32_t span) const
{
    return Descend(m_root, 0, span);
}

// Raises m_maxfree to the payload of every block from `from` to the tail.
void CHeapArena::RaiseMaxFreeFrom(const stMemBlock* from)
{
    if (from == nullptr) {
        return;
    }
    stSpot spot = Locate(from);
    const stFreeNode& leaf = m_nodes[spot.node];
    uint32_t largest = LargestSpan(leaf.span, spot.at, leaf.count);
    for (uint32_t node = spot.node; node != m_root;) {
        uint32_t parent = m_nodes[node].parent;
        const stFreeNode& p = m_nodes[parent];
        uint32_t slot = m_nodes[node].slot;
        uint32_t rest = LargestSpan(p.span, slot + 1, p.count);
        largest = rest > largest ? rest : largest;
        node = parent;
    }
    int32_t payload = static_cast<int32_t>(largest) - kHeader;
    if (payload > m_maxfree) {
        m_maxfree = payload;
    }
}

// ---- checks -------------------------------------------------------------

// The leaves hold the free list in order with the blocks' spans; every node
// knows its parent and the largest span under it; all leaves are at one
// depth, every node but the root holds kMin to kFan entries and the nodes
// stay within their table.
bool CHeapArena::CheckTree() const
{
    int leafDepth = -1;
    const stMemBlock* expected = m_freelist;
    if (m_root == 0 || m_nodenext > m_nodecount || m_nodes[m_root].parent != 0 ||
        !CheckNode(m_root, 0, leafDepth, expected)) {
        return false;
    }
    return expected == nullptr;
}

bool CHeapArena::CheckNode(uint32_t node, int depth, int& leafDepth,
                           const stMemBlock*& expected) const
{
    const stFreeNode& n = m_nodes[node];
    if (n.count > kFan || (node != m_root && n.count < kMin) ||
        (node == m_root && n.leaf == 0 && n.count < 2)) {
        return false;
    }
    if (n.leaf != 0) {
        if (leafDepth >= 0 && leafDepth != depth) {
            return false;
        }
        leafDepth = depth;
        for (uint32_t i = 0; i < n.count; ++i) {
            if (expected == nullptr || n.item[i] != Link(expected) || NodeOf(expected) != node ||
                n.span[i] != expected->size) {
                return false;
            }
            expected = Block(expected->fnext);
        }
        return true;
    }
    for (uint32_t i = 0; i < n.count; ++i) {
        uint32_t child = n.item[i];
        if (child == 0 || child >= m_nodenext || m_nodes[child].parent != node ||
            m_nodes[child].slot != i ||
            n.span[i] != LargestSpan(m_nodes[child].span, m_nodes[child].count) ||
            !CheckNode(child, depth + 1, leafDepth, expected)) {
            return false;
        }
    }
    return true;
}
