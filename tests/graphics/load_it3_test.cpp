/*
 * Feeds model files built in memory to LoadIt3 and checks the node tree, meshes and attached data
 * that come out, along with the refusal of damaged files. It3Writer collects chunks, where Info
 * starts a node and the chunks after it belong to that node; Load takes the result under a file
 * name and reads it into m_root. From there the tests walk m_child and compare vertex packs, mesh
 * parts and allocation counts. A second load of the same file can share the mesh part of the first
 * while that is still held.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "graphics/cboneset.h"
#include "graphics/cmaterial.h"
#include "graphics/cmeshpart.h"
#include "graphics/cmodelnode.h"
#include "graphics/cvertexpack.h"
#include "graphics/cvptree.h"
#include "graphics/frame_controller.h"
#include "graphics/it3_parse.h"
#include "graphics/it3_reader.h"
#include "support/cclm_builder.h"
#include "support/it3_chunk_builders.h"
#include "support/it3_writer.h"
#include "support/load_it3_fixture.h"
#include "support/temp_root.h"
#include "support/texmgr_window.h"
#include "support/texture_writer.h"
#include "system/cpu.h"
#include "system/cclm_image.h"
#include "system/csafefile.h"
#include "system/file_cache.h"

namespace {

TEST_F(LoadIt3Test, FormatCases)
{
    // The first chunks come before any node, so ALTT 256 has nothing to set and the root's value
    // stays 0. Two children named a each get their own node, in file order. The first a also lists
    // an a, but both are already placed under the root, so its slot stays null.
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
    // The child names only serve to link the tree and are gone once the load is done.
    EXPECT_EQ(m_root->m_childname, nullptr);
}

TEST_F(LoadIt3Test, RightNameCheckLeavesTheMarkClear)
{
    m_window->m_modelcheck = 0;
    It3Writer w;
    // The names differ only in the case of the M and still match, so the mark set to 0 above is
    // not raised.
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
            // A byte comparison allows no rounding, so the vertices from the helper must hold
            // values that each of the six encodings keeps exactly.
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
    // The nine stored indices are all 0, so the triangles must come from the vertices. Four
    // vertices make two of them, 0 1 2 and 1 3 2, the second turned round to keep the winding; a
    // third would need a fifth vertex, so the list stops at 6 of the 9.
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
    // The weight -1 comes back as 1, and a vertex with no weight stays at 0 instead of getting a
    // default. Vertex 1 keeps the 0.5 of the helper.
    vertices[0].m_weight.Set4(-1.0f, 0.0f, 0.0f, 0.0f);
    vertices[2].m_weight.Set4(0.0f, 0.0f, 0.0f, 0.0f);
    It3Writer w;
    w.Info("root").Mesh("VPA7", vertices, Fan(3));
    ASSERT_EQ(Load("weights.it3", w, 1, 1), 1);
    EXPECT_EQ(m_root->m_vpack[0].m_vertex[0].m_weight.x, 1.0f);
    EXPECT_EQ(m_root->m_vpack[0].m_vertex[0].m_weight.y, 0.0f);
    EXPECT_EQ(m_root->m_vpack[0].m_vertex[1].m_weight.x, 0.5f);
    EXPECT_EQ(m_root->m_vpack[0].m_vertex[2].m_weight.x, 0.0f);
    EXPECT_EQ(m_root->m_vpack[0].m_vertex[2].m_weight.y, 0.0f);
}

TEST_F(LoadIt3Test, SecondInstanceSharesThePart)
{
    It3Writer w;
    w.Info("root").Mesh("VPA8", Vertices(6), Fan(6));
    ASSERT_EQ(Load("shared.it3", w), 1);
    CModelNode* other = NewModelNode("other");
    // Both nodes end up pointing at one part with two references. Releasing the second node drops
    // only its own hold, so the buffer used by the first must survive.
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
    // CHID is a 64-byte name followed by the count, so 200 is read where at most 127 children are
    // allowed.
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
    // Six vertices allow indices 0 to 5, so 6 is the first bad one.
    bad[2] = 6;
    cases.push_back({"index past the pack", It3Writer().Info("root").Mesh("VPA8", Vertices(6), bad)});
    // Collision vertices that are not finite points.
    for (const float value :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        std::vector<CVertex> vertices = Vertices(6);
        vertices[4].m_pos.y = value;
        cases.push_back(
            {std::isnan(value) ? "NaN collision vertex" : "infinite collision vertex",
             It3Writer().Info("root", CModelNode::kFlagSpecial).Mesh("VPA8", vertices, Fan(6))});
    }
    // Box trees whose counts or indices leave their arrays.
    std::vector<uint8_t> negative = Word(0xFFFFFFFF);
    It3Writer::Put32(negative, 0);
    It3Writer::Put32(negative, 0);
    cases.push_back({"ATRE count out of range", It3Writer().Info("root").Chunk("ATRE", negative)});
    const std::vector<stVPPrim> prim(1);
    stVPNode leaf{};
    // The leaf claims two primitives but the index list has one entry. With the count put back to
    // 1, the next case fails because its index 1 is past the single primitive 0.
    leaf.m_numPrim = 2;
    cases.push_back(
        {"ATRE leaf past the index list",
         It3Writer().Info("root").Chunk("ATRE", it3chunk::BoxTreeRecords(prim, {leaf}, {0}))});
    leaf.m_numPrim = 1;
    cases.push_back(
        {"ATRE primitive past n",
         It3Writer().Info("root").Chunk("ATRE", it3chunk::BoxTreeRecords(prim, {leaf}, {1}))});
    stVPNode inner{};
    // With one node in the tree, 0 is the only child index in range.
    inner.m_child[1] = 1;
    cases.push_back(
        {"ATRE child past m",
         It3Writer().Info("root").Chunk("ATRE", it3chunk::BoxTreeRecords(prim, {inner}, {}))});
    // Frame controller plugs (type 323123) that are short or count past
    // their tables.
    auto controllerPlug = [](int32_t size, auto damage) {
        // Starts from an initialised controller with one segment, so that the damage given by each
        // case is what gets refused. The block is cut to the stated size, so a size of kWhole - 4
        // really ends 4 bytes early.
        stFrameControllerPlug plug{};
        plug.m_size = size;
        plug.m_controller.Init();
        plug.m_controller.m_numKey = 1;
        damage(plug.m_controller);
        std::vector<uint8_t> block(reinterpret_cast<const uint8_t*>(&plug),
                                   reinterpret_cast<const uint8_t*>(&plug) + sizeof(plug));
        block.resize(static_cast<size_t>(size));
        return It3Writer().Info("root").Chunk(
            "PLUG", it3chunk::Plugs("PLUG", {{6, block, stFrameControllerPlug::kPlugType}}));
    };
    constexpr int32_t kWhole = sizeof(stFrameControllerPlug);
    cases.push_back(
        {"controller plug under 3,356 bytes", controllerPlug(kWhole - 4, [](FrameController&) {})});
    cases.push_back({"controller plug over 127 entries",
                     controllerPlug(kWhole, [](FrameController& c) { c.m_numEntry = 128; })});
    cases.push_back({"controller plug over 64 segments",
                     controllerPlug(kWhole, [](FrameController& c) { c.m_numKey = 65; })});
    // The single segment is number 0, so an entry naming 1 points past it.
    cases.push_back(
        {"controller plug entry past its segments", controllerPlug(kWhole, [](FrameController& c) {
             c.m_numEntry = 1;
             c.m_entry[0] = 1;
         })});
    It3Writer many;
    for (int32_t i = 0; i < 1024; ++i) {
        many.Info("n" + std::to_string(i));
    }
    cases.push_back({"1,024 nodes", many});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The root stays allocated between cases, so equal block counts show that a refused file
        // gave back what it had taken. No half-built child may stay attached to the root either.
        const int32_t before = CPU::sm_totalcount;
        EXPECT_EQ(Load("bad.it3", c.writer), 0);
        EXPECT_EQ(CPU::sm_totalcount, before);
        EXPECT_EQ(m_root->m_numchild, 0);
    }
}

TEST_F(LoadIt3Test, ChildListNamingTheRootStillLoadsAsATree)
{
    It3Writer w;
    // A node already in the tree is not linked again, so both slots of a stay null. Otherwise a
    // recursive walk such as Describe would never end.
    w.Info("root").Children({"a"}).Info("a").Children({"root", "a"});
    ASSERT_EQ(Load("cycle.it3", w), 1);
    ASSERT_EQ(m_root->m_numchild, 1);
    CModelNode* a = m_root->m_child[0];
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_child[0], nullptr);
    EXPECT_EQ(a->m_child[1], nullptr);
}

TEST_F(LoadIt3Test, ChunksFillTheirNodes)
{
    const float lig3[5] = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    // Cell 5 lists three others. The loaded table keeps 64 bytes per cell, the count first, so
    // m_cdlo[5 * 64] is 3 and the byte three further on is 63. The boxes follow after 64 * 64 =
    // 4096 bytes at 32 bytes each, and offset 16 is the second vector of a box, whose x is 9.
    it3chunk::stCellTable cells;
    cells.visible[5] = {1, 2, 63};
    cells.box[5][1] = CVector(9, 8, 7, 1);
    std::vector<CVector> corners;
    for (int32_t t = 0; t < 4; ++t) {
        const auto x = static_cast<float>(10 * t);
        // Four separate triangles in a tree with one primitive per leaf need 4 leaves and 3 inner
        // nodes, 7 in all. The last triangle spans x from 30 to 31, which sets the root's upper
        // bound to 31.
        corners.insert(corners.end(), {CVector(x, 0, 0, 1), CVector(x + 1, 0, 0, 1),
                                       CVector(x, 1, 0, 1)});
    }
    std::vector<CMaterial> materials(2);
    std::strcpy(materials[1].m_name, "skin");
    materials[1].m_flags[0] = 7;
    materials[1].m_flags[3] = 9;
    const std::vector<std::string> links = {"Bip01", "Bip01 Spine", "", "", "", "Bip01 Head"};
    std::vector<it3chunk::stPlug> plugs = {{3, it3chunk::PlugBlock(8, 0xAB), 77},
                                           {9, it3chunk::PlugBlock(12, 0xCD), 5}};
    const uint8_t camera[5] = {1, 2, 60, 4, 5};
    const char* materialTags[] = {"MAT2", "MAT3", "MAT4"};
    const char* plugTags[] = {"PLUG", "PLU2", "PLG2", "PLU3"};
    // The order of names fixes the child numbers used in the checks below: bones at 3 and 4,
    // materials from 5, plugs from 8.
    std::vector<std::string> kids = {"light", "boxed", "tree", "BON2", "BON3", "MAT2", "MAT3",
                                     "MAT4", "PLUG", "PLU2", "PLG2", "PLU3"};
    // KANI holds chunks of its own here, each a tag, a size and a payload. The ALTT inside reaches
    // the root as 9, and the unknown ZZZZ after it does no harm to the load.
    std::vector<uint8_t> inner;
    It3Writer::Put32(inner, It3Tag("ALTT"));
    It3Writer::Put32(inner, 4);
    It3Writer::Put32(inner, 9);
    It3Writer::Put32(inner, It3Tag("ZZZZ"));
    It3Writer::Put32(inner, 4);
    It3Writer::Put32(inner, 0xFFFFFFFF);
    It3Writer w;
    w.Info("root").Children(kids).Chunk("KANI", inner);
    w.Info("light")
        .Chunk("LIG3", it3chunk::Light("LIG3", CVector(0.5f, 0.25f, 1, 0.75f), 3, lig3))
        .Chunk("LIGT", it3chunk::Light("LIGT", CVector(0.5f, 0.25f, 1, 0.75f), 2, lig3))
        .Chunk("CAME", it3chunk::Camera(camera))
        .Chunk("GLOW", Word(0x40200000));
    w.Info("boxed")
        .Chunk("BBOX", it3chunk::Box(CVector(-1, -2, -3, 1), CVector(1, 2, 3, 1), CVector(0, 0, 0, 4)))
        .Mesh("VPA8", Vertices(6), Fan(6))
        .Chunk("CDLO", it3chunk::CellTable(cells))
        .Chunk("IKNG", it3chunk::IkLimits(CVector(-1, -2, -3, 0), CVector(1, 2, 3, 0)));
    w.Info("tree").Chunk("ATRE", it3chunk::BoxTree(corners, 1));
    w.Info("BON2").Chunk("BON2", it3chunk::Bones("BON2", "Bip01", {"Bip01 Spine", "Bip01"}, links));
    w.Info("BON3").Chunk("BON3", it3chunk::Bones("BON3", "Bip01", {"Bip01 Head"}, links));
    for (const char* tag : materialTags) {
        w.Info(tag).Chunk(tag, it3chunk::Materials(materials, std::string(tag) != "MAT3"));
    }
    for (const char* tag : plugTags) {
        w.Info(tag).Chunk(tag, it3chunk::Plugs(tag, plugs));
    }
    ASSERT_EQ(Load("chunks.it3", w, 1, 1), 1);
    EXPECT_EQ(m_root->m_alpharef, 9);
    ASSERT_EQ(m_root->m_numchild, static_cast<int8_t>(kids.size()));
    for (size_t j = 0; j < kids.size(); ++j) {
        ASSERT_NE(m_root->m_child[j], nullptr) << kids[j];
    }

    const CModelNode* light = m_root->m_child[0];
    EXPECT_EQ(light->m_lighttype, 2);
    EXPECT_EQ(light->m_lightcolor, CVector(0.5f, 0.25f, 1, 0.75f));
    // LIGT replaces the earlier LIG3, taking the type from 3 to 2 and setting the five parameters
    // to these defaults instead of the 2 to 6 that LIG3 was written with.
    const float reset[5] = {1.0f, 0.0f, 45.0f, 0.0f, 0.75f};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(light->m_light[i], reset[i]) << i;
    }
    EXPECT_EQ(light->m_camera0, 1);
    EXPECT_EQ(light->m_fov, 60);
    EXPECT_EQ(light->m_camera3[1], 5);
    EXPECT_EQ(light->m_glowmode, 1);
    // 0x40200000 is the bit pattern of the float 2.5, so GLOW is taken over as bits and not
    // converted from an integer.
    EXPECT_EQ(light->m_glow, 2.5f);

    const CModelNode* boxed = m_root->m_child[1];
    EXPECT_EQ(boxed->m_box[0], CVector(-1, -2, -3, 1));
    EXPECT_EQ(boxed->m_sphere, CVector(0, 0, 0, 4));
    ASSERT_NE(boxed->m_cdlo, nullptr);
    EXPECT_EQ(boxed->m_cdlo[5 * 64], 3);
    EXPECT_EQ(boxed->m_cdlo[5 * 64 + 3], 63);
    EXPECT_EQ(ReadIt3Float(boxed->m_cdlo + 4096 + 5 * 32 + 16), 9.0f);
    ASSERT_NE(boxed->m_ik, nullptr);
    EXPECT_EQ(boxed->m_ik->m_lower, CVector(-1, -2, -3, 0));
    EXPECT_EQ(boxed->m_ik->m_upper.z, 3.0f);

    const CVPTree* tree = m_root->m_child[2]->m_vptree;
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_numPrim, 4);
    EXPECT_EQ(tree->m_numNode, 7);
    EXPECT_EQ(tree->m_prim[2].m_v0[0], 20.0f);
    EXPECT_EQ(tree->m_node[0].m_max[0], 31.0f);

    const CBoneSet* bon2 = m_root->m_child[3]->m_bone;
    ASSERT_NE(bon2, nullptr);
    EXPECT_EQ(bon2->m_numbone, 2);
    EXPECT_STREQ(bon2->m_rootname, "Bip01");
    EXPECT_STREQ(bon2->m_bonename[1], "Bip01");
    EXPECT_STREQ(bon2->m_linkname[5], "Bip01 Head");
    const CBoneSet* bon3 = m_root->m_child[4]->m_bone;
    ASSERT_NE(bon3, nullptr);
    EXPECT_EQ(bon3->m_numbone, 1);
    EXPECT_EQ(bon3->m_maxbone, 1);
    EXPECT_STREQ(bon3->m_bonename[0], "Bip01 Head");
    EXPECT_STREQ(bon3->m_linkname[0], "Bip01");

    for (int32_t m = 0; m < 3; ++m) {
        SCOPED_TRACE(materialTags[m]);
        const CModelNode* node = m_root->m_child[5 + m];
        ASSERT_EQ(node->m_nummaterial, 2);
        EXPECT_STREQ(node->m_material[1].m_name, "skin");
        EXPECT_EQ(node->m_material[1].m_flags[0], 7);
        // Only MAT2 comes back without the fourth flag; the other two tags carry it through.
        EXPECT_EQ(node->m_material[1].m_flags[3], m == 0 ? 0 : 9);
    }
    for (int32_t f = 0; f < 4; ++f) {
        SCOPED_TRACE(plugTags[f]);
        const CModelNode* node = m_root->m_child[8 + f];
        EXPECT_EQ(node->m_plugtype[3], 77u);
        EXPECT_EQ(node->m_plugtype[9], 5u);
        ASSERT_NE(node->m_plugdata[9], nullptr);
        // The last byte of each block shows that the whole size was copied, 12 bytes for slot 9
        // and 8 for slot 3. Slot 0, which has no plug in the file, stays null.
        EXPECT_EQ(node->m_plugdata[9][11], 0xCD);
        EXPECT_EQ(node->m_plugdata[3][7], 0xAB);
        EXPECT_EQ(node->m_plugdata[0], nullptr);
    }
}

TEST_F(LoadIt3Test, HeldEmbeddedTextureContinuesAfterItsChunk)
{
    const std::string image = WriteItp(1004, MakeTexturePicture(16, 16, 16, false));
    std::vector<uint8_t> first;
    It3Writer::PutName(first, "embedded", 36);
    first.insert(first.end(), image.begin(), image.end());
    // The second chunk repeats the name and has only 24 filler bytes where an image would be. The
    // load must still find the next chunk, and the ALTT that follows proves it by reaching the
    // root.
    std::vector<uint8_t> held;
    It3Writer::PutName(held, "embedded", 36);
    held.insert(held.end(), 24, 0xFF);
    It3Writer w;
    w.Info("root").Chunk("TEXI", first).Chunk("TEXI", held).Chunk("ALTT", Word(33));
    ASSERT_EQ(Load("texi.it3", w), 1);
    EXPECT_EQ(m_root->m_alpharef, 33);
    EXPECT_EQ(m_texMgr.FindSlot("embedded"), -1);
}

// Names, flags and geometry of a tree, for comparing loads.
std::string Describe(const CModelNode* node)
{
    std::string text = std::string(node->m_name) + "/" + std::to_string(node->m_flags) + "/" +
                       std::to_string(node->m_numvpack) + "/" +
                       std::to_string(node->m_meshpart != nullptr ? node->m_meshpart->m_count : -1);
    // Raw vertex bytes go into the text, so two trees compare equal only if their geometry matches
    // bit for bit. A pack count of -1 skips this loop, and a null child becomes a dash below, so
    // missing nodes count too.
    for (int32_t p = 0; p < node->m_numvpack; ++p) {
        const CVertexPack& pack = node->m_vpack[p];
        text.append(reinterpret_cast<const char*>(pack.m_vertex),
                    static_cast<size_t>(pack.m_numVertex) * sizeof(CVertex));
    }
    text += "{";
    for (int32_t j = 0; j < node->m_numchild; ++j) {
        text += node->m_child[j] != nullptr ? Describe(node->m_child[j]) : "-";
    }
    return text + "}";
}

TEST_F(LoadIt3Test, PackedAndLooseFilesLoadTheSameTree)
{
    It3Writer w;
    w.Info("root", 0, 2).Children({"body", "arm"}).Mesh("VPA7", Vertices(9), Fan(9));
    w.Info("body", 0x100).Mesh("VPA5", Vertices(5), Fan(5));
    w.Info("arm").Children({"hand"}).Info("hand");
    ASSERT_EQ(Load("tree.it3", w, 1, 1), 1);
    const std::string loose = Describe(m_root);
    m_root->Release(1);
    // The loose file has to go before the pack is mounted, or the loads below could be served from
    // it.
    std::filesystem::remove(m_dir / "tree.it3");
    for (bool packed : {false, true}) {
        MountModelPack("tree.it3", w, packed);
        for (int32_t onMemory : {0, 1}) {
            SCOPED_TRACE(std::to_string(packed) + " " + std::to_string(onMemory));
            // The root has just been released, so the count must return to this number after the
            // next release, whichever way the file was read.
            const int32_t blocks = CPU::sm_totalcount;
            ASSERT_EQ(LoadIt3(m_root, "tree.it3", 0, 1, 0, 0, 1, onMemory, 0), 1);
            EXPECT_EQ(Describe(m_root), loose);
            EXPECT_EQ(FindFileCacheSlot("tree.it3"), -1);
            m_root->Release(1);
            EXPECT_EQ(CPU::sm_totalcount, blocks);
        }
        CSafeFile::SetCCLm(nullptr, 0);
    }
}

TEST_F(LoadIt3Test, VertexDataPastOneBlockTakesTwo)
{
    // 6,554 vertices of 40 bytes: 262,160 bytes, a full block and 16 bytes.
    const std::vector<CVertex> vertices = Vertices(6554);
    const std::vector<uint32_t> indices = Fan(6554);
    It3Writer w;
    w.Info("root").Mesh("VPA8", vertices, indices);
    ASSERT_EQ(Load("big.it3", w, 1, 1), 1);
    ASSERT_EQ(m_root->m_vpack[0].m_numVertex, 6554);
    // Vertex 6553 takes bytes 262,120 to 262,159 of the data, so its first 24 bytes are in the
    // first block and the last 16 in the second. A fault at the seam would show here.
    EXPECT_EQ(std::memcmp(&m_root->m_vpack[0].m_vertex[6553], &vertices[6553], sizeof(CVertex)), 0);
    EXPECT_EQ(m_root->m_vpackindex[0].m_index[indices.size() - 1], 6553u);
}

TEST_F(LoadIt3Test, SharingFollowsThePackOptions)
{
    struct Case {
        const char* name;
        const char* tag;
        uint32_t flags;
        int32_t options;
        bool shared;
    };
    // VPA7 gives the node a part of its own when option bit 0 is set, or when bit 1 is set
    // together with node flag 0x10. VPA8 pays no heed to bit 0.
    const Case cases[] = {
        {"bit 1 with node flag 0x10 decodes its own", "VPA7", 0x10, 2, false},
        {"bit 1 without the node flag shares", "VPA7", 0, 2, true},
        {"bit 0 never shares", "VPA7", 0, 1, false},
        {"VPA8 shares despite bit 0", "VPA8", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        It3Writer w;
        w.Info("root", c.flags).Mesh(c.tag, Vertices(6), Fan(6));
        // Tag, flags and options make the name unique, as in VPA7162.it3, so no case can meet a
        // part from an earlier one.
        const std::string file = std::string(c.tag) + std::to_string(c.flags) +
                                 std::to_string(c.options) + ".it3";
        ASSERT_EQ(Load(file, w, c.options, 1), 1);
        CModelNode* other = NewModelNode("other");
        ASSERT_EQ(LoadIt3(other, file.c_str(), 0, c.options, 0, 0, 1, 0, 0), 1);
        EXPECT_EQ(other->m_meshpart == m_root->m_meshpart, c.shared);
        other->Release(0);
        DeleteModelNode(other);
        m_root->Release(0);
    }
}

TEST_F(LoadIt3Test, StripEncoderRestartsEveryStripOnAnEvenVertex)
{
    const std::vector<CVertex> a = Vertices(4);
    const std::vector<CVertex> b = Vertices(3);
    int32_t numIndex = 0;
    // The strips hold 2 + 1 + 1 triangles, so 12 indices. The second strip starts at vertex 8 and
    // the third at 14, with filler before them, because every other triangle of a strip is turned
    // round: starting on an odd vertex would reverse the winding.
    const std::vector<CVertex> vertices = it3chunk::StripVertices({a, b, b}, &numIndex);
    ASSERT_EQ(numIndex, 12);
    It3Writer w;
    w.Info("root").Mesh("VPA6", vertices, std::vector<uint32_t>(static_cast<size_t>(numIndex), 0));
    ASSERT_EQ(Load("strips.it3", w, 1, 1), 1);
    const CIndexPack& list = m_root->m_vpackindex[0];
    ASSERT_EQ(list.m_num, 12);
    EXPECT_EQ(std::vector<uint32_t>(list.m_index, list.m_index + 12),
              (std::vector<uint32_t>{0, 1, 2, 1, 3, 2, 8, 9, 10, 14, 15, 16}));
}

TEST_F(LoadIt3Test, PackOptionsDecideWhetherNodesKeepTheirPacks)
{
    It3Writer w;
    w.Info("root").Children({"kid"}).Mesh("VPA7", Vertices(6), Fan(6));
    w.Info("kid").Mesh("VPA8", Vertices(4), Fan(4));
    // Both nodes still get their mesh part here; only the packs are not kept, with a count of -1
    // as the sign, for VPA7 and VPA8 alike.
    ASSERT_EQ(Load("packs.it3", w, 0, 0), 1);
    for (const CModelNode* node : {m_root, m_root->m_child[0]}) {
        EXPECT_EQ(node->m_numvpack, -1);
        EXPECT_EQ(node->m_vpack, nullptr);
        EXPECT_NE(node->m_meshpart, nullptr);
    }
    m_root->Release(0);
    ASSERT_EQ(Load("packs.it3", w, 1, 1), 1);
    for (const CModelNode* node : {m_root, m_root->m_child[0]}) {
        EXPECT_EQ(node->m_numvpack, 1);
        ASSERT_NE(node->m_vpack, nullptr);
        EXPECT_NE(node->m_vpackindex, nullptr);
        EXPECT_EQ(node->m_vpack[0].m_vertex[1].m_pos.x, 1.0f);
    }
}

TEST_F(LoadIt3Test, RenderGroupWarningFromSevenHundredFifty)
{
    for (int32_t groups : {749, 750}) {
        SCOPED_TRACE(groups);
        // Each material gets its own pack and so its own render group, which puts the two runs on
        // either side of the limit.
        std::vector<CMaterial> materials(static_cast<size_t>(groups));
        It3Writer w;
        w.Info("root")
            .Chunk("MAT3", it3chunk::Materials(materials, false))
            .PacksPerMaterial(Vertices(3), {0, 1, 2}, groups);
        testing::internal::CaptureStderr();
        ASSERT_EQ(Load("groups.it3", w), 1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(m_root->CountRenderGroups(), groups);
        EXPECT_EQ(log.find("RenderGroupOver groups 750") != std::string::npos, groups == 750) << log;
        m_root->Release(0);
    }
}

} // namespace
