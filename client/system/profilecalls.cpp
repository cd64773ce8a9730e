/*
 * Reads and writes typed values in profile text, addressed by section and key. A caller loads a
 * file once with ReadProfileText and passes the result to the read calls. The Write calls go to a
 * named file, while the Set calls change a text in memory. Byte arrays are stored as two hex
 * digits a byte, the high digit first.
 */
#include "system/profilecalls.h"

#include <algorithm>
#include <vector>

#include "system/debug_print.h"
#include "host/fs/profile.h"

namespace {

constexpr uint32_t kMaxProfileBytes = 10240;

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Lower-case digits, two a byte; false (logged) for 10,240 bytes or more.
bool HexText(const uint8_t* bytes, uint32_t n, std::string& text)
{
    // Refusing before `text` is touched lets the callers' && skip the write, so the old value
    // stays. The largest array taken is 10,239 bytes, or 20,478 digits.
    if (n >= kMaxProfileBytes) {
        DebugPrint("WRITE_PROFILE_DATA is Size over\n");
        return false;
    }
    static const char kDigits[] = "0123456789abcdef";
    text.clear();
    text.reserve(2 * n);
    for (uint32_t i = 0; i < n; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return true;
}

} // namespace

ProfileText ReadProfileText(const std::string& file)
{
    ProfileText read;
    if (!HostReadProfileText(file.c_str(), &read.text)) {
        read.text.clear();
    }
    return read;
}

void ReadProfileInt(const ProfileText& file, const char* section, const char* key, int32_t& field,
                    int32_t defaultValue)
{
    field = HostGetProfileIntIn(file.text, section, key, defaultValue);
}

void ReadProfileInt(const ProfileText& file, const char* section, const char* key,
                    uint32_t& field, int32_t defaultValue)
{
    // A negative value wraps: -1 is stored as 4294967295.
    field = static_cast<uint32_t>(HostGetProfileIntIn(file.text, section, key, defaultValue));
}

void ReadProfileByte(const ProfileText& file, const char* section, const char* key,
                     uint8_t& field, int32_t defaultValue)
{
    // Only the low 8 bits are kept, so 300 is stored as 44.
    field = static_cast<uint8_t>(HostGetProfileIntIn(file.text, section, key, defaultValue));
}

void ReadProfileFlag(const ProfileText& file, const char* section, const char* key,
                     uint8_t& field, int32_t defaultValue)
{
    // Only 1 counts as set; 2 or -1 gives 0, and the default goes through the same test.
    field = HostGetProfileIntIn(file.text, section, key, defaultValue) == 1 ? 1 : 0;
}

// Reads two digits of either case, so "1F" gives 1 * 16 + 15 = 31. `value` is unchanged on
// failure.
bool HexByte(const char* digits, uint8_t& value)
{
    int high = DigitValue(digits[0]);
    int low = DigitValue(digits[1]);
    if (high < 0 || low < 0) {
        return false;
    }
    value = static_cast<uint8_t>(high * 16 + low);
    return true;
}

bool ReadProfileBytes(const ProfileText& file, const char* section, const char* key,
                      uint8_t* bytes, uint32_t n)
{
    // Room for exactly 2 * n digits: the fetch cuts a longer value.
    std::vector<char> text(2 * n + 1);
    uint32_t length = HostGetProfileStringIn(file.text, section, key, "", text.data(),
                                             static_cast<uint32_t>(text.size()));
    // A shorter or absent value is refused, while a longer one passes with its first n bytes.
    if (length != 2 * n) {
        return false;
    }
    // Decoding into a separate array leaves `bytes` untouched when a later digit turns out bad, so
    // the caller's defaults survive whole.
    std::vector<uint8_t> values(n);
    for (uint32_t i = 0; i < n; ++i) {
        if (!HexByte(&text[2 * i], values[i])) {
            return false;
        }
    }
    std::copy(values.begin(), values.end(), bytes);
    return true;
}

bool WriteProfileInt(const std::string& file, const char* section, const char* key, int32_t value)
{
    return HostWriteProfileString(section, key, std::to_string(value).c_str(), file.c_str());
}

bool WriteProfileBytes(const std::string& file, const char* section, const char* key,
                       const uint8_t* bytes, uint32_t n)
{
    std::string text;
    return HexText(bytes, n, text) &&
           HostWriteProfileString(section, key, text.c_str(), file.c_str());
}

bool SetProfileInt(std::string& text, const char* section, const char* key, int32_t value)
{
    return HostSetProfileString(text, section, key, std::to_string(value).c_str());
}

bool SetProfileBytes(std::string& text, const char* section, const char* key,
                     const uint8_t* bytes, uint32_t n)
{
    std::string value;
    return HexText(bytes, n, value) && HostSetProfileString(text, section, key, value.c_str());
}
