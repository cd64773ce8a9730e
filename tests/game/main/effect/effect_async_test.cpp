/*
 * Queues effect files with load mode 2 and steps the read queue by hand, either one AsyncRead pass
 * at a time or through BlockWhileASyncLoading until the wait ends. A request gives its handle a
 * cache entry in the queued state at once; later passes move that entry to loaded, loaded with
 * sub-effects pending, or failed. The tests read this state word together with the queue array,
 * the cache slots and the captured log, so a log capture must begin before the call it examines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/effect/effect_fixture.h"
#include "support/log_lines.h"
#include "support/texture_writer.h"

namespace {

using EffectAsyncTest = EffectTest;

// Gives paths such as "eff/q7.eff". The tests that use them write no such files, since they look
// at the queue before anything is read.
std::string Numbered(int i)
{
    return "eff/q" + std::to_string(i) + ".eff";
}

TEST_F(EffectAsyncTest, TheRingHoldsSixtyThreeRequests)
{
    std::vector<EffData*> handles(64, nullptr);
    for (int i = 0; i < 63; ++i) {
        ASSERT_EQ(m_mngr->LoadFromEffectDir(&handles[i], Numbered(i).c_str(), 0, 2, 0), 1) << i;
        EXPECT_EQ(handles[i]->m_wState, EffData::kQueued);
    }
    testing::internal::CaptureStderr();
    // With 63 requests waiting the next is refused, and the refusal must leave nothing behind: the
    // handle stays null and cache slot 63 has neither an entry nor a name.
    EXPECT_EQ(m_mngr->LoadFromEffectDir(&handles[63], Numbered(63).c_str(), 0, 2, 0), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("-ASyncLoad failed"), std::string::npos);
    EXPECT_EQ(handles[63], nullptr);
    EXPECT_EQ(m_mngr->m_apCache[63], nullptr);
    EXPECT_EQ(m_mngr->m_aszCacheName[63][0], '\0');
    // The lookup takes the name without its folder; 1 is the answer for an entry still waiting,
    // where a loaded one gives 0.
    EXPECT_EQ(m_mngr->GetLoadStateByName("q0.eff"), 1);
}

TEST_F(EffectAsyncTest, EffDataSetMovesADefinitionBeforeThoseNotBegun)
{
    std::vector<EffData*> handles(5, nullptr);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(m_mngr->LoadFromEffectDir(&handles[i], Numbered(i).c_str(), 0, 2, 0), 1);
    }
    // An entry being read keeps its place, so definition 4 can move up to second place at best.
    handles[0]->m_wState = EffData::kReading; // the first is being read
    EXPECT_EQ(m_mngr->EffDataSet(handles[4]), 1);
    // Cache indices in the order they will be read: 0 stays, 4 jumps ahead, and 1, 2 and 3 keep
    // their order behind it.
    const int32_t expected[] = {0, 4, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        // The first request sits in slot 1 of the ring, hence the offset.
        EXPECT_EQ(m_mngr->m_anLoadQueue[1 + i], expected[i]) << i;
    }
    handles[0]->m_wState = EffData::kQueued;

    // A definition on the stack has no cache entry, so it cannot be found in the queue and is
    // refused with a log line.
    EffData unknown{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_mngr->EffDataSet(&unknown), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("EffDataSet 0x"), std::string::npos);
}

TEST_F(EffectAsyncTest, SubEffectsSettleInLaterPasses)
{
    WriteFamily();
    EffData* a = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&a, "eff/eff_a.eff", 0, 2, 1), 1);
    EXPECT_EQ(a->m_wState, EffData::kQueued);
    testing::internal::CaptureStderr();
    // The first pass brings in A with its texture and model. B and C still have to load, so A
    // carries the pending bit beside the loaded one until the third pass.
    EXPECT_EQ(m_mngr->AsyncRead(0), 1);
    EXPECT_EQ(a->m_wState, EffData::kLoaded | EffData::kSubPending);
    EXPECT_GE(a->m_anTexId[0], 0);
    ASSERT_NE(a->m_apPart[1], nullptr);
    EXPECT_NE(a->m_apPart[1]->m_pModel, nullptr);
    EXPECT_EQ(a->m_abTrackLoad[1], 0x10);
    m_mngr->AsyncRead(0);
    EXPECT_EQ(a->m_wState, EffData::kLoaded | EffData::kSubPending);
    m_mngr->AsyncRead(0);
    EXPECT_EQ(a->m_wState, EffData::kLoaded);
    // One more pass after settling shows that the success line is not logged a second time.
    m_mngr->AsyncRead(0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(log, "# Effect ASyncLoad OK : eff/eff_a.eff (with SubEffect)"), 1u) << log;
    EXPECT_EQ(a->m_apSub[1]->m_wState, EffData::kLoaded);
}

TEST_F(EffectAsyncTest, LoadsTheFamilyFromAPackInMemory)
{
    WriteFamily();
    // The pack is built from the loose files, which are then removed, so WriteFamily has to come
    // first and a successful load can come from the pack alone.
    MountFamilyPack();
    EffData* a = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&a, "eff/eff_a.eff", 0, 2, 1), 1);
    EXPECT_EQ(a->m_wState, EffData::kQueued) << "mode 2 queues even what is in memory";
    EXPECT_EQ(m_mngr->BlockWhileASyncLoading(a), 1);
    ExpectFamilyLoaded(a);
    EXPECT_EQ(a->m_abTrackLoad[1], 0x10);
    EXPECT_EQ(m_mngr->m_Async.m_pFile, nullptr) << "the read buffer is freed";
}

TEST_F(EffectAsyncTest, ATextureOfAnOldVersionIsReadAgainThenUsed)
{
    WriteFamily();
    std::string itp = WriteItp(1004, MakeTexturePicture(64, 32, 4, false));
    const int32_t version = 998;
    // Overwrites the first four bytes, where the version stands, and leaves the rest of the
    // picture as it was.
    itp.replace(0, sizeof(version), reinterpret_cast<const char*>(&version), sizeof(version));
    // Replaces the good texture that WriteFamily wrote under the same name, so it has to follow
    // that call.
    m_temp.WriteFile("data/effect/texture/spark.itp", itp);
    const int blocks = LiveBlocks();
    EffData* a = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&a, "eff/eff_a.eff", 0, 2, 1), 1);
    testing::internal::CaptureStderr();
    m_mngr->BlockWhileASyncLoading(a);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a->m_wState, EffData::kLoaded);
    // A refused texture does not fail the effect: its id stays -1 while the definition and its
    // model load normally.
    EXPECT_EQ(a->m_anTexId[0], -1);
    EXPECT_NE(a->m_apPart[1]->m_pModel, nullptr);
    EXPECT_EQ(CountOf(log, "version 998 refused"), 1u) << "read to the last try, then loaded once";
    EXPECT_EQ(m_mngr->m_Async.m_apTexture[0], nullptr);
    m_mngr->ReleaseAll();
    m_mngr->RunDeferredRelease();
    EXPECT_EQ(LiveBlocks(), blocks - 1) << "the trail works' block goes too";
}

TEST_F(EffectAsyncTest, FailedReadsEndTheWait)
{
    EffFileDesc bad;
    // This file is found and then refused for its texture index, while "missing.eff" is not found
    // at all; both must end in the same state.
    bad.tracks[0].texIndex = 9;
    WriteEffect("bad.eff", bad);
    for (const char* name : {"eff/missing.eff", "eff/bad.eff"}) {
        SCOPED_TRACE(name);
        EffData* def = nullptr;
        ASSERT_EQ(m_mngr->LoadFromEffectDir(&def, name, 0, 2, 0), 1);
        testing::internal::CaptureStderr();
        // The result 1 says that the wait ended, not that the load succeeded; the state word tells
        // the two apart.
        EXPECT_EQ(m_mngr->BlockWhileASyncLoading(def), 1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(def->m_wState, EffData::kFailed);
        EXPECT_EQ(def->m_apPart[0], nullptr);
        EXPECT_EQ(m_mngr->m_Async.m_pFile, nullptr) << "the read buffer goes with the failure";
        EXPECT_NE(log.find("# !!! Effect ASyncLoad NG !!! : "), std::string::npos) << log;
    }
}

TEST_F(EffectAsyncTest, CyclesOfSubEffectsSettle)
{
    EffFileDesc a;
    // A names B and itself, and B names A back, so waiting for each sub-effect to finish first
    // would not end.
    a.subEffects = {"cyc_b.eff", "cyc_a.eff"};
    a.tracks[0].renderFlags = 0x1;
    EffFileDesc b = a;
    b.subEffects = {"cyc_a.eff", ""};
    WriteEffect("cyc_a.eff", a);
    WriteEffect("cyc_b.eff", b);
    EffData* def = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&def, "eff/cyc_a.eff", 0, 2, 0), 1);
    EXPECT_EQ(m_mngr->BlockWhileASyncLoading(def), 1);
    EXPECT_EQ(def->m_wState, EffData::kLoaded);
    // B's link leads to the very definition the caller holds, since the name is found in the cache
    // and not loaded again.
    EXPECT_EQ(def->m_apSub[0]->m_apSub[0], def);
}

} // namespace
