/*
 * Fits a picture into a window with its shape kept, and maps window points back onto the picture
 * through the same rectangle.
 */
#include "host/window/picture_fit.h"

#include <cstdint>

HostPictureRect HostFitPicture(int pictureWidth, int pictureHeight, int windowWidth,
                               int windowHeight)
{
    HostPictureRect rect{0, 0, windowWidth, windowHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return rect;
    }
    // Compares the shapes without dividing; 64 bits hold the products. For 640 x 480 in 1920 x
    // 1080, 921600 exceeds 691200, so the width is 691200 / 480 = 1440 and x is 240.
    const int64_t wide = static_cast<int64_t>(windowWidth) * pictureHeight;
    const int64_t tall = static_cast<int64_t>(windowHeight) * pictureWidth;
    if (wide > tall) {
        rect.width = static_cast<int>(tall / pictureHeight);
    } else if (tall > wide) {
        rect.height = static_cast<int>(wide / pictureWidth);
    }
    rect.x = (windowWidth - rect.width) / 2;
    rect.y = (windowHeight - rect.height) / 2;
    return rect;
}

void HostPicturePoint(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight,
                      int windowX, int windowY, int* x, int* y)
{
    const HostPictureRect rect =
        HostFitPicture(pictureWidth, pictureHeight, windowWidth, windowHeight);
    *x = windowX;
    *y = windowY;
    // A very thin window can round a side down to 0, which would be a divisor below.
    if (pictureWidth <= 0 || pictureHeight <= 0 || rect.width <= 0 || rect.height <= 0) {
        return;
    }
    // Floor division: a point left of or above the picture stays outside it.
    auto scale = [](int64_t offset, int picture, int shown) {
        // With 640 shown as 1440, an offset of -1 gives -1, where plain division would give 0.
        const int64_t scaled = offset * picture;
        return static_cast<int>(scaled >= 0 ? scaled / shown : -((-scaled + shown - 1) / shown));
    };
    *x = scale(windowX - rect.x, pictureWidth, rect.width);
    *y = scale(windowY - rect.y, pictureHeight, rect.height);
}
