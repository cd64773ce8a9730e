/*
 * Keeps the table of objects behind the handles and runs the device's life around a back end's
 * driver hooks. A call first checks its arguments against the table, then lets the driver make or
 * change something, and stores an object only once that has succeeded. Ids count up from 1, so 0
 * serves throughout as the empty handle. The back buffer and default depth surface live in the
 * same table, marked device-owned, which keeps them out of Release, the live count and the check
 * that blocks Reset. Loss is a small state machine of two members, which Status steps and a
 * successful Reset clears.
 */
#include "host/device/device_core.h"

#include <algorithm>
#include <cstring>

#include "host/system/debug_output.h"

namespace {

// Formats a picture, render target or readback surface may have.
bool IsColourFormat(HostFormat format)
{
    // D16 is refused by name because it is the depth format here; a format of 0 bytes per pixel
    // could not be given storage.
    return format != HostFormat::D16 && HostFormatBytes(format) != 0;
}

// Copies `count` float4 registers into registers[first..]; false (and
// nothing copied) when they do not all fit among `size`.
bool LoadConstants(float* registers, int size, int first, const float* values, int count)
{
    // A range that overruns is refused whole, not clipped: with size 8, first 6 and count 3 copies
    // nothing, while count 2 fits exactly.
    if (first < 0 || count <= 0 || first + count > size || values == nullptr) {
        return false;
    }
    // One register is 4 floats or 16 bytes, so first 2 and count 3 writes 48 bytes starting at
    // float 8.
    std::memcpy(registers + static_cast<size_t>(first) * 4, values,
                static_cast<size_t>(count) * 16);
    return true;
}

}  // namespace

void DeviceCore::Log(const std::string& text) const
{
    // The joined string is a temporary that lives until the end of this statement, so its c_str()
    // holds for the call.
    HostDebugOutput((std::string(BackendName()) + " device: " + text).c_str());
}

// --- Start-up and shutdown -----------------------------------------------------

bool DeviceCore::AcceptsConfig(const HostDeviceConfig& config) const
{
    // The driver is asked last, so DriverAccepts can rely on a window and a size above zero.
    return config.window != nullptr && config.width > 0 && config.height > 0 &&
           DriverAccepts(config);
}

// Works once until Destroy: a second call on a created device returns false and leaves it
// untouched. If DriverCreate itself fails, DriverDestroy is not called, so the hook has to clean
// up after itself.
bool DeviceCore::Create(const HostDeviceConfig& config)
{
    if (m_created || !AcceptsConfig(config)) {
        return false;
    }
    m_states.SetDefaults();
    if (!DriverCreate(config)) {
        return false;
    }
    m_config = config;
    // Set before the surfaces are made, because from here on the driver exists and a failure has
    // to go through TearDown.
    m_created = true;
    if (!MakeDeviceSurfaces()) {
        Log("the back buffer or its depth surface cannot be made");
        TearDown();
        return false;
    }
    return true;
}

int DeviceCore::Destroy()
{
    return m_created ? TearDown() : 0;
}

// Shared by Destroy and a Create that fails at its surfaces. Objects go through DriverRelease
// while the driver still exists, in no particular order, since the table is unordered.
int DeviceCore::TearDown()
{
    // Counted before the table is cleared; afterwards the answer would be 0 whatever the caller
    // had left alive.
    const int leftover = LiveObjects();
    for (auto& entry : m_objects) {
        DriverRelease(entry.first, entry.second);
    }
    m_objects.clear();
    DriverDestroy();
    m_created = false;
    m_lostChecks = 0;
    m_needsReset = false;
    m_inScene = false;
    m_backBuffer = 0;
    m_defaultDepth = 0;
    m_target = 0;
    m_depth = 0;
    return leftover;
}

// A texture level's surface is an object of its own: a texture with one surface taken from it
// counts as 2 until both are released.
int DeviceCore::LiveObjects() const
{
    return static_cast<int>(
        std::count_if(m_objects.begin(), m_objects.end(),
                      [](const auto& entry) { return !entry.second.deviceOwned; }));
}

