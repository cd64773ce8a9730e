#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "host/device/gl/gl_device.h"
#include "host/device/gl/gl_formats.h"
#include "host/device/gl/gl_programs.h"

namespace {

const void* Offset(GLintptr offset)
{
    return reinterpret_cast<const void*>(offset);
}

float Channel(uint32_t argb, int shift)
{
    return static_cast<float>((argb >> shift) & 0xFF) / 255.0f;
}

}  // namespace

// --- States -----------------------------------------------------------------------

void GlDevice::SetRenderState(uint32_t state, uint32_t value)
{
    if (m_states.SetRender(state, value)) {
        ++m_statesVersion;
    }
}

void GlDevice::SetStageState(uint32_t stage, uint32_t state, uint32_t value)
{
    if (m_states.SetStage(stage, state, value)) {
        ++m_statesVersion;
    }
}

void GlDevice::SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value)
{
    if (m_states.SetSampler(sampler, state, value) && sampler < m_samplers.size()) {
        ApplySampler(sampler);
    }
}

void GlDevice::ApplySampler(uint32_t sampler)
{
    if (m_context == nullptr) {
        return;
    }
    GLuint name = m_samplers[sampler];
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S,
                        GlAddressMode(m_states.Sampler(sampler, HostSamp::AddressU)));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T,
                        GlAddressMode(m_states.Sampler(sampler, HostSamp::AddressV)));
    bool magLinear = m_states.Sampler(sampler, HostSamp::MagFilter) >= HostFilter::Linear;
    bool minLinear = m_states.Sampler(sampler, HostSamp::MinFilter) >= HostFilter::Linear;
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minLinear ? GL_LINEAR : GL_NEAREST);
}

// Transforms only matter to a fixed-function vertex pipeline, which the
// device does not offer: programs take their matrices from the constants.
void GlDevice::SetTransform(uint32_t, const float*)
{
}

void GlDevice::SetTexture(uint32_t stage, HostTexture texture)
{
    if (stage < m_textures.size()) {
        m_textures[stage] = texture.id;
        ++m_statesVersion;
    }
}

void GlDevice::SetLayout(HostLayout layout)
{
    m_layout = layout.id;
    m_fvf = 0;
}

void GlDevice::SetVertexProgram(HostProgram program)
{
    m_vertexProgram = program.id;
}

void GlDevice::SetPretransformedFormat(uint32_t fvf)
{
    m_fvf = fvf;
    m_layout = 0;
}

void GlDevice::SetPixelProgram(HostProgram program)
{
    m_pixelProgram = program.id;
}

void GlDevice::SetStream(HostBuffer vertices, int offset, int stride)
{
    m_stream = vertices.id;
    m_streamOffset = offset;
    m_streamStride = stride;
}

void GlDevice::SetIndices(HostBuffer indices)
{
    m_indices = indices.id;
}

// --- Targets ------------------------------------------------------------------------

bool GlDevice::BindDrawTarget()
{
    auto key = std::make_pair(Target(), Depth());
    auto it = m_framebuffers.find(key);
    if (it == m_framebuffers.end()) {
        Object* colour = Find(Target(), Kind::Surface);
        if (colour == nullptr) {
            return false;
        }
        GLenum kind = 0;
        GLuint name = ColorAttachment(*colour, &kind);
        if (name == 0) {
            return false;
        }
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (kind == GL_RENDERBUFFER) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, name);
        } else {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        }
        Object* depth = Find(Depth(), Kind::Surface);
        if (depth != nullptr && depth->surfaceKind == SurfaceKind::Standalone) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      depth->native);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &framebuffer);
            return false;
        }
        it = m_framebuffers.emplace(key, framebuffer).first;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, it->second);
    const HostViewport& viewport = Viewport();
    glViewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
               static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
    return true;
}

// --- Pipeline -------------------------------------------------------------------------

