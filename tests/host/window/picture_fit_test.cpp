#include "host/window/picture_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(PictureFit, KeepsTheBackBuffersShapeCentredInTheWindow)
{
    struct Case {
        int pictureWidth, pictureHeight, windowWidth, windowHeight;
        HostPictureRect rect;
    };
    const Case cases[] = {
        // Same size and same shape: the whole window.
        {800, 600, 800, 600, {0, 0, 800, 600}},
        {800, 600, 1600, 1200, {0, 0, 1600, 1200}},
        // A 4:3 picture on a 16:10 and a 16:9 screen: bars on the sides.
        {800, 600, 1280, 800, {107, 0, 1066, 800}},
        {800, 600, 1920, 1080, {240, 0, 1440, 1080}},
        // A 16:9 picture on a 16:10 screen: bars above and below.
        {1280, 720, 1920, 1200, {0, 60, 1920, 1080}},
        {1280, 720, 1280, 800, {0, 40, 1280, 720}},
        // A wide window, a tall window.
        {480, 272, 2560, 1080, {327, 0, 1905, 1080}},
        {480, 272, 600, 1000, {0, 330, 600, 340}},
        // Nothing to fit: the whole window.
        {0, 600, 1280, 800, {0, 0, 1280, 800}},
        {800, 600, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const HostPictureRect r =
            HostFitPicture(c.pictureWidth, c.pictureHeight, c.windowWidth, c.windowHeight);
        EXPECT_EQ(r.x, c.rect.x) << c.pictureWidth << "x" << c.pictureHeight << " in "
                                 << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(r.y, c.rect.y) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(r.width, c.rect.width) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(r.height, c.rect.height) << c.windowWidth << "x" << c.windowHeight;
    }
}

// The handheld's picture shown full screen: it keeps its shape within a
// pixel, and the window points at its corners are its corner pixels, also
// when it shows at its own size with bars on one side pair only.
TEST(PictureFit, FullScreenKeepsThePicturesShapeAndCornersOnEveryScreen)
{
    constexpr int kWidth = 480;
    constexpr int kHeight = 272;
    struct Screen {
        const char* name;
        int width, height;
    };
    const Screen screens[] = {
        {"4:3", 1024, 768},      {"16:9", 1920, 1080},
        {"16:10", 1280, 800},    {"same height, wider", 640, kHeight},
        {"taller", kWidth, 400}, {"its own size", kWidth, kHeight},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        const HostPictureRect r = HostFitPicture(kWidth, kHeight, s.width, s.height);
        EXPECT_LE(std::abs(r.width * kHeight - r.height * kWidth), kWidth)
            << r.width << "x" << r.height << " is not 480:272";
        EXPECT_TRUE(r.width == s.width || r.height == s.height) << "as large as the screen allows";
        EXPECT_LE(std::abs(2 * r.x + r.width - s.width), 1) << "centred across";
        EXPECT_LE(std::abs(2 * r.y + r.height - s.height), 1) << "centred down";

        int x = -1;
        int y = -1;
        HostPicturePoint(kWidth, kHeight, s.width, s.height, r.x, r.y, &x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        HostPicturePoint(kWidth, kHeight, s.width, s.height, r.x + r.width - 1, r.y + r.height - 1,
                         &x, &y);
        EXPECT_EQ(x, kWidth - 1);
        EXPECT_EQ(y, kHeight - 1);
        // The bars are outside the picture.
        HostPicturePoint(kWidth, kHeight, s.width, s.height, r.x - 1, r.y - 1, &x, &y);
        EXPECT_LT(x, 0);
        EXPECT_LT(y, 0);
        HostPicturePoint(kWidth, kHeight, s.width, s.height, r.x + r.width, r.y + r.height, &x, &y);
        EXPECT_GE(x, kWidth);
        EXPECT_GE(y, kHeight);
    }
}

} // namespace
