#include "host/device/null/null_device.h"

#include <algorithm>
#include <cstring>

#include "host/system/debug_output.h"
#include "host/device/host_formats.h"

namespace {

constexpr int kSoftwareVertexConstants = 8192;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

std::vector<uint8_t> CopyBytes(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace

// --- Record ---------------------------------------------------------------------

std::vector<HostDeviceCall> NullDevice::Calls() const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return m_calls;
}

std::vector<HostDeviceCall> NullDevice::TakeCalls()
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    std::vector<HostDeviceCall> calls;
    calls.swap(m_calls);
    return calls;
}

void NullDevice::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_calls.clear();
}

void NullDevice::SetRecording(bool on)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_recording = on;
}

int NullDevice::LiveObjects() const
{
    int count = 0;
    for (const auto& entry : m_objects) {
        if (!entry.second.deviceOwned) {
            ++count;
        }
    }
    return count;
}

void NullDevice::Record(HostCallOp op, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                        uint32_t f)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    if (m_recording) {
        m_calls.push_back({op, a, b, c, d, e, f, {}});
    }
}

void NullDevice::RecordData(HostDeviceCall call)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    if (m_recording) {
        m_calls.push_back(std::move(call));
    }
}

// --- Objects ----------------------------------------------------------------------

uint32_t NullDevice::Add(Object object)
{
    uint32_t id = m_nextId++;
    m_objects.emplace(id, std::move(object));
    return id;
}

NullDevice::Object* NullDevice::Find(uint32_t id, Kind kind)
{
    auto it = m_objects.find(id);
    if (it == m_objects.end() || it->second.kind != kind) {
        return nullptr;
    }
    return &it->second;
}

NullDevice::Object* NullDevice::Pixels(uint32_t surface)
{
    Object* object = Find(surface, Kind::Surface);
    if (object != nullptr && object->owner != 0) {
        return Find(object->owner, Kind::Texture);
    }
    return object;
}

void NullDevice::MakeDeviceSurfaces()
{
    Object back;
    back.kind = Kind::Surface;
    back.width = m_config.width;
    back.height = m_config.height;
    back.format = m_config.backBufferFormat;
    back.pool = HostPool::Video;
    back.renderTarget = true;
    back.deviceOwned = true;
    back.bytes.assign(static_cast<size_t>(back.width) * back.height * HostFormatBytes(back.format),
                      0);
    m_backBuffer = Add(std::move(back));

    Object depth;
    depth.kind = Kind::Surface;
    depth.width = m_config.width;
    depth.height = m_config.height;
    depth.format = HostFormat::D16;
    depth.pool = HostPool::Video;
    depth.deviceOwned = true;
    m_defaultDepth = Add(std::move(depth));

    m_target = m_backBuffer;
    m_viewport = {0, 0, static_cast<uint32_t>(m_config.width),
                  static_cast<uint32_t>(m_config.height), 0.0f, 1.0f};
}

void NullDevice::DropDeviceSurfaces()
{
    m_objects.erase(m_backBuffer);
    m_objects.erase(m_defaultDepth);
    m_backBuffer = 0;
    m_defaultDepth = 0;
    m_target = 0;
}

std::vector<HostAdapterInfo> NullDevice::Adapters()
{
    std::vector<HostAdapterInfo> list;
    for (const std::string& name : m_options.adapters) {
        list.push_back({name});
    }
    return list;
}

bool NullDevice::Create(const HostDeviceConfig& config)
{
    if (m_created || config.width <= 0 || config.height <= 0) {
        return false;
    }
    if (m_options.acceptCreate && !m_options.acceptCreate(config)) {
        return false;
    }
    m_config = config;
    m_caps.maxVertexConstants = config.vertexProcessing == HostVertexProcessing::Hardware
                                    ? m_options.hardwareVertexConstants
                                    : kSoftwareVertexConstants;
    m_states.SetDefaults();
    m_created = true;
    MakeDeviceSurfaces();
    Record(HostCallOp::Create, static_cast<uint32_t>(config.type),
           static_cast<uint32_t>(config.vertexProcessing), static_cast<uint32_t>(config.adapter));
    return true;
}

