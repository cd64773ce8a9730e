// A pack list text read the way the pack tool reads one: each line's token
// checked against the grammar, then the whole text read as a list under a
// root that holds no files (so its cuts write nothing) into a small list.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_temp_file.h"
#include "system/cpu.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "tools/pack_list.h"

namespace {

constexpr size_t kFuzzListCapacity = 4;

bool IsTokenChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '/' || c == '\\' || c == ':' || c == '#' || c == '.';
}

const std::string& ListPath()
{
    static const std::string path = [] {
        if (CPU::Init(16 * 1024 * 1024) == 0) {
            std::abort();
        }
        FileSystemInit();
        SetDataRootWritable(false);
        return FuzzTempPath("fuzz-list");
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = ListPath();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string token;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (GetListToken(token, line)) {
            if (token.empty() || token[0] == '/' || line.find(token) == std::string_view::npos) {
                std::abort();
            }
            for (char c : token) {
                if (!IsTokenChar(static_cast<unsigned char>(c))) {
                    std::abort();
                }
            }
        } else if (!token.empty()) {
            std::abort();
        }
        start = end == std::string_view::npos ? text.size() : end + 1;
    }

    WriteFuzzFile(path, data, size);
    CPackList list(kFuzzListCapacity);
    if (LoadSList_fromText(path, "/nonexistent-fuzz-root", list) != 1 ||
        list.Count() > kFuzzListCapacity) {
        std::abort();
    }
    return 0;
}
