/*
 * Tests the functions a scene file names for its pre-init, init and reinit sections, and the
 * choice of field music that follows. LoadScene builds a file in memory with five small functions,
 * and each test picks which of them the sections call, with 0xFF for none. The functions leave
 * their trace in save flags or in the log, so a test runs a section and then looks there.
 * ReinitSec only moves the stage on to 2; the music step, ReinitSec2, is called directly by the
 * last two tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/scn_file.h"
#include "support/log_lines.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"
#include "support/script_scene_fixture.h"
#include "system/log_capture.h"

namespace {

// An assembly error fails the test without stopping it, and the bytes are returned either way.
// `base` is the address the text is assembled for; the looping functions pass one because they
// jump to a label.
std::vector<uint8_t> Code(const std::string& text, uint32_t base = 0)
{
    const ScenarioCode code = AssembleScenario(text, base);
    EXPECT_TRUE(code.error.empty()) << code.error;
    return code.bytes;
}

class InitSections : public ScriptSceneTest {
protected:
    // A scene whose header names BGM 40 and whose functions are:
    // 0 sets flag 1, 1 flag 2, 2 flag 3, 3 loops setting flag 4 without
    // yielding.
    void LoadScene(uint8_t preInit, uint8_t init, uint8_t reinit)
    {
        ScnFileBuilder b;
        b.bgm = 40;
        b.preInitFunction = preInit;
        b.entries[0].initSlot = 0;
        b.entries[0].initFunction = init;
        b.entries[0].reinitSlot = 0;
        b.entries[0].reinitFunction = reinit;
        b.Function(Code("set_flag 1\nend"));
        b.Function(Code("set_flag 2\nend"));
        b.Function(Code("set_flag 3\nend"));
        // The goto is resolved against 0x800 and the spec carries the same 0x800; change one and
        // the other must follow.
        b.functions.push_back(ScnFunctionSpec{Code("top:\nset_flag 4\ngoto top", 0x800), 0x800});
        // 4 loops over a name record that does not exist.
        b.functions.push_back(
            ScnFunctionSpec{Code("top:\nset_chr_data 0 1 9999\ngoto top", 0x900), 0x900});
        LoadBytes(0, b.Build());
        Script().m_dwEntry = scn::kHeaderSize;
    }
    bool Flag(uint16_t n) { return m_g->m_SaveData.TestFlag(n) != 0; }
};

TEST_F(InitSections, EachSectionRunsItsFunctionToItsEnd)
{
    LoadScene(0, 1, 2);
    Script().PreInit();
    EXPECT_TRUE(Flag(1));
    EXPECT_FALSE(Flag(2));
    Script().InitSection();
    EXPECT_TRUE(Flag(2));
    EXPECT_EQ(m_g->m_abSectionMark[0], 0) << "the init mark is set only while the function runs";
    Script().ReinitSec();
    EXPECT_TRUE(Flag(3));
    EXPECT_EQ(m_g->m_abSectionMark[1], 0);
    EXPECT_EQ(m_g->m_nReinitStage, 2) << "the field's next step runs ReinitSec2";
}

TEST_F(InitSections, NoFunctionNamedRunsNothing)
{
    LoadScene(0xFF, 0xFF, 0xFF);
    Script().PreInit();
    Script().InitSection();
    Script().ReinitSec();
    for (uint16_t n = 1; n <= 3; ++n) {
        EXPECT_FALSE(Flag(n)) << n;
    }
}

TEST_F(InitSections, FunctionLoopingWithoutYieldIsCutOff)
{
    LoadScene(3, 0xFF, 0xFF);
    // Function 3 has no end of its own, so this call comes back only because the run is cut off.
    const std::string log = Capture([&] { Script().PreInit(); }).log;
    EXPECT_TRUE(Flag(4));
    EXPECT_NE(log.find("without a yield"), std::string::npos) << log;
}

TEST_F(InitSections, AFaultInALoopingFunctionIsSaidOnceAndCountedAtTheScenesEnd)
{
    LoadScene(4, 0xFF, 0xFF);
    const std::string log = Capture([&] {
                                Script().PreInit();
                                Script().m_ScriptFaults.Close("scene");
                            }).log;
    // The loop faults 32769 times: the first is written at once, the other 32768 are held until
    // Close writes them as one count. Both lines contain the searched text, hence 2.
    EXPECT_EQ(CountOf(log, "no name record 9999"), 2u) << "the line and its count: " << log;
    EXPECT_EQ(CountOf(log, "repeated 32768 more times: scp_set_chr_data: no name record 9999"), 1u)
        << log;
}

TEST_F(InitSections, ReinitSec2ChoosesOverrideThenReplacementThenHeader)
{
    LoadScene(0xFF, 0xFF, 0xFF);
    CSSaveData& save = m_g->m_SaveData;
    Script().SetBgmReplace(0, 0);
    EXPECT_EQ(Script().ReinitSec2(1), 40);
    Script().SetBgmReplace(40, 41);
    std::string log = Capture([&] { EXPECT_EQ(Script().ReinitSec2(1), 41); }).log;
    EXPECT_NE(log.find("replace BGM 40 -> 41"), std::string::npos) << log;
    save.m_BgmOverride = 55;
    EXPECT_EQ(Script().ReinitSec2(1), 55);
    // The override of 55 is still set here, so the answer 0 shows that the mode bit outranks it.
    save.SetMode(0x2000000);
    EXPECT_EQ(Script().ReinitSec2(1), 0) << "mode bit 0x2000000 holds the music";
    save.ClearMode(0x2000000);
    save.m_BgmOverride = 0;
    Script().SetBgmReplace(0, 0);
}

TEST_F(InitSections, ReinitSec2StartsTheMusicAndForgetsTheRememberedPosition)
{
    LoadScene(0xFF, 0xFF, 0xFF);
    CBgmMgr& music = m_g->m_Bgm;
    music.m_fieldId = 40;
    music.m_fieldPosition = 1234;
    EXPECT_EQ(Script().ReinitSec2(1), 40);
    EXPECT_EQ(music.m_fieldPosition, 1234) << "quiet starts nothing";
    EXPECT_EQ(Script().ReinitSec2(0), 40);
    EXPECT_EQ(music.m_fieldPosition, 0);
}

} // namespace
