// The bytes lent in the file cache as an ".eff", an ".op2" and an ".eps"
// file in turn and read by the pack tool's gatherers into a small list (the
// files they name are missing). The list stays within its capacity and every
// record holds the bytes it states. An input a gatherer lists something of
// is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_input_read.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_system.h"
#include "tools/pack_gather.h"
#include "tools/pack_list.h"

namespace {

constexpr size_t kFuzzListCapacity = 64;

void Start()
{
    static const bool started = [] {
        if (CPU::Init(16 * 1024 * 1024) == 0) {
            std::abort();
        }
        FileSystemInit();
        return true;
    }();
    (void)started;
}

template <class Gather>
void ReadLent(const char* name, const uint8_t* data, size_t size, Gather gather)
{
    if (ClaimFileCacheSlot(name, static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    CPackList list(kFuzzListCapacity);
    gather(list);
    ReleaseFileCacheSlot(0);
    if (list.Count() > kFuzzListCapacity) {
        std::abort();
    }
    for (const stListRecord& record : list.Records()) {
        if (record.size != record.data.size() || record.key.empty()) {
            std::abort();
        }
    }
    MarkFuzzInputRead(list.Count() > 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    ReadLent("fz.eff", data, size,
             [](CPackList& list) { GatherEffectFiles("data/effect/fz.eff", list, "data"); });
    ReadLent("fz.op2", data, size,
             [](CPackList& list) { GatherMapObjects("data/map/fz.op2", list, "data"); });
    ReadLent("fz.eps", data, size,
             [](CPackList& list) { GatherMapEffects("data/map/fz.eps", list, "data"); });
    return 0;
}
