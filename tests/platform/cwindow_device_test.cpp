#include <gtest/gtest.h>

#include "host/window/picture_fit.h"
#include "support/null_window_fixture.h"
#include "system/cpu.h"

namespace {

using WindowDeviceTest = NullWindowTest;

// One window size with the results expected for it. The band is the range of rows, top included
// and bottom excluded, into which the 272 virtual rows are scaled.
struct GeometryCase {
    int32_t width;
    int32_t height;
    uint8_t keepAspect;
    int32_t bandTop;
    int32_t bandBottom;
    int32_t targetSize;
};

// GoogleTest finds this by its name and argument type and uses it to show the case in a failure;
// without it the struct would appear as raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << (c.keepAspect != 0 ? " keep-aspect" : "");
}

class WindowGeometryTest : public NullWindowTest,
                           public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(WindowGeometryTest, BandScalesAndTargetSizeFollowTheWindow)
{
    const GeometryCase& c = GetParam();
    ASSERT_EQ(Start(c.width, c.height, c.keepAspect), 1);
    CWindow& w = *m_window;
    EXPECT_EQ(w.m_bandTop, c.bandTop);
    EXPECT_EQ(w.m_bandBottom, c.bandBottom);
    EXPECT_FLOAT_EQ(w.m_scaleX, c.width / 480.0f);
    // The virtual screen is 480 by 272. Columns spread over the full width, rows over the band
    // alone: 800x600 with keep-aspect gives 800 / 480 across and 450 / 272 down.
    EXPECT_FLOAT_EQ(w.m_scaleY, (c.bandBottom - c.bandTop) / 272.0f);
    // This uses the full height, not the band, so it is the inverse of m_scaleY only where there
    // is no band. At 800x600 with a band it is 272 / 600, while m_scaleY is 450 / 272.
    EXPECT_FLOAT_EQ(w.m_invScaleY, 272.0f / c.height);
    // In these cases the size is the power of two that holds the longer side, and at least 256:
    // 800 gives 1024, 1280 gives 2048, 480 gives 512 and 120 gives 256.
    EXPECT_EQ(w.m_targetSize, c.targetSize);
    EXPECT_EQ(m_host->m_width, c.width);
    EXPECT_EQ(m_host->m_height, c.height);
}

// With keep-aspect the picture is width * 9 / 16 rows high and the spare rows are halved above and
// below. At 800x600 that is 450 rows with 150 spare, so the band runs from 75 to 525. Fewer than
// 16 spare rows give no band: 1280x730 has 10 and keeps its full height, while 1280x736 has 16.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowGeometryTest,
    ::testing::Values(GeometryCase{800, 600, 1, 75, 525, 1024},   // letterbox of 450 rows
                      GeometryCase{800, 600, 0, 0, 600, 1024},    // no keep-aspect: no band
                      GeometryCase{1280, 720, 1, 0, 720, 2048},   // exactly 16:9
                      GeometryCase{1280, 730, 1, 0, 730, 2048},   // under 16 rows apart
                      GeometryCase{1280, 736, 1, 8, 728, 2048},   // 16 rows: a band of 8 + 8
                      GeometryCase{640, 300, 1, 0, 300, 1024},    // lower than 9/16
                      GeometryCase{200, 480, 0, 0, 480, 512},     // tall: the height decides
                      GeometryCase{120, 68, 0, 0, 68, 256}));     // small: 256 at least

