// 2D drawing through the render queue and the OpenGL device, headless:
// frames of 2,000 sprites (frames per second and queue bytes per frame), and
// a 512 x 512 picture rewritten every frame beside a plain glTexSubImage2D
// loop.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "graphics/ctexmgr.h"
#include "platform/cdxtexture.h"
#include "platform/cwindow.h"
#include "system/vertex2d.h"
#include "system/cpu.h"

namespace {

constexpr int32_t kSprites = 2000;
constexpr int32_t kUploadSide = 512;

// Frames without the 60 Hz pacing: the benchmark measures the drawing.
class CUnpacedClock : public CFrameClock {
public:
    uint32_t Now() override { return m_now += 33; }
    void Sleep(uint32_t milliseconds) override { m_now += milliseconds; }

private:
    uint32_t m_now = 0;
};

class DrawingFixture {
public:
    DrawingFixture()
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (CPU::Init(96 * 1024 * 1024) != 1) {
            return;
        }
        m_window = std::make_unique<CWindow>();
        m_window->ResetState();
        m_window->SetClock(&m_clock);
        m_window->UseHostDevice(HostMakeDevice(HostDeviceBackend::Gl));
        if (m_window->CreateDevice(&m_texMgr, 960, 544, 0, 0) != 1) {
            m_window.reset();
            return;
        }
        CWindow::MainWindow().m_active = 1;
    }
    ~DrawingFixture()
    {
        if (m_window != nullptr) {
            m_window->Release();
        }
        CPU::End();
    }
    CWindow* Window() { return m_window.get(); }
    CTexMgr& TexMgr() { return m_texMgr; }

    // One game frame; `list1` records the 2D list.
    template <class F> int32_t Frame(F&& list1)
    {
        m_window->PumpMessages();
        m_window->SetGuState(17, 0, 0);
        m_window->SetGuState(4, 0x203040, 0);
        m_window->SetGuState(23, 0, 0);
        m_window->SetGuState(18, 0, 0);
        list1();
        const int32_t bytes =
            m_window->Cue().Count(1) * static_cast<int32_t>(sizeof(stCueCommand)) +
            m_window->Cue().DataBytes(1);
        m_window->SetGuState(20, 0, 0);
        m_window->SetGuState(21, 0, 0);
        m_window->SetGuState(22, 0, 0);
        m_window->Present();
        return bytes;
    }

    // The 2D list alone, replayed and closed.
    template <class F> void List1(F&& record)
    {
        m_window->SetGuState(18, 0, 0);
        record();
        m_window->SetGuState(20, 0, 0);
        m_window->SetGuState(22, 0, 0);
    }

private:
    CUnpacedClock m_clock;
    CTexMgr m_texMgr;
    std::unique_ptr<CWindow> m_window;
};

DrawingFixture& Fixture()
{
    static DrawingFixture fixture;
    return fixture;
}

void BM_TwoThousandSprites(benchmark::State& state)
{
    DrawingFixture& fixture = Fixture();
    if (fixture.Window() == nullptr) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    std::vector<uint8_t> pixels(32 * 32 * 3, 0x80);
    CDxTexture* texture = fixture.TexMgr().GetTexture(
        fixture.TexMgr().CreateTexture("sprites", 32, 32, pixels.data(), nullptr, 0));
    std::vector<stVertexUVCS> pairs(kSprites * 2);
    for (int32_t i = 0; i < kSprites; ++i) {
        int16_t x = static_cast<int16_t>(i * 7 % 450);
        int16_t y = static_cast<int16_t>(i * 13 % 250);
        pairs[i * 2] = {0, 0, 255, 255, 255, 200, x, y, 0x8000, {}};
        pairs[i * 2 + 1] = {1,
                            1,
                            255,
                            255,
                            255,
                            200,
                            static_cast<int16_t>(x + 24),
                            static_cast<int16_t>(y + 24),
                            0x8000,
                            {}};
    }
    int32_t bytes = 0;
    for (auto _ : state) {
        bytes = fixture.Frame([&] {
            for (int32_t i = 0; i < kSprites; ++i) {
                texture->DrawArray(&pairs[i * 2], 1, 0, 2, 0);
            }
        });
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["queue_bytes_per_frame"] = bytes;
}
BENCHMARK(BM_TwoThousandSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 512 x 512 R5G6B5 picture rewritten and drawn every frame: the rows are
// written on the render thread, and the first bind copies them to video
// memory. One 2D list with the draw, without the rest of a frame.
void BM_PictureUploadPerFrame(benchmark::State& state)
{
    DrawingFixture& fixture = Fixture();
    if (fixture.Window() == nullptr) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    CDxTexture* texture = fixture.TexMgr().GetTexture(
        fixture.TexMgr().CreateTexture("upload", kUploadSide, kUploadSide, nullptr, nullptr, 3));
    std::vector<uint16_t> rows(kUploadSide * kUploadSide);
    const stVertexUVCS quad[2] = {{0, 0, 255, 255, 255, 255, 0, 0, 0x8000, {}},
                                  {1, 1, 255, 255, 255, 255, 256, 256, 0x8000, {}}};
    uint16_t frame = 0;
    for (auto _ : state) {
        std::fill(rows.begin(), rows.end(), ++frame);
        texture->UploadRows16(0, 0, 0, 0, kUploadSide, kUploadSide, kUploadSide * 2,
                              reinterpret_cast<const uint8_t*>(rows.data()));
        fixture.List1([&] { texture->DrawArray(quad, 1, 0, 2, 0); });
    }
    state.SetBytesProcessed(state.iterations() * kUploadSide * kUploadSide * 2);
}
BENCHMARK(BM_PictureUploadPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes straight into an OpenGL texture on a context of its own.
void BM_PlainTexSubImage(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window =
        SDL_CreateWindow("upload", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        state.SkipWithError("no OpenGL context");
    } else {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, kUploadSide, kUploadSide, 0, GL_RGB,
                     GL_UNSIGNED_SHORT_5_6_5, nullptr);
        std::vector<uint16_t> rows(kUploadSide * kUploadSide);
        uint16_t frame = 0;
        for (auto _ : state) {
            std::fill(rows.begin(), rows.end(), ++frame);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kUploadSide, kUploadSide, GL_RGB,
                            GL_UNSIGNED_SHORT_5_6_5, rows.data());
            glFlush();
        }
        glDeleteTextures(1, &name);
        SDL_GL_DeleteContext(context);
        state.SetBytesProcessed(state.iterations() * kUploadSide * kUploadSide * 2);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_PlainTexSubImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
