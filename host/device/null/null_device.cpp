/*
 * Implements a device in plain memory: calls go into a record, and clears and copies work on byte
 * vectors. Many public methods record the call and then pass it to DeviceCore, while the Driver
 * overrides supply the pixel work of this back end. Create, Destroy and Reset are recorded after
 * the core has answered; the other calls that pass to the core are recorded before it, so their
 * entries appear even when the core refuses. The mutex guards the record and its on/off switch,
 * not the states or pixels.
 */
#include "host/device/null/null_device.h"

#include <algorithm>
#include <cstring>

#include "host/device/host_formats.h"

namespace {

constexpr int kSoftwareVertexConstants = 8192;

// The record's fields are integers, so a float travels as its bit pattern: 1.0f becomes
// 0x3F800000. Copying with memcpy avoids the undefined behaviour of reading a float through an
// integer pointer.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The size is in bytes. An entry owns its copy because the caller may reuse or free its memory
// once the call returns.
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
    // The copy is finished before the lock is released, so a concurrent call cannot change the
    // list halfway through.
    return m_calls;
}

std::vector<HostDeviceCall> NullDevice::TakeCalls()
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    std::vector<HostDeviceCall> calls;
    // Swapping hands over the entries and empties the record under one lock. Calling Calls and
    // then ClearCalls instead could lose an entry added between the two.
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
    // Switching off keeps the entries already recorded.
    m_recording = on;
}

void NullDevice::Record(HostCallOp op, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                        uint32_t f)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    if (m_recording) {
        m_calls.push_back({op, a, b, c, d, e, f, {}});
    }
}

// Callers build the entry, byte copy included, before coming here, so the lock is held just for
// the move into the list.
void NullDevice::RecordData(HostDeviceCall call)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    if (m_recording) {
        m_calls.push_back(std::move(call));
    }
}

// --- Start-up, shutdown and reset --------------------------------------------

std::vector<HostAdapterInfo> NullDevice::Adapters()
{
    std::vector<HostAdapterInfo> list;
    for (const std::string& name : m_options.adapters) {
        list.push_back({name});
    }
    return list;
}

bool NullDevice::DriverCreate(const HostDeviceConfig& config)
{
    // An empty acceptCreate is skipped, as calling an empty std::function throws. A refusal
    // returns before the caps are touched.
    if (m_options.acceptCreate && !m_options.acceptCreate(config)) {
        return false;
    }
    // Any mode other than Hardware gets the software count, so the caps have to be set anew for
    // each configuration.
    m_caps.maxVertexConstants = config.vertexProcessing == HostVertexProcessing::Hardware
                                    ? m_options.hardwareVertexConstants
                                    : kSoftwareVertexConstants;
    return true;
}

bool NullDevice::Create(const HostDeviceConfig& config)
{
    // A create that fails leaves no entry in the record.
    if (!DeviceCore::Create(config)) {
        return false;
    }
    Record(HostCallOp::Create, static_cast<uint32_t>(config.type),
           static_cast<uint32_t>(config.vertexProcessing), static_cast<uint32_t>(config.adapter));
    return true;
}

int NullDevice::Destroy()
{
    // Without a created device there is nothing to tear down, and no entry is made.
    if (!Created()) {
        return 0;
    }
    // The core's answer is stored in the entry's a field, so the entry can be made only after the
    // core has finished.
    int leftover = DeviceCore::Destroy();
    Record(HostCallOp::Destroy, static_cast<uint32_t>(leftover));
    return leftover;
}

bool NullDevice::Reset(const HostDeviceConfig& config)
{
    if (!DeviceCore::Reset(config)) {
        return false;
    }
    Record(HostCallOp::Reset);
    return true;
}

// --- Objects ----------------------------------------------------------------------

bool NullDevice::DriverMakeTexture(Object& texture)
{
    AllocatePixels(texture);
    return true;
}

