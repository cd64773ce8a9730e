#include "game/main/savedata/save_icon.h"

#include <algorithm>

#include "game/main/cglobal.h"
#include "game/main/savedata/cssavedata.h"
#include "system/cpngwriter.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr int32_t kCaptureSlot = 1;
constexpr int32_t kOtherCaptureSlot = 0;
constexpr int32_t kCaptureWidth = 512;
constexpr int32_t kPaletteEntries = 256;
constexpr int32_t kTileWidth = 16;
constexpr int32_t kTileHeight = 8;
constexpr int32_t kTileBytes = kTileWidth * kTileHeight;

// A 5- or 6-bit channel moved to the top of a byte, its top three bits
// repeated in the low ones.
int32_t Widen(int32_t channel)
{
    return channel | ((channel & 0xE0) >> 5);
}

// The source span [first, end) of output column or row i of n over a
// source of `size`; never empty: an empty box takes the pixel nearest the
// output pixel's centre.
void SourceSpan(int32_t i, int32_t n, int32_t size, int32_t* first, int32_t* end)
{
    *first = i * size / n;
    *end = (i + 1) * size / n;
    if (*end <= *first) {
        *first = std::min((2 * i + 1) * size / (2 * n), size - 1);
        *end = *first + 1;
    }
}

size_t LogoIndex(int32_t x, int32_t y, int32_t width, bool tiled)
{
    if (!tiled) {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
    const size_t tile =
        static_cast<size_t>(y / kTileHeight) * static_cast<size_t>(width / kTileWidth) +
        static_cast<size_t>(x / kTileWidth);
    return tile * kTileBytes + static_cast<size_t>(y % kTileHeight) * kTileWidth +
           static_cast<size_t>(x % kTileWidth);
}

} // namespace

void ShrinkCapture(const uint16_t* pixels, int32_t width, int32_t height, int32_t stride,
                   uint8_t* rgb)
{
    for (int32_t i = 0; i < kIconHeight; ++i) {
        int32_t y0 = 0;
        int32_t y1 = 0;
        SourceSpan(i, kIconHeight, height, &y0, &y1);
        for (int32_t j = 0; j < kIconWidth; ++j) {
            int32_t x0 = 0;
            int32_t x1 = 0;
            SourceSpan(j, kIconWidth, width, &x0, &x1);
            int32_t sum[3] = {};
            for (int32_t y = y0; y < y1; ++y) {
                const uint16_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
                for (int32_t x = x0; x < x1; ++x) {
                    const int32_t p = row[x];
                    sum[0] += Widen((p >> 11) << 3);
                    sum[1] += Widen(((p >> 5) & 63) << 2);
                    sum[2] += Widen((p & 31) << 3);
                }
            }
            const int32_t count = (y1 - y0) * (x1 - x0);
            uint8_t* out = rgb + static_cast<size_t>(i) * kIconRowBytes + j * 3;
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<uint8_t>(std::clamp(sum[c] / count, 0, 255));
            }
        }
    }
}

bool BlendLogo(uint8_t* rgb, const uint8_t* indices, const uint8_t* palette, int32_t width,
               int32_t height, bool tiled)
{
    if (tiled && (width % kTileWidth != 0 || height % kTileHeight != 0)) {
        DebugPrint("BlendLogo: a tiled logo of %d x %d is not whole 16 x 8 blocks, not drawn\n",
                   width, height);
        return false;
    }
    const int32_t right = std::min(width, kIconWidth);
    const int32_t bottom = std::min(height, kIconHeight);
    for (int32_t y = 0; y < bottom; ++y) {
        for (int32_t x = 0; x < right; ++x) {
            const uint8_t* entry = palette + indices[LogoIndex(x, y, width, tiled)] * 4;
            const int32_t a = entry[3];
            uint8_t* out = rgb + static_cast<size_t>(y) * kIconRowBytes + x * 3;
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<uint8_t>((entry[c] * a + out[c] * (255 - a)) / 255);
            }
        }
    }
    return true;
}

namespace {

// The capture the icon is made from: slot 1 when it holds pixels, else slot
// 0, else the screen captured into slot 1 now. Null (logged) when there is
// none or its block is smaller than the screen.
const uint16_t* FindCapture(CGlobal& global)
{
    CScreenCapture& capture = global.m_Capture;
    int32_t slot = kCaptureSlot;
    if (capture.m_apBuffer[kCaptureSlot] == nullptr) {
        if (capture.m_apBuffer[kOtherCaptureSlot] != nullptr) {
            slot = kOtherCaptureSlot;
        } else {
            capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureWidth, 0);
        }
    }
    if (capture.m_apBuffer[slot] == nullptr) {
        DebugPrint("MakeSaveIcon: no screen capture, no icon\n");
        return nullptr;
    }
    const int32_t stride = global.m_Window.GetOffscreenSize();
    if (stride < CWindow::kVirtualWidth || stride < CWindow::kVirtualHeight) {
        DebugPrint("MakeSaveIcon: a capture of side %d is smaller than the screen, no icon\n",
                   stride);
        return nullptr;
    }
    return CScreenCapture::AlignedPixels(capture.m_apBuffer[slot]);
}

// Lays the logo on the work image; a missing or unreadable logo leaves the
// picture as it is.
void LayLogo(CGlobal& global, uint8_t* rgb)
{
    CTexMgr_Y& tex = global.m_TexMgr;
    const int32_t slot = tex.Load(kIconLogoName, 0, 0, 0, 0, 0);
    if (slot < 0) {
        DebugPrint("MakeSaveIcon: no logo \"%s\", icon without it\n", kIconLogoName);
        return;
    }
    uint8_t palette[kPaletteEntries * 4] = {};
    int32_t entries = 0;
    uint8_t* indices = tex.GetIndexImage(slot);
    const CDxTexture* entry = tex.GetTexture(slot);
    if (tex.CopyPalette(slot, palette, &entries) == 0 || indices == nullptr || entry == nullptr) {
        DebugPrint("MakeSaveIcon: the logo has no palette or index image, icon without it\n");
    } else {
        // The index image has the size the texture was made with, which
        // the device texture may exceed.
        BlendLogo(rgb, indices, palette, entry->m_imageWidth, entry->m_imageHeight,
                  entry->m_mark != 0);
    }
    if (indices != nullptr) {
        tex.PutIndexImage(slot, indices);
    }
    tex.Release(slot, 0);
}

} // namespace

uint32_t CSSaveData::MakeSaveIcon(void* output, uint32_t size)
{
    CGlobal* global = g_pGlobal;
    if (global == nullptr || output == nullptr) {
        return 0;
    }
    const uint16_t* pixels = FindCapture(*global);
    if (pixels == nullptr) {
        return 0;
    }
    auto* rgb = static_cast<uint8_t*>(CPU::New(kIconWidth * kIconHeight * 4, "saveicon"));
    if (rgb == nullptr) {
        DebugPrint("MakeSaveIcon: no room for the work image, no icon\n");
        return 0;
    }
    ShrinkCapture(pixels, CWindow::kVirtualWidth, CWindow::kVirtualHeight,
                  global->m_Window.GetOffscreenSize(), rgb);
    LayLogo(*global, rgb);
    CPngWriter writer;
    const uint32_t length =
        writer.WritePng(rgb, kIconWidth, kIconHeight, static_cast<uint8_t*>(output), size);
    CPU::Del(rgb);
    return length;
}
