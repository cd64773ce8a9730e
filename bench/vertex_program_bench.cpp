// Vertex throughput of the shader set on the OpenGL device, headless: a
// 20,000-vertex skinned mesh drawn 100 times through the heaviest programs
// (50: six point lights, fog and a height cut; 34: two bones, a push and
// five point lights) beside the lightest (10: the clip transform alone).
// items_per_second is vertices per second.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/cvertex.h"
#include "host/device/gl/gl_device.h"
#include "host/window/host_window.h"
#include "platform/shader_programs.h"

namespace {

constexpr int kVertices = 20000;
constexpr int kDraws = 100;
constexpr int kTarget = 64;

class MeshFixture {
public:
    MeshFixture()
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        m_window = HostMakeWindow(HostWindowBackend::Sdl);
        HostWindowDesc desc;
        desc.title = "vertex program bench";
        desc.width = kTarget;
        desc.height = kTarget;
        desc.forOpenGl = true;
        HostDeviceConfig config;
        config.window = m_window.get();
        config.width = kTarget;
        config.height = kTarget;
        if (!m_window->Create(desc) || !m_device.Create(config)) {
            return;
        }
        m_target = m_device.CreateTexture(
            {kTarget, kTarget, HostFormat::X8R8G8B8, HostTextureUsage::RenderTarget});
        m_surface = m_device.TextureSurface(m_target);
        m_readback = m_device.CreateReadbackSurface(kTarget, kTarget, HostFormat::X8R8G8B8);
        m_device.SetRenderTarget(m_surface);
        m_device.SetRenderState(HostRs::ZEnable, 0);
        const HostVertexElement elements[7] = {
            {0, 4, 0}, {16, 4, 1}, {32, 4, 2}, {48, 4, 3}, {64, 4, 4}, {80, 4, 5}, {96, 4, 6},
        };
        m_layout = m_device.CreateLayout(elements, 7, sizeof(CVertex));
        LoadConstants();
        BuildMesh();
        m_ready = m_layout && m_vertices && m_indices && m_surface && m_readback;
    }
    ~MeshFixture()
    {
        for (HostObject object :
             {HostObject(m_vertices), HostObject(m_indices), HostObject(m_layout),
              HostObject(m_readback), HostObject(m_surface), HostObject(m_target)}) {
            m_device.Release(object);
        }
        m_device.Destroy();
    }

    bool Ready() const { return m_ready; }

    HostProgram Program(int32_t slot)
    {
        return m_device.CreateVertexProgram(VertexProgramText(slot));
    }

    // kDraws draws of the whole mesh, then a read-back that waits for them.
    void Draw(HostProgram program)
    {
        m_device.SetLayout(m_layout);
        m_device.SetVertexProgram(program);
        m_device.SetStream(m_vertices, 0, sizeof(CVertex));
        m_device.SetIndices(m_indices);
        for (int i = 0; i < kDraws; ++i) {
            m_device.DrawIndexed(HostPrim::TriangleList, 0, 0, kVertices, 0, kVertices / 3);
        }
        m_device.ReadRenderTarget(m_surface, m_readback);
    }

    GlDevice m_device;

private:
    // A transform that keeps the mesh within the target, a world matrix, a
    // palette of turned bones, lights, fog and push values.
    void LoadConstants()
    {
        float c[96][4] = {};
        const float rows[4][4] = {{0.2f, 0.0f, 0.0f, 0.0f},
                                  {0.0f, 0.2f, 0.0f, 0.0f},
                                  {0.0f, 0.0f, 0.1f, 0.5f},
                                  {0.0f, 0.0f, 0.0f, 1.0f}};
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                c[r][k] = rows[r][k];
            }
        }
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
        for (int r = 80; r < 96; ++r) {
            const float f = static_cast<float>(r - 80) * 0.1f;
            c[r][0] = 0.5f - f;
            c[r][1] = f - 0.3f;
            c[r][2] = 0.2f + f;
            c[r][3] = 0.5f + f;
        }
        m_device.SetVertexConstants(0, c[0], 96);
    }

    // A sheet of tiny triangles over the target: every vertex skinned to
    // two palette bones.
    void BuildMesh()
    {
        m_vertices =
            m_device.CreateBuffer({HostBufferKind::Vertex,
                                   kVertices * static_cast<int>(sizeof(CVertex)), HostPool::Video});
        m_indices =
            m_device.CreateBuffer({HostBufferKind::Index16, kVertices * 2, HostPool::Video});
        auto* vertices = static_cast<CVertex*>(m_device.LockBuffer(m_vertices, true));
        auto* indices = static_cast<uint16_t*>(m_device.LockBuffer(m_indices, true));
        if (vertices == nullptr || indices == nullptr) {
            return;
        }
        for (int i = 0; i < kVertices; ++i) {
            const float x = static_cast<float>(i % 200) * 0.02f - 2.0f;
            const float y = static_cast<float>(i / 200) * 0.04f - 2.0f;
            const float corner = static_cast<float>(i % 3) * 0.01f;
            CVertex& v = vertices[i];
            v.Set(x + corner, y, 0.5f, 0.0f, 0.6f, 0.8f, 0.5f, 0.5f, 0.8f, 0.6f, 0.4f, 1.0f);
            v.m_color2.Set4(0.1f, 0.1f, 0.1f, 0.0f);
            v.m_bone.Set4(static_cast<float>(3 * (i % 8 + 1)), 0.0f, 0.5f, 0.0f);
            v.m_weight.Set4(0.7f, 0.3f, 0.5f, 1.0f);
            indices[i] = static_cast<uint16_t>(i);
        }
        m_device.UnlockBuffer(m_vertices);
        m_device.UnlockBuffer(m_indices);
    }

    std::unique_ptr<HostWindow> m_window;
    HostTexture m_target;
    HostSurface m_surface;
    HostSurface m_readback;
    HostLayout m_layout;
    HostBuffer m_vertices;
    HostBuffer m_indices;
    bool m_ready = false;
};

MeshFixture& Fixture()
{
    static MeshFixture fixture;
    return fixture;
}

void BM_SkinnedMesh(benchmark::State& state)
{
    MeshFixture& fixture = Fixture();
    const int32_t slot = static_cast<int32_t>(state.range(0));
    HostProgram program = fixture.Ready() ? fixture.Program(slot) : HostProgram{};
    if (!program) {
        state.SkipWithError("no OpenGL device or program");
        return;
    }
    fixture.Draw(program); // links and compiles the pipeline once
    for (auto _ : state) {
        fixture.Draw(program);
    }
    state.SetItemsProcessed(state.iterations() * kDraws * kVertices);
    state.SetLabel(slot == 10 ? "lightest" : slot == 34 ? "heaviest skinned" : "heaviest");
    fixture.m_device.Release(program);
}
BENCHMARK(BM_SkinnedMesh)->Arg(50)->Arg(34)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
