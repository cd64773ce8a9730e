#pragma once

#include <cstdint>

#include "graphics/registry_table.h"

class CNodeAnime;
struct CMatrix;

// Shares a node's motion between the instances of one model, by motion file
// name and node name: its matrix animation (frames, their count and the
// four-byte "motion" block that holds the entry's slot) in one table, its
// key-track controller (which keeps its slot in m_slot) in the other. The
// last user frees the data; the registry only forgets the key.
class CMotionRegistry {
public:
    static constexpr int32_t kSlots = 512;
    using Table = CRegistryTable<int16_t, kSlots>;

    // The registry the texture manager published; null before.
    static CMotionRegistry* Instance() { return sm_instance; }
    static void Publish(CMotionRegistry* registry) { sm_instance = registry; }

    // Every key of both tables empty, every count 0. 0.
    int Init();
    // The first slot with no matrix-animation (controller) entry, -1 when
    // the table is full.
    int32_t FirstFreeMatrix() const { return m_matrix.FirstFree(); }
    int32_t FirstFreeAnime() const { return m_anime.FirstFree(); }
    void SetMatrixKey(int32_t slot, const char* file, const char* node);
    void SetAnimeKey(int32_t slot, const char* file, const char* node);
    // The slot of the matrix-animation entry for (file, node), else -1.
    // `slotOut` gets the first free slot met (-1 when none). With `retry`, a
    // node named "Bone_", "Mesh_" or "Null_" followed by a rest also finds
    // the first entry registered under any of the three with that rest. On
    // a miss the key (with the node name as given) reserves the free slot.
    int32_t FindMatrixAnime(const char* file, const char* node, int32_t* slotOut, int32_t retry);
    // The same on the controller table.
    int32_t FindAnime(const char* file, const char* node, int32_t* slotOut, int32_t retry);
    // One reference more on the entry of the slot that `motion` holds
    // (a controller's m_slot); the new count, 0 without a slot.
    int32_t AddMatrixRef(const int32_t* motion);
    int32_t AddAnimeRef(const CNodeAnime* anime);
    // One reference less, emptying the entry at 0. The count left; 0 (the
    // caller frees the data) also for an animation without a slot.
    int32_t ReleaseMatrix(const int32_t* motion);
    int32_t ReleaseAnime(const CNodeAnime* anime);

    Table m_matrix;
    Table m_anime;
    int32_t* m_motion[kSlots] = {};
    CMatrix* m_animat[kSlots] = {};
    CNodeAnime* m_nodeanime[kSlots] = {};
    int16_t m_numanimat[kSlots] = {};

private:
    static int32_t Find(Table& table, const char* file, const char* node, int32_t* slotOut,
                        int32_t retry);

    static CMotionRegistry* sm_instance;
};
