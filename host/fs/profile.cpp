#include "host/fs/profile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "host/fs/host_path.h"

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

// The lines of a file's text: "\n" ends a line and a "\r" before it is
// dropped; a last line without an end counts when it is not empty.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            if (!current.empty() && current.back() == '\r') {
                current.pop_back();
            }
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        if (current.back() == '\r') {
            current.pop_back();
        }
        lines.push_back(current);
    }
    return lines;
}

// A missing file reads as no text.
std::string ReadText(const char* file)
{
    std::string text;
    FILE* stream = HostOpenFile(file, "rb");
    if (stream == nullptr) {
        return text;
    }
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), stream)) > 0) {
        text.append(chunk, got);
    }
    std::fclose(stream);
    return text;
}

std::vector<std::string> ReadLines(const char* file)
{
    return SplitLines(ReadText(file));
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

bool FindValue(const char* section, const char* key, const char* file, std::string& value)
{
    if (section == nullptr || key == nullptr || file == nullptr) {
        return false;
    }
    bool inSection = false;
    for (const std::string& line : ReadLines(file)) {
        std::string name;
        if (SectionName(line, name)) {
            inSection = SameName(name, section);
            continue;
        }
        std::string lineKey;
        std::string lineValue;
        if (inSection && KeyValue(line, lineKey, lineValue) && SameName(lineKey, key)) {
            if (lineValue.size() >= 2 &&
                (lineValue.front() == '"' || lineValue.front() == '\'') &&
                lineValue.back() == lineValue.front()) {
                lineValue = lineValue.substr(1, lineValue.size() - 2);
            }
            value = lineValue;
            return true;
        }
    }
    return false;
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

}  // namespace

int HostGetProfileInt(const char* section, const char* key, int defaultValue, const char* file)
{
    std::string value;
    if (!FindValue(section, key, file, value) || value.empty()) {
        return defaultValue;
    }
    return ParseInteger(value);
}

uint32_t HostGetProfileString(const char* section, const char* key, const char* defaultValue,
                              char* out, uint32_t size, const char* file)
{
    if (out == nullptr || size == 0) {
        return 0;
    }
    std::string value;
    if (!FindValue(section, key, file, value)) {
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

bool HostWriteProfileString(const char* section, const char* key, const char* value,
                            const char* file)
{
    if (section == nullptr || file == nullptr) {
        return false;
    }
    std::string text = ReadText(file);
    return HostSetProfileString(text, section, key, value) &&
           HostWriteFileAtomic(file, text.data(), text.size());
}

bool HostSetProfileString(std::string& text, const char* section, const char* key,
                          const char* value)
{
    if (section == nullptr) {
        return false;
    }
    std::vector<std::string> lines = SplitLines(text);
    std::vector<std::string> result;
    bool inSection = false;
    bool sectionSeen = false;
    bool written = false;
    // Where the key goes when the section lacks it: after its last value line.
    size_t insertAt = 0;

    for (const std::string& line : lines) {
        std::string name;
        if (SectionName(line, name)) {
            inSection = SameName(name, section);
            if (inSection) {
                sectionSeen = true;
                if (key == nullptr) {
                    continue;
                }
                result.push_back(line);
                insertAt = result.size();
                continue;
            }
            result.push_back(line);
            continue;
        }
        if (inSection) {
            if (key == nullptr) {
                continue;
            }
            std::string lineKey;
            std::string lineValue;
            if (KeyValue(line, lineKey, lineValue) && SameName(lineKey, key)) {
                if (value != nullptr && !written) {
                    result.push_back(std::string(key) + "=" + value);
                    written = true;
                    insertAt = result.size();
                }
                continue;
            }
            result.push_back(line);
            if (!Trim(line).empty()) {
                insertAt = result.size();
            }
            continue;
        }
        result.push_back(line);
    }

    if (key != nullptr && value != nullptr && !written) {
        if (!sectionSeen) {
            std::string header("[");
            header.append(section).append("]");
            result.push_back(header);
            insertAt = result.size();
        }
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(insertAt),
                      std::string(key) + "=" + value);
    }

    text.clear();
    for (const std::string& line : result) {
        text += line;
        text += "\n";
    }
    return true;
}
