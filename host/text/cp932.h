#pragma once

#include <cstddef>
#include <cstdint>

// The game's multibyte text is CP932 (Shift-JIS) whatever the host's locale.
//
// Converts `bytes` bytes of CP932 text to UCS-2 code units, at most
// `capacity` of them (a terminating zero byte converts like any other). A
// byte or byte pair that CP932 does not map, and a lead byte cut off at the
// end, becomes '?'. Answers the number of code units written.
size_t HostCp932ToUcs2(const char* text, size_t bytes, uint16_t* out, size_t capacity);

// Converts the zero-terminated `text` from CP932 to UTF-8, or from UTF-8 to
// CP932, into `out` of `capacity` bytes, always zero-terminated. A character
// the target cannot hold (or a broken sequence) becomes '?'; text that does
// not fit is cut at a whole character. Answers the bytes written before the
// terminator.
size_t HostCp932ToUtf8(const char* text, char* out, size_t capacity);
size_t HostUtf8ToCp932(const char* text, char* out, size_t capacity);
