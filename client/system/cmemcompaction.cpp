/*
 * Keeps a table of pointer variables that point into heap blocks, so that Compact can move the
 * blocks down and rewrite the variables. Register links an entry for a variable into a chain
 * ordered by block address, and Unregister takes entries out. A bitmap behind the entries marks
 * those in use and, together with Home, gives Locate a place to start, so the chain needs no head
 * pointer. These three change the chain between WaitSema and SignalSema, so a return added in
 * between must signal first.
 */
#include "system/cmemcompaction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "system/bit_table.h"
#include "system/cpu.h"

namespace {

// Pointer variables are read and written as bytes: they may be of any
// pointer type.
void* LoadPointer(void** variable)
{
    void* value;
    std::memcpy(&value, variable, sizeof(value));
    return value;
}

void StorePointer(void** variable, void* value)
{
    std::memcpy(variable, &value, sizeof(value));
}

uint8_t* Bytes(const void* p)
{
    return static_cast<uint8_t*>(const_cast<void*>(p));
}

// Keeps at most 15 characters; the zero fill supplies the terminator and a null tag gives an empty
// name.
void CopyName(char (&name)[16], const char* tag)
{
    std::memset(name, 0, sizeof(name));
    if (tag != nullptr) {
        std::memcpy(name, tag, strnlen(tag, sizeof(name) - 1));
    }
}

} // namespace

bool CMemCompaction::Init(int32_t count, CHeapArena* heap, const char* tag)
{
    if (m_list != nullptr) {
        return true;
    }
    // One bit per entry in whole 64-bit words: 100 handles need 2 words, 16 bytes. The sums are
    // done in 64 bits, so a huge count fails the limit below instead of wrapping.
    int64_t bitBytes = (static_cast<int64_t>(count) + 63) / 64 * 8;
    int64_t bytes =
        static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(stMemHandle)) + bitBytes;
    if (count <= 0 || heap == nullptr || bytes > CPU::kMaxNewSize) {
        return false;
    }
    // The table lives as long as the core: it goes to the top of the arena,
    // out of the way of the game's own blocks.
    void* table = CPU::NewBack(static_cast<int32_t>(bytes), tag != nullptr ? tag : "smemlist");
    if (table == nullptr) {
        CPU::Print("CMemCompaction::Init: no memory for %d handles\n", count);
        return false;
    }
    // Zeroing clears the bitmap too, which leaves every entry free and unlinked.
    std::memset(table, 0, static_cast<size_t>(bytes));
    m_list = static_cast<stMemHandle*>(table);
    m_usedbits = reinterpret_cast<uint64_t*>(m_list + count);
    m_num = count;
    m_heap = heap;
    m_used = 0;
    CreateSema(this, "MEMCOMPSEMA");
    return true;
}

int CMemCompaction::Release()
{
    if (m_list != nullptr) {
        // Entries still registered are only reported; their blocks are not freed. This has to come
        // before the table itself goes.
        for (int32_t i = BitNextSet(m_usedbits, m_num, 0); i >= 0;
             i = BitNextSet(m_usedbits, m_num, i + 1)) {
            CPU::Print("CMemCompaction Left Alloc \"%s\"\n", m_list[i].name);
        }
        CPU::Del(m_list);
    }
    m_list = nullptr;
    m_usedbits = nullptr;
    m_num = 0;
    m_heap = nullptr;
    m_used = 0;
    Destroy();
    return 1;
}

// Entries are placed in proportion to their block's place in the arena.
int32_t CMemCompaction::Home(const stMemBlock* block) const
{
    // A block at m_first gets entry 0, and one halfway up the arena gets entry 50 of 101.
    // Neighbouring blocks thus get neighbouring entries, which keeps Locate's walk short.
    double whole = static_cast<double>(Bytes(m_heap->m_end) - Bytes(m_heap->m_first));
    double above = static_cast<double>(Bytes(m_heap->m_end) - Bytes(block));
    double home = std::floor((1.0 - above / whole) * (m_num - 1));
    return static_cast<int32_t>(std::clamp(home, 0.0, static_cast<double>(m_num - 1)));
}

