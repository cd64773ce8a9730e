// The program a harness becomes outside the fuzz build: it runs the harness
// once on an empty input and once on each file named on the command line,
// or found in a folder named there, in name order. A failing input ends it
// as it would end a fuzzing run. Each input must also reach the harness's
// reader (MarkFuzzInputRead): the inputs are its seeds, and a harness whose
// reader refuses them fuzzes nothing. It exits 0 when every input ran and
// was read, 1 when an input was refused or unreadable or none was given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_input_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// What an empty input points at: libFuzzer never passes a null pointer.
const uint8_t kEmpty[1] = {0};

// The files to run: each argument, or the regular files inside it.
std::vector<std::filesystem::path> Inputs(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (!std::filesystem::is_directory(path)) {
            inputs.push_back(path);
            continue;
        }
        std::vector<std::filesystem::path> inside;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file()) {
                inside.push_back(entry.path());
            }
        }
        std::sort(inside.begin(), inside.end());
        inputs.insert(inputs.end(), inside.begin(), inside.end());
    }
    return inputs;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    const std::vector<std::filesystem::path> inputs = Inputs(argc, argv);
    LLVMFuzzerTestOneInput(kEmpty, 0);
    size_t refused = 0;
    for (const std::filesystem::path& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
            return 1;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        std::fprintf(stderr, "Running %s (%zu bytes)\n", path.c_str(), bytes.size());
        const int read = g_nFuzzInputsRead;
        LLVMFuzzerTestOneInput(bytes.empty() ? kEmpty : bytes.data(), bytes.size());
        if (g_nFuzzInputsRead == read) {
            std::fprintf(stderr, "%s: the harness's reader refused it\n", path.c_str());
            ++refused;
        }
    }
    std::fprintf(stderr, "Ran %zu inputs and the empty one\n", inputs.size());
    if (inputs.empty()) {
        std::fprintf(stderr, "No seeds given: a harness is replayed on its seeds\n");
        return 1;
    }
    if (refused != 0) {
        std::fprintf(stderr, "%zu of %zu inputs were refused by the reader\n", refused,
                     inputs.size());
        return 1;
    }
    return 0;
}
