#pragma once

#include <cstdint>

#include "host/device/host_device.h"

class CWindow;

// A depth surface of a caller's render target (heap tag "czbuffer").
struct CZBuffer {
    int16_t m_width;
    int16_t m_height;
    HostSurface m_surface;
    CWindow* m_owner;
    // The window's list of live depth surfaces, which it releases before a
    // device reset and makes again after it.
    CZBuffer* m_next;

    void Init(CWindow* owner);
    // Makes a D16 surface of width x height in place of the last one: 1, or
    // 0 when the device refuses it.
    [[nodiscard]] int Create(int32_t width, int32_t height);
    void Release();
};

// A render target a caller made for itself (heap tag "rendtginfo"): a
// texture of the texture manager, drawn into through its top-left
// width x height and afterwards drawn like any other texture.
struct RenderTargetInfo {
    int32_t m_slot;   // texture-manager slot, -1 while none
    int32_t m_width;  // the drawn width: the request, at most the texture's width
    int32_t m_height; // also the texture's height
    CZBuffer* m_depth;
};