// Where `block` stands in the chain: starts at the entry in use nearest the
// block's home and walks towards the block.
CMemCompaction::Place CMemCompaction::Locate(const stMemBlock* block) const
{
    int32_t home = Home(block);
    int32_t up = BitNextSet(m_usedbits, m_num, home);
    int32_t down = BitPrevSet(m_usedbits, m_num, home);
    // The nearer side wins and a tie goes up: with home 50 and entries 48 and 53 in use, the walk
    // starts at 48. With none in use both are negative and the Place stays empty.
    int32_t start = up < 0 ? down : down < 0 ? up : (up - home <= home - down ? up : down);
    Place place{nullptr, nullptr, nullptr};
    if (start < 0) {
        return place;
    }
    stMemHandle* entry = &m_list[start];
    // Both branches stop at the boundary between lower blocks and this one, so that run is the
    // first of the block's entries and after is the last entry below it. above is set only when
    // walking down; Register reads it only when after is null.
    if (entry->block < block) {
        while (entry->next != nullptr && entry->next->block < block) {
            entry = entry->next;
        }
        place.after = entry;
        entry = entry->next;
    } else {
        while (entry->prev != nullptr && entry->prev->block >= block) {
            entry = entry->prev;
        }
        place.after = entry->prev;
        place.above = entry;
    }
    if (entry != nullptr && entry->block == block) {
        place.run = entry;
    }
    return place;
}

// Called with the semaphore held and an entry that is in use. The links are cleared, so a caller
// walking the chain must fetch next beforehand.
void CMemCompaction::Remove(stMemHandle* entry)
{
    if (entry->prev != nullptr) {
        entry->prev->next = entry->next;
    }
    if (entry->next != nullptr) {
        entry->next->prev = entry->prev;
    }
    entry->block = nullptr;
    entry->handle = nullptr;
    entry->next = nullptr;
    entry->prev = nullptr;
    BitClear(m_usedbits, static_cast<int32_t>(entry - m_list));
    --m_used;
}

bool CMemCompaction::Register(void** variable, const void* address, const char* tag)
{
    if (m_list == nullptr || variable == nullptr || LoadPointer(variable) == nullptr) {
        return false;
    }
    WaitSema(this, -1);
    char lent[16];
    if (address != nullptr) {
        // A given address must lie in a block that already has an entry; without a tag, the new
        // entry borrows that entry's name.
        stMemBlock* owner = m_heap->FindBlock(address);
        stMemHandle* run = owner != nullptr ? Locate(owner).run : nullptr;
        if (run == nullptr) {
            SignalSema(this, 1);
            return false;
        }
        if (tag == nullptr) {
            std::memcpy(lent, run->name, sizeof(lent));
            tag = lent;
        }
    }

    void* value = LoadPointer(variable);
    stMemBlock* block = m_heap->FindBlock(value);
    if (block == nullptr || block->use == 0) {
        CPU::PrintLv(1, "warning!! no malloc memory %p\n", value);
        SignalSema(this, 1);
        return false;
    }
    Place place = Locate(block);
    // Registering the same variable twice for a block succeeds without a second entry, so one
    // Unregister is enough.
    for (stMemHandle* e = place.run; e != nullptr && e->block == block; e = e->next) {
        if (e->handle == variable) {
            SignalSema(this, 1);
            return true;
        }
    }
    int32_t free = BitFirstClearFrom(m_usedbits, m_num, Home(block));
    if (free < 0) {
        SignalSema(this, 1);
        return false;
    }

    stMemHandle* entry = &m_list[free];
    entry->block = block;
    entry->handle = variable;
    // The new entry goes in front of the block's existing run. With nothing below, it is linked
    // before place.above, which is null for an empty chain.
    entry->prev = place.after;
    entry->next = place.after != nullptr ? place.after->next : place.above;
    if (entry->prev != nullptr) {
        entry->prev->next = entry;
    }
    if (entry->next != nullptr) {
        entry->next->prev = entry;
    }
    CopyName(entry->name, tag);
    BitSet(m_usedbits, free);
    ++m_used;
    SignalSema(this, 1);
    return true;
}

