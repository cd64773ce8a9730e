/*
 * Manages the life of a texture object around its device texture: creation from image planes,
 * release, and the drop and rebuild around a device reset. Both creators run PrepareObject, which
 * resets the fields and may keep CPU copies, and then hand the planes to Create32 or Create.
 * Release gives up both halves, while OnDeviceLost gives up only the device side so that
 * OnDeviceReset can make it again from the recorded size and kind.
 */
#include <cstring>

#include "platform/cdxtexture.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

namespace {

// Both planes hold three bytes a texel. PrepareObject limits the sides to 2048, so the largest
// copy is 2048 x 2048 x 3 = 12,582,912 bytes and fits 32 bits. Null when memory runs out; creation
// then goes on without the copy.
uint8_t* CopyPlane(const uint8_t* plane, int32_t width, int32_t height, const char* tag)
{
    const int32_t bytes = width * height * 3;
    auto* copy = static_cast<uint8_t*>(CPU::New(bytes, tag));
    if (copy != nullptr) {
        std::memcpy(copy, plane, static_cast<size_t>(bytes));
    }
    return copy;
}

// Takes the pointer by reference to null it, so a repeated call does nothing.
void FreeBlock(uint8_t*& block)
{
    if (block != nullptr) {
        CPU::Del(block);
        block = nullptr;
    }
}

} // namespace

bool CDxTexture::PrepareObject(int32_t width, int32_t height, const uint8_t* colour,
                               const uint8_t* alpha, int32_t kind)
{
    if (width > kMaxImageSide || height > kMaxImageSide) {
        return false;
    }
    m_kind = static_cast<uint32_t>(kind);
    m_hasAlpha = kind == 0 && alpha != nullptr ? 1 : 0;
    m_al = nullptr;
    m_rgb = nullptr;
    m_pal = nullptr;
    m_palCount = 0;
    m_imageWidth = width;
    m_imageHeight = height;
    m_palette = -1;
    m_idx8 = nullptr;
    if (width <= 0 || height <= 0) {
        return false;
    }
    CWindow* window = CWindow::Device();
    if (kind == 0 && colour != nullptr && window != nullptr && window->m_noTexCopies == 0) {
        m_rgb = CopyPlane(colour, width, height, "m_rgb");
        if (alpha != nullptr) {
            m_al = CopyPlane(alpha, width, height, "m_al");
        }
    }
    return true;
}

int CDxTexture::CreateFromPlanes(int32_t width, int32_t height, const uint8_t* colour,
                                 const uint8_t* alpha, int32_t kind)
{
    if (!PrepareObject(width, height, colour, alpha, kind)) {
        return 0;
    }
    return Create32(width, height, colour, alpha);
}

int CDxTexture::CreateByKind(int32_t width, int32_t height, const uint8_t* colour,
                             const uint8_t* alpha, int32_t kind)
{
    if (!PrepareObject(width, height, colour, alpha, kind)) {
        return 0;
    }
    return Create(width, height, colour, alpha, kind);
}

void CDxTexture::FreeCopies()
{
    FreeBlock(m_al);
    FreeBlock(m_rgb);
    FreeBlock(m_pal);
    FreeBlock(m_idx8);
}

int CDxTexture::Release()
{
    FreeCopies();
    m_imageWidth = 0;
    m_imageHeight = 0;
    m_palCount = 0;
    return ReleaseTexture();
}

int CDxTexture::OnDeviceLost()
{
    if (m_kind == 0) {
        return 1;
    }
    // The palette reference and the CPU side stay with the object.
    const int16_t palette = m_palette;
    // With -1 in place, ReleaseTexture finds no palette reference to drop.
    m_palette = -1;
    const int result = ReleaseTexture();
    m_palette = palette;
    return result;
}

int CDxTexture::OnDeviceReset()
{
    // A texture or surface that is still present needs no rebuilding, so a repeated call is
    // harmless.
    if (m_kind == 0 || m_texture || m_surface) {
        return 1;
    }
    return Create(m_imageWidth, m_imageHeight, nullptr, nullptr, static_cast<int32_t>(m_kind));
}
