/*
 * Checks the coloured squares and walls drawn over the battle grid while a target is chosen, and
 * the cursor and pointer drawn with them. Own() gives actor 0 an action, then Overlay() draws and
 * reduces each polygon draw to its vertex count, first colour and height, in drawing order. The
 * step, the tutorial page, the aimed target and the area cell count decide which draws appear. A
 * square takes six vertices, so the counts tell how many cells one draw covers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "battle_hud_fixture.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "system/cmatrix.h"
#include "system/log_capture.h"

namespace {

// The grid overlay of actor 0 in target selection (step 14), drawn with the
// recorded polygon draws, every cell free.
class GridOverlay : public BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        CCamera& camera = m_g->m_Camera;
        // In drawing space x and y run along the grid and z is the height, so the eye stands 10
        // above the ground and looks down at the grid's middle.
        camera.m_vEye = CVector(8.0f, -2.0f, 10.0f);
        camera.m_mView = MakeLookAtMatrix(camera.m_vEye, CVector(8.0f, 8.0f, 0.0f),
                                          CVector(0.0f, 1.0f, 0.0f), 0.0f);
        camera.m_mProjection = MakePerspectiveMatrix(1.0f, 100.0f, 0.8f);
        m_battle->m_pCamera = &camera;
        m_battle->m_nStep = 14;
        m_battle->m_nCurrentActor = 0;
        // The bounds take in the whole grid, 17 * 17 = 289 cells, which the vertex counts below
        // rely on.
        const int32_t bounds[4] = {0, 17, 0, 17};
        std::memcpy(m_battle->m_anGridBounds, bounds, sizeof(bounds));
        m_battle->m_anCursorCell[0] = 4;
        m_battle->m_anCursorCell[1] = 5;
        m_battle->m_vCursorPos = CVector(4.0f, 5.0f, 0.0f);
        m_battle->m_anTarget[0] = kTgtNone;
    }

    // The record is wiped before it is filled, so a test depends only on the values set here.
    void Own(uint16_t kind, uint8_t area)
    {
        BtMagicData& m = Actor(0)->m_aMagic[0];
        m = BtMagicData{};
        m.m_wId = 1;
        m.m_byRangeKind = area;
        m.m_awWord[0] = 1;
        m.m_awWord[1] = 1;
        Actor(0)->m_wActKind = kind;
        Actor(0)->m_wActId = 1000;
    }

    // The polygon draws of one overlay, as (vertex count, first colour, height).
    struct Squares {
        int vertices;
        uint32_t colour;
        float height;
    };
    std::vector<Squares> Overlay()
    {
        std::vector<Squares> out;
        for (const stCueCommand& draw : DrawsOf([&] { m_battle->DrawGridOverlay(); })) {
            if (!IsPolygon(draw)) {
                continue;
            }
            const std::vector<CVertex> v = Polygon(draw);
            const CVector& c = v[0].m_color;
            // The vertex colour is held as fractions, with alpha in w. Rounding matters: a byte
            // such as 0x33 = 51 can come back a little below 51, and cutting it off would give 50.
            const uint32_t argb = (static_cast<uint32_t>(std::lround(c.w * 255)) << 24) |
                                  (static_cast<uint32_t>(std::lround(c.x * 255)) << 16) |
                                  (static_cast<uint32_t>(std::lround(c.y * 255)) << 8) |
                                  static_cast<uint32_t>(std::lround(c.z * 255));
            out.push_back({static_cast<int>(v.size()), argb, v[0].m_pos.z});
        }
        return out;
    }
};

TEST_F(GridOverlay, ItemOfAreaKind4DrawsTheAreaButNoFreeCells)
{
    Own(5, 4);
    // Both area squares share one draw, hence 2 * 6 = 12 vertices and five draws with the walls. A
    // free cell draw would come first and make six.
    m_battle->m_anCellCount[CBattle::kAreaList] = 2;
    const std::vector<Squares> s = Overlay();
    // Two area squares, then the four walls.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[0].vertices, 12);
    EXPECT_EQ(s[0].colour, 0xFF440000u);
    EXPECT_FLOAT_EQ(s[0].height, 0.15f);
    EXPECT_EQ(s[1].colour, 0xFF666688u) << "a wall";
}

TEST_F(GridOverlay, AttackHighlightsTheCursorSquareOnlyWhileNoActorIsAimedAt)
{
    Own(0, 1);
    // The two named results stand for no aimed actor and have to compare below zero; 3 is an actor
    // number.
    for (int32_t result : {kTgtNone, kTgtInvalid, 3}) {
        m_battle->m_anTarget[0] = result;
        const std::vector<Squares> s = Overlay();
        // The second draw is read below, so the loop must not go on with fewer than two.
        ASSERT_GE(s.size(), 2u);
        EXPECT_EQ(s[0].vertices, 289 * 6) << "every free cell";
        EXPECT_EQ(s[0].colour, 0xFF3333CCu);
        EXPECT_FLOAT_EQ(s[0].height, 0.05f);
        const bool cursor = s[1].vertices == 6 && s[1].colour == 0xFF4499DDu;
        EXPECT_EQ(cursor, result < 0) << result;
    }
}

TEST_F(GridOverlay, TheAttackTutorialsRangePageShowsTheRangeWithoutTheArea)
{
    Own(0, 1);
    // If the area were drawn, these two cells would add another draw to the six expected below.
    m_battle->m_anCellCount[CBattle::kAreaList] = 2;
    m_battle->m_nStep = 59;
    // In step 59 the page word decides: 0x4 draws nothing at all, not even the walls, and 0x2
    // draws the range.
    m_battle->m_wTutorialPage = 0x4;
    EXPECT_TRUE(Overlay().empty()) << "another page";
    m_battle->m_wTutorialPage = 0x2;
    const std::vector<Squares> s = Overlay();
    // The free cells, the cursor square and the four walls.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].vertices, 289 * 6);
    EXPECT_EQ(s[1].colour, 0xFF4499DDu);
    for (size_t i = 2; i < s.size(); ++i) {
        EXPECT_EQ(s[i].colour, 0xFF666688u) << i;
    }
}

TEST_F(GridOverlay, ReservesOneBlockAndSkipsTheFrameWithoutRoom)
{
    Own(0, 1);
    Open();
    CWindow& w = m_g->m_Window;
    const int32_t row = w.GetDrawListId();
    const int32_t before = w.Cue().DataBytes(row);
    m_battle->DrawGridOverlay();
    // A lower bound only: the overlay may use more data than the block for its squares.
    EXPECT_GE(w.Cue().DataBytes(row) - before, 83520);
    // With one byte less than the block left, nothing is drawn.
    const int32_t rest = w.Cue().DataRest(row);
    ASSERT_NE(w.AllocCmdData(rest - 83504), nullptr);
    const size_t draws = Draws().size();
    const std::string log = Capture([&] { m_battle->DrawGridOverlay(); }).log;
    // Without the block the whole overlay is left out, so a frame never shows walls without
    // squares. The log line is the only trace of it.
    EXPECT_EQ(Draws().size(), draws) << "no square and no wall";
    EXPECT_NE(log.find("no command space left"), std::string::npos) << log;
    Close();
}

TEST_F(GridOverlay, CursorBillboardAndPointer)
{
    Own(2, 1);
    // The actor's action and the current selection both point at actor 9.
    Actor(0)->m_awTarget[0] = 9;
    m_battle->m_anTarget[0] = 9;
    m_battle->m_pGlobal->m_Clock.m_dwTime = 400;
    const auto draws = DrawsOf([&] { m_battle->DrawTargetCursor(); });
    int polygons = 0;
    for (const stCueCommand& d : draws) {
        polygons += IsPolygon(d) ? 1 : 0;
    }
    EXPECT_EQ(polygons, 2) << "the cell cursor and the pointer";
    // The target stays as it was; the step alone takes the cell cursor away.
    m_battle->m_nStep = 31;
    int later = 0;
    for (const stCueCommand& d : DrawsOf([&] { m_battle->DrawTargetCursor(); })) {
        later += IsPolygon(d) ? 1 : 0;
    }
    EXPECT_EQ(later, 1) << "only the pointer in step 31";
}

} // namespace
