/*
 * Checks the glow pass by the commands it queues, not by pixels. A test calls the pass or the
 * sprite draw, then decodes the recorded commands: target switches, clears and draws are told
 * apart by kind, and each draw's vertices are reduced to one rectangle. The static sm_glowRan
 * decides whether a pass may reuse the previous result, so setup resets it before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "support/texmgr_window.h"

namespace {

// The device vertex of the 2D draws as the queue holds it.
struct DeviceVertex {
    // Queued vertex memory is read directly as this struct, so the order and size of the fields
    // must match what the sprite draw writes: eight 4-byte values, 32 bytes a vertex.
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v;
};

struct stSprite {
    float x0, y0, x1, y1, u1, v1;
    uint32_t diffuse;
};

// The glow pass and the sprite draw it uses, on a 480 x 272 window: render
// size 512, sub size 128, one pixel a virtual unit.
class GlowPassTest : public NullTexMgrWindowTest {
protected:
    void SetUp() override
    {
        NullTexMgrWindowTest::SetUp();
        CWindow::sm_glowRan = 0;
        // State 17 goes out before the test body and states 23 and 21 after it, so the draws of a
        // test fall between them.
        m_window->SetGuState(17, 0, 0);
    }

    void TearDown() override
    {
        m_window->SetGuState(23, 0, 0);
        m_window->SetGuState(21, 0, 0);
        NullTexMgrWindowTest::TearDown();
    }

    static std::vector<DeviceVertex> Vertices(const stCueCommand& draw)
    {
        // A draw carries the primitive type, the primitive count and the vertex address in its
        // first three words. Two listed triangles make 6 vertices.
        int count = HostPrimVertexCount(static_cast<uint32_t>(draw.w[0]), CueInt(draw.w[1]));
        const auto* vertices = CuePointer<const DeviceVertex>(draw.w[2]);
        return {vertices, vertices + count};
    }

    // The bounds and texture corner of a sprite drawn as two triangles.
    static stSprite Sprite(const stCueCommand& draw)
    {
        std::vector<DeviceVertex> vertices = Vertices(draw);
        // The bounds start inside out, so the first vertex replaces them. The colour is taken from
        // vertex 0 alone, and at() throws if the draw has no vertices.
        stSprite sprite{1e9f, 1e9f, -1e9f, -1e9f, 0.0f, 0.0f, vertices.at(0).diffuse};
        for (const DeviceVertex& v : vertices) {
            sprite.x0 = std::min(sprite.x0, v.x);
            sprite.y0 = std::min(sprite.y0, v.y);
            sprite.x1 = std::max(sprite.x1, v.x);
            sprite.y1 = std::max(sprite.y1, v.y);
            sprite.u1 = std::max(sprite.u1, v.u);
            sprite.v1 = std::max(sprite.v1, v.v);
        }
        return sprite;
    }

    // The sprites recorded since `from`, by the render target they went to.
    std::map<int32_t, std::vector<stSprite>> SpritesByTarget(size_t from = 0)
    {
        std::map<int32_t, std::vector<stSprite>> sprites;
        std::vector<stCueCommand> commands = Recorded();
        // Draws queued before any target switch are filed under -1, so they can't be mistaken for
        // draws to the frame, target 0.
        int32_t target = -1;
        // Both lists are emptied on every call, so afterwards they describe only the commands from
        // `from` onwards.
        m_targets.clear();
        m_clears.clear();
        for (size_t i = from; i < commands.size(); ++i) {
            const stCueCommand& command = commands[i];
            if (command.kind == 30) {
                target = CueInt(command.w[0]);
                m_targets.push_back(target);
            } else if (command.kind == 11) {
                m_clears.push_back(static_cast<uint32_t>(command.w[1]));
            } else if (command.kind == 13) {
                sprites[target].push_back(Sprite(command));
            }
        }
        return sprites;
    }

    std::vector<int32_t> m_targets;
    std::vector<uint32_t> m_clears;
};

void ExpectSprite(const stSprite& s, float x0, float y0, float x1, float y1, float u1, float v1,
                  uint32_t diffuse)
{
    // Positions must match exactly, while texture coordinates, which come from divisions, get a
    // few units of float rounding.
    EXPECT_EQ(s.x0, x0);
    EXPECT_EQ(s.y0, y0);
    EXPECT_EQ(s.x1, x1);
    EXPECT_EQ(s.y1, y1);
    EXPECT_FLOAT_EQ(s.u1, u1);
    EXPECT_FLOAT_EQ(s.v1, v1);
    EXPECT_EQ(s.diffuse, diffuse);
}

TEST_F(GlowPassTest, WithTheStartValuesThePassTakesDownBlursAndAdds)
{
    // The expected rectangles below follow from these two sizes, so the test stops here if they
    // differ.
    ASSERT_EQ(m_window->m_subSize, 128);
    ASSERT_EQ(m_window->m_renderSize, 512.0f);
    m_window->DrawBlurGlow(0.5f);
    std::map<int32_t, std::vector<stSprite>> sprites = SpritesByTarget();
    EXPECT_EQ(m_targets, (std::vector<int32_t>{2, 3, 0}));
    // Three targets but two clears: the glow is added to the frame, whose picture has to survive.
    EXPECT_EQ(m_clears, (std::vector<uint32_t>{0xFF000000u, 0xFF000000u}));

    // No feedback: sub target 2 gets only the sources, taken down.
    ASSERT_EQ(sprites[2].size(), 1u);
    // The 480 x 272 picture fills only part of a 512-unit square, so the corner is at 0.9375 and
    // 0.53125 instead of 1.
    ExpectSprite(sprites[2][0], 0, 0, 128, 128, 480.0f / 512.0f, 272.0f / 512.0f, 0xFFFFFFFFu);

    // Five taps of grey 0x4F: the centre, then left, down, right and up by
    // the tap offset of one unit.
    ASSERT_EQ(sprites[3].size(), 5u);
    // Each tap is the whole sprite moved by its offset. Five taps at 79 of 255 add up to about
    // 1.55 times the source, so the blur also brightens.
    const float at[5][2] = {{0, 0}, {-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ExpectSprite(sprites[3][i], at[i][0], at[i][1], 128 + at[i][0], 128 + at[i][1], 1, 1,
                     0xFF4F4F4Fu);
    }

    // Added over the whole frame with the strength as alpha.
    ASSERT_EQ(sprites[0].size(), 1u);
    // A strength of 0.5 gives 127.5 of 255, cut to 0x7F in the alpha byte. The colour bytes stay
    // white.
    ExpectSprite(sprites[0][0], 0, 0, 480, 272, 1, 1, 0x7FFFFFFFu);

    // Normal blending and wrapped addressing again.
    EXPECT_EQ(m_window->m_blendMode, 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::DestBlend], HostBlend::InvSrcAlpha);
    EXPECT_EQ(m_window->m_sampShadow[0][HostSamp::AddressU], HostAddress::Wrap);
    // The finished pass sets this flag, which lets the next one feed its result back.
    EXPECT_EQ(CWindow::sm_glowRan, 1);
}

TEST_F(GlowPassTest, FeedbackFadesInTheLastResultOnceAPassHasRun)
{
    m_window->m_glowFeedback = 0.5f;
    m_window->DrawBlurGlow(1.0f);
    EXPECT_EQ(SpritesByTarget()[2].size(), 1u) << "the first pass has nothing to feed back";

    // Taken between the passes, so that the second lookup skips all commands of the first.
    const size_t from = Recorded().size();
    m_window->DrawBlurGlow(1.0f);
    std::vector<stSprite> second = SpritesByTarget(from)[2];
    ASSERT_EQ(second.size(), 2u);
    // Grey of 0.5: ceil(7.5) = 8 steps, 8 x 16 + 15 = 0x8F.
    ExpectSprite(second[0], 0, 0, 128, 128, 1, 1, 0xFF8F8F8Fu);
    // The sources follow at full white after the faded old result, so feedback dims only what was
    // there before.
    EXPECT_EQ(second[1].diffuse, 0xFFFFFFFFu);
}

TEST_F(GlowPassTest, AMissingSubTargetLeavesThePassOut)
{
    // Sub target 2 is the first one the pass draws into. With its texture gone the pass must give
    // up before queueing anything, or it would leave a target switched or cleared.
    m_texMgr.Release(m_window->m_glowSlot[2], 1);
    const size_t before = Recorded().size();
    m_window->DrawBlurGlow(1.0f);
    EXPECT_EQ(Recorded().size(), before) << "not even the clears";
    // A skipped pass must not count as run, or the next one would feed back a result that was
    // never drawn.
    EXPECT_EQ(CWindow::sm_glowRan, 0);
}

TEST_F(GlowPassTest, SpritesTakeAlphaDepthAndTurnsAsTheirArgumentsSay)
{
    const size_t before = Recorded().size();
    EXPECT_EQ(m_texMgr.DrawSprite(-1, 0, 0, 10, 10, 0, 0, 1, 1, 0, 1, 0, 0xFFFFFF, 0, 1), 0);
    EXPECT_EQ(Recorded().size(), before) << "slot -1 queues nothing";

    const int32_t slot = m_window->m_glowSlot[1];
    struct Case {
        float alpha, depth;
        uint32_t alphaByte;
        float z;
    };
    // Alpha is held to 0 to 1 and then scaled by 255 with the fraction cut: 1.2 gives 255, -0.5
    // gives 0 and 0.5 gives 127. Depth 2.0 is held to 1 likewise.
    const Case cases[] = {{1.2f, 0.0f, 255, 0.0f}, {-0.5f, 1.0f, 0, 1.0f}, {0.5f, 2.0f, 127, 1.0f}};
    for (const Case& c : cases) {
        ASSERT_EQ(m_texMgr.DrawSprite(slot, 0, 0, 10, 10, 0, 0, 1, 1, c.depth, c.alpha, 0, 0x102030,
                                      0, 1),
                  1);
        std::vector<DeviceVertex> vertices = Vertices(Recorded().back());
        ASSERT_EQ(vertices.size(), 6u);
        EXPECT_EQ(vertices[0].diffuse, c.alphaByte << 24 | 0x102030u) << c.alpha;
        EXPECT_FLOAT_EQ(vertices[0].z, c.z) << c.depth;
    }

    // A quarter turn about the centre (20, 15): two triangles, the corners
    // moved to about (15, 5), (25, 5), (15, 25) and (25, 25).
    ASSERT_EQ(
        m_texMgr.DrawSprite(slot, 10, 10, 30, 20, 0, 0, 1, 1, 0, 1, 1.5707964f, 0xFFFFFF, 0, 1), 1);
    const stCueCommand draw = Recorded().back();
    EXPECT_EQ(draw.w[0], HostPrim::TriangleList);
    EXPECT_EQ(CueInt(draw.w[1]), 2);
    std::vector<DeviceVertex> vertices = Vertices(draw);
    ASSERT_EQ(vertices.size(), 6u);
    for (const DeviceVertex& v : vertices) {
        // The 20 x 10 box swaps its half sizes in the turn, from 10 and 5 to 5 and 10 about the
        // centre. Sine and cosine are inexact, so a corner may land just below a whole number and
        // be cut to one less, such as 14 for 15; both are accepted.
        EXPECT_TRUE(v.x == 14 || v.x == 15 || v.x == 24 || v.x == 25) << v.x;
        EXPECT_TRUE(v.y == 4 || v.y == 5 || v.y == 24 || v.y == 25) << v.y;
    }
}

} // namespace
