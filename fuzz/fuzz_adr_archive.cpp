// The bytes as the pack file of an ADR archive: the directory read, then a
// request for each of the first entries, stepped until the archive is idle
// (raw and packed entries unpacked and installed in the file cache). Arena
// blocks left over abort the run. A directory with entries is read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "fuzz_data_root.h"
#include "fuzz_input_read.h"
#include "system/cadr.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr int kMaxRequests = 8;
// Steps after which an archive that is still busy counts as hung.
constexpr int kMaxSteps = 64;

const FuzzDataRoot& Start()
{
    if (CPU::Init(64 * 1024 * 1024) == 0) {
        std::abort();
    }
    FileSystemInit();
    static const FuzzDataRoot s_root;
    return s_root;
}

void StepUntilIdle(CADR& archive)
{
    for (int i = 0; i < kMaxSteps; ++i) {
        archive.Step(0);
        if ((archive.GetState() & CADR::kBusy) == 0) {
            return;
        }
    }
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzDataRoot& root = Start();
    root.Write("fuzz.adr", data, size);
    int32_t blocks = CPU::sm_totalcount;
    void* block = CPU::New(static_cast<int32_t>(sizeof(CADR)), "CADR");
    if (block == nullptr) {
        std::abort();
    }
    CADR* archive = new (block) CADR();
    archive->Init();
    archive->RequestList("data/fuzz.adr");
    StepUntilIdle(*archive);
    MarkFuzzInputRead(archive->GetState() == CADR::kReady && archive->GetCount() > 0);
    for (int i = 0; i < archive->GetCount() && i < kMaxRequests; ++i) {
        char name[CADR::kNameSize + 1] = {};
        std::snprintf(name, sizeof(name), "%.16s", archive->GetEntryName(i));
        if (archive->RequestData(name, 0)) {
            StepUntilIdle(*archive);
        }
    }
    archive->Stop(true);
    archive->Unload();
    archive->~CADR();
    CPU::Del(block);
    ClearFileCache();
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
