/*
 * Checks the 2D layer over the field by recording the draw commands of single frames and comparing
 * their boxes and colours. It covers the notebook ring, the scene layer that ends with it, the
 * fast-forward marker and the back prompt. A frame is opened, drawn, read back and closed by one
 * helper, while the ring's alpha and request stay in the global between frames, so the fade tests
 * depend on the number of frames drawn before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/menu/menu_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;

class FieldDraw2D : public MenuDrawTest {
protected:
    void SetUp() override
    {
        MenuDrawTest::SetUp();
        // The ring needs a valid texture handle. This one is 128 units square, the size of the box
        // from 176, 72 to 304, 200 that the tests look for.
        m_ring = m_g->m_TexMgr.CreateTexture("shortcut", 128, 128, nullptr, nullptr, 0);
        ASSERT_GE(m_ring, 0);
        m_g->m_nTexShortcut = static_cast<int16_t>(m_ring);
    }

    struct Drawn {
        Box box;
        uint32_t colour;
    };
    // One frame of `draw`: the boxes and first-vertex colours it recorded.
    template <class F> std::vector<Drawn> Frame(F draw)
    {
        Open();
        draw();
        std::vector<Drawn> out;
        for (const stCueCommand& d : Draws()) {
            const auto v = Vertices2D(d);
            // A command without vertices is kept with colour 0, since there is no first vertex to
            // read.
            out.push_back({BoundsOf(v), v.empty() ? 0u : v[0].diffuse});
        }
        Close();
        return out;
    }
    std::vector<Drawn> Ring(bool requested)
    {
        return Frame([&] {
            // The request lasts for one frame, because drawing clears it, so it is set again
            // before each frame.
            m_g->m_dwRingRequest = requested ? 1 : 0;
            EXPECT_EQ(m_g->DrawNotebookHeader(), 1);
        });
    }
    static bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }
    // Counts the draws that match on all four edges, within 0.01, and exactly on colour. The tests
    // ask for a count of 1, so a box drawn twice fails just as a missing one does.
    static int CountAt(const std::vector<Drawn>& d, float x0, float y0, float x1, float y1,
                       uint32_t colour)
    {
        int n = 0;
        for (const Drawn& e : d) {
            n += Near(e.box.x0, x0) && Near(e.box.y0, y0) && Near(e.box.x1, x1) &&
                         Near(e.box.y1, y1) && e.colour == colour
                     ? 1
                     : 0;
        }
        return n;
    }

    int32_t m_ring = -1;
};

TEST_F(FieldDraw2D, RingFadesInWhileRequestedAndOutAfter)
{
    // The alpha rises by 12 a frame and stops at 64, so 60 goes to 64 and not to 72. It fills the
    // top byte of a black full-screen box, which makes 12 the colour 0x0C000000.
    const uint32_t rising[] = {12, 24, 36, 48, 60, 64, 64};
    for (uint32_t alpha : rising) {
        const auto d = Ring(true);
        EXPECT_EQ(m_g->m_byRingAlpha, alpha);
        EXPECT_EQ(m_g->m_dwRingRequest, 0u) << "the ring clears its request";
        EXPECT_EQ(CountAt(d, 0, 0, 480, 272, alpha << 24), 1) << alpha;
        EXPECT_EQ(CountAt(d, 176, 72, 304, 200, kWhite), 1) << "the ring texture";
    }
    // The way down uses the same step of 12, from 64 to 52 and on to 4. The next frame would go
    // below 0, so it ends at 0 and draws nothing.
    const uint32_t falling[] = {52, 40, 28, 16, 4};
    for (uint32_t alpha : falling) {
        const auto d = Ring(false);
        EXPECT_EQ(m_g->m_byRingAlpha, alpha);
        ASSERT_EQ(d.size(), 1u) << "only the background, no ring";
        EXPECT_EQ(CountAt(d, 0, 0, 480, 272, alpha << 24), 1);
    }
    EXPECT_TRUE(Ring(false).empty());
    EXPECT_EQ(m_g->m_byRingAlpha, 0);
}

TEST_F(FieldDraw2D, RingReachesEightyBehindTheCampMenu)
{
    CCampMenu camp{};
    m_g->m_pCampMenu = &camp;
    // Seven frames of 12 would make 84, so the limit of 80 is reached on the seventh and the
    // eighth shows that it holds.
    for (int i = 0; i < 8; ++i) {
        Ring(true);
    }
    // The menu is a local object, so the global must drop its pointer before the test returns.
    m_g->m_pCampMenu = nullptr;
    EXPECT_EQ(m_g->m_byRingAlpha, 80);
}

TEST_F(FieldDraw2D, NotebooksTheyDoNotOwnAreGreyWithoutTheirLabel)
{
    LoadFont(WriteFontFile(MakeTestFont()));
    m_g->m_SaveData.m_Inventory[0] = {1, 1}; // the detective notebook only
    const auto d = Ring(true);
    // Icons and plates relative to the ring's centre (240, 136).
    EXPECT_EQ(CountAt(d, 200, 120, 232, 152, kWhite), 1) << "notebook 1's icon";
    EXPECT_EQ(CountAt(d, 130, 126, 210, 142, kWhite), 1) << "notebook 1's plate";
    struct Missing {
        float iconX, iconY, plateX, plateY;
    };
    // These are the icons above, right of and below the centre. The 32-unit icons have their
    // middles 24 units from 240, 136: the upper one, for example, is centred on 240, 112.
    const Missing missing[] = {{224, 96, 200, 76}, {248, 120, 272, 126}, {224, 144, 200, 180}};
    for (const Missing& m : missing) {
        EXPECT_EQ(CountAt(d, m.iconX, m.iconY, m.iconX + 32, m.iconY + 32, kGrey), 1) << m.iconX;
        EXPECT_EQ(CountAt(d, m.plateX, m.plateY, m.plateX + 80, m.plateY + 16, kGrey), 1)
            << m.plateX;
    }
    // Labels: the owned one white, the others grey.
    const auto labelWidth = [&](const char* text) {
        const auto t = Frame(
            [&] { m_g->DrawTextBold(0, 0, text, 0, 0, 256, 256, kWhite, 65535.0f, 1.0f, 0.875f); });
        return t.empty() ? 0.0f : t.front().box.Width();
    };
    // The three missing notebooks show one placeholder text, so they share a width.
    const float placeholder = labelWidth("\x84\x9F\x84\x9F\x84\x9F\x84\x9F");
    struct Label {
        float x, y;
        uint32_t colour;
        float width;
    };
    const Label labels[] = {{140, 128, kWhite, labelWidth("Detective")},
                            {210, 78, kGrey, placeholder},
                            {284, 128, kGrey, placeholder},
                            {210, 182, kGrey, placeholder}};
    for (const Label& l : labels) {
        EXPECT_EQ(CountAt(d, l.x, l.y, l.x + l.width, l.y + 16, l.colour), 1) << l.x << "," << l.y;
    }
}

int LoadingFrame(void*, int32_t, int32_t)
{
    return 1;
}

TEST_F(FieldDraw2D, TheSceneLayerEndsWithTheRingAndKeepsTheLoadingCallback)
{
    m_g->m_Window.m_loadingCallback = &LoadingFrame;
    const auto d = Frame([&] {
        m_g->m_dwRingRequest = 1;
        EXPECT_EQ(m_g->GameDraw2D(), 0);
    });
    // The callback must be the same before and after, whatever the layer does with it while
    // drawing.
    EXPECT_EQ(m_g->m_Window.m_loadingCallback, &LoadingFrame);
    ASSERT_FALSE(d.empty());
    // An alpha of 12 is one fade step, so the layer drew the ring once and not twice.
    EXPECT_EQ(m_g->m_byRingAlpha, 12);
    EXPECT_EQ(CountAt(d, 176, 72, 304, 200, kWhite), 1) << "the ring";
    m_g->m_Window.m_loadingCallback = nullptr;
}

TEST_F(FieldDraw2D, FastForwardMarkerShowsOneArrowPerLevel)
{
    struct Case {
        int32_t hold;
        bool mapChange;
        float width; // 0: no marker
    };
    // An arrow is added at 45, 75 and 105, and each is 6 units wide; 44 and 74 sit just below a
    // step. The map change case has to come last, because the mode it sets is not taken back in
    // the loop.
    const Case cases[] = {{0, false, 0},   {44, false, 0},   {45, false, 6},   {74, false, 6},
                          {75, false, 12}, {105, false, 18}, {120, false, 18}, {120, true, 0}};
    for (const Case& c : cases) {
        m_g->m_nFastForwardHold = c.hold;
        if (c.mapChange) {
            m_g->m_SaveData.SetMode(0x1000);
        }
        const auto d = Frame([&] { m_g->DrawFieldOverlay2D(); });
        if (c.width == 0) {
            EXPECT_TRUE(d.empty()) << c.hold;
            continue;
        }
        ASSERT_EQ(d.size(), 1u) << c.hold;
        EXPECT_EQ(CountAt(d, 16, 256, 16 + c.width, 272, kWhite), 1) << c.hold;
    }
}

TEST_F(FieldDraw2D, BackPromptFollowsItsOverlayBit)
{
    m_g->m_dwOverlayFlags = 0x4;
    const auto shown = Frame([&] { m_g->DrawFieldOverlay2D(); });
    ASSERT_FALSE(shown.empty());
    // The prompt is made of several draws, so its corner is the smallest x and the smallest y over
    // all of them, starting from a value larger than any screen position.
    float x0 = 1e9f;
    float y0 = 1e9f;
    for (const Drawn& e : shown) {
        x0 = std::min(x0, e.box.x0);
        y0 = std::min(y0, e.box.y0);
    }
    EXPECT_NEAR(x0, 430.0f, 0.01f);
    EXPECT_NEAR(y0, 255.0f, 0.01f) << "the icon one pixel below the prompt's y";
    m_g->m_dwOverlayFlags = 0;
    EXPECT_TRUE(Frame([&] { m_g->DrawFieldOverlay2D(); }).empty());
}

} // namespace
