#include "host/fs/profile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "host/fs/host_path.h"
#include "host/fs/host_read_file.h"
#include "host/system/debug_output.h"

namespace {

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// A profile file as lines, each with its own line ending, so that a write
// gives back every line it does not change byte for byte.
struct ProfileLine {
    std::string text;
    std::string ending; // "\r\n", "\n", or empty for a last line without one
};

struct ProfileText {
    bool byteOrderMark = false;
    std::vector<ProfileLine> lines;
    // The file's own line ending (that of its first line), used for the lines
    // a write adds.
    std::string newline = "\n";
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's text, empty when there is no file; false (logged) when the
// file is over the limit or cannot be read, so that a write never replaces
// a file it could not read.
bool ReadText(const char* file, std::string* text)
{
    text->clear();
    std::vector<uint8_t> bytes;
    switch (HostReadWholeFile(file, kHostProfileFileLimit, &bytes)) {
    case HostReadResult::kRead:
        text->assign(bytes.begin(), bytes.end());
        return true;
    case HostReadResult::kMissing:
        return true;
    case HostReadResult::kTooLarge:
        HostDebugPrintf("Profile: %s is over %llu bytes and is not read", file,
                        static_cast<unsigned long long>(kHostProfileFileLimit));
        return false;
    case HostReadResult::kTooSmall:
    case HostReadResult::kFailed:
        break;
    }
    HostDebugPrintf("Profile: %s cannot be read", file);
    return false;
}

ProfileText ParseProfile(std::string_view rest)
{
    ProfileText profile;
    if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        profile.byteOrderMark = true;
        rest.remove_prefix(kByteOrderMark.size());
    }
    bool newlineSeen = false;
    while (!rest.empty()) {
        size_t feed = rest.find('\n');
        ProfileLine line;
        if (feed == std::string_view::npos) {
            line.text = rest;
            rest = {};
        } else {
            size_t textEnd = feed > 0 && rest[feed - 1] == '\r' ? feed - 1 : feed;
            line.text = rest.substr(0, textEnd);
            line.ending = rest.substr(textEnd, feed + 1 - textEnd);
            rest.remove_prefix(feed + 1);
            if (!newlineSeen) {
                profile.newline = line.ending;
                newlineSeen = true;
            }
        }
        profile.lines.push_back(std::move(line));
    }
    return profile;
}

bool ReadProfile(const char* file, ProfileText* profile)
{
    std::string text;
    if (!ReadText(file, &text)) {
        return false;
    }
    *profile = ParseProfile(text);
    return true;
}

std::string ProfileBytes(const ProfileText& profile)
{
    std::string bytes;
    if (profile.byteOrderMark) {
        bytes.append(kByteOrderMark);
    }
    for (size_t i = 0; i < profile.lines.size(); ++i) {
        const ProfileLine& line = profile.lines[i];
        bytes += line.text;
        // A last line without an ending gets one once lines follow it.
        bool last = i + 1 == profile.lines.size();
        bytes += line.ending.empty() && !last ? profile.newline : line.ending;
    }
    return bytes;
}

// "[name]" lines answer their name.
bool SectionName(const std::string& line, std::string& name)
{
    std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[') {
        return false;
    }
    size_t close = trimmed.find(']');
    if (close == std::string::npos) {
        return false;
    }
    name = Trim(trimmed.substr(1, close - 1));
    return true;
}

// "key=value" lines answer their key and raw value.
bool KeyValue(const std::string& line, std::string& key, std::string& value)
{
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') {
        return false;
    }
    size_t equals = trimmed.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    key = Trim(trimmed.substr(0, equals));
    value = Trim(trimmed.substr(equals + 1));
    return true;
}

bool SameName(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

constexpr size_t kNone = static_cast<size_t>(-1);

// The header line of the first section called `section`, or kNone. Later
// sections of the same name are never looked at, as with the profile calls.
size_t FindSection(const ProfileText& profile, const char* section)
{
    for (size_t i = 0; i < profile.lines.size(); ++i) {
        std::string name;
        if (SectionName(profile.lines[i].text, name) && SameName(name, section)) {
            return i;
        }
    }
    return kNone;
}

// The line after the last one of the section that starts at `header`.
size_t SectionEnd(const ProfileText& profile, size_t header)
{
    for (size_t i = header + 1; i < profile.lines.size(); ++i) {
        std::string name;
        if (SectionName(profile.lines[i].text, name)) {
            return i;
        }
    }
    return profile.lines.size();
}

// The first line of the section at `header` that sets `key`, or kNone; its
// key as the file spells it and its raw value go to `fileKey` and `value`.
size_t FindKey(const ProfileText& profile, size_t header, const char* key, std::string& fileKey,
               std::string& value)
{
    size_t end = SectionEnd(profile, header);
    for (size_t i = header + 1; i < end; ++i) {
        if (KeyValue(profile.lines[i].text, fileKey, value) && SameName(fileKey, key)) {
            return i;
        }
    }
    return kNone;
}

bool FindValueIn(const ProfileText& profile, const char* section, const char* key,
                 std::string& value)
{
    if (section == nullptr || key == nullptr) {
        return false;
    }
    size_t header = FindSection(profile, section);
    std::string fileKey;
    if (header == kNone || FindKey(profile, header, key, fileKey, value) == kNone) {
        return false;
    }
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return true;
}

bool FindValue(const char* section, const char* key, const char* file, std::string& value)
{
    ProfileText profile;
    return file != nullptr && ReadProfile(file, &profile) &&
           FindValueIn(profile, section, key, value);
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 10;
    }
    return 99;
}