TEST_F(WindowDeviceTest, ScaleYMapsTheVirtualScreenIntoTheBand)
{
    ASSERT_EQ(Start(800, 600, 1), 1);
    // Row 136 is half of 272, so it lands at 75 + 136 * 450 / 272 = 300, the middle of the window.
    // Columns have no offset: 240 * 800 / 480 = 400.
    EXPECT_EQ(m_window->ScaleY(136), 300);
    EXPECT_EQ(m_window->ScaleY(0), 75);
    EXPECT_EQ(m_window->ScaleX(240), 400);

    // Cursor rows map out of the band with the band flag only.
    m_host->m_cursorX = 10;
    m_host->m_cursorY = 300;
    int32_t x = 0;
    int32_t y = 0;
    m_window->GetCursorClientPos(&x, &y, 0);
    EXPECT_EQ(y, 300);
    m_window->GetCursorClientPos(&x, &y, 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 300); // (300 - 75) * 600 / 450
    // Row 590 lies in the lower bar, below the band's end at 525. The formula would give (590 -
    // 75) * 600 / 450 = 686, so the result is held at 600.
    m_host->m_cursorY = 590;
    m_window->GetCursorClientPos(&x, &y, 1);
    EXPECT_EQ(y, 600); // no further than the height
}

// Full screen the back buffer shows fitted to the screen and the host hands
// the cursor over in back-buffer pixels: the screen points at the corners of
// the virtual screen land on its first and last pixels in the game's hit
// rectangles (ScaleX, ScaleY), and the bars beside it on none.
TEST_F(WindowDeviceTest, FullScreenTheVirtualScreensCornersAreItsCornerPixels)
{
    constexpr int kBackWidth = 800;
    constexpr int kBackHeight = 600;
    ASSERT_EQ(Start(kBackWidth, kBackHeight, 1, 1), 1);
    const CWindow& w = *m_window;
    // Turns a pixel back into a virtual column by searching for the one whose range holds it. The
    // ranges include their start and exclude their end, so neighbours do not overlap; a pixel
    // outside them all gives -1.
    auto virtualX = [&](int32_t px) {
        for (int32_t x = 0; x < 480; ++x) {
            if (px >= w.ScaleX(x) && px < w.ScaleX(x + 1)) {
                return x;
            }
        }
        return -1;
    };
    auto virtualY = [&](int32_t py) {
        for (int32_t y = 0; y < 272; ++y) {
            if (py >= w.ScaleY(y) && py < w.ScaleY(y + 1)) {
                return y;
            }
        }
        return -1;
    };
    struct Screen {
        const char* name;
        int width, height;
    };
    const Screen screens[] = {{"4:3", 1024, 768},
                              {"16:9", 1920, 1080},
                              {"16:10", 1280, 800},
                              {"same height, wider", 1280, 600},
                              {"taller", 800, 800}};
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        // Where the 800x600 back buffer appears on this screen, bars excluded.
        const HostPictureRect r = HostFitPicture(kBackWidth, kBackHeight, s.width, s.height);
        // The first screen row at or below a back-buffer row.
        auto screenRow = [&](int32_t row) {
            // Adding kBackHeight - 1 before dividing rounds up, so the result is not a screen row
            // that still shows the back-buffer row above. On the 4:3 screen row 75 gives 75 * 768
            // / 600 = 96.
            return r.y + (row * r.height + kBackHeight - 1) / kBackHeight;
        };
        struct Point {
            int x, y;
            int32_t virtualX, virtualY;
        };
        // The first virtual pixel, the last one, and a point one step left of and above the
        // picture. ScaleY(272) is the first row past the band, so one is taken off to reach row
        // 271.
        const Point points[] = {
            {r.x, screenRow(w.ScaleY(0)), 0, 0},
            {r.x + r.width - 1, screenRow(w.ScaleY(272)) - 1, 479, 271},
            {r.x - 1, screenRow(w.ScaleY(0)) - 1, -1, -1},
        };
        for (const Point& p : points) {
            // Stands in for the host's mouse handling: it turns the screen point into back-buffer
            // pixels and stores them as the cursor.
            HostPicturePoint(kBackWidth, kBackHeight, s.width, s.height, p.x, p.y,
                             &m_host->m_cursorX, &m_host->m_cursorY);
            int32_t px = 0;
            int32_t py = 0;
            // The band flag stays 0 because ScaleY already includes the band's offset; taking it
            // out of the cursor row as well would shift it against the hit rectangles.
            w.GetCursorClientPos(&px, &py, 0);
            EXPECT_EQ(virtualX(px), p.virtualX) << "screen " << p.x << "," << p.y;
            EXPECT_EQ(virtualY(py), p.virtualY) << "screen " << p.x << "," << p.y;
        }
    }
}

