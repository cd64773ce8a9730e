// The developer monster list "text/t_dbmon._dt" comes from the data files.
// Its records are read while 20 bytes remain, and every line's text must be
// a name that ends inside the image or the record's placeholder. A list
// with a record is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_input_read.h"
#include "game/main/debug/debug_monster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A buffer of the input's exact size, so a read past its end is caught.
    std::vector<uint8_t> image(data, data + size);
    auto list = std::make_unique<stDebugMonsterList>();
    ReadDebugMonsterList(image.data(), image.size(), *list);
    if (list->m_nCount < 0 || list->m_nCount > kDebugMonsterLines ||
        static_cast<size_t>(list->m_nCount) * kDebugMonsterBytes > size) {
        std::abort();
    }
    MarkFuzzInputRead(list->m_nCount > 0);
    const auto* begin = reinterpret_cast<const char*>(image.data());
    for (int n = 0; n < list->m_nCount; ++n) {
        const char* name = list->m_apszName[n];
        const bool inImage = name >= begin && name + std::strlen(name) < begin + size;
        if (!inImage && name != list->m_aszPlaceholder[n]) {
            std::abort();
        }
        if (list->m_aRecord[n].m_wId == kDebugMonsterEnd) {
            std::abort();
        }
    }
    return 0;
}
