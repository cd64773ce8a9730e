/*
 * Keeps a copy of the OpenGL state last sent and drops calls that would set it to the same value.
 * Most setters follow one path: compare with the remembered value, store the new one, then call
 * OpenGL. State that belongs to another object is tied to it, so binding another vertex array
 * forgets the element buffer and the inputs. The deletion methods must follow the deletion of the
 * object, or a new object given the same name would look already bound. Array indices such as
 * units and input locations are not range-checked.
 */
#include "host/device/gl/gl_state_cache.h"

namespace {

const void* Offset(GLintptr offset)
{
    return reinterpret_cast<const void*>(offset);
}

// The order must match the Cap enum in the header, because the index found here is also the slot
// in m_caps.
GLenum CapabilityName(int cap)
{
    static constexpr GLenum kNames[] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST,
                                        GL_RASTERIZER_DISCARD};
    return kNames[cap];
}

// The four sampler parameters the device sets, by slot.
int SamplerSlot(GLenum name)
{
    // Slot 3 takes every name not listed, so two different parameters landing there would be
    // compared with each other's values.
    switch (name) {
    case GL_TEXTURE_WRAP_S:
        return 0;
    case GL_TEXTURE_WRAP_T:
        return 1;
    case GL_TEXTURE_MAG_FILTER:
        return 2;
    default:
        return 3;
    }
}

}  // namespace

GlStateCache::GlStateCache()
{
    // The arrays are value-initialised to zero, which would read as "off" or "no object bound".
    // Filling them with values no setter passes makes the first call go through.
    m_caps.fill(-1);
    m_textures.fill(kUnknown);
    m_samplers.fill(kUnknown);
}

void GlStateCache::Invalidate()
{
    *this = GlStateCache();
}

// A capability outside the table is ignored: nothing is remembered and OpenGL is not called.
void GlStateCache::Enable(GLenum capability, bool on)
{
    int cap = kBlend;
    while (cap < kCaps && CapabilityName(cap) != capability) {
        ++cap;
    }
    if (cap == kCaps) {
        return;
    }
    const int8_t value = on ? 1 : 0;
    if (m_caps[cap] != value) {
        m_caps[cap] = value;
        if (on) {
            glEnable(capability);
        } else {
            glDisable(capability);
        }
    }
}

void GlStateCache::BlendEquation(GLenum mode)
{
    if (m_blendEquation.Update({mode})) {
        glBlendEquation(mode);
    }
}

void GlStateCache::BlendFunc(GLenum source, GLenum destination)
{
    if (m_blendFunc.Update({source, destination})) {
        glBlendFunc(source, destination);
    }
}

void GlStateCache::DepthFunc(GLenum func)
{
    if (m_depthFunc.Update({func})) {
        glDepthFunc(func);
    }
}

void GlStateCache::DepthMask(bool on)
{
    if (m_depthMask.Update({on})) {
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
}

void GlStateCache::CullFace(GLenum face)
{
    if (m_cullFace.Update({face})) {
        glCullFace(face);
    }
}

void GlStateCache::ColorMaskAll()
{
    if (m_colorMask.Update({true})) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
}

void GlStateCache::ClearColor(float r, float g, float b, float a)
{
    if (m_clearColor.Update({r, g, b, a})) {
        glClearColor(r, g, b, a);
    }
}

void GlStateCache::ClearDepth(double depth)
{
    if (m_clearDepth.Update({depth})) {
        glClearDepth(depth);
    }
}

// Draw and read bindings are tracked apart, so GL_FRAMEBUFFER may need only half the work. With
// draw at 5 and read at 0, binding 5 to both sends just GL_READ_FRAMEBUFFER, and both are then
// remembered as 5.
void GlStateCache::BindFramebuffer(GLenum target, GLuint framebuffer)
{
    const bool draw = target != GL_READ_FRAMEBUFFER && m_drawFramebuffer != framebuffer;
    const bool read = target != GL_DRAW_FRAMEBUFFER && m_readFramebuffer != framebuffer;
    if (draw && read) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    } else if (draw) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    } else if (read) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    }
    if (target != GL_READ_FRAMEBUFFER) {
        m_drawFramebuffer = framebuffer;
    }
    if (target != GL_DRAW_FRAMEBUFFER) {
        m_readFramebuffer = framebuffer;
    }
}

void GlStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (m_viewport.Update({x, y, width, height})) {
        glViewport(x, y, width, height);
    }
}

void GlStateCache::DepthRange(double nearZ, double farZ)
{
    if (m_depthRange.Update({nearZ, farZ})) {
        glDepthRange(nearZ, farZ);
    }
}

void GlStateCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (m_scissor.Update({x, y, width, height})) {
        glScissor(x, y, width, height);
    }
}

void GlStateCache::ActiveUnit(int unit)
{
    if (m_activeUnit != static_cast<GLuint>(unit)) {
        m_activeUnit = static_cast<GLuint>(unit);
        glActiveTexture(GL_TEXTURE0 + m_activeUnit);
    }
}

