#include "host/window/picture_fit.h"

#include <cstdint>

HostPictureRect HostFitPicture(int pictureWidth, int pictureHeight, int windowWidth,
                               int windowHeight)
{
    HostPictureRect rect{0, 0, windowWidth, windowHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return rect;
    }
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