void GlDevice::ApplyPipeline()
{
    if (m_states.Render(HostRs::AlphaBlendEnable) != 0) {
        glEnable(GL_BLEND);
        glBlendEquation(GlBlendEquation(m_states.Render(HostRs::BlendOp)));
        glBlendFunc(GlBlendFactor(m_states.Render(HostRs::SrcBlend)),
                    GlBlendFactor(m_states.Render(HostRs::DestBlend)));
    } else {
        glDisable(GL_BLEND);
    }
    bool depth = Depth() != 0 && m_states.Render(HostRs::ZEnable) != 0;
    if (depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GlCompareFunc(m_states.Render(HostRs::ZFunc)));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(m_states.Render(HostRs::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);
    // Targets keep their top row first, so a face wound clockwise on screen
    // is counter-clockwise to OpenGL: its front.
    switch (m_states.Render(HostRs::CullMode)) {
    case HostCull::Ccw:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case HostCull::Cw:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
    for (uint32_t unit = 0; unit < m_textures.size(); ++unit) {
        const Object* texture = Find(m_textures[unit], Kind::Texture);
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->native : 0);
        glBindSampler(unit, m_samplers[unit]);
    }
    glActiveTexture(GL_TEXTURE0);
}

GlDevice::LinkedProgram* GlDevice::CurrentProgram()
{
    GLuint vertexShader = m_pretransformedShader;
    if (m_vertexProgram != 0) {
        const Object* program = Find(m_vertexProgram, Kind::VertexProgram);
        if (program == nullptr) {
            return nullptr;
        }
        vertexShader = program->native;
    }
    GLuint pixelShader = m_fixedPixelShader;
    if (m_pixelProgram != 0) {
        const Object* program = Find(m_pixelProgram, Kind::PixelProgram);
        if (program == nullptr) {
            return nullptr;
        }
        pixelShader = program->native;
    }
    auto key = std::make_pair(m_vertexProgram, m_pixelProgram);
    auto it = m_programs.find(key);
    if (it != m_programs.end()) {
        return it->second.program != 0 ? &it->second : nullptr;
    }
    LinkedProgram linked;
    linked.program = GlLinkProgram(vertexShader, pixelShader);
    if (linked.program != 0) {
        GLuint p = linked.program;
        linked.viewport = glGetUniformLocation(p, "uViewport");
        linked.pixelFix = glGetUniformLocation(p, "uPixelFix");
        linked.vertexConstants = m_vertexProgram != 0 ? glGetUniformLocation(p, "c") : -1;
        linked.pixelConstants = m_pixelProgram != 0 ? glGetUniformLocation(p, "cp") : -1;
        linked.fogEnable = glGetUniformLocation(p, "uFogEnable");
        linked.fogColor = glGetUniformLocation(p, "uFogColor");
        linked.alphaTest = glGetUniformLocation(p, "uAlphaTest");
        linked.alphaFunc = glGetUniformLocation(p, "uAlphaFunc");
        linked.alphaRef = glGetUniformLocation(p, "uAlphaRef");
        linked.stage0 = glGetUniformLocation(p, "uStage0");
        linked.stage0b = glGetUniformLocation(p, "uStage0b");
        linked.stage1 = glGetUniformLocation(p, "uStage1");
        linked.stage1b = glGetUniformLocation(p, "uStage1b");
        linked.tFactor = glGetUniformLocation(p, "uTFactor");
        linked.specular = glGetUniformLocation(p, "uSpecularEnable");
        glUseProgram(p);
        const char* samplers[] = {"s0", "s1", "s2", "s3"};
        for (GLint unit = 0; unit < 4; ++unit) {
            glUniform1i(glGetUniformLocation(p, samplers[unit]), unit);
        }
    }
    it = m_programs.emplace(key, linked).first;
    return it->second.program != 0 ? &it->second : nullptr;
}

void GlDevice::ApplyUniforms(LinkedProgram& linked)
{
    glUseProgram(linked.program);
    if (linked.viewportSeen != m_viewportVersion) {
        linked.viewportSeen = m_viewportVersion;
        const HostViewport& viewport = Viewport();
        glUniform4f(linked.viewport, static_cast<float>(viewport.x), static_cast<float>(viewport.y),
                    static_cast<float>(viewport.width), static_cast<float>(viewport.height));
        glUniform2f(linked.pixelFix, 1.0f / static_cast<float>(viewport.width),
                    1.0f / static_cast<float>(viewport.height));
    }
    if (linked.vertexConstants >= 0 && linked.vertexConstantsSeen != m_vertexConstantsVersion) {
        linked.vertexConstantsSeen = m_vertexConstantsVersion;
        glUniform4fv(linked.vertexConstants, ProgramInterface::kVertexConstants, VertexConstants());
    }
    if (linked.pixelConstants >= 0 && linked.pixelConstantsSeen != m_pixelConstantsVersion) {
        linked.pixelConstantsSeen = m_pixelConstantsVersion;
        glUniform4fv(linked.pixelConstants, ProgramInterface::kPixelConstants, PixelConstants());
    }
    if (linked.statesSeen == m_statesVersion) {
        return;
    }
    linked.statesSeen = m_statesVersion;
    const HostStateTable& s = m_states;
    glUniform1i(linked.fogEnable, s.Render(HostRs::FogEnable) != 0 ? 1 : 0);
    uint32_t fog = s.Render(HostRs::FogColor);
    glUniform3f(linked.fogColor, Channel(fog, 16), Channel(fog, 8), Channel(fog, 0));
    glUniform1i(linked.alphaTest, s.Render(HostRs::AlphaTestEnable) != 0 ? 1 : 0);
    glUniform1i(linked.alphaFunc, static_cast<GLint>(s.Render(HostRs::AlphaFunc)));
    glUniform1f(linked.alphaRef, static_cast<float>(s.Render(HostRs::AlphaRef) & 0xFF));
    auto stage = [&](GLint ops, GLint more, uint32_t index) {
        glUniform4i(ops, static_cast<GLint>(s.Stage(index, HostTss::ColorOp)),
                    static_cast<GLint>(s.Stage(index, HostTss::ColorArg1)),
                    static_cast<GLint>(s.Stage(index, HostTss::ColorArg2)),
                    static_cast<GLint>(s.Stage(index, HostTss::AlphaOp)));
        const Object* texture = Find(m_textures[index], Kind::Texture);
        bool bound = texture != nullptr && texture->native != 0;
        glUniform4i(more, static_cast<GLint>(s.Stage(index, HostTss::AlphaArg1)),
                    static_cast<GLint>(s.Stage(index, HostTss::AlphaArg2)), bound ? 1 : 0, 0);
    };
    stage(linked.stage0, linked.stage0b, 0);
    stage(linked.stage1, linked.stage1b, 1);
    uint32_t factor = s.Render(HostRs::TextureFactor);
    glUniform4f(linked.tFactor, Channel(factor, 16), Channel(factor, 8), Channel(factor, 0),
                Channel(factor, 24));
    glUniform1i(linked.specular, s.Render(HostRs::SpecularEnable) != 0 ? 1 : 0);
}

// The value a disabled input reads, set only when it changes.
void GlDevice::SetCurrentAttrib(GLuint location, const std::array<float, 4>& value)
{
    if (m_currentAttribs[location] != value) {
        m_currentAttribs[location] = value;
        glVertexAttrib4f(location, value[0], value[1], value[2], value[3]);
    }
}

bool GlDevice::SetupInputs(GLintptr offset, int stride)
{
    for (GLuint location = 0; location < ProgramInterface::kVertexInputs; ++location) {
        glDisableVertexAttribArray(location);
        SetCurrentAttrib(location, {0.0f, 0.0f, 0.0f, 1.0f});
    }
    if (m_vertexProgram != 0) {
        const Object* layout = Find(m_layout, Kind::Layout);
        if (layout == nullptr) {
            return false;
        }
        for (const HostVertexElement& element : layout->elements) {
            glEnableVertexAttribArray(element.location);
            glVertexAttribPointer(element.location, element.components, GL_FLOAT, GL_FALSE, stride,
                                  Offset(offset + element.offset));
        }
        return true;
    }
    if ((m_fvf & HostFvf::XyzRhw) == 0) {
        return false;
    }
    GLintptr at = offset;
    glEnableVertexAttribArray(kGlAttrPosition);
    glVertexAttribPointer(kGlAttrPosition, 4, GL_FLOAT, GL_FALSE, stride, Offset(at));
    at += 16;
    if ((m_fvf & HostFvf::Diffuse) != 0) {
        glEnableVertexAttribArray(kGlAttrDiffuse);
        glVertexAttribPointer(kGlAttrDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(at));
        at += 4;
    } else {
        SetCurrentAttrib(kGlAttrDiffuse, {1.0f, 1.0f, 1.0f, 1.0f});
    }
    if ((m_fvf & HostFvf::Specular) != 0) {
        glEnableVertexAttribArray(kGlAttrSpecular);
        glVertexAttribPointer(kGlAttrSpecular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(at));
        at += 4;
    } else {
        SetCurrentAttrib(kGlAttrSpecular, {0.0f, 0.0f, 0.0f, 0.0f});
    }
    uint32_t sets = (m_fvf & HostFvf::TexCountMask) >> HostFvf::TexCountShift;
    if (sets >= 1) {
        glEnableVertexAttribArray(kGlAttrTex0);
        glVertexAttribPointer(kGlAttrTex0, 2, GL_FLOAT, GL_FALSE, stride, Offset(at));
        glEnableVertexAttribArray(kGlAttrTex1);
        glVertexAttribPointer(kGlAttrTex1, 2, GL_FLOAT, GL_FALSE, stride,
                              Offset(sets >= 2 ? at + 8 : at));
    }
    return true;
}

GLintptr GlDevice::UploadStream(GLuint buffer, GLenum target, size_t* used, const void* data,
                                size_t size)
{
    glBindBuffer(target, buffer);
    const size_t rounded = (size + 15) & ~size_t{15};
    if (*used + rounded > kStreamBytes) {
        glBufferData(target, static_cast<GLsizeiptr>(std::max(kStreamBytes, rounded)), nullptr,
                     GL_STREAM_DRAW);
        *used = 0;
    }
    const GLintptr at = static_cast<GLintptr>(*used);
    void* memory = glMapBufferRange(target, at, static_cast<GLsizeiptr>(size),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                        GL_MAP_UNSYNCHRONIZED_BIT);
    if (memory != nullptr) {
        std::memcpy(memory, data, size);
        glUnmapBuffer(target);
    }
    // A buffer larger than the stream is used once, then orphaned again.
    *used = rounded > kStreamBytes ? kStreamBytes : *used + rounded;
    return at;
}

// --- Drawing ----------------------------------------------------------------------------

void GlDevice::Clear(uint32_t flags, uint32_t argb, float z)
{
    if (!Usable() || !BindDrawTarget()) {
        return;
    }
    GLbitfield mask = 0;
    if ((flags & HostClear::Target) != 0) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24));
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & HostClear::Depth) != 0 && Depth() != 0) {
        glDepthMask(GL_TRUE);
        glClearDepth(static_cast<double>(z));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask == 0) {
        return;
    }
    const HostViewport& viewport = Viewport();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
              static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}

