#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/file_system_test.h"
#include "support/null_global_fixture.h"
#include "support/temp_root.h"
#include "system/ccc.h"
#include "system/cfilepool.h"
#include "system/csafefile.h"

// The pack cache on the global object: a temp data root with the file layer
// started, the global object on the null device (its data root "./data"),
// the pack-mode word 0xF0A, the controller and the file pool initialised, and
// the pack cache's waits counted in s_sleeps instead of slept. Packs are
// written at their kind's path; filler blocks shape the heap.
class PackCacheTest : public NullGlobalTest {
protected:
    static constexpr uint32_t kPackWord = 0xF0A;
    static constexpr uint32_t kMapKey = 0x21530000; // "m3000"

    void SetUp() override;
    void TearDown() override;

    CCC& Ccc() { return m_g->m_CCC; }
    CFilePool& Pool() { return m_g->m_FilePool; }

    // The pack's path as the controller builds it.
    static std::string PackPath(uint32_t key, uint16_t subKey, uint8_t kind);
    // Writes `bytes` at the pack's path; answers the path.
    std::string WritePack(uint32_t key, uint16_t subKey, uint8_t kind, const std::string& bytes);
    // A pack of one raw entry `name` holding `text`.
    std::string WriteOneEntryPack(uint32_t key, uint16_t subKey, uint8_t kind,
                                  const std::string& name, const std::string& text);
    // Writes a file under the data root ("data/..." paths read it).
    void WriteDataFile(const std::string& relative, const std::string& bytes) const;
    // Advances the game clock's step timer by one logic step.
    void Tick(int steps = 1);
    // A filler block of `size` bytes from the front or the back of the heap,
    // freed at the end of the test.
    void* Filler(int32_t size, bool back = false);
    void FreeFillers();
    // Opens `path` and reads it whole; "<not found>" when it does not open.
    static std::string ReadByName(const std::string& path)
    {
        return FileSystemTest::ReadByName(path);
    }
    static std::string ReadRest(CSafeFile& file) { return FileSystemTest::ReadRest(file); }

    static int s_sleeps;
    TempRoot m_temp;
    std::vector<void*> m_fillers;
};
