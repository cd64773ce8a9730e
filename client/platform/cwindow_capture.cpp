/*
 * Copies one of the two frame targets into a caller's 16-bit buffer. CaptureScreen notes the state
 * of both draw lists, drives them through SetGuState so that pending drawing reaches the target,
 * reads it back through a temporary surface inside m_cue.Call, and then restores the lists from
 * the noted state. To565 converts the pixels of a 32-bit target.
 */
#include <cstring>

#include "platform/cwindow.h"
#include "system/cpu.h"

namespace {

// Keeps the top 5, 6 and 5 bits of red, green and blue and ignores the top byte: 0x00FF8040 gives
// 31, 32 and 8, packed as 0xFC08.
uint16_t To565(uint32_t xrgb)
{
    uint32_t r = (xrgb >> 16) & 0xFF;
    uint32_t g = (xrgb >> 8) & 0xFF;
    uint32_t b = xrgb & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

} // namespace

// Reads a finished frame back as R5G6B5: `height` rows of S pixels, S the
// side of the frame targets. The four sizes and the spare argument keep the
// handheld's call form and are not used.
int CWindow::CaptureScreen(uint16_t* pixels, int32_t, int32_t, int32_t, int32_t, int32_t which,
                           int32_t)
{
    if (pixels == nullptr || !m_deviceReady) {
        return 0;
    }
    // Both lists must be replayed before the frame is read.
    int32_t bits = CPU::sm_isdraw.load();
    // Noted with the bits before the first SetGuState call, because the restore at the end depends
    // on the state found on entry.
    int32_t recording = m_cue.OpenRow();
    bool open0 = (bits & 0x01) != 0;
    bool open1 = (bits & 0x02) != 0;
    bool submitted0 = (bits & 0x08) != 0;
    bool submitted1 = (bits & 0x10) != 0;
    if (open0 && !submitted0) {
        SetGuState(23, 0, 0);
    }
    if (open1 && !submitted1) {
        SetGuState(20, 0, 0);
    }
    if (open0 || submitted0) {
        SetGuState(21, 0, 0);
    }
    if (open1 || submitted1) {
        SetGuState(22, 0, 0);
    }
    SetGuState(17, 0, 0);

    bool copied = false;
    HostDevice* device = m_device.get();
    m_cue.Call([&] {
        // A `which` of 0 picks the target that is not m_frameTarget: with m_frameTarget at 1, (1 +
        // 1) % 2 reads surface 0.
        HostSurface source = m_frameSurface[(which == 0 ? m_frameTarget + 1 : m_frameTarget) % 2];
        HostSurfaceDesc desc;
        if (!device->Describe(source, &desc)) {
            return;
        }
        const int32_t side = m_targetSize;
        HostSurface readback = device->CreateReadbackSurface(side, side, desc.format);
        if (!readback) {
            return;
        }
        int pitch = 0;
        const uint8_t* bytes = nullptr;
        if (device->ReadRenderTarget(source, readback)) {
            bytes = static_cast<const uint8_t*>(device->LockSurface(readback, &pitch));
        }
        if (bytes != nullptr) {
            // Output rows lie `side` pixels apart, not the window width: a 640 x 480 window has
            // side 1024, so the caller needs 1024 * 480 * 2 = 983040 bytes.
            int32_t rows = m_height < side ? m_height : side;
            for (int32_t y = 0; y < rows; ++y) {
                const uint8_t* row = bytes + static_cast<size_t>(y) * pitch;
                uint16_t* out = pixels + static_cast<size_t>(y) * side;
                if (desc.format == HostFormat::R5G6B5) {
                    std::memcpy(out, row, static_cast<size_t>(side) * 2);
                } else if (desc.format == HostFormat::X8R8G8B8) {
                    for (int32_t x = 0; x < side; ++x) {
                        uint32_t pixel;
                        std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
                        out[x] = To565(pixel);
                    }
                }
            }
            device->UnlockSurface(readback);
            copied = true;
        }
        device->Release(readback);
    });

    // The lists as they were: recorded again from empty.
    if (!open0 && !submitted0) {
        SetGuState(21, 0, 0);
    }
    // The order matters: the list that was recording on entry is reopened last.
    if (recording == 0) {
        if (open1) {
            SetGuState(18, 0, 0);
        }
        if (open0) {
            SetGuState(17, 0, 0);
        }
    } else {
        if (open0) {
            SetGuState(17, 0, 0);
        }
        if (open1) {
            SetGuState(18, 0, 0);
        }
    }
    if (submitted0) {
        SetGuState(23, 0, 0);
    }
    if (submitted1) {
        SetGuState(20, 0, 0);
    }
    return copied ? 1 : 0;
}