void GlStateCache::BindTexture(int unit, GLuint texture)
{
    if (m_textures[unit] == texture) {
        return;
    }
    // glBindTexture acts on the active unit, so the unit has to be selected first.
    ActiveUnit(unit);
    m_textures[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlStateCache::EditTexture(GLuint texture)
{
    // BindTexture returns early when unit 0 already holds the texture, without selecting the unit.
    // Selecting it here ensures that the caller's texture edits reach this texture.
    ActiveUnit(0);
    BindTexture(0, texture);
}

void GlStateCache::BindSampler(int unit, GLuint sampler)
{
    if (m_samplers[unit] != sampler) {
        m_samplers[unit] = sampler;
        glBindSampler(static_cast<GLuint>(unit), sampler);
    }
}

// Values are remembered by unit, not by sampler name, so each unit must keep to one sampler. A
// second sampler given the same value on that unit would never receive it.
void GlStateCache::SamplerParameter(int unit, GLuint sampler, GLenum name, GLint value)
{
    if (m_samplerParameters[unit][SamplerSlot(name)].Update({value})) {
        glSamplerParameteri(sampler, name, value);
    }
}

void GlStateCache::UseProgram(GLuint program)
{
    if (m_program != program) {
        m_program = program;
        glUseProgram(program);
    }
}

void GlStateCache::BindVertexArray(GLuint vertexArray)
{
    if (m_vertexArray != vertexArray) {
        m_vertexArray = vertexArray;
        // The element buffer binding, input pointers and enable flags are stored in the vertex
        // array, so the old knowledge does not apply to the new one. Input values are context
        // state; forgetting them too only costs a repeated call.
        m_elementBuffer = kUnknown;
        for (Input& input : m_inputs) {
            input = Input();
        }
        glBindVertexArray(vertexArray);
    }
}

void GlStateCache::BindBuffer(GLenum target, GLuint buffer)
{
    // The element binding goes into the current vertex array, so bind that array first.
    GLuint& bound = target == GL_ELEMENT_ARRAY_BUFFER ? m_elementBuffer : m_arrayBuffer;
    if (bound != buffer) {
        bound = buffer;
        glBindBuffer(target, buffer);
    }
}

void GlStateCache::InputPointer(GLuint location, GLuint buffer, GLint size, GLenum type,
                                bool normalized, GLsizei stride, GLintptr offset)
{
    Input& input = m_inputs[location];
    if (input.pointerKnown && input.buffer == buffer && input.size == size && input.type == type &&
        input.normalized == normalized && input.stride == stride && input.offset == offset) {
        return;
    }
    // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the time, so
    // the bind must come first.
    BindBuffer(GL_ARRAY_BUFFER, buffer);
    input.pointerKnown = true;
    input.buffer = buffer;
    input.size = size;
    input.type = type;
    input.normalized = normalized;
    input.stride = stride;
    input.offset = offset;
    glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                          Offset(offset));
}

void GlStateCache::EnableInput(GLuint location, bool on)
{
    Input& input = m_inputs[location];
    const int8_t value = on ? 1 : 0;
    if (input.enabled != value) {
        input.enabled = value;
        if (on) {
            glEnableVertexAttribArray(location);
        } else {
            glDisableVertexAttribArray(location);
        }
    }
}

void GlStateCache::InputValue(GLuint location, const std::array<float, 4>& value)
{
    Input& input = m_inputs[location];
    if (!input.valueKnown || input.value != value) {
        input.valueKnown = true;
        input.value = value;
        glVertexAttrib4f(location, value[0], value[1], value[2], value[3]);
    }
}

void GlStateCache::TextureDeleted(GLuint texture)
{
    // OpenGL resets a deleted texture's bindings to 0 on every unit of the current context, and
    // the copy follows.
    for (GLuint& bound : m_textures) {
        if (bound == texture) {
            bound = 0;
        }
    }
}

void GlStateCache::BufferDeleted(GLuint buffer)
{
    if (m_arrayBuffer == buffer) {
        m_arrayBuffer = 0;
    }
    if (m_elementBuffer == buffer) {
        m_elementBuffer = 0;
    }
    for (Input& input : m_inputs) {
        if (input.pointerKnown && input.buffer == buffer) {
            // Only the pointer is forgotten; the enable flag and value still hold. The next
            // InputPointer is then sent even if a new buffer has the same name and layout.
            input.pointerKnown = false;
        }
    }
}

void GlStateCache::FramebufferDeleted(GLuint framebuffer)
{
    if (m_drawFramebuffer == framebuffer) {
        m_drawFramebuffer = 0;
    }
    if (m_readFramebuffer == framebuffer) {
        m_readFramebuffer = 0;
    }
}

void GlStateCache::ProgramDeleted(GLuint program)
{
    // A program in use lives on until another is used; its name cannot come
    // back before then, so only forget it.
    if (m_program == program) {
        // Unknown rather than 0, because the context still holds the deleted program; a following
        // UseProgram(0) must be sent.
        m_program = kUnknown;
    }
}
