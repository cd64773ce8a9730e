// Device objects on the OpenGL device, headless. A scene's worth of small
// textures, each with its level surface, released one by one: the time per
// release stays flat from 1,000 to 10,000 when a release touches only its
// own object. A system-memory mesh drawn in ranges: the bytes sent to OpenGL
// per frame, against the mesh's size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstring>
#include <vector>

#include "platform/cvertex.h"
#include "support/gl_call_counter.h"
#include "support/gl_program_device.h"

namespace {

// A small headless OpenGL device; false (the benchmark skipped) without one.
bool MakeDevice(benchmark::State& state, GlProgramDevice& gl)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!gl.Create(16)) {
        state.SkipWithError("no OpenGL device");
        return false;
    }
    return true;
}

void BM_ReleaseTextures(benchmark::State& state)
{
    GlProgramDevice gl;
    if (!MakeDevice(state, gl)) {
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

// A 20,000-vertex mesh of the 112-byte vertex in system memory, drawn 100
// times a frame as 10 ranges of 2,000 vertices, each range 10 times. With
// argument 1 the game rewrites the whole mesh before every frame, with 0
// never. Counters: the bytes sent to OpenGL per frame and that figure over
// the bytes of the mesh and its indices (at most 1 when each byte goes once
// per change, 0 once nothing changes).
void BM_SystemMeshInRanges(benchmark::State& state)
{
    constexpr int kVertices = 20000;
    constexpr int kRanges = 10;
    constexpr int kRangeVertices = kVertices / kRanges;
    constexpr int kRangeTriangles = kRangeVertices / 3;
    constexpr int kStride = static_cast<int>(sizeof(CVertex));
    const bool rewrite = state.range(0) != 0;
    GlProgramDevice gl;
    if (!MakeDevice(state, gl)) {
        return;
    }
    GlDevice& device = gl.m_device;
    HostProgram program =
        device.CreateVertexProgram("void VsMain() { oPos = vec4(v0.xy, 0.5, 1.0); oD0 = v1; }");
    HostBuffer vertices = device.CreateBuffer({HostBufferKind::Vertex, kVertices * kStride});
    HostBuffer indices =
        device.CreateBuffer({HostBufferKind::Index16, kRanges * kRangeTriangles * 3 * 2});
    auto* index = static_cast<uint16_t*>(device.LockBuffer(indices, false));
    for (int i = 0; i < kRanges * kRangeTriangles * 3; ++i) {
        index[i] = static_cast<uint16_t>(i % (kRangeTriangles * 3));
    }
    device.UnlockBuffer(indices);
    device.SetLayout(gl.m_layout);
    device.SetVertexProgram(program);
    device.SetIndices(indices);
    const auto meshBytes = static_cast<double>(kVertices * kStride + kRanges * kRangeTriangles * 6);
    GlCallCounter counter;
    uint8_t fill = 0;
    for (auto _ : state) {
        if (rewrite || fill == 0) {
            void* bytes = device.LockBuffer(vertices, true);
            std::memset(bytes, ++fill, static_cast<size_t>(kVertices) * kStride);
            device.UnlockBuffer(vertices);
        }
        for (int repeat = 0; repeat < 10; ++repeat) {
            for (int range = 0; range < kRanges; ++range) {
                device.SetStream(vertices, range * kRangeVertices * kStride, kStride);
                device.DrawIndexed(HostPrim::TriangleList, 0, 0, kRangeVertices,
                                   range * kRangeTriangles * 3, kRangeTriangles);
            }
        }
        if (!device.Present()) {
            state.SkipWithError("present failed");
            break;
        }
    }
    const double perFrame =
        static_cast<double>(counter.UploadBytes()) / static_cast<double>(state.iterations());
    state.counters["uploaded_bytes_per_frame"] = perFrame;
    state.counters["uploads_per_mesh_byte"] = perFrame / meshBytes;
    for (HostObject object : {HostObject(program), HostObject(vertices), HostObject(indices)}) {
        device.Release(object);
    }
    gl.Destroy();
}
BENCHMARK(BM_SystemMeshInRanges)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
