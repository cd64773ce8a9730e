/*
 * Checks three CGlobal helpers that work on a model node tree: removing a character from names,
 * setting alpha and setting visibility. The fixture makes the global and then a root node, and
 * frees the root before the base teardown; tests that need descendants add them to that root.
 * Message boxes are read back from s_boxes, so a test can tell a silent call from one that
 * asserted.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"
#include "support/null_global_fixture.h"

namespace {

class NodeNames : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        m_root = NewModelNode("root");
        ASSERT_NE(m_root, nullptr);
    }
    void TearDown() override
    {
        m_root->Release(0);
        DeleteModelNode(m_root);
        NullGlobalTest::TearDown();
    }

    CModelNode* m_root = nullptr;
};

TEST_F(NodeNames, TheCodeLeavesEveryNameOfTheTree)
{
    // The newline ends this name but splits the child's, so the gap must close up: "a\nb" becomes
    // "ab".
    std::strcpy(m_root->m_name, "obj01\n");
    CModelNode* child = m_root->AddChild("a\nb", 0);
    ASSERT_NE(child, nullptr);
    CModelNode* grandchild = child->AddChild("plain", 0);
    ASSERT_NE(grandchild, nullptr);
    CGlobal::ScpRemoveCodeFromNodeName(m_root, '\n');
    EXPECT_STREQ(m_root->m_name, "obj01");
    EXPECT_STREQ(child->m_name, "ab");
    EXPECT_STREQ(grandchild->m_name, "plain");
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(NodeNames, ANameTooLongAfterTheRemovalAssertsAndKeeps39Characters)
{
    // With no terminator in the buffer, the helper has to bound its own scan and still leave a
    // terminated name.
    std::memset(m_root->m_name, 'x', CModelNode::kNameBytes); // no terminator at all
    CGlobal::ScpRemoveCodeFromNodeName(m_root, '\n');
    EXPECT_EQ(std::strlen(m_root->m_name), 39u);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_NE(s_boxes[0].find("CGlobal::ScpRemoveCodeFromNodeName\n\nNodeName is too longer"),
              std::string::npos)
        << s_boxes[0];
}

TEST_F(NodeNames, AlphaIsClampedOnTheNodeAndPassedUnclampedDownTheSubtree)
{
    CModelNode* child = m_root->AddChild("child", 0);
    ASSERT_NE(child, nullptr);
    CModelNode* grandchild = child->AddChild("grandchild", 0);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_FLOAT_EQ(CGlobal::SetNodeAlpha(m_root, 1.5f, 1), 1.0f);
    EXPECT_FLOAT_EQ(child->m_alpha, 1.0f);
    EXPECT_FLOAT_EQ(grandchild->m_alpha, 1.0f);

    EXPECT_FLOAT_EQ(CGlobal::SetNodeAlpha(m_root, -0.5f, 0), 0.0f);
    // The root is at 0 and the grandchild still at 1 from the first call, so 0.25 must reach down
    // but not up.
    EXPECT_FLOAT_EQ(CGlobal::SetNodeAlpha(child, 0.25f, 1), 0.25f);
    EXPECT_FLOAT_EQ(m_root->m_alpha, 0.0f) << "a child's call leaves its parent";
    EXPECT_FLOAT_EQ(grandchild->m_alpha, 0.25f);
}

TEST_F(NodeNames, VisibleIsOneOrZeroAndWholeSubtreeZeroTouchesOnlyTheNode)
{
    CModelNode* child = m_root->AddChild("child", 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(m_root->m_visible, 1) << "a new node is shown";
    EXPECT_EQ(CGlobal::SetNodeVisible(m_root, 0, 0), 0);
    EXPECT_EQ(child->m_visible, 1);
    // Any nonzero value counts as 1, so 7 returns 1.
    EXPECT_EQ(CGlobal::SetNodeVisible(m_root, 7, 1), 1);
    EXPECT_EQ(CGlobal::SetNodeVisible(m_root, 0, 1), 0);
    EXPECT_EQ(child->m_visible, 0);
}

TEST_F(NodeNames, NoNodeAnswersZero)
{
    // Nonzero requests, so the zero returned can't be the argument echoed back.
    EXPECT_EQ(CGlobal::SetNodeAlpha(nullptr, 0.5f, 1), 0.0f);
    EXPECT_EQ(CGlobal::SetNodeVisible(nullptr, 1, 1), 0);
}

} // namespace