// Also runs at the end of Reset. A failure on the depth surface leaves the back buffer in the
// table, for TearDown or the next Reset to release.
bool DeviceCore::MakeDeviceSurfaces()
{
    Object back;
    back.kind = Kind::Surface;
    back.width = m_config.width;
    back.height = m_config.height;
    // A back buffer format that cannot hold colour falls back to X8R8G8B8 instead of failing.
    back.format = IsColourFormat(m_config.backBufferFormat) ? m_config.backBufferFormat
                                                            : HostFormat::X8R8G8B8;
    back.pool = HostPool::Video;
    back.renderTarget = true;
    back.deviceOwned = true;

    // Copied before `back` is moved into the table, so depth gets the same size, pool and
    // device-owned mark.
    Object depth = back;
    depth.format = HostFormat::D16;
    depth.renderTarget = false;

    if (!DriverMakeSurface(back)) {
        return false;
    }
    m_backBuffer = Add(std::move(back));
    if (!DriverMakeSurface(depth)) {
        return false;
    }
    m_defaultDepth = Add(std::move(depth));
    m_target = m_backBuffer;
    m_depth = m_defaultDepth;
    m_viewport = {
        0,    0,   static_cast<uint32_t>(m_config.width), static_cast<uint32_t>(m_config.height),
        0.0f, 1.0f};
    ViewportChanged();
    return true;
}

// Erases directly because Release ignores device-owned objects. An id of 0 finds nothing, so this
// also works after a reset that failed halfway.
void DeviceCore::DropDeviceSurfaces()
{
    for (uint32_t id : {m_backBuffer, m_defaultDepth}) {
        auto it = m_objects.find(id);
        if (it != m_objects.end()) {
            DriverRelease(id, it->second);
            m_objects.erase(it);
        }
    }
    m_backBuffer = 0;
    m_defaultDepth = 0;
    m_target = 0;
    m_depth = 0;
}

// --- Loss and reset ---------------------------------------------------------------

HostDeviceStatus DeviceCore::Status()
{
    // Each call uses up one check: after SimulateLoss(2) the answers are Lost, Lost, then
    // NeedsReset until a Reset succeeds.
    if (m_lostChecks > 0) {
        --m_lostChecks;
        return HostDeviceStatus::Lost;
    }
    return m_needsReset ? HostDeviceStatus::NeedsReset : HostDeviceStatus::Ok;
}

void DeviceCore::SimulateLoss(int lostChecks)
{
    if (m_created) {
        // A count of 0 or less skips the Lost answers, and the device goes straight to NeedsReset.
        m_lostChecks = std::max(lostChecks, 0);
        m_needsReset = true;
    }
}

void DeviceCore::SimulateResetFailures(int count)
{
    m_resetFailures = std::max(count, 0);
}

// Refusals before DropDeviceSurfaces leave the device as it was; a failure after it leaves the
// device created but in need of another Reset. The caller must first release its video-pool
// objects, while system-pool ones survive.
bool DeviceCore::Reset(const HostDeviceConfig& config)
{
    if (!m_created) {
        return false;
    }
    if (!AcceptsConfig(config) || config.window != m_config.window) {
        Log("reset refused: the size is empty or the window is not the device's");
        return false;
    }
    // A simulated failure is used up only by a call whose config was accepted.
    if (m_resetFailures > 0) {
        --m_resetFailures;
        return false;
    }
    for (const auto& entry : m_objects) {
        const Object& object = entry.second;
        // Programs and layouts are stored with the video pool, so they block a reset too, as do
        // level surfaces of video textures.
        if (object.pool == HostPool::Video && !object.deviceOwned) {
            Log("reset refused: a video-memory object, program or layout is alive");
            return false;
        }
    }
    DropDeviceSurfaces();
    m_config = config;
    m_lostChecks = 0;
    m_inScene = false;
    // States return to their defaults before DriverReset, the same order Create uses, so the hook
    // finds the same starting point.
    m_states.SetDefaults();
    if (!DriverReset(config) || !MakeDeviceSurfaces()) {
        Log("reset failed");
        m_needsReset = true;
        return false;
    }
    m_needsReset = false;
    return true;
}

