/*
 * Checks the battle HUD's drawing and the screen boxes of the bodies. The drawing tests run a draw
 * method through DrawsOf, keep the recorded commands and compare counts, colours or the bounds of
 * the 2D ones with pixel values worked out by hand. The later tests draw nothing: they place a
 * body, call the box or visibility method and read the result from its return value or the body's
 * fields. Both kinds rely on the camera and the neutral scales that SetUp puts in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle_hud_fixture.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"
#include "system/cmatrix.h"

namespace {

// Set in a body's m_wFlags, this makes UpdateBodyScreenBoxes pass the body over and leave its old
// rectangle alone.
constexpr uint16_t kBodyHidden = 0x80;

// The HUD pass and the screen boxes, with a camera whose view and
// projection are identity: a body-order point (x, height, depth) lands at
// screen x (x + 1) x 240 and y (1 - depth) x 136.
class BattleHud : public BattleHudTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because everything below writes through m_g and m_battle.
        BattleHudTest::SetUp();
        CCamera& camera = m_g->m_Camera;
        camera.m_mView = MakeIdentityMatrix();
        camera.m_mProjection = MakeIdentityMatrix();
        // The battle only points at the camera inside m_g, so later changes to that camera would
        // show in the battle too.
        m_battle->m_pCamera = &camera;
        // Phase 4 is the turn loop, where DrawHud draws more than the popups. Tests that need the
        // panels rely on this value.
        m_battle->m_nTopPhase = 4;
        // Neutral scales keep sizes equal to the raw numbers. m_nScale counts in thousandths, so
        // 1000 is a factor of 1 and the 4000 used further down is a factor of 4.
        for (BtChrObj& body : m_battle->m_aChrObj) {
            body.m_fWidthScale = 1.0f;
            body.m_fHeightScale = 1.0f;
            body.m_nScale = 1000;
        }
    }

    // For example, x -0.5 lands at 120 and x 0.5 at 360.
    static float ScreenX(float x) { return (x + 1.0f) * 240.0f; }
    // The axis is flipped: a greater depth gives a smaller y. Depth 0 lands at 136 and depth 1 at
    // 0.
    static float ScreenY(float depth) { return (1.0f - depth) * 136.0f; }

    // Draws that are not 2D are dropped, so the result can be shorter than the input and its
    // indexes do not match the draw indexes. The order is kept.
    std::vector<Box> Boxes(const std::vector<stCueCommand>& draws)
    {
        std::vector<Box> boxes;
        for (const stCueCommand& draw : draws) {
            if (Is2D(draw)) {
                boxes.push_back(BoundsOf(Vertices2D(draw)));
            }
        }
        return boxes;
    }
};

TEST_F(BattleHud, PhasesDrawNothingOrOnlyThePopups)
{
    m_battle->AddPopup(Actor(2), 1, 345);
    // The popup draws are counted on their own first, as the yardstick for the phases below. The
    // assert makes sure the number is not zero, or phases 5 and 6 could not be told from phases 1
    // and 11.
    const size_t popups = DrawsOf([&] { m_battle->DrawPopups(); }).size();
    ASSERT_GT(popups, 0u);
    struct Case {
        int32_t phase;
        size_t draws;
    };
    // The popup is still waiting in each case, so a zero for phases 1 and 11 means that it was
    // held back, not that there was nothing to draw.
    for (const Case& c : {Case{1, 0}, Case{11, 0}, Case{5, popups}, Case{6, popups}}) {
        m_battle->m_nTopPhase = c.phase;
        EXPECT_EQ(DrawsOf([&] { m_battle->DrawHud(); }).size(), c.draws) << "phase " << c.phase;
    }
    m_battle->m_nTopPhase = 4;
    EXPECT_GT(DrawsOf([&] { m_battle->DrawHud(); }).size(), popups) << "the turn loop";
}

TEST_F(BattleHud, SupportSlotsSitRightOfThePanelsUnlessTheSetUpIsInline)
{
    // Matches position and size within the tolerance of Near, whatever the order of the draws, so
    // other HUD parts may come before or after the box.
    auto hasBox = [](const std::vector<Box>& boxes, float x, float y, float w, float h) {
        for (const Box& b : boxes) {
            if (Near(b.x0, x) && Near(b.y0, y) && Near(b.Width(), w) && Near(b.Height(), h)) {
                return true;
            }
        }
        return false;
    };
    std::vector<Box> boxes = Boxes(DrawsOf([&] { m_battle->DrawHud(); }));
    // The two slots overlap by 8 pixels: the first spans x 424 to 456, the second 448 to 480,
    // which is the right edge of the screen.
    EXPECT_TRUE(hasBox(boxes, 424, 238, 32, 32));
    EXPECT_TRUE(hasBox(boxes, 448, 238, 32, 32));

    // A KO support character's icon is grey.
    BtChrWork& support = *Actor(16);
    support.m_wFlags = 0x4000;
    support.m_wChrNo = 1;
    support.Conditions() |= kCondKO;
    int grey = 0;
    for (const stCueCommand& draw : DrawsOf([&] { m_battle->DrawHud(); })) {
        if (!Is2D(draw)) {
            continue;
        }
        const Box b = BoundsOf(Vertices2D(draw));
        // The position picks out the slot at x 424 and the first vertex stands for the colour of
        // the whole draw: full alpha with red, green and blue at 0x80. Exactly one draw may match,
        // so a second grey layer at this corner would fail the test.
        if (Near(b.x0, 424) && Near(b.y0, 238) && Vertices2D(draw)[0].diffuse == 0xFF808080u) {
            ++grey;
        }
    }
    EXPECT_EQ(grey, 1);

    // The flag is added to the others, and the support character set above stays in place. The
    // boxes can therefore only vanish because of the flag.
    m_battle->m_dwFlags |= 0x20;
    boxes = Boxes(DrawsOf([&] { m_battle->DrawHud(); }));
    EXPECT_FALSE(hasBox(boxes, 424, 238, 32, 32));
    EXPECT_FALSE(hasBox(boxes, 448, 238, 32, 32));
}

TEST_F(BattleHud, TheDeveloperDisplayShowsTheSupportCountdownAndTheSupportCount)
{
    // Digits 8 x 12 on row 260, right-aligned in five cells: the countdown
    // 56 from x 420, the save's support count 1234 from x 380.
    m_battle->m_wSupportCountdown = 56;
    m_g->m_SaveData.m_InheritBlock[CSSaveData::kCounterSupports] = 1234;
    // Draws the HUD anew at each call, so it can be used before and after the display is switched
    // on. Numbers are recognised by row and height alone; anything else 12 pixels high on that row
    // would be counted as well.
    const auto numbers = [&] {
        std::vector<Box> row;
        for (const Box& b : Boxes(DrawsOf([&] { m_battle->DrawHud(); }))) {
            if (b.y0 >= 259.0f && b.y0 <= 260.0f && Near(b.Height(), 12.0f, 1.0f)) {
                row.push_back(b);
            }
        }
        return row;
    };
    EXPECT_TRUE(numbers().empty()) << "only on the developer display";

    m_g->m_byDevDisplay = 1;
    const std::vector<Box> row = numbers();
    // Each number is a single draw that spans all its digits, hence two boxes and not six.
    ASSERT_EQ(row.size(), 2u);
    const auto at = [&](float x0, float width) {
        return std::any_of(row.begin(), row.end(), [&](const Box& b) {
            return Near(b.x0, x0, 1.0f) && Near(b.Width(), width, 1.0f);
        });
    };
    // Two digits leave three of the five cells empty: 420 + 24 = 444, and 16 pixels of digits end
    // at 460.
    EXPECT_TRUE(at(420 + 3 * 8, 2 * 8)) << "the countdown";
    // Four digits leave one cell empty: 380 + 8 = 388, and 32 pixels end at 420, where the
    // countdown's field begins.
    EXPECT_TRUE(at(380 + 1 * 8, 4 * 8)) << "the support count";
}

TEST_F(BattleHud, BodyGaugesAre64By6InTheirSidesColour)
{
    m_battle->m_aaDrawBar[0][1].SetVisible(1);
    m_battle->m_aaDrawBar[0][9].SetVisible(1);
    // The bodies stand at screen x 120 and 360, far enough apart that gauges 66 pixels wide cannot
    // overlap.
    Body(1)->m_vPos = CVector(-0.5f, 0.0f, 0.0f, 0.0f);
    Body(9)->m_vPos = CVector(0.5f, 0.0f, 0.0f, 0.0f);
    int party = 0;
    int enemy = 0;
    float widest = 0.0f;
    float tallest = 0.0f;
    for (const stCueCommand& draw : DrawsOf([&] { m_battle->DrawBodyGauges(); })) {
        for (const Corner& c : CornersOf(draw)) {
            // Corners are counted over all draws, 2D or not. The totals depend on how the gauge is
            // cut into vertices, so the test only asks that both are above zero.
            party += c.colour == 0xFF002040u ? 1 : 0;
            enemy += c.colour == 0xFF402000u ? 1 : 0;
        }
        if (Is2D(draw)) {
            // 64 x 6 inside a one-pixel border.
            const Box b = BoundsOf(Vertices2D(draw));
            // No draw may exceed the bordered size, 64 + 2 by 6 + 2. The maxima checked after the
            // loop show that at least one draw really reaches it.
            EXPECT_LE(b.Width(), 66.01f);
            EXPECT_LE(b.Height(), 8.01f);
            widest = std::max(widest, b.Width());
            tallest = std::max(tallest, b.Height());
        }
    }
    EXPECT_FLOAT_EQ(widest, 66.0f);
    EXPECT_FLOAT_EQ(tallest, 8.0f);
    EXPECT_GT(party, 0);
    EXPECT_GT(enemy, 0);
}

TEST_F(BattleHud, OnScreenStopsBelowX480AndFromX32)
{
    BtChrObj& body = *Body(3);
    // With both corner offsets zero, the box shrinks to the body's own position and the screen x
    // alone decides.
    body.m_avScreenBox[0] = CVector();
    body.m_avScreenBox[1] = CVector();
    struct Case {
        float screenX;
        bool on;
    };
    for (const Case& c :
         {Case{480.0f, false}, Case{479.9f, true}, Case{32.01f, true}, Case{31.99f, false}}) {
        // This is ScreenX solved for x: 480 gives 1.0 and 240 would give 0. Height and depth stay
        // zero, so y is 136, well inside the limits.
        body.m_vPos = CVector(c.screenX / 240.0f - 1.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(m_battle->IsBodyOnScreen(&body), c.on) << c.screenX;
        // SetCameraTarget must accept a body exactly when IsBodyOnScreen does.
        EXPECT_EQ(m_battle->SetCameraTarget(&body), c.on ? 1 : 0) << c.screenX;
    }
    // Both corners count: one below y 256 and one past it.
    body.m_vPos = CVector();
    // ScreenY solved for depth: about -0.882 puts the second corner at y 256 while the first stays
    // at 136. One corner outside is enough to reject the body.
    body.m_avScreenBox[1] = CVector(0.0f, 0.0f, 1.0f - 256.0f / 136.0f, 0.0f);
    EXPECT_FALSE(m_battle->IsBodyOnScreen(&body));
}

TEST_F(BattleHud, BoxCornersFollowScalesStanceAndBoxBytes)
{
    BtChrObj& body = *Body(5);
    // Unequal scales make a mix-up of width and height show: the box below is 2.0 wide, from 0.64
    // to 2.64.
    body.m_fWidthScale = 2.0f;
    body.m_fHeightScale = 1.0f;
    body.m_wStance = 9; // low 3 bits: stance 1
    body.m_aabStance[0][1] = 51;
    body.m_aabStance[1][1] = 75;
    const uint8_t box[4] = {75, 150, 150, 0};
    std::copy(box, box + 4, body.m_abFileBytes);
    m_battle->CalcBodyBox(&body);
    // Body order: x, height, depth.
    EXPECT_NEAR(body.m_avScreenBox[0].x, 0.64f, 1e-5f);
    EXPECT_NEAR(body.m_avScreenBox[0].y, -1.0f, 1e-5f);
    // Comes to about -0.305, so the box reaches from there to 0.46 in depth.
    EXPECT_NEAR(body.m_avScreenBox[0].z, 105.0f / 255.0f * 1.3f - 0.84f, 1e-5f);
    EXPECT_NEAR(body.m_avScreenBox[1].x, 2.64f, 1e-5f);
    EXPECT_NEAR(body.m_avScreenBox[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(body.m_avScreenBox[1].z, 0.46f, 1e-5f);
}

TEST_F(BattleHud, ScreenBoxesSkipHiddenBodiesAndRebuildTheCentreOffset)
{
    // Every body is hidden first, so that body 4 is the only one the update works on.
    for (BtChrObj& body : m_battle->m_aChrObj) {
        body.m_wFlags = kBodyHidden;
    }
    BtChrObj& shown = *Body(4);
    shown.m_wFlags = 0;
    shown.m_vPos = CVector(-0.5f, 0.0f, 0.2f, 0.0f);
    shown.m_wStance = 0;
    const uint8_t box[4] = {0, 255, 75, 0}; // x 0 to 1, depth -0.84 to 0.46
    std::copy(box, box + 4, shown.m_abFileBytes);
    BtChrObj& hidden = *Body(7);
    // Marker values that no real rectangle would match; they must still be there after the update.
    const int32_t kept[4] = {11, 22, 33, 44};
    std::copy(kept, kept + 4, hidden.m_anScreenRect);

    shown.m_vBaseCentre = CVector(1.0f, 0.5f, 0.0f, 0.0f);
    shown.m_nScaleMode = 3;
    shown.m_nScale = 4000;
    // The condition needs both its record in a slot and its bit in Conditions().
    Actor(4)->m_aCondition[0] = BtCondition{kCondTransform, nullptr, 1, 1, 2, 3, 0};
    Actor(4)->Conditions() |= kCondTransform;
    shown.m_fYaw = 0.0f;
    shown.m_fExtraYaw = 180.0f;
    // The mark decides whether m_fExtraYaw is applied; the end of the test clears it to see the
    // centre unturned.
    m_battle->m_abTurnMark[4] = 1;
    m_battle->UpdateBodyScreenBoxes();

    EXPECT_EQ(std::vector<int32_t>(hidden.m_anScreenRect, hidden.m_anScreenRect + 4),
              std::vector<int32_t>(kept, kept + 4));
    // The rectangle comes to 120, 223, 360, 46 and its centre to 240, 134. The near depth gives
    // the larger y, so the second value is greater than the fourth. One pixel of tolerance covers
    // rounding.
    const int32_t x0 = static_cast<int32_t>(ScreenX(-0.5f));
    const int32_t x1 = static_cast<int32_t>(ScreenX(0.5f));
    const int32_t y0 = static_cast<int32_t>(ScreenY(0.2f - 0.84f));
    const int32_t y1 = static_cast<int32_t>(ScreenY(0.2f + 0.46f));
    EXPECT_NEAR(shown.m_anScreenRect[0], x0, 1);
    EXPECT_NEAR(shown.m_anScreenRect[1], y0, 1);
    EXPECT_NEAR(shown.m_anScreenRect[2], x1, 1);
    EXPECT_NEAR(shown.m_anScreenRect[3], y1, 1);
    EXPECT_NEAR(shown.m_anScreenCentre[0], (x0 + x1) / 2, 1);
    EXPECT_NEAR(shown.m_anScreenCentre[1], (y0 + y1) / 2, 1);
    // (1, 0.5, 0) x 4, halved by TRANSFORM 2, turned by the extra 180.
    EXPECT_NEAR(shown.m_vCentre.x, -2.0f, 1e-4f);
    EXPECT_NEAR(shown.m_vCentre.y, 1.0f, 1e-4f);
    EXPECT_NEAR(shown.m_vCentre.z, 0.0f, 1e-4f);

    // The centre is rebuilt from m_vBaseCentre each time. Had the second update started from the
    // previous -2, it would not come back to +2.
    m_battle->m_abTurnMark[4] = 0;
    m_battle->UpdateBodyScreenBoxes();
    EXPECT_NEAR(shown.m_vCentre.x, 2.0f, 1e-4f) << "without the turn mark";
}

} // namespace