int NullDevice::Destroy()
{
    if (!m_created) {
        return 0;
    }
    DropDeviceSurfaces();
    int leftover = static_cast<int>(m_objects.size());
    m_objects.clear();
    m_created = false;
    m_lostChecks = 0;
    m_needsReset = false;
    Record(HostCallOp::Destroy, static_cast<uint32_t>(leftover));
    return leftover;
}

HostDeviceStatus NullDevice::Status()
{
    if (m_lostChecks > 0) {
        --m_lostChecks;
        return HostDeviceStatus::Lost;
    }
    return m_needsReset ? HostDeviceStatus::NeedsReset : HostDeviceStatus::Ok;
}

void NullDevice::SimulateLoss(int lostChecks)
{
    if (m_created) {
        m_lostChecks = std::max(lostChecks, 0);
        m_needsReset = true;
    }
}

bool NullDevice::Reset(const HostDeviceConfig& config)
{
    if (!m_created) {
        return false;
    }
    if (m_resetFailures > 0) {
        --m_resetFailures;
        return false;
    }
    for (const auto& entry : m_objects) {
        const Object& object = entry.second;
        bool video = object.pool == HostPool::Video || object.kind == Kind::Program ||
                     object.kind == Kind::Layout;
        if (video && !object.deviceOwned) {
            HostDebugOutput("NullDevice: reset refused, a video-memory object is alive");
            return false;
        }
    }
    DropDeviceSurfaces();
    m_config = config;
    m_states.SetDefaults();
    m_lostChecks = 0;
    m_needsReset = false;
    MakeDeviceSurfaces();
    Record(HostCallOp::Reset);
    return true;
}

HostTexture NullDevice::CreateTexture(const HostTextureDesc& desc)
{
    int bytes = HostFormatBytes(desc.format);
    if (!m_created || desc.width <= 0 || desc.height <= 0 || bytes == 0 ||
        desc.format == HostFormat::D16) {
        return {};
    }
    Object object;
    object.kind = Kind::Texture;
    object.width = desc.width;
    object.height = desc.height;
    object.format = desc.format;
    object.renderTarget = desc.usage == HostTextureUsage::RenderTarget;
    object.pool = object.renderTarget ? HostPool::Video : desc.pool;
    object.bytes.assign(static_cast<size_t>(desc.width) * desc.height * bytes, 0);
    return {Add(std::move(object))};
}

HostSurface NullDevice::TextureSurface(HostTexture texture)
{
    Object* owner = Find(texture.id, Kind::Texture);
    if (owner == nullptr) {
        return {};
    }
    Object surface;
    surface.kind = Kind::Surface;
    surface.width = owner->width;
    surface.height = owner->height;
    surface.format = owner->format;
    surface.pool = owner->pool;
    surface.renderTarget = owner->renderTarget;
    surface.owner = texture.id;
    return {Add(std::move(surface))};
}

HostSurface NullDevice::CreateDepthSurface(int width, int height)
{
    if (!m_created || width <= 0 || height <= 0) {
        return {};
    }
    Object object;
    object.kind = Kind::Surface;
    object.width = width;
    object.height = height;
    object.format = HostFormat::D16;
    object.pool = HostPool::Video;
    return {Add(std::move(object))};
}

HostSurface NullDevice::CreateReadbackSurface(int width, int height, HostFormat format)
{
    int bytes = HostFormatBytes(format);
    if (!m_created || width <= 0 || height <= 0 || bytes == 0) {
        return {};
    }
    Object object;
    object.kind = Kind::Surface;
    object.width = width;
    object.height = height;
    object.format = format;
    object.pool = HostPool::System;
    object.bytes.assign(static_cast<size_t>(width) * height * bytes, 0);
    return {Add(std::move(object))};
}

