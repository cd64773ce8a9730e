/*
 * Runs the same device tests against a null back end and an OpenGL one, and checks the null
 * device's call recording in a test of its own. The fixture makes a window first, then a 64 by 48
 * device that holds a raw pointer to it, and takes them down in the opposite order. Tests check
 * pixels by copying a render target into a lockable surface. A lost device is Ok again only after
 * a successful Reset, and Destroy returns how many objects were still unreleased.
 */
#include "host/device/host_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/device/null/null_device.h"
#include "host/window/host_window.h"

namespace {

struct Backend {
    const char* name;
    HostDeviceBackend device;
    HostWindowBackend window;
};

// GoogleTest finds this by argument-dependent lookup and prints the name; otherwise a failure
// would show the parameter's raw bytes.
void PrintTo(const Backend& backend, std::ostream* out)
{
    *out << backend.name;
}

// Both back ends must answer the platform layer the same way.
class HostDeviceTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        m_window = MakeWindow(64, 48);
        ASSERT_NE(m_window, nullptr);
        m_device = HostMakeDevice(GetParam().device);
        m_config.window = m_window.get();
        m_config.width = 64;
        m_config.height = 48;
        ASSERT_TRUE(m_device->Create(m_config));
    }

    // A window of the back end's kind, or null when it cannot be made.
    std::unique_ptr<HostWindow> MakeWindow(int width, int height)
    {
        auto window = HostMakeWindow(GetParam().window);
        HostWindowDesc desc;
        desc.title = "device test";
        desc.width = width;
        desc.height = height;
        desc.forOpenGl = GetParam().device == HostDeviceBackend::Gl;
        return window->Create(desc) ? std::move(window) : nullptr;
    }

    void TearDown() override
    {
        // Null when SetUp stopped at the window, as TearDown runs even then. Some tests have
        // already called Destroy to check its count, so this may be a second call.
        if (m_device) {
            m_device->Destroy();
        }
        m_device.reset();
        m_window.reset();
    }

    // Reads a render target's pixels as 32-bit words.
    std::vector<uint32_t> Read(HostSurface target, int width, int height)
    {
        // Video memory cannot be locked directly, so the pixels go through a readback surface of
        // the same size.
        HostSurface readback = m_device->CreateReadbackSurface(width, height, HostFormat::X8R8G8B8);
        EXPECT_TRUE(m_device->ReadRenderTarget(target, readback));
        int pitch = 0;
        const auto* bytes = static_cast<const uint8_t*>(m_device->LockSurface(readback, &pitch));
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        // A failed lock skips the loop and leaves the pixels zero. Rows are copied one at a time
        // because the pitch may be larger than width * 4.
        for (int y = 0; y < height && bytes != nullptr; ++y) {
            std::memcpy(&pixels[static_cast<size_t>(y) * width], bytes + y * pitch,
                        static_cast<size_t>(width) * 4);
        }
        m_device->UnlockSurface(readback);
        // Released here so that this helper does not raise the leftover count a test expects from
        // Destroy.
        m_device->Release(readback);
        // The top byte of X8R8G8B8 carries no colour, so 0xFF204060 is compared as 0x204060.
        for (uint32_t& pixel : pixels) {
            pixel &= 0x00FFFFFF;
        }
        return pixels;
    }

    std::unique_ptr<HostWindow> m_window;
    std::unique_ptr<HostDevice> m_device;
    HostDeviceConfig m_config;
};

