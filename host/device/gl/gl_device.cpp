#include "host/device/gl/gl_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/system/debug_output.h"
#include "host/device/gl/gl_formats.h"
#include "host/device/gl/gl_programs.h"
#include "host/window/host_window.h"

namespace {

void Log(const std::string& text)
{
    HostDebugOutput(("GlDevice: " + text).c_str());
}

void LogSdl(const char* what)
{
    Log(std::string(what) + ": " + SDL_GetError());
}

// Drains the error queue; true when it held nothing.
bool GlClean()
{
    bool clean = true;
    while (glGetError() != GL_NO_ERROR) {
        clean = false;
    }
    return clean;
}

}  // namespace

GlDevice::GlDevice() = default;

GlDevice::~GlDevice()
{
    Destroy();
}

// --- Start-up and shutdown -----------------------------------------------------

std::vector<HostAdapterInfo> GlDevice::Adapters()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string description = "OpenGL 3.3 core on ";
    description += driver != nullptr ? driver : "no video driver";
    return {{description}};
}

HostFormat GlDevice::DesktopFormat()
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) == 16) {
        return HostFormat::R5G6B5;
    }
    return HostFormat::X8R8G8B8;
}

bool GlDevice::Create(const HostDeviceConfig& config)
{
    if (m_context != nullptr || config.window == nullptr ||
        config.window->NativeHandle() == nullptr || config.width <= 0 || config.height <= 0) {
        return false;
    }
    m_config = config;
    if (!MakeContext(config)) {
        return false;
    }
    if (!MakeInternals()) {
        DropInternals();
        DropContext();
        return false;
    }
    return true;
}

int GlDevice::Destroy()
{
    if (m_context == nullptr && m_objects.empty()) {
        return 0;
    }
    int leftover = 0;
    for (auto& entry : m_objects) {
        Object& object = entry.second;
        if (!object.deviceOwned) {
            ++leftover;
        }
        if (m_context == nullptr || object.name == 0) {
            continue;
        }
        switch (object.kind) {
        case Kind::Texture:
            glDeleteTextures(1, &object.name);
            break;
        case Kind::Surface:
            if (object.surfaceKind == SurfaceKind::Renderbuffer) {
                glDeleteRenderbuffers(1, &object.name);
            }
            break;
        case Kind::Buffer:
            glDeleteBuffers(1, &object.name);
            break;
        case Kind::VertexProgram:
        case Kind::PixelProgram:
            glDeleteShader(object.name);
            break;
        case Kind::Layout:
            break;
        }
    }
    m_objects.clear();
    m_backBuffer = 0;
    m_defaultDepth = 0;
    DropInternals();
    DropContext();
    // What SDL kept for this thread (its error text) would outlive a thread
    // that SDL did not start.
    SDL_TLSCleanup();
    m_window = nullptr;
    m_lostChecks = 0;
    m_needsReset = false;
    return leftover;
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
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, -1);
    if (context == nullptr) {
        LogSdl("no OpenGL 3.3 core context");
        return false;
    }
    m_context = context;
    m_window = window;
    SDL_GL_SetSwapInterval(config.presentImmediately ? 0 : 1);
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
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    m_context = nullptr;
}

bool GlDevice::MakeInternals()
{
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_streamVertices);
    glGenBuffers(1, &m_streamIndices);
    m_streamVerticesUsed = kStreamBytes;
    m_streamIndicesUsed = kStreamBytes;
    // A new context starts every input at (0, 0, 0, 1).
    m_currentAttribs.fill({0.0f, 0.0f, 0.0f, 1.0f});
    glGenSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
    glGenFramebuffers(1, &m_presentFramebuffer);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_pretransformedShader =
        GlCompileShader(GL_VERTEX_SHADER, GlPretransformedVertexText(), "pre-transformed program");
    m_fixedPixelShader =
        GlCompileShader(GL_FRAGMENT_SHADER, GlFixedFunctionPixelText(), "fixed-function program");
    if (m_pretransformedShader == 0 || m_fixedPixelShader == 0) {
        return false;
    }
    m_states.SetDefaults();
    for (uint32_t sampler = 0; sampler < m_samplers.size(); ++sampler) {
        ApplySampler(sampler);
    }
    m_textures.fill(0);
    m_layout = 0;
    m_vertexProgram = 0;
    m_fvf = 0;
    m_pixelProgram = 0;
    m_stream = 0;
    m_indices = 0;
    m_inScene = false;
    ++m_statesVersion;
    MakeDeviceSurfaces();
    return GlClean();
}

