/*
 * Checks what mesh preparation reports when a model asks for bones it does not have, and what a
 * repeated preparation does to parts already built. Each test writes a small model and loads it
 * into the fixture's m_root, then reads the captured stderr text, the node's fields or the buffer
 * pool. Loading already prepares the parts, so the explicit calls made here are second runs over
 * the same node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvertexpack.h"
#include "support/it3_chunk_builders.h"
#include "support/it3_writer.h"
#include "support/load_it3_fixture.h"

namespace {

// Matched byte for byte up to the type number; the test appends the number and " )", giving "( 54
// )" for type 54.
constexpr char kBoneShaderText[] = "ボーン用シェーダー ( ";

class MeshPreparation : public LoadIt3Test {};

TEST_F(MeshPreparation, BoneShaderWithoutBonesIsReported)
{
    struct Case {
        uint8_t type;
        bool reported;
    };
    for (const Case c : {Case{54, true}, Case{8, false}}) {
        SCOPED_TRACE(c.type);
        It3Writer w;
        w.Info("root").Chunk("RTYP", it3chunk::RenderType(c.type)).Mesh("VPA8", Vertices(4), Fan(4));
        // Capture starts before Load because the report is written during loading.
        testing::internal::CaptureStderr();
        ASSERT_EQ(Load("shader.it3", w), 1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find(kBoneShaderText + std::to_string(c.type) + " )") != std::string::npos,
                  c.reported)
            << log;
        EXPECT_EQ(m_root->m_meshready, 1);
        // Both passes load into the same root, so it is emptied before the next one.
        m_root->Release(0);
    }
}

TEST_F(MeshPreparation, SkinnedPackWithoutBonesIsReportedAndCleared)
{
    It3Writer w;
    w.Info("root").Chunk("RTYP", it3chunk::RenderType(8)).Mesh("VPA8", Vertices(4), Fan(4));
    // Loaded with 1, 1 the node still has its vertex packs afterwards, which the test needs to
    // mark one by hand.
    ASSERT_EQ(Load("skin.it3", w, 1, 1), 1);
    ASSERT_GT(m_root->m_numvpack, 0);
    m_root->m_vpack[0].m_skin = 0x101;
    testing::internal::CaptureStderr();
    m_root->PrepareMeshParts(0, 0, 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("skin.it3 , root , isn't bone..."), std::string::npos) << log;
    EXPECT_EQ(m_root->m_vpack[0].m_skin, 0);
    EXPECT_EQ(m_root->m_meshready, 1);
}

// The first vertex's x as the mesh part's buffer holds it.
float BufferedX(CTexMgr& texMgr, const CMeshPart& part)
{
    std::vector<CVertex> vertices(static_cast<size_t>(part.m_numVertex));
    std::vector<uint16_t> indices(static_cast<size_t>(part.m_numIndex));
    EXPECT_NE(texMgr.BufPool()->Read(part.m_buffer, vertices.data(),
                                     static_cast<int32_t>(vertices.size() * sizeof(CVertex)),
                                     indices.data(),
                                     static_cast<int32_t>(indices.size() * sizeof(uint16_t))),
              0);
    // -1 matches neither 0 nor 99, the values compared below, so an empty part fails the check.
    return vertices.empty() ? -1.0f : vertices[0].m_pos.x;
}

TEST_F(MeshPreparation, PreparingAgainLeavesBuiltPartsAsTheyAre)
{
    It3Writer w;
    w.Info("root").Children({"kid"}).Chunk("RTYP", it3chunk::RenderType(8));
    w.Mesh("VPA8", Vertices(4), Fan(4));
    w.Info("kid").Chunk("RTYP", it3chunk::RenderType(8)).Mesh("VPA8", Vertices(5), Fan(5));
    ASSERT_EQ(Load("twice.it3", w, 1, 1), 1);
    ASSERT_EQ(m_root->m_numchild, 1);
    CModelNode* kid = m_root->m_child[0];
    // What a second build would take into the buffers.
    for (CModelNode* node : {m_root, kid}) {
        ASSERT_NE(node->m_meshpart, nullptr);
        ASSERT_GT(node->m_numvpack, 0);
        // Only the pack changes. The buffer still holds 0 from loading, so a rebuild would show as
        // 99.
        node->m_vpack[0].m_vertex[0].m_pos.x = 99.0f;
    }
    m_root->PrepareMeshParts(1, 0, 0);
    m_root->PrepareMeshParts(1, 0, 0);
    for (CModelNode* node : {m_root, kid}) {
        EXPECT_EQ(BufferedX(m_texMgr, *node->m_meshpart), 0.0f) << node->m_name;
        EXPECT_EQ(node->m_meshready, 1);
    }
    // A second argument of 1 forces the rebuild: the root's buffer now takes the 99 from its pack.
    m_root->PrepareMeshParts(0, 1, 0);
    EXPECT_EQ(BufferedX(m_texMgr, *m_root->m_meshpart), 99.0f);
}

} // namespace
