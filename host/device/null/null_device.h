#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/device/device_core.h"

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
class NullDevice final : public DeviceCore {
public:
    NullDevice() = default;
    explicit NullDevice(NullDeviceOptions options) : m_options(std::move(options)) {}

    // --- For tests (any thread) -------------------------------------------------
    std::vector<HostDeviceCall> Calls() const;
    std::vector<HostDeviceCall> TakeCalls();
    void ClearCalls();
    // Off: nothing is recorded (benchmarks). On by default.
    void SetRecording(bool on);

    // --- HostDevice -----------------------------------------------------------------
    const char* BackendName() const override { return "null"; }
    std::vector<HostAdapterInfo> Adapters() override;
    HostFormat DesktopFormat() override { return m_options.desktopFormat; }
    [[nodiscard]] bool Create(const HostDeviceConfig& config) override;
    int Destroy() override;
    [[nodiscard]] bool Reset(const HostDeviceConfig& config) override;

    [[nodiscard]] bool UpdateTexture(HostTexture source, HostTexture destination) override;
    [[nodiscard]] bool ReadRenderTarget(HostSurface target, HostSurface readback) override;

    void SetRenderState(uint32_t state, uint32_t value) override;
    void SetStageState(uint32_t stage, uint32_t state, uint32_t value) override;
    void SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) override;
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
    // Driver work: the pixels of video textures and of the back buffer are
    // plain memory.
    bool DriverCreate(const HostDeviceConfig& config) override;
    bool DriverReset(const HostDeviceConfig&) override { return true; }
    void DriverDestroy() override {}
    bool DriverMakeTexture(Object& texture) override;
    bool DriverMakeSurface(Object& surface) override;
    bool DriverUpdateTexture(const Object& from, Object& to) override;
    bool DriverReadRenderTarget(const Object& from, Object& to) override;
    void VertexConstantsChanged(int first, int count) override;
    void PixelConstantsChanged(int first, int count) override;

    void Record(HostCallOp op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0,
                uint32_t e = 0, uint32_t f = 0);
    void RecordData(HostDeviceCall call);

    NullDeviceOptions m_options;

    mutable std::mutex m_recordMutex;
    bool m_recording = true;
    std::vector<HostDeviceCall> m_calls;
};
