// The game's first frame drawn by a bare SDL/OpenGL program: the same window
// size, context, shader texts and targets as the game's device, and the same
// three steps the game's first frame takes on the GPU, the way the device
// takes them: the frame target's colour and depth filled within the viewport,
// the frame quad drawn onto the back buffer with the pre-transformed and the
// texture x diffuse programs, and the back buffer drawn into the window with
// the present program; then one swap and the end.
// bench/startup_ratio.py measures it beside the game, so that what the driver
// needs for that frame (compiling and preparing those programs) is told apart
// from what the game adds.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstdio>

#include "host/device/gl/gl_programs.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Larger than the 800 x 600 picture both ways, so the picture fills only part of the frame target,
// and texture coordinates into that target are divided by this side, not by the picture's size.
constexpr int kTargetSide = 1024;

// The field order and sizes are repeated as byte offsets in DrawFrameQuad: position at 0, diffuse
// at 16, specular at 20, the two coordinate pairs at 24 and 32, 40 bytes in all. A changed field
// needs those offsets changed too.
struct QuadVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float uv[2][2];
};

// Allocates one level of storage with undefined contents, since no pixels are passed, and leaves
// the new texture bound to the active unit.
GLuint Texture(GLenum internalFormat, GLenum format, GLenum type, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Level 0 is the only image, so the level range must end there for the texture to count as
    // complete under a mipmapped filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                 type, nullptr);
    return texture;
}

// Returns the colour texture and hands the framebuffer back through the pointer; that framebuffer
// stays bound on return.
GLuint ColourTarget(int width, int height, GLuint* framebuffer)
{
    GLuint texture = Texture(GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, width, height);
    glGenFramebuffers(1, framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    return texture;
}

// Returns 0 when either shader fails to compile, without trying to link.
GLuint Program(const char* vertexText, const char* pixelText)
{
    GLuint vertex = GlCompileShader(GL_VERTEX_SHADER, vertexText, "vertex program");
    GLuint pixel = GlCompileShader(GL_FRAGMENT_SHADER, pixelText, "pixel program");
    GLuint program = vertex != 0 && pixel != 0 ? GlLinkProgram(vertex, pixel) : 0;
    // OpenGL ignores the name 0, so this needs no check after a failed compile. A shader still
    // attached to the program is only marked here and goes when it is detached.
    glDeleteShader(vertex);
    glDeleteShader(pixel);
    return program;
}

// Binds `texture` to unit 0, sampled texel by texel with `wrap`.
void SampleNearest(GLuint texture, GLint wrap)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Gives the framebuffer its depth texture, then fills both textures directly, so neither viewport
// nor draw state affects the fill. Only the 800 x 600 corner is written; the rest of the 1024
// square stays undefined.
void ClearFrameTarget(GLuint frame, GLuint framebuffer)
{
    GLuint depth = Texture(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, kTargetSide,
                           kTargetSide);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    const uint8_t black[4] = {0, 0, 0, 0};
    // The largest 16-bit depth value, which reads as 1.0.
    const uint16_t farthest = 0xFFFF;
    glClearTexSubImage(frame, 0, 0, 0, 0, kWidth, kHeight, 1, GL_BGRA, GL_UNSIGNED_BYTE, black);
    glClearTexSubImage(depth, 0, 0, 0, 0, kWidth, kHeight, 1, GL_DEPTH_COMPONENT,
                       GL_UNSIGNED_SHORT, &farthest);
}

void DrawFrameQuad(GLuint program, GLuint frame, GLuint backBuffer)
{
    const float side = static_cast<float>(kTargetSide);
    // Both edges are shifted by half a texel, so the span stays 800 / 1024 and each pixel steps
    // exactly one texel: u0 is 0.5 / 1024 and u1 is 800.5 / 1024, about 0.782. The target is
    // square, so u0 serves as the top v as well.
    const float u0 = 0.5f / side;
    const float u1 = (static_cast<float>(kWidth) + 0.5f) / side;
    const float v1 = (static_cast<float>(kHeight) + 0.5f) / side;
    const float w = static_cast<float>(kWidth);
    const float h = static_cast<float>(kHeight);
    // Strip order: top left, top right, bottom left, bottom right, which makes two triangles
    // sharing a diagonal.
    const QuadVertex quad[4] = {
        {0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, {{u0, u0}, {u0, u0}}},
        {w, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, {{u1, u0}, {u1, u0}}},
        {0.0f, h, 0.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, {{u0, v1}, {u0, v1}}},
        {w, h, 0.0f, 1.0f, 0xFFFFFFFFu, 0xFF000000u, {{u1, v1}, {u1, v1}}}};
    GLuint vao = 0;
    GLuint buffer = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    auto input = [&](GLuint location, GLint size, GLenum type, GLboolean normalized, size_t at) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, type, normalized, stride,
                              reinterpret_cast<const void*>(at));
    };
    input(0, 4, GL_FLOAT, GL_FALSE, 0);
    // A colour written as 0xAARRGGBB lies in little-endian memory as B, G, R, A; GL_BGRA as the
    // size puts the channels back in order, and OpenGL accepts it only with normalized bytes.
    input(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 16);
    input(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 20);
    input(3, 2, GL_FLOAT, GL_FALSE, 24);
    input(4, 2, GL_FLOAT, GL_FALSE, 32);

    // ClearFrameTarget leaves the frame target bound; drawing without this switch would sample the
    // texture being written.
    glBindFramebuffer(GL_FRAMEBUFFER, backBuffer);
    glViewport(0, 0, kWidth, kHeight);
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "uViewport"), 0.0f, 0.0f, w, h);
    glUniform1i(glGetUniformLocation(program, "uSpecularEnable"), 1);
    glUniform1i(glGetUniformLocation(program, "s0"), 0);
    // The frame texture stores no alpha, so it samples as 1.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SampleNearest(frame, GL_REPEAT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
}

// Must follow DrawFrameQuad: a core context draws only with a vertex array bound, and this uses
// the one left bound there.
void DrawWindow(GLuint program, GLuint backBuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uBack"), 0);
    glUniform2f(glGetUniformLocation(program, "uWindow"), static_cast<float>(kWidth),
                static_cast<float>(kHeight));
    SampleNearest(backBuffer, GL_CLAMP_TO_EDGE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

} // namespace

int main(int, char**)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_gl_frame: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    // Covers a failed window as well, since the context is then null too.
    if (context == nullptr) {
        std::fprintf(stderr, "bare_gl_frame: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    GLuint quadProgram = Program(GlPretransformedVertexText(), GlModulatePixelText());
    GLuint presentProgram = Program(GlPresentVertexText(), GlPresentPixelText());
    if (quadProgram == 0 || presentProgram == 0) {
        std::fprintf(stderr, "bare_gl_frame: the programs do not build\n");
        SDL_Quit();
        return 1;
    }
    GLuint frameBuffer = 0;
    GLuint backFramebuffer = 0;
    GLuint frame = ColourTarget(kTargetSide, kTargetSide, &frameBuffer);
    GLuint backBuffer = ColourTarget(kWidth, kHeight, &backFramebuffer);
    // Each step reads what the one before wrote: the filled frame target goes into the back
    // buffer, and the back buffer into the window.
    ClearFrameTarget(frame, frameBuffer);
    DrawFrameQuad(quadProgram, frame, backFramebuffer);
    DrawWindow(presentProgram, backBuffer);
    SDL_GL_SwapWindow(window);
    // The textures, buffers and programs are not deleted one by one; they go with their context.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