// --- Objects ----------------------------------------------------------------------

uint32_t DeviceCore::Add(Object object)
{
    // TearDown and Reset leave the counter alone, so a handle from before them does not match an
    // object made later.
    uint32_t id = m_nextId++;
    m_objects.emplace(id, std::move(object));
    return id;
}

DeviceCore::Object* DeviceCore::Find(uint32_t id, Kind kind)
{
    auto it = m_objects.find(id);
    // The kind has to match as well, so a buffer's id passed as a texture is treated like an
    // unknown handle.
    return it != m_objects.end() && it->second.kind == kind ? &it->second : nullptr;
}

const DeviceCore::Object* DeviceCore::Find(uint32_t id, Kind kind) const
{
    auto it = m_objects.find(id);
    return it != m_objects.end() && it->second.kind == kind ? &it->second : nullptr;
}

DeviceCore::Object* DeviceCore::PixelsOf(Object& surface)
{
    // A level whose texture was released has owner 0, an id the table never gives out, so Find
    // answers null.
    if (surface.surfaceKind == SurfaceKind::TextureLevel) {
        return Find(surface.owner, Kind::Texture);
    }
    return &surface;
}

const DeviceCore::Object* DeviceCore::PixelsOf(const Object& surface) const
{
    if (surface.surfaceKind == SurfaceKind::TextureLevel) {
        return Find(surface.owner, Kind::Texture);
    }
    return &surface;
}

void DeviceCore::AllocatePixels(Object& object)
{
    // Rows are packed without padding, which is why the lock methods can give width times bytes
    // per pixel as the pitch: 64 pixels of 4 bytes make 256.
    object.bytes.assign(static_cast<size_t>(object.width) * static_cast<size_t>(object.height) *
                            static_cast<size_t>(HostFormatBytes(object.format)),
                        0);
}

HostTexture DeviceCore::CreateTexture(const HostTextureDesc& desc)
{
    if (!m_created || desc.width <= 0 || desc.height <= 0 || !IsColourFormat(desc.format)) {
        return {};
    }
    Object object;
    object.kind = Kind::Texture;
    object.width = desc.width;
    object.height = desc.height;
    object.format = desc.format;
    object.renderTarget = desc.usage == HostTextureUsage::RenderTarget;
    // A render target goes to video memory whatever pool was asked for, so it cannot be locked and
    // has to be released before Reset.
    object.pool = object.renderTarget ? HostPool::Video : desc.pool;
    if (object.pool == HostPool::System) {
        AllocatePixels(object);
    } else if (!DriverMakeTexture(object)) {
        return {};
    }
    return {Add(std::move(object))};
}

HostSurface DeviceCore::TextureSurface(HostTexture texture)
{
    const Object* owner = Find(texture.id, Kind::Texture);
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
    // The surface holds no pixels, only this link; PixelsOf and LockSurface follow it to the
    // texture.
    surface.owner = texture.id;
    const uint32_t id = Add(std::move(surface));
    // The link back lets Release detach this surface when the texture goes first. Each call makes
    // a new surface, so one texture can list several.
    Find(texture.id, Kind::Texture)->levels.push_back(id);
    return {id};
}

HostSurface DeviceCore::CreateDepthSurface(int width, int height)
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
    if (!DriverMakeSurface(object)) {
        return {};
    }
    return {Add(std::move(object))};
}

HostSurface DeviceCore::CreateReadbackSurface(int width, int height, HostFormat format)
{
    if (!m_created || width <= 0 || height <= 0 || !IsColourFormat(format)) {
        return {};
    }
    Object object;
    object.kind = Kind::Surface;
    object.surfaceKind = SurfaceKind::Readback;
    object.width = width;
    object.height = height;
    object.format = format;
    object.pool = HostPool::System;
    AllocatePixels(object);
    return {Add(std::move(object))};
}

