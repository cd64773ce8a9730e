/*
 * Checks the buffers that read a texture file ahead of its use. The first Request for a name
 * starts the read and answers -1; a later one lends the bytes through file cache slot 0 while the
 * texture is loaded, and answers the texture slot. Several tests swap in a recording loader that
 * notes the lend and answers 7, so they see what was lent without making a texture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/pack_cache_fixture.h"
#include "support/texture_writer.h"
#include "system/casyncmgr.h"
#include "system/file_cache.h"
#include "system/pack_cache_link.h"

namespace {

class AsyncMgrTest : public PackCacheTest {
protected:
    void SetUp() override
    {
        PackCacheTest::SetUp();
        m_picture = WriteItp(999, MakeTexturePicture(16, 16, 4, false));
        WriteDataFile("face/pic.itp", m_picture);
    }
    void TearDown() override
    {
        for (CAsyncMgr& buffer : m_g->m_aAsync) {
            buffer.DeleteBuffer();
        }
        PackCacheTest::TearDown();
    }

    // The lend of slot 0 the texture load saw, through a recording load.
    static stFileCacheLend s_seen;
    static bool s_lent;
    void RecordLoads()
    {
        // Changing a copy of the current link keeps its other hooks. The lambda captures nothing,
        // so what it saw goes into static members.
        stPackCacheLink link = GetPackCacheLink();
        link.loadTexture = [](const char*) {
            s_lent = GetFileCacheLend(&s_seen);
            return 7;
        };
        SetPackCacheLink(link);
    }

    std::string m_picture;
};

stFileCacheLend AsyncMgrTest::s_seen;
bool AsyncMgrTest::s_lent = false;

TEST_F(AsyncMgrTest, TheSecondRequestLoadsFromTheBufferThroughSlotZero)
{
    CAsyncMgr& buffer = m_g->m_aAsync[0];
    const char* path = "./data/face/pic.itp";
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[0], path), -1);
    EXPECT_EQ(buffer.GetState(), CAsyncMgr::kRead);
    // With the file gone, the next request can succeed only from the bytes already in the buffer.
    ASSERT_EQ(std::remove("data/face/pic.itp"), 0);
    static const char kOther[] = "held";
    // Slot 0 is occupied on purpose: the request must borrow it and put this lend back, as the
    // checks below show.
    ASSERT_EQ(ClaimFileCacheSlot("other.bin", 4, kOther, 0), 0);
    const int32_t slot = buffer.Request(CGlobal::kAsyncSize[0], path);
    EXPECT_GE(slot, 0);
    EXPECT_EQ(buffer.GetState(), CAsyncMgr::kIdle);
    stFileCacheLend lend{};
    ASSERT_TRUE(GetFileCacheLend(&lend));
    EXPECT_STREQ(lend.name, "other.bin");
    EXPECT_EQ(lend.data, kOther);
    ReleaseFileCacheSlot(0);
    m_g->m_TexMgr.Release(slot, 1);
}

TEST_F(AsyncMgrTest, TheBufferIsLentWithTheBytesRead)
{
    RecordLoads();
    CAsyncMgr& buffer = m_g->m_aAsync[1];
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[1], "./data/face/pic.itp"), -1);
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[1], "./data/face/pic.itp"), 7);
    ASSERT_TRUE(s_lent);
    EXPECT_STREQ(s_seen.name, "pic.itp");
    EXPECT_EQ(s_seen.size, m_picture.size());
    EXPECT_FALSE(GetFileCacheLend(&s_seen)) << "slot 0 is free afterwards";
}

TEST_F(AsyncMgrTest, ALargerSizeReplacesTheBufferAndStartsOver)
{
    RecordLoads();
    CAsyncMgr& buffer = m_g->m_aAsync[0];
    EXPECT_EQ(buffer.Request(1024, "./data/face/pic.itp"), -1);
    void* first = buffer.GetBuffer();
    EXPECT_EQ(buffer.Request(512, "./data/face/other.itp"), -1) << "another name drops the read";
    EXPECT_EQ(buffer.GetBuffer(), first) << "a smaller size keeps the buffer";
    // Still -1, although this name was read before: the other name replaced it. The larger size
    // then discards the read in the same way.
    EXPECT_EQ(buffer.Request(1024, "./data/face/pic.itp"), -1);
    EXPECT_EQ(buffer.Request(4096, "./data/face/pic.itp"), -1);
    EXPECT_EQ(buffer.GetCapacity(), 4096u);
    EXPECT_EQ(buffer.Request(4096, "./data/face/pic.itp"), 7);
}

TEST_F(AsyncMgrTest, NamesCompareWithoutFolderExtensionAndCase)
{
    RecordLoads();
    CAsyncMgr& buffer = m_g->m_aAsync[2];
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[2], "./data/face/pic.itp"), -1);
    EXPECT_TRUE(buffer.IsPrefetched("book/PIC.png"));
    EXPECT_FALSE(buffer.IsPrefetched("face/pic2.itp"));
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[2], "other/Pic.png"), 7);
}

TEST_F(AsyncMgrTest, AFailedReadAnswersNoTexture)
{
    RecordLoads();
    // The flag is static and may still be true from an earlier test.
    s_lent = false;
    CAsyncMgr& buffer = m_g->m_aAsync[0];
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[0], "./data/face/none.itp"), -1);
    EXPECT_EQ(buffer.GetState(), CAsyncMgr::kFailed);
    // A failed read is not lent, so no texture load is tried.
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[0], "./data/face/none.itp"), -1);
    EXPECT_FALSE(s_lent);
}

TEST_F(AsyncMgrTest, TheEndOfFramePassFreesAReadBufferWhichIsReadAgain)
{
    RecordLoads();
    CAsyncMgr& buffer = m_g->m_aAsync[0];
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[0], "./data/face/pic.itp"), -1);
    m_g->RunDeferredRequests();
    EXPECT_EQ(buffer.GetBuffer(), nullptr);
    // The bytes went with the buffer, so this request reads the file anew and only the next one
    // gets a texture.
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[0], "./data/face/pic.itp"), -1);
    EXPECT_EQ(buffer.Request(CGlobal::kAsyncSize[0], "./data/face/pic.itp"), 7);
}

} // namespace
