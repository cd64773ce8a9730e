#include "graphics/ctexmgr.h"

#include <cstring>
#include <strings.h>

#include "graphics/cpalettemgr.h"
#include "system/debug_print.h"
#include "platform/cwindow.h"
#include "system/cpu.h"

int CTexMgr::Init(CWindow* window)
{
    m_window = window;
    for (stSlot& slot : m_slots) {
        slot.m_texture.Clear();
        slot.m_name[0] = '\0';
        slot.m_refs = 0;
    }
    return 1;
}

bool CTexMgr::InUse(int32_t slot) const
{
    return slot >= 0 && slot < kSlots && m_slots[slot].m_refs > 0;
}

void CTexMgr::ReleasePalette(int32_t index)
{
    CPaletteMgr::Release(index, 0);
}

int32_t CTexMgr::FindSlot(const char* name) const
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (m_slots[slot].m_refs > 0 && strcasecmp(m_slots[slot].m_name, name) == 0) {
            return slot;
        }
    }
    return -1;
}

CDxTexture* CTexMgr::GetTexture(int32_t slot)
{
    return InUse(slot) ? &m_slots[slot].m_texture : nullptr;
}

int32_t CTexMgr::CreateTexture(const char* name, int32_t width, int32_t height,
                               const uint8_t* colour, const uint8_t* alpha, int32_t kind)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    if (std::strlen(name) >= kNameBytes) {
        DebugPrint("CTexMgr::CreateTexture: name \"%.40s\" too long\n", name);
        return -1;
    }
    int32_t slot = FindSlot(name);
    if (slot >= 0) {
        ++m_slots[slot].m_refs;
        return slot;
    }
    for (slot = 0; slot < kSlots && m_slots[slot].m_refs > 0; ++slot) {
    }
    if (slot == kSlots) {
        DebugPrint("CTexMgr::CreateTexture: no free slot for \"%s\"\n", name);
        return -1;
    }
    stSlot& entry = m_slots[slot];
    entry.m_texture.Clear();
    if (entry.m_texture.Create(width, height, colour, alpha, kind) == 0) {
        entry.m_texture.ReleaseTexture();
        return -1;
    }
    std::strcpy(entry.m_name, name);
    entry.m_refs = 1;
    entry.m_kind = kind;
    entry.m_width = width;
    entry.m_height = height;
    return slot;
}

void CTexMgr::Free(int32_t slot)
{
    stSlot& entry = m_slots[slot];
    entry.m_texture.ReleaseTexture();
    entry.m_texture.Clear();
    entry.m_name[0] = '\0';
    entry.m_refs = 0;
}

int CTexMgr::Release(int32_t slot, int32_t force)
{
    if (!InUse(slot)) {
        return -1;
    }
    stSlot& entry = m_slots[slot];
    if (force != 0 || --entry.m_refs <= 0) {
        Free(slot);
        return 0;
    }
    return entry.m_refs;
}

int CTexMgr::PurgeByLevel(int32_t level)
{
    CPU::Print("CTexMgr::PurgeByLevel(%d): no load levels yet, nothing purged\n", level);
    return 0;
}

// --- Device life -------------------------------------------------------------------------------

void CTexMgr::OnDeviceCreate(CWindow* window, int32_t poolBudget)
{
    Init(window);
    m_bufPool.m_budget = poolBudget;
    m_bufPool.Init(window);
    m_texPool.m_budget = poolBudget;
    m_texPool.Init(window);
}

// Render targets live in video memory only: they go before a reset and are
// made again, empty, after it. Pictures stay.
void CTexMgr::OnDeviceLost()
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (InUse(slot) && m_slots[slot].m_texture.m_rtKind != CDxTexture::kPicture) {
            m_slots[slot].m_texture.ReleaseTexture();
        }
    }
}

void CTexMgr::OnDeviceReset()
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        stSlot& entry = m_slots[slot];
        if (InUse(slot) && entry.m_texture.m_rtKind != CDxTexture::kPicture &&
            !entry.m_texture.m_texture) {
            if (entry.m_texture.Create(entry.m_width, entry.m_height, nullptr, nullptr,
                                       entry.m_kind) == 0) {
                DebugPrint("CTexMgr: render target \"%s\" not made again after the reset\n",
                           entry.m_name);
            }
        }
    }
}

void CTexMgr::ReleasePoolCopies()
{
    m_bufPool.ReleaseCopies();
    m_texPool.ReleaseCopies();
}

void CTexMgr::Shutdown()
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (InUse(slot)) {
            Free(slot);
        }
    }
    m_bufPool.ReleaseAll();
    m_texPool.ReleaseAll();
}

// --- Render thread ------------------------------------------------------------------------------

bool CTexMgr::GetDeviceBuffers(int32_t slot, HostBuffer* vertices, HostBuffer* indices)
{
    return m_bufPool.GetDeviceBuffers(slot, vertices, indices) != 0;
}

HostTexture CTexMgr::GetTextureCopy(int32_t slot, HostTexture picture, int32_t width,
                                    int32_t height, int32_t format)
{
    return m_texPool.GetCopy(slot, picture, width, height, format);
}

void CTexMgr::SwitchRenderTarget(int32_t number, const void* info)
{
    if (m_window != nullptr) {
        m_window->ApplyRenderTarget(number, static_cast<const RenderTargetInfo*>(info));
    }
}