HostBuffer DeviceCore::CreateBuffer(const HostBufferDesc& desc)
{
    if (!m_created || desc.bytes <= 0) {
        return {};
    }
    Object object;
    object.kind = Kind::Buffer;
    object.pool = desc.pool;
    // Both pools keep these bytes, so LockBuffer works on a video buffer too and UnlockBuffer
    // hands the result to the driver.
    object.bytes.assign(static_cast<size_t>(desc.bytes), 0);
    if (object.pool == HostPool::Video && !DriverMakeBuffer(object)) {
        return {};
    }
    return {Add(std::move(object))};
}

HostProgram DeviceCore::CreateVertexProgram(const char* source)
{
    return MakeProgram(Kind::VertexProgram, source);
}

HostProgram DeviceCore::CreatePixelProgram(const char* source)
{
    return MakeProgram(Kind::PixelProgram, source);
}

HostProgram DeviceCore::MakeProgram(Kind kind, const char* source)
{
    if (!m_created || source == nullptr) {
        return {};
    }
    Object object;
    object.kind = kind;
    object.pool = HostPool::Video;
    if (!DriverMakeProgram(object, source)) {
        return {};
    }
    return {Add(std::move(object))};
}

HostLayout DeviceCore::CreateLayout(const HostVertexElement* elements, int count, int stride)
{
    if (!m_created || elements == nullptr || count <= 0 || stride <= 0) {
        return {};
    }
    Object object;
    object.kind = Kind::Layout;
    object.pool = HostPool::Video;
    object.stride = stride;
    for (int i = 0; i < count; ++i) {
        const HostVertexElement& element = elements[i];
        // An element must end within the stride, at 4 bytes per component: 4 components at offset
        // 12 end at 28, so stride 28 passes and 24 is refused. One bad element refuses the layout.
        if (element.location >= ProgramInterface::kVertexInputs || element.components < 1 ||
            element.components > 4 || element.offset + element.components * 4 > stride) {
            return {};
        }
        object.elements.push_back(element);
    }
    return {Add(std::move(object))};
}

// Unknown, already released and device-owned handles are ignored.
void DeviceCore::Release(HostObject handle)
{
    auto it = m_objects.find(handle.id);
    if (it == m_objects.end() || it->second.deviceOwned) {
        return;
    }
    Object& object = it->second;
    DriverRelease(handle.id, object);
    // The texture's levels stay as handles, without pixels.
    for (uint32_t level : object.levels) {
        DriverDetachSurface(level);
        Find(level, Kind::Surface)->owner = 0;
    }
    // A level released before its texture takes itself off the list; otherwise the texture's own
    // release would look up a surface that is gone and write through null.
    if (Object* owner = object.owner != 0 ? Find(object.owner, Kind::Texture) : nullptr) {
        std::erase(owner->levels, handle.id);
    }
    // A bound target or depth surface is unbound, so Target() and Depth() do not name an erased
    // object.
    if (m_target == handle.id) {
        m_target = 0;
    }
    if (m_depth == handle.id) {
        m_depth = 0;
    }
    m_objects.erase(it);
}

bool DeviceCore::Describe(HostSurface surface, HostSurfaceDesc* desc)
{
    const Object* object = Find(surface.id, Kind::Surface);
    if (object == nullptr) {
        return false;
    }
    *desc = {object->width, object->height, object->format, object->pool};
    return true;
}

void* DeviceCore::LockTexture(HostTexture texture, int* pitch)
{
    Object* object = Find(texture.id, Kind::Texture);
    if (object == nullptr || object->pool != HostPool::System) {
        return nullptr;
    }
    *pitch = object->width * HostFormatBytes(object->format);
    return object->bytes.data();
}

void* DeviceCore::LockSurface(HostSurface surface, int* pitch)
{
    Object* object = Find(surface.id, Kind::Surface);
    if (object == nullptr) {
        return nullptr;
    }
    // The level's lock is its texture's lock, so it fails for a video texture and for a level
    // whose texture was released.
    if (object->surfaceKind == SurfaceKind::TextureLevel) {
        return LockTexture({object->owner}, pitch);
    }
    if (object->surfaceKind != SurfaceKind::Readback) {
        return nullptr;
    }
    *pitch = object->width * HostFormatBytes(object->format);
    return object->bytes.data();
}

