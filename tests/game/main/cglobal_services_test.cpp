/*
 * Checks three services of the global object: texture names read from a table file, the protection
 * and timed release of textures, and the search for a model node by a prefixed name. Refused ids
 * are recognised by their answer together with the captured log. Texture releases are only
 * requested by the calls under test and happen when the deferred requests run, so those tests look
 * both before and after that pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "menu/menu_fixture.h"
#include "support/model_root_test.h"
#include "system/log_capture.h"

namespace {

// Writes the table file under the data root that the started window is given, so the base set-up
// has to come first.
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
    // The upper part of the id picks the file, 0x24 for dt24.txt, and the lower part the record.
    // Index 3 is one past the three records written.
    const struct {
        uint32_t id;
        int answer;
        const char* name;
    } cases[] = {{0x240000, 1, "vis00.itp"}, {0x240001, 1, "visual01.itp"},
                 {0x240002, 1, "v2.itp"},    {0x240003, -1, nullptr},
                 {0x23FFFF, -1, nullptr},    {0xFFFFFFFF, -1, nullptr}};
    for (const auto& c : cases) {
        char name[CGlobal::kVisualNameBytes] = "unchanged";
        int answer = 0;
        // The call runs inside the capture, so both its answer and what it logged are at hand.
        const std::string log =
            Capture([&] { answer = m_g->LoadVisualTextureName(name, c.id); }).log;
        EXPECT_EQ(answer, c.answer) << std::hex << c.id << log;
        if (c.name != nullptr) {
            EXPECT_STREQ(name, c.name);
        } else {
            EXPECT_NE(log.find("CGlobal::LoadVisualTextureName"), std::string::npos) << log;
        }
    }
    EXPECT_EQ(Capture([&] { EXPECT_EQ(m_g->LoadVisualTexture(0x240009), -1); }).log.empty(), false);
}

using TexturesAndCaptures = StartedWindowTest;

TEST_F(TexturesAndCaptures, ProtectionLevelsAreRead)
{
    const int32_t slot = m_g->m_TexMgr.CreateTexture("guarded", 8, 8, nullptr, nullptr, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(m_g->IsTexProtected(slot), 0);
    m_g->m_TexMgr.SetProtect(slot, 3, 1);
    EXPECT_EQ(m_g->IsTexProtected(slot), 3);
    m_g->m_TexMgr.SetProtect(slot, 3, 0);
    EXPECT_EQ(m_g->IsTexProtected(slot), 0);
    // Slots outside the table read as unprotected, the same answer as a live slot without a level.
    EXPECT_EQ(m_g->IsTexProtected(-1), 0);
    EXPECT_EQ(m_g->IsTexProtected(1 << 20), 0);
    m_g->m_TexMgr.Release(slot, 0);
}

// The captures are released at the end of the frame when forced, switched
// off or not asked for; an effect asking keeps the current one.
TEST_F(TexturesAndCaptures, HeatHazeCapturesAreReleasedUnlessAnEffectAsks)
{
    // Being forced or switched off wins over an effect asking, so only the last row keeps its
    // capture.
    const struct {
        int32_t force;
        uint8_t off;
        uint8_t asked;
        bool released;
    } cases[] = {{1, 0, 1, true}, {0, 1, 1, true}, {0, 0, 0, true}, {0, 0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.force << " " << int{c.off} << " " << int{c.asked});
        const int32_t a = m_g->m_TexMgr.CreateTexture("SHIMMER0", 8, 8, nullptr, nullptr, 0);
        const int32_t b = m_g->m_TexMgr.CreateTexture("SHIMMER1", 8, 8, nullptr, nullptr, 0);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        m_g->m_Shimmer.m_anTex[0] = a;
        m_g->m_Shimmer.m_anTex[1] = b;
        m_g->m_Debug.m_bShimmerOff = c.off;
        m_g->m_EffectMngr.m_bHazeDrawn = c.asked;
        Capture([&] { m_g->UpdateShimmerCapture(c.force); });
        // Kept, the current capture stays and the other is captured anew.
        EXPECT_EQ(m_g->m_Shimmer.m_anTex[0], c.released ? -1 : a);
        // True in both outcomes: released, the entry no longer names the old texture; kept, a new
        // capture has replaced it. That is why the old second texture is gone in every case below.
        EXPECT_NE(m_g->m_Shimmer.m_anTex[1], b);
        EXPECT_TRUE(m_g->m_TexMgr.IsLive(a)) << "released only at the end of the frame";
        m_g->RunDeferredRequests();
        EXPECT_EQ(m_g->m_TexMgr.IsLive(a), !c.released);
        EXPECT_FALSE(m_g->m_TexMgr.IsLive(b));
        m_g->m_Debug.m_bShimmerOff = 0;
        m_g->m_EffectMngr.m_bHazeDrawn = 0;
        // A forced release and one more pass drop whatever this case left, so the next one does
        // not inherit its captures.
        m_g->UpdateShimmerCapture(1);
        m_g->RunDeferredRequests();
    }
}

// Uses the fixture's model, whose root node is found under the name "root".
class NodePrefix : public ModelRootTest {};

TEST_F(NodePrefix, FindsTheNameWithoutItsPrefix)
{
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "root", nullptr), m_root);
    // The full name is not in the model, so the prefix is cut off and "root" is searched for. The
    // cases below fail because there is no prefix to cut, because the name starts differently, or
    // because the rest is unknown too.
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "pc_root", "pc_"), m_root);
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "pc_root", nullptr), nullptr)
        << "a null prefix answers the failed find";
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "xx_root", "pc_"), nullptr);
    EXPECT_EQ(CGlobal::FindNodeWithPrefix(m_root, "pc_none", "pc_"), nullptr);
}

} // namespace
