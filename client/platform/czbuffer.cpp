/*
 * Keeps one depth surface with its size and makes or releases it through the owner's command
 * queue, holding on to the size after a release so that DxInit can make the surface again.
 */
#include "platform/crendertarget.h"

#include "platform/cdxtexture.h"
#include "platform/cwindow.h"

void CZBuffer::Init(CWindow* owner)
{
    m_width = 0;
    m_height = 0;
    m_surface = {};
    m_owner = owner;
    m_next = nullptr;
}

int CZBuffer::Create(int32_t width, int32_t height)
{
    // The old surface goes first, even if the new size is then refused.
    Release();
    HostDevice* device = m_owner != nullptr ? m_owner->GetDevice() : nullptr;
    if (device == nullptr || width <= 0 || height <= 0 || width > CDxTexture::kMaxSide ||
        height > CDxTexture::kMaxSide) {
        return 0;
    }
    HostSurface surface;
    m_owner->Cue().Call([&] { surface = device->CreateDepthSurface(width, height); });
    if (!surface) {
        return 0;
    }
    m_surface = surface;
    // Stored only on success, so a failed attempt keeps the last good size.
    m_width = static_cast<int16_t>(width);
    m_height = static_cast<int16_t>(height);
    return 1;
}

void CZBuffer::Release()
{
    if (!m_surface) {
        return;
    }
    HostDevice* device = m_owner != nullptr ? m_owner->GetDevice() : nullptr;
    if (device != nullptr) {
        m_owner->Cue().Call([&] { device->Release(m_surface); });
    }
    m_surface = {};
}