int ParseInteger(const std::string& text)
{
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos + 1 < text.size() && text[pos] == '0') {
        char prefix = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos + 1])));
        if (prefix == 'x') {
            base = 16;
        } else if (prefix == 'o') {
            base = 8;
        } else if (prefix == 'b') {
            base = 2;
        }
        if (base != 10) {
            pos += 2;
        }
    }
    uint32_t result = 0;
    for (; pos < text.size(); ++pos) {
        int digit = DigitValue(text[pos]);
        if (digit >= base) {
            break;
        }
        result = result * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    if (negative) {
        result = 0u - result;
    }
    return static_cast<int>(result);
}

// One write of the profile calls made to a file's lines: a null key deletes
// the first section of the name, a null value the first key of it; else the
// first key's line is rewritten, or the key added after the section's last
// line that is not blank, or the section added at the end.
void ApplyWrite(ProfileText& profile, const char* section, const char* key, const char* value)
{
    std::vector<ProfileLine>& lines = profile.lines;
    size_t header = FindSection(profile, section);
    auto at = [&](size_t index) { return lines.begin() + static_cast<std::ptrdiff_t>(index); };

    if (key == nullptr) {
        if (header != kNone) {
            lines.erase(at(header), at(SectionEnd(profile, header)));
        }
        return;
    }
    std::string fileKey;
    std::string oldValue;
    size_t keyLine = header == kNone ? kNone : FindKey(profile, header, key, fileKey, oldValue);
    if (value == nullptr) {
        if (keyLine != kNone) {
            lines.erase(at(keyLine));
        }
        return;
    }
    if (keyLine != kNone) {
        lines[keyLine].text = fileKey + "=" + value;
        return;
    }

    ProfileLine added{std::string(key) + "=" + value, profile.newline};
    if (header == kNone) {
        lines.push_back({"[" + std::string(section) + "]", profile.newline});
        lines.push_back(added);
        return;
    }
    // A new key goes after the section's last line that is not blank.
    size_t insertAt = header + 1;
    const size_t end = SectionEnd(profile, header);
    for (size_t i = header + 1; i < end; ++i) {
        if (!Trim(lines[i].text).empty()) {
            insertAt = i + 1;
        }
    }
    lines.insert(at(insertAt), added);
}

int IntOrDefault(bool found, const std::string& value, int defaultValue)
{
    return found && !value.empty() ? ParseInteger(value) : defaultValue;
}

uint32_t CopyValue(bool found, std::string value, const char* defaultValue, char* out,
                   uint32_t size)
{
    if (out == nullptr || size == 0) {
        return 0;
    }
    if (!found) {
        value = defaultValue ? defaultValue : "";
        while (!value.empty() && value.back() == ' ') {
            value.pop_back();
        }
    }
    size_t length = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(out, value.data(), length);
    out[length] = '\0';
    return static_cast<uint32_t>(length);
}

} // namespace

int HostGetProfileInt(const char* section, const char* key, int defaultValue, const char* file)
{
    std::string value;
    const bool found = FindValue(section, key, file, value);
    return IntOrDefault(found, value, defaultValue);
}

uint32_t HostGetProfileString(const char* section, const char* key, const char* defaultValue,
                              char* out, uint32_t size, const char* file)
{
    std::string value;
    const bool found = out != nullptr && size != 0 && FindValue(section, key, file, value);
    return CopyValue(found, value, defaultValue, out, size);
}

bool HostReadProfileText(const char* file, std::string* text)
{
    return file != nullptr && ReadText(file, text);
}

int HostGetProfileIntIn(const std::string& text, const char* section, const char* key,
                        int defaultValue)
{
    std::string value;
    const bool found = FindValueIn(ParseProfile(text), section, key, value);
    return IntOrDefault(found, value, defaultValue);
}

uint32_t HostGetProfileStringIn(const std::string& text, const char* section, const char* key,
                                const char* defaultValue, char* out, uint32_t size)
{
    std::string value;
    const bool found = FindValueIn(ParseProfile(text), section, key, value);
    return CopyValue(found, value, defaultValue, out, size);
}

bool HostWriteProfileString(const char* section, const char* key, const char* value,
                            const char* file)
{
    if (section == nullptr || file == nullptr) {
        return false;
    }
    ProfileText profile;
    if (!ReadProfile(file, &profile)) {
        return false;
    }
    ApplyWrite(profile, section, key, value);
    const std::string bytes = ProfileBytes(profile);
    return HostWriteFileAtomic(file, bytes.data(), bytes.size());
}

bool HostSetProfileString(std::string& text, const char* section, const char* key,
                          const char* value)
{
    if (section == nullptr) {
        return false;
    }
    ProfileText profile = ParseProfile(text);
    ApplyWrite(profile, section, key, value);
    text = ProfileBytes(profile);
    return true;
}
