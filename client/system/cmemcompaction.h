#pragma once

#include <cstdint>

#include "system/cheaparena.h"
#include "system/csema.h"

// A registration of a movable block: the address of a pointer variable that
// points into the block. Entries in use form one chain in ascending order of
// block address; the entries of one block are neighbours in it.
struct stMemHandle {
    stMemBlock* block; // null = entry free
    void** handle;
    stMemHandle* next;
    stMemHandle* prev;
    char name[16];
};

// Keeps the registrations of movable blocks of one arena and moves those
// blocks towards the bottom of the arena, rewriting every registered pointer.
// Its own lock ("MEMCOMPSEMA") guards the table; the arena itself is the
// caller's to lock.
class CMemCompaction : public CSema {
public:
    // Takes a table of `count` handles from the arena under `tag`
    // ("smemlist" when null) and creates the lock. False when the table
    // cannot be had.
    [[nodiscard]] bool Init(int32_t count, CHeapArena* heap, const char* tag);
    // Reports every registration left, frees the table and destroys the lock.
    int Release();

    // Registers `variable` for the block its value points into. With an
    // `address`, the block holding that address must already be registered
    // and lends its tag when none is given. A pair already registered is
    // kept as it is. False when the variable or its value is null, the block
    // is free or outside the arena, or the table is full.
    bool Register(void** variable, const void* address, const char* tag);
    // Removes the registration of `variable` for the block holding `pointer`,
    // or every registration of that block when `variable` is null. Answers
    // the number removed.
    int Unregister(const void* pointer, void** variable);
    // Moves every registered block as low as it fits (run with the arena
    // locked). 1 after a pass, 0 when its work arrays could not be had.
    int Compact();

    CHeapArena* m_heap = nullptr;
    stMemHandle* m_list = nullptr;
    int32_t m_num = 0;
    int32_t m_used = 0;
    // Told of every block a pass moves (old and new payload).
    void (*m_onmove)(void* from, void* to) = nullptr;

private:
    struct Place {
        stMemHandle* run;   // first entry of the block, or null
        stMemHandle* after; // last entry of a lower block, or null
        stMemHandle* above; // first entry of a higher block when `after` is null
    };

    int32_t Home(const stMemBlock* block) const;
    Place Locate(const stMemBlock* block) const;
    void Remove(stMemHandle* entry);
    void MoveFixUps(stMemHandle** byBlock, int32_t first, stMemHandle** byHandle, int32_t count,
                    stMemBlock* from, stMemBlock* to, uint32_t size);

    uint64_t* m_usedbits = nullptr; // one bit per entry, set while in use
};
