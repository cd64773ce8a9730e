#include <gtest/gtest.h>

#include <memory>

#include "game/main/ctexmgr_y.h"
#include "support/temp_root.h"
#include "support/texmgr_window.h"
#include "support/texture_writer.h"
#include "system/file_cache.h"
#include "system/file_system.h"
#include "system/log_capture.h"

namespace {

class TexMgrYTest : public TexMgrWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        Start(480, 272, nullptr, m_game.get());
        FileSystemInit();
        m_window->SetTexDir("data/tex");
    }
    void TearDown() override
    {
        m_game->Shutdown();
        ClearFileCache();
        FileBuffersRelease();
        TexMgrWindowTest::TearDown();
        m_temp.Leave();
    }

    std::unique_ptr<CTexMgr_Y> m_game = std::make_unique<CTexMgr_Y>();
    TempRoot m_temp;
};

TEST_F(TexMgrYTest, LoadsTheLowerCasedFilePartFromTheNamesFolder)
{
    // Reads stay under the data root, so the name's folder is one of it.
    m_temp.WriteFile("data/visual/title.itp", WriteItp(1000, MakeTexturePicture(16, 16, 2, false)));
    const int32_t slot = m_game->Load("data/visual/Title.ITP", 0, 0, 0, 0, 0);
    ASSERT_GE(slot, 0);
    EXPECT_STREQ(m_game->GetName(slot), "title");
    EXPECT_STREQ(m_window->GetTexPath("x"), "data/tex/x") << "the folder is restored";
    EXPECT_EQ(m_game->m_bLoadBusy, 0u);
    EXPECT_EQ(m_game->Load("data/VISUAL/missing.itp", 0, 0, 0, 0, 0), -1);
    EXPECT_STREQ(m_window->GetTexPath("x"), "data/tex/x");
}

// The effects ask for "<name>.itp" with the texture folder set: it loads from
// the folder, or from the file cache where a reader lent it, and no loose
// file outside the data root is tried.
TEST_F(TexMgrYTest, ABareNameLoadsFromTheTextureFolderOrTheFileCache)
{
    m_temp.WriteFile("data/tex/glow.itp", WriteItp(1000, MakeTexturePicture(16, 16, 2, false)));
    const std::string lent = WriteItp(1000, MakeTexturePicture(32, 16, 2, false));
    ASSERT_EQ(ClaimFileCacheSlot("lent.itp", static_cast<uint32_t>(lent.size()), lent.data(), 0), 0);
    int32_t glow = -1;
    int32_t fromCache = -1;
    const std::string log = Capture([&] {
                                glow = m_game->Load("glow.itp", 0, 0, 0, 0, 0);
                                fromCache = m_game->Load("lent.itp", 0, 0, 0, 0, 0);
                            }).log;
    ReleaseFileCacheSlot(0);
    ASSERT_GE(glow, 0) << log;
    ASSERT_GE(fromCache, 0) << log;
    EXPECT_EQ(m_game->GetWidth(fromCache), 32);
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
}

// The save icon's logo, the maps' and the records' sheets are asked for by
// their place in the data root ("savefile/iconlogo.itp"): they load from
// the data root, without a try where the name stands that the file layer
// refuses. A name outside both roots is still refused.
TEST_F(TexMgrYTest, ANameOfTheDataRootsLayoutLoadsFromItWithoutARefusal)
{
    m_temp.WriteFile("data/savefile/logo.itp", WriteItp(1000, MakeTexturePicture(16, 16, 2, false)));
    m_temp.WriteFile("data/etc/sheet.iti", WriteIti(0, MakeTexturePicture(16, 16, 2, false)));
    int32_t logo = -1;
    int32_t sheet = -1;
    const std::string log = Capture([&] {
                                logo = m_game->Load("savefile/logo.itp", 0, 0, 0, 0, 0);
                                sheet = m_game->Load("etc/sheet.itp", 0, 0, 0, 0, 0);
                            }).log;
    EXPECT_GE(logo, 0) << log;
    EXPECT_GE(sheet, 0) << "its \".iti\" from the same folder: " << log;
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    EXPECT_STREQ(m_window->GetTexPath("x"), "data/tex/x");

    const std::string outside =
        Capture([&] { EXPECT_EQ(m_game->Load("/tmp/no-such/far.itp", 0, 0, 0, 0, 0), -1); }).log;
    EXPECT_NE(outside.find("refused \"/tmp/no-such/far.itp\""), std::string::npos) << outside;
}

TEST_F(TexMgrYTest, PurgeClearsTheLevelsOfFreeSlotsFirst)
{
    const int32_t slot = m_game->CreateTexture("gone", 2, 2, nullptr, nullptr, 0);
    m_game->RaiseLoadLevel(slot, 0);
    m_game->Release(slot, 1);
    EXPECT_EQ(m_game->GetLoadLevel(slot), 1);
    m_game->PurgeByLevel(0);
    EXPECT_EQ(m_game->GetLoadLevel(slot), 0);
}

} // namespace
