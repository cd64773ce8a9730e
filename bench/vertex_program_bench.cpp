// Vertex throughput of the shader set on the OpenGL device, headless: a
// 20,000-vertex skinned mesh drawn 100 times through the heaviest programs
// (50: six point lights, fog and a height cut; 34: two bones, a push and
// five point lights) beside the lightest (10: the clip transform alone).
// items_per_second is vertices per second.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>

#include "platform/cvertex.h"
#include "platform/shader_programs.h"
#include "support/gl_program_device.h"

namespace {

// Indices are 16-bit, so this has to stay at or below 65,536; the highest index written is 19,999.
constexpr int kVertices = 20000;
constexpr int kDraws = 100;
constexpr int kTarget = 64;

// Owns the device, the render target and the mesh shared by the runs. The constructor sets the
// target, depth state and constants once, and Draw relies on them staying in force; a run brings
// only its own program.
class MeshFixture {
public:
    MeshFixture()
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!m_gl.Create(kTarget)) {
            return;
        }
        GlDevice& device = m_gl.m_device;
        m_target = device.CreateTexture(
            {kTarget, kTarget, HostFormat::X8R8G8B8, HostTextureUsage::RenderTarget});
        m_surface = device.TextureSurface(m_target);
        m_readback = device.CreateReadbackSurface(kTarget, kTarget, HostFormat::X8R8G8B8);
        const bool targetSet = device.SetRenderTarget(m_surface);
        device.SetRenderState(HostRs::ZEnable, 0);
        LoadConstants();
        BuildMesh();
        // Reached only when the device was created, so an early return above leaves the fixture
        // not ready.
        m_ready = targetSet && m_vertices && m_indices && m_readback;
    }
    ~MeshFixture()
    {
        // The objects are released through the device, so this has to come before Destroy.
        for (HostObject object :
             {HostObject(m_vertices), HostObject(m_indices), HostObject(m_readback),
              HostObject(m_surface), HostObject(m_target)}) {
            m_gl.m_device.Release(object);
        }
        m_gl.Destroy();
    }

    bool Ready() const { return m_ready; }
    GlDevice& Device() { return m_gl.m_device; }

    // The caller owns the returned program and has to release it; the destructor does not know of
    // it.
    HostProgram Program(int32_t slot)
    {
        return Device().CreateVertexProgram(VertexProgramText(slot));
    }

    // kDraws draws of the whole mesh, then a read-back that waits for them;
    // false when the read-back fails.
    bool Draw(HostProgram program)
    {
        GlDevice& device = Device();
        device.SetLayout(m_gl.m_layout);
        device.SetVertexProgram(program);
        device.SetStream(m_vertices, 0, sizeof(CVertex));
        device.SetIndices(m_indices);
        for (int i = 0; i < kDraws; ++i) {
            // 20,000 / 3 rounds down to 6,666 triangles, which read indices 0 to 19,997.
            device.DrawIndexed(HostPrim::TriangleList, 0, 0, kVertices, 0, kVertices / 3);
        }
        return device.ReadRenderTarget(m_surface, m_readback);
    }

