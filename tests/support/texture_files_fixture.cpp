#include "support/texture_files_fixture.h"

#include <filesystem>

#include "system/cclm_image.h"
#include "system/csafefile.h"
#include "system/file_cache.h"
#include "system/file_system.h"

void TextureFilesTest::StartFiles(int32_t width, int32_t height,
                                  std::unique_ptr<HostDevice> device)
{
    ASSERT_TRUE(m_temp.Enter());
    Start(width, height, std::move(device));
    FileSystemInit();
    m_window->SetTexDir("data/tex");
}

void TextureFilesTest::TearDown()
{
    m_texMgr.Shutdown();
    for (int slot = 0; slot < kCCLmSlots; ++slot) {
        CSafeFile::SetCCLm(nullptr, slot);
    }
    for (CCLmImage* image : m_images) {
        CSafeFile::DeleteCCLm(image);
    }
    m_images.clear();
    ClearFileCache();
    FileBuffersRelease();
    TexMgrWindowTest::TearDown();
    m_temp.Leave();
}

void TextureFilesTest::Write(const std::string& name, const std::string& bytes)
{
    // The earlier file of the name goes first: a file cut to nothing while
    // its last bytes are still unwritten is flushed to disk at once (ext4
    // does so to keep a replaced file whole), which made the tests that
    // write one name hundreds of times wait on the disk at each write.
    const std::string relative = "data/tex/" + name;
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(m_temp.m_root) / relative, error);
    m_temp.WriteFile(relative, bytes);
}

void TextureFilesTest::MountPack(const CCLmBuilder& pack)
{
    m_temp.WriteFile("data/tex.bcc", pack.Build());
    CCLmImage* image = CSafeFile::LoadCCLm("data/tex.bcc", 0, nullptr);
    ASSERT_NE(image, nullptr);
    m_images.push_back(image);
    ASSERT_EQ(CSafeFile::SetCCLm(image, 0), 1);
}