TEST_P(HostDeviceTest, ClearFillsTheViewportOfTheTargetOnly)
{
    HostTexture texture =
        m_device->CreateTexture({16, 8, HostFormat::X8R8G8B8, HostTextureUsage::RenderTarget});
    HostSurface target = m_device->TextureSurface(texture);
    ASSERT_TRUE(m_device->SetRenderTarget(target));
    m_device->Clear(HostClear::Target, 0xFF000000, 1.0f);
    // Left 4, top 2, width 8, height 3: columns 4 to 11 and rows 2 to 4, so x = 12 and y = 5 are
    // already outside.
    ASSERT_TRUE(m_device->SetViewport({4, 2, 8, 3, 0.0f, 1.0f}));
    m_device->Clear(HostClear::Target, 0xFF204060, 1.0f);

    std::vector<uint32_t> pixels = Read(target, 16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 4 && x < 12 && y >= 2 && y < 5;
            ASSERT_EQ(pixels[static_cast<size_t>(y) * 16 + x], inside ? 0x204060u : 0u)
                << "at " << x << "," << y;
        }
    }
    // The surface taken from the texture is released as well as the texture itself; the zero from
    // Destroy shows that nothing is left.
    m_device->Release(target);
    m_device->Release(texture);
    EXPECT_EQ(m_device->Destroy(), 0);
}

TEST_P(HostDeviceTest, StatesStartAtTheirDefaultsAndComeBackAfterAReset)
{
    EXPECT_EQ(m_device->GetRenderState(HostRs::CullMode), HostCull::Ccw);
    EXPECT_EQ(m_device->GetRenderState(HostRs::ZFunc), HostCmp::LessEqual);
    EXPECT_EQ(m_device->GetStageState(0, HostTss::ColorOp), HostTop::Modulate);
    EXPECT_EQ(m_device->GetStageState(1, HostTss::ColorOp), HostTop::Disable);
    EXPECT_EQ(m_device->GetSamplerState(0, HostSamp::MagFilter), HostFilter::Point);

    m_device->SetRenderState(HostRs::CullMode, HostCull::None);
    m_device->SetSamplerState(3, HostSamp::AddressU, HostAddress::Clamp);
    EXPECT_EQ(m_device->GetRenderState(HostRs::CullMode), HostCull::None);
    EXPECT_EQ(m_device->GetSamplerState(3, HostSamp::AddressU), HostAddress::Clamp);
    m_device->SetRenderState(HostRs::Count, 5);  // out of range: ignored
    // Reading the same out-of-range state gives 0, not the 5 just passed in.
    EXPECT_EQ(m_device->GetRenderState(HostRs::Count), 0u);

    // With a count of 0 the device goes straight to NeedsReset, so Reset can follow at once.
    m_device->SimulateLoss(0);
    ASSERT_TRUE(m_device->Reset(m_config));
    EXPECT_EQ(m_device->GetRenderState(HostRs::CullMode), HostCull::Ccw);
    EXPECT_EQ(m_device->GetSamplerState(3, HostSamp::AddressU), HostAddress::Wrap);
}

TEST_P(HostDeviceTest, LossAnswersLostThenNeedsResetUntilAResetSucceeds)
{
    EXPECT_EQ(m_device->Status(), HostDeviceStatus::Ok);
    // The count is the number of Status calls that answer Lost: 2 gives Lost, Lost, then
    // NeedsReset. Asking is what moves the device on.
    m_device->SimulateLoss(2);
    EXPECT_EQ(m_device->Status(), HostDeviceStatus::Lost);
    EXPECT_EQ(m_device->Status(), HostDeviceStatus::Lost);
    EXPECT_EQ(m_device->Status(), HostDeviceStatus::NeedsReset);

    // Video-memory objects must go first; system-memory ones survive.
    HostTexture target =
        m_device->CreateTexture({8, 8, HostFormat::X8R8G8B8, HostTextureUsage::RenderTarget});
    HostTexture picture =
        m_device->CreateTexture({8, 8, HostFormat::R5G6B5, HostTextureUsage::Picture});
    ASSERT_TRUE(target);
    ASSERT_TRUE(picture);
    // Refused because the render target is still alive; releasing it clears the way.
    EXPECT_FALSE(m_device->Reset(m_config));
    m_device->Release(target);

    // One forced failure: the next Reset fails and leaves NeedsReset, and the one after it
    // succeeds.
    m_device->SimulateResetFailures(1);
    EXPECT_FALSE(m_device->Reset(m_config));
    EXPECT_EQ(m_device->Status(), HostDeviceStatus::NeedsReset);
    ASSERT_TRUE(m_device->Reset(m_config));
    EXPECT_EQ(m_device->Status(), HostDeviceStatus::Ok);

    int pitch = 0;
    EXPECT_NE(m_device->LockTexture(picture, &pitch), nullptr);
    // 8 pixels of 2 bytes each in R5G6B5.
    EXPECT_EQ(pitch, 16);
    m_device->UnlockTexture(picture);
    EXPECT_EQ(m_device->Destroy(), 1);  // the picture was never released
}

