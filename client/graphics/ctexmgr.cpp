/*
 * Keeps named, reference-counted textures in a fixed table, where a non-empty name is what marks a
 * slot as live. A path is reduced to a key, the key is searched for in the table, and the slot
 * number found or filled is what callers then use to bind, query or release. The counts decide
 * when an ordinary release frees a texture, while load levels and protection matter to the bulk
 * purge. Init has to run before the rest, since it stores the window and empties the table. Device
 * loss, reset and shutdown walk the live slots, and the render thread's calls pass on to the pools
 * or the window.
 */
#include "graphics/ctexmgr.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/crendertarget.h"
#include "platform/cwindow.h"
#include "system/debug_print.h"

CTexMgr* CTexMgr::sm_instance = nullptr;

namespace {

// The protect texts go nowhere; they are composed for a debugger to see.
void ComposeProtectText(const char* format, int32_t slot, const char* name)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, slot, name);
}

} // namespace

void MakeTexKey(char* out, const char* path)
{
    out[0] = '\0';
    if (path == nullptr) {
        return;
    }
    const size_t length = std::strlen(path);
    // The key is never longer than its path, so limiting the path here also guarantees that the
    // copy and its terminator fit in the caller's buffer.
    if (length >= static_cast<size_t>(kTexKeyBytes) - 1) {
        DebugPrint("MakeTexKey: path of %zu characters refused\n", length);
        return;
    }
    const char* base = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            base = p + 1;
        }
    }
    const char* dot = std::strrchr(path, '.');
    size_t keyLength = std::strlen(base);
    // The last dot counts only inside the base name: "tex/face01.itp" gives "face01", while
    // "v1.2/face" keeps "face" because its dot lies in the directory. A path whose only dot is its
    // first character, such as ".itp", is kept whole.
    if (dot != nullptr && dot != path && dot >= base) {
        keyLength = static_cast<size_t>(dot - base);
    }
    std::memcpy(out, base, keyLength);
    out[keyLength] = '\0';
}

// Resets the bookkeeping only and does not release the texture objects, so a table still holding
// textures should go through Shutdown first.
int CTexMgr::Init(CWindow* window)
{
    m_window = window;
    sm_instance = this;
    m_paletteMgr.Init();
    m_vpackRegistry.Init();
    m_motionRegistry.Init();
    CVPackRegistry::Publish(&m_vpackRegistry);
    CMotionRegistry::Publish(&m_motionRegistry);
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        m_name[slot][0] = '\0';
        m_refcount[slot] = 0;
        m_loadlevel[slot] = 0;
        m_protect[slot] = 0;
    }
    m_halfsize = 0;
    return 1;
}

// --- Slots -------------------------------------------------------------------------------

int32_t CTexMgr::FindSlot(const char* key) const
{
    // An empty key is what MakeTexKey leaves for a refused path, so such a path matches no slot.
    if (key == nullptr || key[0] == '\0') {
        return -1;
    }
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // Stored names have at most 9 characters, so a longer key cannot match.
        if (m_name[slot][0] != '\0' && strcasecmp(m_name[slot], key) == 0) {
            return slot;
        }
    }
    return -1;
}

int32_t CTexMgr::FirstFreeSlot() const
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (m_name[slot][0] == '\0') {
            return slot;
        }
    }
    return -1;
}

void CTexMgr::SetName(int32_t slot, const char* key)
{
    std::strncpy(m_name[slot], key, kNameBytes - 1);
    m_name[slot][kNameBytes - 1] = '\0';
}

int CTexMgr::RenameSlot(int32_t slot, const char* key)
{
    if (IsLive(slot) && key != nullptr && key[0] != '\0' && FindSlot(key) < 0) {
        SetName(slot, key);
    }
    return 0;
}

// Protection does not stop the release. The text is composed first because it needs the name, and
// clearing the name at the end is what makes the slot free again.
void CTexMgr::FreeSlot(int32_t slot)
{
    if (m_protect[slot] != 0) {
        ComposeProtectText("tex_ProtectErr22!! %d : %s\n", slot, m_name[slot]);
    }
    m_refcount[slot] = 0;
    m_tex[slot].Release();
    m_name[slot][0] = '\0';
}

