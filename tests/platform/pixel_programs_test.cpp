/*
 * Draws a quad with each of the eight pixel programs over three sets of texels, colours and
 * constants, and compares one pixel read back with what ReferencePixelProgram computes from the
 * same numbers. The fixture owns a small render target and a vertex program that hands colours and
 * co-ordinate through, so the pixel program decides the result. Draw puts one case on the device
 * and returns a packed ARGB pixel, which the test unpacks channel by channel. The device must be
 * created before the fixture makes anything on it, and what was made is released before Destroy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "support/gl_program_device.h"
#include "platform/cvertex.h"
#include "platform/shader_programs.h"
#include "support/shader_reference.h"

namespace {

// The texel fixture: three one-texel textures (ARGB), the two colours and
// the constants of one draw.
struct stPixelCase {
    uint32_t t0;
    uint32_t t1;
    uint32_t t2;
    stF4 v0;
    stF4 v1;
    stF4 c0;
    stF4 c3;
};

const stPixelCase kCases[] = {
    // Mixed texels and colours: every term of every program counts.
    {0xC08040FFu,
     0x6020A010u,
     0xFF8048F0u,
     {0.8f, 0.6f, 0.5f, 0.75f},
     {0.2f, 0.1f, 0.0f, 0.3f},
     {0.05f, 0.1f, 0.0f, 0.3f},
     {0.6f, 0.5f, 0.4f, 0.0f}},
    // Nearly equal texels: the edge programs see a small, unsaturated edge.
    {0xFF707070u,
     0xFF72706Eu,
     0xFF707470u,
     {1.0f, 1.0f, 1.0f, 1.0f},
     {0.0f, 0.0f, 0.0f, 0.0f},
     {0.0f, 0.0f, 0.0f, 0.0f},
     {1.0f, 1.0f, 1.0f, 1.0f}},
    // Bright texels and a strong second colour: sums past 1 saturate, and
    // the alpha test of program 0 fails.
    {0xFFF0E0D0u,
     0xFFFFFFFFu,
     0xFF000000u,
     {1.0f, 0.9f, 0.8f, 0.4f},
     {0.9f, 0.9f, 0.9f, 0.9f},
     {0.2f, 0.2f, 0.2f, 0.9f},
     {0.3f, 0.3f, 0.3f, 0.0f}},
};

// Reorders a packed ARGB value into x, y, z, w as red, green, blue, alpha, each divided by 255.
// 0xC08040FF becomes (128/255, 64/255, 1, 192/255), the form the model takes its texels in.
stF4 Texel(uint32_t argb)
{
    auto channel = [argb](int shift) {
        return static_cast<float>((argb >> shift) & 0xFF) / 255.0f;
    };
    return {channel(16), channel(8), channel(0), channel(24)};
}

// Every pixel program on the OpenGL device, drawn over a small target with
// one-texel textures, read back and held against the C++ model.
class PixelProgramTest : public ::testing::Test {
protected:
    static constexpr int kSize = 4;

    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create(kSize));
        m_target = m_device.CreateTexture(
            {kSize, kSize, HostFormat::A8R8G8B8, HostTextureUsage::RenderTarget});
        m_surface = m_device.TextureSurface(m_target);
        ASSERT_TRUE(m_device.SetRenderTarget(m_surface));
        // With culling off, the winding of the quad's corners in Draw has no effect on whether it
        // shows.
        m_device.SetRenderState(HostRs::CullMode, HostCull::None);
        m_device.SetRenderState(HostRs::ZEnable, 0);

        // Passes the colours and the texture co-ordinate on unchanged.
        m_passThrough = m_device.CreateVertexProgram(R"(
void VsMain()
{
    oPos = v0;
    oD0 = v2;
    oD1 = v4;
    oT0 = v3;
    oT1 = v3;
}
)");
        ASSERT_TRUE(m_passThrough);
    }

    void TearDown() override
    {
        for (HostTexture texture : m_textures) {
            m_device.Release(texture);
        }
        m_device.Release(m_passThrough);
        m_device.Release(m_surface);
        m_device.Release(m_target);
        m_gl.Destroy();
    }

    // Fills a lockable picture first and then transfers it into a texture of the video pool, which
    // is the one drawn with. The picture can go as soon as the transfer is done; the copy stays in
    // m_textures so that it lives until TearDown.
    HostTexture OneTexel(uint32_t argb)
    {
        HostTexture picture =
            m_device.CreateTexture({1, 1, HostFormat::A8R8G8B8, HostTextureUsage::Picture});
        HostTexture copy = m_device.CreateTexture(
            {1, 1, HostFormat::A8R8G8B8, HostTextureUsage::Picture, HostPool::Video});
        int pitch = 0;
        auto* texel = static_cast<uint32_t*>(m_device.LockTexture(picture, &pitch));
        // EXPECT with an if, not ASSERT: the fatal macros of GoogleTest return without a value and
        // so need a function returning void.
        EXPECT_NE(texel, nullptr);
        if (texel != nullptr) {
            *texel = argb;
            m_device.UnlockTexture(picture);
        }
        EXPECT_TRUE(m_device.UpdateTexture(picture, copy));
        m_device.Release(picture);
        m_textures.push_back(copy);
        return copy;
    }

    // Draws the whole target with pixel program `index` on case `k`; the
    // ARGB of a pixel inside it.
    uint32_t Draw(HostProgram program, const stPixelCase& k)
    {
        m_device.SetTexture(0, OneTexel(k.t0));
        m_device.SetTexture(1, OneTexel(k.t1));
        m_device.SetTexture(2, OneTexel(k.t2));
        // Registers 0 and 3 carry the case's constants and the other six are zero. All eight are
        // sent on each draw, so no register among them keeps a value from an earlier case, and
        // they match the array given to the model.
        const float constants[8][4] = {
            {k.c0.x, k.c0.y, k.c0.z, k.c0.w}, {}, {}, {k.c3.x, k.c3.y, k.c3.z, k.c3.w}};
        m_device.SetPixelConstants(0, constants[0], 8);
        CVertex quad[4] = {};
        // Strip order: top left, top right, bottom left, bottom right. The two triangles together
        // span -1 to 1 on both axes, and w = 1 leaves the corners where they are, so the whole
        // target is covered.
        const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            quad[i].m_pos.Set4(corners[i][0], corners[i][1], 0.5f, 1.0f);
            quad[i].m_color.Set4(k.v0.x, k.v0.y, k.v0.z, k.v0.w);
            quad[i].m_color2.Set4(k.v1.x, k.v1.y, k.v1.z, k.v1.w);
            // The middle of the only texel, the same at all four corners, so the co-ordinate is
            // constant over the quad.
            quad[i].m_uv.Set4(0.5f, 0.5f, 0.0f, 0.0f);
        }
        m_device.SetLayout(m_gl.m_layout);
        m_device.SetVertexProgram(m_passThrough);
        m_device.SetPixelProgram(program);
        m_device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(CVertex));

        HostSurface readback = m_device.CreateReadbackSurface(kSize, kSize, HostFormat::A8R8G8B8);
        EXPECT_TRUE(m_device.ReadRenderTarget(m_surface, readback));
        int pitch = 0;
        const auto* pixels = static_cast<const uint32_t*>(m_device.LockSurface(readback, &pitch));
        // Index 5 is column 1 of row 1, counting rows of four pixels, and so lies off the edge of
        // the target. A failed lock yields 0.
        uint32_t pixel = pixels != nullptr ? pixels[kSize + 1] : 0;
        m_device.UnlockSurface(readback);
        m_device.Release(readback);
        return pixel;
    }

    GlProgramDevice m_gl;
    // Refers into m_gl, so m_gl has to stay declared ahead of it: members are initialised in the
    // order of declaration.
    GlDevice& m_device = m_gl.m_device;
    HostTexture m_target;
    HostSurface m_surface;
    HostProgram m_passThrough;
    std::vector<HostTexture> m_textures;
};

TEST_F(PixelProgramTest, EveryProgramMatchesTheModelOnTheTexelFixture)
{
    for (int32_t index = 0; index < 8; ++index) {
        HostProgram program = m_device.CreatePixelProgram(PixelProgramText(index));
        ASSERT_TRUE(program) << "pixel program " << index << " compiles";
        int n = 0;
        for (const stPixelCase& k : kCases) {
            // The same layout as the constants in Draw; a change to one has to be made in the
            // other.
            const stF4 c[8] = {k.c0, {}, {}, k.c3};
            const stF4 want =
                ReferencePixelProgram(index, k.v0, k.v1, Texel(k.t0), Texel(k.t1), Texel(k.t2), c);
            const uint32_t got = Draw(program, k);
            // Shifting by 8 * channel takes the lowest byte of the ARGB value first, and that byte
            // is blue.
            const float expected[4] = {want.z, want.y, want.x, want.w}; // blue first
            for (int channel = 0; channel < 4; ++channel) {
                int value = static_cast<int>((got >> (8 * channel)) & 0xFF);
                // A channel may be off by one step: 0.5 gives 127.5, rounded to 128, so 127 to 129
                // pass. Nothing is clamped here, so the model has to return values already held to
                // 0 to 1; a 1.2 would ask for 306 where a byte ends at 255.
                int rounded = static_cast<int>(std::lround(expected[channel] * 255.0f));
                EXPECT_LE(std::abs(value - rounded), 1)
                    << "pixel program " << index << ", case " << n << ", channel " << channel;
            }
            ++n;
        }
        m_device.Release(program);
    }
}

} // namespace
