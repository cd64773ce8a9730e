// The bytes as a PNG file, served from the lending cache slot through the
// file layer (as the texture loader reads it) into a buffer of their exact
// size and decoded with the loader's side limit; a decoded image must hold
// exactly its pixels. An image that decodes is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "host/image/png_decoder.h"

namespace {

constexpr int32_t kMaxSide = 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = StartFileLayer(16 * 1024 * 1024);
    (void)started;
    const std::vector<uint8_t> bytes = ReadLentBytes("fuzz.png", data, size);
    HostImage image;
    if (HostDecodePng(bytes.data(), bytes.size(), kMaxSide, &image)) {
        if (image.width < 1 || image.height < 1 || image.width > kMaxSide ||
            image.height > kMaxSide ||
            image.bgra.size() != static_cast<size_t>(image.width) * image.height * 4) {
            std::abort();
        }
        MarkFuzzInputRead();
    }
    return 0;
}
