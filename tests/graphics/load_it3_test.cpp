#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvertexpack.h"
#include "graphics/it3_reader.h"
#include "support/it3_writer.h"
#include "support/temp_root.h"
#include "support/texmgr_window.h"
#include "system/cpu.h"
#include "system/file_cache.h"

namespace {

class LoadIt3Test : public NullTexMgrWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        NullTexMgrWindowTest::SetUp();
        m_dir = std::filesystem::path(m_temp.m_dataDir) / "model";
        std::filesystem::create_directories(m_dir);
        m_window->SetModelDir("./data/model/");
        m_root = NewModelNode("root");
    }
    void TearDown() override
    {
        m_root->Release(1);
        DeleteModelNode(m_root);
        NullTexMgrWindowTest::TearDown();
        m_temp.Leave();
    }
    int Load(const std::string& name, const It3Writer& writer, int32_t packOptions = 0,
             int32_t keepPacks = 0, int32_t onMemory = 0)
    {
        std::ofstream(m_dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(writer.Bytes().data()),
                   static_cast<std::streamsize>(writer.Bytes().size()));
        return LoadIt3(m_root, name.c_str(), 0, packOptions, 0, 0, keepPacks, onMemory, 0);
    }
    static std::vector<uint8_t> Word(uint32_t value)
    {
        std::vector<uint8_t> p;
        It3Writer::Put32(p, value);
        return p;
    }

    TempRoot m_temp;
    std::filesystem::path m_dir;
    CModelNode* m_root = nullptr;
};

// A triangle fan of `count` vertices whose values survive every encoding.
std::vector<CVertex> Vertices(int32_t count)
{
    std::vector<CVertex> v(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto f = static_cast<float>(i);
        v[i].m_pos.Set4(f, f * 0.5f, -f, 1.0f);
        v[i].m_normal.Set4(static_cast<float>(i % 100) / 127.0f, 0.0f, -1.0f, 1.0f);
        v[i].m_color.Set4(1.0f, static_cast<float>(-i % 50) / 127.0f, 0.0f, 51.0f / 255.0f);
        v[i].m_uv.Set4(f * 0.25f, 1.0f - f, 0.0f, 0.0f);
        v[i].m_color2.Set4(0.0f, 0.0f, 1.0f, 1.0f);
        v[i].m_bone.Set4(3.0f, 6.0f, 0.0f, 0.0f);
        v[i].m_weight.Set4(0.5f, 0.5f, 0.0f, 0.0f);
    }
    return v;
}

std::vector<uint32_t> Fan(int32_t count)
{
    std::vector<uint32_t> x;
    for (int32_t i = 1; i + 1 < count; ++i) {
        x.insert(x.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
    }
    return x;
}

TEST_F(LoadIt3Test, FormatCases)
{
    It3Writer w;
    w.Chunk("ALTT", Word(256));
    w.Chunk("ZZZZ", {});
    w.Info("root").NameCheck("other", true, true, 0x40).Children({"a", "a"});
    w.Chunk("KANI", {});
    w.Info("a").Children({"a"}).Chunk("ALTT", Word(255));
    w.Info("a");
    ASSERT_EQ(Load("model.it3", w), 1);
    EXPECT_EQ(m_window->m_modelcheck, 1);
    EXPECT_EQ(m_root->m_flags2, 0x40u);
    ASSERT_EQ(m_root->m_numchild, 2);
    CModelNode* first = m_root->m_child[0];
    CModelNode* second = m_root->m_child[1];
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_alpharef, 255);
    EXPECT_EQ(m_root->m_alpharef, 0);
    EXPECT_EQ(second->m_parent, m_root);
    EXPECT_EQ(first->m_child[0], nullptr);
    EXPECT_STREQ(first->m_filename, "model");
    EXPECT_EQ(m_root->m_childname, nullptr);
}

TEST_F(LoadIt3Test, RightNameCheckLeavesTheMarkClear)
{
    m_window->m_modelcheck = 0;
    It3Writer w;
    w.Info("root").NameCheck("Model.it3", false);
    ASSERT_EQ(Load("model.it3", w), 1);
    EXPECT_EQ(m_window->m_modelcheck, 0);
}

TEST_F(LoadIt3Test, EveryEncodingDecodesTheSameMesh)
{
    const std::vector<CVertex> vertices = Vertices(12);
    const std::vector<uint32_t> indices = Fan(12);
    for (const char* tag : {"VPAC", "VPA2", "VPA4", "VPA5", "VPA7", "VPA8"}) {
        SCOPED_TRACE(tag);
        It3Writer w;
        w.Info("root").Mesh(tag, vertices, indices);
        ASSERT_EQ(Load("mesh.it3", w, 1, 1), 1);
        ASSERT_EQ(m_root->m_numvpack, 1);
        const CVertexPack& pack = m_root->m_vpack[0];
        ASSERT_EQ(pack.m_numVertex, 12);
        for (int32_t i = 0; i < 12; ++i) {
            EXPECT_EQ(std::memcmp(&pack.m_vertex[i], &vertices[i], sizeof(CVertex)), 0) << i;
        }
        ASSERT_EQ(m_root->m_vpackindex[0].m_num, static_cast<int32_t>(indices.size()));
        EXPECT_EQ(std::vector<uint32_t>(m_root->m_vpackindex[0].m_index,
                                        m_root->m_vpackindex[0].m_index + indices.size()),
                  indices);
        EXPECT_EQ(m_root->m_meshready, 1);
    }
}

