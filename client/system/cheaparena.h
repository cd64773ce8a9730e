#pragma once

#include <cstdint>

#include "system/arena_poison.h"
#include "system/cbitlevels.h"
#include "system/cspanlevels.h"

// The header in front of every arena block: eight 32-bit words. Links are
// offsets into the arena (see CHeapArena::Link), 0 meaning none, so the
// header stays 32 bytes on a 64-bit host.
//
// In use: `size` is the payload (a multiple of 16), the free-list and
// free-chain words are 0 except `fprev`, which the core system uses to keep
// the block's tag-table entry + 1. Free: `size` is the span, header included.
struct stMemBlock {
    uint32_t size;
    uint32_t use;   // 0 free, 1 in use
    uint32_t prev;  // block directly below; none for the first block
    uint32_t next;  // block directly above; none for the end block
    uint32_t fprev; // free list, ascending span
    uint32_t fnext;
    uint32_t flower;  // free block next below in address order
    uint32_t fhigher; // free block next above; the end block for the highest
};
static_assert(sizeof(stMemBlock) == 32);

// One arena heap: a block of memory from the C runtime carved into blocks
// with headers. Free blocks are kept in a list ordered by span (best fit) and
// in a chain ordered by address (lowest and highest fit). The operations
// take no lock: callers serialise them.
//
// The placement rules are those of the two orders; to find places fast, the
// free list is mirrored by a tree of wide nodes in list order that knows the
// largest span under each node, bit sets mark where blocks and free blocks
// start, and a bound on the largest free span of every 1 KB of the arena is
// kept in levels of maxima for the lowest and highest fits.
class CHeapArena {
public:
    static constexpr int32_t kHeader = 32;
    static constexpr int32_t kWarnSize = 512000;

    CHeapArena() = default;
    // Gives the memory back to the C runtime. The arena is not copied or
    // moved: the core and the compaction manager keep its address.
    ~CHeapArena() { Release(); }
    CHeapArena(const CHeapArena&) = delete;
    CHeapArena& operator=(const CHeapArena&) = delete;

    // Takes `size` bytes (rounded down to 16) from the C runtime. False when
    // the memory cannot be had or the size is too small to hold a block;
    // nothing happens when the arena is already set up.
    [[nodiscard]] bool Init(int32_t size);
    // Gives the memory back; the arena is then empty and may be set up again.
    void Release();

    // Best fit, or lowest fit when `preferFront` is set and the lowest free
    // block holds the request.
    void* AllocFirstFit(int32_t size, int32_t preferFront);
    // The highest free block that holds the request; the block is cut from
    // its top.
    void* AllocBack(int32_t size);
    // The lowest free block that holds the request and starts at or below
    // `limit` (no limit when null).
    void* AllocFront(int32_t size, const void* limit);
    // Hands out the free block `block` whole (payload = span - 32), as a
    // general request would: it fails only when it is the last free block.
    void* AllocWhole(stMemBlock* block);
    // Moves the block in use `block` down into its free lower neighbour
    // (which the caller has checked spans more than 32 bytes): takes that
    // neighbour whole, moves header and payload to its start and frees the
    // space left above, where it joins the free space. Answers the moved
    // header, or null when the neighbour could not be taken.
    stMemBlock* SlideDown(stMemBlock* block);
    // Frees a payload this arena handed out. A header that is not inside the
    // arena or not in use is reported and left alone.
    void Free(void* payload);
    // The block whose span holds `address`; null outside the arena's blocks.
    stMemBlock* FindBlock(const void* address) const;

    // Walks every block and both free orders and checks the arena's
    // invariants; logs the first fault found and answers false.
    bool CheckConsistency() const;

    // Whether `payload` could be the payload of a block of this arena.
    bool IsPayloadAddress(const void* payload) const;

    stMemBlock* Block(uint32_t link) const
    {
        return link == 0 ? nullptr : reinterpret_cast<stMemBlock*>(m_base + link - kLinkBias);
    }
    uint32_t Link(const stMemBlock* block) const
    {
        return block == nullptr ? 0
                                : static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(block) -
                                                        m_base + kLinkBias);
    }
    static stMemBlock* HeaderOf(const void* payload)
    {
        return reinterpret_cast<stMemBlock*>(
            const_cast<uint8_t*>(static_cast<const uint8_t*>(payload) - kHeader));
    }
    static void* PayloadOf(stMemBlock* block)
    {
        return reinterpret_cast<uint8_t*>(block) + kHeader;
    }
    // Bytes the block covers, its header included.
    VARNEL_ARENA_HEADER static uint32_t Span(const stMemBlock* block)
    {
        return block->use != 0 ? block->size + kHeader : block->size;
    }
    // Header words read or set outside the arena's own files, where the
    // headers are unaddressable under AddressSanitizer.
    VARNEL_ARENA_HEADER static uint32_t SizeOf(const stMemBlock* block) { return block->size; }
    VARNEL_ARENA_HEADER static uint32_t UseOf(const stMemBlock* block) { return block->use; }
    VARNEL_ARENA_HEADER static uint32_t TagWordOf(const stMemBlock* block) { return block->fprev; }
    VARNEL_ARENA_HEADER static void SetTagWord(stMemBlock* block, uint32_t word)
    {
        block->fprev = word;
    }

    uint8_t* m_base = nullptr;     // the pages from the system
    stMemBlock* m_first = nullptr; // m_base rounded up to 16
    stMemBlock* m_freelist = nullptr;
    stMemBlock* m_lowfree = nullptr;
    stMemBlock* m_end = nullptr; // span 0, in use for ever
    int32_t m_freesize = 0;      // spans of all free blocks ("TFM")
    int32_t m_maxfree = 0;       // payload of the largest free block ("FM")

