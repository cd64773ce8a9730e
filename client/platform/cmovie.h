#pragma once

#include <cstdint>
#include <memory>

class HostMovieDecoder;

// The texture memory a movie frame is written into: rows of 16-bit R5G6B5
// or 32-bit X8R8G8B8 pixels, `pitch` bytes apart.
struct stMovieTarget {
    void* pixels;
    int32_t width;
    int32_t height;
    int32_t pitch;
    int32_t bitsPerPixel; // 16 or 32
};

// Plays the video of a movie file frame by frame into a texture that the
// game draws as an ordinary textured quad. Video only: the music and sound
// cues that go with a movie are played by the sound managers.
class CMovie {
public:
    // The movie texture is this many texels square; larger pictures are
    // scaled down to fit it.
    static constexpr int32_t kTextureSize = 512;

    CMovie();
    ~CMovie();
    CMovie(const CMovie&) = delete;
    CMovie& operator=(const CMovie&) = delete;

    // 0 when the movie is ready (stopped, no frame decoded yet); -1 with
    // everything released when it cannot be played.
    [[nodiscard]] int Open(const char* path);
    // Opens "movie/<name>.dat" under the data root, the name reduced to its
    // lower-case file name; logs "Error:Can't open [path]" when that fails.
    [[nodiscard]] int OpenByName(const char* dataRoot, const char* name);
    void Close();

    void Play();
    void Stop();
    // True before Play, after Stop, after the last frame, and with nothing open.
    bool IsStopped() const;

    // Decodes the next frame while the movie plays; the end of the stream or
    // a broken stream stops it.
    void Update();
    // Writes the last decoded frame into the target, clipped to it. 1 when a
    // frame was written.
    int CopyFrame(const stMovieTarget& target) const;
    // The number of the frame on show, from its presentation time; the sound
    // cues of a movie follow it.
    int32_t GetFrame() const;

    // The size of the picture in the texture: the stream's frame size, or
    // that scaled down to fit the texture.
    int32_t m_width = 0;
    int32_t m_height = 0;

private:
    std::unique_ptr<HostMovieDecoder> m_decoder;
    bool m_running = false;
    bool m_hasFrame = false;
};

// The game shell keeps the object at the start of a 64-byte block.
static_assert(sizeof(CMovie) <= 64);
