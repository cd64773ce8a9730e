// End to end: a scene entered through the real file layer whose scene
// thread walks an NPC over, talks to it, shows a two-page text, asks a
// yes/no question and sets a flag by the answer, with the fake clock and
// the fake input, stepped as the shell's logic step steps the field.
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "support/fake_input_source.h"
#include "support/key_for_pad_bit.h"
#include "support/scenario_asm.h"
#include "support/scene_fixture.h"
#include "support/scn_file_builder.h"

namespace {

constexpr uint32_t kSceneCodeAt = 0x5000;
constexpr uint8_t kSceneFunction = 7; // after the fixture's seven functions
constexpr int kNpc = 8;
constexpr uint16_t kChoiceFlag = 20; // set when the second line is chosen
constexpr uint32_t kModeEventBits = 0x20 | 0x80 | 0x100;
constexpr uint16_t kStateKeyWait = 0x2000;
constexpr uint16_t kStateEnd = 0x8000;
constexpr uint32_t kRawDecide = 0x8;
// The keyboard slot of the down direction and the key the test gives it.
constexpr int kDownSlot = 7;
constexpr int kDown = 'X';

// NPC 8 starts at (-3, 0) and walks 4 units along y, clear of the party
// at the origin, at 2 units a second.
const char* const kSceneCode = "event_begin 0\n"
                               "walk_to 8 -3000 0 4000 2000 0\n"
                               "talk_begin 8\n"
                               "byte 0x55 8 0 0x48 0x65 0x6C 0x6C 0x6F 0x02 0x57 0x6F 0x72 0x6C "
                               "0x64 0x02 0x00\n"
                               "wait_text_key\n"
                               "menu 0 0xFFFF 0xFFFF 1 Yes\\nNo\\n\n"
                               "wait_menu 3\n"
                               "switch [w3] 1:second done\n"
                               "second:\n"
                               "set_flag 20\n"
                               "done:\n"
                               "talk_end 8\n"
                               "event_end 0\n"
                               "idle\n";

int s_fieldSteps = 0;

uint8_t ScriptStep(CGlobal& g, int)
{
    ++s_fieldSteps;
    g.m_Script.RunProcesses(0);
    g.m_Script.RunThreads();
    g.m_Script.RunProcesses(1);
    return 1;
}

class TalkMenuScene : public SceneFixtureTest {
protected:
    void SetUp() override
    {
        SceneFixtureTest::SetUp();
        m_g->m_StringPool.CreateCommonStringsBuffer();
        m_g->InitScriptMenus();
        m_g->m_Input.SetSource(&m_input);
        m_g->InitKeyConfig();
        // The keyboard's down direction, which the default assignments leave
        // open.
        m_g->m_Input.m_keyCodes[kDownSlot] = kDown;
        m_g->SetFrameHooks(nullptr, nullptr, ScriptStep, nullptr);
        m_decide = KeyForPadBit(*m_g, m_input, kRawDecide);
        ScnFileBuilder scene = scene_fixture::Scenario();
        scene.id = scene_fixture::kSceneA;
        const ScenarioCode code = AssembleScenario(kSceneCode, kSceneCodeAt);
        ASSERT_TRUE(code.error.empty()) << code.error;
        scene.functions.push_back(ScnFunctionSpec{code.bytes, kSceneCodeAt});
        const std::vector<uint8_t> bytes = scene.Build();
        WriteData("scena/m1000.bin", std::string(bytes.begin(), bytes.end()));
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_Input.SetSource(nullptr);
            m_g->SetFrameHooks(nullptr, nullptr, nullptr, nullptr);
        }
        SceneFixtureTest::TearDown();
    }

    // One logic step with `key` (0: none) held for it.
    void Step(int key = 0)
    {
        m_input.ReleaseAll();
        if (key != 0) {
            m_input.PressVirtualKey(key);
        }
        // The shell's frame at one logic step a frame: the windows' draw pass
        // (which reveals the message text), then the logic step: the input
        // latch and block, the clock, the fades and the windows, and the
        // field's share, the script threads between the two motion passes.
        m_g->m_bDraw = 1;
        ASSERT_EQ(m_g->Frame(), 1);
        ++m_step;
    }
    // Steps until `done` holds, at most `limit` steps; answers whether it held.
    template <typename Done> bool StepUntil(Done done, int limit = 300)
    {
        for (int i = 0; i < limit && !done(); ++i) {
            Step();
        }
        return done();
    }
    CMessageWindow& Main() { return m_g->m_MainMessage; }
    uint16_t MainState() const { return m_g->m_MainMessage.GetState(); }
    ScriptThread& Scene() { return m_g->m_SaveData.m_SceneThread; }

