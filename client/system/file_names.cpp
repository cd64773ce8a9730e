/*
 * Turns paths into the lower-case keys by which files are looked up. LowerCasePath makes one pass
 * that lowers letters and notes where the base name and extension begin, and the two base-name
 * functions cut their results from that copy.
 */
#include "system/file_names.h"

namespace {

// First bytes of the CP932 double-byte characters.
bool IsLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string LowerCasePath(std::string_view path, size_t* extPos, size_t* basePos)
{
    std::string lower(path);
    size_t base = 0;
    size_t dot = std::string::npos;
    for (size_t i = 0; i < lower.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(lower[i]);
        // The second byte may have the value of a backslash or a letter, as in 0x83 0x5C, so both
        // bytes are passed over unchanged. A lead byte at the very end has no partner and is
        // handled as a single byte.
        if (IsLeadByte(c) && i + 1 < lower.size()) {
            ++i;
            continue;
        }
        if (c == '/' || c == '\\') {
            base = i + 1;
            // A dot in a folder name is no extension: "a.b/c" ends up with none.
            dot = std::string::npos;
        } else if (c == '.') {
            dot = i;
        } else {
            lower[i] = LowerAscii(lower[i]);
        }
    }
    if (extPos != nullptr) {
        *extPos = dot == std::string::npos ? lower.size() : dot;
    }
    if (basePos != nullptr) {
        *basePos = base;
    }
    return lower;
}

std::string GetBaseName(std::string_view path)
{
    size_t base = 0;
    std::string lower = LowerCasePath(path, nullptr, &base);
    return lower.substr(base);
}

std::string GetBaseNameNoExt(std::string_view path)
{
    size_t base = 0;
    size_t ext = 0;
    std::string lower = LowerCasePath(path, &ext, &base);
    // The extension never lies before the base, so the length cannot go negative: "Data/Sys.BCC"
    // has base 5 and extension 8, giving "sys".
    return lower.substr(base, ext - base);
}

bool NameKeyEquals(std::string_view key, const char* field, size_t fieldSize)
{
    size_t length = 0;
    while (length < fieldSize && field[length] != '\0') {
        ++length;
    }
    if (length != key.size()) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (LowerAscii(key[i]) != LowerAscii(field[i])) {
            return false;
        }
    }
    return true;
}
