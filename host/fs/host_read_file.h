#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class HostReadResult {
    kRead,
    kMissing,  // no such file (or it cannot be opened)
    kTooLarge, // larger than the limit: refused before any byte is read
    kTooSmall, // smaller than the minimum: refused before any byte is read
    kFailed,   // not a plain file, or a read error
};

// The whole file at `path` (matched as HostOpenFile matches it) into *out,
// when it holds `minimum` to `limit` bytes. The size is looked up first, so
// a file outside those bounds is refused without a byte read and costs
// neither time nor memory. *out is empty unless the answer is kRead.
[[nodiscard]] HostReadResult HostReadWholeFile(const std::string& path, uint64_t limit,
                                               std::vector<uint8_t>* out, uint64_t minimum = 0);
