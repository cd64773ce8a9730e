#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CModelNode;

// Binds a skinned mesh to the bone nodes that deform it; in its minimal
// form it only marks a node as a bone of such a skeleton (no lists, no
// palette).
struct CBoneSet {
    static constexpr int32_t kNameBytes = 40;
    // Entries a list holds beyond the capacity.
    static constexpr int32_t kSpare = 4;

    CMatrix m_invbind;
    float m_restlen;
    float m_animlen;
    CModelNode* m_skelroot;
    CModelNode* m_owner;
    CModelNode* m_palsrc;
    uint8_t m_minimal;
    uint8_t m_part;
    uint8_t m_ready;
    int16_t m_numbone;
    int16_t m_maxbone;
    CMatrix* m_bonepal;
    CModelNode** m_bonenode;
    CModelNode** m_linknode;
    char** m_bonename;
    char** m_linkname;
    char m_rootname[kNameBytes];
    void* m_block;

    // A full record, zero-filled, without lists. 0.
    int Init();
    // A minimal record. Answers it.
    CBoneSet* InitMinimal();
    // The block ("BoneCreate") for n + 4 entries: the palette, the four
    // lists and the two name tables, zero-filled. 0 for a negative or too
    // large n or when the heap has no room (no block then).
    int Create(int32_t n);
    // Frees the block; no lists. 0.
    int ReleaseBlock();
    // The block's size for n + 4 = m entries.
    static int64_t BlockBytes(int32_t m);
};

// The working state of a node's inverse kinematics or swing mode.
struct CIKJoint {
    static constexpr int32_t kMaxNeighbor = 8;

    CMatrix m_saved;
    CVector m_veca;
    CVector m_vecb;
    CVector m_vecc;
    CVector m_lower;
    CVector m_upper;
    int32_t m_state;
    CModelNode* m_chainroot;
    CModelNode* m_neighbor[kMaxNeighbor];
    int32_t m_numneighbor;

    // Zero-filled; angle limits -pi/4 to pi/4 on x, y and z.
    void Init();
};
