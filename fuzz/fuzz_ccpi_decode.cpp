// The bytes as a CCPI blob, served from the lending cache slot and copied
// to a buffer of their exact size, decoded linear and swizzled into an image
// of exactly the header's size, as the ".itp" reader gives it. A blob that
// decodes is read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "graphics/ccpidecoder.h"
#include "system/le_bytes.h"

namespace {

constexpr int32_t kMaxSide = 2048;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = StartFileLayer(16 * 1024 * 1024);
    (void)started;
    const std::vector<uint8_t> blob = ReadLentBytes("fuzz.ccpi", data, size);
    if (blob.size() < static_cast<size_t>(CCpiDecoder::kHeaderBytes) ||
        !CCpiDecoder::CheckHeader(nullptr, blob.data())) {
        return 0;
    }
    const int32_t width = static_cast<int16_t>(ReadLE16(blob.data() + 10));
    const int32_t height = static_cast<int16_t>(ReadLE16(blob.data() + 12));
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return 0;
    }
    std::vector<uint8_t> palette(1024);
    std::vector<uint8_t> image(static_cast<size_t>(width) * height);
    for (int32_t mode : {-1, 1}) {
        CCpiDecoder decoder;
        MarkFuzzInputRead(decoder.Decode(palette.data(), image.data(), blob.data(),
                                         static_cast<int32_t>(blob.size()), mode));
    }
    CCpiDecoder::GetPaletteName(blob.data());
    return 0;
}
