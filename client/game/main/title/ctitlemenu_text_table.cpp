/*
 * Reads one file from the text directory into the caller's buffer. The length is checked against
 * the capacity before anything is read, so an oversized file leaves the buffer untouched.
 */
#include <cstdio>

#include "game/main/cglobal.h"
#include "game/main/title/ctitlemenu.h"
#include "system/csafefile.h"
#include "system/debug_print.h"

bool CTitleMenu::LoadTextTable(void* buffer, int32_t capacity, const char* name, int32_t* size)
{
    // Zeroed first, so every failing return reports a size of 0.
    if (size != nullptr) {
        *size = 0;
    }
    char path[64];
    std::snprintf(path, sizeof path, "text/%s._dt", name);
    CSafeFile file;
    if (!file.Open(g_pGlobal->m_Window.MakeDataPath(path), "rb")) {
        DebugPrint("CTitleMenu::LoadTextTable: \"%s\" does not open\n", path);
        return false;
    }
    const int32_t bytes = file.GetSize();
    if (bytes < 0 || bytes > capacity) {
        DebugPrint("CTitleMenu::LoadTextTable: \"%s\" has %d bytes, more than the %d of "
                   "its buffer\n",
                   path, bytes, capacity);
        file.Close();
        return false;
    }
    const int32_t got = file.Read(buffer, 1, bytes);
    file.Close();
    // On a short read the buffer may already hold part of the file, so its contents count only
    // when true is returned.
    if (got != bytes) {
        DebugPrint("CTitleMenu::LoadTextTable: \"%s\" gave %d of its %d bytes\n", path, got, bytes);
        return false;
    }
    if (size != nullptr) {
        *size = bytes;
    }
    return true;
}
