#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/device/host_device_constants.h"

class HostWindow;

// The drawing device the platform layer draws through. One interface, two
// back ends: GlDevice (OpenGL 3.3 core) and NullDevice (records the calls,
// draws nothing). The game's own code reaches it only through the platform
// layer.
//
// Threads: after Create, every call is made on the thread that called Create
// (the render thread); the device is not locked. Objects are named by
// handles; 0 is "none", and a call given a handle the device does not know
// does nothing and fails.
//
// Conventions shared by every back end:
// - Render-target and picture pixels are stored top row first; a target
//   read back or locked gives its rows in that order.
// - Pixel centres sit on integer co-ordinates: a pre-transformed vertex at
//   (x, y) covers the centre of pixel (x, y) of the bound target.
// - Clip space is z 0..w, y up; a front face is wound clockwise on screen.
// - Colours are 32-bit ARGB.

template <class Tag>
struct HostHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(HostHandle a, HostHandle b) { return a.id == b.id; }
};

using HostTexture = HostHandle<struct HostTextureTag>;
using HostSurface = HostHandle<struct HostSurfaceTag>;
using HostBuffer = HostHandle<struct HostBufferTag>;
using HostProgram = HostHandle<struct HostProgramTag>;
using HostLayout = HostHandle<struct HostLayoutTag>;

// Any handle, for Release.
struct HostObject {
    uint32_t id = 0;
    template <class Tag>
    HostObject(HostHandle<Tag> handle) : id(handle.id)  // NOLINT: any handle converts
    {
    }
};

enum class HostFormat : uint8_t {
    Unknown,
    R5G6B5,
    A4R4G4B4,
    A1R5G5B5,
    X1R5G5B5,
    X8R8G8B8,
    A8R8G8B8,
    D16,
};

// Bytes per pixel of a colour format; 0 for Unknown.
int HostFormatBytes(HostFormat format);
const char* HostFormatName(HostFormat format);

// Where an object lives. System memory is the game thread's master copy of
// pictures and meshes; video memory is what draws read. Video objects do not
// survive a reset and must all be released before one.
enum class HostPool : uint8_t { System, Video };

enum class HostDeviceType : uint8_t {
    Hardware,   // the normal accelerated device
    Reference,  // a slow, exact rasteriser where the host has one
};

enum class HostVertexProcessing : uint8_t { Hardware, Software };

enum class HostDeviceStatus : uint8_t {
    Ok,
    Lost,        // not usable; test again later
    NeedsReset,  // usable again after Reset
};

struct HostAdapterInfo {
    std::string description;
};

struct HostDeviceConfig {
    HostWindow* window = nullptr;
    int adapter = 0;
    HostDeviceType type = HostDeviceType::Hardware;
    HostVertexProcessing vertexProcessing = HostVertexProcessing::Hardware;
    int width = 0;  // back buffer
    int height = 0;
    HostFormat backBufferFormat = HostFormat::X8R8G8B8;
    bool windowed = true;
    bool presentImmediately = true;  // do not wait for vertical sync
    // A folder where a device may keep what it compiled for later starts;
    // empty: nothing is kept.
    std::string programCache;
};

struct HostDeviceCaps {
    int maxVertexConstants = 0;  // float4 registers a vertex program may read
};

enum class HostTextureUsage : uint8_t { Picture, RenderTarget };

struct HostTextureDesc {
    int width = 0;
    int height = 0;
    HostFormat format = HostFormat::Unknown;
    HostTextureUsage usage = HostTextureUsage::Picture;
    HostPool pool = HostPool::System;  // render targets are always Video
};

struct HostSurfaceDesc {
    int width = 0;
    int height = 0;
    HostFormat format = HostFormat::Unknown;
    HostPool pool = HostPool::System;
};

enum class HostBufferKind : uint8_t { Vertex, Index16 };

struct HostBufferDesc {
    HostBufferKind kind = HostBufferKind::Vertex;
    int bytes = 0;
    HostPool pool = HostPool::System;
};

// One element of a programmable vertex: `components` floats at `offset`,
// read by the program as input v<location>.
struct HostVertexElement {
    uint16_t offset = 0;
    uint8_t components = 4;
    uint8_t location = 0;
};

struct HostViewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

class HostDevice {
public:
    virtual ~HostDevice() = default;

    virtual const char* BackendName() const = 0;

