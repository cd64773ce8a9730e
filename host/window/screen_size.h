#pragma once

// The size of the primary display in pixels, as the game asks for the
// screen size. Without a display (tests, CI) a fixed 1920 x 1080.
struct HostSize {
    int width;
    int height;
};

HostSize HostScreenSize();
