// Decoding a lossy movie (MPEG-4 part 2, written by the benchmark) into the
// movie texture: frames per second, and the share of a 33 ms game frame that
// one movie frame takes. The decode alone into 16- and 32-bit pixels, and the
// game's whole path: the decode, the copy into the movie texture and the
// draw that sends the texture to the OpenGL device.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cdxtexture.h"
#include "platform/cmovie.h"
#include "platform/cmovie_texture.h"
#include "support/movie_writer.h"
#include "system/vertex2d.h"

#include "drawing_fixture.h"

namespace {

constexpr double kGameFrameSeconds = 0.033;

class MovieFixture {
public:
    MovieFixture()
    {
        char pattern[] = "/tmp/varnel-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            return;
        }
        m_folder = pattern;
        TestMovie movie;
        movie.width = 480;
        movie.height = 272;
        movie.frames = 300;
        movie.codec = TestMovie::Codec::Mpeg4;
        m_path = m_folder + "/movie.dat";
        if (!WriteTestMovie(m_path, movie)) {
            m_path.clear();
        }
    }
    ~MovieFixture()
    {
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

const std::string& MoviePath()
{
    static MovieFixture fixture;
    return fixture.Path();
}

// Plays the test movie over and over, calling `frame` after each update of
// `movie`; `frame` answers 1 when it copied a frame out. Counts frames per
// second and the share of a game frame that one movie frame takes.
template <class F> void PlayFrames(benchmark::State& state, CMovie& movie, F&& frame)
{
    if (MoviePath().empty()) {
        state.SkipWithError("cannot write the test movie");
        return;
    }
    int64_t frames = 0;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        if (movie.IsStopped()) {
            state.PauseTiming();
            if (movie.Open(MoviePath().c_str()) != 0) {
                state.SkipWithError("cannot open the test movie");
                break;
            }
            movie.Play();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        movie.Update();
        if (frame() == 1) {
            ++frames;
        }
        busy += std::chrono::steady_clock::now() - start;
    }
    if (frames == 0) {
        return;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    double secondsPerFrame = std::chrono::duration<double>(busy).count() / frames;
    state.counters["pct_of_33ms"] = 100.0 * secondsPerFrame / kGameFrameSeconds;
}

void DecodeIntoTexture(benchmark::State& state, int32_t bits)
{
    std::vector<uint8_t> pixels(CMovie::kTextureSize * CMovie::kTextureSize * bits / 8);
    stMovieTarget texture{pixels.data(), CMovie::kTextureSize, CMovie::kTextureSize,
                          CMovie::kTextureSize * bits / 8, bits};
    CMovie movie;
    PlayFrames(state, movie, [&] {
        int copied = movie.CopyFrame(texture);
        benchmark::DoNotOptimize(pixels.data());
        return copied;
    });
}

void BM_MovieDecode480x272To16Bit(benchmark::State& state)
{
    DecodeIntoTexture(state, 16);
}
BENCHMARK(BM_MovieDecode480x272To16Bit)->Unit(benchmark::kMillisecond);

void BM_MovieDecode480x272To32Bit(benchmark::State& state)
{
    DecodeIntoTexture(state, 32);
}
BENCHMARK(BM_MovieDecode480x272To32Bit)->Unit(benchmark::kMillisecond);

DrawingFixture& Fixture()
{
    static DrawingFixture fixture;
    return fixture;
}

// The movie over the whole screen.
constexpr stVertexUVCS kMovieQuad[2] = {{0, 0, 255, 255, 255, 255, 0, 0, 0x8000, {}},
                                        {1, 1, 255, 255, 255, 255, 480, 272, 0x8000, {}}};

// The fixture's movie texture, made on first use; null (and the benchmark
// skipped) without an OpenGL device or the texture.
CDxTexture* MovieTexture(benchmark::State& state)
{
    DrawingFixture& fixture = Fixture();
    static const int32_t slot =
        fixture.Window() != nullptr ? CreateMovieTexture(fixture.TexMgr()) : -1;
    CDxTexture* texture = slot >= 0 ? fixture.TexMgr().GetTexture(slot) : nullptr;
    if (texture == nullptr) {
        state.SkipWithError("no OpenGL device or movie texture");
    }
    return texture;
}

// One game frame showing the movie texture.
void MovieScreenFrame(CDxTexture* texture)
{
    Fixture().Frame([&] { texture->DrawArray(kMovieQuad, 1, 0, 2, 0); });
}

// The game's path for one movie frame: decoded, copied into the movie
// texture, and drawn in a game frame (cleared, the texture's quad in the 2D
// list, presented), whose draw sends the changed texture to the OpenGL
// device. BM_FrameWithoutMovie is the same frame with the last movie frame
// left in the texture: the difference is what the movie costs.
void BM_MovieIntoDeviceTexture480x272(benchmark::State& state)
{
    CDxTexture* texture = MovieTexture(state);
    if (texture == nullptr) {
        return;
    }
    CMovie movie;
    PlayFrames(state, movie, [&] {
        int copied = CopyMovieFrame(movie, *texture);
        MovieScreenFrame(texture);
        return copied;
    });
}
BENCHMARK(BM_MovieIntoDeviceTexture480x272)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameWithoutMovie(benchmark::State& state)
{
    CDxTexture* texture = MovieTexture(state);
    if (texture == nullptr) {
        return;
    }
    for (auto _ : state) {
        MovieScreenFrame(texture);
    }
}
BENCHMARK(BM_FrameWithoutMovie)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
