// A pack list text read the way the pack tool reads one: each line's token
// checked against the grammar, then the whole text read as a list under a
// root that holds no files (so its cuts write nothing) into a small list.
// The text is written to the harness's data root; one with a NUL byte is
// refused. A text with a token is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_data_root.h"
#include "fuzz_input_read.h"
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

const FuzzDataRoot& Root()
{
    static const FuzzDataRoot& root = []() -> const FuzzDataRoot& {
        if (CPU::Init(16 * 1024 * 1024) == 0) {
            std::abort();
        }
        FileSystemInit();
        SetDataRootWritable(false);
        static const FuzzDataRoot s_root;
        return s_root;
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string token;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (GetListToken(token, line)) {
            MarkFuzzInputRead();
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

    // A text with a NUL byte is no list: refused unread.
    const int expected = text.find('\0') == std::string_view::npos ? 1 : 0;
    const std::string path = Root().Write("list.txt", data, size);
    CPackList list(kFuzzListCapacity);
    if (LoadSList_fromText(path, "/nonexistent-fuzz-root", list) != expected ||
        list.Count() > kFuzzListCapacity || (expected == 0 && list.Count() != 0)) {
        std::abort();
    }
    return 0;
}
