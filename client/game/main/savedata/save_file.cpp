#include "game/main/savedata/save_file.h"

#include <cstdio>

#include "system/debug_print.h"
#include "host/fs/host_path.h"

void SaveFileInit(CWindow* window, CFont* font, const char* noDataText, const char* jisToUcsPath,
                  const char* ucsToJisPath)
{
    (void)window;
    (void)font;
    DebugPrint("SaveFileInit(\"%s\", %s, %s): no save layer yet\n", noDataText, jisToUcsPath,
               ucsToJisPath);
}

void SaveFileSetRoot(const char* root)
{
    DebugPrint("SaveFileSetRoot(%s): no save layer yet\n", root);
}

size_t SaveFileReadLast(char* out, size_t length, const char* path)
{
    out[0] = '\0';
    FILE* file = HostOpenFile(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    size_t read = std::fread(out, 1, length, file);
    std::fclose(file);
    out[read] = '\0';
    return read;
}
