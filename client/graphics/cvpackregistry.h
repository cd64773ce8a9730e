#pragma once

#include <cstdint>

#include "graphics/registry_table.h"

class CMeshPart;
struct CIndexPack;
struct CVertexPack;

// Shares a node's geometry between the instances of one model: its mesh part
// with the device buffers, its vertex and index packs and their count, found
// by model file name and node name and counted by reference. The last user
// frees the data; the registry only forgets the key. A mesh part keeps its
// slot in m_shareSlot.
class CVPackRegistry {
public:
    static constexpr int32_t kSlots = 512;
    // Bit of FindOrReserve's `neverShare`: no registered entry matches.
    static constexpr int32_t kNeverShare = 0x1;

    // The registry the texture manager published; null before.
    static CVPackRegistry* Instance() { return sm_instance; }
    static void Publish(CVPackRegistry* registry) { sm_instance = registry; }

    // Every key empty, every count 0. 0.
    int Init();
    // The slot of the entry for (file, node), -1 when none. `slotOut` gets
    // the first free slot met (-1 when none); on a miss the key is written
    // into it, reserving it for the caller to fill and add the first
    // reference.
    int32_t FindOrReserve(const char* file, const char* node, int32_t* slotOut,
                          int32_t neverShare);
    void SetKey(int32_t slot, const char* file, const char* node);
    // Unless `noAdd`, one reference more on the part's entry. The entry's
    // count (0 for a part without a slot).
    int32_t AddRef(const CMeshPart* part, int32_t, int32_t noAdd, int32_t);
    // One reference less on the part's entry, emptying it at 0. The count
    // left; 0 (the caller frees the data) also for a part without a slot.
    int32_t Release(const CMeshPart* part, int32_t);
    int32_t CountUsed() const { return m_table.CountUsed(); }
    int32_t FirstFree() const { return m_table.FirstFree(); }
    int32_t GetRefCount(int32_t slot) const
    {
        return m_table.InRange(slot) ? m_table.m_ref[slot] : 0;
    }

    CRegistryTable<int32_t, kSlots> m_table;
    CMeshPart* m_meshpart[kSlots] = {};
    CVertexPack* m_vpack[kSlots] = {};     // null once the vertex data was dropped
    CIndexPack* m_vpackindex[kSlots] = {}; // null once dropped
    int32_t m_numvpack[kSlots] = {};       // -1 once dropped

private:
    static CVPackRegistry* sm_instance;
};