    FakeInputSource m_input;
    int m_decide = 0;
    int m_step = 0;
};

TEST_F(TalkMenuScene, WalkTalkChooseAndEnd)
{
    ASSERT_EQ(Enter(scene_fixture::kSceneA, 0, 1), 1) << m_log;
    ASSERT_NE(m_decide, 0);
    CSSaveData& save = m_g->m_SaveData;
    ChrWork& npc = save.m_ChrWork[kNpc];
    m_g->m_Script.EventStart(&Scene(), 0, kSceneFunction, CScript::kNoActor, 1);

    s_fieldSteps = 0;
    while (s_fieldSteps < 59) {
        Step();
    }
    EXPECT_LT(npc.m_afPos[1], 4.0f) << "still walking at step 59";
    EXPECT_NE(save.m_Mode & 0x80, 0u) << "the event runs";
    while (s_fieldSteps < 60) {
        Step();
    }
    EXPECT_FLOAT_EQ(npc.m_afPos[0], -3.0f) << "on its goal at step 60";
    EXPECT_FLOAT_EQ(npc.m_afPos[1], 4.0f);

    // The first page waits for a key.
    const bool waits = StepUntil([&] { return (MainState() & kStateKeyWait) != 0; });
    ASSERT_TRUE(waits);
    EXPECT_TRUE(m_g->IsWindowListed(&Main()));
    EXPECT_EQ(MainState() & kStateEnd, 0);
    const char* page = Main().GetPagePointer();
    const char* reveal = Main().GetRevealPointer();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(std::string(page, reveal), "Hello\x02") << "revealed up to the key wait";

    // An advance press reveals the second part; a second ends the text.
    Step(m_decide);
    ASSERT_TRUE(StepUntil([&] {
        return std::string(Main().GetPagePointer(), Main().GetRevealPointer()) ==
               "Hello\x02World\x02";
    })) << std::hex
        << MainState();
    EXPECT_NE(MainState() & kStateKeyWait, 0);
    EXPECT_EQ(MainState() & kStateEnd, 0);
    Step(m_decide);
    ASSERT_TRUE(StepUntil([&] { return (MainState() & kStateEnd) != 0; }));
    ASSERT_TRUE(StepUntil([&] { return !m_g->IsWindowListed(&Main()); }))
        << "the window closes after the end";

    // The menu sits centred; down and decide choose the second line.
    CYr6Menu& menu = m_g->m_aScriptMenu[0];
    ASSERT_TRUE(StepUntil(
        [&] { return m_g->IsWindowListed(&menu) && (menu.GetWorkFlags() & kWorkOpen) != 0; }));
    const CWindowWork& w = *menu.m_;
    EXPECT_EQ(w.m_nLineCount, 2);
    EXPECT_EQ(w.m_nX, 240 - (static_cast<int>(3 * (w.m_nGlyphWidth + 0.5) * 0.5) + 32) / 2);
    EXPECT_EQ(w.m_nY, 136 - (w.m_nLineHeight * 2 + w.m_nTitleMargin + 28) / 2);
    Step(kDown);
    Step();
    EXPECT_EQ(menu.GetCursorIndex(), 1);
    EXPECT_EQ(w.m_nResult, CYr6Menu::kNone);
    Step(m_decide);
    EXPECT_EQ(save.GetWork(3), 1);
    EXPECT_EQ(menu.GetWorkFlags() & kWorkShown, 0) << "hidden at once";

    // Talk end and event end leave the field free and the input blocked.
    ASSERT_TRUE(StepUntil([&] { return (save.m_Mode & kModeEventBits) == 0; }));
    EXPECT_NE(save.TestFlag(kChoiceFlag), 0);
    EXPECT_EQ(save.m_Mode & kModeEventBits, 0u);
    EXPECT_GT(m_g->m_dwInputBlockMs, 0u);
    EXPECT_LE(m_g->m_dwInputBlockMs, 500u);
}

} // namespace
