#include "game/main/debug/cdebug.h"
#include "system/csafefile.h"

bool CDebug::FileExists(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return false;
    }
    CSafeFile file;
    return file.Open(path, "rb") != 0;
}