HostBuffer NullDevice::CreateBuffer(const HostBufferDesc& desc)
{
    if (!m_created || desc.bytes <= 0) {
        return {};
    }
    Object object;
    object.kind = Kind::Buffer;
    object.pool = desc.pool;
    object.bytes.assign(static_cast<size_t>(desc.bytes), 0);
    return {Add(std::move(object))};
}

HostProgram NullDevice::CreateVertexProgram(const char* source)
{
    if (!m_created || source == nullptr) {
        return {};
    }
    Object object;
    object.kind = Kind::Program;
    object.pool = HostPool::Video;
    return {Add(std::move(object))};
}

HostProgram NullDevice::CreatePixelProgram(const char* source)
{
    return CreateVertexProgram(source);
}

HostLayout NullDevice::CreateLayout(const HostVertexElement* elements, int count, int stride)
{
    if (!m_created || elements == nullptr || count <= 0 || stride <= 0) {
        return {};
    }
    Object object;
    object.kind = Kind::Layout;
    object.pool = HostPool::Video;
    return {Add(std::move(object))};
}

void NullDevice::Release(HostObject object)
{
    auto it = m_objects.find(object.id);
    if (it == m_objects.end() || it->second.deviceOwned) {
        return;
    }
    if (it->second.kind == Kind::Texture) {
        // A texture's surfaces lose their pixels with it.
        for (auto& entry : m_objects) {
            if (entry.second.owner == object.id) {
                entry.second.owner = 0;
                entry.second.width = 0;
                entry.second.height = 0;
            }
        }
    }
    if (m_target == object.id) {
        m_target = 0;
    }
    m_objects.erase(it);
}

bool NullDevice::Describe(HostSurface surface, HostSurfaceDesc* desc)
{
    Object* object = Find(surface.id, Kind::Surface);
    if (object == nullptr) {
        return false;
    }
    *desc = {object->width, object->height, object->format, object->pool};
    return true;
}

void* NullDevice::LockTexture(HostTexture texture, int* pitch)
{
    Object* object = Find(texture.id, Kind::Texture);
    if (object == nullptr || object->pool != HostPool::System) {
        return nullptr;
    }
    *pitch = object->width * HostFormatBytes(object->format);
    return object->bytes.data();
}

void* NullDevice::LockSurface(HostSurface surface, int* pitch)
{
    Object* object = Pixels(surface.id);
    if (object == nullptr || object->pool != HostPool::System || object->bytes.empty()) {
        return nullptr;
    }
    *pitch = object->width * HostFormatBytes(object->format);
    return object->bytes.data();
}

void* NullDevice::LockBuffer(HostBuffer buffer, bool discard)
{
    Object* object = Find(buffer.id, Kind::Buffer);
    if (object == nullptr) {
        return nullptr;
    }
    if (discard) {
        std::fill(object->bytes.begin(), object->bytes.end(), 0);
    }
    return object->bytes.data();
}

bool NullDevice::UpdateTexture(HostTexture source, HostTexture destination)
{
    Object* from = Find(source.id, Kind::Texture);
    Object* to = Find(destination.id, Kind::Texture);
    Record(HostCallOp::UpdateTexture, source.id, destination.id);
    if (from == nullptr || to == nullptr || from->pool != HostPool::System ||
        to->pool != HostPool::Video || from->width != to->width || from->height != to->height ||
        from->format != to->format) {
        return false;
    }
    to->bytes = from->bytes;
    return true;
}

bool NullDevice::ReadRenderTarget(HostSurface target, HostSurface readback)
{
    Record(HostCallOp::ReadRenderTarget, target.id, readback.id);
    Object* from = Pixels(target.id);
    Object* to = Find(readback.id, Kind::Surface);
    if (!Usable() || from == nullptr || to == nullptr || to->pool != HostPool::System ||
        from->format != to->format || from->bytes.empty()) {
        return false;
    }
    int bytes = HostFormatBytes(from->format);
    int rows = std::min(from->height, to->height);
    size_t rowBytes = static_cast<size_t>(std::min(from->width, to->width)) * bytes;
    for (int y = 0; y < rows; ++y) {
        std::memcpy(to->bytes.data() + static_cast<size_t>(y) * to->width * bytes,
                    from->bytes.data() + static_cast<size_t>(y) * from->width * bytes, rowBytes);
    }
    return true;
}