void GlDevice::DropInternals()
{
    if (m_context == nullptr) {
        return;
    }
    for (auto& entry : m_programs) {
        glDeleteProgram(entry.second.program);
    }
    m_programs.clear();
    for (auto& entry : m_framebuffers) {
        glDeleteFramebuffers(1, &entry.second);
    }
    m_framebuffers.clear();
    for (uint32_t id : {m_backBuffer, m_defaultDepth}) {
        auto it = m_objects.find(id);
        if (it != m_objects.end()) {
            glDeleteRenderbuffers(1, &it->second.name);
            m_objects.erase(it);
        }
    }
    m_backBuffer = 0;
    m_defaultDepth = 0;
    glDeleteShader(m_pretransformedShader);
    glDeleteShader(m_fixedPixelShader);
    glDeleteFramebuffers(1, &m_presentFramebuffer);
    glDeleteSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
    glDeleteBuffers(1, &m_streamVertices);
    glDeleteBuffers(1, &m_streamIndices);
    glDeleteVertexArrays(1, &m_vao);
    m_pretransformedShader = 0;
    m_fixedPixelShader = 0;
    m_presentFramebuffer = 0;
    m_samplers.fill(0);
    m_streamVertices = 0;
    m_streamIndices = 0;
    m_vao = 0;
}

void GlDevice::MakeDeviceSurfaces()
{
    GlFormat colour;
    HostFormat format = m_config.backBufferFormat;
    if (!GlFormatOf(format, &colour)) {
        format = HostFormat::X8R8G8B8;
        GlFormatOf(format, &colour);
    }
    Object back;
    back.kind = Kind::Surface;
    back.surfaceKind = SurfaceKind::Renderbuffer;
    back.width = m_config.width;
    back.height = m_config.height;
    back.format = format;
    back.pool = HostPool::Video;
    back.renderTarget = true;
    back.deviceOwned = true;
    glGenRenderbuffers(1, &back.name);
    glBindRenderbuffer(GL_RENDERBUFFER, back.name);
    glRenderbufferStorage(GL_RENDERBUFFER, colour.internalFormat, back.width, back.height);

    Object depth = back;
    depth.format = HostFormat::D16;
    depth.renderTarget = false;
    glGenRenderbuffers(1, &depth.name);
    glBindRenderbuffer(GL_RENDERBUFFER, depth.name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, depth.width, depth.height);

    m_backBuffer = Add(std::move(back));
    m_defaultDepth = Add(std::move(depth));
    m_target = m_backBuffer;
    m_depth = m_defaultDepth;
    m_viewport = {0, 0, static_cast<uint32_t>(m_config.width),
                  static_cast<uint32_t>(m_config.height), 0.0f, 1.0f};
    ++m_viewportVersion;
}

// --- Loss and reset ---------------------------------------------------------------

HostDeviceStatus GlDevice::Status()
{
    if (m_lostChecks > 0) {
        --m_lostChecks;
        return HostDeviceStatus::Lost;
    }
    return m_needsReset ? HostDeviceStatus::NeedsReset : HostDeviceStatus::Ok;
}

void GlDevice::SimulateLoss(int lostChecks)
{
    if (m_window != nullptr) {
        m_lostChecks = std::max(lostChecks, 0);
        m_needsReset = true;
    }
}

bool GlDevice::Reset(const HostDeviceConfig& config)
{
    if (m_window == nullptr || config.window == nullptr ||
        config.window->NativeHandle() != m_window || config.width <= 0 || config.height <= 0) {
        return false;
    }
    if (m_resetFailures > 0) {
        --m_resetFailures;
        return false;
    }
    for (const auto& entry : m_objects) {
        const Object& object = entry.second;
        bool video = object.pool == HostPool::Video || object.kind == Kind::VertexProgram ||
                     object.kind == Kind::PixelProgram || object.kind == Kind::Layout;
        if (video && !object.deviceOwned) {
            Log("reset refused: a video-memory object, program or layout is alive");
            return false;
        }
    }
    // A new context: nothing of the old one survives, as after a real loss.
    DropInternals();
    DropContext();
    m_config = config;
    m_lostChecks = 0;
    if (!MakeContext(config) || !MakeInternals()) {
        Log("reset failed");
        DropInternals();
        DropContext();
        m_needsReset = true;
        return false;
    }
    m_needsReset = false;
    return true;
}

