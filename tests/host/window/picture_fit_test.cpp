#include "host/window/picture_fit.h"

#include <gtest/gtest.h>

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

} // namespace
