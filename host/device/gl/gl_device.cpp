/*
 * Brings up an OpenGL 3.3 core context on an SDL window and keeps the OpenGL side of the device's
 * textures, surfaces, buffers and programs. Start-up makes the context first and the device's own
 * objects second; teardown runs the other way, because deleting OpenGL names needs the context,
 * and a reset is a teardown followed by a start-up. Methods that make, fill, read or release
 * objects first send out the waiting draws, which rely on the state OpenGL holds at that moment.
 * Deleted textures, buffers and framebuffers are reported to m_gl, or forgotten in one go by
 * Invalidate, so that its record never names something gone.
 */
#include "host/device/gl/gl_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/device/gl/gl_formats.h"
#include "host/device/gl/gl_programs.h"
#include "host/system/debug_output.h"
#include "host/window/host_window.h"

namespace {

void LogSdl(const char* what)
{
    HostDebugOutput((std::string("GlDevice: ") + what + ": " + SDL_GetError()).c_str());
}

// Drains the error queue; true when it held nothing.
bool GlClean()
{
    bool clean = true;
    // OpenGL can hold several error flags at once and glGetError hands back one per call, so a
    // single call would not empty it.
    while (glGetError() != GL_NO_ERROR) {
        clean = false;
    }
    return clean;
}

}  // namespace

GlDevice::GlDevice() = default;

GlDevice::~GlDevice()
{
    // Done here, while the object is still a GlDevice: once the base destructor runs, virtual
    // calls no longer reach this class's Driver overrides.
    Destroy();
}

// --- Start-up and shutdown -----------------------------------------------------

std::vector<HostAdapterInfo> GlDevice::Adapters()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string description = "OpenGL 3.3 core on ";
    // SDL answers null while no video driver is initialised, and appending a null pointer to a
    // std::string is undefined.
    description += driver != nullptr ? driver : "no video driver";
    return {{description}};
}

HostFormat GlDevice::DesktopFormat()
{
    SDL_DisplayMode mode;
    // Asks about the first display; mode is read only when SDL filled it in. A failed query falls
    // through to the 32-bit answer, as does a 15-bit desktop, since only exactly 16 bits count.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) == 16) {
        return HostFormat::R5G6B5;
    }
    return HostFormat::X8R8G8B8;
}

bool GlDevice::DriverAccepts(const HostDeviceConfig& config) const
{
    // A new context goes to the window the device was made for.
    void* native = config.window->NativeHandle();
    // Before the first context m_window is null and any window with a native handle will do.
    // Afterwards the handle must be the same one, and it stays remembered across DropContext.
    return native != nullptr && (m_window == nullptr || native == m_window);
    }

bool GlDevice::DriverCreate(const HostDeviceConfig& config)
{
    if (!MakeContext(config)) {
        return false;
    }
    // MakeInternals can stop half-way, so what it did make is deleted while the context still
    // exists, and the context goes last.
    if (!MakeInternals()) {
        DropInternals();
        DropContext();
        return false;
    }
    return true;
}

void GlDevice::DriverDestroy()
{
    FlushDraws();
    DropInternals();
    DropContext();
    // What SDL kept for this thread (its error text) would outlive a thread
    // that SDL did not start.
    SDL_TLSCleanup();
    // DropContext leaves m_window set so that a reset stays tied to its window; only a full
    // destroy frees the device to accept another one.
    m_window = nullptr;
}

bool GlDevice::MakeContext(const HostDeviceConfig& config)
{
    auto* window = static_cast<SDL_Window*>(config.window->NativeHandle());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // The reference type asks for the host's software rasteriser.
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL,
                        config.type == HostDeviceType::Reference ? 0 : -1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // SDL keeps these attributes for every context made later, so the choice goes back to -1,
    // SDL's "no preference", whether or not the creation worked.
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, -1);
    if (context == nullptr) {
        LogSdl("no OpenGL 3.3 core context");
        return false;
    }
    // The members are set only after success, so after a failure m_context is still null and the
    // drop methods return at once.
    m_context = context;
    m_window = window;
    m_programCache.Open(config.programCache);
    // An interval of 1 makes each swap wait for the vertical retrace; 0 swaps immediately.
    SDL_GL_SetSwapInterval(config.presentImmediately ? 0 : 1);
    // epoxy gives the version as major times ten plus minor, so 44 is OpenGL 4.4, where clearing
    // textures became core. A driver may answer a 3.3 request with a newer context, and an older
    // one may still offer the extension.
    m_clearTexture = epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_clear_texture");
    GLint constants = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &constants);
    m_caps.maxVertexConstants = constants;
    return true;
}

void GlDevice::DropContext()
{
    if (m_context == nullptr) {
        return;
    }
    // The context is released from this thread before it is deleted. Everything made in it must
    // have been dropped by now.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    m_context = nullptr;
}

