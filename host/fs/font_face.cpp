/*
 * Builds a fontconfig pattern from a language and an optional spacing, lets fontconfig pick the
 * best match, and copies out its file and face index. Each failure on the way returns the empty
 * face.
 */
#include "host/fs/font_face.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

HostFontFace HostMatchFontFace(const char* lang, bool fixedWidth)
{
    HostFontFace face;
    if (lang == nullptr || FcInit() == FcFalse) {
        return face;
    }
    // fontconfig's configuration and caches are freed at exit.
    static const bool s_finiAtExit = std::atexit(FcFini) == 0;
    (void)s_finiAtExit;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return face;
    }
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    if (fixedWidth) {
        FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    }
    // Configuration rules and then defaults complete the pattern; FcFontMatch expects both to have
    // run.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            // The string belongs to the match, so it is copied before the match is destroyed.
            face.path = reinterpret_cast<const char*>(file);
            // Without an index in the match, face 0 stays.
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
                face.index = index;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return face;
}
