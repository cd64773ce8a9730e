#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Decodes the video of a movie file frame by frame into 32-bit pixels (per
// pixel the bytes blue, green, red and one unused: X8R8G8B8). Any container
// and codec FFmpeg opens is accepted; other streams are ignored.
class HostMovieDecoder {
public:
    enum class Step {
        Frame, // a new frame is in Pixels()
        End,   // the stream has ended
        Error, // the stream cannot be decoded further
    };

    ~HostMovieDecoder();
    HostMovieDecoder(const HostMovieDecoder&) = delete;
    HostMovieDecoder& operator=(const HostMovieDecoder&) = delete;

    // Opens the first video stream of a local file. Frames larger than
    // maxWidth x maxHeight are scaled down to fit, keeping their shape.
    // Null, with the reason logged, when there is nothing to decode.
    static std::unique_ptr<HostMovieDecoder> Open(const std::string& path, int maxWidth,
                                                  int maxHeight);

    // The size of the frames delivered, and of the stream's pictures.
    int Width() const;
    int Height() const;
    int StreamWidth() const;
    int StreamHeight() const;
    // The stream's time per frame in seconds.
    double FrameSeconds() const;

    Step DecodeNext();

    // The frame number of the last decoded frame: its presentation time over
    // the time per frame, counted from the stream's start. 0 before the first.
    int32_t FrameNumber() const;

    // The last decoded frame, Width() x Height() pixels, rows Pitch() bytes
    // apart (black before the first frame).
    const uint8_t* Pixels() const;
    int Pitch() const;

private:
    struct Impl;
    explicit HostMovieDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
