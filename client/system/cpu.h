#pragma once

#include <atomic>
#include <cstdint>

#include "system/cheaplock.h"
#include "system/cheaparena.h"
#include "system/cmemcompaction.h"

// The core system: one arena heap from which the whole game takes its memory,
// the tag table that names every live block, movable blocks and compaction,
// the core debug print and the clock calls. Static members only.
class CPU {
public:
    static constexpr int32_t kArenaSize = 337909760;
    static constexpr int32_t kTagCount = 40960;
    static constexpr int32_t kTagLength = 16; // 15 characters and the zero
    static constexpr int32_t kHandleCount = 40960;
    static constexpr int32_t kMaxNewSize = 100000000;

    // Placements of New.
    static constexpr int32_t kPlaceGeneral = 0; // lowest fit with prefer-front, else best fit
    static constexpr int32_t kPlaceBack = 1;    // from the top of the arena
    static constexpr int32_t kPlaceFront = 2;   // lowest address that fits below `address`

    // Starts the core: 1, or 0 when it is already started or the arena
    // cannot be had. The game takes the default arena; tests start the core
    // on a small one. Init and End may follow each other any number of times.
    [[nodiscard]] static int Init(int32_t arenaSize = kArenaSize);
    // Releases the compaction manager and the arena. Allocation answers null
    // until the next Init.
    static int End();

    // A payload of at least `size` bytes, 16-byte aligned, named by `tag`
    // (at most 15 characters, "noname" when null); null when not started,
    // for a size of 0, negative or above 100,000,000, an unknown placement or
    // no room. `index` receives the block's tag-table entry.
    static void* New(int32_t size, const char* tag = nullptr, int32_t placement = kPlaceGeneral,
                     void* address = nullptr, int32_t preferFront = 1, int32_t* index = nullptr);
    static void* NewBack(int32_t size, const char* tag = nullptr);
    static void* NewFront(int32_t size, const char* tag, void* address);
    // Frees a block New handed out. Null, a pointer outside the arena and a
    // pointer with no tag-table entry are reported and refused.
    static void Del(void* pointer);

    // Sets leak-mark bit `bit` (0-7) of every live block.
    static void LeakMark(int32_t bit);
    // Logs every live block whose mark bit is clear and whose tag does not
    // begin with "#"; true when there was one.
    static bool LeakCheck(int32_t bit);

    // Movable blocks: the registered pointer variables of a block are
    // rewritten when a compaction moves it.
    //
    // New(size, tag) into `variable`, registered under the tag together with
    // the block's tag-table slot; answers the variable's value.
    static void* NewMovable(void** variable, int32_t size, const char* tag,
                            int32_t preferFront = 1);
    // Removes every registration of the block holding `pointer`, then Del.
    static void DelMovable(void* pointer);
    // Stores `value` in `variable` and registers it, taking the tag of the
    // block's existing registration (`plain` 0; nothing is registered when
    // there is none) or no tag (`plain` non-zero); then adds `offset` to the
    // variable. Answers its final value, or null for a null variable or value.
    static void* AttachMovable(void** variable, void* value, int32_t offset, int32_t plain);
    // Removes the registration of `variable`; answers how many (0 or 1).
    static int DetachMovable(void** variable);
    // Registers the tag-table slot of the block `variable` points into and
    // the variable itself, as CMemCompaction::Register does.
    static bool RegisterMovable(void** variable, void* address, const char* tag);
    // Removes every registration of the block holding `pointer`; answers 1.
    static int ForgetMovable(void* pointer);
    // Moves the registered blocks down when the largest free block is 2 MB or
    // less, or always with `force`; never while a display list is open.
    // Answers 1 when a pass ran.
    static int Compaction(int32_t force);

    // The same calls for variables of any pointer type.
    template <class T>
    static T* NewMovable(T** variable, int32_t size, const char* tag, int32_t preferFront = 1)
    {
        return static_cast<T*>(
            NewMovable(reinterpret_cast<void**>(variable), size, tag, preferFront));
    }
    template <class T>
    static T* AttachMovable(T** variable, void* value, int32_t offset, int32_t plain)
    {
        return static_cast<T*>(
            AttachMovable(reinterpret_cast<void**>(variable), value, offset, plain));
    }
    template <class T> static int DetachMovable(T** variable)
    {
        return DetachMovable(reinterpret_cast<void**>(variable));
    }
    template <class T> static bool RegisterMovable(T** variable, void* address, const char* tag)
    {
        return RegisterMovable(reinterpret_cast<void**>(variable), address, tag);
    }

    // The core's debug print: printf-style, at most 511 characters, to the
    // debugger output. The level has no effect.
    static void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void PrintLv(int32_t level, const char* format, ...)
        __attribute__((format(printf, 2, 3)));

    // Whether the calling thread is the one that ran Init.
    static bool IsMainThread();
    // The handheld's processor clock: fixed at 222; setting it does nothing.
    static int32_t GetClockMHz();
    static int32_t SetClockMHz(int32_t megahertz);

    static int32_t sm_init;
    static CHeapArena sm_heap;
    // The handheld's extra memory: never given any, both free figures 0.
    static CHeapArena sm_volaheap;
    // Serialises New, Del and Compaction.
    static CHeapLock sm_heaplock;

    // The tag table: entry i is free while sm_tagptr[i] is null.
    static char sm_tagname[kTagCount][kTagLength];
    static int32_t sm_tagsize[kTagCount]; // the size asked for
    static void* sm_tagptr[kTagCount];    // the payload
    static uint8_t sm_tagmark[kTagCount]; // leak-mark bits
    static int32_t sm_totalsize;
    static int32_t sm_totalcount;

    static int32_t sm_preload;
    // Draw-state bits of the two display lists: 0x01 and 0x02 list 0 or 1
    // open, 0x08 and 0x10 list 0 or 1 submitted.
    static std::atomic<int32_t> sm_isdraw;
    static CMemCompaction sm_memcomp;
    static uint32_t sm_mainthread;

private:
    // Holds the heap lock for a scope.
    class HeapHold {
    public:
        HeapHold() { sm_heaplock.Enter(); }
        ~HeapHold() { sm_heaplock.Leave(); }
        HeapHold(const HeapHold&) = delete;
        HeapHold& operator=(const HeapHold&) = delete;
    };

    // Keeps the tag-table entry with a block that a compaction moved.
    static void FollowMovedBlock(void* from, void* to);
    // A number for the calling thread, unique in the process.
    static uint32_t ThreadNumber();
    static int32_t HomeEntry(const void* payload);
    static int32_t FindEntry(const void* payload);
};

// Sleeps microseconds / 1000 milliseconds; below 1000 the thread only yields.
void SleepMicro(uint32_t microseconds);
