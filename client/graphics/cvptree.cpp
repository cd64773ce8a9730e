/*
 * Copies, checks and frees box trees whose arrays all lie in one heap block. CopyFrom validates
 * the source's links and leaf ranges before allocating, then lays out the block and fills it.
 * MeasureDepth finally walks the copy, both to find the stack size a walk needs and to reject
 * nodes reached twice; in that case the new block is released again.
 */
#include "graphics/cvptree.h"

#include <cstring>
#include <utility>
#include <vector>

#include "system/cpu.h"
#include "system/debug_print.h"

void CVPTree::Init()
{
    m_numNode = 0;
    m_numPrim = 0;
    m_prim = nullptr;
    m_node = nullptr;
    m_index = nullptr;
    m_depth = 0;
}

int CVPTree::Release()
{
    // Has to run before the block is freed, because the nodes lie inside it.
    if (m_numNode > 0 && m_node != nullptr) {
        for (int32_t k = 0; k < m_numNode; ++k) {
            m_node[k].m_child[0] = 0;
            m_node[k].m_child[1] = 0;
            m_node[k].m_numPrim = 0;
            m_node[k].m_first = 0;
        }
    }
    if (m_prim != nullptr) {
        CPU::Del(m_prim);
    }
    m_visited = nullptr; // it lay in the block
    Init();
    return 0;
}

int CVPTree::CopyFrom(const CVPTree& other)
{
    // The target must hold no block of its own at this point, since its addresses are overwritten
    // without being freed.
    const int32_t n = other.m_numPrim;
    const int32_t m = other.m_numNode;
    if (n < 0 || m < 0 || (m > 0 && other.m_node == nullptr) ||
        (n > 0 && other.m_prim == nullptr)) {
        return 0;
    }
    int64_t entries = 0;
    for (int32_t k = 0; k < m; ++k) {
        // Only positive counts mark leaves; inner nodes add nothing to the index list.
        entries += other.m_node[k].m_numPrim > 0 ? other.m_node[k].m_numPrim : 0;
    }
    if (entries > 0 && other.m_index == nullptr) {
        return 0;
    }
    for (int32_t k = 0; k < m; ++k) {
        const stVPNode& node = other.m_node[k];
        bool leaf = node.m_numPrim >= 1;
        // With 10 entries, a leaf starting at 8 with 3 primitives would end at 11 and is refused.
        if ((leaf && node.m_first + node.m_numPrim > entries) ||
            (!leaf && (node.m_child[0] >= m || node.m_child[1] >= m))) {
            DebugPrint("CVPTree::CopyFrom: node %d reaches outside the tree\n", k);
            return 0;
        }
    }
    int64_t primBytes = static_cast<int64_t>(n) * sizeof(stVPPrim);
    int64_t nodeBytes = static_cast<int64_t>(m) * sizeof(stVPNode);
    // One bit a primitive, rounded up to whole 32-bit words: 33 primitives take 8 bytes.
    int64_t bitBytes = ((static_cast<int64_t>(n) + 31) / 32) * 4;
    int64_t bytes = primBytes + nodeBytes + bitBytes + entries * 2;
    if (bytes <= 0 || bytes > CPU::kMaxNewSize) {
        return 0;
    }
    auto* block = static_cast<uint8_t*>(CPU::New(static_cast<int32_t>(bytes), "CVPTree"));
    if (block == nullptr) {
        return 0;
    }
    m_numPrim = n;
    m_numNode = m;
    // Set even when there are no primitives, because Release frees the block through this address.
    // The index list comes last: the parts before it are multiples of 4 bytes, which keeps every
    // array aligned.
    m_prim = reinterpret_cast<stVPPrim*>(block);
    m_node = reinterpret_cast<stVPNode*>(block + primBytes);
    m_visited = reinterpret_cast<uint32_t*>(block + primBytes + nodeBytes);
    m_index = reinterpret_cast<uint16_t*>(block + primBytes + nodeBytes + bitBytes);
    if (n > 0) {
        std::memcpy(m_prim, other.m_prim, primBytes);
    }
    if (entries > 0) {
        std::memcpy(m_index, other.m_index, entries * 2);
    }
    for (int32_t k = 0; k < m; ++k) {
        const stVPNode& from = other.m_node[k];
        stVPNode& to = m_node[k];
        std::memcpy(to.m_min, from.m_min, sizeof(to.m_min));
        std::memcpy(to.m_max, from.m_max, sizeof(to.m_max));
        to.m_numPrim = from.m_numPrim;
        bool leaf = from.m_numPrim >= 1;
        // Leaves are recognised above by their count but in MeasureDepth by a first child of 0, so
        // clearing the children makes both tests agree.
        to.m_child[0] = leaf ? 0 : from.m_child[0];
        to.m_child[1] = leaf ? 0 : from.m_child[1];
        to.m_first = leaf ? from.m_first : 0;
    }
    m_depth = MeasureDepth();
    if (m_depth < 0) {
        DebugPrint("CVPTree::CopyFrom: a node is reached twice\n");
        Release();
        return 0;
    }
    return 1;
}

int32_t CVPTree::MeasureDepth() const
{
    if (m_numNode <= 0 || m_node == nullptr) {
        return 0;
    }
    std::vector<uint8_t> reached(static_cast<size_t>(m_numNode), 0);
    // Pairs of node and level, the root being level 1; a root with two leaves measures 2.
    std::vector<std::pair<int32_t, int32_t>> open = {{0, 1}};
    reached[0] = 1;
    int32_t depth = 0;
    while (!open.empty()) {
        const auto [index, level] = open.back();
        open.pop_back();
        depth = level > depth ? level : depth;
        const stVPNode& node = m_node[index];
        // The root is nobody's child, so 0 is free to mark a leaf.
        if (node.m_child[0] == 0) {
            continue;
        }
        for (const uint16_t child : node.m_child) {
            // Nodes are marked when pushed, so children 3 and 3 fail on the second, and a link
            // back to an ancestor fails as well. Each node is pushed at most once, which bounds
            // the loop.
            if (child >= m_numNode || reached[child] != 0) {
                return -1;
            }
            reached[child] = 1;
            open.emplace_back(child, level + 1);
        }
    }
    return depth;
}
