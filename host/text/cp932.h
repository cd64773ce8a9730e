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
