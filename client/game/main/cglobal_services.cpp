// Small services of the shell: closing every message window, texture-slot
// queries, the byte copy of unaligned operands, the node lookup with a name
// prefix, the movie test and pause, the heat-haze capture, the debug hooks
// and the debug screens' pictures.
#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/movie/savimgr.h"
#include "game/main/whole_file.h"
#include "graphics/cmodelnode.h"
#include "system/cpu.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kVisualIdBase = 0x240000;
// The table is a row of 8-byte records, one per picture id counted from the base: id 0x240003
// starts at byte 24.
constexpr int32_t kVisualRecord = 8;

} // namespace

// Copying single bytes puts no alignment demand on either side. It runs from the front, so
// overlapping ranges come out right only when the destination lies below the source.
void CopyBytes(void* destination, const void* source, size_t n)
{
    auto* out = static_cast<uint8_t*>(destination);
    const auto* in = static_cast<const uint8_t*>(source);
    for (size_t i = 0; i < n; ++i) {
        out[i] = in[i];
    }
}

void CGlobal::CloseAllWindows()
{
    if (IsWindowListed(&m_MainMessage) != 0) {
        RemoveWindow(&m_MainMessage);
        // The pending value is read before Init prepares the message window again, and is then
        // stored as the shown value.
        const int32_t pending = m_MainMessage.m_nPendingValue;
        m_MainMessage.CRedraw::Init(&m_Window);
        m_MainMessage.m_nShownValue = pending;
    }
    for (int i = kPopups - 1; i >= 0; --i) {
        if (m_apPopup[i] != nullptr) {
            RemoveWindow(m_apPopup[i]);
        }
    }
}

int32_t CGlobal::GetTexRefCount(int32_t slot) const
{
    return m_TexMgr.GetRefCount(slot);
}

// Tries the full name first, then the name without its prefix: "abc_hand" with prefix "abc_" falls
// back to "hand". A name that does not begin with the prefix gets no second search.
CModelNode* CGlobal::FindNodeWithPrefix(CModelNode* root, const char* name, const char* prefix)
{
    if (root == nullptr || name == nullptr) {
        return nullptr;
    }
    CModelNode* node = root->Find(name, 0);
    if (node != nullptr || prefix == nullptr) {
        return node;
    }
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0) {
        return nullptr;
    }
    return root->Find(name + length, 0);
}

int32_t CGlobal::IsTexProtected(int32_t slot) const
{
    return m_TexMgr.GetProtect(slot);
}

// Also true when no movie was ever started or when its file could not be opened, since m_pMovie is
// null then too.
bool CGlobal::IsMovieDone() const
{
    return m_pMovie == nullptr;
}

int CGlobal::PauseMovie()
{
    if (m_pMovie != nullptr) {
        m_pMovie->m_Player.Stop();
    }
    return 0;
}

void CGlobal::UpdateShimmerCapture(int32_t force)
{
    // Motion blur and drawn heat haze both use the capture, so either one keeps it alive. A
    // nonzero force does the opposite of capturing: it drops the textures even when they are
    // wanted.
    const bool wanted = m_MotionBlur.m_bActive != 0 || m_EffectMngr.m_bHazeDrawn != 0;
    if (force != 0 || m_Debug.m_bShimmerOff != 0 || !wanted) {
        m_Shimmer.ReleaseTextures();
        return;
    }
    m_Shimmer.Capture();
}

// Returns 1 with the file name in name, which must hold kVisualNameBytes, or -1 with name left
// unwritten.
int CGlobal::LoadVisualTextureName(char* name, uint32_t id)
{
    // Ids below the base are refused first, as the unsigned subtraction further down would wrap.
    if (id < kVisualIdBase) {
        DebugPrint("CGlobal::LoadVisualTextureName: picture id 0x%x is below 0x%x\n", id,
                   kVisualIdBase);
        return -1;
    }
    int32_t size = 0;
    auto* table = static_cast<const char*>(
        LoadWholeFile(m_Window.MakeDataPath("data_3rd/visual/dt24.txt"), "DT24", &size));
    if (table == nullptr) {
        DebugPrint("CGlobal::LoadVisualTextureName: \"data_3rd/visual/dt24.txt\" cannot be read\n");
        return -1;
    }
    // The product is 64 bits wide because a large id times 8 does not fit in 32. The whole record
    // has to lie inside the file: with 80 bytes index 9 ends at 80 and passes, while index 10 ends
    // at 88 and is refused.
    const uint64_t offset = uint64_t{id - kVisualIdBase} * kVisualRecord;
    if (offset + kVisualRecord > static_cast<uint64_t>(size)) {
        DebugPrint("CGlobal::LoadVisualTextureName: picture id 0x%x lies past the table's %d "
                   "bytes\n",
                   id, size);
        CPU::Del(const_cast<char*>(table));
        return -1;
    }
    // The extra byte stays 0, so a record that uses all 8 characters is still a terminated string.
    // A shorter one ends at its first space: "ab01    " becomes "ab01.itp".
    char record[kVisualRecord + 1] = {};
    std::memcpy(record, table + offset, kVisualRecord);
    CPU::Del(const_cast<char*>(table));
    char* space = std::strchr(record, ' ');
    if (space != nullptr) {
        *space = '\0';
    }
    std::snprintf(name, kVisualNameBytes, "%s.itp", record);
    return 1;
}

int32_t CGlobal::LoadVisualTexture(uint32_t id)
{
    char name[kVisualNameBytes];
    // Only a result of 1 means that name was filled; the slot returned otherwise is -1.
    if (LoadVisualTextureName(name, id) != 1) {
        return -1;
    }
    char path[64];
    std::snprintf(path, sizeof(path), "data_3rd/visual/%s", name);
    return m_TexMgr.Load(path, 0, 0, 0, 0, 0);
}