void* DeviceCore::LockBuffer(HostBuffer buffer, bool)
{
    Object* object = Find(buffer.id, Kind::Buffer);
    if (object == nullptr) {
        return nullptr;
    }
    // Raised here and again on unlock, so one lock and unlock adds 2. A copy taken while the
    // buffer was locked is thus also seen as out of date.
    ++object->generation;
    return object->bytes.data();
}

void DeviceCore::UnlockBuffer(HostBuffer buffer)
{
    Object* object = Find(buffer.id, Kind::Buffer);
    if (object != nullptr) {
        ++object->generation;
        DriverUnlockBuffer(*object);
    }
}

bool DeviceCore::UpdateTexture(HostTexture source, HostTexture destination)
{
    const Object* from = Find(source.id, Kind::Texture);
    Object* to = Find(destination.id, Kind::Texture);
    // Copies run from system to video memory only, with no scaling or conversion.
    if (from == nullptr || to == nullptr || from->pool != HostPool::System ||
        to->pool != HostPool::Video || from->width != to->width || from->height != to->height ||
        from->format != to->format) {
        return false;
    }
    return DriverUpdateTexture(*from, *to);
}

bool DeviceCore::ReadRenderTarget(HostSurface target, HostSurface readback)
{
    const Object* from = Find(target.id, Kind::Surface);
    Object* to = Find(readback.id, Kind::Surface);
    if (!Usable() || from == nullptr || to == nullptr || !from->renderTarget ||
        to->surfaceKind != SurfaceKind::Readback || from->format != to->format) {
        return false;
    }
    return DriverReadRenderTarget(*from, *to);
}

// --- States ---------------------------------------------------------------------------

void DeviceCore::SetVertexConstants(int first, const float* values, int count)
{
    if (LoadConstants(m_vertexConstants.data(), ProgramInterface::kVertexConstants, first, values,
                      count)) {
        // Runs only when values were stored, so the back end does not hear of a refused range.
        VertexConstantsChanged(first, count);
    }
}

void DeviceCore::SetPixelConstants(int first, const float* values, int count)
{
    if (LoadConstants(m_pixelConstants.data(), ProgramInterface::kPixelConstants, first, values,
                      count)) {
        PixelConstantsChanged(first, count);
    }
}

// --- Targets and scene ----------------------------------------------------------------

bool DeviceCore::SetRenderTarget(HostSurface target)
{
    const Object* object = Find(target.id, Kind::Surface);
    if (object == nullptr || !object->renderTarget) {
        return false;
    }
    m_target = target.id;
    // A new target resets the viewport to its full size and depth 0 to 1, so SetViewport must come
    // after SetRenderTarget.
    m_viewport = {
        0,    0,   static_cast<uint32_t>(object->width), static_cast<uint32_t>(object->height),
        0.0f, 1.0f};
    ViewportChanged();
    return true;
}

bool DeviceCore::SetDepthSurface(HostSurface depth)
{
    if (!depth) {
        m_depth = 0;
        DepthSurfaceChanged();
        return true;
    }
    const Object* object = Find(depth.id, Kind::Surface);
    // Textures and readback surfaces cannot be made as D16, so this lets through just depth
    // surfaces.
    if (object == nullptr || object->format != HostFormat::D16) {
        return false;
    }
    m_depth = depth.id;
    DepthSurfaceChanged();
    return true;
}

bool DeviceCore::SetViewport(const HostViewport& viewport)
{
    if (viewport.width == 0 || viewport.height == 0) {
        return false;
    }
    m_viewport = viewport;
    ViewportChanged();
    return true;
}

bool DeviceCore::BeginScene()
{
    if (m_inScene) {
        return false;
    }
    // The scene opens even when the device is lost and the answer is false; it still takes
    // EndScene, a successful Reset or Destroy before another can begin.
    m_inScene = true;
    return Usable();
}

bool DeviceCore::EndScene()
{
    if (!m_inScene) {
        return false;
    }
    m_inScene = false;
    return Usable();
}