// --- Objects ----------------------------------------------------------------------

uint32_t GlDevice::Add(Object object)
{
    uint32_t id = m_nextId++;
    m_objects.emplace(id, std::move(object));
    return id;
}

GlDevice::Object* GlDevice::Find(uint32_t id, Kind kind)
{
    auto it = m_objects.find(id);
    if (it == m_objects.end() || it->second.kind != kind) {
        return nullptr;
    }
    return &it->second;
}

GlDevice::Object* GlDevice::FindSurface(uint32_t id)
{
    return Find(id, Kind::Surface);
}

HostTexture GlDevice::CreateTexture(const HostTextureDesc& desc)
{
    GlFormat gl;
    if (m_context == nullptr || desc.width <= 0 || desc.height <= 0 ||
        !GlFormatOf(desc.format, &gl)) {
        return {};
    }
    Object object;
    object.kind = Kind::Texture;
    object.width = desc.width;
    object.height = desc.height;
    object.format = desc.format;
    object.renderTarget = desc.usage == HostTextureUsage::RenderTarget;
    object.pool = object.renderTarget ? HostPool::Video : desc.pool;
    if (object.pool == HostPool::System) {
        object.bytes.assign(
            static_cast<size_t>(desc.width) * desc.height * HostFormatBytes(desc.format), 0);
        return {Add(std::move(object))};
    }
    GlClean();
    glGenTextures(1, &object.name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, object.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.internalFormat), desc.width, desc.height,
                 0, gl.format, gl.type, nullptr);
    bool ok = GlClean();
    if (ok && object.renderTarget) {
        // Only formats the host can draw into make render targets.
        GLuint probe = 0;
        glGenFramebuffers(1, &probe);
        glBindFramebuffer(GL_FRAMEBUFFER, probe);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, object.name,
                               0);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &probe);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!ok) {
        glDeleteTextures(1, &object.name);
        return {};
    }
    return {Add(std::move(object))};
}

HostSurface GlDevice::TextureSurface(HostTexture texture)
{
    Object* owner = Find(texture.id, Kind::Texture);
    if (owner == nullptr) {
        return {};
    }
    Object surface;
    surface.kind = Kind::Surface;
    surface.surfaceKind = SurfaceKind::TextureLevel;
    surface.width = owner->width;
    surface.height = owner->height;
    surface.format = owner->format;
    surface.pool = owner->pool;
    surface.renderTarget = owner->renderTarget;
    surface.owner = texture.id;
    return {Add(std::move(surface))};
}

