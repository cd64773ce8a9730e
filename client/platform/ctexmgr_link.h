#pragma once

#include <cstdint>

#include "host/device/host_device.h"

class CBufPool;
class CDxTexture;
class CTexPool;
class CWindow;

// What the device object asks of the texture manager, which owns the
// texture slots, the render-target textures and the buffer and texture
// pools. The texture manager implements this; until it exists the device
// object runs with the base class, which owns nothing: no pools (draws that
// name a pool slot draw with no buffers or texture) and no sub targets.
class CTexMgrLink {
public:
    // The render command the texture manager queues with seven words of its
    // own; the replay hands them back to QueueDrawHook.
    static constexpr int32_t kQueueDrawCommand = 121;

    virtual ~CTexMgrLink() = default;

    // Device creation, before the device exists: the texture manager starts
    // and gives both pools their budget of video memory in bytes.
    virtual void OnDeviceCreate(CWindow* /*window*/, int32_t /*poolBudget*/) {}
    // Around a device reset: render-target textures go before and come back
    // after; the pools drop their video-memory copies before.
    virtual void OnDeviceLost() {}
    virtual void OnDeviceReset() {}
    virtual void ReleasePoolCopies() {}
    // Shutdown, before the device goes: every pool buffer and texture.
    virtual void Shutdown() {}

    // --- Game thread: the named texture slots ------------------------------------
    // The slot of a new texture (`kind` as CDxTexture::Create takes it; no
    // colour plane: white), the slot already holding `name`, or -1.
    [[nodiscard]] virtual int32_t CreateTexture(const char* name, int32_t width, int32_t height,
                                                const uint8_t* colour, const uint8_t* alpha,
                                                int32_t kind)
    {
        (void)name, (void)width, (void)height, (void)colour, (void)alpha, (void)kind;
        return -1;
    }
    // Drops one reference (force: all) of a slot; -1 for an empty slot, else
    // the references left.
    virtual int Release(int32_t slot, int32_t force)
    {
        (void)slot, (void)force;
        return -1;
    }
    // The slot named `name` (any case), -1 when none.
    virtual int32_t FindSlot(const char* name) const
    {
        (void)name;
        return -1;
    }
    // The texture object of a used slot, null otherwise.
    virtual CDxTexture* GetTexture(int32_t slot)
    {
        (void)slot;
        return nullptr;
    }
    // Queues the textured rectangle (x0, y0)-(x1, y1) of the 480 x 272 screen
    // with texture co-ordinates (tu0, tv0) at the first corner and (tu1, tv1)
    // at the other, turned by `angle` radians about its centre; colour
    // 0xRRGGBB, alpha and depth 0..1. 1 when queued, 0 for a slot without a
    // texture.
    virtual int DrawSprite(int32_t /*slot*/, float /*x0*/, float /*y0*/, float /*x1*/, float /*y1*/,
                           float /*tu0*/, float /*tv0*/, float /*tu1*/, float /*tv1*/,
                           float /*depth*/, float /*alpha*/, float /*angle*/, uint32_t /*colour*/,
                           int32_t /*unused*/, uint8_t /*texelMode*/)
    {
        return 0;
    }
    // Drops one reference of palette `index`, which a palette-indexed texture
    // held. The base class holds no palettes.
    virtual void ReleasePalette(int32_t /*index*/) {}
    virtual CBufPool* BufPool() { return nullptr; }
    virtual CTexPool* TexPool() { return nullptr; }

    // --- Render thread, during the replay of a display list --------------------
    // The buffers to draw pool slot `slot` with; false keeps the current ones.
    virtual bool GetDeviceBuffers(int32_t /*slot*/, HostBuffer* /*vertices*/,
                                  HostBuffer* /*indices*/)
    {
        return false;
    }
    // The video-memory copy of a picture, made on first use; none when it
    // cannot be had.
    virtual HostTexture GetTextureCopy(int32_t /*slot*/, HostTexture /*picture*/, int32_t /*width*/,
                                       int32_t /*height*/, int32_t /*format*/)
    {
        return {};
    }
    // Selects sub target 1-3 or a caller's render target (number 4, `info`).
    virtual void SwitchRenderTarget(int32_t /*number*/, const void* /*info*/) {}
    // Runs a queued kQueueDrawCommand with its seven words. It has no effect
    // on this platform. Answers 1.
    virtual int QueueDrawHook(uint32_t /*w1*/, uint32_t /*w2*/, uint32_t /*w3*/, uint32_t /*w4*/,
                              uint32_t /*w5*/, uint32_t /*w6*/, uint32_t /*w7*/)
    {
        return 1;
    }
};
