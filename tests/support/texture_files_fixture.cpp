#include "support/texture_files_fixture.h"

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
    m_temp.WriteFile("data/tex/" + name, bytes);
}

void TextureFilesTest::MountPack(const CCLmBuilder& pack)
{
    m_temp.WriteFile("data/tex.bcc", pack.Build());
    CCLmImage* image = CSafeFile::LoadCCLm("data/tex.bcc", 0, nullptr);
    ASSERT_NE(image, nullptr);
    m_images.push_back(image);
    ASSERT_EQ(CSafeFile::SetCCLm(image, 0), 1);
}
