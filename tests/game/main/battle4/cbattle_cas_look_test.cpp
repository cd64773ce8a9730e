/*
 * Checks the script instructions that steer the camera's look targets and clip planes and those
 * that flag parts of the map model. Start resets a marker, appends an instruction that sets it and
 * runs the script, so Went tells whether the operands before it were decoded to their full length.
 * The effects themselves are read from the camera in the global object and from a small node tree
 * the test hangs into the battle map. Because that camera is shared state, its target list is
 * cleared before and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"
#include "support/battle_script_fixture.h"
#include "system/log_capture.h"

namespace {

// Actor 4 runs each script; `cas_keep_positions 1` at the end shows that
// every instruction before it was stepped over correctly.
class ScriptLookOps : public BattleScriptTest {
protected:
    void SetUp() override
    {
        BattleScriptTest::SetUp();
        m_battle->m_fSubStepTime = kSubStep;
        m_g->m_Camera.Init(&m_g->m_SaveData.m_Camera);
        m_g->m_Camera.LookingTgt_Clear();
    }
    void TearDown() override
    {
        m_g->m_Camera.LookingTgt_Clear();
        // A test may have pointed the map at a node tree on its own stack, which is gone by now.
        // The pointer is dropped before the base class tears the battle down.
        m_battle->m_BattleMap.m_pRoot = nullptr;
        BattleScriptTest::TearDown();
    }
    std::string Start(const std::string& text)
    {
        // Clearing the marker first means a value of 1 can come just from this script and not from
        // an earlier one in the same test.
        m_battle->m_wKeepPositions = 0;
        const BattleScriptCode code = Load(4, {text + "\ncas_keep_positions 1\ncas_end"});
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    }
    bool Went() const { return m_battle->m_wKeepPositions == 1; }
    int LookTargets() const { return m_g->m_Camera.m_nLookTargets; }
};

} // namespace

TEST_F(ScriptLookOps, LookAddTakesActorsBelow20AndEveryTarget)
{
    // Number 20 is refused, 255 adds actor 4 itself and 252 adds the three targets in list order,
    // which makes 1 + 3 = 4 entries with actor 10 last. Sizes are given in thousandths, so 1500
    // becomes 1.5.
    SetTargets(4, {8, 9, 10});
    const std::string log = Start("cas_cam_look_add 20 \"head\" 1000\n"
                                  "cas_cam_look_add 255 \"head\" 1500\n"
                                  "cas_cam_look_add 252 \"body\" 500");
    EXPECT_TRUE(Went()) << log;
    ASSERT_EQ(LookTargets(), 4) << "20 adds nothing";
    const auto& first = m_g->m_Camera.m_aLookTarget[0];
    EXPECT_EQ(first.m_wKey, 4);
    EXPECT_STREQ(first.m_szName, "head");
    EXPECT_FLOAT_EQ(first.m_fSize, 1.5f);
    EXPECT_EQ(m_g->m_Camera.m_aLookTarget[3].m_wKey, 10);

    Start("cas_cam_look_clear");
    EXPECT_EQ(LookTargets(), 0);
}

TEST_F(ScriptLookOps, ClipPlanesFallBackToTheirDefaults)
{
    // Planes are given in thousandths: 250500 is 250.5 and 500 is 0.5. A near value of 0 selects
    // 10 and a far value of -1 selects 400.
    Start("cas_cam_clip 0 250500");
    EXPECT_FLOAT_EQ(m_g->m_Camera.m_pParam->m_fNear, 10.0f);
    EXPECT_FLOAT_EQ(m_g->m_Camera.m_pParam->m_fFar, 250.5f);
    Start("cas_cam_clip 500 -1");
    EXPECT_FLOAT_EQ(m_g->m_Camera.m_pParam->m_fNear, 0.5f);
    EXPECT_FLOAT_EQ(m_g->m_Camera.m_pParam->m_fFar, 400.0f);
}

TEST_F(ScriptLookOps, LookFrameOnANumberOutsideTheActorsLeavesTheCamera)
{
    std::string log = Start("cas_cam_look_frame 30 \"head\" 500");
    EXPECT_TRUE(Went());
    EXPECT_NE(log.find("names no actor"), std::string::npos) << log;
    EXPECT_FALSE(m_g->m_Camera.IsChannelBusy(0));

    // The name of 130 characters is cut to 127 for use, yet the script must move on by the full
    // text, or the marker would be decoded from the middle of the name.
    log = Start("cas_cam_look_frame 6 \"" + std::string(130, 'h') + "\" 500");
    EXPECT_TRUE(Went());
    EXPECT_NE(log.find("cut to 127"), std::string::npos) << log;
}

TEST_F(ScriptLookOps, ModelAnimeStepsOverBothNamesAndFlagsOnlyWithOne)
{
    // The number after the first name decides whether a second name follows: with 2 one is read,
    // with 0 or 3 none is. Reading the wrong number of names would make the marker instruction
    // unreachable.
    Start("cas_model_anime 0 \"gear\" 2 0 \"turn\"");
    EXPECT_TRUE(Went()) << "no map model: both names stepped over";

    CModelNode root;
    CModelNode* gear = root.AddChild("gear", -1);
    ASSERT_NE(gear, nullptr);
    CModelNode* cog = gear->AddChild("cog", -1);
    ASSERT_NE(cog, nullptr);
    // The tree is root, gear, cog. Naming gear flags it and the node below it, while its parent
    // stays as it was.
    m_battle->m_BattleMap.m_pRoot = &root;
    Start("cas_model_anime 0 \"gear\" 0 0");
    EXPECT_EQ(gear->m_flags & 0x20, 0u) << "option 0 changes nothing";
    Start("cas_model_anime 0 \"gear\" 0 1");
    EXPECT_NE(gear->m_flags & 0x20, 0u);
    EXPECT_NE(cog->m_flags & 0x20, 0u) << "the whole tree";
    EXPECT_EQ(root.m_flags & 0x20, 0u);
    // Neither an unknown node name nor the kind 3 may stop the script.
    Start("cas_model_anime 0 \"none\" 0 1\ncas_model_anime 0 \"gear\" 3 1");
    EXPECT_TRUE(Went());
}

TEST_F(ScriptLookOps, OnlyDecodingStepsOverEveryLookOp)
{
    // While just decoding, the instructions consume their operands but leave the camera alone. The
    // thread having stopped shows that the script was followed to its end.
    m_battle->m_bDecodeOnly = 1;
    Start("cas_cam_look_frame 6 \"head\" 500\ncas_cam_look_add 6 \"head\" 1000\n"
          "cas_cam_look_move 500 1000 2000\ncas_cam_clip 1000 2000\ncas_cam_pitch 30 100\n"
          "cas_model_anime 0 \"gear\" 2 0 \"turn\"\ncas_cam_look_clear");
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    EXPECT_EQ(LookTargets(), 0);
    EXPECT_FALSE(m_g->m_Camera.IsChannelBusy(6));
}
