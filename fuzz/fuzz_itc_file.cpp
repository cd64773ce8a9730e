// The bytes as a character texture container ("chr/ch00100.itc"), lent in
// the file cache's lending slot and loaded into the character texture
// table of a global object whose device object runs on a NullDevice. Every
// frame number is then fetched (uploading it as a texture) with its texture
// coordinates, and the table is released. Arena blocks left over abort the
// run. A container that loads is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "game/main/cglobal.h"
#include "host/device/null/null_device.h"
#include "host/window/host_window.h"
#include "system/cpu.h"
#include "system/file_cache.h"

namespace {

constexpr int kId = 0x100;

CGlobal* Start()
{
    StartFileLayer(96 * 1024 * 1024);
    CGlobal* g = NewGlobal();
    if (g == nullptr) {
        std::abort();
    }
    g->m_Window.UseHostDevice(std::make_unique<NullDevice>());
    g->m_Window.UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
    if (g->m_Window.CreateDevice(&g->m_TexMgr, 480, 272, 0, 0) != 1) {
        std::abort();
    }
    g->m_Window.SetDataRoot("./data");
    // The render thread ends before the arena goes at exit.
    std::atexit([] {
        g_pGlobal->m_Window.Release();
        DeleteGlobal();
    });
    return g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CGlobal* g = Start();
    const int32_t blocks = CPU::sm_totalcount;
    if (ClaimFileCacheSlot("ch00100.itc", static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    const int loaded = g->LoadChrTex(kId, 0, nullptr, 1);
    ReleaseFileCacheSlot(0);
    MarkFuzzInputRead(loaded == 1);
    if (loaded == 1) {
        for (int frame = 0; frame < ChrTexTable::kFrames; ++frame) {
            const int16_t texture = g->GetChrTex(kId, 0, frame % 8, frame / 8, nullptr);
            float uv[4];
            g->GetChrTexUV(texture, &uv[0], &uv[1], &uv[2], &uv[3]);
        }
    }
    g->ReleaseChrTex(0);
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
