// The bytes as a CCLm pack: loaded whole and by directory (from the lending
// cache slot, so nothing touches the disk), every entry opened and read, and
// every entry tried as a nested pack. Arena blocks left over abort the run.
// A pack that loads either way is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_input_read.h"
#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_system.h"

namespace {

constexpr int kMaxEntries = 64;

bool Start()
{
    if (CPU::Init(64 * 1024 * 1024) != 1) {
        return false;
    }
    FileSystemInit();
    return true;
}

void ReadWhole(const char* name)
{
    CSafeFile file;
    if (!file.Open(name, "rb")) {
        return;
    }
    static uint8_t buffer[65536];
    while (file.Read(buffer, 1, sizeof(buffer)) > 0) {
    }
    file.Seek(0, 0);
    file.PeekPackedSize();
    file.ReadPacked(buffer, sizeof(buffer));
    file.Seek(-4, 2);
    file.SkipPacked(0);
    file.Close();
}

int ListEntries(int slot, stCCLmEntry* entries)
{
    return CSafeFile::ListCCLmEntries(slot, entries, kMaxEntries);
}

void ReadEntries(int slot)
{
    stCCLmEntry entries[kMaxEntries];
    int count = ListEntries(slot, entries);
    for (int i = 0; i < count; ++i) {
        ReadWhole(entries[i].name);
    }
    CSafeFile::GetFileSize(count > 0 ? entries[0].name : "none");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = Start();
    if (!started) {
        std::abort();
    }
    int32_t blocks = CPU::sm_totalcount;
    if (ClaimFileCacheSlot("fuzz.bcc", static_cast<uint32_t>(size), data, 0) != 0) {
        std::abort();
    }
    if (CCLmImage* whole = CSafeFile::LoadCCLm("fuzz.bcc", 0, "fuzz")) {
        MarkFuzzInputRead();
        CSafeFile::SetCCLm(whole, 1);
        ReadEntries(1);
        CSafeFile::SetCCLm(nullptr, 1);
        CSafeFile::DeleteCCLm(whole);
    }
    if (CCLmImage* dir = CSafeFile::LoadCCLmDir("fuzz.bcc", 0, "fuzz")) {
        MarkFuzzInputRead();
        CSafeFile::SetCCLm(dir, 2);
        ReadEntries(2);
        stCCLmEntry entries[kMaxEntries];
        int count = ListEntries(2, entries);
        for (int i = 0; i < count && i < 8; ++i) {
            if (CCLmImage* nested = CSafeFile::LoadCCLmDir(entries[i].name, 0, "fuzz")) {
                CSafeFile::SetCCLm(nested, 3);
                ReadEntries(3);
                CSafeFile::SetCCLm(nullptr, 3);
                CSafeFile::DeleteCCLm(nested);
            }
        }
        CSafeFile::SetCCLm(nullptr, 2);
        CSafeFile::DeleteCCLm(dir);
    }
    ReleaseFileCacheSlot(0);
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