HostSurface GlDevice::CreateDepthSurface(int width, int height)
{
    if (m_context == nullptr || width <= 0 || height <= 0) {
        return {};
    }
    Object object;
    object.kind = Kind::Surface;
    object.surfaceKind = SurfaceKind::Renderbuffer;
    object.width = width;
    object.height = height;
    object.format = HostFormat::D16;
    object.pool = HostPool::Video;
    GlClean();
    glGenRenderbuffers(1, &object.name);
    glBindRenderbuffer(GL_RENDERBUFFER, object.name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    if (!GlClean()) {
        glDeleteRenderbuffers(1, &object.name);
        return {};
    }
    return {Add(std::move(object))};
}

HostSurface GlDevice::CreateReadbackSurface(int width, int height, HostFormat format)
{
    GlFormat gl;
    if (m_context == nullptr || width <= 0 || height <= 0 || !GlFormatOf(format, &gl)) {
        return {};
    }
    Object object;
    object.kind = Kind::Surface;
    object.surfaceKind = SurfaceKind::Readback;
    object.width = width;
    object.height = height;
    object.format = format;
    object.pool = HostPool::System;
    object.bytes.assign(static_cast<size_t>(width) * height * HostFormatBytes(format), 0);
    return {Add(std::move(object))};
}

HostBuffer GlDevice::CreateBuffer(const HostBufferDesc& desc)
{
    if (m_context == nullptr || desc.bytes <= 0) {
        return {};
    }
    Object object;
    object.kind = Kind::Buffer;
    object.pool = desc.pool;
    object.bytes.assign(static_cast<size_t>(desc.bytes), 0);
    if (desc.pool == HostPool::Video) {
        GlClean();
        glGenBuffers(1, &object.name);
        glBindBuffer(GL_ARRAY_BUFFER, object.name);
        glBufferData(GL_ARRAY_BUFFER, desc.bytes, nullptr, GL_DYNAMIC_DRAW);
        if (!GlClean()) {
            glDeleteBuffers(1, &object.name);
            return {};
        }
    }
    return {Add(std::move(object))};
}

HostProgram GlDevice::CreateVertexProgram(const char* source)
{
    if (m_context == nullptr || source == nullptr) {
        return {};
    }
    Object object;
    object.kind = Kind::VertexProgram;
    object.pool = HostPool::Video;
    object.name = GlCompileShader(GL_VERTEX_SHADER, GlWrapVertexProgram(source), "vertex program");
    if (object.name == 0) {
        return {};
    }
    return {Add(std::move(object))};
}

HostProgram GlDevice::CreatePixelProgram(const char* source)
{
    if (m_context == nullptr || source == nullptr) {
        return {};
    }
    Object object;
    object.kind = Kind::PixelProgram;
    object.pool = HostPool::Video;
    object.name = GlCompileShader(GL_FRAGMENT_SHADER, GlWrapPixelProgram(source), "pixel program");
    if (object.name == 0) {
        return {};
    }
    return {Add(std::move(object))};
}

HostLayout GlDevice::CreateLayout(const HostVertexElement* elements, int count, int stride)
{
    if (m_context == nullptr || elements == nullptr || count <= 0 || stride <= 0) {
        return {};
    }
    Object object;
    object.kind = Kind::Layout;
    object.pool = HostPool::Video;
    object.stride = stride;
    for (int i = 0; i < count; ++i) {
        const HostVertexElement& element = elements[i];
        if (element.location >= ProgramInterface::kVertexInputs || element.components < 1 ||
            element.components > 4 || element.offset + element.components * 4 > stride) {
            return {};
        }
        object.elements.push_back(element);
    }
    return {Add(std::move(object))};
}

void GlDevice::ForgetFramebuffersOf(uint32_t id)
{
    for (auto it = m_framebuffers.begin(); it != m_framebuffers.end();) {
        if (it->first.first == id || it->first.second == id) {
            if (m_context != nullptr) {
                glDeleteFramebuffers(1, &it->second);
            }
            it = m_framebuffers.erase(it);
        } else {
            ++it;
        }
    }
}

void GlDevice::Release(HostObject handle)
{
    auto it = m_objects.find(handle.id);
    if (it == m_objects.end() || it->second.deviceOwned) {
        return;
    }
    Object& object = it->second;
    uint32_t id = handle.id;
    switch (object.kind) {
    case Kind::Texture:
        for (auto& entry : m_objects) {
            if (entry.second.kind == Kind::Surface && entry.second.owner == id) {
                ForgetFramebuffersOf(entry.first);
                entry.second.owner = 0;
            }
        }
        for (uint32_t& bound : m_textures) {
            if (bound == id) {
                bound = 0;
            }
        }
        if (object.name != 0 && m_context != nullptr) {
            glDeleteTextures(1, &object.name);
        }
        break;
    case Kind::Surface:
        ForgetFramebuffersOf(id);
        if (object.surfaceKind == SurfaceKind::Renderbuffer && m_context != nullptr) {
            glDeleteRenderbuffers(1, &object.name);
        }
        if (m_target == id) {
            m_target = 0;
        }
        if (m_depth == id) {
            m_depth = 0;
        }
        break;
    case Kind::Buffer:
        if (object.name != 0 && m_context != nullptr) {
            glDeleteBuffers(1, &object.name);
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
        for (auto entry = m_programs.begin(); entry != m_programs.end();) {
            if (entry->first.first == id || entry->first.second == id) {
                if (m_context != nullptr) {
                    glDeleteProgram(entry->second.program);
                }
                entry = m_programs.erase(entry);
            } else {
                ++entry;
            }
        }
        if (m_context != nullptr) {
            glDeleteShader(object.name);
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
    m_objects.erase(it);
    ++m_statesVersion;
}

bool GlDevice::Describe(HostSurface surface, HostSurfaceDesc* desc)
{
    Object* object = FindSurface(surface.id);
    if (object == nullptr) {
        return false;
    }
    *desc = {object->width, object->height, object->format, object->pool};
    return true;
}

void* GlDevice::LockTexture(HostTexture texture, int* pitch)
{
    Object* object = Find(texture.id, Kind::Texture);
    if (object == nullptr || object->pool != HostPool::System) {
        return nullptr;
    }
    *pitch = object->width * HostFormatBytes(object->format);
    return object->bytes.data();
}

void GlDevice::UnlockTexture(HostTexture)
{
}

void* GlDevice::LockSurface(HostSurface surface, int* pitch)
{
    Object* object = FindSurface(surface.id);
    if (object == nullptr) {
        return nullptr;
    }
    if (object->surfaceKind == SurfaceKind::TextureLevel) {
        return LockTexture({object->owner}, pitch);
    }
    if (object->surfaceKind != SurfaceKind::Readback) {
        return nullptr;
    }
    *pitch = object->width * HostFormatBytes(object->format);
    return object->bytes.data();
}

void GlDevice::UnlockSurface(HostSurface)
{
}

void* GlDevice::LockBuffer(HostBuffer buffer, bool)
{
    Object* object = Find(buffer.id, Kind::Buffer);
    return object != nullptr ? object->bytes.data() : nullptr;
}

void GlDevice::UnlockBuffer(HostBuffer buffer)
{
    Object* object = Find(buffer.id, Kind::Buffer);
    if (object == nullptr || object->name == 0 || m_context == nullptr) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, object->name);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(object->bytes.size()),
                    object->bytes.data());
}

bool GlDevice::UpdateTexture(HostTexture source, HostTexture destination)
{
    Object* from = Find(source.id, Kind::Texture);
    Object* to = Find(destination.id, Kind::Texture);
    GlFormat gl;
    if (m_context == nullptr || from == nullptr || to == nullptr ||
        from->pool != HostPool::System || to->pool != HostPool::Video ||
        from->width != to->width || from->height != to->height || from->format != to->format ||
        !GlFormatOf(to->format, &gl)) {
        return false;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, to->name);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, to->width, to->height, gl.format, gl.type,
                    from->bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return GlClean();
}

GLuint GlDevice::ColorAttachment(const Object& surface, GLenum* attachmentKind) const
{
    if (surface.surfaceKind == SurfaceKind::Renderbuffer) {
        *attachmentKind = GL_RENDERBUFFER;
        return surface.name;
    }
    if (surface.surfaceKind == SurfaceKind::TextureLevel) {
        auto it = m_objects.find(surface.owner);
        if (it != m_objects.end() && it->second.name != 0) {
            *attachmentKind = GL_TEXTURE_2D;
            return it->second.name;
        }
    }
    return 0;
}

bool GlDevice::ReadRenderTarget(HostSurface target, HostSurface readback)
{
    Object* from = FindSurface(target.id);
    Object* to = FindSurface(readback.id);
    GlFormat gl;
    if (!Usable() || from == nullptr || to == nullptr || !from->renderTarget ||
        to->surfaceKind != SurfaceKind::Readback || from->format != to->format ||
        !GlFormatOf(from->format, &gl)) {
        return false;
    }
    GLenum kind = 0;
    GLuint name = ColorAttachment(*from, &kind);
    if (name == 0) {
        return false;
    }
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    if (kind == GL_RENDERBUFFER) {
        glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, name);
    } else {
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    }
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ROW_LENGTH, to->width);
    glReadPixels(0, 0, std::min(from->width, to->width), std::min(from->height, to->height),
                 gl.format, gl.type, to->bytes.data());
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return GlClean();
}
