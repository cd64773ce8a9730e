/*
 * Keeps two capture textures so that one can be sampled while the other is replaced. Capture
 * writes the slot that is not current, and Flip makes it current, so a capture is seen only after
 * the next Flip. The pixel buffer is shared by both slots and kept between captures.
 */
#include "game/main/effect/cshimmer.h"

#include <cstdio>

#include "game/main/cglobal.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kNames = 10;
constexpr int32_t kBufferSpare = 48;
constexpr int32_t kTexR5G6B5 = 4;

} // namespace

void CShimmer::Init()
{
    m_anTex[0] = -1;
    m_anTex[1] = -1;
    m_nIndex = 0;
    m_nCounter = 0;
}

bool CShimmer::EnsureBuffer(int32_t size)
{
    if (m_pBuffer != nullptr && m_nBufferSize == size) {
        return true;
    }
    if (m_pBuffer != nullptr) {
        CPU::Del(m_pBuffer);
        m_pBuffer = nullptr;
        m_nBufferSize = 0;
    }
    // Two bytes a pixel plus the spare: a size of 1024 takes 2 * 1024 * 1024 + 48 = 2097200 bytes.
    const int64_t bytes = int64_t{2} * size * size + kBufferSpare;
    m_pBuffer = static_cast<uint16_t*>(CPU::New(static_cast<int32_t>(bytes), "SHIMMER_buf"));
    if (m_pBuffer == nullptr) {
        DebugPrint("CShimmer::Capture: no %lld bytes for the capture buffer\n",
                   static_cast<long long>(bytes));
        return false;
    }
    m_nBufferSize = size;
    return true;
}

void CShimmer::Capture()
{
    CGlobal& global = *g_pGlobal;
    const int32_t j = m_nIndex ^ 1;
    // The old texture goes before the size and buffer checks, so a capture that fails leaves this
    // slot at -1 rather than holding an older frame.
    if (m_anTex[j] != -1) {
        global.ReleaseTextureDeferred(m_anTex[j]);
        m_anTex[j] = -1;
    }
    CWindow& window = global.m_Window;
    const int32_t size = window.GetOffscreenSize();
    if (size <= 0 || !EnsureBuffer(size)) {
        return;
    }
    // The whole window: the blur's UV extent is the window's width and
    // height over the size.
    window.CaptureScreen(m_pBuffer, window.m_width, window.m_height, window.m_width,
                         window.m_height, 1, 0);
    char name[16];
    std::snprintf(name, sizeof(name), "SHIMMER%d", static_cast<int>(m_nCounter));
    m_anTex[j] = global.m_TexMgr.CreateTexture(
        name, size, size, reinterpret_cast<const uint8_t*>(m_pBuffer), nullptr, kTexR5G6B5);
    if (m_anTex[j] < 0) {
        DebugPrint("CShimmer::Capture: texture \"%s\" not made\n", name);
        m_anTex[j] = -1;
    }
    // The name number moves on even when the texture was not made; after SHIMMER9 comes SHIMMER0.
    m_nCounter = (m_nCounter + 1) % kNames;
}

void CShimmer::ReleaseTextures()
{
    for (int32_t& slot : m_anTex) {
        if (slot != -1) {
            g_pGlobal->ReleaseTextureDeferred(slot);
            slot = -1;
        }
    }
}

void CShimmer::Release()
{
    ReleaseTextures();
    if (m_pBuffer != nullptr) {
        CPU::Del(m_pBuffer);
        m_pBuffer = nullptr;
        m_nBufferSize = 0;
    }
}
