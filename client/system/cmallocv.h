#pragma once

#include <cstdint>

// A block record of CMallocV; the memory itself carries no headers.
struct stMallocVRec {
    int32_t size;
    int32_t use;        // 0 free, 1 in use
    stMallocVRec* prev; // neighbours in address order
    stMallocVRec* next;
    stMallocVRec* fprev; // free list, ascending size
    stMallocVRec* fnext;
    uint8_t* addr; // the block's first byte; null = record unused
};

// A best-fit heap over one block whose block records live in a table of
// their own. No lock: it belongs to one owner.
class CMallocV {
public:
    // Takes `records` records ("MallocVMG") and, unless `memory` is given,
    // `size` bytes ("MallocVData") from the arena. Nothing when already set
    // up. Answers 0.
    int Init(int32_t size, int32_t records, void* memory = nullptr);
    // Best fit; null when no free block holds `n` bytes or no record is
    // spare. Callers ask for multiples of 16.
    void* Alloc(int32_t n);
    // Frees a block Alloc handed out; anything else is reported and refused.
    void Free(void* pointer);
    // Frees the record table and the memory unless it was given. Answers 0.
    int Release();

    int32_t m_size = 0;
    int32_t m_recnum = 0;
    int32_t m_extern = 0;
    void* m_mem = nullptr;
    uint8_t* m_base = nullptr;
    stMallocVRec* m_rec = nullptr;
    stMallocVRec* m_first = nullptr;
    stMallocVRec* m_freelist = nullptr;
    int32_t m_freesize = 0;
    int32_t m_maxfree = 0;
    int32_t m_usedsize = 0;
    int32_t m_freesum = 0;
    int32_t m_usedrec = 0;

private:
    void Recount();
    void ListUnlink(stMallocVRec* rec);
    void Merge(stMallocVRec* lower, stMallocVRec* upper);
};
