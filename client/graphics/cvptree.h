#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A box-tree primitive (file layout, 76 bytes).
struct stVPPrim {
    float m_plane[4]; // normal x, y, z and d
    float m_v0[3];
    float m_v1[3];
    float m_v2[3];
    float m_min[3];
    float m_max[3];
};

// A box-tree node (file layout, 32 bytes). Node 0 is the root; a leaf has
// first child 0 and lists m_numPrim primitives from m_first in the index
// list.
struct stVPNode {
    float m_min[3];
    float m_max[3];
    uint16_t m_child[2];
    int16_t m_numPrim;
    uint16_t m_first;
};

static_assert(sizeof(stVPPrim) == 76);
static_assert(offsetof(stVPPrim, m_v0) == 16);
static_assert(offsetof(stVPPrim, m_min) == 52);
static_assert(sizeof(stVPNode) == 32);
static_assert(offsetof(stVPNode, m_child) == 24);
static_assert(offsetof(stVPNode, m_numPrim) == 28);
static_assert(offsetof(stVPNode, m_first) == 30);
static_assert(std::is_trivially_copyable_v<stVPPrim> && std::is_trivially_copyable_v<stVPNode>);

// The box tree of a node. One data block ("CVPTree") holds the primitives,
// the nodes, the visited bits (one a primitive) and the index list.
struct CVPTree {
    int32_t m_numNode = 0;
    int32_t m_numPrim = 0;
    stVPPrim* m_prim = nullptr; // also the start of the data block
    stVPNode* m_node = nullptr;
    uint16_t* m_index = nullptr;
    uint32_t* m_visited = nullptr;
    // Walk-stack entries a walk from the root needs (its deepest node's
    // level + 1); 0 while not measured.
    int32_t m_depth = 0;

    // Clears the counts, the first three addresses and the depth.
    void Init();
    // Frees the data block and clears the root. 0.
    int Release();
    // A copy of another tree with a block of its own, holding as many index
    // entries as its leaves list. 0, the tree empty, when a leaf lists
    // entries past that, a child is outside the tree, or the heap has no
    // room.
    int CopyFrom(const CVPTree& other);
    // The walk-stack entries the walk from node 0 needs (a node whose first
    // child is nonzero has two children, else it is a leaf), or -1 when a
    // child lies outside the tree or a node is reached twice (a walk would
    // never end or repeat itself without bound). 0 for a tree without nodes.
    int32_t MeasureDepth() const;
};

// The root's size as allocated ("VPITree").
constexpr int32_t kVPTreeRootBytes = sizeof(CVPTree);
