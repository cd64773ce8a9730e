#pragma once

// Where the back buffer shows in a window of another size, full screen
// above all: the largest rectangle of the back buffer's shape, centred, with
// black bars on the sides when the window is wider and above and below when
// it is taller. In window pixels from the top left.
struct HostPictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The whole window when either size is not positive.
HostPictureRect HostFitPicture(int pictureWidth, int pictureHeight, int windowWidth,
                               int windowHeight);

// A point of a window of `windowWidth` x `windowHeight` as the point of the
// picture (`pictureWidth` x `pictureHeight`) shown there as HostFitPicture
// places it; points on the bars lie outside the picture.
void HostPicturePoint(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight,
                      int windowX, int windowY, int* x, int* y);
