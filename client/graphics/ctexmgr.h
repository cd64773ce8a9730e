#pragma once

#include <cstdint>

#include "platform/cbufpool.h"
#include "platform/cdxtexture.h"
#include "platform/ctexmgr_link.h"
#include "platform/ctexpool.h"

// The texture manager: 512 named slots of textures with reference counts,
// and the buffer and texture pools of the device. This is the part the
// platform layer needs: named creation and release, the render-target
// textures around a device reset and the pools. The image loaders, palettes,
// load levels and the sprite draws come with the texture layer.
class CTexMgr : public CTexMgrLink {
public:
    static constexpr int32_t kSlots = 512;
    static constexpr int32_t kNameBytes = 32;

    CTexMgr() = default;
    ~CTexMgr() override = default;
    CTexMgr(const CTexMgr&) = delete;
    CTexMgr& operator=(const CTexMgr&) = delete;

    // Links the manager and the device object and clears the slots.
    int Init(CWindow* window);

    [[nodiscard]] int32_t CreateTexture(const char* name, int32_t width, int32_t height,
                                        const uint8_t* colour, const uint8_t* alpha,
                                        int32_t kind) override;
    // Drops one reference of the slot's texture, or frees it at once when
    // force is not 0. -1 for an empty slot, else the references left.
    int Release(int32_t slot, int32_t force) override;
    // Force-releases the textures of a load level (-1 = all unprotected).
    // Answers the number released.
    virtual int PurgeByLevel(int32_t level);
    int32_t FindSlot(const char* name) const override;
    CDxTexture* GetTexture(int32_t slot) override;
    int DrawSprite(int32_t slot, float x0, float y0, float x1, float y1, float tu0, float tv0,
                   float tu1, float tv1, float depth, float alpha, float angle, uint32_t colour,
                   int32_t unused, uint8_t texelMode) override;
    void ReleasePalette(int32_t index) override;
    CBufPool* BufPool() override { return &m_bufPool; }
    CTexPool* TexPool() override { return &m_texPool; }

    void OnDeviceCreate(CWindow* window, int32_t poolBudget) override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    void ReleasePoolCopies() override;
    void Shutdown() override;
    bool GetDeviceBuffers(int32_t slot, HostBuffer* vertices, HostBuffer* indices) override;
    HostTexture GetTextureCopy(int32_t slot, HostTexture picture, int32_t width, int32_t height,
                               int32_t format) override;
    void SwitchRenderTarget(int32_t number, const void* info) override;

    CBufPool m_bufPool;
    CTexPool m_texPool;

private:
    struct stSlot {
        CDxTexture m_texture;
        char m_name[kNameBytes];
        int32_t m_refs;
        // How the texture was made, to make a render target again after a
        // device reset.
        int32_t m_kind;
        int32_t m_width;
        int32_t m_height;
    };

    bool InUse(int32_t slot) const;
    void Free(int32_t slot);

    stSlot m_slots[kSlots] = {};
    CWindow* m_window = nullptr;
};
