// The LZ decoder on arbitrary streams, and the encoder on arbitrary data
// (every packed stream must fit its bound and unpack to the input). A stream
// that unpacks is read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_input_read.h"
#include "system/lzcodec.h"

namespace {
constexpr uint32_t kLargestOutput = 1 << 18;
constexpr size_t kLargestPackInput = 1 << 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Decoding into an output of exactly the declared size (bounded, so the
    // fuzzer does not spend its time in huge allocations) lets the sanitizer
    // see any write past it.
    const uint32_t length = static_cast<uint32_t>(size);
    uint32_t declared = 0;
    if (size >= 4) {
        declared = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    }
    const uint32_t capacity = declared < kLargestOutput ? declared : kLargestOutput;
    std::unique_ptr<uint8_t[]> out(new uint8_t[capacity]);
    uint32_t result = LZUnpack(data, out.get(), length, capacity);
    if (result != 0 && result != declared) {
        std::abort();
    }
    MarkFuzzInputRead(result != 0);

    if (size <= kLargestPackInput) {
        static std::unique_ptr<LZWork> work = std::make_unique<LZWork>();
        std::vector<uint8_t> stream(LZPackBound(length));
        uint32_t written =
            LZPack(*work, data, length, stream.data(), static_cast<uint32_t>(stream.size()));
        if (written < 8 || written > stream.size()) {
            std::abort();
        }
        if (size != 0) {
            std::vector<uint8_t> back(size);
            if (LZUnpack(stream.data(), back.data(), written, length) != length ||
                std::memcmp(back.data(), data, size) != 0) {
                std::abort();
            }
        }
    }
    return 0;
}
