/*
 * Builds mesh parts from small hand-made packs and checks the merged buffers, the per-pack
 * entries, the texture numbers and the bone matrices. NodePacks owns the source arrays, and
 * RecordingTexMgr serves as the texture manager whose buffer pool receives the result. Build has
 * to succeed before textures can be resolved or bones set, and a part that was built once takes
 * another Build only with force. Buffer contents are read back on the device, and the size of the
 * entry block is looked up in the allocator's tag table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "graphics/cmaterial.h"
#include "graphics/cmeshpart.h"
#include "graphics/cvertexpack.h"
#include "support/texmgr_window.h"
#include "system/cpu.h"

namespace {

// A texture manager whose loads by name answer 100 + the order of the first
// load of each name.
class RecordingTexMgr : public CTexMgr {
public:
    int32_t Load(const char* name, int32_t, int32_t, int32_t, int32_t, uint8_t) override
    {
        // Logged on each call, repeats included, while m_names keeps one entry per name and so
        // fixes the number answered.
        m_loads.emplace_back(name);
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (m_names[i] == name) {
                return 100 + static_cast<int32_t>(i);
            }
        }
        m_names.emplace_back(name);
        return 100 + static_cast<int32_t>(m_names.size()) - 1;
    }
    std::vector<std::string> m_names;
    std::vector<std::string> m_loads;
};

// The packs of one node: vertex i of the node has x = i; each pack's
// triangles walk its own vertices.
struct NodePacks {
    // Counts are vertices per pack. A pack of n vertices gets n - 2 triangles (0 1 2, 1 2 3 and so
    // on), so 10 vertices give 24 indices; fewer than three give none.
    explicit NodePacks(std::initializer_list<int32_t> counts)
    {
        vertices.reserve(counts.size());
        indices.reserve(counts.size());
        int32_t first = 0;
        for (int32_t count : counts) {
            std::vector<CVertex>& v = vertices.emplace_back();
            std::vector<uint32_t>& x = indices.emplace_back();
            for (int32_t i = 0; i < count; ++i) {
                v.emplace_back(static_cast<float>(first + i), 0.0f, 0.0f);
            }
            // Indices start from 0 in each pack; adding the pack's offset in the shared buffer is
            // left to Build.
            for (int32_t t = 0; t + 2 < count; ++t) {
                x.insert(x.end(), {static_cast<uint32_t>(t), static_cast<uint32_t>(t + 1),
                                   static_cast<uint32_t>(t + 2)});
            }
            CVertexPack& pack = vpack.emplace_back();
            pack.m_numVertex = count;
            // The pack points into the vectors of this object, so it must stay alive during Build,
            // and a copy would still point at the original's arrays.
            pack.m_vertex = count > 0 ? v.data() : nullptr;
            // By default each pack uses the material at its own position.
            pack.m_material = static_cast<int32_t>(vpack.size()) - 1;
            CIndexPack& list = ipack.emplace_back();
            list.m_num = static_cast<int32_t>(x.size());
            list.m_index = x.empty() ? nullptr : x.data();
            first += count;
        }
    }
    int32_t Count() const { return static_cast<int32_t>(vpack.size()); }

    std::vector<std::vector<CVertex>> vertices;
    std::vector<std::vector<uint32_t>> indices;
    std::vector<CVertexPack> vpack;
    std::vector<CIndexPack> ipack;
};

class MeshPart : public TexMgrWindowTest {
protected:
    void SetUp() override { Start(480, 272, nullptr, &m_recorder); }
    void TearDown() override
    {
        // The part goes first, while the window and the manager whose pool holds its buffer still
        // exist.
        m_part.Release();
        TexMgrWindowTest::TearDown();
    }

    int Build(const NodePacks& packs, const CMaterial* material = nullptr, int32_t count = 0,
              int32_t force = 0)
    {
        return m_part.Build(packs.vpack.data(), packs.ipack.data(), packs.Count(), material,
                            count, force, 0, 0, 0);
    }
    // The bytes of the pool slot's vertex or index buffer.
    std::vector<uint8_t> ReadBack(bool vertexBuffer, int32_t bytes)
    {
        std::vector<uint8_t> out(static_cast<size_t>(bytes));
        const int32_t slot = m_part.m_buffer;
        OnDevice([&](HostDevice& device) {
            HostBuffer buffer = vertexBuffer ? m_recorder.m_bufPool.m_vertices[slot]
                                             : m_recorder.m_bufPool.m_indices[slot];
            const void* memory = device.LockBuffer(buffer, false);
            // A failed assertion leaves only the lambda; the caller then gets zero bytes and the
            // test is already marked as failed.
            ASSERT_NE(memory, nullptr);
            std::memcpy(out.data(), memory, out.size());
            device.UnlockBuffer(buffer);
        });
        return out;
    }
    // The size asked for the part's entry block.
    static int32_t EntryBlockBytes()
    {
        // Stays -1 when no block carries the tag, which is how the tests see that Release freed
        // it.
        int32_t bytes = -1;
        for (int32_t i = 0; i < CPU::kTagCount; ++i) {
            if (CPU::sm_tagptr[i] != nullptr &&
                std::strcmp(CPU::sm_tagname[i], "pkmaterialid") == 0) {
                EXPECT_EQ(bytes, -1) << "one block only";
                bytes = CPU::sm_tagsize[i];
            }
        }
        return bytes;
    }

    RecordingTexMgr m_recorder;
    CMeshPart m_part;
};

TEST_F(MeshPart, PacksShareOneBufferWithPreOffsetIndices)
{
    NodePacks packs{10, 0, 5};
    packs.vpack[1].m_material = 7; // an empty pack's material is never read
    packs.vpack[2].m_cone = CVector(0.0f, 1.0f, 0.0f, 3.7f);
    packs.vpack[2].m_coneMode = 1;
    packs.vpack[2].m_min = CVector(-1.0f, -2.0f, -3.0f);
    packs.vpack[2].m_max = CVector(1.0f, 2.0f, 3.0f);
    CMaterial material[2];
    material[0].InitFlags();
    material[1].InitFlags();
    material[0].m_flags[0] = 0x12;
    material[0].m_flags[3] = 0x80;
    ASSERT_EQ(Build(packs, material, 2), 1);

    EXPECT_EQ(m_part.m_built, 1);
    EXPECT_EQ(m_part.m_skinPalette, 0);
    EXPECT_EQ(m_part.m_palette, nullptr);
    EXPECT_EQ(m_part.m_count, 3);
    EXPECT_EQ(m_part.m_first, 0);
    EXPECT_EQ(m_part.m_end, 3);
    // First and end vertex, then first and end index. The empty pack keeps its place with equal
    // start and end, so entry numbers still match pack numbers.
    const int32_t ranges[3][4] = {{0, 10, 0, 24}, {10, 10, 24, 24}, {10, 15, 24, 33}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_part.m_vertexStart[i], ranges[i][0]) << i;
        EXPECT_EQ(m_part.m_vertexEnd[i], ranges[i][1]) << i;
        EXPECT_EQ(m_part.m_indexStart[i], ranges[i][2]) << i;
        EXPECT_EQ(m_part.m_indexEnd[i], ranges[i][3]) << i;
        EXPECT_EQ(m_part.m_tex[i], -1);
        EXPECT_EQ(m_part.m_baseTex[i], -1);
        EXPECT_EQ(m_part.m_tex2[i], -1);
    }
    EXPECT_EQ(m_part.m_numVertex, 15);
    EXPECT_EQ(m_part.m_numIndex, 33);
    // 112 bytes a vertex and 2 an index: 1680 + 66 = 1746.
    EXPECT_EQ(GetMeshBufferSize(&m_part), 15 * 112 + 33 * 2);

    EXPECT_EQ(m_part.m_materialid[0], 0);
    // The flag bytes are packed with the first one lowest: 0x12 from byte 0 and 0x80 from byte 3.
    EXPECT_EQ(m_part.m_matFlags[0], static_cast<int32_t>(0x80000012u));
    EXPECT_EQ(m_part.m_materialid[1], -1); // neutral entry of the empty pack
    EXPECT_EQ(m_part.m_matFlags[1], 0);
    EXPECT_EQ(m_part.m_materialid[2], 2);
    EXPECT_EQ(m_part.m_matFlags[2], 0); // material 2 of 2: none
    EXPECT_EQ(m_part.m_cullFlag[0], 0);
    EXPECT_EQ(m_part.m_cullFlag[2], 3);
    EXPECT_FLOAT_EQ(m_part.m_cullCone[2].y, 1.0f);
    // The pack's 3.7 survives only as the cull flag 3; the stored cone carries -1 in w instead.
    EXPECT_FLOAT_EQ(m_part.m_cullCone[2].w, -1.0f);
    EXPECT_FLOAT_EQ(m_part.m_box[2][0].z, -3.0f);
    EXPECT_FLOAT_EQ(m_part.m_box[2][1].y, 2.0f);
    // 25 bytes an entry rounded up to a multiple of four, then 48 an entry: 76 + 144 = 220.
    EXPECT_EQ(EntryBlockBytes(), (25 * 3 + 3) / 4 * 4 + 48 * 3);

    const std::vector<uint8_t> vertexBytes = ReadBack(true, 15 * 112);
    const std::vector<uint8_t> indexBytes = ReadBack(false, 33 * 2);
    for (int32_t v = 0; v < 15; ++v) {
        CVertex vertex;
        std::memcpy(&vertex, vertexBytes.data() + v * 112, sizeof(vertex));
        EXPECT_FLOAT_EQ(vertex.m_pos.x, static_cast<float>(v));
        EXPECT_FLOAT_EQ(vertex.m_pos.w, 1.0f);
    }
    std::vector<uint16_t> stored(33);
    std::memcpy(stored.data(), indexBytes.data(), indexBytes.size());
    EXPECT_EQ(stored[0], 0);
    EXPECT_EQ(stored[23], 9);
    // The last pack's own 0, 1, 2 became 10, 11, 12 because ten vertices stand before it.
    EXPECT_EQ(std::vector<uint16_t>(stored.begin() + 24, stored.end()),
              (std::vector<uint16_t>{10, 11, 12, 11, 12, 13, 12, 13, 14}));
    EXPECT_EQ(m_recorder.m_bufPool.m_systemOnly[m_part.m_buffer], 0);
}

TEST_F(MeshPart, ConeCullFlagIsTheLowByteOfAnIntegerW)
{
    struct Case {
        float w;
        uint8_t flag;
    };
    // The fraction is cut and the low byte kept: 258 is 0x102 and gives 2, -1 gives 0xFF.
    // Infinities, NaN and 1e20 have no int value, and converting them directly would be undefined
    // in C++, so 0 is expected.
    const Case cases[] = {{3.7f, 3},
                          {258.0f, 2},
                          {-1.0f, 255},
                          {std::numeric_limits<float>::infinity(), 0},
                          {-std::numeric_limits<float>::infinity(), 0},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {1e20f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        NodePacks packs{3};
        packs.vpack[0].m_cone = CVector(0.0f, 1.0f, 0.0f, c.w);
        // Forced, since the same part is built again for each case.
        ASSERT_EQ(Build(packs, nullptr, 0, 1), 1);
        EXPECT_EQ(m_part.m_cullFlag[0], c.flag);
    }
}

TEST_F(MeshPart, RebuildNeedsForceAndReleaseKeepsTheMarks)
{
    NodePacks packs{4, 3};
    ASSERT_EQ(Build(packs), 1);
    const int32_t slot = m_part.m_buffer;
    // Without force a built part refuses and keeps its slot, its two packs and their 7 vertices.
    EXPECT_EQ(Build(NodePacks{6}), 0);
    EXPECT_EQ(m_part.m_buffer, slot);
    EXPECT_EQ(m_part.m_count, 2);
    EXPECT_EQ(m_part.m_numVertex, 7);

    // With software vertex processing the pool slot has to be marked as system memory only.
    m_window->m_softwareProcessing = 1;
    ASSERT_EQ(Build(NodePacks{6}, nullptr, 0, 1), 1);
    EXPECT_EQ(m_part.m_count, 1);
    EXPECT_EQ(m_part.m_numVertex, 6);
    EXPECT_EQ(m_recorder.m_bufPool.m_systemOnly[m_part.m_buffer], 1);
    // One entry: 25 rounded up to 28, plus 48.
    EXPECT_EQ(EntryBlockBytes(), 28 + 48);

    m_part.Release();
    EXPECT_EQ(m_part.m_buffer, -1);
    EXPECT_EQ(m_part.m_count, 0);
    EXPECT_EQ(m_part.m_tex, nullptr);
    EXPECT_EQ(EntryBlockBytes(), -1);
    // Release drops the buffer and the entries but not the built mark, so even an empty part needs
    // force to be built again.
    EXPECT_EQ(m_part.m_built, 1);
    EXPECT_EQ(Build(packs), 0);
    EXPECT_EQ(Build(packs, nullptr, 0, 1), 1);
    EXPECT_EQ(m_part.m_built, 1);
}

TEST_F(MeshPart, PacksThatDoNotFitAreRefused)
{
    NodePacks badIndex{4};
    // The pack has 4 vertices, so 3 is its highest valid index.
    badIndex.indices[0][1] = 4;
    // Two packs of half the limit add up to exactly 65536 vertices, one more than is accepted.
    std::vector<CVertex> many(CMeshPart::kVertexLimit / 2);
    NodePacks tooMany{1, 1};
    for (CVertexPack& pack : tooMany.vpack) {
        pack.m_numVertex = static_cast<int32_t>(many.size());
        pack.m_vertex = many.data();
    }
    NodePacks noArray{3};
    noArray.vpack[0].m_vertex = nullptr;
    NodePacks negative{3};
    negative.ipack[0].m_num = -3;
    const struct {
        const char* name;
        NodePacks* packs;
        const char* log;
    } cases[] = {
        {"index past the pack", &badIndex, "index 4 of pack 0 is past its 4 vertices"},
        {"65,536 vertices", &tooMany, "65536 vertices do not fit"},
        {"missing array", &noArray, "without their arrays"},
        {"negative count", &negative, "without their arrays"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Build(*c.packs), 0) << c.name;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(m_part.m_buffer, -1) << c.name;
        // A refusal leaves the part unbuilt, which is why the next case needs no force.
        EXPECT_EQ(m_part.m_built, 0) << c.name;
    }
    // One vertex fewer makes 65535, the largest total that fits.
    tooMany.vpack[1].m_numVertex -= 1;
    EXPECT_EQ(Build(tooMany), 1);
    EXPECT_EQ(m_part.m_numVertex, CMeshPart::kVertexLimit - 1);
    EXPECT_EQ(m_part.m_vertexEnd[1], 65535);

    // Even a forced call without packs is turned down before the existing build is given up.
    EXPECT_EQ(m_part.Build(nullptr, nullptr, 0, nullptr, 0, 1, 0, 0, 0), 0);
    EXPECT_EQ(m_part.m_numVertex, CMeshPart::kVertexLimit - 1);
}

TEST_F(MeshPart, TexturesResolveThroughTheManagerAndCanBeReplaced)
{
    NodePacks packs{3, 3, 0, 3};
    packs.vpack[3].m_material = 5;
    CMaterial material[3];
    for (CMaterial& m : material) {
        m.InitFlags();
    }
    std::strcpy(material[0].m_tex1, "body");
    std::strcpy(material[0].m_tex2, "unused");
    std::strcpy(material[0].m_tex3, "gloss");
    std::strcpy(material[1].m_tex2, "face");
    // Before Build there are no entries to fill, so nothing is loaded and the log below starts
    // with the later call.
    EXPECT_EQ(m_part.ResolveTextures(material, 3), 0);
    ASSERT_EQ(Build(packs, material, 3), 1);
    EXPECT_EQ(m_part.ResolveTextures(material, 3), 1);
    EXPECT_EQ(m_recorder.m_loads, (std::vector<std::string>{"body", "gloss", "face"}));
    // Columns are m_tex, m_baseTex and m_tex2. The first name wins over the second ("unused" is
    // not loaded), the second serves where no first was set, and the third fills m_tex2. The empty
    // pack and the one naming material 5 of 3 stay at -1.
    const int16_t expected[4][3] = {{100, 100, 101}, {102, 102, -1}, {-1, -1, -1}, {-1, -1, -1}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_part.m_tex[i], expected[i][0]) << i;
        EXPECT_EQ(m_part.m_baseTex[i], expected[i][1]) << i;
        EXPECT_EQ(m_part.m_tex2[i], expected[i][2]) << i;
    }

    // Only m_tex changes. The base number stays 100, so the original texture can still be named
    // after a replacement.
    m_part.ReplaceTexture(100, 7);
    EXPECT_EQ(m_part.m_tex[0], 7);
    EXPECT_EQ(m_part.m_tex[1], 102);
    m_part.ReplaceTexture(100, 8); // matches the base slot only
    EXPECT_EQ(m_part.m_tex[0], 8);
    // An old number of -1 matches every entry in the part's range.
    m_part.ReplaceTexture(-1, 9);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_part.m_tex[i], 9) << i;
    }
    // Shortening the range shields the entries from m_end on: entry 2 keeps its 9 through both
    // ReplaceTexture and SetTexture.
    m_part.m_end = 2;
    m_part.ReplaceTexture(-1, 4);
    EXPECT_EQ(m_part.m_tex[1], 4);
    EXPECT_EQ(m_part.m_tex[2], 9);
    m_part.SetTexture(1, 5);
    m_part.SetTexture(2, 5);
    m_part.m_end = 4;
    // Entry 4 is one past the last, and the call must change nothing.
    m_part.SetTexture(4, 5);
    EXPECT_EQ(m_part.m_tex[1], 5);
    EXPECT_EQ(m_part.m_tex[2], 9);
    m_part.SetCullFlags(6);
    EXPECT_EQ(m_part.m_cullFlag[3], 6);
}

// The three rows of bones[k] x world, transposed.
void ExpectSkinRows(const CMatrix& bone, const CMatrix& world, const float* rows)
{
    const CMatrix skin = bone.Multiply(world);
    for (int32_t r = 0; r < 3; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            // Reading [c][r] does the transposing; the translation in the matrix's fourth row ends
            // up as the fourth number of each stored row.
            EXPECT_FLOAT_EQ(rows[4 * r + c], skin.m[c][r]) << r << "," << c;
        }
    }
}

TEST_F(MeshPart, PaletteModeKeepsAtMost256ClearedEntries)
{
    NodePacks packs{3, 3, 3, 3};
    // A nonzero skin value on one pack is enough to put the whole part into palette mode.
    packs.vpack[0].m_skin = 0x101;
    for (int32_t b = 0; b < 8; ++b) {
        // Only the low part of a bone number is kept: 0x70015 for the last one is stored as 21.
        packs.vpack[1].m_bone[b] = 0x70000 + 3 * b;
    }
    ASSERT_EQ(Build(packs), 1);
    EXPECT_EQ(m_part.m_skinPalette, 1);
    // The palette takes 256 x 48 = 12288 bytes. Each of the four entries takes 89: the usual 25 +
    // 48 and 16 more for its eight bone indices.
    EXPECT_EQ(EntryBlockBytes(), 12288 + 89 * 4);
    EXPECT_EQ(m_part.m_boneIndex[1][7], 21);
    for (int32_t k = 0; k < CMeshPart::kPaletteSize; ++k) {
        EXPECT_FLOAT_EQ(m_part.m_palette[k][2].w, 0.0f);
    }

    std::vector<CMatrix> bones(300);
    for (size_t k = 0; k < bones.size(); ++k) {
        bones[k].SetIdentity().SetTranslation(CVector(static_cast<float>(k), 2.0f, 3.0f));
    }
    CMatrix world;
    world.SetIdentity().ScaleRows(2.0f, 1.0f, 1.0f).SetTranslation(CVector(0.0f, 0.0f, 5.0f));
    const size_t before = Recorded().size();
    // 300 matrices are offered and the palette holds 256, so the rest are ignored. The results
    // stay in the part's memory, hence no new device command.
    EXPECT_EQ(m_part.SetBoneMatrices(bones.data(), 300, world), 1);
    EXPECT_EQ(Recorded().size(), before);
    ExpectSkinRows(bones[255], world, &m_part.m_palette[255][0].x);
    // The bone is applied before the world, so its x of 255 is doubled by the world's scale to
    // 510.
    EXPECT_FLOAT_EQ(m_part.m_palette[255][0].w, 2.0f * 255.0f);

    m_part.Release();
    EXPECT_EQ(m_part.SetBoneMatrices(bones.data(), 3, world), 0);
}

TEST_F(MeshPart, DirectModeUploadsAtMost24BonesFromC11)
{
    NodePacks packs{3};
    ASSERT_EQ(Build(packs), 1);
    std::vector<CMatrix> bones(30);
    for (size_t k = 0; k < bones.size(); ++k) {
        bones[k].SetIdentity().SetTranslation(CVector(1.0f, static_cast<float>(k), 0.0f));
    }
    CMatrix world;
    world.SetIdentity().SetTranslation(CVector(0.0f, 0.0f, 9.0f));
    const size_t before = Recorded().size();
    // Without skinned packs the matrices go straight to shader registers: 30 are cut to 24, at
    // three registers each, which makes the 72 in one command.
    EXPECT_EQ(m_part.SetBoneMatrices(bones.data(), 30, world), 1);
    const std::vector<stCueCommand> commands = Recorded();
    ASSERT_EQ(commands.size(), before + 1);
    const stCueCommand& upload = commands.back();
    EXPECT_EQ(upload.kind, 10);
    EXPECT_EQ(static_cast<int32_t>(upload.w[0]), CMeshPart::kBoneRegister);
    EXPECT_EQ(static_cast<int32_t>(upload.w[2]), 72);
    const auto* registers = CuePointer<const float>(upload.w[1]);
    ExpectSkinRows(bones[0], world, registers);
    // A bone takes 12 floats, so the last one uploaded starts at 23 * 12 = 276.
    ExpectSkinRows(bones[23], world, registers + 23 * 12);
    EXPECT_EQ(m_part.SetBoneMatrices(bones.data(), 0, world), 0);

    CVector lights[4];
    float ranges[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // With no light found the arrays are still filled: positions are put far away at y = -30000
    // and the ranges of 1 become 0.
    EXPECT_EQ(m_part.GetNearLights(CVector(), lights, ranges), 0);
    EXPECT_FLOAT_EQ(lights[3].y, -30000.0f);
    EXPECT_FLOAT_EQ(lights[3].w, 1.0f);
    EXPECT_FLOAT_EQ(ranges[2], 0.0f);
}

// Runs outside the fixture, so no window or device has been started; Build must answer 0 and leave
// neither a pool slot nor an entry block.
TEST(MeshPartWithoutDevice, BuildsNothing)
{
    NodePacks packs{3};
    CMeshPart part;
    EXPECT_EQ(part.Build(packs.vpack.data(), packs.ipack.data(), 1, nullptr, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(part.m_buffer, -1);
    EXPECT_EQ(part.m_materialid, nullptr);
}

} // namespace