// With a null variable every entry of the block is removed. The answer is the number removed, 0
// when nothing matched.
int CMemCompaction::Unregister(const void* pointer, void** variable)
{
    if (m_list == nullptr || pointer == nullptr) {
        return 0;
    }
    stMemBlock* block = m_heap->FindBlock(pointer);
    if (block == nullptr) {
        return 0;
    }
    WaitSema(this, -1);
    int removed = 0;
    stMemHandle* entry = Locate(block).run;
    while (entry != nullptr && entry->block == block) {
        stMemHandle* next = entry->next;
        if (variable == nullptr || entry->handle == variable) {
            Remove(entry);
            ++removed;
        }
        entry = next;
    }
    SignalSema(this, 1);
    return removed;
}

// Rewrites what moved with a block of payload `size` from `from` to `to`:
// the block's handles and the values of their variables, and the recorded
// address of every variable that lived inside the old block. `byBlock[first]`
// is the block's first entry; `byHandle` holds every entry sorted by variable
// address and is kept sorted.
void CMemCompaction::MoveFixUps(stMemHandle** byBlock, int32_t first, stMemHandle** byHandle,
                                int32_t count, stMemBlock* from, stMemBlock* to, uint32_t size)
{
    ptrdiff_t shift = Bytes(to) - Bytes(from);
    uint8_t* low = Bytes(from);
    // The range covers header and payload and excludes its end, so a variable in the next block is
    // not taken as moved.
    uint8_t* high = low + size + CHeapArena::kHeader;

    auto byAddress = [](const stMemHandle* e, const uint8_t* a) { return Bytes(e->handle) < a; };
    stMemHandle** begin = byHandle;
    stMemHandle** end = byHandle + count;
    stMemHandle** inside = std::lower_bound(begin, end, low, byAddress);
    stMemHandle** beyond = std::lower_bound(inside, end, high, byAddress);

    // Variables inside the old block moved with it; the values of those that
    // point into it are rewritten below with the other handles of the block.
    for (stMemHandle** e = inside; e != beyond; ++e) {
        (*e)->handle = reinterpret_cast<void**>(Bytes((*e)->handle) + shift);
    }
    // Adding the shift keeps a pointer's offset in the block: with a move from 1000 to 600, a
    // value of 1080 becomes 680. A variable that is null by now stays null.
    for (int32_t i = first; i < count && byBlock[i]->block == from; ++i) {
        stMemHandle* entry = byBlock[i];
        entry->block = to;
        void* value = LoadPointer(entry->handle);
        if (value != nullptr) {
            StorePointer(entry->handle, Bytes(value) + shift);
        }
    }
    // The moved variables now lie lower: put them back in address order.
    stMemHandle** target = std::lower_bound(begin, inside, Bytes(to), byAddress);
    // For addresses 100, 200, 300 where 300 has moved to 150, target is the second place and the
    // rotation gives 100, 150, 200. Later calls search this array by halving, so the order must
    // hold after each move.
    std::rotate(target, inside, beyond);
}

