#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/device/host_device.h"
#include "host/device/host_state_table.h"

// What a NullDevice recorded, one entry per call that changes the device or
// draws (queries and locks are not recorded).
enum class HostCallOp : uint8_t {
    Create,
    Reset,
    Destroy,
    SetRenderState,         // a state, b value
    SetStageState,          // a stage, b state, c value
    SetSamplerState,        // a sampler, b state, c value
    SetVertexConstants,     // a first, b count; data the floats
    SetPixelConstants,      // a first, b count; data the floats
    SetTransform,           // a which; data the 16 floats
    SetSoftwareVertexProcessing,  // a on
    SetTexture,             // a stage, b texture
    SetLayout,              // a layout
    SetVertexProgram,       // a program
    SetPretransformedFormat,  // a format code
    SetPixelProgram,        // a program
    SetStream,              // a buffer, b offset, c stride
    SetIndices,             // a buffer
    SetRenderTarget,        // a surface
    SetDepthSurface,        // a surface
    SetViewport,            // a x, b y, c width, d height
    BeginScene,
    EndScene,
    Clear,                  // a flags, b colour, c depth (float bits)
    DrawIndexed,            // a type, b base vertex, c min index, d vertices, e start, f primitives
    DrawUser,               // a type, b primitives, c stride; data the vertices
    DrawUserIndexed,        // a type, b min index, c vertices, d primitives, e stride;
                            // data the vertices, then f bytes of indices
    Present,
    UpdateTexture,          // a source, b destination
    ReadRenderTarget,       // a target, b readback surface
};

struct HostDeviceCall {
    HostCallOp op = HostCallOp::Create;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t d = 0;
    uint32_t e = 0;
    uint32_t f = 0;
    std::vector<uint8_t> data;
};

struct NullDeviceOptions {
    std::vector<std::string> adapters = {"Null device"};
    HostFormat desktopFormat = HostFormat::X8R8G8B8;
    // Vertex constants of a device with hardware vertex processing; software
    // processing always offers 8192.
    int hardwareVertexConstants = 256;
    // Decides whether a Create succeeds; null accepts all.
    std::function<bool(const HostDeviceConfig&)> acceptCreate;
};

// A device that keeps objects and states like a real one, fills colour
// targets on Clear and copies pictures and read-backs, but rasterises
// nothing. Tests read what was sent from the record.
class NullDevice final : public HostDevice {
public:
    NullDevice() = default;
    explicit NullDevice(NullDeviceOptions options) : m_options(std::move(options)) {}

    // --- For tests (any thread) -------------------------------------------------
    std::vector<HostDeviceCall> Calls() const;
    std::vector<HostDeviceCall> TakeCalls();
    void ClearCalls();
    // Off: nothing is recorded (benchmarks). On by default.
    void SetRecording(bool on);
    const HostDeviceConfig& Config() const { return m_config; }
    int LiveObjects() const;

    // --- HostDevice -----------------------------------------------------------------
    const char* BackendName() const override { return "null"; }
    std::vector<HostAdapterInfo> Adapters() override;
    HostFormat DesktopFormat() override { return m_options.desktopFormat; }
    bool Create(const HostDeviceConfig& config) override;
    HostDeviceCaps Caps() const override { return m_caps; }
    int Destroy() override;

    HostDeviceStatus Status() override;
    bool Reset(const HostDeviceConfig& config) override;
    void SimulateLoss(int lostChecks) override;
    void SimulateResetFailures(int count) override { m_resetFailures = count; }

    HostTexture CreateTexture(const HostTextureDesc& desc) override;
    HostSurface TextureSurface(HostTexture texture) override;
    HostSurface CreateDepthSurface(int width, int height) override;
    HostSurface CreateReadbackSurface(int width, int height, HostFormat format) override;
    HostSurface BackBuffer() override { return {m_backBuffer}; }
    HostSurface DefaultDepthSurface() override { return {m_defaultDepth}; }
    HostBuffer CreateBuffer(const HostBufferDesc& desc) override;
    HostProgram CreateVertexProgram(const char* source) override;
    HostProgram CreatePixelProgram(const char* source) override;
    HostLayout CreateLayout(const HostVertexElement* elements, int count, int stride) override;
    void Release(HostObject object) override;
    bool Describe(HostSurface surface, HostSurfaceDesc* desc) override;

