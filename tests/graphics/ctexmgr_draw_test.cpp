/*
 * Draws through the texture manager into a test window and reads back the recorded vertices and
 * commands. TexMgrDraw opens list 1 before each test, so its tests check only what a draw
 * produces: alpha, depth, corner order and texture axes. TexMgrGate leaves the lists closed and
 * walks one frame through opening, submitting and closing them. TexMgrQueue swaps in a manager of
 * its own, so that a queued command can be followed to the hook that receives its words.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/ctexmgr.h"
#include "platform/ctexmgr_link.h"
#include "support/texmgr_window.h"
#include "system/cmatrix.h"
#include "system/cpu.h"
#include "system/vertex2d.h"

namespace {

// A 480 x 272 window (one device pixel a screen unit) with list 1 open and
// a 128 x 64 texture.
class TexMgrDraw : public NullTexMgrWindowTest {
protected:
    void SetUp() override
    {
        // The base must start first: the texture and the list state below both need its manager
        // and window.
        NullTexMgrWindowTest::SetUp();
        m_slot = m_texMgr.CreateTexture("picture", 128, 64, nullptr, nullptr, 0);
        ASSERT_GE(m_slot, 0);
        m_window->SetGuState(18, 0, 0);
    }
    void TearDown() override
    {
        // State 20 submits the list that 18 opened and 22 follows it, the same order as in the
        // gate test, before the base takes the window down.
        m_window->SetGuState(20, 0, 0);
        m_window->SetGuState(22, 0, 0);
        TexMgrWindowTest::TearDown();
    }

    // Draws answer 0 for -1, so a slot that was never filled cannot pass for slot 0.
    int32_t m_slot = -1;
};

TEST_F(TexMgrDraw, AlphaAndDepthAreCutToTheirRanges)
{
    // Alpha is cut to 0..1 and then scaled by 255 with the fraction dropped: 1.2 gives 255, and
    // 0.5 gives 127.5, stored as 127. Depth is cut to 0..1 as well, so 2.0 arrives as 1.
    const struct {
        float alpha;
        float depth;
        uint32_t a;
        float z; // the device's depth: 1 - z / 65535
    } cases[] = {
        {1.2f, 0.0f, 255, 0.0f},
        {-0.5f, 1.0f, 0, 1.0f},
        {0.5f, 2.0f, 127, 1.0f},
        {0.5f, -1.0f, 127, 0.0f},
    };
    for (const auto& c : cases) {
        for (bool textured : {true, false}) {
            if (textured) {
                ASSERT_EQ(m_texMgr.DrawSprite(m_slot, 0, 0, 8, 8, 0, 0, 1, 1, c.depth, c.alpha, 0,
                                              0x102030, 0, 0),
                          1);
            } else {
                // The fill takes its colour before depth and alpha, while the sprite takes it
                // after the angle, so arguments cannot be copied from one call to the other.
                ASSERT_EQ(m_texMgr.DrawFillRect(0, 0, 8, 8, 0x102030, c.depth, c.alpha, 0, 0), 1);
            }
            const std::vector<DeviceVertex2D> drawn = LastDraw();
            ASSERT_EQ(drawn.size(), 6u);
            // Alpha sits in the top byte above the unchanged colour: 0.5 with 0x102030 gives
            // 0x7F102030.
            EXPECT_EQ(drawn[0].diffuse, c.a << 24 | 0x102030u) << c.alpha << " " << textured;
            EXPECT_EQ(drawn[0].z, c.z) << c.depth << " " << textured;
        }
    }
}

TEST_F(TexMgrDraw, OnlyATurnedRectangleIsDrawnAsTwoTriangles)
{
    // A sprite's corner pair becomes the device's quad; a turned rectangle
    // is the triangles A C D and C B D, so its fourth vertex repeats C.
    for (float angle : {0.0f, 1e-6f, -0.5f, 2.0f * std::numbers::pi_v<float>}) {
        ASSERT_EQ(m_texMgr.DrawSprite(m_slot, 10, 10, 30, 20, 0, 0, 1, 1, 0, 1, angle, 0, 0, 0),
                  1);
        const std::vector<DeviceVertex2D> sprite = LastDraw();
        ASSERT_EQ(sprite.size(), 6u);
        const bool triangles = sprite[3].x == sprite[1].x && sprite[3].y == sprite[1].y;
        // The test is for an angle of exactly zero. 1e-6 and a full turn bring the corners almost
        // back to where they were, yet both are still expected as triangles.
        EXPECT_EQ(triangles, angle != 0.0f) << angle;

        ASSERT_EQ(m_texMgr.DrawFillRect(10, 10, 30, 20, 0, 0, 1, angle, 0), 1);
        const std::vector<DeviceVertex2D> rect = LastDraw();
        ASSERT_EQ(rect.size(), 6u);
        // Unlike the sprite, a fill has the triangle order at angle 0 too.
        EXPECT_TRUE(rect[3].x == rect[1].x && rect[3].y == rect[1].y) << "fill, " << angle;
    }
    EXPECT_EQ(m_texMgr.DrawSprite(-1, 0, 0, 8, 8, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0), 0);
}

// The centre is (20, 15) with half sizes 10 and 5. A quarter turn swaps the halves, giving x = 20
// -/+ 5 and y = 15 -/+ 10. Either direction of turn gives this same set of corners, so the test
// does not tell them apart.
TEST_F(TexMgrDraw, AQuarterTurnKeepsTheCentre)
{
    // (10, 10)-(30, 20) turned a quarter: corners about (15, 5), (25, 5),
    // (15, 25), (25, 25).
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    for (bool textured : {true, false}) {
        if (textured) {
            m_texMgr.DrawSprite(m_slot, 10, 10, 30, 20, 0, 0, 1, 1, 0, 1, quarter, 0, 0, 0);
        } else {
            m_texMgr.DrawFillRect(10, 10, 30, 20, 0, 0, 1, quarter, 0);
        }
        std::vector<std::array<float, 2>> corners;
        for (const DeviceVertex2D& vertex : LastDraw()) {
            corners.push_back({vertex.x, vertex.y});
        }
        // std::unique drops only neighbouring equals, so the six vertices are sorted first; the
        // two repeated corners then fall away and four remain.
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        ASSERT_EQ(corners.size(), 4u) << textured;
        const float want[4][2] = {{15, 5}, {15, 25}, {25, 5}, {25, 25}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(corners[i][0], want[i][0], 1.0f) << textured << " corner " << i;
            EXPECT_NEAR(corners[i][1], want[i][1], 1.0f) << textured << " corner " << i;
        }
    }
}

TEST_F(TexMgrDraw, ATransposedSpriteExchangesTheTextureAxes)
{
    // The first and third texture arguments run along x and come out as v; the second and fourth
    // run along y and come out as u.
    ASSERT_EQ(m_texMgr.DrawSpriteTransposed(m_slot, 10, 20, 42, 28, 0.25f, 0.5f, 0.75f, 1.0f, 0,
                                            1, 0xFFFFFF, 0),
              1);
    const std::vector<DeviceVertex2D> drawn = LastDraw();
    ASSERT_EQ(drawn.size(), 6u);
    // v runs from 0.25 at x 10 to 0.75 at x 42; u from 0.5 at y 20 to 1 at y 28.
    for (const DeviceVertex2D& vertex : drawn) {
        EXPECT_EQ(vertex.v, vertex.x == 10.0f ? 0.25f : 0.75f) << vertex.x;
        EXPECT_EQ(vertex.u, vertex.y == 20.0f ? 0.5f : 1.0f) << vertex.y;
    }
    // The transposed sprite takes no angle, yet it arrives in the triangle order of a turned one.
    EXPECT_EQ(drawn[3].x, drawn[1].x);
    EXPECT_EQ(drawn[3].y, drawn[1].y);
    EXPECT_EQ(m_texMgr.DrawSpriteTransposed(-1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0), 0);
}

// The gated draws, each answering what it did.
struct Gated {
    // These are the draws' return values, 1 for drawn and 0 for refused, not numbers of items.
    int vertices;
    int colours;
    int polygons;
};

// Opens no list and adds no TearDown, so a test has to submit and close whatever it opens.
class TexMgrGate : public NullTexMgrWindowTest {
protected:
    void SetUp() override
    {
        NullTexMgrWindowTest::SetUp();
        m_slot = m_texMgr.CreateTexture("picture", 16, 16, nullptr, nullptr, 0);
        ASSERT_GE(m_slot, 0);
    }

    // Passes the same data on every call, so a change in the answers follows the list state. The
    // braced list runs the three draws from left to right.
    Gated DrawAll()
    {
        const stVertexUVCS pair[2] = {{0, 0, 255, 255, 255, 255, 0, 0, 0, {}},
                                      {1, 1, 255, 255, 255, 255, 8, 8, 0, {}}};
        const stVertexCS line[2] = {{255, 0, 0, 255, 0, 0, 0, {}},
                                    {255, 0, 0, 255, 8, 8, 0, {}}};
        const stVertexUVCP triangle[3] = {{0, 0, 255, 255, 255, 255, 0, 0, 0},
                                          {1, 0, 255, 255, 255, 255, 1, 0, 0},
                                          {0, 1, 255, 255, 255, 255, 0, 1, 0}};
        const CMatrix identity = MakeIdentityMatrix();
        return {m_texMgr.DrawVertices(m_slot, pair, 1, 0, 2, 0),
                m_texMgr.DrawColorVertices(line, 1, 0, 4),
                m_texMgr.DrawPolygons(m_slot, identity, identity, identity, triangle, 3, 0,
                                      nullptr, nullptr, nullptr, 0)};
    }
    void ExpectDrawn(bool drawn, const char* when)
    {
        const Gated result = DrawAll();
        EXPECT_EQ(result.vertices, drawn ? 1 : 0) << when;
        EXPECT_EQ(result.colours, drawn ? 1 : 0) << when;
        EXPECT_EQ(result.polygons, drawn ? 1 : 0) << when;
    }

    int32_t m_slot = -1;
};

TEST_F(TexMgrGate, GatedDrawsRecordOnlyIntoAnOpenUnsubmittedList)
{
    ExpectDrawn(false, "before the frame");
    ASSERT_EQ(m_window->PumpMessages(), 1);
    ExpectDrawn(false, "no list open");

    m_window->SetGuState(17, 0, 0);
    ExpectDrawn(true, "list 0 open");
    // Counted before the submit, so the later comparison shows that neither state 23 nor the
    // refused draws add a command.
    const size_t recorded = Recorded().size();
    m_window->SetGuState(23, 0, 0);
    ExpectDrawn(false, "list 0 submitted");
    EXPECT_EQ(Recorded().size(), recorded);

    m_window->SetGuState(18, 0, 0);
    ExpectDrawn(true, "list 1 open while list 0 is submitted");
    // List 1 is open here, so the refusal comes from the slot, and it has to come before the null
    // vertices are read.
    EXPECT_EQ(m_texMgr.DrawVertices(-1, nullptr, 1, 0, 2, 0), 0) << "no texture";
    m_window->SetGuState(20, 0, 0);
    ExpectDrawn(false, "list 1 submitted");
    m_window->SetGuState(21, 0, 0);
    m_window->SetGuState(22, 0, 0);
    ExpectDrawn(false, "both lists closed");
    ASSERT_EQ(m_window->Present(), 1);
}

// A manager that notes what its queued command hands back.
class NotingTexMgr : public CTexMgr {
public:
    // Stores without a lock; the test reads m_words only after List has returned.
    int QueueDrawHook(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4, uint32_t w5,
                      uint32_t w6, uint32_t w7) override
    {
        m_words.push_back({w1, w2, w3, w4, w5, w6, w7});
        return 1;
    }
    std::vector<std::array<uint32_t, 7>> m_words;
};

class TexMgrQueue : public TexMgrWindowTest {
protected:
    // The window gets m_noting as its manager, so tests must call m_noting and not the fixture's
    // m_texMgr.
    void SetUp() override { Start(480, 272, nullptr, &m_noting); }
    NotingTexMgr m_noting;
};

TEST_F(TexMgrQueue, AQueuedDrawReachesItsHookOnTheRenderThread)
{
    EXPECT_EQ(m_noting.SetTexColor(-1, 1, 2, 3), 0);
    EXPECT_EQ(m_noting.SetTexColor(m_noting.CreateTexture("c", 2, 2, nullptr, nullptr, 0), 1, 2,
                                   3),
              1);
    EXPECT_EQ(m_noting.NoOpHook(1, 2, 3, 4, 5), 1);
    List(1, [&] {
        EXPECT_EQ(m_noting.QueueDraw(1, 2, 3, 4, 5, 6, 0xFFFFFFFF), 1);
        // Inside the list the draw is still a command whose seventh word sits in w[6]. The hook's
        // record is checked after List returns.
        const std::vector<stCueCommand> queued = OfKind(CTexMgrLink::kQueueDrawCommand);
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].w[6], 0xFFFFFFFFu);
    });
    ASSERT_EQ(m_noting.m_words.size(), 1u);
    // The parentheses keep the macro from splitting its arguments at the commas between the
    // braces.
    EXPECT_EQ(m_noting.m_words[0], (std::array<uint32_t, 7>{1, 2, 3, 4, 5, 6, 0xFFFFFFFF}));
}

} // namespace
