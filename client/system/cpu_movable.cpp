/*
 * Allocates blocks that may move and tells sm_memcomp where the pointers to them are kept, so that
 * Compact can rewrite them. A block's slot in sm_tagptr is registered beside the caller's
 * variable, which keeps the tag table in step with the arena. A registered variable has to be
 * detached, or its block forgotten, before the variable's own storage goes away.
 */
#include <cstring>

#include "host/system/host_time.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kCompactionThreshold = 2097152;

// Goes through memcpy because the templates pass a T** as void**, and reading a T* object as a
// void* would break the aliasing rules.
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

} // namespace

// The movable calls hold the heap lock as well as the manager's own, so that
// the arena's blocks do not change under a registration's lookups.

void* CPU::NewMovable(void** variable, int32_t size, const char* tag, int32_t preferFront)
{
    if (variable == nullptr) {
        return nullptr;
    }
    // One hold spans allocation and registration; otherwise a compaction on another thread could
    // move the block before its variable is known.
    HeapHold hold;
    int32_t index = -1;
    void* payload = New(size, tag, kPlaceGeneral, nullptr, preferFront, &index);
    StorePointer(variable, payload);
    if (payload == nullptr) {
        return nullptr;
    }
    sm_memcomp.Register(variable, nullptr, tag);
    if (index >= 0 && sm_tagptr[index] == payload) {
        sm_memcomp.Register(&sm_tagptr[index], nullptr, tag);
    }
    return payload;
}

void CPU::DelMovable(void* pointer)
{
    if (sm_init == 0 || pointer == nullptr) {
        return;
    }
    HeapHold hold;
    sm_memcomp.Unregister(pointer, nullptr);
    Del(pointer);
}

void* CPU::AttachMovable(void** variable, void* value, int32_t offset, int32_t plain)
{
    if (variable == nullptr || value == nullptr) {
        return nullptr;
    }
    HeapHold hold;
    // Registration sees value itself: 0x1000 with offset 32 is registered as 0x1000, and only then
    // does the variable become 0x1020.
    StorePointer(variable, value);
    if (plain == 0) {
        sm_memcomp.Register(variable, value, nullptr);
    } else {
        sm_memcomp.Register(variable, nullptr, nullptr);
    }
    void* final = static_cast<uint8_t*>(value) + offset;
    StorePointer(variable, final);
    return final;
}

int CPU::DetachMovable(void** variable)
{
    if (variable == nullptr) {
        return 0;
    }
    HeapHold hold;
    return sm_memcomp.Unregister(LoadPointer(variable), variable);
}

bool CPU::RegisterMovable(void** variable, void* address, const char* tag)
{
    if (variable == nullptr || LoadPointer(variable) == nullptr) {
        return false;
    }
    HeapHold hold;
    stMemBlock* block = sm_heap.FindBlock(LoadPointer(variable));
    if (block != nullptr && CHeapArena::UseOf(block) == 1) {
        int32_t entry = FindEntry(CHeapArena::PayloadOf(block));
        if (entry >= 0) {
            sm_memcomp.Register(&sm_tagptr[entry], address, tag);
        }
    }
    return sm_memcomp.Register(variable, address, tag);
}

int CPU::ForgetMovable(void* pointer)
{
    HeapHold hold;
    sm_memcomp.Unregister(pointer, nullptr);
    return 1;
}

int CPU::Compaction(int32_t force)
{
    if ((sm_isdraw.load() & 0x03) != 0 || sm_init == 0) {
        return 0;
    }
    HeapHold hold;
    if (force == 0 && sm_heap.m_maxfree > kCompactionThreshold) {
        return 0;
    }
    uint64_t start = HostPerfCounter();
    int result = sm_memcomp.Compact();
    double seconds =
        static_cast<double>(HostPerfCounter() - start) / static_cast<double>(HostPerfFrequency());
    Print("Compaction Time = %0.6f\n", seconds);
    return result;
}

void CPU::FollowMovedBlock(void* from, void* to)
{
    uint32_t kept = CHeapArena::TagWordOf(CHeapArena::HeaderOf(to));
    // The tag word is the entry number plus one, so 0 means no entry and 5 leads to sm_tagptr[4].
    // A slot that no longer holds the old address is left alone.
    if (kept != 0 && kept <= static_cast<uint32_t>(kTagCount) && sm_tagptr[kept - 1] == from) {
        sm_tagptr[kept - 1] = to;
    }
}
