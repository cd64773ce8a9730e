/*
 * Drives GlDevice with small draws and compares the resulting pixels, with the top byte masked
 * off. The fixture gives each test a window, a device and a cleared 4 x 4 render target; a test
 * sets state, draws from a vertex array and calls Read, which copies the target through a readback
 * surface. The program tests also prepare shader texts before creating them, and carry them
 * through Release and Reset. The present test builds its own window and device for each size, and
 * checks the window against a plain OpenGL blit of the same back buffer.
 */
#include "host/device/gl/gl_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/window/picture_fit.h"
#include "host/window/host_window.h"
#include "support/gl_test_window.h"

namespace {

// What the OpenGL device draws, read back pixel by pixel: row order, pixel
// centres, colour layouts, culling and the register interface of programs.
class GlDeviceTest : public ::testing::Test {
protected:
    // Each step needs the one before: the device is given the window, and the target surface is
    // taken from the texture. A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        m_window = MakeGlTestWindow("gl device test", 32);
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(m_device.Create(Config()));
        m_texture = m_device.CreateTexture(
            {kSize, kSize, HostFormat::X8R8G8B8, HostTextureUsage::RenderTarget});
        m_target = m_device.TextureSurface(m_texture);
        ASSERT_TRUE(m_device.SetRenderTarget(m_target));
        m_device.Clear(HostClear::Target | HostClear::Depth, 0xFF000000, 1.0f);
    }

    // Gives back the fixture's two handles, surface before texture, and only then destroys the
    // device. The tests that reset the device have released both already and emptied the handles,
    // so neither is released twice.
    void TearDown() override
    {
        m_device.Release(m_target);
        m_device.Release(m_texture);
        EXPECT_EQ(m_device.Destroy(), 0);
    }

    HostDeviceConfig Config() const
    {
        HostDeviceConfig config;
        config.window = m_window.get();
        config.width = 32;
        config.height = 32;
        return config;
    }

    // Returns the target's 16 pixels with the top row first. It makes and releases its own surface
    // on each call, so a test can read between draws without keeping anything.
    std::vector<uint32_t> Read()
    {
        HostSurface readback = m_device.CreateReadbackSurface(kSize, kSize, HostFormat::X8R8G8B8);
        EXPECT_TRUE(m_device.ReadRenderTarget(m_target, readback));
        int pitch = 0;
        const auto* bytes = static_cast<const uint8_t*>(m_device.LockSurface(readback, &pitch));
        std::vector<uint32_t> pixels(kSize * kSize);
        // One copy takes all four rows, which relies on them being packed: 4 pixels of 4 bytes, 16
        // bytes from row to row.
        std::memcpy(pixels.data(), bytes, pixels.size() * 4);
        m_device.Release(readback);
        for (uint32_t& pixel : pixels) {
            // The top byte of X8R8G8B8 carries no colour, so it is cleared to let the tests
            // compare with plain 0x00RRGGBB values.
            pixel &= 0x00FFFFFF;
        }
        return pixels;
    }

    static constexpr int kSize = 4;
    // Declared before m_device and so destroyed after it; the device's configuration refers to
    // this window by raw pointer.
    std::unique_ptr<HostWindow> m_window;
    GlDevice m_device;
    HostTexture m_texture;
    HostSurface m_target;
};

// The field order has to match the format flags used with it: four position floats, a packed
// colour, then one pair of texture coordinates. Its size, 28 bytes, is passed as the stride.
struct TexturedVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};

// Same start as TexturedVertex without the coordinates, so it is drawn with a format that counts
// no texture set, at a stride of 20 bytes.
struct ColouredVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
};

