#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"
#include "support/it3_chunk_builders.h"
#include "support/load_it3_fixture.h"

namespace {

class ModelLightBake : public LoadIt3Test {
protected:
    // A root of 4 and a child of 5 fan vertices; vertex 0 of each carries
    // the colours the test reads back.
    void LoadTwoNodes()
    {
        std::vector<CVertex> root = Vertices(4);
        root[0].m_color.Set4(0.5f, 0.25f, 1.0f, 1.0f);
        root[0].m_color2.Set4(1.0f, 0.0f, 1.0f, 1.0f);
        std::vector<CVertex> kid = Vertices(5);
        kid[0].m_color.Set4(0.0f, 1.0f, 0.5f, 1.0f);
        kid[0].m_color2.Set4(0.0f, 1.0f, 0.0f, 1.0f);
        It3Writer w;
        w.Info("root").Children({"kid"}).Chunk("RTYP", it3chunk::RenderType(8));
        w.Mesh("VPA8", root, Fan(4));
        w.Info("kid").Chunk("RTYP", it3chunk::RenderType(8)).Mesh("VPA8", kid, Fan(5));
        ASSERT_EQ(Load("bake.it3", w), 1);
        ASSERT_EQ(m_root->BuildNodeLists(nullptr, 0, 0, 0), 1);
        ASSERT_EQ(m_root->m_numlist1, 2);
    }

    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(1024, 0xEE);
};

TEST_F(ModelLightBake, SixBytesPerIndexFromEachDrawableNode)
{
    LoadTwoNodes();
    uint8_t* cursor = m_buffer.data();
    ASSERT_EQ(CGlobal::BurnModelLight(&cursor, m_buffer.data() + m_buffer.size(), m_root), 1);
    // 6 + 9 fan indices.
    ASSERT_EQ(cursor - m_buffer.data(), 6 * 15);
    // Index 0 of the root names its vertex 0: colour x 128, second x 127.
    const std::vector<uint8_t> first(m_buffer.begin(), m_buffer.begin() + 6);
    EXPECT_EQ(first, (std::vector<uint8_t>{64, 32, 128, 127, 0, 127}));
    // The child's data follows the root's six indices.
    const std::vector<uint8_t> kid(m_buffer.begin() + 36, m_buffer.begin() + 42);
    EXPECT_EQ(kid, (std::vector<uint8_t>{0, 128, 64, 0, 127, 0}));
    EXPECT_EQ(m_buffer[90], 0xEE);
}

TEST_F(ModelLightBake, ANodeListedTwiceIsBakedOnce)
{
    LoadTwoNodes();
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
    EXPECT_EQ(CGlobal::BurnModelLight(&cursor, m_buffer.data() + 6 * 15 - 1, m_root), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("pass the end of the buffer"), std::string::npos) << log;
    EXPECT_EQ(cursor, m_buffer.data());
}

} // namespace
