#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>

// A value last sent to OpenGL, or nothing yet.
template <class T, size_t N>
struct GlKnown {
    bool known = false;
    std::array<T, N> value{};
    // True (and remembered) when `next` differs from what was sent.
    bool Update(const std::array<T, N>& next)
    {
        if (known && value == next) {
            return false;
        }
        known = true;
        value = next;
        return true;
    }
};

// What the OpenGL context holds of the states the device sets: capabilities,
// blend and depth functions, masks, clear values, framebuffers, viewport,
// texture and sampler units, the program, buffer bindings and the vertex
// inputs. Each setter reaches OpenGL only when the value differs from what
// the context holds, so a draw sends only what changed since the last one.
//
// Every call of the device that changes one of these states goes through
// here, so the cache and the context never disagree. A new context starts
// unknown (Invalidate): the first set of each state is always sent.
class GlStateCache {
public:
    static constexpr int kUnits = 4;
    static constexpr int kInputs = 7;

    GlStateCache();

    // Forgets what the context holds.
    void Invalidate();

    // GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST or
    // GL_RASTERIZER_DISCARD.
    void Enable(GLenum capability, bool on);
    void BlendEquation(GLenum mode);
    void BlendFunc(GLenum source, GLenum destination);
    void DepthFunc(GLenum func);
    void DepthMask(bool on);
    void CullFace(GLenum face);
    void ColorMaskAll();
    void ClearColor(float r, float g, float b, float a);
    void ClearDepth(double depth);

    // GL_FRAMEBUFFER binds both the draw and the read framebuffer.
    void BindFramebuffer(GLenum target, GLuint framebuffer);
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void DepthRange(double nearZ, double farZ);
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);

    void BindTexture(int unit, GLuint texture);
    // Binds `texture` to unit 0 and makes that unit active, for calls that
    // change the texture itself.
    void EditTexture(GLuint texture);
    void BindSampler(int unit, GLuint sampler);
    // One sampler parameter of the device's samplers (unit's own sampler).
    void SamplerParameter(int unit, GLuint sampler, GLenum name, GLint value);
    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vertexArray);
    // GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER (the latter belongs to the
    // one vertex array the device draws with).
    void BindBuffer(GLenum target, GLuint buffer);

    // A vertex input fed from `buffer`; the pointer is sent only when one of
    // its values differs.
    void InputPointer(GLuint location, GLuint buffer, GLint size, GLenum type, bool normalized,
                      GLsizei stride, GLintptr offset);
    void EnableInput(GLuint location, bool on);
    // The value a disabled input reads.
    void InputValue(GLuint location, const std::array<float, 4>& value);

    // Objects deleted from the context: OpenGL drops the bindings to them,
    // and a later object may get the same name.
    void TextureDeleted(GLuint texture);
    void BufferDeleted(GLuint buffer);
    void FramebufferDeleted(GLuint framebuffer);
    void ProgramDeleted(GLuint program);

private:
    void ActiveUnit(int unit);

    enum Cap { kBlend, kDepthTest, kCullFace, kScissorTest, kRasterizerDiscard, kCaps };
    static constexpr GLuint kUnknown = ~GLuint{0};

    struct Input {
        int8_t enabled = -1;
        bool pointerKnown = false;
        GLuint buffer = 0;
        GLint size = 0;
        GLenum type = 0;
        bool normalized = false;
        GLsizei stride = 0;
        GLintptr offset = 0;
        bool valueKnown = false;
        std::array<float, 4> value{};
    };

    std::array<int8_t, kCaps> m_caps{};
    GlKnown<GLenum, 1> m_blendEquation;
    GlKnown<GLenum, 2> m_blendFunc;
    GlKnown<GLenum, 1> m_depthFunc;
    GlKnown<bool, 1> m_depthMask;
    GlKnown<GLenum, 1> m_cullFace;
    GlKnown<bool, 1> m_colorMask;
    GlKnown<float, 4> m_clearColor;
    GlKnown<double, 1> m_clearDepth;
    GLuint m_drawFramebuffer = kUnknown;
    GLuint m_readFramebuffer = kUnknown;
    GlKnown<GLint, 4> m_viewport;
    GlKnown<double, 2> m_depthRange;
    GlKnown<GLint, 4> m_scissor;
    GLuint m_activeUnit = kUnknown;
    std::array<GLuint, kUnits> m_textures{};
    std::array<GLuint, kUnits> m_samplers{};
    std::array<std::array<GlKnown<GLint, 1>, 4>, kUnits> m_samplerParameters{};
    GLuint m_program = kUnknown;
    GLuint m_vertexArray = kUnknown;
    GLuint m_arrayBuffer = kUnknown;
    GLuint m_elementBuffer = kUnknown;
    std::array<Input, kInputs> m_inputs{};
};