    void* LockTexture(HostTexture texture, int* pitch) override;
    void UnlockTexture(HostTexture) override {}
    void* LockSurface(HostSurface surface, int* pitch) override;
    void UnlockSurface(HostSurface) override {}
    void* LockBuffer(HostBuffer buffer, bool discard) override;
    void UnlockBuffer(HostBuffer) override {}
    bool UpdateTexture(HostTexture source, HostTexture destination) override;
    bool ReadRenderTarget(HostSurface target, HostSurface readback) override;

    void SetRenderState(uint32_t state, uint32_t value) override;
    uint32_t GetRenderState(uint32_t state) override { return m_states.Render(state); }
    void SetStageState(uint32_t stage, uint32_t state, uint32_t value) override;
    uint32_t GetStageState(uint32_t stage, uint32_t state) override
    {
        return m_states.Stage(stage, state);
    }
    void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) override;
    uint32_t GetSamplerState(uint32_t sampler, uint32_t state) override
    {
        return m_states.Sampler(sampler, state);
    }
    void SetVertexConstants(int first, const float* values, int count) override;
    void SetPixelConstants(int first, const float* values, int count) override;
    void SetTransform(uint32_t which, const float* matrix16) override;
    void SetSoftwareVertexProcessing(bool on) override;

    void SetTexture(uint32_t stage, HostTexture texture) override;
    void SetLayout(HostLayout layout) override;
    void SetVertexProgram(HostProgram program) override;
    void SetPretransformedFormat(uint32_t fvf) override;
    void SetPixelProgram(HostProgram program) override;
    void SetStream(HostBuffer vertices, int offset, int stride) override;
    void SetIndices(HostBuffer indices) override;

    bool SetRenderTarget(HostSurface target) override;
    bool SetDepthSurface(HostSurface depth) override;
    bool SetViewport(const HostViewport& viewport) override;
    HostViewport GetViewport() override { return m_viewport; }

    bool BeginScene() override;
    bool EndScene() override;
    void Clear(uint32_t flags, uint32_t argb, float z) override;
    void DrawIndexed(uint32_t type, int baseVertex, int minIndex, int vertexCount, int startIndex,
                     int primitives) override;
    void DrawUser(uint32_t type, int primitives, const void* vertices, int stride) override;
    void DrawUserIndexed(uint32_t type, int minIndex, int vertexCount, int primitives,
                         const uint16_t* indices, const void* vertices, int stride) override;
    bool Present() override;

private:
    enum class Kind : uint8_t { Texture, Surface, Buffer, Program, Layout };

    struct Object {
        Kind kind = Kind::Texture;
        int width = 0;
        int height = 0;
        HostFormat format = HostFormat::Unknown;
        HostPool pool = HostPool::System;
        bool renderTarget = false;
        uint32_t owner = 0;  // a texture's surface: the texture
        bool deviceOwned = false;
        std::vector<uint8_t> bytes;
    };

    uint32_t Add(Object object);
    Object* Find(uint32_t id, Kind kind);
    // The pixels behind a surface (its own or its texture's).
    Object* Pixels(uint32_t surface);
    void Record(HostCallOp op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0,
                uint32_t e = 0, uint32_t f = 0);
    void RecordData(HostDeviceCall call);
    bool Usable() const { return m_created && m_lostChecks == 0 && !m_needsReset; }
    void MakeDeviceSurfaces();
    void DropDeviceSurfaces();

    NullDeviceOptions m_options;
    HostDeviceConfig m_config;
    HostDeviceCaps m_caps;
    HostStateTable m_states;
    HostViewport m_viewport;
    bool m_created = false;
    int m_lostChecks = 0;
    bool m_needsReset = false;
    int m_resetFailures = 0;
    uint32_t m_nextId = 1;
    uint32_t m_backBuffer = 0;
    uint32_t m_defaultDepth = 0;
    uint32_t m_target = 0;
    std::unordered_map<uint32_t, Object> m_objects;

    mutable std::mutex m_recordMutex;
    bool m_recording = true;
    std::vector<HostDeviceCall> m_calls;
};
