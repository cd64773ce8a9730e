#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Path names as the file layer sees them. Packs and the file cache find files
// by their name key: the lower-case base name of the path, extension included
// ("cclm/system/Sys.BCC" -> "sys.bcc"), compared without regard to case.
//
// Paths are CP932 text: only ASCII letters are lower-cased, and the second
// byte of a double-byte character is never taken for a letter or a separator.

// A lower-cased copy of `path`; the caller's text is never changed.
// `extPos` receives the index of the last '.' of the last component (the
// length when it has none), `basePos` the index just after the last '/' or
// '\' (0 when there is none).
std::string LowerCasePath(std::string_view path, size_t* extPos = nullptr,
                          size_t* basePos = nullptr);

// The name key of a path: its lower-case base name with the extension.
std::string GetBaseName(std::string_view path);

// The lower-case base name without the extension (cut at the last '.').
std::string GetBaseNameNoExt(std::string_view path);

// The same into a caller's array, cut to fit and always terminated.
template <size_t N> void GetBaseName(char (&out)[N], std::string_view path)
{
    std::string key = GetBaseName(path);
    size_t length = key.size() < N - 1 ? key.size() : N - 1;
    std::memcpy(out, key.data(), length);
    out[length] = '\0';
}

template <size_t N> void GetBaseNameNoExt(char (&out)[N], std::string_view path)
{
    std::string name = GetBaseNameNoExt(path);
    size_t length = name.size() < N - 1 ? name.size() : N - 1;
    std::memcpy(out, name.data(), length);
    out[length] = '\0';
}

// True when `key` equals the name stored in a fixed field of `fieldSize`
// bytes, without regard to ASCII case. The field is read no further than its
// size, terminated or not.
bool NameKeyEquals(std::string_view key, const char* field, size_t fieldSize);
