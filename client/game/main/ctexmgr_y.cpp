/*
 * Wraps the base texture manager's load and purge with the game's rules for names, folders and
 * failed sheets. Load switches the window's texture folder for the length of one load and then
 * puts it back. LoadSharedSheet goes through Load and remembers the paths that failed, so a
 * missing sheet is not looked for again at each window set-up.
 */
#include "game/main/ctexmgr_y.h"

#include "system/debug_print.h"
#include "platform/cwindow.h"
#include "system/csafefile.h"
#include "system/file_names.h"

#include <cstdio>
#include <cstring>
#include <string>

int32_t CTexMgr_Y::Load(const char* name, int32_t kind, int32_t reload, int32_t a, int32_t b,
                        uint8_t flag)
{
    // Refusing long names here is what lets the strcpy below fit its buffer.
    if (name == nullptr || std::strlen(name) >= kTexKeyBytes - 1) {
        return -1;
    }
    char lowered[kTexKeyBytes];
    std::strcpy(lowered, name);
    char* slash = std::strrchr(lowered, '/');
    // Only the part from the last slash on is lowered; the folder keeps its case.
    for (char* p = slash != nullptr ? slash : lowered; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
    }
    CWindow* window = m_window;
    char kept[kTexKeyBytes] = {};
    if (window != nullptr) {
        // The current folder is copied out before SetTexDir changes it, and loses its trailing
        // slash.
        std::snprintf(kept, sizeof(kept), "%s", window->GetTexPath(""));
        const size_t length = std::strlen(kept);
        if (length > 0 && kept[length - 1] == '/') {
            kept[length - 1] = '\0';
        }
        if (slash != nullptr) {
            const std::string dir(lowered, static_cast<size_t>(slash - lowered));
            window->SetTexDir(dir.c_str());
        }
    }
    // Only a texture without a slot is checked, and the load goes on either way.
    if (m_packMode != nullptr && *m_packMode != 0 && std::strstr(lowered, ".itp") != nullptr &&
        FindSlot(GetBaseNameNoExt(lowered).c_str()) < 0) {
        const char* path = window != nullptr ? window->GetTexPath(slash != nullptr ? slash + 1
                                                                                   : lowered)
                                             : lowered;
        if (!CSafeFile::IsOnMemory(path)) {
            DebugPrintLv(3, "tmg.Load [NotOnmem] %s\n", path);
        }
    }
    m_bLoadBusy = 1;
    const int32_t slot = CTexMgr::Load(lowered, kind, reload, a, b, flag);
    m_bLoadBusy = 0;
    // Runs after a failed load too, so the folder change never outlasts the call.
    if (window != nullptr) {
        window->SetTexDir(kept);
    }
    return slot;
}

int32_t CTexMgr_Y::LoadSharedSheet(const char* path)
{
    if (path == nullptr) {
        return -1;
    }
    for (int32_t i = 0; i < m_nFailedSheets; ++i) {
        if (std::strcmp(m_aszFailedSheet[i], path) == 0) {
            return -1;
        }
    }
    const int32_t slot = Load(path, 0, 0, 0, 0, 0);
    // Once four paths are kept, or when a path is too long, a failed sheet is simply tried again
    // at the next request.
    if (slot < 0 && m_nFailedSheets < kFailedSheets && std::strlen(path) < kSheetPathBytes) {
        std::strcpy(m_aszFailedSheet[m_nFailedSheets++], path);
    }
    return slot;
}

int CTexMgr_Y::PurgeByLevel(int32_t level)
{
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // An empty name marks a free slot; a level left on it is cleared before the base purge
        // looks at the levels.
        if (m_loadlevel[slot] != 0 && m_name[slot][0] == '\0') {
            m_loadlevel[slot] = 0;
        }
    }
    return CTexMgr::PurgeByLevel(level);
}

void CTexMgr_Y::SetSlotFlag(int32_t slot)
{
    if (slot >= 0 && slot < kSlots) {
        m_abSlotFlag[slot] = 1;
    }
}
