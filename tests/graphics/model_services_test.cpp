/*
 * Checks small services of a model node: unique names, plug slots, default materials, empty pack
 * arrays and the node lists. The tests share a root node that SetUp creates and TearDown releases
 * and deletes. The CPU block count is taken before the root exists and compared after it is gone,
 * so a test that leaves a block behind fails at teardown.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/cmaterial.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvertexpack.h"
#include "graphics/frame_controller.h"
#include "support/core_arena.h"
#include "system/cpu.h"

namespace {

class ModelServices : public CoreArenaTest {
protected:
    void SetUp() override
    {
        CoreArenaTest::SetUp();
        m_blocks = CPU::sm_totalcount;
        m_root = NewModelNode("root");
    }
    void TearDown() override
    {
        m_root->Release(0);
        DeleteModelNode(m_root);
        EXPECT_EQ(CPU::sm_totalcount, m_blocks);
        CoreArenaTest::TearDown();
    }
    CModelNode* Add(CModelNode* parent, const char* name)
    {
        CModelNode* child = NewModelNode(name);
        // The name is copied straight into m_name, so no unique suffix is added. There is no
        // length check: the longest name used here has 39 characters and needs 40 bytes.
        std::strcpy(child->m_name, name);
        parent->AttachChild(child);
        return child;
    }

    CModelNode* m_root = nullptr;
    int32_t m_blocks = 0;
};

TEST_F(ModelServices, RenameUniqueCountsFromZeroWithinThirtyNineCharacters)
{
    Add(m_root, "wall");
    Add(m_root, "wall(0)");
    CModelNode* node = Add(m_root, "door");
    // "wall" and "wall(0)" are taken, so the count stops at 1. The result is not the suffix
    // number: "gate" below stays as it is and returns 1 too.
    EXPECT_EQ(node->RenameUnique("wall"), 1);
    EXPECT_STREQ(node->m_name, "wall(1)");
    EXPECT_EQ(node->RenameUnique("gate"), 1);
    EXPECT_STREQ(node->m_name, "gate");

    const char* longName = "a_name_of_exactly_thirty_nine_chars_xyz";
    ASSERT_EQ(std::strlen(longName), 39u);
    Add(m_root, longName);
    // The first 36 characters plus "(0)" make 39 again, so the new suffix has to replace "xyz"
    // instead of being appended.
    Add(m_root, "a_name_of_exactly_thirty_nine_chars_(0)");
    node->RenameUnique(longName);
    EXPECT_STREQ(node->m_name, "a_name_of_exactly_thirty_nine_chars_(1)");
    EXPECT_EQ(m_root->Find(node->m_name, 1), nullptr);
}

TEST_F(ModelServices, FrameControllerPlugTakesSlotSevenBehindAnotherType)
{
    m_root->m_plugtype[6] = 5;
    m_root->m_plugdata[6] = static_cast<uint8_t*>(CPU::New(16, "other"));
    EXPECT_EQ(m_root->AddFrameControllerPlug(), 7);
    ASSERT_NE(m_root->GetFrameController(7), nullptr);
    EXPECT_EQ(reinterpret_cast<stFrameControllerPlug*>(m_root->m_plugdata[7])->m_size, 3356);
    EXPECT_EQ(m_root->AddFrameControllerPlug(), 7);
    // Slots 6 and 7 now both hold other types, so there is no room and the call returns 0.
    m_root->m_plugtype[7] = 9;
    EXPECT_EQ(m_root->AddFrameControllerPlug(), 0);

    uint8_t* empty = nullptr;
    EXPECT_EQ(InitFrameControllerPlug(&empty), 3356);
    EXPECT_EQ(InitFrameControllerPlug(&m_root->m_plugdata[7]), 1);
}

TEST_F(ModelServices, DefaultMaterialsAreWhiteWithIntegerAlpha)
{
    EXPECT_EQ(m_root->CreateMaterials(0), 0);
    EXPECT_EQ(m_root->m_material, nullptr);
    m_root->CreateMaterials(2);
    // The second call replaces the first array: the count becomes 3, not 5.
    m_root->CreateMaterials(3);
    ASSERT_EQ(m_root->m_nummaterial, 3);
    const CMaterial& m = m_root->m_material[2];
    EXPECT_EQ(m.m_name[0], 0);
    EXPECT_EQ(m.m_tex1[0], 0);
    EXPECT_EQ(m.m_color[1], 1.0f);
    EXPECT_EQ(m.m_alpha, 255u);
    EXPECT_EQ(m.m_factor, 0.0f);
    EXPECT_EQ(m.FlagWord(), 0);
}

TEST_F(ModelServices, NewPackArraysHoldEmptyRecords)
{
    CVertexPack* vertices = NewVertexPacks(3);
    CIndexPack* indices = NewIndexPacks(3);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(vertices[2].m_vertex, nullptr);
    EXPECT_EQ(vertices[2].m_numVertex, 0);
    EXPECT_EQ(indices[2].m_index, nullptr);
    EXPECT_EQ(NewVertexPacks(-1), nullptr);
    CPU::Del(vertices);
    CPU::Del(indices);
}

TEST_F(ModelServices, RebuildKeepsEveryNodesStaticMarks)
{
    CModelNode* a = Add(m_root, "a");
    CModelNode* b = Add(a, "b");
    a->m_flags2 = CModelNode::kFlag2NeverStatic;
    b->m_flags2 = 0;
    // Static is 0x20 and NeverStatic 0x40, so the mask 0x60 reads both marks at once.
    m_root->m_flags2 = CModelNode::kFlag2Static | CModelNode::kFlag2NeverStatic;
    EXPECT_EQ(m_root->CountNodes(), 3);
    ASSERT_EQ(m_root->RebuildNodeLists(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(m_root->m_haslists, 1);
    EXPECT_EQ(m_root->m_flags2 & 0x60u, 0x60u);
    EXPECT_EQ(a->m_flags2 & 0x60u, 0x40u);
    EXPECT_EQ(b->m_flags2 & 0x60u, 0u);
    // The plain build takes the root's static mark away (it is never
    // static).
    m_root->BuildNodeLists(nullptr, 0, 0, 0);
    EXPECT_EQ(m_root->m_flags2 & 0x60u, 0x40u);
}

} // namespace
