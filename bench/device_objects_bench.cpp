// Releasing device objects on the OpenGL device, headless: a scene's worth
// of small textures, each with its level surface, released one by one. The
// time per release stays flat from 1,000 to 10,000 when a release touches
// only its own object.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <vector>

#include "support/gl_program_device.h"

namespace {

void BM_ReleaseTextures(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GlProgramDevice gl;
    if (!gl.Create(16)) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    GlDevice& device = gl.m_device;
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<HostTexture> textures(count);
    std::vector<HostSurface> surfaces(count);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < count; ++i) {
            textures[i] = device.CreateTexture(
                {4, 4, HostFormat::A8R8G8B8, HostTextureUsage::Picture, HostPool::Video});
            surfaces[i] = device.TextureSurface(textures[i]);
        }
        state.ResumeTiming();
        for (size_t i = 0; i < count; ++i) {
            device.Release(textures[i]);
        }
        state.PauseTiming();
        for (HostSurface surface : surfaces) {
            device.Release(surface);
        }
        state.ResumeTiming();
    }
    state.counters["time_per_release"] = benchmark::Counter(
        static_cast<double>(state.iterations() * count),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    gl.Destroy();
}
BENCHMARK(BM_ReleaseTextures)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
