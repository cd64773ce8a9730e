#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Writes small movie files for the movie player's tests and benchmark. Every
// pixel has a known colour: red counts the frame up, green the column and
// blue the row, so a wrong frame, a shifted row or a swapped channel shows.
struct TestRgb;

struct TestMovie {
    enum class Codec {
        Ffv1,  // lossless RGB in Matroska
        Mpeg4, // MPEG-4 part 2, YUV 4:2:0 in AVI (even sizes only)
    };
    int width = 64;
    int height = 48;
    int frames = 30;
    int fps = 30;
    Codec codec = Codec::Ffv1;
    // When set, the colour of pixel (x, y) of frame n in place of
    // TestMovieColour's.
    std::function<TestRgb(int n, int x, int y)> pixels;
};

struct TestRgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

TestRgb TestMovieColour(int frame, int x, int y);

// False (with the reason on stderr) when FFmpeg cannot write the file.
bool WriteTestMovie(const std::string& path, const TestMovie& movie);