int32_t CTexMgr::CreateTexture(const char* name, int32_t width, int32_t height,
                               const uint8_t* colour, const uint8_t* alpha, int32_t kind)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    // Refused rather than cut, since two long names sharing their first 9 characters would
    // otherwise end up as one texture.
    if (std::strlen(name) >= static_cast<size_t>(kNameBytes)) {
        DebugPrint("CTexMgr::CreateTexture: name \"%.40s\" too long\n", name);
        return -1;
    }
    int32_t slot = FindSlot(name);
    // A held name wins over the other arguments: size, planes and kind are ignored and the
    // existing texture is shared.
    if (slot >= 0) {
        // Each owner of the name holds a reference, so that one owner's
        // release does not free the other's texture.
        ++m_refcount[slot];
        return slot;
    }
    slot = FirstFreeSlot();
    if (slot < 0) {
        DebugPrint("CTexMgr::CreateTexture: no free slot for \"%s\"\n", name);
        return -1;
    }
    // The name is stored only after creation succeeds, so a failure leaves the slot free for the
    // next caller.
    if (m_tex[slot].CreateByKind(width, height, colour, alpha, kind) == 0) {
        m_tex[slot].Release();
        return -1;
    }
    SetName(slot, name);
    m_refcount[slot] = 1;
    m_loadlevel[slot] = 0;
    return slot;
}

int CTexMgr::Release(int32_t slot, int32_t force)
{
    if (!IsLive(slot)) {
        return -1;
    }
    --m_refcount[slot];
    // With a count of 2, a plain release answers 1 and keeps the texture; a forced one frees it at
    // once, and the other holder's slot number goes stale.
    if (force == 0 && m_refcount[slot] > 0) {
        return m_refcount[slot];
    }
    FreeSlot(slot);
    return 0;
}

int CTexMgr::ReleaseByName(const char* path)
{
    char key[kTexKeyBytes];
    MakeTexKey(key, path);
    const int32_t slot = FindSlot(key);
    if (slot < 0) {
        return -1;
    }
    const int32_t count = --m_refcount[slot];
    if (count == 0) {
        FreeSlot(slot);
    }
    return count;
}

CDxTexture* CTexMgr::GetTexture(int32_t slot)
{
    return IsLive(slot) ? &m_tex[slot] : nullptr;
}

// --- Load levels and protection ----------------------------------------------------------

int CTexMgr::SetLoadLevelAll(int32_t n)
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // Slots that already have a level keep it, so this marks just those loaded since the last
        // marking.
        if (m_name[slot][0] != '\0' && m_loadlevel[slot] == 0) {
            m_loadlevel[slot] = static_cast<uint8_t>(n + 1);
        }
    }
    return 0;
}

int CTexMgr::RaiseLoadLevel(int32_t slot, int32_t n)
{
    // Levels are stored as n + 1 because 0 means none. A stored level can only move down, and
    // lower ones survive more purges: n = 1 turns a stored 4 into 2, but n = 5 leaves it alone.
    if (InRange(slot) && (m_loadlevel[slot] == 0 || n < m_loadlevel[slot])) {
        m_loadlevel[slot] = static_cast<uint8_t>(n + 1);
    }
    return 0;
}

int CTexMgr::ClearLoadLevel(int32_t slot, int32_t n)
{
    // Clears stored levels above n, that is, those set with n or more: n = 2 clears a stored 3 but
    // not a stored 2.
    if (InRange(slot) && n < m_loadlevel[slot]) {
        m_loadlevel[slot] = 0;
    }
    return 0;
}

int CTexMgr::PurgeByLevel(int32_t level)
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (m_name[slot][0] == '\0' || m_tex[slot].m_kind != 0) {
            continue;
        }
        // Level 2 keeps stored levels 1 to 3, which were set with n from 0 to 2, and purges 0 and
        // 4 upwards. Protection is consulted only for level -1.
        const bool purge = level == -1 ? m_protect[slot] == 0
                                       : m_loadlevel[slot] == 0 || m_loadlevel[slot] > level + 1;
        if (purge) {
            // Forced, so the texture goes however many references remain.
            Release(slot, 1);
        }
    }
    return 0;
}

