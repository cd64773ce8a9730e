#pragma once

#include <cstdint>

// Reads the file at `path` through the file layer into one arena block
// tagged `tag`. Answers the block (its size in *size when given), or null
// when the file does not open, is empty, or cannot be read whole (nothing is
// kept then).
[[nodiscard]] void* LoadWholeFile(const char* path, const char* tag, int32_t* size = nullptr);