// Moves each registered block at most once, lowest first, either into a free place found by
// AllocFront or down into the free block just below it. Answers 0 when it could not start and 1
// otherwise, even if nothing moved.
int CMemCompaction::Compact()
{
    if (m_list == nullptr || m_heap == nullptr) {
        return 0;
    }
    // Sized for the whole table, so the arrays hold any number of entries in use.
    int32_t arrayBytes = m_num * static_cast<int32_t>(sizeof(stMemHandle*));
    auto** byBlock = static_cast<stMemHandle**>(m_heap->AllocBack(arrayBytes));
    auto** byHandle = static_cast<stMemHandle**>(m_heap->AllocBack(arrayBytes));
    if (byBlock == nullptr || byHandle == nullptr) {
        if (byBlock != nullptr) {
            m_heap->Free(byBlock);
        }
        if (byHandle != nullptr) {
            m_heap->Free(byHandle);
        }
        return 0;
    }

    int32_t count = 0;
    for (int32_t i = BitNextSet(m_usedbits, m_num, 0); i >= 0;
         i = BitNextSet(m_usedbits, m_num, i + 1)) {
        byBlock[count++] = &m_list[i];
    }
    auto blockOrder = [](const stMemHandle* a, const stMemHandle* b) {
        return a->block < b->block;
    };
    std::sort(byBlock, byBlock + count, blockOrder);
    // Both arrays point at the same entries: byBlock groups them by the block they point to,
    // byHandle orders them by where the variable itself lies.
    std::copy(byBlock, byBlock + count, byHandle);
    std::sort(byHandle, byHandle + count,
              [](const stMemHandle* a, const stMemHandle* b) { return a->handle < b->handle; });

    WaitSema(this, -1);
    for (int32_t i = 0; i < count; ++i) {
        stMemBlock* block = byBlock[i]->block;
        // A block with several entries is handled at its first. This holds after a move too, since
        // MoveFixUps gives the whole run the new block.
        if (i > 0 && byBlock[i - 1]->block == block) {
            continue;
        }
        if (block->use == 0) {
            continue;
        }
        if (block->size == 0) {
            CPU::Print("CMemCompaction::Compact: registered block %p (\"%s\") has no payload\n",
                       static_cast<void*>(block), byBlock[i]->name);
            continue;
        }
        // Size and payload address are taken now, because the old header cannot be relied on once
        // the block has moved.
        uint32_t size = block->size;
        void* from = CHeapArena::PayloadOf(block);
        void* to = m_heap->AllocFront(static_cast<int32_t>(size), block);
        if (to != nullptr) {
            // The copy must precede MoveFixUps, which writes to variables at their new place; a
            // later copy would bring the old pointer values back.
            std::memcpy(to, from, size);
            stMemBlock* moved = CHeapArena::HeaderOf(to);
            moved->fprev = block->fprev;
            MoveFixUps(byBlock, i, byHandle, count, block, moved, size);
            m_heap->Free(from);
        } else {
            // Without another place the block can still slide, provided the block below is free
            // and its payload is larger than a header.
            stMemBlock* below = m_heap->Block(block->prev);
            if (below == nullptr || below->use != 0 || below->size <= CHeapArena::kHeader) {
                continue;
            }
            stMemBlock* moved = m_heap->SlideDown(block);
            if (moved == nullptr) {
                CPU::Print("compaction malloc Aki naiyo\n");
                continue;
            }
            to = CHeapArena::PayloadOf(moved);
            MoveFixUps(byBlock, i, byHandle, count, block, moved, size);
        }
        // Called with the payload addresses after the handles have been rewritten, while the
        // semaphore is still held.
        if (m_onmove != nullptr) {
            m_onmove(from, to);
        }
    }

    // A block may have moved below others, so the chain is rebuilt from a fresh sort. Entries keep
    // their table slots even if their home has changed; Locate still finds them by walking the
    // chain.
    std::sort(byBlock, byBlock + count, blockOrder);
    for (int32_t i = 0; i < count; ++i) {
        byBlock[i]->prev = i > 0 ? byBlock[i - 1] : nullptr;
        byBlock[i]->next = i + 1 < count ? byBlock[i + 1] : nullptr;
    }
    SignalSema(this, 1);
    m_heap->Free(byBlock);
    m_heap->Free(byHandle);
    return 1;
}
