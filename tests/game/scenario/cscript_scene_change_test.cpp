/*
 * Covers what scripts set off around a scene change: the change itself, action points, the
 * look-point table and the place-name window. NewSceneInit stores the destination in the save
 * data, marks the change as pending in m_Mode and starts a fade, and the pending mark blocks
 * further requests. Action points are built into a scenario file by ScnFileBuilder, and
 * StartActionPoint turns the party and starts the scene thread from them. The window tests need
 * more than a script, so their fixture starts the whole global object with a town table on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/item/item_table_check.h"
#include "game/main/menu/cposwindow.h"
#include "game/scenario/look_points.h"
#include "support/item_table_writers.h"
#include "support/scenario_asm.h"
#include "support/scn_file_builder.h"
#include "support/script_scene_fixture.h"
#include "support/temp_root.h"

namespace {

// Bits of the save data's m_Mode. NewSceneInit sets the first two together, and StartActionPoint
// sets the third when it starts a function.
constexpr uint32_t kSceneChange = 0x1000;
constexpr uint32_t kSceneChangeSeen = 0x1000000;
constexpr uint32_t kEventRuns = 0x80;

class SceneChangeTest : public ScriptSceneTest {
protected:
    void SetUp() override
    {
        ScriptSceneTest::SetUp();
        Script().BindGlobal();
    }
};

TEST_F(SceneChangeTest, AMapChangeStopsItsThreadMarksThePendingChangeAndFadesByKind)
{
    Load(0, {"idle"});
    struct Row {
        uint8_t kind;
        uint8_t type; // the capture's transition type
        uint32_t colour;
        bool rising;
    };
    // Kind 0 fades to black and kind 20 to white, both with a rising alpha. Kind 3 is a cross-fade
    // that does not rise, so its colour is not compared.
    const Row rows[] = {
        {0, CScreenCapture::kTypePlain, 0x000000, true},
        {20, CScreenCapture::kTypePlain, 0xFFFFFF, true},
        {3, CScreenCapture::kTypeCrossFade, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int{r.kind});
        CSSaveData& save = m_g->m_SaveData;
        // The mode has to be cleared for each row, since the pending mark left by the previous row
        // would make NewSceneInit ignore the call.
        save.m_Mode = 0;
        save.m_MapNo = 0x100;
        save.m_EntryNo = 4;
        Script().m_nLastFileId = 0x100;
        m_g->m_Capture.m_fAlpha = 0.0f;
        ScriptThread& t = Start(1, 0, 0);
        testing::internal::CaptureStderr();
        // The arguments are the map, the entry, the kind of fade, the flags and the calling
        // thread. Flags 0 leaves m_nLastFileId at the 0x100 set above.
        Script().NewSceneInit(0x21530000, 7, r.kind, 0, &t);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(t.m_bActive, CScript::kProcNone);
        EXPECT_EQ(save.m_Mode, kSceneChange | kSceneChangeSeen);
        EXPECT_EQ(save.m_MapNo, 0x21530000);
        EXPECT_EQ(save.m_EntryNo, 7);
        EXPECT_EQ(Script().m_nPrevEntryNo, 4);
        EXPECT_EQ(Script().m_nTransition, r.kind);
        EXPECT_EQ(Script().m_nLastFileId, 0x100) << "no reload asked";
        EXPECT_EQ(m_g->m_Capture.m_nType, r.type);
        EXPECT_EQ(m_g->m_Capture.IsFadingOut(), r.rising);
        if (r.rising) {
            EXPECT_EQ(m_g->m_Capture.m_dwColour, r.colour);
            // The alpha climbs to 255 at a speed per millisecond: 255 / 1500 is 0.17 for black and
            // 255 / 500 is 0.51 for white.
            EXPECT_EQ(m_g->m_Capture.m_nGoal, 255);
            // 255 over 1.5 s to black, 0.5 s to white.
            EXPECT_NEAR(m_g->m_Capture.m_fSpeed, r.kind == 0 ? 255.0f / 1500 : 255.0f / 500, 1e-4);
        }
        EXPECT_NE(log.find("NewSceneInit\n"), std::string::npos) << log;
        // Frees the thread so that the next row can start the same one again.
        Script().ClearThread(&t);
    }
}

TEST_F(SceneChangeTest, ASecondChangeWhileOneIsPendingIsIgnoredAndItsThreadRunsOn)
{
    Load(0, {"idle"});
    ScriptThread& first = Start(1, 0, 0);
    ScriptThread& second = Start(2, 0, 0);
    Script().NewSceneInit(0x100, 1, 3, 1, &first);
    EXPECT_EQ(Script().m_nLastFileId, -1) << "flag bit 0 reloads the scripts";
    // Put back to a known id, so that a second reload request, which would write -1 again, could
    // be told from none.
    Script().m_nLastFileId = 0x100;
    Script().NewSceneInit(0x200, 2, 0, 1, &second);
    EXPECT_EQ(m_g->m_SaveData.m_MapNo, 0x100);
    EXPECT_EQ(m_g->m_SaveData.m_EntryNo, 1);
    EXPECT_EQ(Script().m_nTransition, 3);
    EXPECT_EQ(Script().m_nLastFileId, 0x100);
    EXPECT_EQ(second.m_bActive, ScriptThread::kStateRunning);
}

class ActionPointTest : public SceneChangeTest {
protected:
    // Loads a scenario with two idle functions, so a point may name function 0 or 1. The points
    // come first in the builder because Build lays out the whole file at once.
    void LoadPoints(std::vector<ScnActionPointSpec> points)
    {
        ScnFileBuilder scene;
        scene.actionPoints = std::move(points);
        scene.Function(AssembleScenario("idle", 0).bytes);
        scene.Function(AssembleScenario("idle", 0).bytes);
        LoadBytes(0, scene.Build());
    }
};

TEST_F(ActionPointTest, APointTurnsThePartyToItsWalkPointAndStartsItsFunction)
{
    ScnActionPointSpec point;
    // Only the ground direction counts for the turn: x 0 and y 5000 give facing 0, and the height
    // of -7000 must not matter.
    point.walkTo = {0, -7000, 5000}; // x, height, y: straight ahead along +y
    point.slot = 0;
    point.function = 1;
    LoadPoints({point});
    for (int i = 0; i < CScript::kPartners; ++i) {
        // An odd starting angle tells a slot that was turned to 0 from one that was left alone.
        m_chrWork[i].m_fFacing = 123.0f;
    }
    m_objectWork[3].m_wFlags = ObjectWork::kFlagNotInUse;

    Script().StartActionPoint(0);
    EXPECT_EQ(m_g->m_SaveData.m_Mode & kEventRuns, kEventRuns);
    const ScriptThread& scene = Scene();
    EXPECT_EQ(scene.m_bActive, ScriptThread::kStateRunning);
    EXPECT_EQ(scene.m_btScript, 0);
    EXPECT_EQ(scene.m_dwStart, Script().GetFunctionAddr(0, 1));
    EXPECT_EQ(scene.m_wActor, CScript::kNoActor);
    // Adding 360 and taking the remainder makes 0 and 360 compare equal, as both mean the same
    // direction.
    EXPECT_NEAR(std::fmod(m_chrWork[0].m_fFacing + 360.0f, 360.0f), 0.0f, 1e-3);
    EXPECT_EQ(m_chrWork[3].m_fFacing, 123.0f) << "a party slot not in use stays";
    EXPECT_EQ(m_chrWork[8].m_fFacing, 0.0f) << "only the party turns";
}

TEST_F(ActionPointTest, ADisabledOrEmptyOrMissingPointChangesNothing)
{
    ScnActionPointSpec disabled;
    disabled.flags = 0x01;
    disabled.function = 1;
    disabled.walkTo = {0, 0, 5000};
    ScnActionPointSpec empty;
    empty.function = -1;
    empty.walkTo = {0, 0, 5000};
    LoadPoints({disabled, empty});
    m_chrWork[0].m_fFacing = 123.0f;
    // Point 0 is disabled, point 1 has no function, 2 is one past the last point and 0xFFFF is far
    // outside the table.
    for (const uint16_t n : {0, 1, 2, 0xFFFF}) {
        Script().StartActionPoint(n);
        EXPECT_EQ(m_g->m_SaveData.m_Mode, 0u) << n;
        EXPECT_EQ(Scene().m_bActive, ScriptThread::kStateIdle) << n;
        EXPECT_EQ(m_chrWork[0].m_fFacing, 123.0f) << n;
    }
}

TEST_F(ActionPointTest, TheEntryBindsTheLookPointsToTheFileWithinItsSize)
{
    ScnActionPointSpec point;
    point.pos = {3000, 0, 4000};
    point.function = 1;
    ScnFileBuilder scene;
    scene.actionPoints = {point, point};
    scene.Function(AssembleScenario("idle", 0).bytes);
    scene.Function(AssembleScenario("idle", 0).bytes);
    ScnLayout layout;
    std::vector<uint8_t> bytes = scene.Build(&layout);
    LoadBytes(0, bytes);
    BindLookPoints(Script());
    ASSERT_EQ(Script().GetLookPointCount(), 2);
    EXPECT_EQ(Script().GetLookPoints(), Script().GetActionPoint(0));

    // A count past the file keeps the records inside it.
    bytes[0x50] = 200;
    LoadBytes(0, bytes);
    testing::internal::CaptureStderr();
    BindLookPoints(Script());
    const std::string log = testing::internal::GetCapturedStderr();
    // The bound is the end of the file: as many whole 36-byte records as fit from the start of the
    // table. With 120 bytes left that would be 3, and the remaining 12 bytes are not used.
    const int inside = static_cast<int>((bytes.size() - layout.actionPoints) / 36);
    EXPECT_EQ(Script().GetLookPointCount(), inside);
    EXPECT_NE(log.find("200 look points"), std::string::npos) << log;

    // A table offset past the file binds none.
    bytes[0x40] = 0xF0;
    bytes[0x41] = 0xFF;
    LoadBytes(0, bytes);
    BindLookPoints(Script());
    EXPECT_EQ(Script().GetLookPointCount(), 0);
    EXPECT_EQ(Script().GetLookPoints(), nullptr);
}

// The started global object with a town table: the place-name window.
class ShowPosWindowTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        // The temporary root is entered first because the town table is written and loaded through
        // relative paths.
        ASSERT_TRUE(m_temp.Enter());
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        m_g->m_StringPool.CreateCommonStringsBuffer();
        m_g->m_Script.BindGlobal();
        m_temp.WriteFile("data/text/t_town._dt",
                         TownTableWriter().Add("", 0).Add("Rolf", 9).Add("Bose", 16).Bytes());
        ASSERT_TRUE(m_g->m_ItemProc.LoadTable(kTownTable, "./data/text/t_town._dt"));
    }
    void TearDown() override
    {
        // The global object may be missing when SetUp stopped early at a failed assertion. Where
        // it exists, the window and the tables are released before the base fixture takes it down.
        if (m_g != nullptr) {
            m_g->m_Script.ReleaseSceneObject();
            m_g->m_ItemProc.Release();
            m_g->RemoveAllWindows();
        }
        NullGlobalTest::TearDown();
        m_temp.Leave();
    }
    TempRoot m_temp;
};

TEST_F(ShowPosWindowTest, TheCurrentPlaceShowsOnceAndNoneWhilePlaceNamesAreOff)
{
    CScript& script = m_g->m_Script;
    m_g->m_SaveData.m_Mode = 0x10000000;
    m_g->m_SaveData.m_Place = 1;
    script.ShowPosWindow(0);
    EXPECT_EQ(m_g->m_pPosWindow, nullptr) << "place names off: no window";

    m_g->m_SaveData.m_Mode = 0;
    // Argument 0 stands for the current place, here the 1 stored in m_Place, while a non-zero
    // argument names the place itself.
    script.ShowPosWindow(0);
    CPosWindow* window = m_g->m_pPosWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_nPlace, 1);
    EXPECT_TRUE(m_g->IsWindowListed(window));
    // A marker value: it survives if the window is left alone and is overwritten if the window
    // opens again.
    window->m_fTimer = 777.0f;
    script.ShowPosWindow(0);
    EXPECT_EQ(m_g->m_pPosWindow, window);
    EXPECT_EQ(window->m_fTimer, 777.0f) << "the same place is not shown again";

    script.ShowPosWindow(2);
    EXPECT_EQ(window->m_nPlace, 2);
    EXPECT_NE(window->m_fTimer, 777.0f) << "another place reopens it";

    script.ReleaseSceneObject();
    EXPECT_EQ(m_g->m_pPosWindow, nullptr);
    // A second release with the window already gone has to be harmless, and TearDown calls it once
    // more.
    script.ReleaseSceneObject();
}

} // namespace