TEST_F(GlDeviceTest, APictureDrawnTexelForPixelKeepsItsRowsAndColours)
{
    HostTexture picture =
        m_device.CreateTexture({kSize, kSize, HostFormat::A8R8G8B8, HostTextureUsage::Picture});
    // The draw samples this video-memory texture. The texels are written to the lockable one above
    // and reach this one through UpdateTexture, so the upload is tested as well.
    HostTexture copy = m_device.CreateTexture(
        {kSize, kSize, HostFormat::A8R8G8B8, HostTextureUsage::Picture, HostPool::Video});
    int pitch = 0;
    auto* texels = static_cast<uint32_t*>(m_device.LockTexture(picture, &pitch));
    ASSERT_NE(texels, nullptr);
    for (uint32_t i = 0; i < kSize * kSize; ++i) {
        // Every texel differs, so a swapped row, column or channel shows. Texel 5 has red 0x50,
        // green 0xF0 - 0x28 = 0xC8 and blue 0xFF; at texel 15 green is still 0x78, so no channel
        // spills into its neighbour.
        texels[i] = 0xFF000000u | (i * 0x10u) << 16 | (0xF0u - i * 0x08u) << 8 | (i & 1u) * 0xFFu;
    }
    // Copied while the texture is locked, because the pointer is not to be used after the unlock.
    std::vector<uint32_t> expected(texels, texels + kSize * kSize);
    m_device.UnlockTexture(picture);
    ASSERT_TRUE(m_device.UpdateTexture(picture, copy));

    // Corners half a pixel out, so each pixel centre samples its texel's centre.
    const float lo = -0.5f;
    const float hi = kSize - 0.5f;
    // The quad is 4 wide from -0.5 to 3.5, so pixel 0 gets u = 0.5 / 4 = 0.125, the middle of the
    // first of four texels. Without the half-pixel shift the samples would fall on the borders
    // between texels.
    TexturedVertex quad[4] = {{lo, lo, 0, 1, 0xFFFFFFFF, 0, 0},
                              {hi, lo, 0, 1, 0xFFFFFFFF, 1, 0},
                              {lo, hi, 0, 1, 0xFFFFFFFF, 0, 1},
                              {hi, hi, 0, 1, 0xFFFFFFFF, 1, 1}};
    m_device.SetPretransformedFormat(HostFvf::XyzRhw | HostFvf::Diffuse |
                                     (1u << HostFvf::TexCountShift));
    m_device.SetTexture(0, copy);
    m_device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(TexturedVertex));

    std::vector<uint32_t> pixels = Read();
    for (uint32_t& texel : expected) {
        texel &= 0x00FFFFFF;
    }
    EXPECT_EQ(pixels, expected);
    m_device.Release(copy);
    m_device.Release(picture);
}

TEST_F(GlDeviceTest, PixelCoverageFollowsIntegerCentresAndCulling)
{
    m_device.SetPretransformedFormat(HostFvf::XyzRhw | HostFvf::Diffuse);
    // Clockwise on screen: a front face; covers the pixels whose centres lie
    // in x 0.5..2.5, y -0.5..1.5 (the centre of pixel (x, y) is at (x, y)).
    ColouredVertex front[4] = {{0.5f, -0.5f, 0, 1, 0xFFFF0000},
                               {2.5f, -0.5f, 0, 1, 0xFFFF0000},
                               {0.5f, 1.5f, 0, 1, 0xFFFF0000},
                               {2.5f, 1.5f, 0, 1, 0xFFFF0000}};
    m_device.DrawUser(HostPrim::TriangleStrip, 2, front, sizeof(ColouredVertex));
    // Wound the other way: culled by the default counter-clockwise cull.
    ColouredVertex back[3] = {{-0.5f, 2.5f, 0, 1, 0xFF00FF00},
                              {-0.5f, 4.5f, 0, 1, 0xFF00FF00},
                              {4.5f, 2.5f, 0, 1, 0xFF00FF00}};
    m_device.DrawUser(HostPrim::TriangleList, 1, back, sizeof(ColouredVertex));

    std::vector<uint32_t> pixels = Read();
    // Columns 1 and 2 lie between 0.5 and 2.5, and rows 0 and 1 between -0.5 and 1.5. The bottom
    // rows stay black because the green triangle was culled.
    std::vector<uint32_t> expected = {0, 0xFF0000, 0xFF0000, 0,  //
                                      0, 0xFF0000, 0xFF0000, 0,  //
                                      0, 0,        0,        0,  //
                                      0, 0,        0,        0};
    EXPECT_EQ(pixels, expected);

    // The same three vertices are drawn again, so what appears now was hidden by culling and not
    // by coverage.
    m_device.SetRenderState(HostRs::CullMode, HostCull::None);
    m_device.DrawUser(HostPrim::TriangleList, 1, back, sizeof(ColouredVertex));
    // This is pixel (0, 3). The triangle's slanted edge crosses x = 0 at y = 4.3, so the centre at
    // y = 3 lies inside.
    EXPECT_EQ(Read()[3 * kSize], 0x00FF00u);
}

