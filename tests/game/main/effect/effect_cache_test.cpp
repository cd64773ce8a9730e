/*
 * Loads effects through the manager's cache and checks what the caller's handle, the cache slots
 * and the log show afterwards. A path already cached, in whatever letter case, gives back the same
 * entry with a higher reference count; the release that brings the count to zero empties the slot
 * and puts the texture and model on a list that RunDeferredRelease works off. Other tests cover a
 * full cache, refused files, effects that name themselves, and handles that must follow their
 * block when the arena is compacted. Most use load mode 0, where the result is ready when the call
 * returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effect_fixture.h"
#include "support/eff_writer.h"
#include "support/log_lines.h"
#include "support/sample_battle.h"
#include "system/cpu.h"

namespace {

TEST_F(EffectTest, LoadsADefinitionWithItsObjectsAndSubEffects)
{
    WriteFamily();
    EffData* a = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_mngr->LoadFromEffectDir(&a, "eff/eff_a.eff", 0, 0, 1), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    ExpectFamilyLoaded(a);
    // The word in brackets follows the load mode: this one belongs to mode 0, the one in
    // LoadsFromAPackInMemory to mode 1.
    EXPECT_NE(log.find("eff/eff_a.eff is onmem[非同期]"), std::string::npos) << log;
    EXPECT_NE(log.find("#Effect Load OK : \"eff/eff_a.eff\""), std::string::npos) << log;
    // Case and folder do not matter to this lookup, and 0 stands for a loaded entry.
    EXPECT_EQ(m_mngr->GetLoadStateByName("EFF_A.EFF"), 0);

    uint16_t ids[4] = {};
    // With 1 as the last argument loose files are read too; with 0 the list is limited to what is
    // in memory, and nothing is mounted here.
    EXPECT_EQ(m_mngr->GetEffSeList("eff/eff_a.eff", ids, 4, 1), 1);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(m_mngr->GetEffSeList("eff/eff_a.eff", ids, 4, 0), 0) << "not in memory";
}

TEST_F(EffectTest, LoadsFromAPackInMemory)
{
    WriteFamily();
    MountFamilyPack();

    EXPECT_EQ(m_mngr->IsOnMemory("eff/eff_a.eff", 0x1F), 1) << "sound 5 has no table entry";
    // A file that is in neither the pack nor a folder lists nothing.
    EXPECT_EQ(m_mngr->ListEffectFiles("eff/eff_z.eff", 0x01), 0);
    EffData* a = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_mngr->LoadFromEffectDir(&a, "eff/eff_a.eff", 0, 1, 1), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    ExpectFamilyLoaded(a);
    EXPECT_NE(log.find("eff/eff_a.eff is onmem[同期]"), std::string::npos) << log;
}

TEST_F(EffectTest, ReloadObjectsKeepsWhatIsPresentAndReadsUnderTheDataRoot)
{
    WriteFamily();
    // The rename needs its parent folder to exist.
    std::filesystem::create_directories(m_temp.m_dataDir + "/alt");
    std::filesystem::rename(m_temp.m_dataDir + "/effect", m_temp.m_dataDir + "/alt/effect");
    // After the move the files can be found only through the new root, so the load below fails if
    // any path ignores it.
    m_g->m_Window.SetDataRoot("./data/alt/");
    EffData* a = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&a, "eff/eff_a.eff", 0, 0, 1), 1);
    ExpectFamilyLoaded(a);
    // Kept to prove that the reload leaves the same texture slot and the same model in place, not
    // merely equal ones.
    const int16_t texture = a->m_anTexId[0];
    CModelNode* const model = a->m_apPart[1]->m_pModel;

    testing::internal::CaptureStderr();
    m_mngr->ReloadObjects(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a->m_anTexId[0], texture);
    EXPECT_EQ(a->m_apPart[1]->m_pModel, model);
    EXPECT_NE(log.find("TexID is still"), std::string::npos) << log;
    // Kind 0 in the list head means that no release is waiting.
    EXPECT_EQ(m_mngr->m_ReleaseHead.m_dwKind, 0u) << "nothing was replaced";

    // Drops the texture and model but keeps the definition in the cache, so `a` stays usable and
    // the second reload can fill it again. The release takes effect on the texture manager when
    // the deferred list runs.
    m_mngr->ReleaseObjects();
    m_mngr->RunDeferredRelease();
    EXPECT_EQ(a->m_anTexId[0], -1);
    EXPECT_EQ(a->m_apPart[1]->m_pModel, nullptr);
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("spark"), -1);
    m_mngr->ReloadObjects(1);
    EXPECT_GE(a->m_anTexId[0], 0);
    EXPECT_NE(a->m_apPart[1]->m_pModel, nullptr);
}

TEST_F(EffectTest, SharesEntriesByNameAndDefersTheRelease)
{
    WriteFamily();
    // Taken after the files are written and before the first load, so the comparison at the end
    // covers what the loads allocated.
    const int blocks = LiveBlocks();
    EffData* first = nullptr;
    EffData* second = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&first, "eff/eff_a.eff", 0, 0, 1), 1);
    testing::internal::CaptureStderr();
    // The path differs from the first in case alone.
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&second, "EFF/Eff_A.eff", 0, 0, 1), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("-Found cache"), std::string::npos);
    EXPECT_EQ(first, second);
    EXPECT_EQ(m_mngr->m_awRef[0], 2);
    // Sharing A does not count its sub-effects again: 2 + 1 + 1 = 4.
    EXPECT_EQ(m_mngr->CountReferences(), 4) << "A twice, B and C once";

    // The count falls from 2 to 1. The caller's handle is nulled even though the entry lives on,
    // and nothing is queued for release.
    EXPECT_EQ(m_mngr->ReleaseEffect(&first, 0, 0), 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(m_mngr->m_awRef[0], 1);
    EXPECT_EQ(m_mngr->m_ReleaseHead.m_dwKind, 0u);
    // The last reference empties A's slot and gives up B and C too, so the total falls to 0. The
    // texture is queued first, then the model.
    EXPECT_EQ(m_mngr->ReleaseEffect(&second, 0, 0), 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(m_mngr->m_apCache[0], nullptr);
    EXPECT_EQ(m_mngr->CountReferences(), 0);
    EXPECT_EQ(m_mngr->m_ReleaseHead.m_dwKind, CEffectMngr::kReleaseTexture);
    ASSERT_NE(m_mngr->m_ReleaseHead.m_pNext, nullptr);
    EXPECT_EQ(m_mngr->m_ReleaseHead.m_pNext->m_dwKind, CEffectMngr::kReleaseModel);
    const int32_t slot = m_g->m_TexMgr.FindSlot("spark");
    EXPECT_GE(slot, 0) << "the texture stays until the deferred releases run";

    m_mngr->RunDeferredRelease();
    EXPECT_EQ(m_g->m_TexMgr.FindSlot("spark"), -1);
    EXPECT_EQ(m_mngr->m_ReleaseHead.m_pNext, nullptr);
    // Back to the starting count: definitions, objects and list nodes are gone.
    EXPECT_EQ(LiveBlocks(), blocks);
}

// The after-load release list and the load queue hold cache indices, where 0
// is a real one: a manager fresh from its constructor, before Init, lists
// nothing, so no loaded definition is freed for a release never asked for.
TEST_F(EffectTest, AManagerBeforeInitQueuesNoRelease)
{
    auto fresh = std::make_unique<CEffectMngr>();
    // In both arrays -1 is the mark of an unused place.
    for (int32_t entry : fresh->m_anReleaseAfterLoad) {
        EXPECT_EQ(entry, -1);
    }
    for (int32_t entry : fresh->m_anLoadQueue) {
        EXPECT_EQ(entry, -1);
    }
}

TEST_F(EffectTest, NoCacheMakesASecondEntry)
{
    WriteFamily();
    EffData* first = nullptr;
    EffData* second = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&first, "eff/eff_b.eff", 0, 0, 0), 1);
    // The third argument, 1, passes over the cached entry, so the same file fills slot 1 with a
    // count of its own.
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&second, "eff/eff_b.eff", 1, 0, 0), 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(m_mngr->m_awRef[0], 1);
    EXPECT_EQ(m_mngr->m_awRef[1], 1);
}

TEST_F(EffectTest, ShortSubEffectNamesAreIgnoredAndTheCacheRunsFull)
{
    EffFileDesc desc;
    // The four-character name is skipped without a failure, although no such file exists.
    desc.subEffects = {"a.ef", ""};
    desc.tracks[0].renderFlags = 0x1;
    WriteEffect("short.eff", desc);
    EffData* def = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&def, "eff/short.eff", 0, 0, 0), 1);
    EXPECT_EQ(def->m_apSub[0], nullptr);

    std::vector<EffData*> handles(64, nullptr);
    testing::internal::CaptureStderr();
    // Slot 0 already holds "short.eff", so these 63 names fill slots 1 to 63. None of the files
    // exists, but each failed load still occupies its slot.
    for (int i = 1; i < 64; ++i) {
        m_mngr->LoadFromEffectDir(&handles[i], ("eff/m" + std::to_string(i) + ".eff").c_str(), 0,
                                  0, 0);
    }
    EffData unused{};
    // The handle starts out non-null, so a null afterwards proves that the refused load cleared
    // it.
    EffData* extra = &unused;
    EXPECT_EQ(m_mngr->LoadFromEffectDir(&extra, "eff/m64.eff", 0, 0, 0), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(extra, nullptr);
    // The message for a full cache comes once, from "m64.eff"; the 63 loads before it still found
    // a place.
    EXPECT_EQ(CountOf(log, "----!ERR!---- effect aki nasi"), 1u);
    EXPECT_EQ(CountOf(log, "# !! Effect Load NG !! : \"eff/m63.eff\""), 1u)
        << "missing files stay cached as failed";
    EXPECT_EQ(handles[63]->m_wState, EffData::kFailed);
}

TEST_F(EffectTest, RefusesCorruptFilesAndEndsSelfNamingWalks)
{
    EffFileDesc bad;
    bad.tracks[0].keyCounts[0] = 5;
    WriteEffect("bad.eff", bad);
    EffData* def = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_mngr->LoadFromEffectDir(&def, "eff/bad.eff", 0, 0, 1), 0);
    std::string log = testing::internal::GetCapturedStderr();
    // A refused file differs from a full cache: the call returns 0 in both cases, but here the
    // handle points at an entry marked failed.
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->m_wState, EffData::kFailed);
    EXPECT_EQ(def->m_apPart[0], nullptr);
    EXPECT_NE(log.find("\"eff/bad.eff\" refused: track 0 key count 5"), std::string::npos) << log;

    EffFileDesc self;
    // "self.eff" names itself and "pong.eff", which names it back, so the walks meet a direct and
    // an indirect cycle.
    self.subEffects = {"self.eff", "pong.eff"};
    self.tracks[0].seId = 7;
    EffFileDesc pong;
    pong.subEffects = {"self.eff", ""};
    pong.tracks[0].seId = 8;
    // The walks look for sub-effects under the effect folder, the loader
    // beside the file that names them.
    for (const char* folder : {"data/effect/", "data/effect/eff/"}) {
        m_temp.WriteFile(std::string(folder) + "self.eff", WriteEff(self));
        m_temp.WriteFile(std::string(folder) + "pong.eff", WriteEff(pong));
    }
    uint16_t ids[8] = {};
    // The sounds 7 and 8 are listed once each, so a file already visited is not walked again.
    EXPECT_EQ(m_mngr->GetEffSeList("self.eff", ids, 8, 1), 2);
    EXPECT_EQ(ids[1], 8);
    EXPECT_EQ(m_mngr->IsOnMemory("self.eff", 0x10), 1);
    EffData* handle = nullptr;
    EXPECT_EQ(m_mngr->LoadFromEffectDir(&handle, "eff/self.eff", 0, 0, 0), 1);
    // The links close on the cached entries: the effect is its own first sub-effect, and pong's
    // first one is the same object.
    EXPECT_EQ(handle->m_apSub[0], handle);
    EXPECT_EQ(handle->m_apSub[1]->m_apSub[0], handle);
}

TEST_F(EffectTest, RefusesLongPathsAndNullsHandlesOnRelease)
{
    // The refusal must clear a handle that held something before, so it does not start as null.
    EffData unused{};
    EffData* def = &unused;
    EXPECT_EQ(m_mngr->LoadFromEffectDir(&def, "eff/a2345678/b234.eff", 0, 0, 0), 0);
    EXPECT_EQ(def, nullptr);

    WriteFamily();
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&def, "eff/eff_b.eff", 0, 0, 0), 1);
    // A second copy of the pointer. Releasing through it empties the slot and nulls the copy,
    // while `def` keeps the old address until its own release, which must cope with an entry that
    // is gone.
    EffData* stale = def;
    EXPECT_EQ(m_mngr->ReleaseEffect(&stale, 1, 0), 0);
    EXPECT_EQ(stale, nullptr);
    EXPECT_EQ(m_mngr->ReleaseEffect(&def, 0, 0), 0) << "not in the cache any more";
    EXPECT_EQ(def, nullptr);
}

TEST_F(EffectTest, HandlesFollowACompaction)
{
    WriteFamily();
    // Allocated before the effects so that freeing it leaves a gap that the compaction can close
    // by moving their blocks.
    void* filler = CPU::New(4096, "filler");
    EffData* a = nullptr;
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&a, "eff/eff_a.eff", 0, 0, 1), 1);
    // A handle inside the manager, to be corrected in the same way as the local one.
    ASSERT_EQ(m_mngr->LoadFromEffectDir(&m_mngr->m_apSystem[3], "eff/eff_a.eff", 0, 0, 1), 1);
    // A plain copy that nobody updates; it shows that the block really moved.
    EffData* const before = a;
    CPU::Del(filler);
    ASSERT_EQ(CPU::Compaction(1), 1);
    EXPECT_NE(a, before);
    EXPECT_EQ(m_mngr->m_apCache[0], a);
    EXPECT_EQ(m_mngr->m_apSystem[3], a);
    EXPECT_STREQ(a->m_szPath, "eff/eff_a.eff");
    // The links between definitions have to follow as well, or A would point at where B used to
    // be.
    EXPECT_EQ(a->m_apSub[0], m_mngr->m_apCache[1]);
    EXPECT_STREQ(a->m_apSub[0]->m_szPath, "eff/eff_b.eff");
}

} // namespace

TEST_F(EffectTest, TheSampleBattleShipsEverySystemEffect)
{
    for (const auto& [path, bytes] : sample_battle::Files()) {
        m_temp.WriteFile("data/" + path, bytes);
    }
    testing::internal::CaptureStderr();
    m_mngr->LoadSystemEffects(0);
    const std::string log = testing::internal::GetCapturedStderr();
    // Missing files are logged and not returned as an error, so the log is what is checked. The
    // second check guards against a call that loads nothing and so logs no failure.
    EXPECT_EQ(log.find("Effect Load NG"), std::string::npos) << log;
    EXPECT_NE(log.find("#Effect Load OK : \"eff/damage1.eff\""), std::string::npos) << log;
}
