#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "menu/menu_fixture.h"
#include "support/model_root_test.h"
#include "system/log_capture.h"

namespace {

class VisualNames : public StartedWindowTest {
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        m_g->m_Window.SetDataRoot("./data");
        // Three 8-byte records: a name ended by spaces, a full one, one
        // ended by a NUL.
        m_temp.WriteFile("data/data_3rd/visual/dt24.txt",
                         std::string("vis00   ") + "visual01" + std::string("v2\0\0\0\0\0\0", 8));
    }
};

TEST_F(VisualNames, NamesComeFromTheTableAndBadIdsAreRefused)
{
    const struct {
        uint32_t id;
        int answer;
        const char* name;
    } cases[] = {{0x240000, 1, "vis00.itp"},
                 {0x240001, 1, "visual01.itp"},
                 {0x240002, 1, "v2.itp"},
                 {0x240003, -1, nullptr},
                 {0x23FFFF, -1, nullptr},
                 {0xFFFFFFFF, -1, nullptr}};
    for (const auto& c : cases) {
        char name[CGlobal::kVisualNameBytes] = "unchanged";
        int answer = 0;
        const std::string log =
            Capture([&] { answer = m_g->LoadVisualTextureName(name, c.id); }).log;
        EXPECT_EQ(answer, c.answer) << std::hex << c.id << log;
        if (c.name != nullptr) {
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_NE(log.find("CGlobal::LoadVisualTextureName"), std::string::npos) << log;
        }
    }
    EXPECT_EQ(Capture([&] { EXPECT_EQ(m_g->LoadVisualTexture(0x240009), -1); }).log.empty(),
              false);
}

class NodePrefix : public ModelRootTest {};

TEST_F(NodePrefix, FindsTheNameWithoutItsPrefix)
{
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "root", nullptr), m_root);
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "pc_root", "pc_"), m_root);
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "pc_root", nullptr), nullptr)
        << "a null prefix answers the failed find";
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "xx_root", "pc_"), nullptr);
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "pc_none", "pc_"), nullptr);
}

} // namespace