    // --- Start-up and shutdown --------------------------------------------
    // Adapters and the desktop's colour format may be asked before Create.
    virtual std::vector<HostAdapterInfo> Adapters() = 0;
    virtual HostFormat DesktopFormat() = 0;
    // Creates the device for the window; false when it cannot. The back
    // buffer comes with a depth surface of its own (DefaultDepthSurface).
    [[nodiscard]] virtual bool Create(const HostDeviceConfig& config) = 0;
    virtual HostDeviceCaps Caps() const = 0;
    // Releases everything; answers how many objects the caller had not
    // released (0 after an orderly shutdown).
    virtual int Destroy() = 0;

    // --- Loss and reset -----------------------------------------------------
    virtual HostDeviceStatus Status() = 0;
    // Rebuilds the device with new settings. Refused while a video-memory
    // object, program or layout is alive; every state returns to its default.
    [[nodiscard]] virtual bool Reset(const HostDeviceConfig& config) = 0;
    // Simulated loss: the next `lostChecks` Status calls answer Lost, the
    // following ones NeedsReset until a Reset succeeds.
    virtual void SimulateLoss(int lostChecks) = 0;
    // The next `count` Reset calls fail.
    virtual void SimulateResetFailures(int count) = 0;

    // --- Objects ------------------------------------------------------------
    [[nodiscard]] virtual HostTexture CreateTexture(const HostTextureDesc& desc) = 0;
    // The texture's pixels as a surface (a render target's drawing surface).
    // A separate object: release it as well.
    [[nodiscard]] virtual HostSurface TextureSurface(HostTexture texture) = 0;
    [[nodiscard]] virtual HostSurface CreateDepthSurface(int width, int height) = 0;
    // A system-memory surface that ReadRenderTarget fills.
    [[nodiscard]] virtual HostSurface CreateReadbackSurface(int width, int height,
                                                            HostFormat format) = 0;
    // The back buffer and its depth surface belong to the device; Release
    // on them does nothing.
    virtual HostSurface BackBuffer() = 0;
    virtual HostSurface DefaultDepthSurface() = 0;
    [[nodiscard]] virtual HostBuffer CreateBuffer(const HostBufferDesc& desc) = 0;
    // Programs are GLSL 330 texts written against the device's register
    // interface (see ProgramInterface below); a text that does not compile
    // gives no handle and logs the compiler's message.
    [[nodiscard]] virtual HostProgram CreateVertexProgram(const char* source) = 0;
    [[nodiscard]] virtual HostProgram CreatePixelProgram(const char* source) = 0;
    // A hint before a run of program creations: the device may compile these
    // texts now, side by side or in the background, so that the
    // CreateVertexProgram and CreatePixelProgram calls that follow for the
    // same texts take the results. Creates nothing; a device may ignore it.
    // A creation that takes a text still compiling in the background answers
    // at once: should the text not compile, its first use says so in the
    // debug output and draws nothing.
    virtual void PreparePrograms(const char* const* vertexSources, int vertexCount,
                                 const char* const* pixelSources, int pixelCount)
    {
        (void)vertexSources;
        (void)vertexCount;
        (void)pixelSources;
        (void)pixelCount;
    }
    [[nodiscard]] virtual HostLayout CreateLayout(const HostVertexElement* elements, int count,
                                                  int stride) = 0;
    virtual void Release(HostObject object) = 0;
    [[nodiscard]] virtual bool Describe(HostSurface surface, HostSurfaceDesc* desc) = 0;

    // Locks give the pixels (or bytes) for writing and reading; `pitch` is
    // the bytes between rows. Only system-memory textures, readback surfaces
    // and buffers can be locked.
    [[nodiscard]] virtual void* LockTexture(HostTexture texture, int* pitch) = 0;
    virtual void UnlockTexture(HostTexture texture) = 0;
    [[nodiscard]] virtual void* LockSurface(HostSurface surface, int* pitch) = 0;
    virtual void UnlockSurface(HostSurface surface) = 0;
    // `discard`: the old contents may be dropped.
    [[nodiscard]] virtual void* LockBuffer(HostBuffer buffer, bool discard) = 0;
    virtual void UnlockBuffer(HostBuffer buffer) = 0;
    // Copies a system-memory picture into a video-memory texture of the
    // same size and format.
    [[nodiscard]] virtual bool UpdateTexture(HostTexture source, HostTexture destination) = 0;
    // Copies a render target into a readback surface of its format.
    [[nodiscard]] virtual bool ReadRenderTarget(HostSurface target, HostSurface readback) = 0;

