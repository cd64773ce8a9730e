/*
 * Turns device states, targets and draw calls into OpenGL calls. A draw sends waiting triangles,
 * binds its target, finds or links a program, applies pipeline state and uniforms, points the
 * vertex inputs and then issues the GL draw. Triangle lists drawn without programs gather in
 * m_waiting, and a draw that joins them skips that setup. Setters whose value the waiting
 * triangles depend on therefore call FlushDraws, and GL state used by the batch must not change
 * before it runs. Version counters tell each linked program which of its uniforms are stale.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "host/device/gl/gl_device.h"
#include "host/device/gl/gl_formats.h"
#include "host/device/gl/gl_programs.h"

namespace {

// With a buffer bound, OpenGL reads the pointer argument of an indexed draw as a byte offset into
// that buffer, so the number is only retyped here and is not an address to follow.
const void* Offset(GLintptr offset)
{
    return reinterpret_cast<const void*>(offset);
}

// Picks one byte of a packed colour and scales it to 0..1. Shift 24 is alpha, 16 red, 8 green and
// 0 blue, so 0xFF8000 with shift 8 gives 0x80, which is 128 / 255 or about 0.502.
float Channel(uint32_t argb, int shift)
{
    return static_cast<float>((argb >> shift) & 0xFF) / 255.0f;
}

// Sets a uniform of one to four ints or floats when its value differs from
// the one last sent; a uniform the program does not have is skipped.
template <class T, size_t N>
void SendUniform(GLint location, GlKnown<T, N>& sent, const std::array<T, N>& value)
{
    // glUniform writes to the program in use, so ApplyUniforms must have called UseProgram first.
    // The remembered values live in each LinkedProgram because GL keeps uniform values per
    // program.
    if (location < 0 || !sent.Update(value)) {
        return;
    }
    // T and N come from the GlKnown argument, which lets callers pass a braced list as the value.
    // Ints can have one or four components; a different count stops the build.
    if constexpr (std::is_same_v<T, GLint>) {
        if constexpr (N == 1) {
            glUniform1iv(location, 1, value.data());
        } else {
            static_assert(N == 4);
            glUniform4iv(location, 1, value.data());
        }
    } else {
        if constexpr (N == 1) {
            glUniform1fv(location, 1, value.data());
        } else if constexpr (N == 2) {
            glUniform2fv(location, 1, value.data());
        } else if constexpr (N == 3) {
            glUniform3fv(location, 1, value.data());
        } else {
            glUniform4fv(location, 1, value.data());
        }
    }
}

// The alignment need not be a power of two, since vertex strides are passed: 100 with a stride of
// 28 gives 127 / 28 = 4, then 112. It must not be zero, which the draw calls ensure by refusing
// strides of zero or less.
size_t RoundUp(size_t value, size_t align)
{
    return (value + align - 1) / align * align;
}

// The lowest and highest index of `count` indices.
std::pair<uint16_t, uint16_t> IndexSpan(const uint8_t* bytes, int count)
{
    // The start values are reversed so that the first index replaces both. Indices 5, 2, 9 give
    // {2, 9}; a count of zero would return {0xFFFF, 0}, but DrawIndexed refuses such draws
    // beforehand.
    uint16_t low = 0xFFFF;
    uint16_t high = 0;
    for (int i = 0; i < count; ++i) {
        uint16_t index = 0;
        // Copied byte by byte because a byte pointer promises no alignment for 16-bit reads.
        std::memcpy(&index, bytes + static_cast<size_t>(i) * 2, 2);
        low = std::min(low, index);
        high = std::max(high, index);
    }
    return {low, high};
}

}  // namespace

// --- States -----------------------------------------------------------------------

void GlDevice::SetRenderState(uint32_t state, uint32_t value)
{
    // The table already holds the new value when the batch is sent. That does not disturb the
    // batch, because FlushDraws reads nothing from the table and the GL state was applied when the
    // batch was opened.
    if (m_states.SetRender(state, value)) {
        FlushDraws();
        // ApplyUniforms compares this counter with the one each program last saw, so a program
        // that is not in use now still picks the change up when it is next drawn with.
        ++m_statesVersion;
    }
}

void GlDevice::SetStageState(uint32_t stage, uint32_t state, uint32_t value)
{
    if (m_states.SetStage(stage, state, value)) {
        FlushDraws();
        ++m_statesVersion;
    }
}

void GlDevice::SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value)
{
    // The state table takes the value first; the bound on m_samplers then keeps ApplySampler from
    // indexing past the sampler objects.
    if (m_states.SetSampler(sampler, state, value) && sampler < m_samplers.size()) {
        // Unlike render states, sampler parameters go to GL at once, so the waiting triangles have
        // to be drawn before ApplySampler or they would be filtered and wrapped in the new way.
        FlushDraws();
        ApplySampler(sampler);
    }
}

// Sends four parameters again whichever one changed, reading them from m_states. With no context
// it does nothing and the values stay in the table.
void GlDevice::ApplySampler(uint32_t sampler)
{
    if (m_context == nullptr) {
        return;
    }
    const int unit = static_cast<int>(sampler);
    GLuint name = m_samplers[sampler];
    m_gl.SamplerParameter(unit, name, GL_TEXTURE_WRAP_S,
                          GlAddressMode(m_states.Sampler(sampler, HostSamp::AddressU)));
    m_gl.SamplerParameter(unit, name, GL_TEXTURE_WRAP_T,
                          GlAddressMode(m_states.Sampler(sampler, HostSamp::AddressV)));
    // The comparison is by order, so a filter value above Linear also counts as linear.
    bool magLinear = m_states.Sampler(sampler, HostSamp::MagFilter) >= HostFilter::Linear;
    bool minLinear = m_states.Sampler(sampler, HostSamp::MinFilter) >= HostFilter::Linear;
    m_gl.SamplerParameter(unit, name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    // Neither minifying choice uses mipmaps, so sampling reads the base level alone.
    m_gl.SamplerParameter(unit, name, GL_TEXTURE_MIN_FILTER, minLinear ? GL_LINEAR : GL_NEAREST);
}

// Transforms only matter to a fixed-function vertex pipeline, which the
// device does not offer: programs take their matrices from the constants.
void GlDevice::SetTransform(uint32_t, const float*)
{
}

void GlDevice::SetTexture(uint32_t stage, HostTexture texture)
{
    if (stage < m_textures.size() && m_textures[stage] != texture.id) {
        FlushDraws();
        m_textures[stage] = texture.id;
        // The stage uniforms carry a flag for whether a texture is bound, so a texture change
        // makes them stale just as a state change does.
        ++m_statesVersion;
    }
}

// A layout and a pre-transformed format replace each other: setting one zeroes the other. The test
// on m_fvf catches the case where the same layout is set again after a format was in force.
void GlDevice::SetLayout(HostLayout layout)
{
    if (m_layout != layout.id || m_fvf != 0) {
        FlushDraws();
        m_layout = layout.id;
        m_fvf = 0;
    }
}

// No version is raised here, because each linked program keeps its own record of the uniforms it
// has seen and CurrentProgram looks the pair up again at the next full setup.
void GlDevice::SetVertexProgram(HostProgram program)
{
    if (m_vertexProgram != program.id) {
        FlushDraws();
        m_vertexProgram = program.id;
    }
}

void GlDevice::SetPretransformedFormat(uint32_t fvf)
{
    if (m_fvf != fvf || m_layout != 0) {
        FlushDraws();
        m_fvf = fvf;
        m_layout = 0;
    }
}

void GlDevice::SetPixelProgram(HostProgram program)
{
    if (m_pixelProgram != program.id) {
        FlushDraws();
        m_pixelProgram = program.id;
    }
}

// No flush is needed: waiting triangles were copied from the caller's memory and are drawn from
// m_streamVertices, so they do not read this stream. DrawIndexed uses these values, and it flushes
// by itself.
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

void GlDevice::ViewportChanged()
{
    // The GL viewport is still the old one at this point, since BindDrawTarget sets it, so the
    // waiting triangles are drawn where they were meant to be.
    FlushDraws();
    ++m_viewportVersion;
}

// Finds or builds the framebuffer for the current pair of colour target and depth surface, binds
// it and sets the viewport and depth range. It returns false when there is no usable colour target
// or the framebuffer is incomplete, and the callers then drop the draw or clear.
bool GlDevice::BindDrawTarget()
{
    auto key = std::make_pair(Target(), Depth());
    // A framebuffer name of zero means none is current, so the key is trusted only beside a
    // non-zero name.
    if (m_drawFramebuffer == 0 || m_drawKey != key) {
        auto it = m_framebuffers.find(key);
        if (it == m_framebuffers.end()) {
            Object* colour = Find(Target(), Kind::Surface);
            if (colour == nullptr) {
                return false;
            }
            GLuint name = ColorTexture(*colour);
            if (name == 0) {
                return false;
            }
            GLuint framebuffer = 0;
            glGenFramebuffers(1, &framebuffer);
            m_gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
            Object* depth = Find(Depth(), Kind::Surface);
            // Depth surfaces of another kind are not attached. The framebuffer then has no depth
            // buffer, and OpenGL lets fragments pass the depth test.
            if (depth != nullptr && depth->surfaceKind == SurfaceKind::Standalone) {
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                                       depth->native, 0);
            }
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
                glDeleteFramebuffers(1, &framebuffer);
                // GL may hand a deleted name out again for a new framebuffer, so the binding state
                // kept in m_gl is told that this one is gone. Nothing is stored in m_framebuffers,
                // so the next draw tries again.
                m_gl.FramebufferDeleted(framebuffer);
                return false;
            }
            it = m_framebuffers.emplace(key, framebuffer).first;
        }
        m_drawKey = key;
        m_drawFramebuffer = it->second;
    }
    // Done on a cache hit too, because other work may have bound another framebuffer since the
    // last draw, and the viewport can change while the targets stay the same.
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFramebuffer);
    const HostViewport& viewport = Viewport();
    m_gl.Viewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
                  static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    m_gl.DepthRange(viewport.minZ, viewport.maxZ);
    return true;
}

// --- Pipeline -------------------------------------------------------------------------

void GlDevice::ApplyPipeline()
{
    const bool blend = m_states.Render(HostRs::AlphaBlendEnable) != 0;
    m_gl.Enable(GL_BLEND, blend);
    if (blend) {
        m_gl.BlendEquation(GlBlendEquation(m_states.Render(HostRs::BlendOp)));
        m_gl.BlendFunc(GlBlendFactor(m_states.Render(HostRs::SrcBlend)),
                       GlBlendFactor(m_states.Render(HostRs::DestBlend)));
    }
    // Without a depth surface the test is switched off whatever the state says. Depth writes stop
    // with it, since OpenGL writes no depth while the test is disabled, regardless of the mask set
    // below.
    const bool depth = Depth() != 0 && m_states.Render(HostRs::ZEnable) != 0;
    m_gl.Enable(GL_DEPTH_TEST, depth);
    if (depth) {
        m_gl.DepthFunc(GlCompareFunc(m_states.Render(HostRs::ZFunc)));
    }
    m_gl.DepthMask(m_states.Render(HostRs::ZWriteEnable) != 0);
    // Targets keep their top row first, so a face wound clockwise on screen
    // is counter-clockwise to OpenGL (the context's front face): its front.
    switch (m_states.Render(HostRs::CullMode)) {
    case HostCull::Ccw:
        m_gl.Enable(GL_CULL_FACE, true);
        m_gl.CullFace(GL_BACK);
        break;
    case HostCull::Cw:
        m_gl.Enable(GL_CULL_FACE, true);
        m_gl.CullFace(GL_FRONT);
        break;
    default:
        m_gl.Enable(GL_CULL_FACE, false);
        break;
    }
    // Clear may have left the scissor on, and a draw must not be cut to that old rectangle.
    m_gl.Enable(GL_SCISSOR_TEST, false);
    for (uint32_t unit = 0; unit < m_textures.size(); ++unit) {
        const Object* texture = Find(m_textures[unit], Kind::Texture);
        // Units without a texture get name 0, so a texture from an earlier draw is not sampled by
        // mistake. The unit numbers match the ones CurrentProgram gives to samplers s0 to s3.
        m_gl.BindTexture(static_cast<int>(unit), texture != nullptr ? texture->native : 0);
        m_gl.BindSampler(static_cast<int>(unit), m_samplers[unit]);
    }
}

// Returns the linked program for the current shaders, linking it on first use, or nullptr when the
// draw cannot be made. An id of zero selects a built-in shader: the pre-transformed one for
// vertices, and the fixed or the modulate one for pixels.
GlDevice::LinkedProgram* GlDevice::CurrentProgram()
{
    GLuint vertexShader = m_pretransformedShader;
    if (m_vertexProgram != 0) {
        const Object* program = Find(m_vertexProgram, Kind::VertexProgram);
        if (program == nullptr || program->native == 0) {
            return nullptr;
        }
        vertexShader = program->native;
    }
    GLuint pixelShader = m_fixedPixelShader;
    uint32_t pixelKey = m_pixelProgram;
    if (m_pixelProgram != 0) {
        const Object* program = Find(m_pixelProgram, Kind::PixelProgram);
        if (program == nullptr || program->native == 0) {
            return nullptr;
        }
        pixelShader = program->native;
    } else if (StagesModulateTexture()) {
        pixelShader = m_modulatePixelShader;
        // The modulate shader shares pixel id 0 with the fixed one, so it needs a key of its own.
        // That key must differ from the ids of real pixel programs, or the map would return the
        // wrong program.
        pixelKey = kModulateProgramKey;
    }
    auto key = std::make_pair(m_vertexProgram, pixelKey);
    auto it = m_programs.find(key);
    if (it != m_programs.end()) {
        // An entry with program 0 records a link that failed, so that pair is refused at once
        // instead of being linked again on each draw.
        return it->second.program != 0 ? &it->second : nullptr;
    }
    LinkedProgram linked;
    linked.program = LinkCurrent(vertexShader, pixelShader);
    if (linked.program != 0) {
        GLuint p = linked.program;
        linked.viewport = glGetUniformLocation(p, "uViewport");
        linked.pixelFix = glGetUniformLocation(p, "uPixelFix");
        // The built-in shaders take no constants, and -1 makes ApplyUniforms skip them.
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
        // glUniform1i writes to the program in use, so this must come before the sampler loop.
        // Sampler units do not change later, which is why they are set once here; a sampler
        // missing from the program gives location -1, which GL ignores.
        m_gl.UseProgram(p);
        const char* samplers[] = {"s0", "s1", "s2", "s3"};
        for (GLint unit = 0; unit < 4; ++unit) {
            glUniform1i(glGetUniformLocation(p, samplers[unit]), unit);
        }
    }
    // Stored even when linking failed, with program 0, to keep the failure from being repeated.
    it = m_programs.emplace(key, linked).first;
    return it->second.program != 0 ? &it->second : nullptr;
}

// Tells whether the fixed stages amount to texture times diffuse for both colour and alpha, which
// the shorter modulate shader can do. Stage 0 must modulate and stage 1 must be disabled. Texture
// with Current qualifies in either order, while Texture with Texture does not.
bool GlDevice::StagesModulateTexture() const
{
    const HostStateTable& s = m_states;
    // In stage 0 the current colour is the diffuse colour; multiplication
    // takes its arguments in either order to the same bits.
    auto diffuse = [](uint32_t a) { return a == HostTa::Diffuse || a == HostTa::Current; };
    auto textureAndDiffuse = [&](uint32_t a, uint32_t b) {
        return (a == HostTa::Texture && diffuse(b)) || (diffuse(a) && b == HostTa::Texture);
    };
    if (s.Stage(0, HostTss::ColorOp) != HostTop::Modulate ||
        s.Stage(0, HostTss::AlphaOp) != HostTop::Modulate ||
        s.Stage(1, HostTss::ColorOp) != HostTop::Disable ||
        !textureAndDiffuse(s.Stage(0, HostTss::ColorArg1), s.Stage(0, HostTss::ColorArg2)) ||
        !textureAndDiffuse(s.Stage(0, HostTss::AlphaArg1), s.Stage(0, HostTss::AlphaArg2))) {
        return false;
    }
    const Object* texture = Find(m_textures[0], Kind::Texture);
    // Without a texture the general fixed shader is used, as it is told through uStage0b whether
    // one is bound.
    return texture != nullptr && texture->native != 0;
}

// Tries the program cache first, keyed by the two shader texts, and links from shaders when that
// fails. Shaders without a recorded text bypass the cache in both directions. Returns 0 when a
// shader or the link fails.
GLuint GlDevice::LinkCurrent(GLuint vertexShader, GLuint pixelShader)
{
    auto vertexText = m_shaderTexts.find(vertexShader);
    auto pixelText = m_shaderTexts.find(pixelShader);
    const bool kept = m_programCache.Enabled() && vertexText != m_shaderTexts.end() &&
                      pixelText != m_shaderTexts.end();
    if (kept) {
        GLuint program = glCreateProgram();
        if (m_programCache.Load(program, vertexText->second, pixelText->second)) {
            return program;
        }
        // A refused load leaves an empty program object, which is deleted because GlLinkProgram
        // returns one of its own.
        glDeleteProgram(program);
    }
    // Linking needs the shaders themselves, compiled and checked.
    if (m_vertexProgram != 0) {
        vertexShader = CheckedShader(m_vertexProgram, Kind::VertexProgram);
    }
    if (m_pixelProgram != 0) {
        pixelShader = CheckedShader(m_pixelProgram, Kind::PixelProgram);
    }
    if (vertexShader == 0 || pixelShader == 0) {
        return 0;
    }
    GLuint program = GlLinkProgram(vertexShader, pixelShader);
    if (program != 0 && kept) {
        m_programCache.Store(program, vertexText->second, pixelText->second);
    }
    return program;
}

// Marks a run of registers as changed. If the counter goes from 7 to 8 for registers 10 to 13,
// those four hold 8 and a program that last saw 7 sends them. The run must lie inside the register
// array. No flush is needed, since waiting triangles use no vertex program.
void GlDevice::VertexConstantsChanged(int first, int count)
{
    ++m_vertexConstantsVersion;
    std::fill_n(m_constantVersions.begin() + first, count, m_vertexConstantsVersion);
}

// Brings the program's uniforms up to date by comparing its seen versions with the device's
// counters. A version is recorded as soon as its group is handled, so drawing again without a
// change sends nothing from that group.
void GlDevice::ApplyUniforms(LinkedProgram& linked)
{
    m_gl.UseProgram(linked.program);
    if (linked.viewportSeen != m_viewportVersion) {
        linked.viewportSeen = m_viewportVersion;
        const HostViewport& viewport = Viewport();
        const auto width = static_cast<float>(viewport.width);
        const auto height = static_cast<float>(viewport.height);
        SendUniform(linked.viewport, linked.sentViewport,
                    {static_cast<float>(viewport.x), static_cast<float>(viewport.y), width, height});
        // The size of one pixel as a fraction of the viewport: 640 by 480 gives 1/640 and 1/480.
        SendUniform(linked.pixelFix, linked.sentPixelFix, {1.0f / width, 1.0f / height});
    }
    ApplyVertexConstants(linked);
    if (linked.pixelConstants >= 0 && linked.pixelConstantsSeen != m_pixelConstantsVersion) {
        linked.pixelConstantsSeen = m_pixelConstantsVersion;
        glUniform4fv(linked.pixelConstants, ProgramInterface::kPixelConstants, PixelConstants());
    }
    if (linked.statesSeen != m_statesVersion) {
        linked.statesSeen = m_statesVersion;
        ApplyStageUniforms(linked);
    }
}

// Only the registers changed since the program last saw them, as one range
// from the first to the last. A new program holds zeros, as do registers
// never set.
void GlDevice::ApplyVertexConstants(LinkedProgram& linked)
{
    if (linked.vertexConstants < 0 || linked.vertexConstantsSeen == m_vertexConstantsVersion) {
        return;
    }
    // Starting past the end, with last at -1, describes an empty range until a changed register is
    // found.
    int first = ProgramInterface::kVertexConstants;
    int last = -1;
    for (int r = 0; r < ProgramInterface::kVertexConstants; ++r) {
        // Two distant changes widen the range: registers 3 and 90 send 3 to 90, 88 in all. The
        // unchanged ones between are sent again with the values they already have.
        if (m_constantVersions[r] > linked.vertexConstantsSeen) {
            first = std::min(first, r);
            last = r;
        }
    }
    linked.vertexConstantsSeen = m_vertexConstantsVersion;
    // The counter can move without a register being marked, as when a change covers no registers.
    if (last < first) {
        return;
    }
    if (linked.constantLocations.empty()) {
        // -2 means the location has not been asked for, which keeps it apart from -1, GL's answer
        // for a register the program lacks. Each starting register is looked up at most once per
        // program.
        linked.constantLocations.assign(ProgramInterface::kVertexConstants, -2);
        linked.constantLocations[0] = linked.vertexConstants;
    }
    GLint& location = linked.constantLocations[first];
    if (location == -2) {
        const std::string name = "c[" + std::to_string(first) + "]";
        location = glGetUniformLocation(linked.program, name.c_str());
    }
    // Registers past the ones the program reads have no location.
    if (location >= 0) {
        // The range may run past the registers the program uses; GL ignores array elements beyond
        // the last active one.
        glUniform4fv(location, last - first + 1, VertexConstants() + first * 4);
    }
}

// Sends the fog, alpha test, texture stage and specular states that the fixed pixel work depends
// on. It runs after any state change, and SendUniform then drops the values that are the same as
// before.
void GlDevice::ApplyStageUniforms(LinkedProgram& linked)
{
    const HostStateTable& s = m_states;
    SendUniform(linked.fogEnable, linked.sentFogEnable,
                {s.Render(HostRs::FogEnable) != 0 ? 1 : 0});
    uint32_t fog = s.Render(HostRs::FogColor);
    SendUniform(linked.fogColor, linked.sentFogColor,
                {Channel(fog, 16), Channel(fog, 8), Channel(fog, 0)});
    SendUniform(linked.alphaTest, linked.sentAlphaTest,
                {s.Render(HostRs::AlphaTestEnable) != 0 ? 1 : 0});
    SendUniform(linked.alphaFunc, linked.sentAlphaFunc,
                {static_cast<GLint>(s.Render(HostRs::AlphaFunc))});
    // Sent on the 0 to 255 scale and not divided like the colours, so the shader has to compare
    // alpha on that scale.
    SendUniform(linked.alphaRef, linked.sentAlphaRef,
                {static_cast<float>(s.Render(HostRs::AlphaRef) & 0xFF)});
    // Packs one stage into two int vectors: colour operation, its two arguments and the alpha
    // operation in the first; the alpha arguments and the texture flag in the second, whose last
    // component is unused.
    auto stage = [&](GLint ops, GlKnown<GLint, 4>& sentOps, GLint more,
                     GlKnown<GLint, 4>& sentMore, uint32_t index) {
        SendUniform(ops, sentOps,
                    {static_cast<GLint>(s.Stage(index, HostTss::ColorOp)),
                     static_cast<GLint>(s.Stage(index, HostTss::ColorArg1)),
                     static_cast<GLint>(s.Stage(index, HostTss::ColorArg2)),
                     static_cast<GLint>(s.Stage(index, HostTss::AlphaOp))});
        const Object* texture = Find(m_textures[index], Kind::Texture);
        bool bound = texture != nullptr && texture->native != 0;
        SendUniform(more, sentMore,
                    {static_cast<GLint>(s.Stage(index, HostTss::AlphaArg1)),
                     static_cast<GLint>(s.Stage(index, HostTss::AlphaArg2)), bound ? 1 : 0, 0});
    };
    stage(linked.stage0, linked.sentStage0, linked.stage0b, linked.sentStage0b, 0);
    stage(linked.stage1, linked.sentStage1, linked.stage1b, linked.sentStage1b, 1);
    uint32_t factor = s.Render(HostRs::TextureFactor);
    SendUniform(linked.tFactor, linked.sentTFactor,
                {Channel(factor, 16), Channel(factor, 8), Channel(factor, 0), Channel(factor, 24)});
    SendUniform(linked.specular, linked.sentSpecular,
                {s.Render(HostRs::SpecularEnable) != 0 ? 1 : 0});
}

// Points the vertex inputs at a buffer, starting at the given byte offset, and gives fixed values
// to inputs the vertices lack. With a vertex program the layout lists the elements; without one
// the format flags give the order. Returns false, leaving the draw to be skipped, when there is no
// layout or the format has no pre-transformed position.
bool GlDevice::SetupInputs(GLuint buffer, GLintptr offset, int stride)
{
    using Value = std::array<float, 4>;
    std::array<bool, ProgramInterface::kVertexInputs> fed{};
    // What a disabled input reads.
    std::array<Value, ProgramInterface::kVertexInputs> values;
    values.fill({0.0f, 0.0f, 0.0f, 1.0f});
    auto feed = [&](GLuint location, GLint size, GLenum type, bool normalized, GLintptr at) {
        m_gl.InputPointer(location, buffer, size, type, normalized, stride, at);
        fed[location] = true;
    };
    if (m_vertexProgram != 0) {
        const Object* layout = Find(m_layout, Kind::Layout);
        if (layout == nullptr) {
            return false;
        }
        for (const HostVertexElement& element : layout->elements) {
            feed(element.location, element.components, GL_FLOAT, false, offset + element.offset);
        }
    } else {
        if ((m_fvf & HostFvf::XyzRhw) == 0) {
            return false;
        }
        // The fields lie one after another, so each absent one moves the rest forward. With both
        // colours and two coordinate sets, diffuse is at 16, specular at 20 and the sets at 24 and
        // 32; without specular the sets start at 20.
        GLintptr at = offset;
        feed(kGlAttrPosition, 4, GL_FLOAT, false, at);
        at += 16;
        if ((m_fvf & HostFvf::Diffuse) != 0) {
            // GL_BGRA with normalised bytes reads a packed ARGB colour from little-endian memory
            // into red, green, blue, alpha order, each 0 to 1.
            feed(kGlAttrDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, true, at);
            at += 4;
        } else {
            // White leaves a texture unchanged when multiplied by it, where the default of black
            // would blank it out.
            values[kGlAttrDiffuse] = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        if ((m_fvf & HostFvf::Specular) != 0) {
            feed(kGlAttrSpecular, GL_BGRA, GL_UNSIGNED_BYTE, true, at);
            at += 4;
        } else {
            values[kGlAttrSpecular] = {0.0f, 0.0f, 0.0f, 0.0f};
        }
        uint32_t sets = (m_fvf & HostFvf::TexCountMask) >> HostFvf::TexCountShift;
        if (sets >= 1) {
            feed(kGlAttrTex0, 2, GL_FLOAT, false, at);
            // With a single set, the second input reads the same coordinates as the first, so
            // stage 1 can still sample.
            feed(kGlAttrTex1, 2, GL_FLOAT, false, sets >= 2 ? at + 8 : at);
        }
    }
    // Visits unfed inputs as well, since one left enabled from an earlier draw would go on reading
    // that draw's buffer.
    for (GLuint location = 0; location < ProgramInterface::kVertexInputs; ++location) {
        m_gl.EnableInput(location, fed[location]);
        if (!fed[location]) {
            m_gl.InputValue(location, values[location]);
        }
    }
    return true;
}

// Appends data to a stream buffer and returns the byte position it landed at, a multiple of the
// alignment. The caller keeps the fill level in *used. The buffer stays bound to its target, which
// DrawUserIndexed relies on for its indices.
GLintptr GlDevice::UploadStream(GLuint buffer, GLenum target, size_t* used, const void* data,
                                size_t size, size_t align)
{
    m_gl.BindBuffer(target, buffer);
    size_t at = RoundUp(*used, align);
    if (at + size > kStreamBytes) {
        // Fresh storage replaces a full buffer and writing starts again at 0. Draws already issued
        // keep the old storage, and the buffer's name stays, so input pointers set earlier still
        // hold.
        glBufferData(target, static_cast<GLsizeiptr>(std::max(kStreamBytes, size)), nullptr,
                     GL_STREAM_DRAW);
        at = 0;
    }
    // The unsynchronised flag tells GL not to wait for earlier draws. That is right only because
    // the range lies past what has been handed out since the storage was last replaced.
    void* memory = glMapBufferRange(target, static_cast<GLintptr>(at),
                                    static_cast<GLsizeiptr>(size),
                                    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                        GL_MAP_UNSYNCHRONIZED_BIT);
    if (memory != nullptr) {
        std::memcpy(memory, data, size);
        glUnmapBuffer(target);
    }
    // A buffer larger than the stream is used once, then orphaned again.
    *used = size > kStreamBytes ? kStreamBytes : at + size;
    return static_cast<GLintptr>(at);
}

// Keeps a GL copy of a buffer whose bytes live in system memory and sends the parts of begin to
// end that are still needed. A draw that uses a few vertices of a large buffer thus does not send
// all of it. The copy is left bound to the target.
GLuint GlDevice::SystemCopy(uint32_t id, const Object& buffer, GLenum target, size_t begin,
                            size_t end)
{
    BufferCopy& copy = m_bufferCopies[id];
    const auto size = static_cast<GLsizeiptr>(buffer.bytes.size());
    if (copy.name == 0) {
        glGenBuffers(1, &copy.name);
        // Any value other than the current generation would do: the mismatch makes the test below
        // allocate storage for the new name.
        copy.generation = buffer.generation + 1;
    }
    m_gl.BindBuffer(target, copy.name);
    if (copy.generation != buffer.generation) {
        // New contents: fresh storage, so draws still reading the old bytes
        // need not be waited for.
        glBufferData(target, size, nullptr, GL_DYNAMIC_DRAW);
        copy.generation = buffer.generation;
        copy.held.Clear();
    }
    // Both ends are cut to the buffer's size, since the range comes from indices and may reach
    // past the last byte.
    copy.held.Fill(std::min(begin, buffer.bytes.size()), std::min(end, buffer.bytes.size()),
                   [&](size_t from, size_t to) {
                       glBufferSubData(target, static_cast<GLintptr>(from),
                                       static_cast<GLsizeiptr>(to - from),
                                       buffer.bytes.data() + from);
                   });
    return copy.name;
}

// --- Drawing ----------------------------------------------------------------------------

void GlDevice::Clear(uint32_t flags, uint32_t argb, float z)
{
    // Triangles drawn before the clear have to reach the target first, or they would appear on top
    // of it.
    FlushDraws();
    if (!Usable() || !BindDrawTarget()) {
        return;
    }
    GLbitfield mask = 0;
    if ((flags & HostClear::Target) != 0) {
        // glClear obeys the write masks, so they are opened first. For example, a last draw with
        // depth writes off would otherwise keep the depth from being cleared. ApplyPipeline sets
        // the depth mask again for the next draw.
        m_gl.ColorMaskAll();
        m_gl.ClearColor(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24));
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & HostClear::Depth) != 0 && Depth() != 0) {
        m_gl.DepthMask(true);
        m_gl.ClearDepth(static_cast<double>(z));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // Nothing is left to clear when neither known flag is given, or when depth is asked for
    // without a depth surface.
    if (mask == 0) {
        return;
    }
    const HostViewport& viewport = Viewport();
    if (ClearInsideTargets(mask, argb, z, viewport)) {
        return;
    }
    // The scissor stays on until something that must not be cut to the
    // viewport (a draw, the present) switches it off.
    m_gl.Enable(GL_SCISSOR_TEST, true);
    m_gl.Scissor(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
                 static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    glClear(mask);
}

// A clear cut to a viewport smaller than its target is a scissored clear,
// which drivers may carry out as a drawn quad, with a program prepared for it
// on first use (the software rasteriser does). Where the driver can fill part
// of a texture, the viewport's rectangle of each target is filled directly:
// colour targets of 8-bit channels with the colour's own bytes, and the
// 16-bit depth target when the depth is 0 or 1, which it holds exactly. The
// values are those the clear would write; anything else takes the clear.
bool GlDevice::ClearInsideTargets(GLbitfield mask, uint32_t argb, float z,
                                  const HostViewport& viewport)
{
    const Object* colour = Find(Target(), Kind::Surface);
    const Object* depth = Find(Depth(), Kind::Surface);
    if (!m_clearTexture || colour == nullptr) {
        return false;
    }
    const auto x = static_cast<int>(viewport.x);
    const auto y = static_cast<int>(viewport.y);
    const auto width = static_cast<int>(viewport.width);
    const auto height = static_cast<int>(viewport.height);
    auto fits = [&](const Object& surface) {
        return x + width <= surface.width && y + height <= surface.height;
    };
    // A viewport that covers the whole target is left to glClear, since the scissor cuts nothing
    // off there.
    auto whole = [&](const Object& surface) {
        return x == 0 && y == 0 && width == surface.width && height == surface.height;
    };
    const bool clearColour = (mask & GL_COLOR_BUFFER_BIT) != 0;
    const bool clearDepth = (mask & GL_DEPTH_BUFFER_BIT) != 0;
    // Both targets are tested before either is filled. If one fails, false is returned with
    // nothing written and Clear handles both together.
    if (clearColour && (whole(*colour) || !fits(*colour) ||
                        (colour->format != HostFormat::X8R8G8B8 &&
                         colour->format != HostFormat::A8R8G8B8))) {
        return false;
    }
    if (clearDepth &&
        (depth == nullptr || depth->surfaceKind != SurfaceKind::Standalone || whole(*depth) ||
         !fits(*depth) || (z != 0.0f && z != 1.0f))) {
        return false;
    }
    if (clearColour) {
        uint8_t bytes[4];
        // 0xFF204060 is stored as 60 40 20 FF, which GL_BGRA reads as blue 0x60, green 0x40, red
        // 0x20 and alpha 0xFF.
        std::memcpy(bytes, &argb, sizeof(bytes));
        // Little-endian A8R8G8B8 is blue, green, red, alpha in memory.
        glClearTexSubImage(ColorTexture(*colour), 0, x, y, 0, width, height, 1, GL_BGRA,
                           GL_UNSIGNED_BYTE, bytes);
    }
    if (clearDepth) {
        const uint16_t value = z == 0.0f ? 0 : 0xFFFF;
        glClearTexSubImage(depth->native, 0, x, y, 0, width, height, 1, GL_DEPTH_COMPONENT,
                           GL_UNSIGNED_SHORT, &value);
    }
    return true;
}

// Sends the waiting triangles in one draw and empties the batch. It sets no program, state or
// inputs: it relies on those DrawUser applied when it opened the batch. Once the batch is empty,
// the next DrawUser goes through the full setup again.
void GlDevice::FlushDraws()
{
    if (m_waiting.vertices.empty()) {
        return;
    }
    const auto step = static_cast<size_t>(m_waiting.stride);
    GLintptr at = UploadStream(m_streamVertices, GL_ARRAY_BUFFER, &m_streamVerticesUsed,
                               m_waiting.vertices.data(), m_waiting.vertices.size(), step);
    // The upload is aligned to the stride, so the division is exact: byte 112 with a stride of 28
    // is vertex 4. The inputs stay pointed at the buffer's start.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(static_cast<size_t>(at) / step),
                 static_cast<GLsizei>(m_waiting.vertices.size() / step));
    m_waiting.vertices.clear();
}

// Draws vertices from the caller's memory, either by adding them to the waiting batch or at once.
// They are copied in both cases, so the caller's memory is not read after the return.
void GlDevice::DrawUser(uint32_t type, int primitives, const void* vertices, int stride)
{
    int count = HostPrimVertexCount(type, primitives);
    if (!Usable() || count <= 0 || stride <= 0 || vertices == nullptr) {
        return;
    }
    const auto step = static_cast<size_t>(stride);
    const size_t bytes = static_cast<size_t>(count) * step;
    const auto* first = static_cast<const uint8_t*>(vertices);
    // Pre-transformed triangles wait for the next ones drawn the same way;
    // every change in between has sent them already.
    const bool joins = type == HostPrim::TriangleList && m_vertexProgram == 0 &&
                       m_pixelProgram == 0 && bytes <= kWaitingBytes;
    // Two triangles with a stride of 28 take 168 bytes, so three such draws become 504 bytes and
    // one GL draw of 18 vertices. A different stride or a full batch falls through, which sends
    // the old batch and opens a new one.
    if (joins && !m_waiting.vertices.empty() && m_waiting.stride == stride &&
        m_waiting.vertices.size() + bytes <= kWaitingBytes) {
        m_waiting.vertices.insert(m_waiting.vertices.end(), first, first + bytes);
        return;
    }
    // Must precede the calls below, which replace the target, program and inputs that the waiting
    // triangles were set up with.
    FlushDraws();
    if (!BindDrawTarget()) {
        return;
    }
    LinkedProgram* linked = CurrentProgram();
    if (linked == nullptr) {
        return;
    }
    ApplyPipeline();
    ApplyUniforms(*linked);
    if (joins) {
        // Opens a batch: the setup is complete but the draw itself is left to FlushDraws. If the
        // inputs cannot be set up, nothing is stored and the draw is dropped.
        if (SetupInputs(m_streamVertices, 0, stride)) {
            m_waiting.stride = stride;
            m_waiting.vertices.assign(first, first + bytes);
        }
        return;
    }
    // At a whole vertex, so the inputs keep pointing at the stream's start
    // and the draw names its first vertex.
    GLintptr at = UploadStream(m_streamVertices, GL_ARRAY_BUFFER, &m_streamVerticesUsed, vertices,
                               bytes, step);
    if (SetupInputs(m_streamVertices, 0, stride)) {
        glDrawArrays(GlPrimitiveMode(type), static_cast<GLint>(static_cast<size_t>(at) / step),
                     count);
    }
}

// Draws indexed vertices from the caller's memory, copying both into the stream buffers. Indexed
// draws do not join the batch.
void GlDevice::DrawUserIndexed(uint32_t type, int minIndex, int vertexCount, int primitives,
                               const uint16_t* indices, const void* vertices, int stride)
{
    FlushDraws();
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
    const auto step = static_cast<size_t>(stride);
    // Indices count from the start of the vertex array, so the upload begins there and not at
    // minIndex. With minIndex 4, 8 vertices and a stride of 20, 12 vertices or 240 bytes are sent.
    GLintptr vertexAt =
        UploadStream(m_streamVertices, GL_ARRAY_BUFFER, &m_streamVerticesUsed, vertices,
                     static_cast<size_t>(minIndex + vertexCount) * step, step);
    GLintptr indexAt = UploadStream(m_streamIndices, GL_ELEMENT_ARRAY_BUFFER, &m_streamIndicesUsed,
                                    indices, static_cast<size_t>(indexCount) * 2, 4);
    if (SetupInputs(m_streamVertices, 0, stride)) {
        // The base vertex shifts each index to where the upload landed: placed at byte 240 with a
        // stride of 20, the base is 12 and index 5 reads vertex 17 of the stream.
        glDrawElementsBaseVertex(GlPrimitiveMode(type), indexCount, GL_UNSIGNED_SHORT,
                                 Offset(indexAt),
                                 static_cast<GLint>(static_cast<size_t>(vertexAt) / step));
    }
}

// The vertex range (minimum index, count) only helps hardware that fetches
// ahead; OpenGL needs no hint.
void GlDevice::DrawIndexed(uint32_t type, int baseVertex, int, int, int startIndex,
                           int primitives)
{
    FlushDraws();
    int indexCount = HostPrimVertexCount(type, primitives);
    const Object* vertices = Find(m_stream, Kind::Buffer);
    const Object* indices = Find(m_indices, Kind::Buffer);
    // The index range must lie inside the buffer, as IndexSpan reads those bytes directly: 6
    // indices from index 3 need at least 18 bytes. BindDrawTarget comes last so that a refused
    // draw does not touch the framebuffer.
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
    GLuint vertexBuffer = vertices->native;
    // A native name of zero means the bytes are in system memory, so a GL copy of the needed part
    // is used. Otherwise the buffer's own GL name serves directly.
    if (vertexBuffer == 0) {
        // The bytes of the vertices the indices reach.
        const uint8_t* drawn = indices->bytes.data() + static_cast<size_t>(startIndex) * 2;
        const auto span = IndexSpan(drawn, indexCount);
        const auto step = static_cast<int64_t>(m_streamStride);
        // With offset 64, base vertex 10, stride 20 and indices 2 to 5, the range is 304 to 384,
        // or four vertices. A negative base vertex can push the start below zero, so it is raised
        // to 0. If nothing remains, the vertex buffer is 0 and the draw is skipped.
        const int64_t low = std::max<int64_t>(0, m_streamOffset + (baseVertex + span.first) * step);
        const int64_t high = m_streamOffset + (baseVertex + span.second + int64_t{1}) * step;
        vertexBuffer = high > low ? SystemCopy(m_stream, *vertices, GL_ARRAY_BUFFER,
                                               static_cast<size_t>(low), static_cast<size_t>(high))
                                  : 0;
    }
    GLuint indexBuffer = indices->native;
    if (indexBuffer == 0) {
        indexBuffer = SystemCopy(m_indices, *indices, GL_ELEMENT_ARRAY_BUFFER,
                                 static_cast<size_t>(startIndex) * 2,
                                 static_cast<size_t>(startIndex + indexCount) * 2);
    }
    // An index buffer with its own GL name has not passed through SystemCopy, so it is bound here
    // in either case.
    m_gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    if (vertexBuffer != 0 && SetupInputs(vertexBuffer, m_streamOffset, m_streamStride)) {
        // The stream offset is already in the input pointers, so the base vertex goes to GL
        // unchanged. The start index becomes a byte offset at two bytes per index.
        glDrawElementsBaseVertex(GlPrimitiveMode(type), indexCount, GL_UNSIGNED_SHORT,
                                 Offset(static_cast<GLintptr>(startIndex) * 2), baseVertex);
    }
}