bool GlDevice::MakeInternals()
{
    // A new context: nothing of what the cache knew holds.
    m_gl.Invalidate();
    glGenVertexArrays(1, &m_vao);
    // The core profile has no default vertex array, so one must be bound before inputs can be set
    // up or anything drawn. This one serves the context's whole life.
    m_gl.BindVertexArray(m_vao);
    glFrontFace(GL_CCW);
    glGenBuffers(1, &m_streamVertices);
    glGenBuffers(1, &m_streamIndices);
    // Both buffers have names but no storage yet. Marking them as full (used equals the 4 MiB of
    // kStreamBytes) makes the first upload take the full-buffer path, which gives them storage,
    // instead of writing into nothing.
    m_streamVerticesUsed = kStreamBytes;
    m_streamIndicesUsed = kStreamBytes;
    glGenSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
    // Rows in host memory are packed without padding. With OpenGL's default alignment of 4, a row
    // of three 16-bit pixels (6 bytes) would be taken as 8 bytes and every later row would be read
    // from the wrong place.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_pretransformedShader =
        GlCompileShader(GL_VERTEX_SHADER, GlPretransformedVertexText(), "pre-transformed program");
    m_fixedPixelShader =
        GlCompileShader(GL_FRAGMENT_SHADER, GlFixedFunctionPixelText(), "fixed-function program");
    m_modulatePixelShader =
        GlCompileShader(GL_FRAGMENT_SHADER, GlModulatePixelText(), "modulate program");
    // The shaders that did compile are not deleted here: both callers answer false with
    // DropInternals, and OpenGL ignores deletes of name 0.
    if (m_pretransformedShader == 0 || m_fixedPixelShader == 0 || m_modulatePixelShader == 0 ||
        !MakePresentProgram()) {
        return false;
    }
    m_shaderTexts[m_pretransformedShader] = GlPretransformedVertexText();
    m_shaderTexts[m_fixedPixelShader] = GlFixedFunctionPixelText();
    m_shaderTexts[m_modulatePixelShader] = GlModulatePixelText();
    for (uint32_t sampler = 0; sampler < m_samplers.size(); ++sampler) {
        ApplySampler(sampler);
    }
    // The ids the draws read go back to 0, so nothing bound before a reset is carried into the new
    // context.
    m_textures.fill(0);
    m_layout = 0;
    m_vertexProgram = 0;
    m_fvf = 0;
    m_pixelProgram = 0;
    m_stream = 0;
    m_indices = 0;
    ++m_statesVersion;
    // Also turns any OpenGL error raised since the context was made into a failed start-up.
    return GlClean();
}

// Must run before DropContext. Without a context it does nothing, so callers may use it on any
// failure path; names are zeroed afterwards so that a second run deletes nothing twice.
void GlDevice::DropInternals()
{
    if (m_context == nullptr) {
        return;
    }
    for (auto& entry : m_programs) {
        glDeleteProgram(entry.second.program);
    }
    m_programs.clear();
    DropPrepared();
    m_shaderTexts.clear();
    for (auto& entry : m_framebuffers) {
        glDeleteFramebuffers(1, &entry.second);
    }
    m_framebuffers.clear();
    m_drawFramebuffer = 0;
    for (auto& entry : m_bufferCopies) {
        glDeleteBuffers(1, &entry.second.name);
    }
    m_bufferCopies.clear();
    glDeleteShader(m_pretransformedShader);
    glDeleteShader(m_fixedPixelShader);
    glDeleteShader(m_modulatePixelShader);
    glDeleteProgram(m_presentProgram);
    glDeleteSamplers(1, &m_presentSampler);
    glDeleteSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
    glDeleteBuffers(1, &m_streamVertices);
    glDeleteBuffers(1, &m_streamIndices);
    glDeleteVertexArrays(1, &m_vao);
    m_pretransformedShader = 0;
    m_fixedPixelShader = 0;
    m_modulatePixelShader = 0;
    m_presentProgram = 0;
    m_presentSampler = 0;
    m_samplers.fill(0);
    m_streamVertices = 0;
    m_streamIndices = 0;
    m_vao = 0;
    m_gl.Invalidate();
}

// --- Reset -----------------------------------------------------------------------

bool GlDevice::DriverReset(const HostDeviceConfig& config)
{
    FlushDraws();
    // A new context: nothing of the old one survives, as after a real loss.
    DropInternals();
    DropContext();
    // If MakeContext fails, m_context is already null and both drops below return at once. If
    // MakeInternals fails, they take down the partial set and then the new context.
    if (!MakeContext(config) || !MakeInternals()) {
        DropInternals();
        DropContext();
        return false;
    }
    return true;
}

// --- Objects ----------------------------------------------------------------------

