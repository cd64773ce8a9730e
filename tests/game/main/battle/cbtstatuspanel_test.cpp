/*
 * Lays out the status panels for the actors of a battle, draws single panels and compares the
 * recorded draws with expected boxes, colours and texture positions. DrawPanel turns polygons and
 * 2D draws into one list in screen pixels, and At and DigitColour search it. LayoutStatusPanels
 * has to run after an actor's values are set and before a panel is drawn, since it places the
 * panels and fills their gauges from the actors.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle_hud_fixture.h"
#include "game/main/battle/bt_condition_bits.h"

namespace {

class Panels : public BattleHudTest {
protected:
    struct Drawn {
        Box box;
        uint32_t colour;
        float u, v;
    };
    std::vector<Drawn> DrawPanel(int slot)
    {
        std::vector<Drawn> drawn;
        for (const stCueCommand& draw :
             DrawsOf([&] { m_battle->m_aPanel[slot].Draw(*m_battle); })) {
            if (IsPolygon(draw)) {
                // A sprite: its corners in the -1..1 space of the screen.
                const std::vector<CVertex> corners = Polygon(draw);
                // The box starts inside out, with its minimum at the far screen corner, so the
                // first corner on the screen replaces all four sides. The space from -1 to 1
                // becomes 0 to 480 across and 0 to 272 down: x = 0.5 gives 360.
                Box box = {480.0f, 272.0f, 0.0f, 0.0f};
                for (const CVertex& c : corners) {
                    box.x0 = std::min(box.x0, c.m_pos.x * 240.0f + 240.0f);
                    box.y0 = std::min(box.y0, c.m_pos.y * 136.0f + 136.0f);
                    box.x1 = std::max(box.x1, c.m_pos.x * 240.0f + 240.0f);
                    box.y1 = std::max(box.y1, c.m_pos.y * 136.0f + 136.0f);
                }
                if (!corners.empty()) {
                    // The colour of a polygon is not read and is stored as 0, so colour checks
                    // work only on the 2D draws.
                    drawn.push_back({box, 0, corners[0].m_uv.x, corners[0].m_uv.y});
                }
                continue;
            }
            if (!Is2D(draw)) {
                continue;
            }
            const std::vector<DeviceVertex2D> v = Vertices2D(draw);
            if (!v.empty()) {
                drawn.push_back({BoundsOf(v), v[0].diffuse, v[0].u, v[0].v});
            }
        }
        return drawn;
    }
    // The draw covering exactly (x, y, w, h); null when none.
    static const Drawn* At(const std::vector<Drawn>& drawn, float x, float y, float w, float h)
    {
        for (const Drawn& d : drawn) {
            if (Near(d.box.x0, x) && Near(d.box.y0, y) && Near(d.box.Width(), w) &&
                Near(d.box.Height(), h)) {
                return &d;
            }
        }
        return nullptr;
    }
    // The colour of the digits drawn from (x, y) on, right of x and within
    // one digit row; 0 when none.
    static uint32_t DigitColour(const std::vector<Drawn>& drawn, float x, float y)
    {
        for (const Drawn& d : drawn) {
            // The search covers 48 pixels to the right and a few rows around y. The height limit
            // keeps the 64-high face and frame out; the first match gives the colour.
            if (d.box.x0 >= x && d.box.x0 < x + 48.0f && d.box.y0 >= y - 1.0f &&
                d.box.y0 < y + 4.0f && d.box.Height() < 16.0f) {
                return d.colour;
            }
        }
        return 0;
    }
};

TEST_F(Panels, LayoutPutsFourLargePanelsOnTheBottomEdgeAndPresentExtrasAtTheRight)
{
    // Actor 4 with these flags gets no panel, while slot 5, left as the fixture made it, gets a
    // small one.
    Actor(4)->m_wFlags = 0x1000;
    m_battle->LayoutStatusPanels();
    for (int slot = 0; slot < 4; ++slot) {
        const CBtStatusPanel& panel = m_battle->m_aPanel[slot];
        // Large panels are 104 apart, so slot 3 starts at 312. Their y of 208 leaves 64 rows down
        // to the screen edge at 272.
        EXPECT_EQ(panel.m_nX, 104 * slot);
        EXPECT_EQ(panel.m_nY, 208);
        EXPECT_EQ(panel.m_wFlags, CBtStatusPanel::kLarge | CBtStatusPanel::kShown);
    }
    EXPECT_EQ(m_battle->m_aPanel[4].m_wFlags, 0) << "slot 4 is no party member";
    const CBtStatusPanel& small = m_battle->m_aPanel[5];
    EXPECT_EQ(small.m_wFlags, CBtStatusPanel::kSmall | CBtStatusPanel::kShown);
    EXPECT_EQ(small.m_nX, 448);
    EXPECT_EQ(small.m_nY, 160);
    EXPECT_EQ(m_battle->m_nHighlightActor, -1);
}

TEST_F(Panels, AnEmptySlotDrawsPlateAndFrameOnly)
{
    Actor(2)->m_wFlags = 0;
    m_battle->LayoutStatusPanels();
    const std::vector<Drawn> drawn = DrawPanel(2);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NE(At(drawn, 208 + 36, 224, 96, 48), nullptr) << "the plate";
    EXPECT_NE(At(drawn, 208, 208, 64, 64), nullptr) << "the portrait frame";
}

TEST_F(Panels, NumberColoursAndFacesFollowTheValues)
{
    // The four faces fill the quarters of one texture, so u and v are 0 or 0.5. CP digits are red
    // at 0, white at 50 and orange from 100 on; a knocked-out member also gets a grey face.
    struct Case {
        uint32_t hp;
        uint32_t ko;
        uint16_t cp;
        uint32_t hpColour;
        uint32_t cpColour;
        float faceU, faceV;
        uint32_t faceColour;
    } cases[] = {
        {1000, 0, 0, 0xFFFFE35D, 0xFFFF4444, 0.0f, 0.0f, 0xFFFFFFFF},
        {500, 0, 50, 0xFFFFFFFF, 0xFFFFFFFF, 0.5f, 0.0f, 0xFFFFFFFF},
        {190, 0, 100, 0xFFFF4444, 0xFFFF7E04, 0.0f, 0.5f, 0xFFFFFFFF},
        {0, kCondKO, 150, 0xFFFF4444, 0xFFFF7E04, 0.5f, 0.5f, 0xFF888888},
    };
    for (const Case& c : cases) {
        Actor(1)->m_Status.m_dwHP = c.hp;
        Actor(1)->m_Status.m_wCP = c.cp;
        // The whole condition word is overwritten, so nothing from one case stays on in the next.
        Actor(1)->Conditions() = c.ko;
        m_battle->LayoutStatusPanels();
        const std::vector<Drawn> drawn = DrawPanel(1);
        const Drawn* face = At(drawn, 104 - 1, 208 - 8, 64, 64);
        ASSERT_NE(face, nullptr) << c.hp;
        EXPECT_NEAR(face->u, c.faceU, 0.01f) << c.hp;
        EXPECT_NEAR(face->v, c.faceV, 0.01f) << c.hp;
        EXPECT_EQ(face->colour, c.faceColour) << c.hp;
        EXPECT_EQ(DigitColour(drawn, 104 + 74, 208 + 17), c.hpColour) << c.hp;
        EXPECT_EQ(DigitColour(drawn, 104 + 74, 208 + 43), c.cpColour) << c.hp;
    }
}

TEST_F(Panels, AMemberWithoutEPGetsAGaugeOfSizeOne)
{
    // A maximum of 0 is raised to 1 in the gauge, which keeps a division by the maximum defined.
    // The CP gauge has levels of 100 whatever the member's values are.
    Actor(0)->m_Status.m_wMaxEP = 0;
    Actor(0)->m_Status.m_wEP = 0;
    m_battle->LayoutStatusPanels();
    const CBattleDrawBar& ep = m_battle->m_aPanel[0].m_EP;
    EXPECT_EQ(ep.m_fLevelSize, 1.0f);
    EXPECT_EQ(ep.m_fMax, 1.0f);
    EXPECT_EQ(m_battle->m_aPanel[0].m_CP.m_fLevelSize, 100.0f);
}

TEST_F(Panels, ChangeRulesSlideThePanelGaugesAndTheBodyGauge)
{
    m_battle->LayoutStatusPanels();
    m_battle->InitBodyGauges();
    // The actor already holds 400 while the gauges still stand at the old value. After 500 ms both
    // read 700, half way from 1000 to 400.
    Actor(2)->m_Status.m_dwHP = 400;
    m_battle->ShowHPChange(Actor(2), -600, 1000, false);
    // The panel gauge and the gauge at the body are advanced by different calls, so both are
    // needed here.
    m_battle->UpdateStatusPanels(500.0f);
    m_battle->UpdatePopups(500.0f);
    EXPECT_NEAR(m_battle->m_aPanel[2].m_HP.GetValue(), 700.0f, 0.5f);
    EXPECT_NEAR(m_battle->m_aaDrawBar[0][2].GetValue(), 700.0f, 0.5f);
    EXPECT_EQ(m_battle->m_aaDrawBar[0][2].m_byPermanent, 0);
}

TEST_F(Panels, TheActingMembersPanelPulses)
{
    m_battle->LayoutStatusPanels();
    m_battle->SetPanelHighlight(3);
    // The pulse follows the clock's wave. Holding it at 0 fixes the highlight's alpha at 127; the
    // highlight shares its box with the frame and is told apart by u = 0.625.
    m_g->m_Clock.m_fWave = 0.0f;
    const std::vector<Drawn> drawn = DrawPanel(3);
    int frames = 0;
    for (const Drawn& d : drawn) {
        if (Near(d.box.x0, 312) && Near(d.box.y0, 208) && Near(d.box.Width(), 64)) {
            ++frames;
            if (Near(d.u, 0.625f)) {
                EXPECT_EQ(d.colour >> 24, 127u);
            }
        }
    }
    EXPECT_EQ(frames, 2) << "frame and highlight";
}

// The S-Break mark, a 48 x 32 cell, is centred on its point (x + 34,
// y + 10) like the panel's other sprites: it stays left of the HP digits,
// which start at x + 77.
TEST_F(Panels, TheSBreakMarkIsCentredOnItsPointLeftOfTheNumbers)
{
    m_battle->ResetStatusPanels();
    m_battle->LayoutStatusPanels();
    const std::vector<Drawn> drawn = DrawPanel(1);
    // With the panel at (104, 208) the mark's box starts at (114, 202) and ends at x = 162, before
    // the digits' search area at 178.
    const Drawn* mark = At(drawn, 104 + 34 - 24, 208 + 10 - 16, 48, 32);
    ASSERT_NE(mark, nullptr) << "a 48 x 32 quad centred on (x + 34, y + 10)";
    EXPECT_LT(mark->box.x1, 104 + 74) << "it leaves the numbers free";
}

} // namespace
