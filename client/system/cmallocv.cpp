/*
 * Runs a heap whose bookkeeping sits wholly in a record table. Each record in use by the heap is
 * on a chain in address order from m_first, and the free ones are also on a list from m_freelist.
 * Init starts with one free record over everything, Alloc splits a free record in two, and Free
 * joins a block with its free neighbours. Pieces stay 16-byte aligned only while each requested
 * size is a multiple of 16, since Alloc does no rounding.
 */
#include "system/cmallocv.h"

#include <cstring>

#include "system/cpu.h"

namespace {

// Rounding the base up costs at most 15 bytes, so holding back 16 keeps the last block inside the
// memory: 1024 bytes starting 8 past a boundary give 1008 usable, ending at offset 1016.
constexpr int32_t kAlignReserve = 16;

} // namespace

int CMallocV::Init(int32_t size, int32_t records, void* memory)
{
    if (m_rec != nullptr) {
        return 0;
    }
    // The product is formed in 64 bits, so a large record count is refused here instead of
    // wrapping in tableBytes below.
    if (size <= kAlignReserve || records <= 0 ||
        static_cast<int64_t>(records) * static_cast<int64_t>(sizeof(stMallocVRec)) >
            CPU::kMaxNewSize) {
        CPU::Print("CMallocV::Init: bad size %d or record count %d\n", size, records);
        return 0;
    }
    int32_t tableBytes = records * static_cast<int32_t>(sizeof(stMallocVRec));
    auto* table = static_cast<stMallocVRec*>(CPU::New(tableBytes, "MallocVMG"));
    void* mem = memory != nullptr ? memory : CPU::New(size, "MallocVData");
    // Either request may have failed alone, so what was obtained is given back, but never the
    // caller's own memory. m_rec is still null, so Init can be tried again.
    if (table == nullptr || mem == nullptr) {
        CPU::Print("CMallocV::Init: no memory for %d bytes and %d records\n", size, records);
        if (table != nullptr) {
            CPU::Del(table);
        }
        if (mem != nullptr && memory == nullptr) {
            CPU::Del(mem);
        }
        return 0;
    }
    // A null addr is what marks a record as spare, so the table must start zeroed.
    std::memset(table, 0, static_cast<size_t>(tableBytes));

    m_size = size;
    m_recnum = records;
    m_extern = memory != nullptr ? 1 : 0;
    m_mem = mem;
    m_base = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(mem) + 15) & ~uintptr_t{15});
    m_rec = table;
    CPU::Print("VMalloc %p\n", static_cast<void*>(m_base));

    m_first = &m_rec[0];
    m_first->size = size - kAlignReserve;
    m_first->addr = m_base;
    m_freelist = m_first;
    m_freesize = size - kAlignReserve;
    m_maxfree = size - kAlignReserve;
    Recount();
    return 0;
}

int CMallocV::Release()
{
    if (m_rec != nullptr) {
        CPU::Del(m_rec);
    }
    if (m_mem != nullptr && m_extern == 0) {
        CPU::Del(m_mem);
    }
    *this = CMallocV();
    return 0;
}

// Rebuilds the three totals from the address chain rather than adjusting them. m_usedrec counts
// free and used blocks alike, that is, the table records taken.
void CMallocV::Recount()
{
    m_usedsize = 0;
    m_freesum = 0;
    m_usedrec = 0;
    for (const stMallocVRec* rec = m_first; rec != nullptr; rec = rec->next) {
        if (rec->use != 0) {
            m_usedsize += rec->size;
        } else {
            m_freesum += rec->size;
        }
        ++m_usedrec;
    }
}

// The record must be on the free list: a null fprev is read as being the head, so unlinking an
// outsider would overwrite m_freelist.
void CMallocV::ListUnlink(stMallocVRec* rec)
{
    if (rec->fprev != nullptr) {
        rec->fprev->fnext = rec->fnext;
    } else {
        m_freelist = rec->fnext;
    }
    if (rec->fnext != nullptr) {
        rec->fnext->fprev = rec->fprev;
    }
    rec->fprev = nullptr;
    rec->fnext = nullptr;
}

