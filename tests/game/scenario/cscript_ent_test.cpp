/*
 * Covers the path from an exit file on disk to a requested scene change. LoadEN2 turns the file's
 * exits into entry records and its presets into the camera's node table, and a damaged file leaves
 * both as they were. TriggerTest adds a small scene, moves the leader and lets CheckTriggers or
 * RunThreads react. The last trigger, last exit, mode bits and scene thread in the save data are
 * reset between cases, because each can keep a trigger or exit from firing.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/stentry.h"
#include "host/device/host_device_constants.h"
#include "support/ent_file_writer.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"
#include "support/scn_load_fixture.h"
#include "system/log_capture.h"

namespace {

// Spreads the values so that a field read from the wrong place shows up in a memcmp. For base 1
// the targets are 1 to 4, the bases 11 to 14, the angles 21 to 24, the distance 31 and the blend
// time 101.
CameraNodePreset Preset(float base)
{
    CameraNodePreset p{};
    for (int i = 0; i < 4; ++i) {
        p.m_afTarget[i] = base + static_cast<float>(i);
        p.m_afBase[i] = base + 10.0f + static_cast<float>(i);
        p.m_afAngle[i] = base + 20.0f + static_cast<float>(i);
    }
    p.m_fDistance = base + 30.0f;
    p.m_fFov = base + 0.5f;
    p.m_wFlags = static_cast<uint16_t>(base);
    p.m_wBlendTime = static_cast<uint16_t>(base + 100.0f);
    return p;
}

// Two exits: a cylinder 2 across and a 2 x 4 box turned by 90 degrees.
EntFileBuilder TwoExits()
{
    EntFileBuilder ent;
    EntExitSpec cylinder;
    cylinder.centre = {1.0f, 2.0f, 3.0f};
    cylinder.size = {2.0f, 7.0f, 4.0f};
    cylinder.flags = STEntry::kCylinder;
    cylinder.target = 0x21530010;
    cylinder.entry = 2;
    cylinder.change = 20;
    cylinder.north = 90;
    cylinder.place = 7;
    EntExitSpec box;
    box.centre = {10.0f, -5.0f, 1.0f};
    box.size = {2.0f, 4.0f, 3.0f};
    box.angle = 90;
    box.flags = STEntry::kKeepChrs;
    box.target = 0x21530020;
    ent.exits = {cylinder, box};
    ent.presets = {Preset(1.0f), Preset(2.0f), Preset(3.0f)};
    return ent;
}

// Lends the camera m_presets as its node table when it has none. That storage belongs to the
// fixture, so TearDown has to take it back while m_g still exists; a table the camera got
// elsewhere is left alone.
class EntFileTest : public ScnLoadTest {
protected:
    void SetUp() override
    {
        ScnLoadTest::SetUp();
        if (m_g->m_Camera.m_pPresets == nullptr) {
            m_g->m_Camera.SetNodeTable(m_presets.data(), 0);
        }
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_Script.ReleaseEntryTable();
            if (m_g->m_Camera.m_pPresets == m_presets.data()) {
                m_g->m_Camera.SetNodeTable(nullptr, 0);
            }
        }
        ScnLoadTest::TearDown();
    }

    // Overwrites the same file on each call, so a test can load several versions in turn. Success
    // is not checked here; callers judge by the log and the record count.
    std::string Load(const std::vector<uint8_t>& bytes)
    {
        m_folder.WriteFile("data/ent/m3000.ent", std::string(bytes.begin(), bytes.end()));
        return Capture([&] { m_g->m_Script.LoadEN2("m3000"); }).log;
    }

    CScript& Script() { return m_g->m_Script; }

    std::array<CameraNodePreset, kCameraNodePresets> m_presets{};
};

TEST_F(EntFileTest, ExitsAndPresetsAreBuiltFromTheFile)
{
    const EntFileBuilder ent = TwoExits();
    const std::string log = Load(ent.Build());
    EXPECT_NE(log.find("LoadEN2 "), std::string::npos) << log;
    ASSERT_EQ(Script().m_wEntryNum, 2);

    const STEntry& cylinder = *Script().GetExitRecord(0);
    // Size x alone counts: (2 / 2)^2 = 1. The y size of 7 exposes a loader that adds both sides,
    // which would give 1 + 12.25.
    EXPECT_FLOAT_EQ(cylinder.m_fRadius2, 1.0f) << "(size x / 2)^2 only";
    EXPECT_FLOAT_EQ(cylinder.m_fHeight, 4.0f);
    EXPECT_EQ(cylinder.m_afPos[0], 1.0f);
    EXPECT_EQ(cylinder.m_afPos[1], 2.0f);
    EXPECT_EQ(cylinder.m_afPos[2], 3.0f);
    EXPECT_EQ(cylinder.m_nTargetFile, 0x21530010);
    EXPECT_EQ(cylinder.m_wTargetEntry, 2);
    EXPECT_EQ(cylinder.m_wChange, 20);
    EXPECT_EQ(cylinder.m_wNorth, 90);
    EXPECT_EQ(cylinder.m_wPlace, 7);
    EXPECT_EQ(cylinder.m_wFlags, STEntry::kCylinder);

    const STEntry& box = *Script().GetExitRecord(1);
    // Both sides count for a box: (2 / 2)^2 + (4 / 2)^2 = 5, the circle through its corners, which
    // holds at any angle.
    EXPECT_FLOAT_EQ(box.m_fRadius2, 5.0f);
    EXPECT_EQ(box.m_wAngle, 90);
    // Turned by 90 degrees, the box's 4-unit side lies along world x.
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number pick the x side, the y side and the height. In box
        // space the sides lie at -0.5 and 0.5, and the height runs from 0 at the base (z 1) to 1
        // at the top (1 + 3 = 4).
        const float dx = (corner & 1) != 0 ? 2.0f : -2.0f;
        const float dy = (corner & 2) != 0 ? 1.0f : -1.0f;
        const float z = (corner & 4) != 0 ? 4.0f : 1.0f;
        const CVector q = TransformPoint(CVector(10.0f + dx, -5.0f + dy, z), box.m_mWorldToBox);
        EXPECT_NEAR(std::fabs(q.x), 0.5f, 1e-5f) << corner;
        EXPECT_NEAR(std::fabs(q.y), 0.5f, 1e-5f) << corner;
        EXPECT_NEAR(q.z, (corner & 4) != 0 ? 1.0f : 0.0f, 1e-5f) << corner;
    }
    // 2.2 from the centre along the long side is 2.2 / 4 = 0.55 in box space, just outside; z 2 is
    // within the height, so only the side can reject it.
    const CVector outside = TransformPoint(CVector(12.2f, -5.0f, 2.0f), box.m_mWorldToBox);
    EXPECT_GT(std::max(std::fabs(outside.x), std::fabs(outside.y)), 0.5f);
    EXPECT_EQ(Script().GetExitRecord(2), nullptr);

    const CCamera& camera = m_g->m_Camera;
    ASSERT_EQ(camera.m_nNodeCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(&camera.m_pPresets[i], &ent.presets[i], sizeof(CameraNodePreset)), 0)
            << i;
    }
}

TEST_F(EntFileTest, NoExitsStillHoldsOneRecordAndPresetsPastEightAreLeftOut)
{
    EntFileBuilder ent;
    for (int i = 0; i < 10; ++i) {
        ent.presets.push_back(Preset(static_cast<float>(i)));
    }
    const std::string log = Load(ent.Build());
    // An empty exit list still allocates, so a non-null table says nothing about the count;
    // m_wEntryNum does.
    EXPECT_NE(Script().m_pEntryTable, nullptr);
    EXPECT_EQ(Script().m_wEntryNum, 0);
    EXPECT_EQ(m_g->m_Camera.m_nNodeCount, kCameraNodePresets);
    EXPECT_EQ(std::memcmp(&m_g->m_Camera.m_pPresets[7], &ent.presets[7], sizeof(CameraNodePreset)),
              0);
    EXPECT_NE(log.find("left out"), std::string::npos) << log;

    Script().ReleaseEntryTable();
    EXPECT_EQ(Script().m_pEntryTable, nullptr);
    EXPECT_EQ(Script().m_wEntryNum, 0);
    EXPECT_EQ(m_g->m_Camera.m_nNodeCount, 0);
}

TEST_F(EntFileTest, MissingOrBrokenFilesAreRefusedAndChangeNothing)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Starts from a valid file and alters one count, so that the refusal comes from that value.
    auto broken = [](auto change) {
        EntFileBuilder ent = TwoExits();
        change(ent);
        return ent.Build();
    };
    std::vector<uint8_t> cut = TwoExits().Build();
    cut.resize(cut.size() - 30);
    // N is 600000 - 4, exactly the bytes that follow the 4-byte count, so the length agrees with
    // the file and the pack buffer's limit is what is under test.
    std::vector<uint8_t> overBuffer(600000);
    const uint32_t bigN = 599996;
    std::memcpy(overBuffer.data(), &bigN, 4);
    const std::vector<Case> cases = {
        {"N past the file", broken([](EntFileBuilder& e) { e.byteCount = 100000; })},
        {"N past the pack buffer", overBuffer},
        {"the file cut short", cut},
        {"E overflowing", broken([](EntFileBuilder& e) { e.exitCount = 0x04000000; })},
        {"E past N", broken([](EntFileBuilder& e) { e.exitCount = 3; })},
        {"C = 255", broken([](EntFileBuilder& e) { e.presetCount = 255; })},
        {"no exit count", {0, 0, 0, 0}},
        {"no byte count", {1, 0}},
    };
    for (const Case& c : cases) {
        // One exit and one preset are the state that must survive. The damaged files made from
        // TwoExits announce more than that, so a load that went halfway would show in the counts.
        EntFileBuilder good = TwoExits();
        good.exits.resize(1);
        good.presets.resize(1);
        Load(good.Build());
        ASSERT_EQ(Script().m_wEntryNum, 1);
        const std::string log = Load(c.bytes);
        EXPECT_NE(log.find("Miss!!!!!!\n"), std::string::npos) << c.name << "\n" << log;
        EXPECT_EQ(Script().m_wEntryNum, 1) << c.name;
        EXPECT_EQ(Script().GetExitRecord(0)->m_nTargetFile, 0x21530010) << c.name;
        EXPECT_EQ(m_g->m_Camera.m_nNodeCount, 1) << c.name;
    }
    Script().ReleaseEntryTable();
    const std::string log = Capture([&] { Script().LoadEN2("nothere"); }).log;
    EXPECT_NE(log.find("Miss!!!!!!\n"), std::string::npos) << log;
    EXPECT_EQ(Script().m_wEntryNum, 0);
}

// A scene whose trigger functions count their starts in work 0-3: functions
// 0, 1 and 3 end at once, function 2 sleeps 100 ms first. Triggers: 0 and 1
// overlap near the origin, 2 (function 2) stands at x 20, 3 is a 2 x 4 box
// turned by 90 degrees at x 40. Exit 0 is a cylinder at y 30.
class TriggerTest : public EntFileTest {
protected:
    static constexpr uint32_t kScene = 0x21530000;
    static constexpr int32_t kTarget = 0x21530010;

    // Loads the scene, then the exits, and last clears what could hold back the first scan: mode
    // bits, remembered trigger and exit, and the scene thread. The counters are zeroed after
    // loading, so a test sees only the starts it causes.
    void SetUp() override
    {
        EntFileTest::SetUp();
        ScnFileBuilder scene;
        scene.id = kScene;
        for (const char* text :
             {"set_work 0 [w0 1 +]\nend", "set_work 1 [w1 1 +]\nend",
              "set_work 2 [w2 1 +]\nsleep 100\nend", "set_work 3 [w3 1 +]\nend"}) {
            const ScenarioCode code = AssembleScenario(text, 0);
            ASSERT_TRUE(code.error.empty()) << code.error;
            scene.Function(code.bytes);
        }
        scene.triggers = {CylinderTrigger({0, 0, 0}, 1.0f), CylinderTrigger({0.5f, 0, 0}, 1.0f),
                          CylinderTrigger({20, 0, 0}, 1.0f), BoxTrigger({40, 0, 0}, 2, 4, 90)};
        for (int i = 0; i < 4; ++i) {
            // Trigger 3 shares function 0, which leaves function 3 to the item use and override
            // tests.
            scene.triggers[i].function = static_cast<uint8_t>(i == 3 ? 0 : i);
        }
        scene.itemUseFunction = 3;
        WriteScn(kScene, scene.Build());
        ASSERT_EQ(ScnLoadTest::Load(kScene), 1);
        MakeWorks(12);
        EntFileBuilder ent;
        EntExitSpec exit;
        exit.centre = {0, 30, 0};
        exit.size = {2, 2, 3};
        exit.flags = STEntry::kCylinder;
        exit.target = kTarget;
        exit.entry = 3;
        ent.exits = {exit};
        Load(ent.Build());
        ASSERT_EQ(Script().m_wEntryNum, 1);
        CSSaveData& save = m_g->m_SaveData;
        save.m_Mode = 0;
        save.m_btLastTrigger = CScript::kNone;
        save.m_btLastExit = CScript::kNone;
        for (int n = 0; n < 4; ++n) {
            save.SetWork(static_cast<uint16_t>(n), 0);
        }
        Script().ClearThread(&save.m_SceneThread);
        m_g->m_Clock.m_fStep = 33.0f;
    }

    void Leader(float x, float y, float z)
    {
        m_chr[0].m_afPos[0] = x;
        m_chr[0].m_afPos[1] = y;
        m_chr[0].m_afPos[2] = z;
    }
    // RunThreads both scans the triggers and runs the threads. Tests that call CheckTriggers alone
    // see a function started but not yet run.
    void Step() { Script().RunThreads(); }
    int32_t Work(int n) { return m_g->m_SaveData.GetWork(static_cast<uint16_t>(n)); }
    CSSaveData& Save() { return m_g->m_SaveData; }
};

TEST_F(TriggerTest, TheLeaderIsInsideFromJustBelowTheBaseToFiveAboveAndInsideTheBox)
{
    struct Case {
        float x, y, z;
        bool inside;
    };
    // The height limits lie between -0.52 and -0.51 and between 4.49 and 4.5. The turned box
    // reaches 2 along x and 1 along y, so x 41.5 is inside, while y 1.5 is outside although the
    // bounding radius is about 2.24.
    const Case cases[] = {
        {40, 0, -0.52f, false}, {40, 0, -0.51f, true}, {40, 0, 4.49f, true}, {40, 0, 4.5f, false},
        {41.5f, 0, 0, true},    {40, 1.5f, 0, false}, // in the radius, off the box
    };
    for (const Case& c : cases) {
        Script().ClearThread(&Save().m_SceneThread);
        Save().m_btLastTrigger = CScript::kNone;
        Leader(c.x, c.y, c.z);
        Script().CheckTriggers();
        EXPECT_EQ(Save().m_btLastTrigger == 3, c.inside) << c.x << ", " << c.y << ", " << c.z;
        EXPECT_EQ(Save().m_SceneThread.m_bActive != 0, c.inside);
    }
}

TEST_F(TriggerTest, AFunctionEndingInItsFrameStaysRememberedAndTheNextTriggerStartsAfter)
{
    // This is 0.8 from trigger 0 but 1.3 from trigger 1, so with radius 1 only the first is
    // entered.
    Leader(-0.8f, 0, 0);
    for (int i = 0; i < 3; ++i) {
        Step();
    }
    EXPECT_EQ(Work(0), 1) << "remembered: not started again while the leader stays";
    EXPECT_EQ(Save().m_btLastTrigger, 0);
    // Now 0.2 and 0.3 from the two centres. Trigger 0 comes first but is the remembered one, so
    // the scan passes on to trigger 1.
    Leader(0.2f, 0, 0);
    Step();
    EXPECT_EQ(Work(0), 1);
    EXPECT_EQ(Work(1), 1) << "the later trigger the leader also stands in";
    EXPECT_EQ(Save().m_btLastTrigger, 1);
}

TEST_F(TriggerTest, ARunningFunctionLetsItsTriggerFallBackAndRestartsAfterItEnds)
{
    Leader(20, 0, 0);
    Step();
    EXPECT_EQ(Work(2), 1);
    EXPECT_EQ(Save().m_btLastTrigger, 2);
    // The function is still asleep, so nothing is scanned and the remembered trigger is dropped.
    // That is why it starts a second time although the leader never left.
    Step();
    EXPECT_EQ(Save().m_btLastTrigger, CScript::kNone) << "the scan is skipped while it runs";
    // Three steps of 33 ms make 99, so the 100 ms sleep needs a fourth; six leave room for the end
    // and the new start.
    for (int i = 0; i < 6 && Work(2) == 1; ++i) {
        Step();
    }
    EXPECT_EQ(Work(2), 2);

    Save().m_Mode = 0x80; // an event runs: nothing is tested
    Leader(-0.8f, 0, 0);
    Script().ClearThread(&Save().m_SceneThread);
    Script().CheckTriggers();
    EXPECT_EQ(Save().m_SceneThread.m_bActive, 0);
}

TEST_F(TriggerTest, ARememberedExitIsSkippedOnceThenChangesTheScene)
{
    Leader(0, 30, 0);
    // Puts the leader on an exit that is already remembered: the first scan forgets it instead of
    // firing, and the second, with the leader in the same place, requests the change.
    Save().m_btLastExit = 0;
    Script().CheckTriggers();
    EXPECT_EQ(Save().m_btLastExit, CScript::kNone);
    EXPECT_EQ(Save().m_Mode & 0x1000, 0u);

    Script().CheckTriggers();
    EXPECT_EQ(Save().m_btLastExit, 0);
    EXPECT_NE(Save().m_Mode & 0x1000, 0u) << "the scene change is requested";
    EXPECT_EQ(Save().m_MapNo, kTarget);
    EXPECT_EQ(Save().m_EntryNo, 103) << "exit 3 of the target's table";

    Save().m_Mode = 0x400000; // exits off
    Save().m_btLastExit = CScript::kNone;
    Script().CheckTriggers();
    EXPECT_EQ(Save().m_btLastExit, CScript::kNone);
}

TEST_F(TriggerTest, AnExitAsksForItsTargetExitPastAByte)
{
    // The entry number is the target exit plus 100: 255, 256 and 65635. The last two need more
    // than 8 and 16 bits, so neither the field nor the sum may be narrowed.
    for (const uint16_t target : {uint16_t{155}, uint16_t{156}, uint16_t{0xFFFF}}) {
        EntFileBuilder ent;
        EntExitSpec exit;
        exit.centre = {0, 30, 0};
        exit.flags = STEntry::kCylinder;
        exit.target = kTarget;
        exit.entry = target;
        ent.exits = {exit};
        Load(ent.Build());
        // Clears the request left by the previous pass, which would otherwise satisfy the check
        // below.
        Save().m_Mode = 0;
        Save().m_btLastExit = CScript::kNone;
        Leader(0, 30, 0);
        Script().CheckTriggers();
        EXPECT_NE(Save().m_Mode & 0x1000, 0u) << target;
        EXPECT_EQ(Save().m_EntryNo, target + 100) << target;
    }
}

TEST_F(TriggerTest, AnOverrideStartsItsFunctionInsteadOfTheChange)
{
    EXPECT_EQ(Script().SetJumpOverride(&Script().m_ExitJump, 0, 0, 3), 0);
    Leader(0, 30, 0);
    Step();
    EXPECT_EQ(Work(3), 1);
    EXPECT_EQ(Save().m_Mode & 0x1000, 0u);
    EXPECT_EQ(Save().m_btLastExit, 0);
}

TEST_F(TriggerTest, OverrideTablesReplaceAKeyAndRefuseASeventeenth)
{
    CScript::JumpTable& table = Script().m_ObjectJump;
    Script().ClearJumpTable(&table, &Script());
    EXPECT_EQ(table.m_pOwner, &Script());
    EXPECT_EQ(Script().RunJumpOverride(&table, 5), 0);
    for (int key = 0; key < CScript::kJumpEntries; ++key) {
        EXPECT_EQ(Script().SetJumpOverride(&table, static_cast<uint8_t>(key), 0, -1), key);
    }
    EXPECT_EQ(Script().RunJumpOverride(&table, 5), 0) << "function -1 starts nothing";
    // Works although all 16 entries are taken, because key 5 already has one. The new key after it
    // gets kJumpEntries, one past the last index, as its refusal.
    EXPECT_EQ(Script().SetJumpOverride(&table, 5, 0, 1), 5) << "the key's entry is replaced";
    EXPECT_EQ(Script().SetJumpOverride(&table, 16, 0, 1), CScript::kJumpEntries);
    for (const CScript::JumpEntry& entry : table.m_aEntry) {
        EXPECT_NE(entry.m_btKey, 16);
    }
    EXPECT_EQ(Script().RunJumpOverride(&table, 300), 0) << "no object index past the keys";
    EXPECT_EQ(Script().RunJumpOverride(&table, 5), 1);
    Step();
    EXPECT_EQ(Work(1), 1);
}

TEST_F(TriggerTest, TheItemUseFunctionRunsAtOnce)
{
    ASSERT_TRUE(Script().HasItemUseEvent());
    Script().RunItemUseEvent();
    EXPECT_EQ(Work(3), 1);
    Script().ClearScript();
    EXPECT_FALSE(Script().HasItemUseEvent());
}

TEST_F(TriggerTest, TheDebugViewDrawsTriggersAndExitsIntoList0)
{
    CDrawCue& cue = m_g->m_Window.Cue();
    m_g->OpenDrawList(0);
    ASSERT_EQ(cue.OpenRow(), 0);
    // Collects the triangle count of each triangle list in draw list 0, in drawing order. Both
    // draw calls append to this list, so the exit's cylinder comes fifth.
    auto triangles = [&] {
        std::vector<uint64_t> counts;
        for (int32_t i = 0; i < cue.Count(0); ++i) {
            const stCueCommand& c = cue.Commands(0)[i];
            if (c.kind == 13 && c.w[0] == HostPrim::TriangleList) {
                counts.push_back(c.w[1]);
            }
        }
        return counts;
    };
    Script().DrawEventTriggers();
    EXPECT_EQ(triangles(), (std::vector<uint64_t>{24, 24, 24, 12}))
        << "three cylinders (72 vertices) and a box (12 triangles)";
    Script().DrawEntryTriggers();
    EXPECT_EQ(triangles().size(), 5u);
    EXPECT_EQ(triangles().back(), 24u) << "the cylinder exit";
    cue.FlushStates(0);

    Script().ClearScript(); // no map name: nothing is drawn
    m_g->OpenDrawList(0);
    Script().DrawEventTriggers();
    Script().DrawEntryTriggers();
    EXPECT_TRUE(triangles().empty());
    cue.FlushStates(0);
}

} // namespace
