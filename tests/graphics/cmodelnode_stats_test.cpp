#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/cmaterial.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "support/it3_chunk_builders.h"
#include "support/it3_writer.h"
#include "support/load_it3_fixture.h"

namespace {

// Two triangles in one pack: one inside the unit screen, one beside it.
std::vector<CVertex> TwoTriangles()
{
    const float corners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f},
                                 {5.0f, 5.0f},   {6.0f, 5.0f},  {5.0f, 6.0f}};
    std::vector<CVertex> v(6);
    for (size_t i = 0; i < v.size(); ++i) {
        v[i].m_pos.Set4(corners[i][0], corners[i][1], 0.5f, 1.0f);
    }
    return v;
}

class ModelNodeStats : public LoadIt3Test {
protected:
    // Loads a root of render type 8 with the children "glow" (type 23) and
    // "hidden" (type 8), each with the two triangles, all placed at the
    // origin and updated this frame.
    void LoadTree()
    {
        const std::vector<uint32_t> indices = {0, 1, 2, 3, 4, 5};
        It3Writer w;
        w.Info("root").Children({"glow", "hidden"}).Chunk("RTYP", it3chunk::RenderType(8));
        w.Mesh("VPA8", TwoTriangles(), indices);
        w.Info("glow").Chunk("RTYP", it3chunk::RenderType(23)).Mesh("VPA8", TwoTriangles(), indices);
        w.Info("hidden").Chunk("RTYP", it3chunk::RenderType(8)).Mesh("VPA8", TwoTriangles(), indices);
        ASSERT_EQ(Load("stats.it3", w), 1);
        ASSERT_EQ(m_root->m_numchild, 2);
        m_glow = m_root->m_child[0];
        m_hidden = m_root->m_child[1];
        m_glow->m_glowmode = 1;
        m_hidden->m_flags |= CModelNode::kFlagHidden;
        for (CModelNode* node : {m_root, m_glow, m_hidden}) {
            ASSERT_NE(node->m_meshpart, nullptr);
            node->m_world = MakeIdentityMatrix();
            node->m_flags2 |= CModelNode::kFlag2Visited;
        }
    }

    CModelNode* m_glow = nullptr;
    CModelNode* m_hidden = nullptr;
};

TEST_F(ModelNodeStats, CountsWeightedTrianglesAndSkipsHiddenNodes)
{
    LoadTree();
    const CMatrix identity = MakeIdentityMatrix();
    struct Expected {
        CModelNode* node;
        int32_t visible, shown, total;
    };
    // Type 8: weight 1; type 23 (2) with glow (x2): each triangle 4 times;
    // a hidden node counts nothing of its own; the root sums its children.
    const Expected cases[] = {
        {m_hidden, 0, 0, 0}, {m_glow, 4, 8, 8}, {m_root, 5, 10, 10}};
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.node->m_name);
        int32_t visible = -1;
        int32_t shown = -1;
        int32_t total = -1;
        EXPECT_EQ(c.node->CalcScreenStats(identity, identity, &visible, &shown, &total), 1);
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(total, c.total);
    }
}

TEST_F(ModelNodeStats, SubTargetOneAnswersZero)
{
    LoadTree();
    m_window->m_renderTargetNumber = 1;
    const CMatrix identity = MakeIdentityMatrix();
    int32_t visible = -1;
    int32_t shown = -1;
    int32_t total = -1;
    EXPECT_EQ(m_root->CalcScreenStats(identity, identity, &visible, &shown, &total), 0);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(total, 0);
    m_window->m_renderTargetNumber = 0;
}

// A root and its child "kid", each with one triangle pack per material of
// "skin" (first texture only) and "cloth" (first and third textures). The
// nodes keep their packs: materials are shown and hidden only in nodes that
// have them.
class ModelNodeMaterials : public LoadIt3Test {
protected:
    void LoadTree()
    {
        std::vector<CMaterial> materials(2);
        std::strcpy(materials[0].m_name, "skin");
        std::strcpy(materials[0].m_tex1, "skin_t");
        std::strcpy(materials[1].m_name, "cloth");
        std::strcpy(materials[1].m_tex1, "cloth_t");
        std::strcpy(materials[1].m_tex3, "cloth_2");
        It3Writer w;
        for (const char* name : {"root", "kid"}) {
            w.Info(name).Chunk("MAT3", it3chunk::Materials(materials, false));
            if (name == std::string("root")) {
                w.Children({"kid"});
            }
            w.PacksPerMaterial(Vertices(3), {0, 1, 2}, 2);
        }
        ASSERT_EQ(Load("materials.it3", w, 1, 1), 1);
        ASSERT_EQ(m_root->m_numchild, 1);
        for (CModelNode* node : Nodes()) {
            ASSERT_NE(node->m_meshpart, nullptr);
            ASSERT_EQ(node->m_meshpart->m_count, 2);
        }
    }
    std::vector<CModelNode*> Nodes() { return {m_root, m_root->m_child[0]}; }
    // The entry of `node`'s mesh part drawn with material `index`.
    static int32_t Entry(const CModelNode* node, int32_t index)
    {
        for (int32_t e = 0; e < node->m_meshpart->m_count; ++e) {
            if (node->m_meshpart->m_materialid[e] == index) {
                return e;
            }
        }
        return -1;
    }
    static bool Hidden(const CModelNode* node, int32_t material)
    {
        return (node->m_meshpart->m_matFlags[Entry(node, material)] & CMaterial::kHidden) != 0;
    }
};

