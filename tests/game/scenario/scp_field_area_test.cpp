/*
 * Checks the commands for damage areas, placed effects, effect colours, clip distances, character
 * culling and sound path points. A test runs a short script and then reads the object it changed:
 * the area list, the effect manager, the camera, a character work or the sound manager. Positions,
 * distances and scales are mostly given to the scripts in thousandths, while the camera clip
 * distances are whole units. Area damage and the late start of a placement happen outside the
 * command itself, so those tests go on with a frame or a manager call before they look again.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/scenario/cscript.h"
#include "support/effect_script_fixture.h"
#include "support/eps_writer.h"

namespace {

// The field area, placement and display commands in a temp data root
// whose "eps/test.eps" places "map/fire.eff" (an endless one-quad effect)
// three times, then a missing file: 0 loaded at once, 1 started by the
// manager later, 2 marked not started (0x02), 3 never loaded. Party member
// 0 stands at the origin with 50 HP.
class FieldAreaCommands : public EffectScriptTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EffectScriptTest::SetUp());
        WriteEndlessEffect("data/effect/map/fire.eff");
        m_temp.WriteFile("data/effect/eps/test.eps",
                         WriteEps({{"fire.eff", {}, {}, {1, 1, 1}, 0x8000},
                                   {"fire.eff", {}, {}, {1, 1, 1}, 0},
                                   {"fire.eff", {}, {}, {1, 1, 1}, 0x2},
                                   {"none.eff", {}, {}, {1, 1, 1}, 0}}));
        CSSaveData& save = m_g->m_SaveData;
        // Sets up the party records first; the HP values written below would otherwise be
        // overwritten.
        save.InitPartyWork();
        save.m_Party[0] = 0;
        for (int i = 1; i < CSSaveData::kPartySlots; ++i) {
            save.m_Party[i] = 255;
        }
        save.GetPartyParameter(0)->m_dwMaxHP = 999;
        save.GetPartyParameter(0)->m_dwHP = 50;
        // 0x80 is one of the mode bits that event_begin sets, so the tests start outside an event.
        save.ClearMode(0x80u);
        m_g->m_FieldArea.Init();
    }
    uint32_t Hp() { return m_g->m_SaveData.GetPartyParameter(0)->m_dwHP; }
};

TEST_F(FieldAreaCommands, AnAreaIsTestedOnlyOnceItsFlagSaysSo)
{
    // Each frame's trigger check runs the party test, before the threads.
    CFieldAreaList& areas = m_g->m_FieldArea;
    // A 10 HP damage box around the origin, given in x, height, y order.
    ASSERT_TRUE(Run("set_field_area 4 1 0 10 0 2 -1000 -500 -1000 1000 1000 1000"));
    EXPECT_EQ(areas.m_aArea[4].action, CFieldAreaList::kDamage);
    EXPECT_EQ(areas.m_aArea[4].param[0], 10);
    EXPECT_FLOAT_EQ(areas.m_aArea[4].a[1], -0.5f);
    Frame();
    EXPECT_EQ(Hp(), 50u) << "flag 0: the party test passes it by";

    // The second operand of field_area_param selects what happens: 0 sets the given flag, 1 clears
    // it and 2 writes a parameter. With the flag set, the next frame takes 10 of the 50 HP.
    ASSERT_TRUE(Run("field_area_param 4 0 2 0"));
    Frame();
    EXPECT_EQ(Hp(), 40u);

    ASSERT_TRUE(Run("field_area_param 4 1 2 0\nfield_area_param 4 2 0 7"));
    // The hit a moment ago may have left a cooldown. With it at 0, unchanged HP can be explained
    // by the cleared flag alone.
    m_g->m_SaveData.m_ObjectWork[0].m_wHitCooldown = 0;
    Frame();
    EXPECT_EQ(Hp(), 40u) << "type 1 clears the flag";
    EXPECT_EQ(areas.m_aArea[4].param[0], 7);
}

TEST_F(FieldAreaCommands, AreasAndParametersPastTheListAreRefused)
{
    CFieldAreaList& areas = m_g->m_FieldArea;
    // 31 is the last area, so the next number, 32, is the first to be refused.
    ASSERT_TRUE(Run("set_field_area 31 1 2 10 0 2 0 0 0 1000 1000 1000"));
    // A copy of the whole area, against which the refused commands are compared.
    const CFieldAreaList::Area before = areas.m_aArea[31];
    testing::internal::CaptureStderr();
    // One wrong operand per line: area 32 twice, then parameters 2 and 3 where there are two, then
    // the unknown type 9. None of them may stop the script or change area 31.
    ASSERT_TRUE(Run("set_field_area 32 1 2 10 0 2 0 0 0 1000 1000 1000\n"
                    "field_area_param 32 0 4 0\nfield_area_param 31 2 2 99\n"
                    "field_area_param 31 2 3 99\nfield_area_param 31 9 0xFFFF 9"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("area 32 is not one of the 32"), std::string::npos) << log;
    EXPECT_NE(log.find("parameter 2 is not one of the 2"), std::string::npos) << log;
    const CFieldAreaList::Area& after = areas.m_aArea[31];
    EXPECT_EQ(after.flags, before.flags);
    for (int i = 0; i < CFieldAreaList::kParams; ++i) {
        EXPECT_EQ(after.param[i], before.param[i]) << i;
    }
}

TEST_F(FieldAreaCommands, APlacementCommandWaitsUntilTheEffectRuns)
{
    m_fx->LoadEPS("test", 0);
    ASSERT_EQ(m_fx->m_nEpsCount, 4);
    EpsEntry* eps = m_fx->m_pEps;
    ASSERT_NE(eps[0].m_pWork, nullptr);
    ASSERT_EQ(eps[1].m_pDef, nullptr);

    // 127 and 144 lie just outside the placement numbers. 132 is inside them but means entry 4 of
    // a list of four.
    EXPECT_TRUE(Run("placement_effect 127 1 5\nplacement_effect 144 1 5\n"
                    "placement_effect 132 1 5"))
        << "outside 128-143 or past the list: at once";
    // Type 1 stores the field damage in 16 bits, so 0x12345 is cut to 0x2345. Type 2 sets the hit
    // cooldown, and type 3 leaves both as they are.
    EXPECT_TRUE(Run("placement_effect 128 1 0x12345\nplacement_effect 128 2 900\n"
                    "placement_effect 128 3 1"));
    EXPECT_EQ(eps[0].m_pWork->m_wFieldDamage, 0x2345);
    EXPECT_EQ(eps[0].m_pWork->m_dwHitCooldown, 900u);

    EXPECT_TRUE(Run("placement_effect 130 1 5")) << "marked not started: never waits";
    ASSERT_NE(eps[2].m_pDef, nullptr);
    EXPECT_NE(eps[2].m_pDef->m_wState & EffData::kLoaded, 0) << "its definition was loaded";

    const ScriptThread& t = Thread(1, 0);
    // Entry 1 may still start later, so the command loads its definition and then holds the thread
    // until a work exists.
    EXPECT_FALSE(Run("placement_effect 129 1 33"));
    ASSERT_NE(eps[1].m_pDef, nullptr);
    EXPECT_NE(eps[1].m_pDef->m_wState & EffData::kLoaded, 0) << "loaded before the wait";
    EXPECT_EQ(t.m_dwPc, Script().GetFunctionAddr(0, 0)) << "pc stays";
    Frame();
    EXPECT_EQ(Work(5), 0) << "still no work";
    // The frames run here do not start placements, as the check above shows, so the test calls the
    // manager's step itself. The waiting command then finds the work in the next frame and writes
    // its 33.
    m_fx->StartReadyPlacements();
    ASSERT_NE(eps[1].m_pWork, nullptr);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(eps[1].m_pWork->m_wFieldDamage, 33);

    // Nothing will start a placement whose work was stopped, or whose
    // definition is missing: the command goes on.
    eps[1].m_pWork->Release();
    // From here the definition is loaded but the work is gone. That must count as finished and not
    // as still to come, or the thread would wait for ever.
    ASSERT_EQ(eps[1].m_pWork, nullptr);
    // Each in a scene of its own: a fault line is said once a scene.
    const struct {
        const char* code;
        const char* line;
    } cases[] = {{"placement_effect 129 1 5", "placement 1 has no running effect"},
                 {"placement_effect 131 1 5", "placement 3 has no running effect"}};
    for (const auto& c : cases) {
        Script().m_ScriptFaults.Close("scene");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Run(c.code)) << c.code;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.line), std::string::npos) << c.code << log;
    }
}

TEST_F(FieldAreaCommands, AnEffectColourOfTimeZeroIsSetInTheSameFrame)
{
    // The handle points at a local object, so the test must clear it again before it returns.
    CBattleEffect effect{};
    m_fx->m_apScriptWork[3] = &effect;
    // Colours are divided by 255, so 51 becomes 0.2. The last operand is the time, and with 0 the
    // colour is complete before the next command.
    EXPECT_TRUE(Run("effect_colour 0 3 255 0 51 255 0"));
    EXPECT_FLOAT_EQ(effect.m_afColor[0], 1.0f);
    EXPECT_FLOAT_EQ(effect.m_afColor[2], 0.2f);
    EXPECT_FLOAT_EQ(effect.m_afColor[3], 1.0f);

    EXPECT_FALSE(Run("effect_colour 1 3 0 0 0 0 500")) << "a fade holds the thread";
    EXPECT_EQ(Thread(1, 0).m_bActive, CScript::kProcEffectColor);
    // The time of 500 would make it a fade, but the handle is checked first, so there is nothing
    // to wait for.
    EXPECT_TRUE(Run("effect_colour 0 10 0 0 0 0 500")) << "no such handle: at once";
    m_fx->m_apScriptWork[3] = nullptr;
}

TEST_F(FieldAreaCommands, ClipDistancesCullingAndTheEffectRange)
{
    CCamera& camera = m_g->m_Camera;
    camera.Init(&m_g->m_SaveData.m_Camera);
    // Selector 0 is the near distance and 1 the far one. Selector 2 is neither, and the values
    // checked below stay as the first two set them.
    ASSERT_TRUE(Run("camera_clip 0 25\ncamera_clip 1 900\ncamera_clip 2 5"));
    EXPECT_FLOAT_EQ(camera.m_pParam->m_fNear, 25.0f) << "whole units";
    EXPECT_FLOAT_EQ(camera.m_pParam->m_fFar, 900.0f);
    // A distance of 0 is not stored as such but chooses the defaults, 10 and 400.
    ASSERT_TRUE(Run("camera_clip 0 0\ncamera_clip 1 0"));
    EXPECT_FLOAT_EQ(camera.m_pParam->m_fNear, 10.0f);
    EXPECT_FLOAT_EQ(camera.m_pParam->m_fFar, 400.0f);

    ChrWork& chr = m_chrWork[3];
    // The second operand works the other way round from a switch: 0 sets the 0x8000 bit and 1
    // clears it. The third is a distance in thousandths, 2500 giving 2.5.
    ASSERT_TRUE(Run("chr_cull 3 0 2500"));
    EXPECT_EQ(chr.m_wFlags & 0x8000, 0x8000) << "0: never culled";
    EXPECT_FLOAT_EQ(chr.m_fField2, 2.5f);
    ASSERT_TRUE(Run("chr_cull 3 1 0"));
    EXPECT_EQ(chr.m_wFlags & 0x8000, 0);
    EXPECT_FLOAT_EQ(chr.m_fField2, 0.0f);
    ASSERT_TRUE(Run("chr_cull 12 0 9000")) << "past the works: the check refuses";
    ASSERT_FALSE(s_boxes.empty());
    EXPECT_NE(s_boxes.back().find("__SCP_CHR_NO_OK_AL"), std::string::npos) << s_boxes.back();

    ASSERT_TRUE(Run("effect_clip_range 1500"));
    EXPECT_FLOAT_EQ(m_fx->m_fVisibilityScale, 1.5f);
}

TEST_F(FieldAreaCommands, SoundPathPointsGoToThePlacedSoundUpToTwelve)
{
    CSeMgr& se = m_g->m_Se;
    se.Init(&m_g->m_SoundArc, &m_g->m_SoundWords, "./data", "se/", 6);
    testing::internal::CaptureStderr();
    // Path points belong to a placed sound. Without one the command reports that and must not set
    // the path flag.
    ASSERT_TRUE(Run("se_point 1000 2000 3000"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no scene sound is placed"),
              std::string::npos);
    EXPECT_EQ(se.Positional().flags & CSeMgr::kFlagPath, 0u);

    // The place given here becomes the first path entry, which leaves 11 of the 12 for the points
    // that follow.
    se.SetPositional(0, 0, 0, 1, 1, 100, 12);
    std::string points;
    for (int i = 1; i <= 12; ++i) {
        points += "se_point " + std::to_string(i * 1000) + " 500 -2000\n";
    }
    ASSERT_TRUE(Run(points));
    const CSeMgr::stPositional& slot = se.Positional();
    EXPECT_NE(slot.flags & CSeMgr::kFlagPath, 0u);
    ASSERT_EQ(slot.pathCount, CSeMgr::kPathPoints)
        << "the place and 11 points; the 12th is dropped";
    // Entry 0 is the place, so entry 11 is the eleventh point: 11 * 1000 in thousandths is 11.0.
    // The twelfth would have shown 12.0.
    EXPECT_FLOAT_EQ(slot.path[11][0], 11.0f);
    EXPECT_FLOAT_EQ(slot.path[11][1], -2.0f) << "the third operand is y";
    EXPECT_FLOAT_EQ(slot.path[11][2], 0.5f) << "the second the height";
}

TEST_F(FieldAreaCommands, ScanModeOnlyStepsOverTheOperands)
{
    m_fx->LoadEPS("test", 0);
    CBattleEffect effect{};
    m_fx->m_apScriptWork[3] = &effect;
    // Starts at a value other than the script's 3000, that is 3.0, so a command that acted during
    // the scan would show.
    m_fx->m_fVisibilityScale = 1.0f;
    const uint16_t flags = m_chrWork[3].m_wFlags;
    Load(0, {"set_field_area 4 1 2 10 0 2 0 0 0 1000 1000 1000\nfield_area_param 0 0 2 0\n"
             "placement_effect 129 1 5\nse_point 1 2 3\neffect_colour 0 3 255 255 255 255 0\n"
             "camera_clip 0 50\nchr_cull 3 0 1000\neffect_clip_range 3000\nidle"});
    ASSERT_TRUE(ScanToIdle(1));
    EXPECT_EQ(m_g->m_FieldArea.m_aArea[4].flags, 0);
    EXPECT_EQ(m_g->m_FieldArea.m_aArea[0].flags, 0);
    // Even the loading of the definition, which a normal run does before it waits, must not happen
    // in a scan.
    EXPECT_EQ(m_fx->m_pEps[1].m_pDef, nullptr);
    EXPECT_FLOAT_EQ(effect.m_afColor[0], 0.0f);
    EXPECT_EQ(m_chrWork[3].m_wFlags, flags);
    EXPECT_FLOAT_EQ(m_fx->m_fVisibilityScale, 1.0f);
    m_fx->m_apScriptWork[3] = nullptr;
}

} // namespace
