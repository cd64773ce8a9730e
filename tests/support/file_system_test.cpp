/*
 * Runs each test between a fresh start of the core and file system and a teardown that undoes it
 * in dependency order. Packs loaded through the helpers are collected in one list, which teardown
 * deletes from; the arena's block count, taken at the start, then shows whether everything was
 * given back.
 */
#include "support/file_system_test.h"

#include <algorithm>

#include "system/cclm_image.h"
#include "system/cpu.h"
#include "system/disc_image.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"

namespace {
// Room for the file system's work buffers (about 5 MB) and the fixtures.
constexpr int32_t kFileTestArenaSize = 16 * 1024 * 1024;
} // namespace

void FileSystemTest::SetUp()
{
    TempRootTest::SetUp();
    ASSERT_EQ(CPU::Init(kFileTestArenaSize), 1);
    // Taken before FileSystemInit, so the blocks that call allocates must be freed again too.
    m_blocksBefore = CPU::sm_totalcount;
    FileSystemInit();
}

void FileSystemTest::TearDown()
{
    // The slots are emptied before any image is deleted, so no registration keeps one busy.
    for (int slot = 0; slot < kCCLmSlots; ++slot) {
        CSafeFile::SetCCLm(nullptr, slot);
    }
    // Nested images first: they keep their outer image's slot busy.
    for (auto it = m_images.rbegin(); it != m_images.rend(); ++it) {
        EXPECT_EQ(CSafeFile::DeleteCCLm(*it), 1);
    }
    m_images.clear();
    ClearFileCache();
    FileBuffersRelease();
    SetSeekSimulateClock(nullptr, nullptr);
    SetDataRootWritable(false);
    SetDataRootFolder(nullptr);
    // Compared after all the releases but before CPU::End closes the arena.
    EXPECT_EQ(CPU::sm_totalcount, m_blocksBefore) << "arena blocks left over";
    CPU::End();
    TempRootTest::TearDown();
}

CCLmImage* FileSystemTest::LoadPack(const std::string& path)
{
    CCLmImage* image = CSafeFile::LoadCCLm(path.c_str(), 0, nullptr);
    // A failed load is returned as null and not listed, so teardown never deletes a null image.
    if (image != nullptr) {
        m_images.push_back(image);
    }
    return image;
}

CCLmImage* FileSystemTest::LoadPackDir(const std::string& path)
{
    CCLmImage* image = CSafeFile::LoadCCLmDir(path.c_str(), 0, nullptr);
    if (image != nullptr) {
        m_images.push_back(image);
    }
    return image;
}

void FileSystemTest::Register(CCLmImage* image, int slot)
{
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(CSafeFile::SetCCLm(image, slot), 1) << "slot " << slot;
}

std::string FileSystemTest::ReadRest(CSafeFile& file)
{
    std::string text;
    char buffer[4096];
    int32_t got;
    // Zero or a negative result ends the loop, so a read error looks like the end of the file.
    while ((got = file.Read(buffer, 1, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

std::string FileSystemTest::ReadByName(const std::string& path)
{
    CSafeFile file;
    if (!file.Open(path.c_str(), "rb")) {
        return "<not found>";
    }
    std::string text = ReadRest(file);
    file.Close();
    return text;
}