// Full screen the game's picture is fitted to the whole display once: the
// back buffer takes the display's size (a display wider than 16:9 with
// keep-aspect takes a 16:9 back buffer, which the host centres), so the
// virtual screen fills the display's width or height, with bars on one side
// pair only, whatever window size the settings ask for.
TEST_F(WindowDeviceTest, FullScreenThePictureIsFittedToTheWholeDisplayOnce)
{
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        uint8_t keepAspect;
        HostPictureRect picture; // the virtual screen on the display
    };
    // The pictures follow from the 16:9 rule. 1280x800 holds 720 rows, which leaves 40 above;
    // 1024x768 holds 576 and leaves 96. 2560x1080 is too wide, so a picture of 1920 columns has
    // 320 beside it.
    const Case cases[] = {
        {"16:10", 1280, 800, 1, {0, 40, 1280, 720}},
        {"16:9", 1920, 1080, 1, {0, 0, 1920, 1080}},
        {"4:3", 1024, 768, 1, {0, 96, 1024, 576}},
        {"21:9", 2560, 1080, 1, {320, 0, 1920, 1080}},
        {"16:10 without keep-aspect", 1280, 800, 0, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // c refers into the array, so its address tells the first pass, which has no window to
        // release yet.
        if (&c != cases) {
            m_window->Release();
        }
        // The display size must be in place before Start, which chooses the back buffer from it;
        // the 800x600 passed there must not show in the result.
        m_screenWidth = c.screenWidth;
        m_screenHeight = c.screenHeight;
        ASSERT_EQ(Start(800, 600, c.keepAspect, 1), 1);
        const CWindow& w = *m_window;
        EXPECT_EQ(m_device->Config().width, w.m_width);
        EXPECT_EQ(m_device->Config().height, w.m_height);
        const HostPictureRect back =
            HostFitPicture(w.m_width, w.m_height, c.screenWidth, c.screenHeight);
        // Two steps give the place on the display: ScaleX and ScaleY map into the back buffer,
        // then its rectangle maps onto the screen. For 4:3 the back buffer fills the display and
        // ScaleY supplies the 96 rows; for 21:9 the rectangle supplies the 320 columns.
        const int x0 = back.x + w.ScaleX(0) * back.width / w.m_width;
        const int x1 = back.x + w.ScaleX(480) * back.width / w.m_width;
        const int y0 = back.y + w.ScaleY(0) * back.height / w.m_height;
        const int y1 = back.y + w.ScaleY(272) * back.height / w.m_height;
        EXPECT_EQ(x0, c.picture.x);
        EXPECT_EQ(y0, c.picture.y);
        EXPECT_EQ(x1 - x0, c.picture.width);
        EXPECT_EQ(y1 - y0, c.picture.height);
    }
}

TEST_F(WindowDeviceTest, AHardwareDeviceWithTooFewConstantsGivesWayToSoftwareProcessing)
{
    // Too few vertex shader constants for the window, though the device itself can be created. The
    // window therefore learns of it after the first creation, destroys that device and creates
    // another.
    m_options.hardwareVertexConstants = 64;
    ASSERT_EQ(Start(), 1);
    Take();
    std::vector<HostDeviceCall> creates = CallsOf(HostCallOp::Create);
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0].b, static_cast<uint32_t>(HostVertexProcessing::Hardware));
    // The device type stays hardware on the second try; vertex processing alone moves to software.
    EXPECT_EQ(creates[1].a, static_cast<uint32_t>(HostDeviceType::Hardware));
    EXPECT_EQ(creates[1].b, static_cast<uint32_t>(HostVertexProcessing::Software));
    EXPECT_EQ(CallsOf(HostCallOp::Destroy).size(), 1u);
    EXPECT_EQ(m_window->m_softwareProcessing, 1);
    EXPECT_EQ(m_window->m_vertexProcessing, 2);
}