bool GlDevice::DriverMakeTexture(Object& texture)
{
    FlushDraws();
    GlFormat gl;
    if (m_context == nullptr || !GlFormatOf(texture.format, &gl)) {
        return false;
    }
    bool ok = MakeTextureStorage(gl, texture);
    if (ok && texture.renderTarget) {
        // Only formats the host can draw into make render targets.
        GLuint probe = 0;
        glGenFramebuffers(1, &probe);
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, probe);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.native,
                               0);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &probe);
        // OpenGL may hand the same number out again. If the cache still took it for bound, binding
        // a new framebuffer of that name could be skipped.
        m_gl.FramebufferDeleted(probe);
    }
    if (!ok) {
        glDeleteTextures(1, &texture.native);
        m_gl.TextureDeleted(texture.native);
    }
    return ok;
}

// Errors left from earlier calls are drained first, so the result speaks for this allocation
// alone. On failure the name still exists and the caller has to delete it.
bool GlDevice::MakeTextureStorage(const GlFormat& gl, Object& texture)
{
    GlClean();
    glGenTextures(1, &texture.native);
    m_gl.EditTexture(texture.native);
    // Only level 0 is ever given storage. With the default maximum level, a mipmapping filter
    // would find the texture incomplete and sampling would not return its pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.internalFormat), texture.width,
                 texture.height, 0, gl.format, gl.type, nullptr);
    return GlClean();
}

// A colour surface (the back buffer) is a texture, so that the present can
// draw it into the window; a depth surface is a 16-bit depth texture, so
// that a clear cut to the viewport can fill it directly (see Clear).
bool GlDevice::DriverMakeSurface(Object& surface)
{
    FlushDraws();
    if (m_context == nullptr) {
        return false;
    }
    // Holds the depth format unless the surface is a colour one: for D16 the test below stops
    // before GlFormatOf, and for other formats GlFormatOf replaces these values.
    GlFormat format{GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
    if (surface.format != HostFormat::D16 && !GlFormatOf(surface.format, &format)) {
        return false;
    }
    if (!MakeTextureStorage(format, surface)) {
        glDeleteTextures(1, &surface.native);
        m_gl.TextureDeleted(surface.native);
        surface.native = 0;
        return false;
    }
    return true;
}

bool GlDevice::DriverMakeBuffer(Object& buffer)
{
    FlushDraws();
    if (m_context == nullptr) {
        return false;
    }
    GlClean();
    glGenBuffers(1, &buffer.native);
    m_gl.BindBuffer(GL_ARRAY_BUFFER, buffer.native);
    // Reserves the full size without contents; DriverUnlockBuffer sends the bytes later with
    // glBufferSubData, which cannot grow the storage.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.bytes.size()), nullptr,
                 GL_DYNAMIC_DRAW);
    if (!GlClean()) {
        glDeleteBuffers(1, &buffer.native);
        m_gl.BufferDeleted(buffer.native);
        return false;
    }
    return true;
}

bool GlDevice::DriverMakeProgram(Object& program, const char* source)
{
    FlushDraws();
    if (m_context == nullptr) {
        return false;
    }
    std::string text;
    if (program.kind == Kind::VertexProgram) {
        text = GlWrapVertexProgram(source);
        // A shader compiled in the background may come back before its result is known, so success
        // here does not yet prove that the text compiles; CheckedShader settles that at first use.
        program.native = TakePrepared(GL_VERTEX_SHADER, text, "vertex program");
    } else {
        text = GlWrapPixelProgram(source);
        program.native = TakePrepared(GL_FRAGMENT_SHADER, text, "pixel program");
    }
    if (program.native == 0) {
        return false;
    }
    m_shaderTexts[program.native] = std::move(text);
    return true;
}

void GlDevice::DriverDetachSurface(uint32_t surface)
{
    FlushDraws();
    ForgetFramebuffersOf(surface);
}

// A framebuffer is keyed by a pair of surface ids, so it goes when either half matches. Without a
// context only the records are dropped.
void GlDevice::ForgetFramebuffersOf(uint32_t id)
{
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        if (it->first.first == id || it->first.second == id) {
            if (m_context != nullptr) {
                glDeleteFramebuffers(1, &it->second);
                m_gl.FramebufferDeleted(it->second);
            }
            // Otherwise the remembered draw framebuffer would keep a deleted name.
            if (m_drawFramebuffer == it->second) {
                m_drawFramebuffer = 0;
            }
            it = m_framebuffers.erase(it);
        } else {
            ++it;
        }
    }
}