TEST_F(LoadIt3Test, StripMarkersGiveTrianglesAndStopAtTheLastVertex)
{
    std::vector<CVertex> vertices = Vertices(4);
    for (CVertex& v : vertices) {
        v.m_weight.w = 1.0f / 127.0f;
    }
    It3Writer w;
    w.Info("root").Mesh("VPA6", vertices, std::vector<uint32_t>(9, 0));
    ASSERT_EQ(Load("strip.it3", w, 1, 1), 1);
    const CIndexPack& list = m_root->m_vpackindex[0];
    ASSERT_EQ(list.m_num, 6);
    EXPECT_EQ(std::vector<uint32_t>(list.m_index, list.m_index + 6),
              (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
}

TEST_F(LoadIt3Test, WideWeightsDecode)
{
    std::vector<CVertex> vertices = Vertices(3);
    vertices[0].m_weight.Set4(-1.0f, 0.0f, 0.0f, 0.0f);
    It3Writer w;
    w.Info("root").Mesh("VPA7", vertices, Fan(3));
    ASSERT_EQ(Load("weights.it3", w, 1, 1), 1);
    EXPECT_EQ(m_root->m_vpack[0].m_vertex[0].m_weight.x, 1.0f);
    EXPECT_EQ(m_root->m_vpack[0].m_vertex[0].m_weight.y, 0.0f);
    EXPECT_EQ(m_root->m_vpack[0].m_vertex[1].m_weight.x, 0.5f);
}

TEST_F(LoadIt3Test, SecondInstanceSharesThePart)
{
    It3Writer w;
    w.Info("root").Mesh("VPA8", Vertices(6), Fan(6));
    ASSERT_EQ(Load("shared.it3", w), 1);
    CModelNode* other = NewModelNode("other");
    ASSERT_EQ(LoadIt3(other, "shared.it3", 0, 1, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(other->m_meshpart, m_root->m_meshpart);
    EXPECT_EQ(m_texMgr.m_vpackRegistry.GetRefCount(other->m_meshpart->m_shareSlot), 2);
    EXPECT_EQ(other->m_numvpack, -1);
    other->Release(0);
    DeleteModelNode(other);
    EXPECT_NE(m_root->m_meshpart->m_buffer, -1);
}

TEST_F(LoadIt3Test, OnMemoryCopyLeavesTheCacheEmpty)
{
    It3Writer w;
    w.Info("root").Children({"kid"}).Info("kid");
    ASSERT_EQ(Load("mem.it3", w, 0, 0, 1), 1);
    EXPECT_EQ(m_root->m_numchild, 1);
    EXPECT_EQ(FindFileCacheSlot("mem.it3"), -1);
}

TEST_F(LoadIt3Test, CorruptCountsAreRefusedAndFreed)
{
    struct Case {
        const char* name;
        It3Writer writer;
    };
    std::vector<uint8_t> chid;
    It3Writer::PutName(chid, "", 64);
    It3Writer::Put32(chid, 200);
    std::vector<uint8_t> mate = Word(1000);
    std::vector<uint8_t> bone(64, 0);
    It3Writer::Put32(bone, 69);
    std::vector<uint8_t> plug = Word(1);
    It3Writer::Put32(plug, 3);
    std::vector<Case> cases;
    cases.push_back({"CHID over 127", It3Writer().Info("root").Info("x").Chunk("CHID", chid)});
    cases.push_back({"MATE past the end", It3Writer().Info("root").Chunk("MATE", mate)});
    cases.push_back({"BONE over 68", It3Writer().Info("root").Chunk("BONE", bone)});
    cases.push_back({"plug under 4", It3Writer().Info("root").Chunk("PLUG", plug)});
    std::vector<uint32_t> bad = Fan(6);
    bad[2] = 6;
    cases.push_back({"index past the pack", It3Writer().Info("root").Mesh("VPA8", Vertices(6), bad)});
    It3Writer many;
    for (int32_t i = 0; i < 1024; ++i) {
        many.Info("n" + std::to_string(i));
    }
    cases.push_back({"1,024 nodes", many});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = CPU::sm_totalcount;
        EXPECT_EQ(Load("bad.it3", c.writer), 0);
        EXPECT_EQ(CPU::sm_totalcount, before);
        EXPECT_EQ(m_root->m_numchild, 0);
    }
}

TEST_F(LoadIt3Test, ChildListNamingTheRootStillLoadsAsATree)
{
    It3Writer w;
    w.Info("root").Children({"a"}).Info("a").Children({"root", "a"});
    ASSERT_EQ(Load("cycle.it3", w), 1);
    ASSERT_EQ(m_root->m_numchild, 1);
    CModelNode* a = m_root->m_child[0];
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_child[0], nullptr);
    EXPECT_EQ(a->m_child[1], nullptr);
}

} // namespace