private:
    // A transform that keeps the mesh within the target, a world matrix, a
    // palette of turned bones, lights, fog and push values.
    void LoadConstants()
    {
        // Registers not filled below, 4 to 7 and 35 to 79, are uploaded as zero.
        float c[96][4] = {};
        // Scales x and y by 0.2 and leaves w at 1: a sheet reaching from -2 to 2 lands between
        // -0.4 and 0.4, and its z of 0.5 becomes 0.55.
        const float rows[4][4] = {{0.2f, 0.0f, 0.0f, 0.0f},
                                  {0.0f, 0.2f, 0.0f, 0.0f},
                                  {0.0f, 0.0f, 0.1f, 0.5f},
                                  {0.0f, 0.0f, 0.0f, 1.0f}};
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                c[r][k] = rows[r][k];
            }
        }
        // Nine bones of three registers each, from register 8: bone 8 takes 32 to 34. The angles
        // run from 0 to 0.8 radians.
        for (int s = 0; s < 9; ++s) {
            const float a = 0.1f * static_cast<float>(s);
            const float rotation[3][4] = {{std::cos(a), -std::sin(a), 0.0f, 0.1f},
                                          {std::sin(a), std::cos(a), 0.0f, -0.1f},
                                          {0.0f, 0.0f, 1.0f, 0.0f}};
            for (int r = 0; r < 3; ++r) {
                for (int k = 0; k < 4; ++k) {
                    c[8 + 3 * s + r][k] = rotation[r][k];
                }
            }
        }
        // f runs from 0 to 1.5, so the last component stays positive, from 0.5 to 2.0.
        for (int r = 80; r < 96; ++r) {
            const float f = static_cast<float>(r - 80) * 0.1f;
            c[r][0] = 0.5f - f;
            c[r][1] = f - 0.3f;
            c[r][2] = 0.2f + f;
            c[r][3] = 0.5f + f;
        }
        Device().SetVertexConstants(0, c[0], 96);
    }

    // A sheet of tiny triangles over the target: every vertex skinned to
    // two palette bones.
    void BuildMesh()
    {
        GlDevice& device = Device();
        m_vertices =
            device.CreateBuffer({HostBufferKind::Vertex,
                                 kVertices * static_cast<int>(sizeof(CVertex)), HostPool::Video});
        m_indices = device.CreateBuffer({HostBufferKind::Index16, kVertices * 2, HostPool::Video});
        auto* vertices = static_cast<CVertex*>(device.LockBuffer(m_vertices, true));
        auto* indices = static_cast<uint16_t*>(device.LockBuffer(m_indices, true));
        if (vertices == nullptr || indices == nullptr) {
            return;
        }
        for (int i = 0; i < kVertices; ++i) {
            // 200 columns by 100 rows: vertex 201 is column 1, row 1, at x -1.98 and y -1.96.
            const float x = static_cast<float>(i % 200) * 0.02f - 2.0f;
            const float y = static_cast<float>(i / 200) * 0.04f - 2.0f;
            const float corner = static_cast<float>(i % 3) * 0.01f;
            CVertex& v = vertices[i];
            v.Set(x + corner, y, 0.5f, 0.0f, 0.6f, 0.8f, 0.5f, 0.5f, 0.8f, 0.6f, 0.4f, 1.0f);
            v.m_color2.Set4(0.1f, 0.1f, 0.1f, 0.0f);
            // Bone numbers are register offsets, hence multiples of three. The first runs from 3
            // to 24; counted from register 8, 24 is the last bone loaded, so a wider range needs a
            // larger palette.
            v.m_bone.Set4(static_cast<float>(3 * (i % 8 + 1)), 0.0f, 0.5f, 0.0f);
            // The first two weights add up to 1.
            v.m_weight.Set4(0.7f, 0.3f, 0.5f, 1.0f);
            // No index repeats, so no triangle can reuse a vertex already shaded for another.
            indices[i] = static_cast<uint16_t>(i);
        }
        device.UnlockBuffer(m_vertices);
        device.UnlockBuffer(m_indices);
    }

    GlProgramDevice m_gl;
    HostTexture m_target;
    HostSurface m_surface;
    HostSurface m_readback;
    HostBuffer m_vertices;
    HostBuffer m_indices;
    bool m_ready = false;
};

// Built on the first call and kept until the program ends, so the runs share one device and mesh.
MeshFixture& Fixture()
{
    static MeshFixture fixture;
    return fixture;
}

void BM_SkinnedMesh(benchmark::State& state)
{
    MeshFixture& fixture = Fixture();
    const int32_t slot = static_cast<int32_t>(state.range(0));
    // Readiness is tested first, so no program is requested from a device that failed to start.
    HostProgram program = fixture.Ready() ? fixture.Program(slot) : HostProgram{};
    if (!program) {
        state.SkipWithError("no OpenGL device or program");
        return;
    }
    // The first draw links and compiles the pipeline.
    bool drawn = fixture.Draw(program);
    for (auto _ : state) {
        // After one failure the short circuit stops further drawing, including when the untimed
        // draw above failed.
        drawn = drawn && fixture.Draw(program);
        if (!drawn) {
            state.SkipWithError("the read-back failed");
            break;
        }
    }
    // Two million vertices per iteration; the 64-bit iteration count comes first, so the product
    // is computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * kDraws * kVertices);
    // Slots other than 10 and 34 are labelled "heaviest", so a new Arg below needs its own case
    // here.
    state.SetLabel(slot == 10 ? "lightest" : slot == 34 ? "heaviest skinned" : "heaviest");
    fixture.Device().Release(program);
}
// Wall time is used because the draws are waited for, and such waiting would not show in CPU time.
BENCHMARK(BM_SkinnedMesh)->Arg(50)->Arg(34)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