void GlDevice::DrawUser(uint32_t type, int primitives, const void* vertices, int stride)
{
    int count = HostPrimVertexCount(type, primitives);
    if (!Usable() || count <= 0 || stride <= 0 || vertices == nullptr || !BindDrawTarget()) {
        return;
    }
    LinkedProgram* linked = CurrentProgram();
    if (linked == nullptr) {
        return;
    }
    ApplyPipeline();
    ApplyUniforms(*linked);
    glBindVertexArray(m_vao);
    GLintptr at = UploadStream(m_streamVertices, GL_ARRAY_BUFFER, &m_streamVerticesUsed, vertices,
                               static_cast<size_t>(count) * stride);
    if (SetupInputs(at, stride)) {
        glDrawArrays(GlPrimitiveMode(type), 0, count);
    }
}

void GlDevice::DrawUserIndexed(uint32_t type, int minIndex, int vertexCount, int primitives,
                               const uint16_t* indices, const void* vertices, int stride)
{
    int indexCount = HostPrimVertexCount(type, primitives);
    if (!Usable() || indexCount <= 0 || vertexCount <= 0 || minIndex < 0 || stride <= 0 ||
        indices == nullptr || vertices == nullptr || !BindDrawTarget()) {
        return;
    }
    LinkedProgram* linked = CurrentProgram();
    if (linked == nullptr) {
        return;
    }
    ApplyPipeline();
    ApplyUniforms(*linked);
    glBindVertexArray(m_vao);
    GLintptr vertexAt =
        UploadStream(m_streamVertices, GL_ARRAY_BUFFER, &m_streamVerticesUsed, vertices,
                     static_cast<size_t>(minIndex + vertexCount) * stride);
    GLintptr indexAt = UploadStream(m_streamIndices, GL_ELEMENT_ARRAY_BUFFER, &m_streamIndicesUsed,
                                    indices, static_cast<size_t>(indexCount) * 2);
    if (SetupInputs(vertexAt, stride)) {
        glDrawElements(GlPrimitiveMode(type), indexCount, GL_UNSIGNED_SHORT, Offset(indexAt));
    }
}