// The back buffer keeps its pixels; depth is not kept.
bool NullDevice::DriverMakeSurface(Object& surface)
{
    if (surface.renderTarget) {
        AllocatePixels(surface);
    }
    return true;
}

bool NullDevice::UpdateTexture(HostTexture source, HostTexture destination)
{
    Record(HostCallOp::UpdateTexture, source.id, destination.id);
    return DeviceCore::UpdateTexture(source, destination);
    }

bool NullDevice::DriverUpdateTexture(const Object& from, Object& to)
{
    // Assigning the vector takes over the source's size as well as its bytes.
    to.bytes = from.bytes;
    return true;
}

bool NullDevice::ReadRenderTarget(HostSurface target, HostSurface readback)
{
    Record(HostCallOp::ReadRenderTarget, target.id, readback.id);
    return DeviceCore::ReadRenderTarget(target, readback);
}

bool NullDevice::DriverReadRenderTarget(const Object& from, Object& to)
{
    // The pixels may belong to another object than the surface itself, so the source's width and
    // height are taken from what PixelsOf returns.
    const Object* pixels = PixelsOf(from);
    if (pixels == nullptr || pixels->bytes.empty()) {
        return false;
    }
    int bytes = HostFormatBytes(from.format);
    int rows = std::min(pixels->height, to.height);
    // Only the top left area common to both is copied, without scaling. From 640x480 to 320x240 at
    // 4 bytes per pixel, each of 240 rows copies 1280 bytes, while the source advances 2560 bytes
    // per row and the destination 1280.
    size_t rowBytes = static_cast<size_t>(std::min(pixels->width, to.width)) * bytes;
    for (int y = 0; y < rows; ++y) {
        std::memcpy(to.bytes.data() + static_cast<size_t>(y) * to.width * bytes,
                    pixels->bytes.data() + static_cast<size_t>(y) * pixels->width * bytes,
                    rowBytes);
    }
    return true;
}

// --- States ---------------------------------------------------------------------------