void* CMallocV::Alloc(int32_t n)
{
    if (m_rec == nullptr || n <= 0) {
        return nullptr;
    }
    Recount();

    stMallocVRec* taken = m_freelist;
    while (taken != nullptr && taken->size < n) {
        taken = taken->fnext;
    }
    if (taken == nullptr) {
        return nullptr;
    }
    // A record is needed even for an exact fit, because the remainder of 0 bytes gets one too.
    stMallocVRec* spare = nullptr;
    for (int32_t i = 0; i < m_recnum; ++i) {
        stMallocVRec* rec = &m_rec[i];
        if (rec->addr == nullptr) {
            spare = rec;
            break;
        }
        if (rec->use == 0 && rec->size > m_maxfree) {
            m_maxfree = rec->size;
        }
    }
    if (spare == nullptr) {
        return nullptr;
    }

    // The taken record keeps the lower part and its address, so m_first stays the first block.
    // Taking 64 from a free block of 1008 leaves a spare record of 944 bytes that starts 64 higher
    // and inherits the old place in the free list.
    int32_t oldSize = taken->size;
    spare->size = oldSize - n;
    spare->use = 0;
    spare->addr = taken->addr + n;
    spare->fprev = taken->fprev;
    spare->fnext = taken->fnext;
    if (spare->fprev != nullptr) {
        spare->fprev->fnext = spare;
    } else {
        m_freelist = spare;
    }
    if (spare->fnext != nullptr) {
        spare->fnext->fprev = spare;
    }
    spare->prev = taken;
    spare->next = taken->next;
    if (taken->next != nullptr) {
        taken->next->prev = spare;
    }
    taken->next = spare;

    taken->size = n;
    taken->use = 1;
    taken->fprev = nullptr;
    taken->fnext = nullptr;
    m_freesize -= n;
    if (oldSize == m_maxfree) {
        m_maxfree -= n;
    }
    return taken->addr;
}

// `lower` takes over its free upper neighbour `upper`, whose record is
// released.
void CMallocV::Merge(stMallocVRec* lower, stMallocVRec* upper)
{
    // Unlinking needs upper's list links, so it comes before the record is cleared; the cleared
    // addr then makes it spare for Alloc.
    ListUnlink(upper);
    lower->size += upper->size;
    lower->next = upper->next;
    if (upper->next != nullptr) {
        upper->next->prev = lower;
    }
    *upper = stMallocVRec{};
}

void CMallocV::Free(void* pointer)
{
    stMallocVRec* rec = m_first;
    // Free records are passed over because a 0-byte remainder has the same address as the block
    // after it.
    while (rec != nullptr && (rec->use == 0 || rec->addr != pointer)) {
        rec = rec->next;
    }
    if (rec == nullptr || pointer == nullptr) {
        CPU::Print("CMallocV::Free: %p is not a block of this heap; refused\n", pointer);
        return;
    }

    rec->use = 0;
    rec->fprev = nullptr;
    rec->fnext = m_freelist;
    if (m_freelist != nullptr) {
        m_freelist->fprev = rec;
    }
    m_freelist = rec;
    // Only this block is added, as free neighbours were counted before: freeing 32 bytes between
    // free blocks of 64 and 48 gives one block of 144 but raises m_freesize by 32.
    m_freesize += rec->size;

    if (rec->prev != nullptr && rec->prev->use == 0) {
        stMallocVRec* lower = rec->prev;
        // The lower record survives and is already on the free list, so the work goes on with it
        // in place of rec.
        Merge(lower, rec);
        rec = lower;
    }
    if (rec->next != nullptr && rec->next->use == 0) {
        Merge(rec, rec->next);
    }
    if (rec->size > m_maxfree) {
        m_maxfree = rec->size;
    }

    // The block stands at the head, or where its lower neighbour stood, and may be too big for
    // that place. It moves on past smaller ones: a block of 64 followed by 16, 32 and 128 ends up
    // before 128.
    stMallocVRec* before = rec->fnext;
    while (before != nullptr && before->size < rec->size) {
        before = before->fnext;
    }
    if (before != rec->fnext) {
        ListUnlink(rec);
        if (before != nullptr) {
            rec->fnext = before;
            rec->fprev = before->fprev;
            if (before->fprev != nullptr) {
                before->fprev->fnext = rec;
            } else {
                m_freelist = rec;
            }
            before->fprev = rec;
        } else {
            // No later block is as large, so it goes to the end; the tail is looked up after the
            // unlinking so that rec cannot be found as its own predecessor.
            stMallocVRec* tail = m_freelist;
            while (tail != nullptr && tail->fnext != nullptr) {
                tail = tail->fnext;
            }
            rec->fprev = tail;
            if (tail != nullptr) {
                tail->fnext = rec;
            } else {
                m_freelist = rec;
            }
        }
    }
    Recount();
}