// A clear cut to a viewport inside the target writes the colour and the
// depth of that rectangle only, whichever way the device carries it out: a
// quad drawn afterwards at depth 0.25 shows where the depth passes.
TEST_F(GlDeviceTest, AClearInsideTheViewportSetsItsColourAndDepthOnly)
{
    constexpr uint32_t kCleared = 0x204060;
    constexpr uint32_t kDrawn = 0xFF0000;
    struct Case {
        float z;
        bool quadShowsInside;
    };
    // The later quad at 0.25 passes where it is less than the stored depth. It therefore covers
    // clears to 1.0 and 0.5 and stays hidden behind clears to 0.0 and 0.2; the last two values lie
    // close on either side of it.
    for (Case c : {Case{1.0f, true}, Case{0.0f, false}, Case{0.5f, true}, Case{0.2f, false}}) {
        SCOPED_TRACE(c.z);
        // Clears are cut to the viewport, so it has to span the whole target before the colour and
        // depth of the previous round can be wiped.
        ASSERT_TRUE(m_device.SetViewport({0, 0, kSize, kSize, 0.0f, 1.0f}));
        m_device.Clear(HostClear::Target | HostClear::Depth, 0xFF000000, 1.0f);
        // Starts at column 1, row 2, and is two pixels wide and one high: pixels 9 and 10 of the
        // 16.
        ASSERT_TRUE(m_device.SetViewport({1, 2, 2, 1, 0.0f, 1.0f}));
        m_device.Clear(HostClear::Target | HostClear::Depth, 0xFF000000 | kCleared, c.z);
        std::vector<uint32_t> pixels = Read();
        for (int i = 0; i < kSize * kSize; ++i) {
            const bool inside = i / kSize == 2 && i % kSize >= 1 && i % kSize < 3;
            ASSERT_EQ(pixels[i], inside ? kCleared : 0u) << "at " << i;
        }

        // Opened up again so that the quad also reaches the pixels around the rectangle, where a
        // depth clear that spilled over would hide it.
        ASSERT_TRUE(m_device.SetViewport({0, 0, kSize, kSize, 0.0f, 1.0f}));
        m_device.SetPretransformedFormat(HostFvf::XyzRhw | HostFvf::Diffuse);
        m_device.SetRenderState(HostRs::ZEnable, 1);
        m_device.SetRenderState(HostRs::ZFunc, HostCmp::Less);
        m_device.SetRenderState(HostRs::CullMode, HostCull::None);
        const float lo = -0.5f;
        const float hi = kSize - 0.5f;
        ColouredVertex quad[4] = {{lo, lo, 0.25f, 1, 0xFF000000 | kDrawn},
                                  {hi, lo, 0.25f, 1, 0xFF000000 | kDrawn},
                                  {lo, hi, 0.25f, 1, 0xFF000000 | kDrawn},
                                  {hi, hi, 0.25f, 1, 0xFF000000 | kDrawn}};
        m_device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(ColouredVertex));
        pixels = Read();
        for (int i = 0; i < kSize * kSize; ++i) {
            const bool inside = i / kSize == 2 && i % kSize >= 1 && i % kSize < 3;
            // Outside the rectangle the depth is still 1.0 from the first clear, so the quad must
            // show there in every case. Inside, the cleared colour survives only where the quad
            // failed the depth test.
            ASSERT_EQ(pixels[i], inside && !c.quadShowsInside ? kCleared : kDrawn) << "at " << i;
        }
    }
}

