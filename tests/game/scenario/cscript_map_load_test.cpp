/*
 * Tests LoadSceneMap, which brings in a scene's map packs through the pack cache and then the map
 * model with its placement file. The fixture puts a scene file straight into script slot 0, and
 * the tests write packs of chosen sizes and read back the request flags and the cache's reserves.
 * MapPackNeed works out how much memory the packs will want, and that need raises the reserves
 * while they load. On success the busy mark stays set for the rest of the data load; on failure
 * the mark and the reserves go back to what they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "support/cclm_builder.h"
#include "support/pack_cache_fixture.h"
#include "support/sample_field.h"
#include "support/scn_file_builder.h"
#include "system/cpu.h"
#include "system/handheld_calls.h"

namespace {

constexpr uint32_t kScene = 0x21530000;

// The map part of the map data load on the pack cache's fixture, with a
// scene file in slot 0 that names the sample field ("map/test/test.it3").
class MapLoadTest : public PackCacheTest {
protected:
    void SetUp() override
    {
        PackCacheTest::SetUp();
        m_g->m_Window.SetModelDir(".");
        ScnFileBuilder scene;
        scene.mapFolder = "test";
        scene.mapModel = "test.it3";
        m_scene = scene.Build();
        CScript& script = m_g->m_Script;
        script.BindGlobal();
        // The slot borrows the bytes of m_scene and does not own them, so m_scene must not change
        // or go away while the slot points at it. TearDown takes the pointer out again before the
        // base fixture is torn down.
        script.m_apScript[0] = m_scene.data();
        script.m_anScriptSize[0] = static_cast<uint32_t>(m_scene.size());
        ClearLoadBusy();
    }

    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->ReleaseMap(&m_g->m_Map);
            m_g->m_Script.m_apScript[0] = nullptr;
            m_g->m_Script.m_anScriptSize[0] = 0;
        }
        ClearLoadBusy();
        PackCacheTest::TearDown();
    }

    void WriteField()
    {
        for (const auto& [path, bytes] : sample_field::Files()) {
            WriteDataFile(path, bytes);
        }
    }

    // A loadable pack of exactly `size` bytes: one raw entry filling it.
    void WriteSizedPack(uint8_t kind, uint32_t size)
    {
        // An empty entry gives the size of everything but the contents, and the rest is filled
        // with x. `size` must be at least that overhead, as the subtraction is unsigned.
        const size_t overhead = CCLmBuilder().Raw("a.bin", "").Build().size();
        const std::string pack =
            CCLmBuilder().Raw("a.bin", std::string(size - overhead, 'x')).Build();
        ASSERT_EQ(pack.size(), size);
        WritePack(kScene, 0, kind, pack);
    }

    int Load(int32_t* wasBusy)
    {
        testing::internal::CaptureStderr();
        const int result = m_g->m_Script.LoadSceneMap(kScene, wasBusy);
        m_log = testing::internal::GetCapturedStderr();
        return result;
    }

    // The request flags of the map pack of `kind` (-1 when no slot holds it).
    int FlagsOf(uint8_t kind) const
    {
        const int slot = m_g->m_CCC.FindSlot(kScene, 0, kind);
        return slot < 0 ? -1 : m_g->m_CCC.GetSlot(slot).record[0].flags;
    }

    std::vector<uint8_t> m_scene;
    std::string m_log;
};

TEST(MapPackNeed, CountsEachPackAsOftenAsItsLoadHoldsIt)
{
    struct Row {
        uint32_t s2, s3, s4;
        bool held3, held4;
        uint32_t need;
    };
    // A first pack counts three times plus 6/5 of its size: 1000 gives 3000 + 1200. The second
    // counts three times if held and four if not, the third once if held and twice if not.
    const Row rows[] = {
        {0, 0, 0, false, false, 0},     {1000, 0, 0, true, true, 3000 + 1200},
        {0, 1000, 0, true, true, 3000}, {0, 1000, 0, false, true, 4000},
        {0, 0, 1000, true, true, 1000}, {0, 0, 1000, true, false, 2000},
        {7, 0, 0, true, true, 21 + 8}, // 7 x 6 / 5 = 8, whole bytes
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CScript::MapPackNeed(r.s2, r.s3, r.s4, r.held3, r.held4), r.need)
            << r.s2 << " " << r.s3 << " " << r.s4;
    }
}

TEST_F(MapLoadTest, TheCharacterPackIsAnArchiveFromItsLimitOn)
{
    WriteField();
    // 604160 is 590 x 1024, and one byte less falls below the limit. The flags 22 and 18 differ
    // only in bit 0x04.
    for (const auto& [size, flags] : {std::pair<uint32_t, int>{604160, 22}, {604159, 18}}) {
        WriteSizedPack(4, size);
        int32_t wasBusy = 0;
        ASSERT_EQ(Load(&wasBusy), 1) << m_log;
        EXPECT_EQ(FlagsOf(4), flags) << size;
        // Empties the cache so the second size is requested anew and not found in the slot of the
        // first.
        Ccc().ClearBlocking();
    }
}

TEST_F(MapLoadTest, ALargeFirstMapPackIsRequestedOnlyWhenHeld)
{
    WriteField();
    WriteSizedPack(2, 0x80000);
    int32_t wasBusy = 0;
    ASSERT_EQ(Load(&wasBusy), 1) << m_log;
    EXPECT_EQ(FlagsOf(2), -1) << "not held: not requested";

    // Puts the pack into slot 4 by hand and waits for it, so that the second Load meets the pack
    // as already held.
    ASSERT_EQ(Ccc().Request(4, kScene, 0, 0x80000, true, 0x10, 2), 4);
    ASSERT_EQ(Ccc().WaitSlot(4), 1);
    ASSERT_EQ(Load(&wasBusy), 1) << m_log;
    EXPECT_EQ(Ccc().FindSlot(kScene, 0, 2), 4);
    EXPECT_EQ(FlagsOf(2) & 0x10, 0x10) << "held in slot 4: requested again, same slot";
    EXPECT_NE(m_log.find("CCLm[4] on memory"), std::string::npos) << m_log;
}

TEST_F(MapLoadTest, ThePacksAreTestedAgainstReservesThatHoldTheMapsNeed)
{
    // mcc 100 KB, not held: n = 200 KB, so the reserves while the packs
    // load are (2248, 2400) KB. With 2,350 KB free the pack's memory test
    // fails (it would pass under the cache's own (1600, 2000) or with mcc
    // counted once); with 2,600 KB it passes.
    WriteField();
    WriteSizedPack(4, 100 * 1024);
    ASSERT_EQ(CScript::MapPackNeed(0, 0, 100 * 1024, true, false) >> 10, 200u);
    for (const auto& [freeKB, flags] : {std::pair<uint64_t, int>{2350, 22}, {2600, 18}}) {
        const uint64_t total = CPU::sm_heap.m_freesize;
        // Without this the unsigned subtraction below could wrap and ask for a huge filler.
        ASSERT_GT(total, freeKB * 1024);
        Filler(static_cast<int32_t>(total - freeKB * 1024));
        int32_t wasBusy = 0;
        ASSERT_EQ(Load(&wasBusy), 1) << m_log;
        EXPECT_NE(m_log.find("- mc2[0] mc3[0] mcc[100]"), std::string::npos) << m_log;
        EXPECT_EQ(FlagsOf(4), flags) << freeKB << " KB free";
        // The model loads under (2048, mcc KB + 2200); the block reserve is
        // the smaller of the two.
        EXPECT_EQ(Ccc().GetBlockReserve(), 2048u);
        EXPECT_EQ(Ccc().GetTotalReserve(), 100u + 2200u);
        // Cache, map and fillers are all given back, so that the next case starts from the full
        // heap and its filler leaves exactly the stated free size.
        Ccc().ClearBlocking();
        m_g->ReleaseMap(&m_g->m_Map);
        FreeFillers();
    }
}

TEST_F(MapLoadTest, AMissingMapModelRestoresTheMarksAndReserves)
{
    // The field's files are left unwritten, so the pack loads but the map model cannot be found.
    WriteSizedPack(4, 4096);
    for (const int32_t busyBefore : {0, 1}) {
        if (busyBefore != 0) {
            SetLoadBusy();
        } else {
            ClearLoadBusy();
        }
        // -1 is neither of the two answers expected, so the check below proves that Load wrote the
        // value even when it failed.
        int32_t wasBusy = -1;
        EXPECT_EQ(Load(&wasBusy), 0) << m_log;
        EXPECT_EQ(wasBusy, busyBefore);
        EXPECT_EQ(GetLoadBusy(), busyBefore) << "the busy mark as it was";
        EXPECT_EQ(Ccc().GetBlockReserve(), 1200u);
        EXPECT_EQ(Ccc().GetTotalReserve(), 2000u);
        // This also requires that the pack still has a slot: FlagsOf answers -1 when there is
        // none, and -1 has bit 0x02 set.
        EXPECT_EQ(FlagsOf(4) & 0x02, 0);
        EXPECT_EQ(m_g->m_Map.m_pRoot, nullptr);
    }
}

TEST_F(MapLoadTest, TheMapAndPlacementLoadUnderTheHeadersNames)
{
    WriteField();
    int32_t wasBusy = 0;
    ASSERT_EQ(Load(&wasBusy), 1) << m_log;
    EXPECT_STREQ(m_g->m_Map.m_szMapName, "test");
    EXPECT_STREQ(m_g->m_szOpsName, "test");
    EXPECT_NE(m_g->m_Map.m_pRoot, nullptr);
    EXPECT_EQ(m_g->m_Map.m_OPS.m_nObject, 2);
    EXPECT_EQ(GetLoadBusy(), 1) << "the rest of the data load clears it";
    EXPECT_EQ(m_g->m_dwScenarioId, kScene);
}

} // namespace
