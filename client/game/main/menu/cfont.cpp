#include "game/main/menu/cfont.h"

#include "system/debug_print.h"
#include "system/csafefile.h"

int CFont::Init(CWindow* window, const char* path, int16_t sheetSlot)
{
    (void)window;
    (void)sheetSlot;
    CSafeFile file;
    if (file.Open(path, "rb") == 0) {
        DebugPrint("CFont::Init: %s missing\n", path);
        return 0;
    }
    file.Close();
    DebugPrint("CFont::Init: %s found but not read: no text renderer yet\n", path);
    return 0;
}

void CFont::Release()
{
    DebugPrint("CFont::Release: no text renderer yet, nothing to release\n");
}

void CFont::DrawString(int32_t x, int32_t y, const char* text, int32_t width, int32_t height,
                       float style, float red, float green, float blue)
{
    (void)x;
    (void)y;
    (void)text;
    (void)width;
    (void)height;
    (void)style;
    (void)red;
    (void)green;
    (void)blue;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CFont::DrawString: no text renderer yet, nothing drawn\n");
}
