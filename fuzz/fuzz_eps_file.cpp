// A ".eps" map placement file lent in the file cache's lending slot as
// "fz.eps" and read the way scene loading reads it: the placements loaded
// (their effects are missing, so they load as failed), queued, shown,
// hidden, stepped and released with the manager's whole state. The arena
// must hold no block made during the input. A file with a placement is
// read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/effect/ceffectmngr.h"
#include "system/cpu.h"
#include "system/file_cache.h"

namespace {

constexpr const char kLentName[] = "fz.eps";
constexpr int32_t kLeakBit = 7;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEffectMngr& mngr = FuzzEffectManager();
    CPU::LeakMark(kLeakBit);
    if (ClaimFileCacheSlot(kLentName, static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    mngr.LoadEPS("fz", 1);
    if (mngr.m_nEpsCount < 0 || mngr.m_nEpsCount > EpsFile::kMaxEntries ||
        static_cast<size_t>(mngr.m_nEpsCount) * EpsFile::kRecordSize + EpsFile::kHeaderSize >
            (size < EpsFile::kHeaderSize ? EpsFile::kHeaderSize : size)) {
        std::abort();
    }
    MarkFuzzInputRead(mngr.m_nEpsCount > 0);
    mngr.ShowEPS(0);
    mngr.Calc(16.0f, 1);
    mngr.ShowEPS(1);
    mngr.ReleaseEPS();
    mngr.ReleaseAll();
    mngr.RunDeferredRelease();
    ReleaseFileCacheSlot(0);
    if (CPU::LeakCheck(kLeakBit)) {
        std::abort();
    }
    return 0;
}
