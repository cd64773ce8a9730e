#include <SDL.h>

#include <array>
#include <string>

#include "host/device/gl/gl_device.h"
#include "host/device/gl/gl_programs.h"
#include "host/window/picture_fit.h"

// The present program is linked with the device's own programs when the
// context is made, from the program cache where it holds it, so that the
// first present compiles nothing.
bool GlDevice::MakePresentProgram()
{
    const std::string vertexText = GlPresentVertexText();
    const std::string pixelText = GlPresentPixelText();
    GLuint program = glCreateProgram();
    if (!m_programCache.Enabled() || !m_programCache.Load(program, vertexText, pixelText)) {
        glDeleteProgram(program);
        program = 0;
        GLuint vertex = GlCompileShader(GL_VERTEX_SHADER, vertexText, "present program");
        GLuint pixel = GlCompileShader(GL_FRAGMENT_SHADER, pixelText, "present program");
        if (vertex != 0 && pixel != 0) {
            program = GlLinkProgram(vertex, pixel);
        }
        glDeleteShader(vertex);
        glDeleteShader(pixel);
        if (program == 0) {
            return false;
        }
        if (m_programCache.Enabled()) {
            m_programCache.Store(program, vertexText, pixelText);
        }
    }
    m_presentProgram = program;
    m_gl.UseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uBack"), 0);
    m_presentPicture = glGetUniformLocation(program, "uPicture");
    m_presentRect = {};
    m_presentFilter = {};
    glGenSamplers(1, &m_presentSampler);
    glSamplerParameteri(m_presentSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_presentSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

bool GlDevice::Present()
{
    FlushDraws();
    CollectBatch();
    if (!DrawWindow()) {
        return false;
    }
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
    BeginBatch();
    return true;
}

bool GlDevice::DrawWindow()
{
    FlushDraws();
    Object* back = Find(BackBuffer().id, Kind::Surface);
    if (!Usable() || back == nullptr || back->native == 0) {
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &width, &height);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    m_gl.Viewport(0, 0, width, height);
    m_gl.Enable(GL_SCISSOR_TEST, false);
    m_gl.Enable(GL_BLEND, false);
    m_gl.Enable(GL_DEPTH_TEST, false);
    m_gl.Enable(GL_CULL_FACE, false);
    m_gl.ColorMaskAll();
    m_gl.UseProgram(m_presentProgram);
    // The picture keeps its shape in a window of another shape (full screen
    // above all); OpenGL counts the window's rows from the bottom.
    const HostPictureRect rect = HostFitPicture(back->width, back->height, width, height);
    const std::array<float, 4> picture = {
        static_cast<float>(rect.x), static_cast<float>(height - rect.y - rect.height),
        static_cast<float>(rect.width), static_cast<float>(rect.height)};
    if (m_presentRect.Update(picture)) {
        glUniform4f(m_presentPicture, picture[0], picture[1], picture[2], picture[3]);
    }
    // Texel for pixel at the same size; a picture of another size is taken
    // filtered.
    const GLint filter =
        rect.width == back->width && rect.height == back->height ? GL_NEAREST : GL_LINEAR;
    if (m_presentFilter.Update({filter})) {
        glSamplerParameteri(m_presentSampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(m_presentSampler, GL_TEXTURE_MIN_FILTER, filter);
    }
    m_gl.BindTexture(0, back->native);
    m_gl.BindSampler(0, m_presentSampler);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}
