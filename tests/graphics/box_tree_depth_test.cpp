// The walk depth of box trees: measured when a tree is read or copied, and
// trees whose nodes are reached twice refused.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/cvptree.h"
#include "support/it3_chunk_builders.h"
#include "support/load_it3_fixture.h"

namespace {

// Node k's children are children[k] (0, 0 for a leaf).
std::vector<stVPNode> Nodes(const std::vector<std::pair<uint16_t, uint16_t>>& children)
{
    std::vector<stVPNode> nodes(children.size());
    for (size_t k = 0; k < children.size(); ++k) {
        // Only a pair of zeros marks a leaf. A single 0 beside another child is a link to the
        // root.
        nodes[k].m_child[0] = children[k].first;
        nodes[k].m_child[1] = children[k].second;
        nodes[k].m_max[0] = nodes[k].m_max[1] = nodes[k].m_max[2] = 1.0f;
    }
    return nodes;
}

// Depth counts levels, so a lone root is 1 and a tree without nodes is 0; -1 means refused. In the
// chain the path 0, 2, 3 gives 3. In the cycle below, node 2 names itself as a child, and a walk
// without the check would not end.
TEST(BoxTreeDepth, MeasuresTheDeepestLevelAndRefusesNodesReachedTwice)
{
    struct stCase {
        const char* what;
        std::vector<std::pair<uint16_t, uint16_t>> children;
        int32_t depth;
    };
    const stCase cases[] = {
        {"a single leaf", {{0, 0}}, 1},
        {"two leaves", {{1, 2}, {0, 0}, {0, 0}}, 2},
        {"a chain", {{1, 2}, {0, 0}, {3, 4}, {0, 0}, {0, 0}}, 3},
        {"a shared child", {{1, 1}, {0, 0}}, -1},
        {"back to the root", {{1, 0}, {0, 0}}, -1},
        {"a cycle below", {{1, 2}, {0, 0}, {3, 2}, {0, 0}}, -1},
        {"a child outside", {{1, 5}, {0, 0}}, -1},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<stVPNode> nodes = Nodes(c.children);
        CVPTree tree;
        tree.m_numNode = static_cast<int32_t>(nodes.size());
        // The tree only points into the vector here, so nodes has to outlive the measuring.
        tree.m_node = nodes.data();
        EXPECT_EQ(tree.MeasureDepth(), c.depth);
    }
    EXPECT_EQ(CVPTree().MeasureDepth(), 0);
}

using BoxTreeFileTest = LoadIt3Test;

TEST_F(BoxTreeFileTest, ACopyCarriesItsDepthAndRefusesASharedNode)
{
    stVPPrim prims[1] = {};
    uint16_t index[1] = {0};
    std::vector<stVPNode> nodes = Nodes({{1, 2}, {0, 0}, {0, 0}});
    // The second leaf holds the one primitive.
    nodes[2].m_numPrim = 1;
    CVPTree source{3, 1, prims, nodes.data(), index, nullptr};
    CVPTree copy;
    ASSERT_EQ(copy.CopyFrom(source), 1);
    EXPECT_EQ(copy.m_depth, 2);
    // Release also resets the depth, so the refused copy below starts from an empty tree.
    copy.Release();
    EXPECT_EQ(copy.m_depth, 0);
    // Both children are now node 1. The copy has to fail and leave no primitive array behind.
    nodes[0].m_child[1] = 1;
    EXPECT_EQ(copy.CopyFrom(source), 0);
    EXPECT_EQ(copy.m_prim, nullptr);
}

TEST_F(BoxTreeFileTest, ATreeWithANodeReachedTwiceIsRefused)
{
    std::vector<stVPPrim> prims(1);
    std::vector<stVPNode> nodes = Nodes({{1, 1}, {0, 0}});
    nodes[1].m_numPrim = 1;
    It3Writer shared;
    shared.Info("tree").Chunk("ATRE", it3chunk::BoxTreeRecords(prims, nodes, {0}));
    // The same fault arriving through a file makes the whole load fail, not just the tree.
    EXPECT_EQ(Load("shared.it3", shared, 1, 1), 0);
    nodes[0].m_child[1] = 0;
    // The leaf is duplicated so that each child has a node of its own. Both leaves still refer to
    // the same primitive, which is allowed: only nodes may not be shared.
    nodes.push_back(nodes[1]);
    nodes[0].m_child[1] = 2;
    It3Writer sound;
    sound.Info("tree").Chunk("ATRE", it3chunk::BoxTreeRecords(prims, nodes, {0}));
    ASSERT_EQ(Load("sound.it3", sound, 1, 1), 1); // kept without collision parts
    ASSERT_NE(m_root->m_vptree, nullptr);
    EXPECT_EQ(m_root->m_vptree->m_depth, 2);
}

} // namespace
