/*
 * Checks that baking a model's light writes six bytes per index, three from the vertex's first
 * colour and three from its second, and that the map-wide bake packs such runs into a file behind
 * a table of offsets. One two-node model serves throughout: fans of 4 and 5 vertices give 6 + 9 =
 * 15 indices, so one bake takes 90 bytes. The first fixture bakes into a plain memory buffer; the
 * second starts the global object, loads the model as map and as placed object, and unpacks the
 * written file. Node lists are built after loading because the bake works from the listed nodes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "support/it3_chunk_builders.h"
#include "support/load_it3_fixture.h"
#include "support/null_global_fixture.h"
#include "support/temp_root.h"
#include "system/file_system.h"
#include "system/le_bytes.h"
#include "system/lzcodec.h"

namespace {

// A triangle fan of `count` vertices and its indices.
std::vector<CVertex> FanVertices(int count)
{
    std::vector<CVertex> v;
    for (int i = 0; i < count; ++i) {
        v.emplace_back(static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
    }
    return v;
}

std::vector<uint32_t> FanIndices(int count)
{
    std::vector<uint32_t> x;
    // Gives (count - 2) x 3 indices: 4 vertices make 0,1,2 and 0,2,3. Comparing i + 1 with the
    // count leaves the list empty for counts 0 to 2, where an unsigned count - 1 would wrap at 0.
    for (uint32_t i = 1; i + 1 < static_cast<uint32_t>(count); ++i) {
        x.insert(x.end(), {0u, i, i + 1});
    }
    return x;
}

// A root of 4 and a child of 5 fan vertices; vertex 0 of each carries the
// colours the tests read back.
It3Writer TwoNodeModel()
{
    std::vector<CVertex> root = FanVertices(4);
    // The three channels differ, so a swapped order would show in the baked bytes, and the full
    // blue tells the first colour's scale of 128 from the second's 127.
    root[0].m_color.Set4(0.5f, 0.25f, 1.0f, 1.0f);
    root[0].m_color2.Set4(1.0f, 0.0f, 1.0f, 1.0f);
    std::vector<CVertex> kid = FanVertices(5);
    kid[0].m_color.Set4(0.0f, 1.0f, 0.5f, 1.0f);
    kid[0].m_color2.Set4(0.0f, 1.0f, 0.0f, 1.0f);
    It3Writer w;
    w.Info("root").Children({"kid"}).Chunk("RTYP", it3chunk::RenderType(8));
    w.Mesh("VPA8", root, FanIndices(4));
    w.Info("kid").Chunk("RTYP", it3chunk::RenderType(8)).Mesh("VPA8", kid, FanIndices(5));
    return w;
}

// The root's first index: colour (0.5, 0.25, 1.0) x 128, second (1, 0, 1) x 127.
const std::vector<uint8_t> kRootFirstIndex = {64, 32, 128, 127, 0, 127};

class ModelLightBake : public LoadIt3Test {
protected:
    void LoadTwoNodes()
    {
        ASSERT_EQ(Load("bake.it3", TwoNodeModel()), 1);
        ASSERT_EQ(m_root->BuildNodeLists(nullptr, 0, 0, 0), 1);
        // Both nodes must be listed, or the byte counts the tests expect would not hold.
        ASSERT_EQ(m_root->m_numlist1, 2);
    }

    // The 0xEE fill marks bytes the bake has not touched, so a write past its data can be seen.
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(1024, 0xEE);
};

TEST_F(ModelLightBake, SixBytesPerIndexFromEachDrawableNode)
{
    LoadTwoNodes();
    uint8_t* cursor = m_buffer.data();
    // The cursor goes in by address and comes back just past the written data, so its distance
    // from the start is the baked size.
    ASSERT_EQ(CGlobal::BurnModelLight(&cursor, m_buffer.data() + m_buffer.size(), m_root), 1);
    // 6 + 9 fan indices.
    ASSERT_EQ(cursor - m_buffer.data(), 6 * 15);
    // Index 0 of the root names its vertex 0: colour x 128, second x 127.
    const std::vector<uint8_t> first(m_buffer.begin(), m_buffer.begin() + 6);
    EXPECT_EQ(first, kRootFirstIndex);
    // The child's data follows the root's six indices.
    const std::vector<uint8_t> kid(m_buffer.begin() + 36, m_buffer.begin() + 42);
    EXPECT_EQ(kid, (std::vector<uint8_t>{0, 128, 64, 0, 127, 0}));
    // Bytes 0 to 89 are the bake; byte 90 is the first that must keep the fill.
    EXPECT_EQ(m_buffer[90], 0xEE);
}

TEST_F(ModelLightBake, ANodeListedTwiceIsBakedOnce)
{
    LoadTwoNodes();
    // The root takes the child's place in the list, so both entries name the same node. Its 6
    // indices give 36 bytes once, not 72.
    m_root->m_list1[1] = m_root;
    uint8_t* cursor = m_buffer.data();
    ASSERT_EQ(CGlobal::BurnModelLight(&cursor, m_buffer.data() + m_buffer.size(), m_root), 1);
    EXPECT_EQ(cursor - m_buffer.data(), 6 * 6);
}

TEST_F(ModelLightBake, DataPastTheEndIsNotBaked)
{
    LoadTwoNodes();
    uint8_t* cursor = m_buffer.data();
    testing::internal::CaptureStderr();
    // The end lies one byte short of the 90 needed: the root's 36 bytes would fit, the child's 54
    // would not.
    EXPECT_EQ(CGlobal::BurnModelLight(&cursor, m_buffer.data() + 6 * 15 - 1, m_root), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("pass the end of the buffer"), std::string::npos) << log;
    // A failed bake leaves the cursor at the start, even though the root alone had room.
    EXPECT_EQ(cursor, m_buffer.data());
}

// The global object with the two-node model loaded as its map and placed
// objects the tests set, inside a temporary data root and user folder.
class MapLightBake : public NullGlobalTest {
protected:
    void SetUp() override
    {
        // The temporary root is entered first, as the relative model directory and the file
        // written below are resolved inside it.
        ASSERT_TRUE(m_temp.Enter());
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1);
        m_g->m_Window.SetModelDir("./data/model/");
        m_g->m_Window.SetUserDir(m_temp.m_userDir.c_str());
        const It3Writer model = TwoNodeModel();
        const std::vector<uint8_t>& bytes = model.Bytes();
        m_temp.WriteFile("data/model/bake.it3", std::string(bytes.begin(), bytes.end()));
        CMapModel& map = m_g->m_Map;
        ASSERT_EQ(LoadIt3(&map, "bake.it3", 0, 0, 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(map.BuildNodeLists(nullptr, 0, 0, 0), 1);
        // The map is its own root node here, which TearDown undoes after the release.
        map.m_pRoot = &map;
        m_object = NewModelNode("object");
        ASSERT_EQ(LoadIt3(m_object, "bake.it3", 0, 0, 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(m_object->BuildNodeLists(nullptr, 0, 0, 0), 1);
        // The packed write needs the file system's codec buffers.
        FileSystemInit();
    }
    void TearDown() override
    {
        CMapModel& map = m_g->m_Map;
        // The object array belongs to m_objects, so the map drops its pointer and count before it
        // is released.
        map.m_OPS.m_pObject = nullptr;
        map.m_OPS.m_nObject = 0;
        map.Release(1);
        map.m_pRoot = nullptr;
        m_object->Release(1);
        DeleteModelNode(m_object);
        FileBuffersRelease();
        NullGlobalTest::TearDown();
        m_temp.Leave();
    }
    void PlaceObjects(int count)
    {
        // The map borrows the vector's storage, so a test can still set m_pModel through m_objects
        // afterwards, but resizing the vector would leave the map with a stale pointer. The count
        // is stored in a byte, which limits it to 255.
        m_objects.assign(static_cast<size_t>(count), stObject{});
        for (stObject& object : m_objects) {
            object.m_mWorld.SetIdentity();
        }
        m_g->m_Map.m_OPS.m_pObject = m_objects.data();
        m_g->m_Map.m_OPS.m_nObject = static_cast<uint8_t>(count);
    }
    // The unpacked contents of the written file.
    std::vector<uint8_t> ReadVcp(const std::string& name) const
    {
        const std::string file = m_temp.ReadFile("user/" + name);
        EXPECT_GE(file.size(), 12u);
        // EXPECT_GE does not stop the function, so a short file has to return here before its
        // header words are read.
        if (file.size() < 12) {
            return {};
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
        // The first word holds the size of all that follows it. The packed data starts at byte 4
        // with its own unpacked size, and LZUnpack is given that word too.
        EXPECT_EQ(ReadLE32(bytes), file.size() - 4);
        std::vector<uint8_t> out(ReadLE32(bytes + 4));
        EXPECT_EQ(LZUnpack(bytes + 4, out.data(), static_cast<uint32_t>(file.size() - 4),
                           static_cast<uint32_t>(out.size())),
                  out.size());
        return out;
    }

    TempRoot m_temp;
    CModelNode* m_object = nullptr;
    std::vector<stObject> m_objects;
};

TEST_F(MapLightBake, TheFileHoldsTheOffsetsAndEachModelsColours)
{
    PlaceObjects(2);
    m_objects[1].m_pModel = m_object;
    testing::internal::CaptureStderr();
    const int written = m_g->BurnMapLight(&m_g->m_Map, "cclm/map4/test_00.vcp");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(written, 1) << log;
    EXPECT_NE(log.find("---- time [BurnMapLight - map] 00:00:"), std::string::npos) << log;
    EXPECT_NE(log.find("---- time [BurnMapLight - obj] 00:00:"), std::string::npos) << log;

    const std::vector<uint8_t> vcp = ReadVcp("cclm/map4/test_00.vcp");
    // The table, the map's 15 indices and the object's.
    ASSERT_EQ(vcp.size(), 260u + 2 * 6 * 15);
    // The table has 260 / 4 = 65 words: word 0 for the map and word 1 + i for object i. Object 1
    // is therefore word 2, whose data starts at 260 + 90 = 350, while object 0 has no model and
    // keeps offset 0.
    EXPECT_EQ(ReadLE32(vcp.data()), 260u);
    EXPECT_EQ(ReadLE32(vcp.data() + 4), 0u);
    EXPECT_EQ(ReadLE32(vcp.data() + 8), 260u + 6 * 15);
    EXPECT_EQ(ReadLE32(vcp.data() + 12), 0u);
    EXPECT_EQ(std::vector<uint8_t>(vcp.begin() + 260, vcp.begin() + 266), kRootFirstIndex);
    EXPECT_EQ(std::vector<uint8_t>(vcp.begin() + 350, vcp.begin() + 356), kRootFirstIndex);
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(m_temp.m_userDir + "/cclm/map4/test_00.vcp.tmp"));
}

TEST_F(MapLightBake, ObjectsPastSixtyFourAreNotBaked)
{
    PlaceObjects(66);
    // Objects 63 and 64 lie on either side of the limit, and both have a model, so only the limit
    // can keep the second one out.
    m_objects[63].m_pModel = m_object;
    m_objects[64].m_pModel = m_object;
    testing::internal::CaptureStderr();
    const int written = m_g->BurnMapLight(&m_g->m_Map, "test_01.vcp");
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(written, 1) << log;
    EXPECT_NE(log.find("66 objects, those past 64 are not baked"), std::string::npos) << log;
    const std::vector<uint8_t> vcp = ReadVcp("test_01.vcp");
    ASSERT_EQ(vcp.size(), 260u + 2 * 6 * 15);
    // Object 63 uses word 64, the last of the table. Object 64 would need the word at byte 260,
    // where the map's colours begin.
    EXPECT_EQ(ReadLE32(vcp.data() + 4 * 64), 260u + 6 * 15);
}

} // namespace