void NullDevice::SetRenderState(uint32_t state, uint32_t value)
{
    // The table decides first: a state number out of range is neither stored nor recorded.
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

void NullDevice::VertexConstantsChanged(int first, int count)
{
    // A constant is four floats, or 16 bytes. With first 2 and count 3 the copy starts at float 8
    // and takes 48 bytes.
    RecordData({HostCallOp::SetVertexConstants, static_cast<uint32_t>(first),
                static_cast<uint32_t>(count), 0, 0, 0, 0,
                CopyBytes(VertexConstants() + first * 4, static_cast<size_t>(count) * 16)});
}

void NullDevice::PixelConstantsChanged(int first, int count)
{
    RecordData({HostCallOp::SetPixelConstants, static_cast<uint32_t>(first),
                static_cast<uint32_t>(count), 0, 0, 0, 0,
                CopyBytes(PixelConstants() + first * 4, static_cast<size_t>(count) * 16)});
}

void NullDevice::SetTransform(uint32_t which, const float* matrix16)
{
    // The caller must pass 16 readable floats; all 64 bytes are copied.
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
    return DeviceCore::SetRenderTarget(target);
}

bool NullDevice::SetDepthSurface(HostSurface depth)
{
    Record(HostCallOp::SetDepthSurface, depth.id);
    return DeviceCore::SetDepthSurface(depth);
}

bool NullDevice::SetViewport(const HostViewport& viewport)
{
    Record(HostCallOp::SetViewport, viewport.x, viewport.y, viewport.width, viewport.height);
    return DeviceCore::SetViewport(viewport);
}

// --- Drawing ------------------------------------------------------------------------------

bool NullDevice::BeginScene()
{
    Record(HostCallOp::BeginScene);
    return DeviceCore::BeginScene();
}

bool NullDevice::EndScene()
{
    Record(HostCallOp::EndScene);
    return DeviceCore::EndScene();
}

void NullDevice::Clear(uint32_t flags, uint32_t argb, float z)
{
    // The entry is made before any test, so clears that touch no pixels are recorded as well.
    // Depth has no pixels here, and z lives on only in the record.
    Record(HostCallOp::Clear, flags, argb, FloatBits(z));
    if (!Usable() || (flags & HostClear::Target) == 0) {
        return;
    }
    // The current target is looked up at each clear, and PixelsOf then leads to the object holding
    // its bytes. If either is missing or the bytes are empty, nothing is filled.
    Object* surface = Find(Target(), Kind::Surface);
    Object* target = surface != nullptr ? PixelsOf(*surface) : nullptr;
    if (target == nullptr || target->bytes.empty()) {
        return;
    }
    const HostViewport& viewport = Viewport();
    int bytes = HostFormatBytes(target->format);
    uint32_t packed = HostPackColor(target->format, argb);
    // The viewport is clipped to the target so that the fill stays inside its bytes. With x 600
    // and width 100 on a target 640 wide, x0 is 600 and x1 is 640, so 40 columns are filled.
    uint32_t x0 = std::min<uint32_t>(viewport.x, static_cast<uint32_t>(target->width));
    uint32_t y0 = std::min<uint32_t>(viewport.y, static_cast<uint32_t>(target->height));
    uint32_t x1 =
        std::min<uint32_t>(viewport.x + viewport.width, static_cast<uint32_t>(target->width));
    uint32_t y1 =
        std::min<uint32_t>(viewport.y + viewport.height, static_cast<uint32_t>(target->height));
    // A viewport that is empty or lies wholly outside the target leaves no area. Returning here
    // also keeps the subtractions below from wrapping around.
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const size_t pitch = static_cast<size_t>(target->width) * bytes;
    uint8_t* first = target->bytes.data() + y0 * pitch + static_cast<size_t>(x0) * bytes;
    for (uint32_t x = x0; x < x1; ++x) {
        // Copies the low bytes of the packed value, which are the pixel on a little-endian host:
        // two for a 16-bit format, four for a 32-bit one.
        std::memcpy(first + static_cast<size_t>(x - x0) * bytes, &packed,
                    static_cast<size_t>(bytes));
    }
    const size_t span = static_cast<size_t>(x1 - x0) * bytes;
    // The first row is complete by now and serves as the pattern for the rest, which start one row
    // further down. Source and destination never overlap, as memcpy requires.
    for (uint32_t y = y0 + 1; y < y1; ++y) {
        std::memcpy(first + (y - y0) * pitch, first, span);
    }
}

void NullDevice::DrawIndexed(uint32_t type, int baseVertex, int minIndex, int vertexCount,
                             int startIndex, int primitives)
{
    // Signed arguments are kept as their unsigned equivalents: a base vertex of -1 reads as
    // 0xFFFFFFFF, and casting back to int restores it.
    Record(HostCallOp::DrawIndexed, type, static_cast<uint32_t>(baseVertex),
           static_cast<uint32_t>(minIndex), static_cast<uint32_t>(vertexCount),
           static_cast<uint32_t>(startIndex), static_cast<uint32_t>(primitives));
}

void NullDevice::DrawUser(uint32_t type, int primitives, const void* vertices, int stride)
{
    int count = HostPrimVertexCount(type, primitives);
    // A draw without vertices is dropped before the record, so it leaves no entry.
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
    // The number of indices follows from the primitive type and count, whereas the number of
    // vertices is given by the caller.
    int indexCount = HostPrimVertexCount(type, primitives);
    if (indexCount <= 0 || vertexCount <= 0 || stride <= 0 || indices == nullptr ||
        vertices == nullptr) {
        return;
    }
    // Field f tells a reader where to split the data. Four vertices of 20 bytes with six indices
    // give 80 + 12 = 92 bytes; f is 12, so the indices begin at byte 80.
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
    // Recorded even when the device is not usable; only the answer differs.
    Record(HostCallOp::Present);
    return Usable();
}
