/*
 * Builds two small scenario files and the exit file that joins them as bytes in memory, then
 * writes them under the data root for a test to enter. Scenario fills one builder, Files calls it
 * once per scene, and SetUp prepares the global object before WriteScene stores the result. Tests
 * then call Enter and read the outcome through Flag, as the init, trigger and action point
 * functions each set a flag of their own.
 */
#include "support/scene_fixture.h"

#include "game/main/cglobal.h"
#include "support/ent_file_writer.h"
#include "support/sample_field.h"
#include "support/scenario_asm.h"

namespace scene_fixture {

namespace {

// The NPCs' looping function sits at a fixed offset past every table, as
// its jump names a file offset.
constexpr uint32_t kLoopAt = 0x4000;

// Labels resolve to file offsets counted from `base`, so the default of 0 suits only code without
// jumps. With base 0x4000 a label on the first line becomes 0x4000, and the code must then lie
// exactly there in the file.
std::vector<uint8_t> Code(const std::string& text, uint32_t base = 0)
{
    const ScenarioCode code = AssembleScenario(text, base);
    return code.bytes;
}

std::string Bytes(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

} // namespace

ScnFileBuilder Scenario(int npcs, int monsters)
{
    ScnFileBuilder b;
    b.mapFolder = "test";
    b.mapModel = "test";
    b.preInitFunction = 0;
    ScnEntrySpec first;
    first.initSlot = 0;
    first.initFunction = 1;
    first.reinitSlot = 0;
    first.reinitFunction = 2;
    ScnEntrySpec second = first;
    second.party = {1000, 0, 2000};
    second.facing = 90;
    b.entries = {first, second};
    // The order of these calls fixes the function numbers used below: 0 pre-init, 1 init, 2
    // re-init, 3 and 4 the triggers, 5 the action point, 6 the NPC loop. Inserting one in the
    // middle shifts the later numbers.
    b.Function(Code("set_flag " + std::to_string(kPreInitFlag) + "\nend\n"));
    b.Function(Code("set_flag " + std::to_string(kInitFlag) + "\nend\n"));
    b.Function(Code("set_flag " + std::to_string(kReinitFlag) + "\nend\n"));
    b.Function(Code("set_flag " + std::to_string(kTriggerFlag[0]) + "\nend\n"));
    b.Function(Code("set_flag " + std::to_string(kTriggerFlag[1]) + "\nend\n"));
    b.Function(Code("set_flag " + std::to_string(kActionPointFlag) + "\nend\n"));
    b.functions.push_back(
        ScnFunctionSpec{Code("loop:\nsleep 1000\ngoto loop\n", kLoopAt), kLoopAt});
    for (int i = 0; i < npcs; ++i) {
        ScnNpcSpec npc;
        // Rows of four: NPC 5 has i % 4 = 1 and i / 4 = 1, so it stands at (-1000, 4000). Monsters
        // use the same columns but step towards negative y.
        npc.pos = {-3000 + 2000 * (i % 4), 3000 + 1000 * (i / 4), 0};
        npc.initSlot = 0;
        npc.initFunction = 6;
        npc.name = "npc" + std::to_string(i);
        b.npcs.push_back(npc);
    }
    for (int i = 0; i < monsters; ++i) {
        ScnMonsterSpec monster;
        monster.pos = {-3000 + 2000 * (i % 4), -3000 - 1000 * (i / 4), 0};
        b.monsters.push_back(monster);
    }
    for (int i = 0; i < 2; ++i) {
        ScnTriggerSpec trigger;
        trigger.centre = {kTriggerX[i], 0.0f, 0.0f};
        trigger.radius2 = 1.0f;
        trigger.flags = 0x40;
        trigger.slot = 0;
        trigger.function = static_cast<uint8_t>(3 + i);
        b.triggers.push_back(trigger);
    }
    ScnActionPointSpec point;
    point.pos = {0, -5000, 0};
    point.slot = 0;
    point.function = 5;
    b.actionPoints.push_back(point);
    return b;
}

std::vector<std::pair<std::string, std::string>> Files(int npcs, int monsters)
{
    std::vector<std::pair<std::string, std::string>> files = sample_field::Files();
    ScnFileBuilder a = Scenario(npcs, monsters);
    a.id = kSceneA;
    ScnFileBuilder b = Scenario(0, 0);
    b.id = kSceneB;
    files.emplace_back("scena/m1000.bin", Bytes(a.Build()));
    files.emplace_back("scena/m2000.bin", Bytes(b.Build()));
    EntExitSpec toB;
    toB.centre = {kExitX[0], kExitY, 0.0f};
    toB.size = {2.0f, 2.0f, 2.0f};
    toB.target = static_cast<int32_t>(kSceneB);
    toB.change = 1;
    EntExitSpec back = toB;
    // The way back starts as a copy of `toB`, so size, y and transition kind stay shared.
    back.centre[0] = kExitX[1];
    back.target = static_cast<int32_t>(kSceneA);
    back.flags = kExitKeepChrs;
    back.entry = 1;
    EntFileBuilder ent;
    ent.exits = {toB, back};
    files.emplace_back("ent/test.ent", Bytes(ent.Build()));
    return files;
}

} // namespace scene_fixture

void SceneFixtureTest::SetUp()
{
    ScnLoadTest::SetUp();
    m_g->m_Window.SetModelDir(".");
    m_g->m_Window.SetUserDir(m_folder.m_userDir.c_str());
    CWindow::MainWindow().m_active = 1; // loading frames wait while the game is inactive
    m_g->m_pCompass = &m_compass;
    m_g->m_SaveData.Init(&m_g->m_Map.m_Fog, &m_g->m_Camera); // as a new game starts
    CScript& script = m_g->m_Script;
    script.JoinParty(0, 0);
    script.JoinParty(1, 1);
    WriteScene();
}

void SceneFixtureTest::TearDown()
{
    // The compass is a member of this fixture, so the global object must let go of it before the
    // base teardown runs.
    if (m_g != nullptr) {
        m_g->m_pCompass = nullptr;
    }
    ScnLoadTest::TearDown();
}

void SceneFixtureTest::WriteScene(int npcs, int monsters)
{
    for (const auto& [path, bytes] : scene_fixture::Files(npcs, monsters)) {
        WriteData(path, bytes);
    }
}

void SceneFixtureTest::WriteData(const std::string& relative, const std::string& bytes)
{
    m_folder.WriteFile("data/" + relative, bytes);
}

int SceneFixtureTest::Enter(uint32_t fileId, int32_t entry, int32_t full)
{
    testing::internal::CaptureStderr();
    const int result = m_g->m_Script.Entry(static_cast<int32_t>(fileId), entry, full);
    // Each call replaces the log of the one before.
    m_log = testing::internal::GetCapturedStderr();
    return result;
}

void SceneFixtureTest::PutLeader(float x, float y, float z)
{
    ChrWork& leader = m_g->m_SaveData.m_ChrWork[0];
    leader.m_afPos[0] = x;
    leader.m_afPos[1] = y;
    leader.m_afPos[2] = z;
}

bool SceneFixtureTest::Flag(uint16_t n) const
{
    return m_g->m_SaveData.TestFlag(n) != 0;
}