TEST_F(WindowDeviceTest, APerfHudAdapterIsUsedWithTheReferenceType)
{
    // The match is on the adapter's name, so it is put second to show that the index follows it: c
    // is 1 in the recorded call. A single creation means that no ordinary device was tried first.
    m_options.adapters = {"Main adapter", "NVIDIA PerfHUD"};
    ASSERT_EQ(Start(), 1);
    Take();
    std::vector<HostDeviceCall> creates = CallsOf(HostCallOp::Create);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].a, static_cast<uint32_t>(HostDeviceType::Reference));
    EXPECT_EQ(creates[0].b, static_cast<uint32_t>(HostVertexProcessing::Hardware));
    EXPECT_EQ(creates[0].c, 1u);
    EXPECT_EQ(m_window->m_softwareProcessing, 0);
}

TEST_F(WindowDeviceTest, FullScreenTakesA16BitBackBufferAndWindowedTheDesktopFormat)
{
    // A 32-bit desktop makes the two cases differ: full screen must ignore it and take R5G6B5,
    // while a window must take it over.
    m_options.desktopFormat = HostFormat::X8R8G8B8;
    ASSERT_EQ(Start(640, 480, 0, 1), 1);
    EXPECT_EQ(m_device->Config().backBufferFormat, HostFormat::R5G6B5);
    EXPECT_FALSE(m_device->Config().windowed);
    m_window->Release();
    ASSERT_EQ(Start(640, 480, 0, 0), 1);
    EXPECT_EQ(m_device->Config().backBufferFormat, HostFormat::X8R8G8B8);
    EXPECT_TRUE(m_device->Config().windowed);
}

TEST_F(WindowDeviceTest, WhenNoDeviceCanBeMadeStartUpStopsWithAMessage)
{
    // Refuses whatever configuration is asked for, so all of the window's fallbacks run out and
    // Start has to return 0.
    m_options.acceptCreate = [](const HostDeviceConfig&) { return false; };
    EXPECT_EQ(Start(), 0);
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_NE(s_boxes[0].find("could not be created"), std::string::npos);
    EXPECT_EQ(m_window->SetGuState(17, 0, 0), 0); // no device: the switch does nothing
    EXPECT_EQ(m_window->PumpMessages(), 0);
}

TEST_F(WindowDeviceTest, CreationBuildsTheFrameTargetsAndReleaseLeavesNothingBehind)
{
    ASSERT_EQ(Start(), 1);
    // Device gives the current window without a handle to it, so it must be set by a start and
    // cleared again by Release, as checked at the end.
    EXPECT_EQ(CWindow::Device(), m_window.get());
    HostSurfaceDesc desc;
    for (const HostSurface& surface : m_window->m_frameSurface) {
        ASSERT_TRUE(m_device->Describe(surface, &desc));
        EXPECT_EQ(desc.width, 1024);
        EXPECT_EQ(desc.height, 1024);
        EXPECT_EQ(desc.format, HostFormat::X8R8G8B8);
    }
    ASSERT_TRUE(m_device->Describe(m_window->m_depthSurface, &desc));
    EXPECT_EQ(desc.format, HostFormat::D16);
    EXPECT_EQ(CPU::sm_isdraw.load(), 0); // DxInit closed its list

    // Release reports on stderr, so the capture has to begin before it. Ref=0 shows that no
    // reference to the device was left when it was let go.
    testing::internal::CaptureStderr();
    m_window->Release();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Release D3D Device Ref=0"), std::string::npos);
    EXPECT_NE(log.find("Release Perfect!!"), std::string::npos);
    EXPECT_EQ(CWindow::Device(), nullptr);
    EXPECT_EQ(m_window->GetHwnd(), nullptr);
}

} // namespace
