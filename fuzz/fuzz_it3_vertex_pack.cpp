// One node whose vertex-pack chunk takes the input: its first byte picks
// the encoding ("VPAC" to "VPA8"), the rest is the payload. The file is
// served from the lending file-cache slot and loaded as a model; the tree
// is released after the load. Arena blocks left over abort the run. A node
// that loads with its pack is read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_model_loader.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int32_t i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = StartModelLoader();
    (void)started;
    if (size < 1) {
        return 0;
    }
    static const char* const kTags[] = {"VPAC", "VPA2", "VPA4", "VPA5", "VPA6", "VPA7", "VPA8"};
    const char* tag = kTags[data[0] % 7];
    std::vector<uint8_t> file;
    const char info[] = "INFO";
    file.insert(file.end(), info, info + 4);
    Put32(file, 140);
    const char name[] = "node";
    file.insert(file.end(), name, name + sizeof(name));
    file.resize(file.size() + 64 - sizeof(name), 0);
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            Put32(file, r == c ? 0x3F800000u : 0u);
        }
    }
    file.resize(file.size() + 12, 0);
    file.insert(file.end(), tag, tag + 4);
    Put32(file, static_cast<uint32_t>(size - 1));
    file.insert(file.end(), data + 1, data + size);
    MarkFuzzInputRead(LoadLentModel(file.data(), file.size(), 0));
    return 0;
}