// The vertex range (minimum index, count) only helps hardware that fetches
// ahead; OpenGL needs no hint.
void GlDevice::DrawIndexed(uint32_t type, int baseVertex, int, int, int startIndex,
                           int primitives)
{
    int indexCount = HostPrimVertexCount(type, primitives);
    const Object* vertices = Find(m_stream, Kind::Buffer);
    const Object* indices = Find(m_indices, Kind::Buffer);
    if (!Usable() || indexCount <= 0 || vertices == nullptr || indices == nullptr ||
        m_streamStride <= 0 || startIndex < 0 ||
        static_cast<size_t>(startIndex + indexCount) * 2 > indices->bytes.size() ||
        !BindDrawTarget()) {
        return;
    }
    LinkedProgram* linked = CurrentProgram();
    if (linked == nullptr) {
        return;
    }
    ApplyPipeline();
    ApplyUniforms(*linked);
    glBindVertexArray(m_vao);
    GLintptr vertexAt = 0;
    GLintptr indexAt = 0;
    if (vertices->native != 0) {
        glBindBuffer(GL_ARRAY_BUFFER, vertices->native);
    } else {
        vertexAt = UploadStream(m_streamVertices, GL_ARRAY_BUFFER, &m_streamVerticesUsed,
                                vertices->bytes.data(), vertices->bytes.size());
    }
    if (indices->native != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->native);
    } else {
        indexAt = UploadStream(m_streamIndices, GL_ELEMENT_ARRAY_BUFFER, &m_streamIndicesUsed,
                               indices->bytes.data(), indices->bytes.size());
    }
    if (SetupInputs(vertexAt + m_streamOffset, m_streamStride)) {
        glDrawElementsBaseVertex(GlPrimitiveMode(type), indexCount, GL_UNSIGNED_SHORT,
                                 Offset(indexAt + static_cast<GLintptr>(startIndex) * 2),
                                 baseVertex);
    }
}

bool GlDevice::Present()
{
    Object* back = Find(BackBuffer().id, Kind::Surface);
    if (!Usable() || back == nullptr) {
        return false;
    }
    int width = 0;
    int height = 0;
    auto* window = static_cast<SDL_Window*>(m_window);
    SDL_GL_GetDrawableSize(window, &width, &height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_presentFramebuffer);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              back->native);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    // Turned over: the back buffer's top row is its first.
    bool sameSize = width == back->width && height == back->height;
    glBlitFramebuffer(0, 0, back->width, back->height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(window);
    return true;
}