TEST_F(GlDeviceTest, BlendingAlphaTestAndStageOperationsColourThePixels)
{
    m_device.SetPretransformedFormat(HostFvf::XyzRhw | HostFvf::Diffuse);
    ColouredVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0x80FFFFFF},
                              {3.5f, -0.5f, 0, 1, 0x80FFFFFF},
                              {-0.5f, 3.5f, 0, 1, 0x80FFFFFF},
                              {3.5f, 3.5f, 0, 1, 0x80FFFFFF}};
    m_device.SetRenderState(HostRs::AlphaBlendEnable, 1);
    m_device.SetRenderState(HostRs::SrcBlend, HostBlend::SrcAlpha);
    m_device.SetRenderState(HostRs::DestBlend, HostBlend::InvSrcAlpha);
    // Selecting the diffuse argument for both colour and alpha passes the vertex colour on
    // unchanged with no texture involved, so the blend works on exactly 0x80FFFFFF.
    m_device.SetStageState(0, HostTss::ColorOp, HostTop::SelectArg2);
    m_device.SetStageState(0, HostTss::ColorArg2, HostTa::Diffuse);
    m_device.SetStageState(0, HostTss::AlphaOp, HostTop::SelectArg2);
    m_device.SetStageState(0, HostTss::AlphaArg2, HostTa::Diffuse);
    m_device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(ColouredVertex));
    uint32_t half = Read()[0];
    // White at alpha 0x80 over black gives 255 * 128 / 255 = 128, or 0x80. One step either way is
    // allowed for the blend's rounding.
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 0x80, 1);

    // Alpha 0x80 fails a test of "greater than 0x80": nothing more is drawn.
    m_device.SetRenderState(HostRs::AlphaTestEnable, 1);
    m_device.SetRenderState(HostRs::AlphaFunc, HostCmp::Greater);
    m_device.SetRenderState(HostRs::AlphaRef, 0x80);
    m_device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(ColouredVertex));
    // A second quad that got through would have blended the pixel up to about 0xC0, so an
    // unchanged value proves that the alpha test dropped it.
    EXPECT_EQ(Read()[0], half);
}

TEST_F(GlDeviceTest, ProgramsReadLayoutInputsAndConstants)
{
    const char* vertexText = R"(
void VsMain()
{
    oPos = vec4(v0.x * c[0].x, v0.y * c[0].y, v0.z, 1.0);
    oD0 = v1 * c[95];
}
)";
    // In this text v0 is the colour that the vertex program wrote to oD0, whereas in the vertex
    // text v0 is the position. The added constant sits in register 7 of the pixel program's own
    // set.
    const char* pixelText = R"(