// --- States ---------------------------------------------------------------------------

void NullDevice::SetRenderState(uint32_t state, uint32_t value)
{
    if (m_states.SetRender(state, value)) {
        Record(HostCallOp::SetRenderState, state, value);
    }
}

void NullDevice::SetStageState(uint32_t stage, uint32_t state, uint32_t value)
{
    if (m_states.SetStage(stage, state, value)) {
        Record(HostCallOp::SetStageState, stage, state, value);
    }
}

void NullDevice::SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value)
{
    if (m_states.SetSampler(sampler, state, value)) {
        Record(HostCallOp::SetSamplerState, sampler, state, value);
    }
}

void NullDevice::SetVertexConstants(int first, const float* values, int count)
{
    if (first < 0 || count <= 0 || first + count > ProgramInterface::kVertexConstants) {
        return;
    }
    RecordData({HostCallOp::SetVertexConstants, static_cast<uint32_t>(first),
                static_cast<uint32_t>(count), 0, 0, 0, 0,
                CopyBytes(values, static_cast<size_t>(count) * 16)});
}

void NullDevice::SetPixelConstants(int first, const float* values, int count)
{
    if (first < 0 || count <= 0 || first + count > ProgramInterface::kPixelConstants) {
        return;
    }
    RecordData({HostCallOp::SetPixelConstants, static_cast<uint32_t>(first),
                static_cast<uint32_t>(count), 0, 0, 0, 0,
                CopyBytes(values, static_cast<size_t>(count) * 16)});
}

void NullDevice::SetTransform(uint32_t which, const float* matrix16)
{
    RecordData({HostCallOp::SetTransform, which, 0, 0, 0, 0, 0, CopyBytes(matrix16, 64)});
}

void NullDevice::SetSoftwareVertexProcessing(bool on)
{
    Record(HostCallOp::SetSoftwareVertexProcessing, on ? 1 : 0);
}

void NullDevice::SetTexture(uint32_t stage, HostTexture texture)
{
    Record(HostCallOp::SetTexture, stage, texture.id);
}

void NullDevice::SetLayout(HostLayout layout)
{
    Record(HostCallOp::SetLayout, layout.id);
}

void NullDevice::SetVertexProgram(HostProgram program)
{
    Record(HostCallOp::SetVertexProgram, program.id);
}

void NullDevice::SetPretransformedFormat(uint32_t fvf)
{
    Record(HostCallOp::SetPretransformedFormat, fvf);
}

void NullDevice::SetPixelProgram(HostProgram program)
{
    Record(HostCallOp::SetPixelProgram, program.id);
}

void NullDevice::SetStream(HostBuffer vertices, int offset, int stride)
{
    Record(HostCallOp::SetStream, vertices.id, static_cast<uint32_t>(offset),
           static_cast<uint32_t>(stride));
}

void NullDevice::SetIndices(HostBuffer indices)
{
    Record(HostCallOp::SetIndices, indices.id);
}

// --- Targets ------------------------------------------------------------------------------

bool NullDevice::SetRenderTarget(HostSurface target)
{
    Record(HostCallOp::SetRenderTarget, target.id);
    Object* object = Find(target.id, Kind::Surface);
    if (object == nullptr || !object->renderTarget) {
        return false;
    }
    m_target = target.id;
    m_viewport = {0, 0, static_cast<uint32_t>(object->width),
                  static_cast<uint32_t>(object->height), 0.0f, 1.0f};
    return true;
}

bool NullDevice::SetDepthSurface(HostSurface depth)
{
    Record(HostCallOp::SetDepthSurface, depth.id);
    if (!depth) {
        return true;
    }
    Object* object = Find(depth.id, Kind::Surface);
    return object != nullptr && object->format == HostFormat::D16;
}

bool NullDevice::SetViewport(const HostViewport& viewport)
{
    Record(HostCallOp::SetViewport, viewport.x, viewport.y, viewport.width, viewport.height);
    m_viewport = viewport;
    return true;
}

