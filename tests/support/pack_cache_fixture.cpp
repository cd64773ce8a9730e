/*
 * Sets up a started global object over a temporary data folder so that the pack controller and
 * file pool can be tested with real files. Tests write packs where the controller looks for them,
 * shape the heap with filler blocks and step the clock by hand. TearDown empties cache, pool and
 * fillers before the base class ends the arena they live in.
 */
#include "support/pack_cache_fixture.h"

#include "support/cclm_builder.h"
#include "system/cpu.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "system/pack_cache_link.h"

// Static because the sleep hook installed in SetUp captures nothing; SetUp zeroes it for each
// test.
int PackCacheTest::s_sleeps = 0;

void PackCacheTest::SetUp()
{
    NullGlobalTest::SetUp();
    ASSERT_TRUE(m_temp.Enter());
    FileSystemInit();
    Make();
    ASSERT_EQ(Start(), 1) << m_startLog;
    m_g->m_Window.SetDataRoot("./data");
    m_g->m_dwPackMode = kPackWord;
    s_sleeps = 0;
    SetPackWaitSleep([] { ++s_sleeps; });
    Pool().Init();
    Ccc().Init();
}

void PackCacheTest::TearDown()
{
    // m_g is still null when SetUp stopped before Make, for instance because the temp folder could
    // not be entered.
    if (m_g != nullptr) {
        Ccc().ClearBlocking();
        // After the blocking clear, a slot that still has an image fails the test here, naming the
        // slot.
        for (int i = 0; i < CCC::kSlots; ++i) {
            EXPECT_EQ(Ccc().GetSlot(i).image, nullptr) << "slot " << i << " keeps its pack";
        }
        Pool().Clear();
    }
    FreeFillers();
    ClearFileCache();
    FileBuffersRelease();
    SetPackWaitSleep(nullptr);
    NullGlobalTest::TearDown();
    SetDataRootFolder(nullptr);
    m_temp.Leave();
}

std::string PackCacheTest::PackPath(uint32_t key, uint16_t subKey, uint8_t kind)
{
    char path[CCC::kPathSize] = {};
    return CCC::MakePackPath(path, key, subKey, kind);
}

std::string PackCacheTest::WritePack(uint32_t key, uint16_t subKey, uint8_t kind,
                                     const std::string& bytes)
{
    std::string path = PackPath(key, subKey, kind);
    // Drops the leading "./" that comes from the data root set in SetUp, leaving a path relative
    // to the temp folder.
    m_temp.WriteFile(path.substr(2), bytes);
    return path;
}

std::string PackCacheTest::WriteOneEntryPack(uint32_t key, uint16_t subKey, uint8_t kind,
                                             const std::string& name, const std::string& text)
{
    return WritePack(key, subKey, kind, CCLmBuilder().Raw(name, text).Build());
}

void PackCacheTest::WriteDataFile(const std::string& relative, const std::string& bytes) const
{
    m_temp.WriteFile("data/" + relative, bytes);
}

void PackCacheTest::Tick(int steps)
{
    for (int i = 0; i < steps; ++i) {
        m_g->m_Clock.Step();
    }
}

void* PackCacheTest::Filler(int32_t size, bool back)
{
    void* block = back ? CPU::NewBack(size, "#filler") : CPU::NewFront(size, "#filler", nullptr);
    // A failed allocation is returned as null and not remembered, so tests can fill the heap until
    // it refuses.
    if (block != nullptr) {
        m_fillers.push_back(block);
    }
    return block;
}

void PackCacheTest::FreeFillers()
{
    for (void* block : m_fillers) {
        CPU::Del(block);
    }
    // Forgetting the blocks lets a test free them early without TearDown deleting them again.
    m_fillers.clear();
}