void PsMain()
{
    r0 = v0 + c[7];
}
)";
    const char* brokenText = "void VsMain() { oPos = undefinedName; }";
    // Compiled on creation, ahead on the render thread, or ahead in the
    // background: the same pixels. A text that does not compile is refused
    // on creation unless its compile ran in the background; then its first
    // use finds it broken and draws nothing.
    enum class Compile { OnCreation, Ahead, Background };
    for (Compile mode : {Compile::OnCreation, Compile::Ahead, Compile::Background}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Starts each mode from black, so the pixels of the round before cannot pass for this one's.
    m_device.Clear(HostClear::Target, 0xFF000000, 1.0f);
    if (mode != Compile::OnCreation) {
        // The setting picks the path: with 0 the compiles go to the background, and with
        // UINT64_MAX they stay on the render thread.
        m_device.SetSlowCompile(mode == Compile::Background ? 0 : UINT64_MAX);
        // The null entry is counted in the 3 and does not end the list: in the background round
        // the broken text after it still gets a handle, which it would not get if it were first
        // compiled on creation.
        const char* vertexTexts[] = {vertexText, nullptr, brokenText};
        m_device.PreparePrograms(vertexTexts, 3, &pixelText, 1);
        // The helpers begin after the next present.
        EXPECT_TRUE(m_device.Present());
    }
    HostProgram vertex = m_device.CreateVertexProgram(vertexText);
    HostProgram pixel = m_device.CreatePixelProgram(pixelText);
    HostProgram broken = m_device.CreateVertexProgram(brokenText);
    ASSERT_TRUE(vertex);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(static_cast<bool>(broken), mode == Compile::Background);
    // Byte offset, number of floats, input register: the position feeds v0, and the colour, 16
    // bytes in, feeds v1. The stride of 32 bytes is the size of the Vertex declared below.
    HostVertexElement elements[2] = {{0, 4, 0}, {16, 4, 1}};
    HostLayout layout = m_device.CreateLayout(elements, 2, 32);
    ASSERT_TRUE(layout);

    struct Vertex {
        float position[4];
        float colour[4];
    };
    // Clip-space quad over the whole target (y up), scaled by c0.
    Vertex quad[4] = {{{-0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 1}},
                      {{0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 1}},
                      {{-0.5f, -0.5f, 0.5f, 1}, {1, 0, 0, 1}},
                      {{0.5f, -0.5f, 0.5f, 1}, {1, 0, 0, 1}}};
    // Doubling takes the corners from 0.5 to 1, the edge of clip space. Unscaled, the quad would
    // cover just the middle of the target, and the corner pixels tested below would stay black.
    float scale[4] = {2, 2, 0, 0};
    float tint[4] = {0.5f, 1, 1, 1};
    float add[4] = {0, 0, 1, 0};
    // The last argument counts registers of four floats, not single floats. Register 95 is set
    // alone, without the ones between it and 0.
    m_device.SetVertexConstants(0, scale, 1);
    m_device.SetVertexConstants(95, tint, 1);
    m_device.SetPixelConstants(7, add, 1);
    m_device.SetLayout(layout);
    m_device.SetPixelProgram(pixel);
    m_device.SetRenderState(HostRs::CullMode, HostCull::None);
    // Drawn before the working program, while the target is still black from the clear; afterwards
    // a draw that wrongly went through could not be told from the good one.
    if (broken) {
        m_device.SetVertexProgram(broken);
        m_device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(Vertex));
        EXPECT_EQ(Read()[0], 0u);
        HostVertexOutput output{};
        EXPECT_FALSE(m_device.CaptureVertexOutputs(broken, layout, quad, 1, sizeof(Vertex),
                                                   &output));
        m_device.Release(broken);
    }
    m_device.SetVertexProgram(vertex);
    m_device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(Vertex));

    std::vector<uint32_t> pixels = Read();
    // Red is 1 * 0.5 from c[95], about 0x80; green stays 0; blue is 0 + 1 from c[7], so 0xFF. The
    // last pixel must match the first, which shows that the quad reached both corners.
    EXPECT_NEAR(static_cast<int>(pixels[0] >> 16), 0x80, 1);
    EXPECT_EQ(pixels[0] & 0xFFFF, 0x00FFu);
    EXPECT_EQ(pixels[kSize * kSize - 1], pixels[0]);

    m_device.Release(layout);
    m_device.Release(pixel);
    m_device.Release(vertex);
    }
}

// Programs compiling in the background may be released before their first
// use, or left to a reset; either waits for the helpers that have begun them.
TEST_F(GlDeviceTest, ProgramsCompilingInTheBackgroundGoWithReleaseAndReset)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 24; ++i) {
        texts.push_back("void PsMain() { r0 = v0 * " + std::to_string(i) + ".0; }");
    }
    // These pointers reach into the strings of texts, so they are taken once that vector is
    // complete; a later push_back could move the strings and leave the pointers dangling.
    std::vector<const char*> sources;
    for (const std::string& text : texts) {
        sources.push_back(text.c_str());
    }
    m_device.SetSlowCompile(0);
    m_device.PreparePrograms(nullptr, 0, sources.data(), static_cast<int>(sources.size()));
    EXPECT_TRUE(m_device.Present());
    // The first and the last text are taken up straight after the present, when their compiles may
    // not have begun, may be running or may be done. Each of these states has to give a valid
    // handle.
    HostProgram first = m_device.CreatePixelProgram(sources[0]);
    HostProgram last = m_device.CreatePixelProgram(sources.back());
    ASSERT_TRUE(first);
    ASSERT_TRUE(last);
    m_device.Release(last);
    m_device.Release(first);
    m_device.Release(m_target);
    m_device.Release(m_texture);
    m_target = {};
    m_texture = {};
    // Twenty-two of the 24 prepared programs were never created, so the reset meets them in
    // whatever state their compiles have reached.
    ASSERT_TRUE(m_device.Reset(Config()));
    // This text was prepared before the reset but not created then. Creating it now shows that the
    // device still accepts it once the prepared work is gone.
    HostProgram again = m_device.CreatePixelProgram(sources[1]);
    EXPECT_TRUE(again);
    m_device.Release(again);
}

