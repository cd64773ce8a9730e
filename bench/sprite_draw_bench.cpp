// 2D drawing through the render queue and the OpenGL device, headless:
// frames of 2,000 sprites (frames per second and queue bytes per frame)
// beside a plain OpenGL loop making the same 2,000 draws, and frames drawing
// a 512 x 512 picture rewritten every frame, beside the same frames without
// the rewrite and a plain glTexSubImage2D loop. The ratios are printed after
// the run: the device's sprite frame over the plain loop's, and what the
// rewrite adds to a frame (the two picture frames' difference) over the
// plain upload.
//
// Both sprite frames end with their pixels drawn: the device's present
// samples the frame it drew, and the plain loop waits for its frame, since
// swapping an off-screen window draws nothing and would leave the
// rasterizer's work out of the plain figure. The plain loop's first frame is
// read back and compared with the device's, pixel for pixel.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "host/device/gl/gl_programs.h"
#include "platform/cdxtexture.h"
#include "support/gl_call_counter.h"
#include "system/vertex2d.h"

#include "drawing_fixture.h"
#include "ratio_reporter.h"

namespace {

constexpr int32_t kSprites = 2000;
constexpr int32_t kUploadSide = 512;

// The device's last sprite frame as R5G6B5, rows of the frame target's
// side; empty until the device benchmark has run.
struct CapturedFrame {
    std::vector<uint16_t> pixels;
    int32_t side = 0;
};

CapturedFrame& DeviceFrame()
{
    static CapturedFrame frame;
    return frame;
}

uint16_t To565(uint32_t argb)
{
    return static_cast<uint16_t>((argb >> 19 & 0x1F) << 11 | (argb >> 10 & 0x3F) << 5 |
                                 (argb >> 3 & 0x1F));
}

DrawingFixture& Fixture()
{
    static DrawingFixture fixture;
    return fixture;
}

// The 32 x 32 grey picture of the sprites, made on first use.
CDxTexture* SpriteTexture(DrawingFixture& fixture)
{
    static CDxTexture* texture = [&fixture] {
        std::vector<uint8_t> pixels(32 * 32 * 3, 0x80);
        return fixture.TexMgr().GetTexture(
            fixture.TexMgr().CreateTexture("sprites", 32, 32, pixels.data(), nullptr, 0));
    }();
    return texture;
}

// The two corners of each of the 2,000 sprites.
std::vector<stVertexUVCS> SpritePairs()
{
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
    return pairs;
}

// One whole device frame of the sprites; the bytes its queue took.
int32_t SpriteFrame(DrawingFixture& fixture, const std::vector<stVertexUVCS>& pairs)
{
    CDxTexture* texture = SpriteTexture(fixture);
    return fixture.Frame([&] {
        for (int32_t i = 0; i < kSprites; ++i) {
            texture->DrawArray(&pairs[i * 2], 1, 0, 2, 0);
        }
    });
}

// Keeps the device's last frame for the plain loop's comparison.
void CaptureDeviceFrame(DrawingFixture& fixture)
{
    CapturedFrame& captured = DeviceFrame();
    captured.side = fixture.Window()->m_targetSize;
    captured.pixels.assign(static_cast<size_t>(captured.side) * captured.side, 0);
    if (fixture.Window()->CaptureScreen(captured.pixels.data(), 0, 0, 0, 0, 0, 0) != 1) {
        captured.pixels.clear();
    }
}

void BM_TwoThousandSprites(benchmark::State& state)
{
    DrawingFixture& fixture = Fixture();
    if (fixture.Window() == nullptr) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    const std::vector<stVertexUVCS> pairs = SpritePairs();
    int32_t bytes = 0;
    for (auto _ : state) {
        bytes = SpriteFrame(fixture, pairs);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["queue_bytes_per_frame"] = bytes;
    CaptureDeviceFrame(fixture);
}
BENCHMARK(BM_TwoThousandSprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole game frames (both lists opened, the draw of a 512 x 512 R5G6B5
// picture, submitted, presented). With `rewrite` the picture's rows are
// written on the game thread every frame, and the frame's draw sends them to
// its OpenGL texture on the render thread; without, only the first frame
// does. The render thread's OpenGL calls are counted: "uploads_per_frame" is
// 1 and "texels_per_upload" 262,144 when each frame sent the whole picture.
void PictureFrames(benchmark::State& state, bool rewrite)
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
    // Made and read on the render thread, whose context makes the calls.
    CDrawCue& cue = fixture.Window()->Cue();
    std::optional<GlCallCounter> counter;
    cue.Call([&] { counter.emplace(); });
    uint16_t frame = 0;
    for (auto _ : state) {
        if (rewrite || frame == 0) {
            std::fill(rows.begin(), rows.end(), ++frame);
            texture->UploadRows16(0, 0, 0, 0, kUploadSide, kUploadSide, kUploadSide * 2,
                                  reinterpret_cast<const uint8_t*>(rows.data()));
        }
        fixture.Frame([&] { texture->DrawArray(quad, 1, 0, 2, 0); });
    }
    int uploads = 0;
    int64_t texels = 0;
    cue.Call([&] {
        uploads = counter->Calls("glTexSubImage2D");
        texels = counter->TextureTexels();
        counter.reset();
    });
    const double frames = static_cast<double>(state.iterations());
    state.counters["uploads_per_frame"] = uploads / frames;
    state.counters["texels_per_upload"] =
        uploads > 0 ? static_cast<double>(texels) / uploads : 0.0;
}

void BM_PictureUploadPerFrame(benchmark::State& state)
{
    PictureFrames(state, true);
    state.SetBytesProcessed(state.iterations() * kUploadSide * kUploadSide * 2);
}
BENCHMARK(BM_PictureUploadPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames with the picture left as it is: the difference is what the
// upload costs a frame.
void BM_PictureFrameWithoutUpload(benchmark::State& state)
{
    PictureFrames(state, false);
}
BENCHMARK(BM_PictureFrameWithoutUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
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

// Reads the current window back and counts its pixels, as R5G6B5, that
// differ from the device's sprite frame; -1 without a device.
double PixelsUnlikeDevice(int width, int height)
{
    const CapturedFrame& device = DeviceFrame();
    if (device.pixels.empty() || device.side < width || device.side < height) {
        return -1.0;
    }
    std::vector<uint32_t> window(static_cast<size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, window.data());
    int unlike = 0;
    for (int y = 0; y < height; ++y) {
        // The pre-transformed program puts the screen's top row at OpenGL
        // row 0, as the device's targets keep it.
        const uint32_t* row = window.data() + static_cast<size_t>(y) * width;
        const uint16_t* captured = device.pixels.data() + static_cast<size_t>(y) * device.side;
        for (int x = 0; x < width; ++x) {
            unlike += To565(row[x]) != captured[x] ? 1 : 0;
        }
    }
    return unlike;
}

// The same 2,000 sprites as BM_TwoThousandSprites, each its own upload of
// six pre-transformed vertices and its own draw, into a window of the same
// size with the device's states (R5G6B5 texture, bilinear filter, blending,
// depth test and write), waiting for each frame's pixels: what a plain
// per-draw OpenGL renderer costs. Its first frame is checked against the
// device's: "pixels_unlike_device" counts the pixels of the screen that
// differ (0 when both drew the same picture). The device draws its frame
// here when BM_TwoThousandSprites has not run first, so the check holds in
// any order.
// (Positions in window pixels: the game's 480 x 272 screen doubled.)
void BM_PlainSpriteLoop(benchmark::State& state)
{
    constexpr int kWidth = kWindowWidth;
    constexpr int kHeight = kWindowHeight;
    if (DeviceFrame().pixels.empty() && Fixture().Window() != nullptr) {
        SpriteFrame(Fixture(), SpritePairs());
        CaptureDeviceFrame(Fixture());
    }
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
    // The device's picture of 0x80 grey: R5G6B5, filtered as the 2D list
    // filters.
    std::vector<uint16_t> pixels(32 * 32, To565(0x808080));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, 32, 32, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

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
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glViewport(0, 0, kWidth, kHeight);

    std::vector<Vertex> sprites(kSprites * 6);
    for (int32_t i = 0; i < kSprites; ++i) {
        const float x = static_cast<float>(i * 7 % 450) * 2.0f;
        const float y = static_cast<float>(i * 13 % 250) * 2.0f;
        const uint32_t colour = 0xC8FFFFFF;
        const float z = 0.5f;
        const Vertex a{x, y, z, 1.0f, colour, 0, 0.0f, 0.0f};
        const Vertex b{x + 48.0f, y, z, 1.0f, colour, 0, 1.0f, 0.0f};
        const Vertex c{x, y + 48.0f, z, 1.0f, colour, 0, 0.0f, 1.0f};
        const Vertex d{x + 48.0f, y + 48.0f, z, 1.0f, colour, 0, 1.0f, 1.0f};
        const Vertex corners[6] = {a, b, c, c, b, d};
        std::copy(corners, corners + 6, sprites.begin() + i * 6);
    }
    bool checked = false;
    for (auto _ : state) {
        glClearColor(0.125f, 0.1875f, 0.25f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, kSprites * 6 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
        for (int32_t i = 0; i < kSprites; ++i) {
            const GLintptr at = static_cast<GLintptr>(i) * 6 * sizeof(Vertex);
            glBufferSubData(GL_ARRAY_BUFFER, at, 6 * sizeof(Vertex), &sprites[i * 6]);
            glDrawArrays(GL_TRIANGLES, i * 6, 6);
        }
        if (!checked) {
            checked = true;
            state.PauseTiming();
            state.counters["pixels_unlike_device"] = PixelsUnlikeDevice(kWidth, kHeight);
            state.ResumeTiming();
        }
        context.Swap();
        glFinish();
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

// The same bytes straight into an OpenGL texture on a context of its own,
// waiting for each upload to finish.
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
        glFinish();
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
    reporter.PrintDifferenceRatio("512 x 512 upload in a frame / glTexSubImage2D",
                                  "BM_PictureUploadPerFrame/real_time",
                                  "BM_PictureFrameWithoutUpload/real_time",
                                  "BM_PlainTexSubImage/real_time");
    return 0;
}
