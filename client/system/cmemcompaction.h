#pragma once

#include <cstdint>

#include "system/cheaparena.h"
#include "system/csema.h"

// A registration of a movable block: the address of a pointer variable that
// points into the block. Entries in use form one chain in ascending order of
// block address.
struct stMemHandle {
    stMemBlock* block; // null = entry free
    void** handle;
    stMemHandle* next;
    stMemHandle* prev;
    char name[16];
};

// Keeps the registrations of movable blocks of one arena and moves those
// blocks towards the bottom of the arena, rewriting every registered pointer.
class CMemCompaction : public CSema {
public:
    // Takes a table of `count` handles from the arena under `tag`
    // ("smemlist" when null) and creates the lock "MEMCOMPSEMA". False when
    // the table cannot be had.
    bool Init(int32_t count, CHeapArena* heap, const char* tag);
    // Reports every registration left, frees the table and destroys the lock.
    int Release();

    CHeapArena* m_heap = nullptr;
    stMemHandle* m_list = nullptr;
    int32_t m_num = 0;
    int32_t m_used = 0;
};
