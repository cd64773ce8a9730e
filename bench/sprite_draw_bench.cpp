// 2D drawing through the render queue and the OpenGL device, headless:
// frames of 2,000 sprites (frames per second and queue bytes per frame)
// beside a plain OpenGL loop making the same 2,000 draws, and a 512 x 512
// picture rewritten every frame beside a plain glTexSubImage2D loop. The
// ratios of the pairs are printed after the run.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "graphics/ctexmgr.h"
#include "host/device/gl/gl_programs.h"
#include "platform/cdxtexture.h"
#include "platform/cwindow.h"
#include "system/vertex2d.h"
#include "system/cpu.h"

#include "gl_device_window.h"
#include "ratio_reporter.h"

namespace {

constexpr int32_t kSprites = 2000;
constexpr int32_t kUploadSide = 512;

class DrawingFixture {
public:
    DrawingFixture() : m_window(StartGlDeviceWindow(96 * 1024 * 1024, m_texMgr, m_clock)) {}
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

// A hidden window with an OpenGL 3.3 core context of its own, current on
// the calling thread, for the plain loops the device is measured against.
class PlainContext {
public:
    PlainContext(int width, int height)
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return;
        }
        m_video = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_window = SDL_CreateWindow("plain", 0, 0, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        m_context = m_window != nullptr ? SDL_GL_CreateContext(m_window) : nullptr;
    }
    ~PlainContext()
    {
        if (m_context != nullptr) {
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window != nullptr) {
            SDL_DestroyWindow(m_window);
        }
        if (m_video) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    PlainContext(const PlainContext&) = delete;
    PlainContext& operator=(const PlainContext&) = delete;

    bool Ready() const { return m_context != nullptr; }
    void Swap() { SDL_GL_SwapWindow(m_window); }

private:
    bool m_video = false;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
};

// The same 2,000 sprites as BM_TwoThousandSprites, each its own upload of
// six pre-transformed vertices and its own draw, blended, into a window of
// the same size: what a plain per-draw OpenGL renderer costs.
// (Positions in window pixels: the game's 480 x 272 screen doubled.)
void BM_PlainSpriteLoop(benchmark::State& state)
{
    constexpr int kWidth = 960;
    constexpr int kHeight = 544;
    PlainContext context(kWidth, kHeight);
    if (!context.Ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    struct Vertex {
        float x, y, z, rhw;
        uint32_t diffuse;
        uint32_t specular;
        float u, v;
    };
    // The device's own programs, so the pixels cost what the device's cost.
    GLuint vertexShader =
        GlCompileShader(GL_VERTEX_SHADER, GlPretransformedVertexText(), "plain vertex");
    GLuint pixelShader =
        GlCompileShader(GL_FRAGMENT_SHADER, GlFixedFunctionPixelText(), "plain pixel");
    GLuint program = GlLinkProgram(vertexShader, pixelShader);
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "uViewport"), 0.0f, 0.0f, kWidth, kHeight);
    // Stage 0: texture times diffuse, colour and alpha; stage 1 off.
    glUniform4i(glGetUniformLocation(program, "uStage0"), 4, 2, 0, 4);
    glUniform4i(glGetUniformLocation(program, "uStage0b"), 2, 0, 1, 0);
    glUniform4i(glGetUniformLocation(program, "uStage1"), 1, 2, 1, 1);
    std::vector<uint8_t> pixels(32 * 32 * 4, 0x80);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    GLuint vao = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, kSprites * 6 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
    for (GLuint location = 0; location < 5; ++location) {
        glEnableVertexAttribArray(location);
    }
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(16));
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(20));
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(24));
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(24));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWidth, kHeight);

    std::vector<Vertex> sprites(kSprites * 6);
    for (int32_t i = 0; i < kSprites; ++i) {
        const float x = static_cast<float>(i * 7 % 450) * 2.0f;
        const float y = static_cast<float>(i * 13 % 250) * 2.0f;
        const uint32_t colour = 0xC8FFFFFF;
        const Vertex a{x, y, 0.5f, 1.0f, colour, 0, 0.0f, 0.0f};
        const Vertex b{x + 48.0f, y, 0.5f, 1.0f, colour, 0, 1.0f, 0.0f};
        const Vertex c{x, y + 48.0f, 0.5f, 1.0f, colour, 0, 0.0f, 1.0f};
        const Vertex d{x + 48.0f, y + 48.0f, 0.5f, 1.0f, colour, 0, 1.0f, 1.0f};
        const Vertex corners[6] = {a, b, c, c, b, d};
        std::copy(corners, corners + 6, sprites.begin() + i * 6);
    }
    for (auto _ : state) {
        glClearColor(0.125f, 0.1875f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, kSprites * 6 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
        for (int32_t i = 0; i < kSprites; ++i) {
            const GLintptr at = static_cast<GLintptr>(i) * 6 * sizeof(Vertex);
            glBufferSubData(GL_ARRAY_BUFFER, at, 6 * sizeof(Vertex), &sprites[i * 6]);
            glDrawArrays(GL_TRIANGLES, i * 6, 6);
        }
        context.Swap();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(pixelShader);
}
BENCHMARK(BM_PlainSpriteLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes straight into an OpenGL texture on a context of its own.
void BM_PlainTexSubImage(benchmark::State& state)
{
    PlainContext context(64, 64);
    if (!context.Ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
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
    state.SetBytesProcessed(state.iterations() * kUploadSide * kUploadSide * 2);
}
BENCHMARK(BM_PlainTexSubImage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    reporter.PrintRatio("2,000 sprites: device / plain per-draw loop",
                        "BM_TwoThousandSprites/real_time", "BM_PlainSpriteLoop/real_time");
    reporter.PrintRatio("512 x 512 upload: device / glTexSubImage2D",
                        "BM_PictureUploadPerFrame/real_time", "BM_PlainTexSubImage/real_time");
    return 0;
}
