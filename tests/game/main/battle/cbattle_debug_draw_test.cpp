/*
 * Checks what the battle's debug and turn-order drawing sends to the 2D renderer, by recording
 * draw commands and comparing their screen boxes or vertices. The fixture builds a bare battle and
 * hooks it into the global object; each test then sets the few fields its drawing code reads.
 * Recording lies between Open and Close, and the tests take their copy of the draws before Close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/menu/menu_fixture.h"
#include "graphics/cmodelnode.h"
#include "host/device/host_device_constants.h"
#include "system/cyr6calc.h"
#include "system/log_capture.h"

namespace {

// A zero-filled battle on the started global object, its AT bar reset, with
// the recorded 2D draws of MenuDrawTest. "battle.itp" and the portraits are
// the menu fixture's sheet.
class BattleDraw : public MenuDrawTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first, because m_g and m_sheet, used below, belong to it.
        MenuDrawTest::SetUp();
        // Storage and object are handled apart: the block is zeroed and the battle is then built
        // in place. TearDown therefore has to run the destructor by hand and free the block with
        // the same alignment.
        m_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
        std::memset(m_block, 0, sizeof(CBattle));
        m_battle = new (m_block) CBattle();
        m_battle->m_pGlobal = m_g;
        for (int n = 0; n < CBattle::kActors; ++n) {
            BtChrWork& work = m_battle->m_aChrWork[n];
            work.m_wNo = static_cast<uint16_t>(n);
            work.m_wFlags = BtChrWork::kEmptySlot;
            work.m_pBody = &m_battle->m_aChrObj[n];
        }
        for (int32_t& slot : m_battle->m_anTexSlot) {
            slot = m_sheet;
        }
        m_g->m_pBattle = m_battle;
        m_battle->m_AtBonus.Reset(1, 0);
        m_battle->m_ActTurn.Reset(1);
    }

    void TearDown() override
    {
        // Unhooks the battle before it is destroyed, so the global object holds no pointer to it
        // while the base class shuts down.
        if (m_g != nullptr) {
            m_g->m_pBattle = nullptr;
        }
        m_battle->~CBattle();
        ::operator delete(m_block, std::align_val_t(alignof(CBattle)));
        MenuDrawTest::TearDown();
    }

    // The screen boxes of the recorded draws, in order.
    std::vector<Box> Boxes()
    {
        std::vector<Box> boxes;
        for (const stCueCommand& draw : Draws()) {
            boxes.push_back(BoundsOf(Vertices2D(draw)));
        }
        return boxes;
    }

    // True if at least one box matches in position and size within 0.01 pixel; other boxes and the
    // draw order do not matter.
    static bool Has(const std::vector<Box>& boxes, float x0, float y0, float w, float h)
    {
        for (const Box& b : boxes) {
            auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
            if (near(b.x0, x0) && near(b.y0, y0) && near(b.Width(), w) && near(b.Height(), h)) {
                return true;
            }
        }
        return false;
    }

    CBattle* m_battle = nullptr;

private:
    void* m_block = nullptr;
};

} // namespace

TEST_F(BattleDraw, TheBarDrawsItsStripFramesAndThePreviewsArrowAndBox)
{
    for (int n : {0, 1, 2}) {
        BtChrWork& actor = m_battle->m_aChrWork[n];
        actor.m_wFlags = 0x4000;
        // Equal speeds and AT values of 0, 100 and 200 give the three actors a fixed order, with
        // actor 0 at the head.
        actor.m_nAT = 100 * n;
        actor.m_Status.m_nSPD = actor.m_FileStatus.m_nSPD = 100;
    }
    CActTurnWindow& bar = m_battle->m_ActTurn;
    bar.Initialize();
    bar.Rearrange(0);
    // Repeated large updates let the icons come to rest, as the boxes below are exact positions.
    // The same is done again after the preview is added.
    for (int i = 0; i < 20; ++i) {
        bar.Update(100.0f);
    }
    m_battle->m_nCurrentActor = 0;
    m_battle->m_nStep = 14;
    bar.PushSnapshot(CActTurnWindow::kAllSnapshots);
    bar.PreviewAction(&m_battle->m_aChrWork[0], 8, 0, false);
    for (int i = 0; i < 20; ++i) {
        bar.Update(100.0f);
    }
    Open();
    const std::string log = Capture([&] {
                                bar.DrawBack();
                                bar.DrawFront();
                            }).log;
    const std::vector<Box> boxes = Boxes();
    Close();
    EXPECT_TRUE(Has(boxes, 0, 0, 32, 272)) << "the bar strip";
    EXPECT_TRUE(Has(boxes, 1, 6, 32, 32)) << "the head frame at slot 0";
    EXPECT_TRUE(Has(boxes, 3, 23, 48, 11)) << "the head's frame strip";
    EXPECT_TRUE(Has(boxes, 7, 12, 20, 20)) << "the head's portrait";
    EXPECT_TRUE(Has(boxes, 7, 40, 20, 20)) << "slot 1's portrait";
    const CActTurnIcon* preview = nullptr;
    for (const CActTurnIcon& icon : bar.m_aIcon) {
        if (icon.IsShown() && icon.Test(CActTurnIcon::kPreview)) {
            preview = &icon;
        }
    }
    ASSERT_NE(preview, nullptr);
    // The box is placed relative to the preview icon, 40 right and 8 up, so the expectation
    // follows wherever the icon settled.
    EXPECT_TRUE(Has(boxes, static_cast<float>(preview->m_nX + 40),
                    static_cast<float>(preview->m_nY - 8), 96, 32))
        << "the AT box beside the preview";
    EXPECT_EQ(log.find("DrawNumber"), std::string::npos) << log;
}

TEST_F(BattleDraw, BothKillBannersDrawTheWiderLast)
{
    m_g->m_Debug.m_dwDbgBtlFlag = kDbgKillEnemies | kDbgKillParty;
    Open();
    m_battle->DrawDebugBanners();
    std::vector<long> widths;
    for (const Box& b : Boxes()) {
        // Passing the box's own width makes that comparison always hold, so this only filters for
        // boxes at the origin that are 12 high.
        if (Has({b}, 0, 0, b.Width(), 12)) {
            widths.push_back(std::lround(b.Width()));
        }
    }
    Close();
    EXPECT_EQ(widths, (std::vector<long>{250, 270}));
}

TEST_F(BattleDraw, AnActorLabelAtTheRightEdgeEndsAtTheScreenEdge)
{
    CModelNode* model = NewModelNode("label");
    ASSERT_NE(model, nullptr);
    std::strcpy(model->m_filename, "Ch00100.it3");
    m_battle->m_aChrWork[3].m_wFlags = 0;
    BtChrObj& body = m_battle->m_aChrObj[3];
    body.m_pModelRoot = model;
    body.m_anMotionRange[0] = 2;
    body.m_anMotionRange[1] = 5;
    body.m_fFrame = 12.7f;
    // A point the camera puts right of the screen.
    CVector screen;
    // Steps the body along x until a point 1.5 above it projects past 480, the right edge. The
    // assertions after the loop confirm that such a position was found.
    for (float x = 0.0f; x < 50.0f; x += 0.01f) {
        body.m_vPos = CVector(x, 0.0f, 0.0f, 1.0f);
        CYr6Calc::ProjectToScreen(CVector(x, 1.5f, 0.0f, 1.0f), screen, nullptr);
        if (screen.x > 480.0f) {
            break;
        }
    }
    ASSERT_GT(screen.x, 480.0f);
    ASSERT_LT(screen.x, 1480.0f);
    Open();
    m_battle->DrawDebugChrLabels();
    const std::vector<Box> boxes = Boxes();
    Close();
    // The body must let go of the model before it is deleted, or teardown would see a dangling
    // pointer.
    body.m_pModelRoot = nullptr;
    DeleteModelNode(model);
    ASSERT_FALSE(boxes.empty());
    // The expected text has the file name in lower case without its extension and frame 12.7 cut
    // to 12. Its 20 characters at 6 pixels each make 120, so the label spans 360 to 480.
    const float width = static_cast<float>(std::strlen("ch00100 [2->5]   12 ") * 12 / 2);
    EXPECT_NEAR(boxes[0].x1, 480.0f, 0.01f);
    EXPECT_NEAR(boxes[0].Width(), width, 0.01f);
}

TEST_F(BattleDraw, TheDeveloperGridIsOneLineListAlongTheCellBorders)
{
    m_battle->m_pCamera = &m_g->m_Camera;
    Open();
    m_battle->DrawGridLines();
    const std::vector<stCueCommand> draws = Draws();
    Close();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(draws[0].w[0]), HostPrim::LineList);
    const std::vector<CVertex> points = Polygon(draws[0]);
    // Borders from -0.5 to 16.5 enclose 17 cells, which takes 18 lines each way: 36 lines of two
    // points make 72.
    ASSERT_EQ(points.size(), 72u);
    float low = 0.0f;
    float high = 0.0f;
    for (const CVertex& p : points) {
        EXPECT_NEAR(p.m_color.x * 255.0f, 50.0f, 0.01f);
        EXPECT_NEAR(p.m_color.y * 255.0f, 100.0f, 0.01f);
        EXPECT_NEAR(p.m_color.z * 255.0f, 128.0f, 0.01f);
        EXPECT_EQ(p.m_color.w, 1.0f);
        EXPECT_EQ(p.m_pos.z, 0.0f);
        low = std::min({low, p.m_pos.x, p.m_pos.y});
        high = std::max({high, p.m_pos.x, p.m_pos.y});
    }
    EXPECT_EQ(low, -0.5f);
    EXPECT_EQ(high, 16.5f);
}
