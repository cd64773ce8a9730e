#pragma once

#include <string>

// A font face on the host: a font file and the face's index in it.
struct HostFontFace {
    std::string path;
    int index = 0;
};

// The face fontconfig matches for the language `lang` (as "ja"); an empty
// path when fontconfig has none.
HostFontFace HostMatchFontFace(const char* lang);
