/*
 * Converts the game's CP932 text to Unicode, either whole or filtered down to the characters that
 * sample_face::GameHas rejects.
 */
#include "support/shown_text.h"

#include <cstring>
#include <vector>

#include "host/text/cp932.h"
#include "support/sample_face.h"

namespace shown_text {

std::string Utf8(const char* cp932)
{
    // A CP932 byte gives at most three UTF-8 bytes; the extra one holds the terminator.
    std::vector<char> out(std::strlen(cp932) * 3 + 1);
    HostCp932ToUtf8(cp932, out.data(), out.size());
    return out.data();
}

std::string Missing(const char* cp932)
{
    const size_t bytes = std::strlen(cp932);
    std::vector<uint16_t> units(bytes + 1);
    const size_t count = HostCp932ToUcs2(cp932, bytes, units.data(), units.size());
    std::string missing;
    for (size_t i = 0; i < count; ++i) {
        const uint16_t unit = units[i];
        // ASCII is passed over without asking the face. A missing character that occurs twice is
        // listed twice.
        if (unit < 0x80 || sample_face::GameHas(unit)) {
            continue;
        }
        // Named in UTF-8 (two or three bytes for a code unit of 0x80 up).
        char utf8[4] = {};
        if (unit < 0x800) {
            utf8[0] = static_cast<char>(0xC0 | unit >> 6);
            utf8[1] = static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // For example, 0x3042 becomes E3 81 82.
            utf8[0] = static_cast<char>(0xE0 | unit >> 12);
            utf8[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            utf8[2] = static_cast<char>(0x80 | (unit & 0x3F));
        }
        missing += utf8;
    }
    return missing;
}

} // namespace shown_text
