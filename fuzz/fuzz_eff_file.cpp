// An ".eff" effect definition file, read from the lending cache slot through
// the file layer into a buffer of its exact size, checked as the loaders
// check it, then every present track decoded and converted into a part
// definition as the synchronous and asynchronous loaders do. A file that
// passes the check is read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input_read.h"
#include "fuzz_lent_bytes.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/eff_file.h"
#include "game/main/effect/effdata.h"

namespace {

constexpr const char kName[] = "fuzz_effect.eff";
size_t g_sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = StartFileLayer(16 * 1024 * 1024);
    (void)started;
    const std::vector<uint8_t> bytes = ReadLentBytes(kName, data, size);
    EffFileLayout layout;
    if (!ScanEffFile(bytes.data(), bytes.size(), kName, &layout)) {
        return 0;
    }
    MarkFuzzInputRead();
    EffData def{};
    std::strcpy(def.m_szPath, "eff/fuzz.eff");
    ReadEffHeader(bytes.data(), &def);
    static EffPartData parts[EffData::kTracks];
    for (int track = 0; track < EffData::kTracks; ++track) {
        if ((layout.trackMask & (1u << track)) == 0) {
            continue;
        }
        CEffectMngr::ConvertTrack(&parts[track], bytes.data() + layout.trackOffset[track], &def,
                                  track);
        def.m_apPart[track] = &parts[track];
        g_sink += std::strlen(parts[track].m_szName) + parts[track].m_nEmitters;
    }
    const int32_t widths[EffData::kTextures] = {256, 128, 64, 0};
    CEffectMngr::CheckUvWidths(&def, widths);
    for (const auto& name : def.m_aszTexName) {
        g_sink += std::strlen(name);
    }
    return 0;
}