TEST_P(HostDeviceTest, ResetRefusesAnEmptySizeOrAnotherWindowAndKeepsTheDevice)
{
    std::unique_ptr<HostWindow> other = MakeWindow(32, 32);
    ASSERT_NE(other, nullptr);

    struct Case {
        const char* what;
        HostWindow* window;
        int width;
        int height;
    };
    // The other window is offered with the valid 64 by 48 size, so only the window itself can be
    // the reason for that refusal.
    const Case cases[] = {
        {"zero width", m_window.get(), 0, 48},
        {"zero height", m_window.get(), 64, 0},
        {"negative size", m_window.get(), -64, -48},
        {"another window", other.get(), 64, 48},
        {"no window", nullptr, 64, 48},
    };
    // A marker: a reset that had gone ahead would have put this back to Ccw.
    m_device->SetRenderState(HostRs::CullMode, HostCull::None);
    m_device->SimulateLoss(0);
    for (const Case& c : cases) {
        HostDeviceConfig config = m_config;
        config.window = c.window;
        config.width = c.width;
        config.height = c.height;
        EXPECT_FALSE(m_device->Reset(config)) << c.what;
        // Refused before anything was torn down.
        EXPECT_EQ(m_device->Status(), HostDeviceStatus::NeedsReset) << c.what;
        EXPECT_EQ(m_device->GetRenderState(HostRs::CullMode), HostCull::None) << c.what;
        HostSurfaceDesc back;
        ASSERT_TRUE(m_device->Describe(m_device->BackBuffer(), &back)) << c.what;
        EXPECT_EQ(back.width, 64) << c.what;
    }
    ASSERT_TRUE(m_device->Reset(m_config));
    EXPECT_EQ(m_device->Status(), HostDeviceStatus::Ok);
    EXPECT_EQ(m_device->Destroy(), 0);
    other.reset();
}

TEST_P(HostDeviceTest, ThePresentedBackBufferCanBeReadBack)
{
    HostSurface back = m_device->BackBuffer();
    ASSERT_TRUE(m_device->SetRenderTarget(back));
    m_device->Clear(HostClear::Target | HostClear::Depth, 0xFF112233, 1.0f);
    // Present must leave the back buffer's pixels in place, since they are read afterwards.
    EXPECT_TRUE(m_device->Present());
    std::vector<uint32_t> pixels = Read(back, 64, 48);
    EXPECT_EQ(pixels.front(), 0x112233u);
    EXPECT_EQ(pixels.back(), 0x112233u);

    m_device->SimulateLoss(0);
    EXPECT_FALSE(m_device->Present());
}