// --- Drawing ------------------------------------------------------------------------------

bool NullDevice::BeginScene()
{
    Record(HostCallOp::BeginScene);
    return Usable();
}

bool NullDevice::EndScene()
{
    Record(HostCallOp::EndScene);
    return Usable();
}

void NullDevice::Clear(uint32_t flags, uint32_t argb, float z)
{
    Record(HostCallOp::Clear, flags, argb, FloatBits(z));
    if (!Usable() || (flags & HostClear::Target) == 0) {
        return;
    }
    Object* target = Pixels(m_target);
    if (target == nullptr || target->bytes.empty()) {
        return;
    }
    int bytes = HostFormatBytes(target->format);
    uint32_t packed = HostPackColor(target->format, argb);
    uint32_t x0 = std::min<uint32_t>(m_viewport.x, static_cast<uint32_t>(target->width));
    uint32_t y0 = std::min<uint32_t>(m_viewport.y, static_cast<uint32_t>(target->height));
    uint32_t x1 = std::min<uint32_t>(m_viewport.x + m_viewport.width,
                                     static_cast<uint32_t>(target->width));
    uint32_t y1 = std::min<uint32_t>(m_viewport.y + m_viewport.height,
                                     static_cast<uint32_t>(target->height));
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const size_t pitch = static_cast<size_t>(target->width) * bytes;
    uint8_t* first = target->bytes.data() + y0 * pitch + static_cast<size_t>(x0) * bytes;
    for (uint32_t x = x0; x < x1; ++x) {
        std::memcpy(first + static_cast<size_t>(x - x0) * bytes, &packed,
                    static_cast<size_t>(bytes));
    }
    const size_t span = static_cast<size_t>(x1 - x0) * bytes;
    for (uint32_t y = y0 + 1; y < y1; ++y) {
        std::memcpy(first + (y - y0) * pitch, first, span);
    }
}

void NullDevice::DrawIndexed(uint32_t type, int baseVertex, int minIndex, int vertexCount,
                             int startIndex, int primitives)
{
    Record(HostCallOp::DrawIndexed, type, static_cast<uint32_t>(baseVertex),
           static_cast<uint32_t>(minIndex), static_cast<uint32_t>(vertexCount),
           static_cast<uint32_t>(startIndex), static_cast<uint32_t>(primitives));
}

void NullDevice::DrawUser(uint32_t type, int primitives, const void* vertices, int stride)
{
    int count = HostPrimVertexCount(type, primitives);
    if (count <= 0 || stride <= 0 || vertices == nullptr) {
        return;
    }
    RecordData({HostCallOp::DrawUser, type, static_cast<uint32_t>(primitives),
                static_cast<uint32_t>(stride), 0, 0, 0,
                CopyBytes(vertices, static_cast<size_t>(count) * stride)});
}

void NullDevice::DrawUserIndexed(uint32_t type, int minIndex, int vertexCount, int primitives,
                                 const uint16_t* indices, const void* vertices, int stride)
{
    int indexCount = HostPrimVertexCount(type, primitives);
    if (indexCount <= 0 || vertexCount <= 0 || stride <= 0 || indices == nullptr ||
        vertices == nullptr) {
        return;
    }
    HostDeviceCall call{HostCallOp::DrawUserIndexed,
                        type,
                        static_cast<uint32_t>(minIndex),
                        static_cast<uint32_t>(vertexCount),
                        static_cast<uint32_t>(primitives),
                        static_cast<uint32_t>(stride),
                        static_cast<uint32_t>(indexCount * 2),
                        CopyBytes(vertices, static_cast<size_t>(vertexCount) * stride)};
    const auto* indexBytes = reinterpret_cast<const uint8_t*>(indices);
    call.data.insert(call.data.end(), indexBytes, indexBytes + indexCount * 2);
    RecordData(std::move(call));
}

bool NullDevice::Present()
{
    Record(HostCallOp::Present);
    return Usable();
}
