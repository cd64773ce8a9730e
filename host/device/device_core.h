#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/device/host_device.h"
#include "host/device/host_state_table.h"

// What every back end shares, kept once: the table of objects behind the
// handles, loss and reset, the checks on every argument, the life of objects
// and the count Destroy answers, the states, constants, targets, viewport and
// scene. A back end adds only its driver work through the hooks below; the
// core calls a hook once the arguments have passed its checks.
class DeviceCore : public HostDevice {
public:
    // --- Start-up and shutdown ---------------------------------------------
    [[nodiscard]] bool Create(const HostDeviceConfig& config) override;
    HostDeviceCaps Caps() const override { return m_caps; }
    int Destroy() override;

    // --- Loss and reset ------------------------------------------------------
    HostDeviceStatus Status() override;
    [[nodiscard]] bool Reset(const HostDeviceConfig& config) override;
    void SimulateLoss(int lostChecks) override;
    void SimulateResetFailures(int count) override;

    // --- Objects -------------------------------------------------------------
    [[nodiscard]] HostTexture CreateTexture(const HostTextureDesc& desc) override;
    [[nodiscard]] HostSurface TextureSurface(HostTexture texture) override;
    [[nodiscard]] HostSurface CreateDepthSurface(int width, int height) override;
    [[nodiscard]] HostSurface CreateReadbackSurface(int width, int height,
                                                    HostFormat format) override;
    HostSurface BackBuffer() override { return {m_backBuffer}; }
    HostSurface DefaultDepthSurface() override { return {m_defaultDepth}; }
    [[nodiscard]] HostBuffer CreateBuffer(const HostBufferDesc& desc) override;
    [[nodiscard]] HostProgram CreateVertexProgram(const char* source) override;
    [[nodiscard]] HostProgram CreatePixelProgram(const char* source) override;
    [[nodiscard]] HostLayout CreateLayout(const HostVertexElement* elements, int count,
                                          int stride) override;
    void Release(HostObject object) override;
    [[nodiscard]] bool Describe(HostSurface surface, HostSurfaceDesc* desc) override;

    [[nodiscard]] void* LockTexture(HostTexture texture, int* pitch) override;
    void UnlockTexture(HostTexture) override {}
    [[nodiscard]] void* LockSurface(HostSurface surface, int* pitch) override;
    void UnlockSurface(HostSurface) override {}
    [[nodiscard]] void* LockBuffer(HostBuffer buffer, bool discard) override;
    void UnlockBuffer(HostBuffer buffer) override;
    [[nodiscard]] bool UpdateTexture(HostTexture source, HostTexture destination) override;
    [[nodiscard]] bool ReadRenderTarget(HostSurface target, HostSurface readback) override;

    // --- States ----------------------------------------------------------------
    uint32_t GetRenderState(uint32_t state) override { return m_states.Render(state); }
    uint32_t GetStageState(uint32_t stage, uint32_t state) override
    {
        return m_states.Stage(stage, state);
    }
    uint32_t GetSamplerState(uint32_t sampler, uint32_t state) override
    {
        return m_states.Sampler(sampler, state);
    }
    void SetVertexConstants(int first, const float* values, int count) override;
    void SetPixelConstants(int first, const float* values, int count) override;

    // --- Targets and scene -------------------------------------------------------
    bool SetRenderTarget(HostSurface target) override;
    bool SetDepthSurface(HostSurface depth) override;
    bool SetViewport(const HostViewport& viewport) override;
    HostViewport GetViewport() override { return m_viewport; }
    bool BeginScene() override;
    bool EndScene() override;

    // The settings of the last successful Create or Reset.
    const HostDeviceConfig& Config() const { return m_config; }
    // Objects the caller made and has not released.
    int LiveObjects() const;

protected:
    enum class Kind : uint8_t { Texture, Surface, Buffer, VertexProgram, PixelProgram, Layout };
    enum class SurfaceKind : uint8_t {
        TextureLevel,  // a texture's pixels; `owner` names the texture
        Standalone,    // a depth surface or the back buffer, held by the driver
        Readback,      // system memory that ReadRenderTarget fills
    };