private:
    // A link is the offset from m_base plus this bias, so that a block at
    // m_base itself still has a non-zero link.
    static constexpr uint32_t kLinkBias = 16;

    void* TakeFirstFit(uint32_t rounded, bool preferFront);
    void* TakeBack(uint32_t rounded);
    void* TakeFront(uint32_t rounded, const void* limit);
    // A place in the free list's index (see below).
    struct stSpot {
        uint32_t node;
        uint32_t at;
    };

    void* TakeBlock(stMemBlock* block, uint32_t rounded, bool toHead, stSpot spot);
    stMemBlock* LowestFit(uint32_t span);
    stMemBlock* HighestFit(uint32_t span);
    void ChainUnlink(stMemBlock* block);
    stMemBlock* ChainHigherFree(const stMemBlock* block) const;
    uint32_t Index(const stMemBlock* block) const;
    stMemBlock* AtIndex(int64_t index) const;

    // A bound on the largest free span of each run of 64 block positions.
    void RaiseGroup(const stMemBlock* block);
    uint32_t GroupLargest(uint32_t group) const;
    bool CheckGroups() const;

    // The index over the free list: a tree of wide nodes whose leaves hold
    // the free blocks in list order, each with its span, and whose inner
    // nodes hold the largest span under each child. A spot is a leaf entry;
    // node 0 stands for the end of the list, or, where a block's spot is
    // passed along, for a spot not known yet.
    struct stFreeNode;

    void ListUnlink(stMemBlock* block, stSpot spot);
    void ListPushFront(stMemBlock* block);
    void ListInsertAt(stMemBlock* block, stSpot spot);
    void ListInsertBefore(stMemBlock* block, stMemBlock* before);
    void ListReplace(stMemBlock* old, stMemBlock* block, stSpot spot);
    void ListResized(stMemBlock* block);
    stSpot ListFirstFit(uint32_t span) const;
    void RaiseMaxFreeFrom(const stMemBlock* from);
    [[nodiscard]] bool InitNodes(uint32_t units);
    static uint32_t& NodeOf(const stMemBlock* block);
    uint32_t NewNode(bool leaf);
    void ReleaseNode(uint32_t node);
    uint32_t SlotOf(uint32_t node, uint32_t item) const;
    stSpot Locate(const stMemBlock* block) const;
    stSpot Locate(const stMemBlock* block, stSpot known) const;
    void Adopt(uint32_t node, uint32_t from, uint32_t to);
    void Renumber(uint32_t node, uint32_t from);
    void UpdateSpans(uint32_t node);
    void RaiseSpans(uint32_t node, uint32_t span);
    void LowerSpans(uint32_t node, uint32_t old);
    bool Holds(uint32_t node, uint32_t at, uint32_t span) const;
    void SetSpan(stSpot spot, uint32_t span);
    uint32_t Split(uint32_t node);
    void InsertEntry(uint32_t node, uint32_t at, uint32_t item, uint32_t span);
    void RemoveEntry(uint32_t node, uint32_t at);
    void Rebalance(uint32_t node);
    stSpot Descend(uint32_t node, uint32_t from, uint32_t span) const;
    stSpot TreeNextFit(stSpot from, uint32_t span) const;
    stSpot TreeEnd() const;
    stMemBlock* BlockAt(stSpot spot) const;
    bool CheckTree() const;
    bool CheckNode(uint32_t node, int depth, int& leafDepth, const stMemBlock*& expected) const;

    void* m_nodemem = nullptr;     // the node table as allocated
    stFreeNode* m_nodes = nullptr; // the same, from its first cache line
    uint32_t m_nodecount = 0;
    uint32_t m_nodefree = 0; // chain of released nodes
    uint32_t m_nodenext = 1; // first node never used
    uint32_t m_root = 0;     // a leaf while the list fits in one
    CBitLevels m_starts;     // where blocks start (the end block excluded)
    CBitLevels m_freestarts; // where free blocks start
    CSpanLevels m_spans;     // bound on the largest free span per 64 positions
};