void GlDevice::DriverRelease(uint32_t id, Object& object)
{
    FlushDraws();
    const bool live = m_context != nullptr && object.native != 0;
    switch (object.kind) {
    case Kind::Texture:
        // One texture may be bound to several stages, so the search goes on after a match.
        for (uint32_t& bound : m_textures) {
            if (bound == id) {
                bound = 0;
            }
        }
        if (live) {
            glDeleteTextures(1, &object.native);
            m_gl.TextureDeleted(object.native);
        }
        break;
    case Kind::Surface:
        ForgetFramebuffersOf(id);
        // A texture-level surface owns no storage: ColorTexture finds its pixels through the
        // owning texture, which deletes them on its own release.
        if (live && object.surfaceKind == SurfaceKind::Standalone) {
            glDeleteTextures(1, &object.native);
            m_gl.TextureDeleted(object.native);
        }
        break;
    case Kind::Buffer:
        if (live) {
            glDeleteBuffers(1, &object.native);
            m_gl.BufferDeleted(object.native);
        }
        // The copy belongs to a system-memory buffer, whose own native is 0, so it is looked up by
        // id apart from the live test above.
        if (auto copy = m_bufferCopies.find(id); copy != m_bufferCopies.end()) {
            if (m_context != nullptr) {
                glDeleteBuffers(1, &copy->second.name);
                m_gl.BufferDeleted(copy->second.name);
            }
            m_bufferCopies.erase(copy);
        }
        if (m_stream == id) {
            m_stream = 0;
        }
        if (m_indices == id) {
            m_indices = 0;
        }
        break;
    case Kind::VertexProgram:
    case Kind::PixelProgram:
        // A program can be linked with many partners; every pair that has this id in either half
        // goes.
        for (auto entry = m_programs.begin(); entry != m_programs.end();) {
            if (entry->first.first == id || entry->first.second == id) {
                if (m_context != nullptr) {
                    glDeleteProgram(entry->second.program);
                    m_gl.ProgramDeleted(entry->second.program);
                }
                entry = m_programs.erase(entry);
            } else {
                ++entry;
            }
        }
        if (live) {
            m_shaderTexts.erase(object.native);
            // Must come before the delete, since a helper thread may still be compiling this
            // shader.
            ForgetUnchecked(object.native);
            glDeleteShader(object.native);
        }
        if (m_vertexProgram == id) {
            m_vertexProgram = 0;
        }
        if (m_pixelProgram == id) {
            m_pixelProgram = 0;
        }
        break;
    case Kind::Layout:
        if (m_layout == id) {
            m_layout = 0;
        }
        break;
    }
    object.native = 0;
    ++m_statesVersion;
}

void GlDevice::DriverUnlockBuffer(Object& buffer)
{
    FlushDraws();
    // System-memory buffers have no OpenGL name and end here; a draw that reads them fills their
    // copy instead.
    if (buffer.native == 0 || m_context == nullptr) {
        return;
    }
    m_gl.BindBuffer(GL_ARRAY_BUFFER, buffer.native);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(buffer.bytes.size()),
                    buffer.bytes.data());
}

bool GlDevice::DriverUpdateTexture(const Object& from, Object& to)
{
    FlushDraws();
    GlFormat gl;
    if (m_context == nullptr || !GlFormatOf(to.format, &gl)) {
        return false;
    }
    m_gl.EditTexture(to.native);
    // Replaces the whole of level 0, reading with the size and format of the destination. The
    // source must hold at least that much: a 64 x 32 texture of 16-bit pixels reads 4096 bytes.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, to.width, to.height, gl.format, gl.type,
                    from.bytes.data());
    return GlClean();
}

GLuint GlDevice::ColorTexture(const Object& surface)
{
    if (surface.surfaceKind == SurfaceKind::Standalone) {
        return surface.format != HostFormat::D16 ? surface.native : 0;
    }
    if (surface.surfaceKind == SurfaceKind::TextureLevel) {
        // The owner is looked up by id; if it can no longer be found, the answer is 0, as for a
        // surface without colour.
        const Object* texture = Find(surface.owner, Kind::Texture);
        if (texture != nullptr) {
            return texture->native;
        }
    }
    return 0;
}

bool GlDevice::DriverReadRenderTarget(const Object& from, Object& to)
{
    FlushDraws();
    GlFormat gl;
    GLuint name = ColorTexture(from);
    if (name == 0 || !GlFormatOf(from.format, &gl)) {
        return false;
    }
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Only the read binding is used, so the framebuffer that draws go to stays as it is.
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows are spaced by the destination's width even when the source is narrower. Reading a
    // 100-pixel-wide target into a 128-wide texture writes 100 pixels per row and starts each row
    // 128 pixels after the last. Pixels arrive in the source's format, so both sides need the same
    // pixel size.
    glPixelStorei(GL_PACK_ROW_LENGTH, to.width);
    glReadPixels(0, 0, std::min(from.width, to.width), std::min(from.height, to.height), gl.format,
                 gl.type, to.bytes.data());
    // The row length is context state that would otherwise skew later reads; 0 means rows as wide
    // as the area read.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    m_gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    m_gl.FramebufferDeleted(framebuffer);
    return GlClean();
}