// A level that differs from the current one only composes a text; the change is applied
// regardless. The level is kept in one byte, and a stored 0 counts as unprotected.
int CTexMgr::SetProtect(int32_t slot, int32_t level, int32_t on)
{
    if (!InRange(slot)) {
        return 0;
    }
    const uint8_t current = m_protect[slot];
    if (on != 0) {
        if (current != 0 && current != static_cast<uint8_t>(level)) {
            ComposeProtectText("tex_ProtectErr!! %d : %s\n", slot, m_name[slot]);
        }
        m_protect[slot] = static_cast<uint8_t>(level);
    } else {
        if (current != static_cast<uint8_t>(level)) {
            ComposeProtectText("tex_ProtectErr!! %d : %s\n", slot, m_name[slot]);
        }
        m_protect[slot] = 0;
    }
    return 1;
}

// --- Queries and binding -----------------------------------------------------------------

int32_t CTexMgr::GetWidth(int32_t slot)
{
    // Tests the range and not liveness, so a free slot answers whatever its texture object holds.
    return InRange(slot) ? m_tex[slot].m_width : -1;
}

int32_t CTexMgr::GetHeight(int32_t slot)
{
    return InRange(slot) ? m_tex[slot].m_height : -1;
}

int32_t CTexMgr::SetTexture(int32_t slot)
{
    if (slot < 0) {
        if (m_window != nullptr) {
            m_window->UnbindTexture0();
        }
        return -1;
    }
    // A free or out-of-range slot binds nothing and is still returned, so the answer does not
    // prove that a texture was bound.
    if (IsLive(slot)) {
        m_tex[slot].Bind();
    }
    return slot;
}

int32_t CTexMgr::SetTexture1(int32_t slot)
{
    if (slot < 0) {
        if (m_window != nullptr) {
            m_window->UnbindTexture1();
        }
        return -1;
    }
    if (IsLive(slot)) {
        m_tex[slot].Bind1();
    }
    return slot;
}

// Either output may be null, so a caller can ask for the count first and then supply a buffer of 4
// bytes per entry, 1024 for 256 entries.
int CTexMgr::GetPalette(int32_t slot, void* out, int32_t* count)
{
    if (!InRange(slot) || m_tex[slot].m_pal == nullptr) {
        return 0;
    }
    if (count != nullptr) {
        *count = static_cast<int32_t>(m_tex[slot].m_palCount);
    }
    if (out != nullptr) {
        std::memcpy(out, m_tex[slot].m_pal, static_cast<size_t>(m_tex[slot].m_palCount) * 4);
    }
    return 1;
}

void CTexMgr::ReleasePalette(int32_t index)
{
    m_paletteMgr.Release(index, 0);
}

// --- Device life -------------------------------------------------------------------------

void CTexMgr::OnDeviceCreate(CWindow* window, int32_t poolBudget)
{
    Init(window);
    // Each budget is set before its pool's Init, so that it is in place when Init runs.
    m_bufPool.m_budget = poolBudget;
    m_bufPool.Init(window);
    m_texPool.m_budget = poolBudget;
    m_texPool.Init(window);
}

void CTexMgr::OnDeviceLost()
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (m_name[slot][0] != '\0') {
            m_tex[slot].OnDeviceLost();
        }
    }
}

void CTexMgr::OnDeviceReset()
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // A texture that fails here keeps its name, count and slot number; the failure is only
        // logged.
        if (m_name[slot][0] != '\0' && m_tex[slot].OnDeviceReset() == 0) {
            DebugPrint("CTexMgr: texture \"%s\" not made again after the reset\n", m_name[slot]);
        }
    }
}

void CTexMgr::ReleasePoolCopies()
{
    m_bufPool.ReleaseCopies();
    m_texPool.ReleaseCopies();
}

// Releases live textures whatever their counts, so slot numbers held elsewhere are no longer valid
// afterwards.
void CTexMgr::Shutdown()
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (m_name[slot][0] != '\0') {
            m_tex[slot].Release();
            m_name[slot][0] = '\0';
            m_refcount[slot] = 0;
        }
    }
    m_paletteMgr.ClearAll();
    m_bufPool.ReleaseAll();
    m_texPool.ReleaseAll();
    // Another manager may have published itself since, and its pointer must stay.
    if (sm_instance == this) {
        sm_instance = nullptr;
    }
}

// --- Render thread -----------------------------------------------------------------------

bool CTexMgr::GetDeviceBuffers(int32_t slot, HostBuffer* vertices, HostBuffer* indices)
{
    // The slot goes straight to the buffer pool and is not an index into the texture table.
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
        // The cast is unchecked: the caller must pass a RenderTargetInfo.
        m_window->ApplyRenderTarget(number, static_cast<const RenderTargetInfo*>(info));
    }
}
