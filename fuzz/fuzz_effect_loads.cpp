// An ".eff" effect definition lent in the file cache's lending slot as
// "fz.eff", so that every path ending in that name reads it (a sub-effect
// naming "fz.eff" names the file itself), taken through the effect manager
// the way the game takes it: the memory test with every flag, the sound
// lists with and without force, a synchronous load with objects, then an
// asynchronous load waited for. Every definition is released after each
// input, and the arena must hold no block made during it. A definition
// the synchronous load makes is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_global.h"
#include "fuzz_input_read.h"
#include "game/main/effect/ceffectmngr.h"
#include "system/cpu.h"
#include "system/file_cache.h"

namespace {

constexpr const char kLentName[] = "fz.eff";
constexpr const char kLoadName[] = "eff/fz.eff";
constexpr int kSeCapacity = 64;
constexpr int32_t kLeakBit = 7;

// Every cached definition released and the deferred releases run.
void Empty(CEffectMngr& mngr)
{
    mngr.ReleaseAll();
    mngr.RunDeferredRelease();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CEffectMngr& mngr = FuzzEffectManager();
    CPU::LeakMark(kLeakBit);
    if (ClaimFileCacheSlot(kLentName, static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }

    mngr.IsOnMemory(kLoadName, CEffectMngr::kOnMemFile | CEffectMngr::kOnMemTextures |
                                   CEffectMngr::kOnMemModels | CEffectMngr::kOnMemSounds |
                                   CEffectMngr::kOnMemSubEffects);
    uint16_t ids[kSeCapacity];
    for (int32_t force : {0, 1}) {
        const int32_t count = mngr.GetEffSeList(kLoadName, ids, kSeCapacity, force);
        if (count < 0 || count > kSeCapacity) {
            std::abort();
        }
    }

    EffData* def = nullptr;
    mngr.LoadFromEffectDir(&def, kLoadName, 0, 0, 1);
    if (def != nullptr && (def->m_wState & EffData::kNotReady) != 0) {
        std::abort();
    }
    MarkFuzzInputRead(def != nullptr);
    Empty(mngr);

    // No cache: the entry is new and queued, whatever the memory test said.
    EffData* queued = nullptr;
    if (mngr.LoadFromEffectDir(&queued, kLoadName, 1, 2, 1) == 1 && queued != nullptr) {
        mngr.BlockWhileASyncLoading(queued);
        for (int pass = 0; pass < 3; ++pass) {
            mngr.AsyncRead(0);
        }
        mngr.CheckSubEffectsReady(queued);
    }
    Empty(mngr);

    ReleaseFileCacheSlot(0);
    if (CPU::LeakCheck(kLeakBit)) {
        std::abort();
    }
    return 0;
}