TEST_P(HostDeviceTest, RefusesWhatItCannotDo)
{
    EXPECT_FALSE(m_device->CreateTexture({0, 8, HostFormat::X8R8G8B8, HostTextureUsage::Picture}));
    EXPECT_FALSE(m_device->CreateTexture({8, 8, HostFormat::D16, HostTextureUsage::Picture}));
    HostTexture target =
        m_device->CreateTexture({8, 8, HostFormat::X8R8G8B8, HostTextureUsage::RenderTarget});
    int pitch = 0;
    EXPECT_EQ(m_device->LockTexture(target, &pitch), nullptr);  // video memory
    HostSurface depth = m_device->CreateDepthSurface(8, 8);
    EXPECT_FALSE(m_device->SetRenderTarget(depth));
    EXPECT_FALSE(m_device->SetDepthSurface(m_device->TextureSurface(target)));
    HostSurface targetSurface = m_device->TextureSurface(target);
    HostSurface wrongFormat = m_device->CreateReadbackSurface(8, 8, HostFormat::R5G6B5);
    EXPECT_FALSE(m_device->ReadRenderTarget(targetSurface, wrongFormat));
    // Only a readback surface takes a read-back, not a picture's own surface.
    HostTexture picture =
        m_device->CreateTexture({8, 8, HostFormat::X8R8G8B8, HostTextureUsage::Picture});
    EXPECT_FALSE(m_device->ReadRenderTarget(targetSurface, m_device->TextureSurface(picture)));
    EXPECT_FALSE(m_device->SetViewport({0, 0, 0, 8, 0.0f, 1.0f}));
    // Offset 12 in a 16-byte vertex leaves 4 bytes, too few for this element.
    const HostVertexElement pastStride = {12, 4, 0};
    EXPECT_FALSE(m_device->CreateLayout(&pastStride, 1, 16));
    // This element fits the stride; its input index equals the number of inputs, one past the last
    // valid index.
    const HostVertexElement noInput = {0, 4, ProgramInterface::kVertexInputs};
    EXPECT_FALSE(m_device->CreateLayout(&noInput, 1, 16));
    EXPECT_TRUE(m_device->BeginScene());
    EXPECT_FALSE(m_device->BeginScene());  // scenes do not nest
    EXPECT_TRUE(m_device->EndScene());
    EXPECT_FALSE(m_device->EndScene());
    m_device->Release(m_device->BackBuffer());  // the device's own: ignored
    EXPECT_TRUE(m_device->SetRenderTarget(m_device->BackBuffer()));
}

// Gives the suffix of each test's name, where GoogleTest takes only letters, digits and
// underscores.
std::string BackendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param.name;
}

// Pairs each device with the window kind it runs on; the Gl device goes with an SDL window.
INSTANTIATE_TEST_SUITE_P(Backends, HostDeviceTest,
                         ::testing::Values(Backend{"Null", HostDeviceBackend::Null,
                                                   HostWindowBackend::Null},
                                           Backend{"Gl", HostDeviceBackend::Gl,
                                                   HostWindowBackend::Sdl}),
                         BackendName);

TEST(NullDevice, RecordsCallsAndHonoursItsCreationOptions)
{
    NullDeviceOptions options;
    options.hardwareVertexConstants = 64;
    // Decides whether Create succeeds. Refusing Reference lets the test show that the same device
    // object can be tried again with another type.
    options.acceptCreate = [](const HostDeviceConfig& config) {
        return config.type == HostDeviceType::Hardware;
    };
    NullDevice device(options);
    auto window = HostMakeWindow(HostWindowBackend::Null);
    HostDeviceConfig config;
    config.window = window.get();
    config.width = 32;
    config.height = 32;
    config.type = HostDeviceType::Reference;
    EXPECT_FALSE(device.Create(config));
    config.type = HostDeviceType::Hardware;
    ASSERT_TRUE(device.Create(config));
    // The option changes the reported cap, not the register range: register 94 below is still
    // accepted.
    EXPECT_EQ(device.Caps().maxVertexConstants, 64);

    // Drops anything recorded so far, so the indexes below count from the calls that follow.
    device.ClearCalls();
    float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two registers from 94 fill 94 and 95, the last one. They hold 2 * 4 floats, the 32 bytes
    // checked below.
    device.SetVertexConstants(94, constants, 2);
    device.SetVertexConstants(95, constants, 2);  // past register 95: refused
    device.SetVertexConstants(0, nullptr, 1);     // no values: refused
    device.SetRenderState(HostRs::ZEnable, 0);
    // TakeCalls hands over the list and empties it. Refused calls are not recorded, so four calls
    // leave two entries.
    std::vector<HostDeviceCall> calls = device.TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, HostCallOp::SetVertexConstants);
    EXPECT_EQ(calls[0].a, 94u);
    EXPECT_EQ(calls[0].data.size(), 32u);
    EXPECT_EQ(calls[1].op, HostCallOp::SetRenderState);
    EXPECT_TRUE(device.Calls().empty());
    EXPECT_EQ(device.Destroy(), 0);
}

}  // namespace
