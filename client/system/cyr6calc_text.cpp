// Text helpers for file names and identifiers: the 8.3 path normaliser,
// base-36 and hexadecimal text.
#include <cstddef>
#include <cstring>

#include "system/debug_print.h"
#include "system/cyr6calc.h"

namespace {

// Paths under the disc root keep this prefix, case included.
constexpr char kDiscPrefix[] = "disc0:/PSP_GAME/USRDIR/";
constexpr size_t kDiscPrefixLength = sizeof(kDiscPrefix) - 1;

constexpr int kNameLimit = 8;
constexpr int kExtensionLimit = 3;

constexpr int kBase36MaxDigits = 6;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

char* NormalizePath(char* out, const char* path)
{
    const char* in = path;
    char* o = out;
    if (std::strncmp(path, kDiscPrefix, kDiscPrefixLength) == 0) {
        std::memcpy(o, path, kDiscPrefixLength);
        o += kDiscPrefixLength;
        in += kDiscPrefixLength;
    }
    const char* name = in;

    // mark: the output index of the last separator or dot (one before the
    // first byte at the start); limit: how many bytes may follow it.
    ptrdiff_t mark = (o - out) - 1;
    int limit = kNameLimit;
    bool cut = false;
    while (*in != '\0') {
        char c = *in++;
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '\\') {
            c = '/';
        }
        *o = c;
        if (c == '/') {
            mark = o - out;
            limit = kNameLimit;
            if (IsSeparator(*in)) {
                ++in;
            }
        } else if (c == '.') {
            mark = o - out;
            limit = kExtensionLimit;
        }
        if ((o - out) - mark > limit) {
            // Too long: drop the rest of this part and put the byte that
            // ends it in place of the one just written.
            cut = true;
            while (*in != '\0' && !IsSeparator(*in) && *in != '.') {
                ++in;
            }
            char end = *in;
            if (end == '\0') {
                break;
            }
            ++in;
            *o = (end == '\\') ? '/' : end;
            mark = o - out;
            limit = (end == '.') ? kExtensionLimit : kNameLimit;
        }
        ++o;
    }
    *o = '\0';
    if (cut) {
        DebugPrint("LongName Convert : \"%s\" => \"%s\"\n", name, out);
    }
    return out;
}

char* CYr6Calc::ToBase36(char* out, uint32_t value, int minDigits)
{
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char digits[kBase36MaxDigits];
    for (int i = kBase36MaxDigits - 1; i >= 0; --i) {
        digits[i] = kDigits[value % 36];
        value /= 36;
    }
    char* o = out;
    bool started = false;
    for (int i = 0; i < kBase36MaxDigits; ++i) {
        if (digits[i] != '0' || i >= kBase36MaxDigits - minDigits) {
            started = true;
        }
        if (started) {
            *o++ = digits[i];
        }
    }
    *o = '\0';
    return out;
}

uint32_t CYr6Calc::ParseHex(const char* text)
{
    uint32_t value = 0;
    for (;; ++text) {
        char c = *text;
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return value;
        }
        value = value * 16 + digit;
    }
}

const char* StrStr(const char* text, const char* pattern)
{
    return std::strstr(text, pattern);
}

const char* StrChr(const char* text, int character)
{
    return std::strchr(text, character);
}