TEST_F(ModelNodeMaterials, ShowMaterialMatchesTheNameExactlyAndRecurses)
{
    LoadTree();
    EXPECT_EQ(m_root->ShowMaterial("CLOTH", 0, 1), 1);
    for (CModelNode* node : Nodes()) {
        EXPECT_FALSE(Hidden(node, 1)) << node->m_name;
    }
    m_root->ShowMaterial("cloth", 0, 0);
    EXPECT_TRUE(Hidden(m_root, 1));
    EXPECT_FALSE(Hidden(m_root->m_child[0], 1));
    m_root->ShowMaterial("cloth", 0, 1);
    for (CModelNode* node : Nodes()) {
        EXPECT_TRUE(Hidden(node, 1)) << node->m_name;
        EXPECT_FALSE(Hidden(node, 0)) << node->m_name;
    }
    m_root->ShowMaterial("cloth", 1, 1);
    for (CModelNode* node : Nodes()) {
        EXPECT_FALSE(Hidden(node, 1)) << node->m_name;
    }
}

TEST_F(ModelNodeMaterials, SetMaterialTextureIgnoresCaseAndReachesEveryNode)
{
    LoadTree();
    const int16_t skinBefore = m_root->m_meshpart->m_tex[Entry(m_root, 0)];
    EXPECT_EQ(m_root->SetMaterialTexture("CLOTH", 42), 1);
    for (CModelNode* node : Nodes()) {
        EXPECT_EQ(node->m_meshpart->m_tex[Entry(node, 1)], 42) << node->m_name;
    }
    EXPECT_EQ(m_root->m_meshpart->m_tex[Entry(m_root, 0)], skinBefore);
}

TEST_F(ModelNodeMaterials, SetTextureByTextureNameMatchesTheFirstTextureName)
{
    LoadTree();
    const int16_t clothBefore = m_root->m_meshpart->m_tex[Entry(m_root, 1)];
    EXPECT_EQ(m_root->SetTextureByTextureName("SKIN_T", 43), 1);
    EXPECT_EQ(m_root->SetTextureByTextureName("cloth", 44), 1); // a material name, not a texture
    for (CModelNode* node : Nodes()) {
        EXPECT_EQ(node->m_meshpart->m_tex[Entry(node, 0)], 43) << node->m_name;
    }
    EXPECT_EQ(m_root->m_meshpart->m_tex[Entry(m_root, 1)], clothBefore);
}

TEST_F(ModelNodeMaterials, TextureLevelsReachTheSlotsOfNamedTextures)
{
    LoadTree();
    CModelNode* kid = m_root->m_child[0];
    // Skin draws slot 5 and keeps a stray second slot 8 it names no texture
    // for; cloth draws 6 and 7 in the root, 9999 (no slot) in the kid.
    m_root->m_meshpart->m_tex[Entry(m_root, 0)] = 5;
    m_root->m_meshpart->m_tex2[Entry(m_root, 0)] = 8;
    m_root->m_meshpart->m_tex[Entry(m_root, 1)] = 6;
    m_root->m_meshpart->m_tex2[Entry(m_root, 1)] = 7;
    kid->m_meshpart->m_tex[Entry(kid, 0)] = 10;
    kid->m_meshpart->m_tex[Entry(kid, 1)] = 9999;
    kid->m_meshpart->m_tex2[Entry(kid, 1)] = 11;
    EXPECT_EQ(m_root->RaiseTextureLevels(2), 1);
    for (int32_t slot : {5, 6, 7, 10, 11}) {
        EXPECT_EQ(m_texMgr.GetLoadLevel(slot), 3) << slot;
    }
    EXPECT_EQ(m_texMgr.GetLoadLevel(8), 0);
    EXPECT_EQ(m_root->ClearTextureLevels(1), 1);
    for (int32_t slot : {5, 6, 7, 10, 11}) {
        EXPECT_EQ(m_texMgr.GetLoadLevel(slot), 0) << slot;
    }
}

} // namespace
