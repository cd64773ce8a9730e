#pragma once

#include <cstdint>
#include <string>

// INI files with the semantics of the Win32 profile calls: sections and keys
// are matched without regard to case, values are trimmed and lose one pair
// of surrounding quotes. Only the first section of a name and the first key
// of a name in it count; later duplicates are neither read nor changed. A
// UTF-8 byte-order mark before the first line is skipped and kept. A write
// changes only the one line it concerns, keeps every other line as it was
// (comments, unknown keys, duplicates, line endings), gives added lines the
// file's own line ending, and replaces the file atomically.

// The largest profile file read; the game's are a few kilobytes. A larger
// file reads as if every key were missing and is never rewritten.
constexpr uint64_t kHostProfileFileLimit = 1u << 20;

// The integer at `key`: optional sign, then decimal digits or a 0x / 0o /
// 0b prefixed number, read up to the first other character. `defaultValue`
// when the key is missing or empty.
int HostGetProfileInt(const char* section, const char* key, int defaultValue, const char* file);

// Copies the value at `key` (or `defaultValue`) into `out`, truncated to
// `size` - 1 characters and terminated. Answers the characters copied.
uint32_t HostGetProfileString(const char* section, const char* key, const char* defaultValue,
                              char* out, uint32_t size, const char* file);

// A profile file's text, read once for many keys: empty for a missing file;
// false (logged once) for a file over the limit or one that cannot be read,
// which then reads as empty.
bool HostReadProfileText(const char* file, std::string* text);
// HostGetProfileInt and HostGetProfileString on a text read so.
int HostGetProfileIntIn(const std::string& text, const char* section, const char* key,
                        int defaultValue);
uint32_t HostGetProfileStringIn(const std::string& text, const char* section, const char* key,
                                const char* defaultValue, char* out, uint32_t size);

// Sets `key` to `value` in `section`, adding the section and key when
// missing; an existing key keeps its spelling in the file. A null value
// removes the key, a null key the whole section.
// Answers whether the file was written.
bool HostWriteProfileString(const char* section, const char* key, const char* value,
                            const char* file);

// The same change made to a file's text in memory, so that several keys can
// be set and the file written once. False for a null section.
bool HostSetProfileString(std::string& text, const char* section, const char* key,
                          const char* value);
