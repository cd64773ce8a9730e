// Decoding a movie into the movie texture: frames per second, and the share
// of a 33 ms game frame that one movie frame takes.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cmovie.h"
#include "support/movie_writer.h"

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

void DecodeIntoTexture(benchmark::State& state, int32_t bits)
{
    static MovieFixture fixture;
    if (fixture.Path().empty()) {
        state.SkipWithError("cannot write the test movie");
        return;
    }
    std::vector<uint8_t> pixels(CMovie::kTextureSize * CMovie::kTextureSize * bits / 8);
    stMovieTarget texture{pixels.data(), CMovie::kTextureSize, CMovie::kTextureSize,
                          CMovie::kTextureSize * bits / 8, bits};
    CMovie movie;
    int64_t frames = 0;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        if (movie.IsStopped()) {
            state.PauseTiming();
            if (movie.Open(fixture.Path().c_str()) != 0) {
                state.SkipWithError("cannot open the test movie");
                break;
            }
            movie.Play();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        movie.Update();
        if (movie.CopyFrame(texture) == 1) {
            ++frames;
        }
        benchmark::DoNotOptimize(pixels.data());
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

} // namespace
