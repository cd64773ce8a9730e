/*
 * Counts the OpenGL calls the device makes and checks that it sends only what changed, without
 * altering the picture. GlCallCounter does the counting: a test first draws to bring the device to
 * a known state, resets the counter, then changes or repeats something and reads the counts. The
 * sprite tests cover render states, the joining of triangle lists into one draw, and the choice of
 * program, comparing pixels read back from two ways of drawing the same frame. The last fixture
 * adds a vertex program and system-memory buffers to count uploaded bytes and constants. Joined
 * draws wait inside the device, so their count is read only after something has forced them out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/gl_call_counter.h"
#include "support/gl_program_device.h"

namespace {

// The members must stay in the order and size that kSpriteFormat announces, because DrawUser gets
// only a pointer and this struct's size: 16 bytes of position, 4 of colour, 8 of texture
// coordinates, 28 in all.
struct SpriteVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

// The shifted 1 is the number of texture coordinate sets, matching the single u, v pair.
constexpr uint32_t kSpriteFormat = HostFvf::XyzRhw | HostFvf::Diffuse | (1 << HostFvf::TexCountShift);

// What the OpenGL device sends for a frame: each state that changed once,
// nothing for what did not, and each byte of a system-memory buffer once per
// change of the buffer.
class GlStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(32));
        for (HostTexture& picture : m_pictures) {
            picture = m_device.CreateTexture({4, 4, HostFormat::A8R8G8B8,
                                              HostTextureUsage::Picture, HostPool::Video});
        }
        // Made last, so that creating the device and the pictures is not counted.
        m_counter = std::make_unique<GlCallCounter>();
    }

    // Undoes SetUp backwards: the counter goes first, and the pictures are released while their
    // device still exists.
    void TearDown() override
    {
        m_counter.reset();
        for (HostTexture picture : m_pictures) {
            m_device.Release(picture);
        }
        m_gl.Destroy();
    }

    // Sets the same values at each call, so a second call changes nothing and should cost no
    // OpenGL call.
    void SpriteStates()
    {
        m_device.SetPretransformedFormat(kSpriteFormat);
        m_device.SetTexture(0, m_pictures[0]);
        m_device.SetRenderState(HostRs::AlphaBlendEnable, 1);
        m_device.SetRenderState(HostRs::SrcBlend, HostBlend::SrcAlpha);
        m_device.SetRenderState(HostRs::DestBlend, HostBlend::InvSrcAlpha);
    }

    // A white 4 x 4 quad whose left edge is x. It is a strip, which the tests expect to be counted
    // straight after the call, unlike the triangle lists further down.
    void DrawSprite(float x)
    {
        const SpriteVertex quad[4] = {{x, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                                      {x + 4, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                                      {x, 4, 0, 1, 0xFFFFFFFF, 0, 1},
                                      {x + 4, 4, 0, 1, 0xFFFFFFFF, 1, 1}};
        m_device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(SpriteVertex));
    }

    GlProgramDevice m_gl;
    // Refers into m_gl, so it has to be declared after it.
    GlDevice& m_device = m_gl.m_device;
    HostTexture m_pictures[2];
    std::unique_ptr<GlCallCounter> m_counter;
};

TEST_F(GlStateCacheTest, SpritesWithTheSameStatesSendNoStateAfterTheFirst)
{
    SpriteStates();
    DrawSprite(0);
    ASSERT_EQ(m_counter->Draws(), 1);
    // Shows that the counter does see state calls; without this the zero below could mean that
    // nothing was counted at all.
    ASSERT_GT(m_counter->StateCalls(), 0);
    m_counter->Reset();
    for (int i = 0; i < 50; ++i) {
        SpriteStates();
        // The position moves from draw to draw, so new vertex data goes out each time; it must not
        // count as a state call.
        DrawSprite(static_cast<float>(i % 8));
    }
    EXPECT_EQ(m_counter->Draws(), 50);
    EXPECT_EQ(m_counter->StateCalls(), 0);
}

// Each case changes one state, draws, and looks for one call of the named function. The changes
// are not undone, so every case starts from what the ones before it left, and a new case has to
// differ from that to cause a call.
TEST_F(GlStateCacheTest, EachChangedStateIsOneCall)
{
    SpriteStates();
    DrawSprite(0);
    struct Case {
        const char* what;
        // Takes the second picture as well, which only the texture case uses; a plain function
        // pointer is enough because the lambdas capture nothing.
        void (*change)(GlDevice&, HostTexture);
        const char* call;
    };
    const Case cases[] = {
        {"source blend", [](GlDevice& d, HostTexture) { d.SetRenderState(HostRs::SrcBlend, HostBlend::One); },
         "glBlendFunc"},
        {"blending off", [](GlDevice& d, HostTexture) { d.SetRenderState(HostRs::AlphaBlendEnable, 0); },
         "glDisable"},
        {"culling off",
         [](GlDevice& d, HostTexture) { d.SetRenderState(HostRs::CullMode, HostCull::None); },
         "glDisable"},
        {"texture", [](GlDevice& d, HostTexture other) { d.SetTexture(0, other); }, "glBindTexture"},
        {"texture factor",
         [](GlDevice& d, HostTexture) { d.SetRenderState(HostRs::TextureFactor, 0x80402010); },
         "glUniform4fv"},
        {"sampler filter",
         [](GlDevice& d, HostTexture) { d.SetSamplerState(0, HostSamp::MagFilter, HostFilter::Linear); },
         "glSamplerParameteri"},
        {"viewport",
         [](GlDevice& d, HostTexture) {
             // A quarter of the 32 x 32 target, so it differs from a viewport over the whole of
             // it.
             HostViewport viewport{0, 0, 16, 16, 0.0f, 1.0f};
             EXPECT_TRUE(d.SetViewport(viewport));
         },
         "glViewport"},
    };
    for (const Case& c : cases) {
        m_counter->Reset();
        c.change(m_device, m_pictures[1]);
        // The change and the draw are counted together, so it makes no difference whether the
        // device sends the call at once or holds it back until the draw.
        DrawSprite(0);
        EXPECT_EQ(m_counter->Calls(c.call), 1) << c.what;
        m_counter->Reset();
        // The same draw with nothing changed must be silent, which shows that the device
        // remembered the value it just sent.
        DrawSprite(0);
        EXPECT_EQ(m_counter->StateCalls(), 0) << c.what << ", drawn again";
    }
}

// Overlapping, half-transparent sprites as triangle lists, sent by the
// device as one draw, give the pixels of the same sprites sent one draw each.
TEST_F(GlStateCacheTest, SpriteListsInARowGoAsOneDrawWithTheSamePixels)
{
    HostTexture picture = m_device.CreateTexture({4, 4, HostFormat::A8R8G8B8});
    int pitch = 0;
    auto* texels = static_cast<uint8_t*>(m_device.LockTexture(picture, &pitch));
    ASSERT_NE(texels, nullptr);
    for (int i = 0; i < 4 * pitch; ++i) {
        // Wraps at 256: byte 7 is 270, stored as 14. As 37 is odd, no value repeats within 256
        // bytes, so colour and alpha vary from texel to texel and a sprite blended out of order
        // would show.
        texels[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    m_device.UnlockTexture(picture);
    ASSERT_TRUE(m_device.UpdateTexture(picture, m_pictures[1]));
    HostSurface readback = m_device.CreateReadbackSurface(32, 32, HostFormat::X8R8G8B8);
    ASSERT_TRUE(readback);

    // `apart`: a state changed and changed back between sprites, so each
    // goes as a draw of its own.
    auto frame = [&](bool apart) {
        m_device.Clear(HostClear::Target, 0xFF203040, 1.0f);
        SpriteStates();
        // SpriteStates has just bound the first picture; the filled one has to replace it in each
        // frame.
        m_device.SetTexture(0, m_pictures[1]);
        m_counter->Reset();
        for (int i = 0; i < 12; ++i) {
            // x runs from 0 to 22 and y from 0 to 12, so with 9 x 13 pixels each sprite stays
            // inside the 32 x 32 target. Neighbours are 2 pixels apart and overlap, which makes
            // the blending depend on their order.
            const float x = static_cast<float>(i * 2);
            const float y = static_cast<float>(i % 5 * 3);
            // The largest product, 11 * 0x151A2B = 0xE81FD9, stays below the top byte, so each
            // sprite has an alpha of 0x80.
            const uint32_t colour = 0x80000000u | static_cast<uint32_t>(i * 0x151A2B);
            const SpriteVertex a{x, y, 0, 1, colour, 0, 0};
            const SpriteVertex b{x + 9, y, 0, 1, colour, 1, 0};
            const SpriteVertex c{x, y + 13, 0, 1, colour, 0, 1};
            const SpriteVertex d{x + 9, y + 13, 0, 1, colour, 1, 1};
            // Two separate triangles sharing the edge b-c. Lists can be put one behind the other
            // as they are, whereas strips would grow extra triangles where they meet.
            const SpriteVertex sprite[6] = {a, b, c, c, b, d};
            m_device.DrawUser(HostPrim::TriangleList, 2, sprite, sizeof(SpriteVertex));
            if (apart) {
                // Ends on the value 0 after each sprite, so the states at each draw are alike and
                // only the joining is broken up.
                m_device.SetRenderState(HostRs::FogColor, 1);
                m_device.SetRenderState(HostRs::FogColor, 0);
            }
        }
        // Reading the target sends out the draws still waiting, so the draw count below has to be
        // taken after it.
        EXPECT_TRUE(m_device.ReadRenderTarget(m_device.BackBuffer(), readback));
        const int draws = m_counter->Draws();
        int rowBytes = 0;
        const auto* pixels = static_cast<const uint8_t*>(m_device.LockSurface(readback, &rowBytes));
        // Copied row padding and all, because the locked memory may not be used after the unlock.
        std::vector<uint8_t> copy(pixels, pixels + 32 * rowBytes);
        m_device.UnlockSurface(readback);
        return std::make_pair(draws, copy);
    };
    const auto merged = frame(false);
    const auto apart = frame(true);
    EXPECT_EQ(merged.first, 1);
    EXPECT_EQ(apart.first, 12);
    EXPECT_TRUE(merged.second == apart.second);
    EXPECT_NE(merged.second, std::vector<uint8_t>(merged.second.size(), merged.second[0]));
    m_device.Release(readback);
    m_device.Release(picture);
}

// Sprites of texture x diffuse with stage 1 off go through a program of
// their own, which gives the general program's pixels: the same sprites with
// stage 1 passing the colour through take the general one.
TEST_F(GlStateCacheTest, TextureTimesDiffuseSpritesHaveTheirOwnProgramAndTheSamePixels)
{
    HostTexture picture = m_device.CreateTexture({4, 4, HostFormat::A8R8G8B8});
    int pitch = 0;
    auto* texels = static_cast<uint8_t*>(m_device.LockTexture(picture, &pitch));
    ASSERT_NE(texels, nullptr);
    for (int i = 0; i < 4 * pitch; ++i) {
        texels[i] = static_cast<uint8_t>(i * 53 + 7);
    }
    m_device.UnlockTexture(picture);
    ASSERT_TRUE(m_device.UpdateTexture(picture, m_pictures[1]));
    HostSurface readback = m_device.CreateReadbackSurface(32, 32, HostFormat::X8R8G8B8);
    ASSERT_TRUE(readback);

    // Draws twelve sprites and answers the number of program switches and the pixels. `general`
    // picks only what stage 1 does: Disable ends the chain after stage 0, while SelectArg1 of
    // Current hands stage 0's colour on unchanged, so both must look the same.
    auto frame = [&](uint32_t alphaArg2, bool general) {
        m_device.Clear(HostClear::Target, 0xFF203040, 1.0f);
        SpriteStates();
        m_device.SetTexture(0, m_pictures[1]);
        m_device.SetRenderState(HostRs::SpecularEnable, 1);
        m_device.SetStageState(0, HostTss::AlphaOp, HostTop::Modulate);
        m_device.SetStageState(0, HostTss::AlphaArg2, alphaArg2);
        m_device.SetStageState(1, HostTss::ColorOp, general ? HostTop::SelectArg1 : HostTop::Disable);
        m_device.SetStageState(1, HostTss::ColorArg1, HostTa::Current);
        m_counter->Reset();
        for (int i = 0; i < 12; ++i) {
            const float x = static_cast<float>(i * 2);
            const float y = static_cast<float>(i % 5 * 3);
            // Alpha steps through 0, 0x40, 0x80 and 0xC0. From i = 9 the product passes 24 bits
            // and adds 1 to it: 0x40000000 + 0x01190D0F gives 0x41190D0F. The sum never overflows,
            // the largest being at i = 11.
            const uint32_t colour = 0x40000000u * static_cast<uint32_t>(i % 4) +
                                    static_cast<uint32_t>(i * 0x1F3A57);
            // The corners differ in colour, and the second one in alpha too, so the programs are
            // compared on interpolated values and not just on flat ones.
            const SpriteVertex sprite[4] = {{x, y, 0, 1, colour, 0, 0},
                                            {x + 9, y, 0, 1, ~colour, 1, 0},
                                            {x, y + 13, 0, 1, colour ^ 0x00FF00FFu, 0, 1},
                                            {x + 9, y + 13, 0, 1, colour, 1, 1}};
            m_device.DrawUser(HostPrim::TriangleStrip, 2, sprite, sizeof(SpriteVertex));
        }
        const int programs = m_counter->Calls("glUseProgram");
        EXPECT_TRUE(m_device.ReadRenderTarget(m_device.BackBuffer(), readback));
        int rowBytes = 0;
        const auto* pixels = static_cast<const uint8_t*>(m_device.LockSurface(readback, &rowBytes));
        std::vector<uint8_t> copy(pixels, pixels + 32 * rowBytes);
        m_device.UnlockSurface(readback);
        return std::make_pair(programs, copy);
    };
    // In Direct3D's texture stages Current means the diffuse colour at stage 0, so both arguments
    // describe texture times diffuse and both must reach the special program.
    for (uint32_t alphaArg2 : {HostTa::Diffuse, HostTa::Current}) {
        SCOPED_TRACE(alphaArg2);
        const auto own = frame(alphaArg2, false);
        const auto general = frame(alphaArg2, true);
        // Twelve draws and one glUseProgram: the frame enters its program once and stays in it. A
        // frame that found its program already in use would count 0.
        EXPECT_EQ(own.first, 1);
        EXPECT_EQ(general.first, 1);
        EXPECT_TRUE(own.second == general.second);
        EXPECT_NE(own.second, std::vector<uint8_t>(own.second.size(), own.second[0]));
    }
    m_device.Release(readback);
    m_device.Release(picture);
}

// A waiting draw goes out before its texture is released or rewritten.
TEST_F(GlStateCacheTest, AWaitingSpriteIsDrawnBeforeItsTextureChanges)
{
    SpriteStates();
    const SpriteVertex sprite[3] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                                    {8, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                                    {0, 8, 0, 1, 0xFFFFFFFF, 0, 1}};
    HostTexture picture = m_device.CreateTexture({4, 4, HostFormat::A8R8G8B8});
    m_device.DrawUser(HostPrim::TriangleList, 1, sprite, sizeof(SpriteVertex));
    // Reset comes after DrawUser on purpose: a triangle sent at once would be wiped from the
    // count, so the 1 below can only come from a draw that waited until the texture call.
    m_counter->Reset();
    EXPECT_TRUE(m_device.UpdateTexture(picture, m_pictures[0]));
    EXPECT_EQ(m_counter->Draws(), 1);
    m_device.Release(picture);

    HostTexture bound = m_device.CreateTexture(
        {4, 4, HostFormat::A8R8G8B8, HostTextureUsage::Picture, HostPool::Video});
    m_device.SetTexture(0, bound);
    m_device.DrawUser(HostPrim::TriangleList, 1, sprite, sizeof(SpriteVertex));
    m_counter->Reset();
    // Releasing the bound texture has to push the waiting triangle out first, as it still samples
    // that texture.
    m_device.Release(bound);
    EXPECT_EQ(m_counter->Draws(), 1);
}

// A program reading c[0] and c[1], over a system-memory mesh drawn in parts.
class GlProgramCacheTest : public GlStateCacheTest {
protected:
    static constexpr int kVertices = 64;
    // Four floats a vertex, which is also what Fill writes.
    static constexpr int kStride = 16;

    // Binds program, layout, buffers and constants once, so that the tests only have to draw. The
    // counter is already running here, which is why the tests reset it before they count.
    void SetUp() override
    {
        GlStateCacheTest::SetUp();
        m_program = m_device.CreateVertexProgram(
            "void VsMain() { oPos = vec4(v0.xy * c[0].xy, 0.5, 1.0); oD0 = c[1]; }");
        const HostVertexElement element{0, 4, 0};
        m_layout = m_device.CreateLayout(&element, 1, kStride);
        m_vertices = m_device.CreateBuffer({HostBufferKind::Vertex, kVertices * kStride});
        m_indices = m_device.CreateBuffer({HostBufferKind::Index16, kVertices * 2});
        ASSERT_TRUE(m_program && m_layout && m_vertices && m_indices);
        Fill(0.0f);
        auto* indices = static_cast<uint16_t*>(m_device.LockBuffer(m_indices, false));
        for (int i = 0; i < kVertices; ++i) {
            // Index i names vertex i, so a range of indices reaches the same range of vertices.
            indices[i] = static_cast<uint16_t>(i);
        }
        m_device.UnlockBuffer(m_indices);
        m_device.SetLayout(m_layout);
        m_device.SetVertexProgram(m_program);
        m_device.SetStream(m_vertices, 0, kStride);
        m_device.SetIndices(m_indices);
        // Two registers of four floats: c[0] scales the position and c[1] is the colour, white at
        // first.
        const float constants[8] = {0.01f, 0.01f, 0, 0, 1, 1, 1, 1};
        m_device.SetVertexConstants(0, constants, 2);
    }

    void TearDown() override
    {
        // Released before the base class destroys the device they belong to.
        for (HostObject object : {HostObject(m_program), HostObject(m_layout),
                                  HostObject(m_vertices), HostObject(m_indices)}) {
            m_device.Release(object);
        }
        GlStateCacheTest::TearDown();
    }

    // Rewrites the whole vertex buffer, which makes the device treat all of it as changed; the
    // indices are left alone. The vertices all coincide, which does no harm as the tests count
    // bytes and not pixels.
    void Fill(float value)
    {
        auto* vertices = static_cast<float*>(m_device.LockBuffer(m_vertices, false));
        std::fill(vertices, vertices + kVertices * 4, value);
        m_device.UnlockBuffer(m_vertices);
    }

    // Part `part` of four: 16 vertices as 5 triangles of a list (15 indices).
    void DrawPart(int part)
    {
        // Part 2 takes indices 32 to 46 and so vertices 32 to 46; vertex 47 is inside the
        // announced range of 16 but no index reaches it.
        m_device.DrawIndexed(HostPrim::TriangleList, 0, part * 16, 16, part * 16, 5);
    }

    HostProgram m_program;
    HostLayout m_layout;
    HostBuffer m_vertices;
    HostBuffer m_indices;
};

TEST_F(GlProgramCacheTest, DrawnBytesOfASystemBufferGoOncePerChange)
{
    // The vertices the 15 indices of a part reach, and those indices.
    const int64_t partBytes = 15 * kStride + 15 * 2;
    m_counter->Reset();
    DrawPart(0);
    // 15 * 16 + 15 * 2 = 270 bytes. Sending the announced 16 vertices would make it 286, so this
    // also checks that the upload follows the indices.
    EXPECT_EQ(m_counter->UploadBytes(), partBytes);
    m_counter->Reset();
    DrawPart(0);
    DrawPart(0);
    EXPECT_EQ(m_counter->UploadBytes(), 0);
    DrawPart(2);
    // Part 2 had not been drawn yet, so its bytes go out now; drawing part 0 did not send the
    // whole buffer.
    EXPECT_EQ(m_counter->UploadBytes(), partBytes);

    Fill(1.0f);
    m_counter->Reset();
    // Only the first round uploads: 4 * 240 bytes of vertices and 2 * 30 of indices, 1020 in all.
    // The other two rounds must add nothing.
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (int part = 0; part < 4; ++part) {
            DrawPart(part);
        }
    }
    // Every part's vertices again; the indices of parts 1 and 3 for the
    // first time.
    EXPECT_EQ(m_counter->UploadBytes(), 4 * 15 * kStride + 2 * 15 * 2);
    EXPECT_EQ(m_counter->Draws(), 12);
}

TEST_F(GlProgramCacheTest, OneChangedConstantIsOneUploadAndRepeatsSendNothing)
{
    // Sends the states and constants left open by SetUp, so that the next part differs only in its
    // range.
    DrawPart(0);
    m_counter->Reset();
    DrawPart(1);
    EXPECT_EQ(m_counter->StateCalls(), 0);
    const float colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    m_device.SetVertexConstants(1, colour, 1);
    DrawPart(1);
    // Both counts are 1, so the upload of c[1] is the only state call; the program, buffers and
    // layout are not set again.
    EXPECT_EQ(m_counter->StateCalls(), 1);
    EXPECT_EQ(m_counter->Calls("glUniform4fv"), 1);
}

}  // namespace