    struct Object {
        Kind kind = Kind::Texture;
        SurfaceKind surfaceKind = SurfaceKind::Standalone;
        int width = 0;
        int height = 0;
        HostFormat format = HostFormat::Unknown;
        HostPool pool = HostPool::System;
        bool renderTarget = false;
        bool deviceOwned = false;
        uint32_t owner = 0;   // a texture level: its texture (0 once released)
        std::vector<uint32_t> levels;  // a texture: its level surfaces alive
        uint32_t native = 0;  // the back end's own name for what it made
        int stride = 0;       // layout
        uint64_t generation = 0;  // a buffer: counts the locks that may have changed it
        std::vector<HostVertexElement> elements;
        std::vector<uint8_t> bytes;  // system memory, or what the back end keeps
    };

    DeviceCore() = default;

    // --- Driver work -------------------------------------------------------------
    // Makes what the driver needs for `config` and fills m_caps. The states
    // are at their defaults; the device surfaces come after.
    virtual bool DriverCreate(const HostDeviceConfig& config) = 0;
    // Rebuilds the driver for `config`; only device-owned objects existed
    // and they are gone.
    virtual bool DriverReset(const HostDeviceConfig& config) = 0;
    // Drops the driver after every object has gone through DriverRelease.
    virtual void DriverDestroy() = 0;
    // Whether the driver can draw into the window of `config` (after the
    // shared checks on size and window).
    virtual bool DriverAccepts(const HostDeviceConfig&) const { return true; }
    // Video memory for a texture of the video pool.
    virtual bool DriverMakeTexture(Object&) { return true; }
    // Storage for a standalone surface: a depth surface or the back buffer.
    virtual bool DriverMakeSurface(Object&) { return true; }
    // Video memory for a buffer of the video pool (its bytes exist already).
    virtual bool DriverMakeBuffer(Object&) { return true; }
    virtual bool DriverMakeProgram(Object&, const char*) { return true; }
    // Before `object` leaves the table.
    virtual void DriverRelease(uint32_t, Object&) {}
    // A texture level whose texture is being released.
    virtual void DriverDetachSurface(uint32_t) {}
    virtual void DriverUnlockBuffer(Object&) {}
    // Both checked: a system picture and a video texture of its size and
    // format.
    virtual bool DriverUpdateTexture(const Object& from, Object& to) = 0;
    // Both checked: a render target and a readback surface of its format.
    virtual bool DriverReadRenderTarget(const Object& from, Object& to) = 0;
    virtual void ViewportChanged() {}
    virtual void DepthSurfaceChanged() {}
    virtual void VertexConstantsChanged(int, int) {}
    virtual void PixelConstantsChanged(int, int) {}

    // --- For the back ends -------------------------------------------------------
    bool Created() const { return m_created; }
    bool Usable() const { return m_created && m_lostChecks == 0 && !m_needsReset; }
    Object* Find(uint32_t id, Kind kind);
    const Object* Find(uint32_t id, Kind kind) const;
    // The object holding a surface's pixels: a texture level's texture, or
    // the surface itself; null for a level whose texture is gone.
    Object* PixelsOf(Object& surface);
    const Object* PixelsOf(const Object& surface) const;
    // Zeroed pixels for the object's size and format.
    static void AllocatePixels(Object& object);
    uint32_t Target() const { return m_target; }
    uint32_t Depth() const { return m_depth; }
    const HostViewport& Viewport() const { return m_viewport; }
    const float* VertexConstants() const { return m_vertexConstants.data(); }
    const float* PixelConstants() const { return m_pixelConstants.data(); }
    void Log(const std::string& text) const;

    HostDeviceCaps m_caps;
    HostStateTable m_states;

private:
    uint32_t Add(Object object);
    HostProgram MakeProgram(Kind kind, const char* source);
    bool MakeDeviceSurfaces();
    void DropDeviceSurfaces();
    bool AcceptsConfig(const HostDeviceConfig& config) const;
    int TearDown();

    HostDeviceConfig m_config;
    bool m_created = false;
    int m_lostChecks = 0;
    bool m_needsReset = false;
    int m_resetFailures = 0;
    bool m_inScene = false;

    uint32_t m_nextId = 1;
    std::unordered_map<uint32_t, Object> m_objects;
    uint32_t m_backBuffer = 0;
    uint32_t m_defaultDepth = 0;
    uint32_t m_target = 0;
    uint32_t m_depth = 0;
    HostViewport m_viewport;

    std::array<float, ProgramInterface::kVertexConstants * 4> m_vertexConstants{};
    std::array<float, ProgramInterface::kPixelConstants * 4> m_pixelConstants{};
};