TEST_F(GlDeviceTest, ProgramsPreparedAndNotTakenGoWithAReset)
{
    const char* pixelText = "void PsMain() { r0 = v0; }";
    // No present follows before the reset, so the prepared program is dropped without having been
    // created or drawn with.
    m_device.PreparePrograms(nullptr, 0, &pixelText, 1);
    // A reset takes no video-memory object along.
    m_device.Release(m_target);
    m_device.Release(m_texture);
    m_target = {};
    m_texture = {};
    ASSERT_TRUE(m_device.Reset(Config()));
    HostProgram pixel = m_device.CreatePixelProgram(pixelText);
    EXPECT_TRUE(pixel);
    m_device.Release(pixel);
}

// The window's pixels as OpenGL holds them: bottom row first, 0x00RRGGBB.
std::vector<uint32_t> ReadWindow(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL_BACK is what has been drawn but not yet swapped. Its contents are undefined after a swap,
    // so callers read before they present.
    glReadBuffer(GL_BACK);
    // On a little-endian machine BGRA bytes read as 0xAARRGGBB integers, the layout Read uses too.
    // Four-byte pixels also keep every row on OpenGL's default pack alignment of 4.
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    for (uint32_t& pixel : pixels) {
        pixel &= 0x00FFFFFF;
    }
    return pixels;
}