    // --- States ---------------------------------------------------------------
    // The device keeps every state; Get answers what was set last (or the
    // default after Create and Reset).
    virtual void SetRenderState(uint32_t state, uint32_t value) = 0;
    virtual uint32_t GetRenderState(uint32_t state) = 0;
    virtual void SetStageState(uint32_t stage, uint32_t state, uint32_t value) = 0;
    virtual uint32_t GetStageState(uint32_t stage, uint32_t state) = 0;
    virtual void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) = 0;
    virtual uint32_t GetSamplerState(uint32_t sampler, uint32_t state) = 0;
    // Float4 registers c[first .. first + count - 1]; vertex 0..95,
    // pixel 0..7. Out-of-range loads are refused.
    virtual void SetVertexConstants(int first, const float* values, int count) = 0;
    virtual void SetPixelConstants(int first, const float* values, int count) = 0;
    virtual void SetTransform(uint32_t which, const float* matrix16) = 0;
    virtual void SetSoftwareVertexProcessing(bool on) = 0;

    // --- What draws read --------------------------------------------------------
    virtual void SetTexture(uint32_t stage, HostTexture texture) = 0;
    // A layout with a vertex program, or a pre-transformed format without
    // one; setting either replaces the other.
    virtual void SetLayout(HostLayout layout) = 0;
    virtual void SetVertexProgram(HostProgram program) = 0;
    virtual void SetPretransformedFormat(uint32_t fvf) = 0;
    // No pixel program: the texture stages, specular add, fog and alpha test
    // of the states above colour the pixels.
    virtual void SetPixelProgram(HostProgram program) = 0;
    virtual void SetStream(HostBuffer vertices, int offset, int stride) = 0;
    virtual void SetIndices(HostBuffer indices) = 0;

    // --- Targets ------------------------------------------------------------------
    // Selecting a target sets the viewport to the whole target.
    virtual bool SetRenderTarget(HostSurface target) = 0;
    virtual bool SetDepthSurface(HostSurface depth) = 0;
    virtual bool SetViewport(const HostViewport& viewport) = 0;
    virtual HostViewport GetViewport() = 0;

    // --- Drawing ----------------------------------------------------------------------
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    // Clears the viewport's rectangle of the bound target and depth surface.
    virtual void Clear(uint32_t flags, uint32_t argb, float z) = 0;
    // From the stream and index buffers.
    virtual void DrawIndexed(uint32_t type, int baseVertex, int minIndex, int vertexCount,
                             int startIndex, int primitives) = 0;
    // From the caller's memory, read during the call.
    virtual void DrawUser(uint32_t type, int primitives, const void* vertices, int stride) = 0;
    virtual void DrawUserIndexed(uint32_t type, int minIndex, int vertexCount, int primitives,
                                 const uint16_t* indices, const void* vertices, int stride) = 0;
    // Shows the back buffer in the window.
    virtual bool Present() = 0;
};

// The register interface of programs. A vertex program text defines
// `void VsMain()`; it reads the inputs v0..v6 (vec4, from the layout), the
// constants c[0..95] and writes oPos (clip space), oD0, oD1 (colours, clamped
// to 0..1 afterwards), oT0, oT1 (texture co-ordinates) and oFog (1 clear,
// 0 fogged). Unwritten outputs start as oPos (0,0,0,1), oD0 1, oD1 0, oT 0,
// oFog 1. A pixel program text defines `void PsMain()`; it reads v0, v1 (the
// colours), t0..t3 (the textures of stages 0..3 sampled at oT0, oT1, oT0,
// oT0) and c[0..7], and writes r0. The alpha test and fog apply after it.
namespace ProgramInterface {
constexpr int kVertexConstants = 96;
constexpr int kPixelConstants = 8;
constexpr int kVertexInputs = 7;
}  // namespace ProgramInterface

enum class HostDeviceBackend : uint8_t { Gl, Null };

// The back end named by $VARNEL_DEVICE ("gl" or "null"), else Gl.
HostDeviceBackend HostDefaultDeviceBackend();
std::unique_ptr<HostDevice> HostMakeDevice(HostDeviceBackend backend);
