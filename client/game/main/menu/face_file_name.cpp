/*
 * Builds the path of a numbered face picture, and answers with an empty name and false when the
 * path cannot be had whole.
 */
#include "game/main/menu/face_file_name.h"

#include <cstdio>

#include "platform/cwindow.h"
#include "system/debug_print.h"

bool MakeFaceFileName(CWindow& window, int32_t face, char (&out)[kFaceFileNameBytes],
                      bool& logged)
{
    // The window answers an empty folder when the data root leaves it no room.
    const char* folder = window.MakeDataPath("face/ka");
    const int length = std::snprintf(out, sizeof(out), "%s%05d.itp", folder, static_cast<int>(face));
    // snprintf returns the length the uncut name would have, so 64 or more means it was cut; 63
    // characters and the terminator just fit.
    if (folder[0] != '\0' && length >= 0 && length < kFaceFileNameBytes) {
        return true;
    }
    if (!logged) {
        DebugPrint("Face %d: its file name under the data root is longer than %d bytes; the "
                   "face is not loaded\n",
                   static_cast<int>(face), kFaceFileNameBytes - 1);
        logged = true;
    }
    out[0] = '\0';
    return false;
}