// The window as a framebuffer blit of `back` (top row first) turned over
// into `picture` (from the window's top left) on black shows it, nearest at
// the same size and filtered otherwise.
std::vector<uint32_t> BlitIntoWindow(const std::vector<uint32_t>& back, int backWidth,
                                     int backHeight, int width, int height,
                                     const HostPictureRect& picture)
{
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // OpenGL takes the first row as the bottom one, so the picture, stored top row first, lies
    // upside down in this texture until the blit turns it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, backWidth, backHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 back.data());
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The device may have left its own state behind: a scissor would cut both the clear and the
    // blit, and a colour mask would hold back the clear.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const bool same = picture.width == backWidth && picture.height == backHeight;
    // The rectangle counts down from the window's top, OpenGL up from its bottom. For the 20 x 12
    // case this is 32 - 6 - 19 = 7, one row more than the 6 above the picture.
    const int bottom = height - picture.y - picture.height;
    // The destination's y range runs from high to low, here 26 to 7, which makes the blit mirror
    // the picture: source row 0 lands at the top of the window.
    glBlitFramebuffer(0, 0, backWidth, backHeight, picture.x, bottom + picture.height,
                      picture.x + picture.width, bottom, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    std::vector<uint32_t> pixels = ReadWindow(width, height);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return pixels;
}

// The present shows the back buffer in the window turned over (its top row
// at the window's top), texel for pixel at the same size; in a window of
// another shape it keeps its own, filtered as a blit of it into the largest
// rectangle of that shape is, with black bars beside or above and below.
TEST(GlDevicePresentTest, TheWindowShowsTheBackBufferTurnedOver)
{
    constexpr int kWindow = 32;
    struct Case {
        int width;
        int height;
        HostPictureRect picture;
    };
    // The scale is the smaller ratio of window to picture, and fractions are dropped. For 16 x 24
    // it is 32 / 24, so the width is 21.3, cut to 21, and x is 11 / 2, cut to 5. For 20 x 12 it is
    // 1.6: height 19.2, cut to 19, and y 13 / 2, cut to 6.
    for (const Case& size : {Case{kWindow, kWindow, {0, 0, kWindow, kWindow}},
                             Case{16, 24, {5, 0, 21, 32}}, Case{32, 16, {0, 8, 32, 16}},
                             Case{20, 12, {0, 6, 32, 19}}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        std::unique_ptr<HostWindow> window = MakeGlTestWindow("gl present test", kWindow);
        ASSERT_NE(window, nullptr);
        // Declared after the window it points to, so it is destroyed first, also when a failed
        // assertion leaves the loop early.
        GlDevice device;
        HostDeviceConfig config;
        config.window = window.get();
        config.width = size.width;
        config.height = size.height;
        ASSERT_TRUE(device.Create(config));

        HostTexture picture = device.CreateTexture(
            {size.width, size.height, HostFormat::A8R8G8B8, HostTextureUsage::Picture});
        HostTexture copy = device.CreateTexture({size.width, size.height, HostFormat::A8R8G8B8,
                                                 HostTextureUsage::Picture, HostPool::Video});
        int pitch = 0;
        auto* texels = static_cast<uint32_t*>(device.LockTexture(picture, &pitch));
        ASSERT_NE(texels, nullptr);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                // Red encodes the row and green the column, at most 31 * 8 = 248, so both fit a
                // byte. Blue alternates like a chessboard, which makes a shift by one pixel or an
                // unwanted filter visible.
                texels[y * size.width + x] = 0xFF000000u | static_cast<uint32_t>(y * 8) << 16 |
                                             static_cast<uint32_t>(x * 8) << 8 |
                                             static_cast<uint32_t>((x + y) & 1) * 0xFFu;
            }
        }
        device.UnlockTexture(picture);
        ASSERT_TRUE(device.UpdateTexture(picture, copy));
        const float right = static_cast<float>(size.width) - 0.5f;
        const float bottom = static_cast<float>(size.height) - 0.5f;
        TexturedVertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                                  {right, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                                  {-0.5f, bottom, 0, 1, 0xFFFFFFFF, 0, 1},
                                  {right, bottom, 0, 1, 0xFFFFFFFF, 1, 1}};
        ASSERT_TRUE(device.SetRenderTarget(device.BackBuffer()));
        device.SetPretransformedFormat(HostFvf::XyzRhw | HostFvf::Diffuse |
                                       (1u << HostFvf::TexCountShift));
        device.SetTexture(0, copy);
        device.DrawUser(HostPrim::TriangleStrip, 2, quad, sizeof(TexturedVertex));

        HostSurface readback =
            device.CreateReadbackSurface(size.width, size.height, HostFormat::X8R8G8B8);
        // The back buffer itself is the reference, so the checks below judge the step from there
        // to the window and not the drawing of the quad.
        ASSERT_TRUE(device.ReadRenderTarget(device.BackBuffer(), readback));
        const auto* bytes = static_cast<const uint8_t*>(device.LockSurface(readback, &pitch));
        std::vector<uint32_t> back(static_cast<size_t>(size.width) * size.height);
        std::memcpy(back.data(), bytes, back.size() * 4);
        device.Release(readback);

        ASSERT_TRUE(device.DrawWindow());
        // Read between DrawWindow and Present, and before BlitIntoWindow, which clears and redraws
        // the same window.
        const std::vector<uint32_t> shown = ReadWindow(kWindow, kWindow);
        if (size.width == kWindow && size.height == kWindow) {
            for (int y = 0; y < kWindow; ++y) {
                for (int x = 0; x < kWindow; ++x) {
                    // The window is read bottom row first, so picture row 0 is compared with row
                    // 31, which starts at index 992. This check at equal size does not depend on
                    // the blit used as reference.
                    ASSERT_EQ(shown[(kWindow - 1 - y) * kWindow + x],
                              back[y * kWindow + x] & 0x00FFFFFF)
                        << "at " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(shown,
                  BlitIntoWindow(back, size.width, size.height, kWindow, kWindow, size.picture));
        if (size.picture.x > 0 || size.picture.y > 0) {
            // Index 0 is the window's bottom left pixel. It lies in the left bar when x is above 0
            // and in the lower bar when y is, so one pixel serves every barred case.
            EXPECT_EQ(shown[0], 0u) << "a corner of the window is black";
        }
        EXPECT_TRUE(device.Present());

        device.Release(copy);
        device.Release(picture);
        EXPECT_EQ(device.Destroy(), 0);
    }
}

}  // namespace
