// The disc image's index walker: the input is a path line, then the bytes of
// an index ("data.lst": length word, extension table, record tree). An
// index in which the path is found is read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_input_read.h"
#include "system/disc_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const void* end = std::memchr(data, '\n', size < 64 ? size : 64);
    if (end == nullptr) {
        return 0;
    }
    size_t pathLength = static_cast<size_t>(static_cast<const uint8_t*>(end) - data);
    std::string_view path(reinterpret_cast<const char*>(data), pathLength);
    // An exact copy, so reading past the index is caught.
    std::vector<uint8_t> index(data + pathLength + 1, data + size);
    uint32_t sector = 0;
    uint32_t bytes = 0;
    MarkFuzzInputRead(FindInDiscIndex(index.data(), index.size(), path, &sector, &bytes));
    return 0;
}
