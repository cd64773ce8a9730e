// An ".op2" placement file read field by field; every object and light the
// reader accepts is walked as the placement loader walks them. A file the
// reader accepts is read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_input_read.h"
#include "game/main/field/op2_file.h"

namespace {

size_t g_sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stOp2File file;
    if (ParseOp2(data, size, &file) != Op2Result::Ok) {
        return 0;
    }
    MarkFuzzInputRead();
    for (const stOp2Object& object : file.objects) {
        g_sink += std::strlen(object.name) + object.flags + object.endFrame + object.speed;
    }
    for (const stLight& light : file.lights) {
        g_sink += light.m_abColor[0] + light.m_wFlags;
    }
    g_sink += file.mode + file.shadow.m_byAlpha;
    return 0;
}
