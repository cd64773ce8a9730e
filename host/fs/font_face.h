#pragma once

#include <string>

// A font face on the host: a font file and the face's index in it.
struct HostFontFace {
    std::string path;
    int index = 0;
};

// The face fontconfig matches for the language `lang` (as "ja"); an empty
// path when fontconfig has none. With `fixedWidth` a face of fixed-width
// letters is preferred among those for the language (a CJK collection's
// "Mono" face, whose Latin letters are half as wide as its ideographs); the
// language comes first, so without such a face the match is the plain one.
HostFontFace HostMatchFontFace(const char* lang, bool fixedWidth);
