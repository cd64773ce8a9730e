#pragma once

#include <cstdint>
#include <string>

// Typed reads and writes of one profile (INI) file, as the settings use
// them. A missing file or key reads as the default.

// The file's text, read once for all the keys read from it. A file that is
// refused (over the profile limit, a folder, unreadable) is named once in
// the log and reads as empty: every key takes its default.
struct ProfileText {
    std::string text;
};
ProfileText ReadProfileText(const std::string& file);

void ReadProfileInt(const ProfileText& file, const char* section, const char* key, int32_t& field,
                    int32_t defaultValue);
void ReadProfileInt(const ProfileText& file, const char* section, const char* key,
                    uint32_t& field, int32_t defaultValue);
// Keeps the low 8 bits of the number.
void ReadProfileByte(const ProfileText& file, const char* section, const char* key,
                     uint8_t& field, int32_t defaultValue);
// 1 only when the number is exactly 1, else 0.
void ReadProfileFlag(const ProfileText& file, const char* section, const char* key,
                     uint8_t& field, int32_t defaultValue);
// n bytes written as 2 * n hexadecimal digits of either case; a longer text
// counts by its first 2 * n digits. Answers false, leaving `bytes` alone,
// when the text is shorter or holds a character that is no digit.
bool ReadProfileBytes(const ProfileText& file, const char* section, const char* key,
                      uint8_t* bytes, uint32_t n);

// The value of two hexadecimal digits; false when either is none.
bool HexByte(const char* digits, uint8_t& value);

// The writes answer whether the file was written.
bool WriteProfileInt(const std::string& file, const char* section, const char* key, int32_t value);
// Lower-case digits, two a byte; refuses (logged) 10,240 bytes or more.
bool WriteProfileBytes(const std::string& file, const char* section, const char* key,
                       const uint8_t* bytes, uint32_t n);

// The same writes made to a profile file's text in memory (see
// HostSetProfileString), for a caller that writes the file once.
bool SetProfileInt(std::string& text, const char* section, const char* key, int32_t value);
bool SetProfileBytes(std::string& text, const char* section, const char* key,
                     const uint8_t* bytes, uint32_t n);
