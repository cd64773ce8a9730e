/*
 * Checks the two tables that let mesh parts and motions from the same file and node share one
 * entry. A find call returns the matching slot, or returns -1 and reserves a free slot, which it
 * hands back through its output argument. The holder keeps that slot number, and the add and
 * release calls count references through it until the last release frees the entry. The motion
 * registry keeps matrix motions and controller motions in separate tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/cmeshpart.h"
#include "graphics/cmotionregistry.h"
#include "graphics/cnodeanime.h"
#include "graphics/ctexmgr.h"
#include "graphics/cvpackregistry.h"

namespace {

// Both registries as the texture manager sets them up and publishes them.
class Registries : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_texMgr = std::make_unique<CTexMgr>();
        // The keys are planted before Init so that there is something for it to clear.
        m_texMgr->m_vpackRegistry.m_table.m_key[7] = "stale";
        m_texMgr->m_motionRegistry.m_anime.m_key[3] = "stale";
        ASSERT_EQ(m_texMgr->Init(nullptr), 1);
        // The instances are fetched after Init, since Init is what publishes them.
        m_vpack = CVPackRegistry::Instance();
        m_motion = CMotionRegistry::Instance();
    }

    std::unique_ptr<CTexMgr> m_texMgr;
    // These two point into m_texMgr, which owns the registries, and are valid only while it lives.
    CVPackRegistry* m_vpack = nullptr;
    CMotionRegistry* m_motion = nullptr;
};

TEST_F(Registries, InitClearsAndPublishesBoth)
{
    EXPECT_EQ(m_vpack, &m_texMgr->m_vpackRegistry);
    EXPECT_EQ(m_motion, &m_texMgr->m_motionRegistry);
    // The key planted in slot 7 would count as used here if Init had left it.
    EXPECT_EQ(m_vpack->CountUsed(), 0);
    EXPECT_EQ(m_motion->FirstFreeAnime(), 0);
}

TEST_F(Registries, SecondInstanceSharesTheEntryUntilTheLastRelease)
{
    // -2 is neither a slot nor the "none" value -1, so an output left unwritten shows up.
    int32_t slot = -2;
    EXPECT_EQ(m_vpack->FindOrReserve("chr/a.it3", "Mesh_body", &slot, 0), -1);
    ASSERT_EQ(slot, 0);
    CMeshPart first;
    // The registry finds the entry through the part's own slot number, so it must be stored before
    // the first AddRef.
    first.m_shareSlot = slot;
    EXPECT_EQ(m_vpack->AddRef(&first, 0, 0, 0), 1);

    int32_t reserved = -2;
    EXPECT_EQ(m_vpack->FindOrReserve("chr/a.it3", "Mesh_body", &reserved, 0), 0);
    EXPECT_EQ(reserved, -1); // no free slot lies before the match
    EXPECT_EQ(m_vpack->CountUsed(), 1);
    EXPECT_EQ(m_vpack->AddRef(&first, 0, 1, 0), 1); // no-add only reads
    EXPECT_EQ(m_vpack->AddRef(&first, 0, 0, 0), 2);

    EXPECT_EQ(m_vpack->Release(&first, 0), 1);
    EXPECT_EQ(m_vpack->CountUsed(), 1);
    // The count goes 2, 1, 0, and reaching 0 also frees the key, which is why no slot is in use
    // afterwards.
    EXPECT_EQ(m_vpack->Release(&first, 0), 0);
    EXPECT_EQ(m_vpack->CountUsed(), 0);
    EXPECT_EQ(m_vpack->Release(&first, 0), 0); // counts never go negative
    EXPECT_EQ(m_vpack->GetRefCount(0), 0);

    CMeshPart unshared;
    EXPECT_EQ(unshared.m_shareSlot, -1);
    // A part with slot -1 has no entry; both calls answer 0 and touch no count.
    EXPECT_EQ(m_vpack->Release(&unshared, 0), 0);
    EXPECT_EQ(m_vpack->AddRef(&unshared, 0, 0, 0), 0);
}

TEST_F(Registries, NeverShareReservesASecondSlotWithTheSameKey)
{
    int32_t slot = -2;
    m_vpack->FindOrReserve("a.it3", "Mesh_arm", &slot, 0);
    // The flag makes the lookup pass over the match in slot 0 and reserve slot 1 under an equal
    // key. A later plain lookup finds the first of the two, slot 0.
    EXPECT_EQ(m_vpack->FindOrReserve("a.it3", "Mesh_arm", &slot, CVPackRegistry::kNeverShare),
              -1);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(m_vpack->m_table.m_key[1], m_vpack->m_table.m_key[0]);
    EXPECT_EQ(m_vpack->FindOrReserve("a.it3", "Mesh_arm", &slot, 0), 0);
}

TEST_F(Registries, KeysHoldWholeNamesApart)
{
    const std::string common(47, 'x');
    // Each row holds two pairs that a careless key would merge. "ab" + "cd" and "abc" + "d" are
    // the same text once joined without a separator; the other rows differ only after a long
    // common start, where a shortened key would drop the difference.
    const struct {
        const char* file1;
        std::string node1;
        const char* file2;
        std::string node2;
    } cases[] = {
        {"ab", "cd", "abc", "d"},
        {"motion.mot", common + "_left", "motion.mot", common + "_right"},
        {"f", std::string(70, 'n') + "1", "f", std::string(70, 'n') + "2"},
        {"abcdefghijklmno", std::string(39, 'n') + "A", "abcdefghijklmno", std::string(39, 'n')},
    };
    for (const auto& c : cases) {
        // Both registries start empty for every row, so the second name must land in slot 1 each
        // time.
        ASSERT_EQ(m_vpack->Init(), 0);
        ASSERT_EQ(m_motion->Init(), 0);
        int32_t slot = -2;
        m_vpack->FindOrReserve(c.file1, c.node1.c_str(), &slot, 0);
        EXPECT_EQ(m_vpack->FindOrReserve(c.file2, c.node2.c_str(), &slot, 0), -1) << c.node1;
        EXPECT_EQ(slot, 1);
        // The last argument turns on the retry under another prefix; even then the two names must
        // stay apart.
        m_motion->FindMatrixAnime(c.file1, c.node1.c_str(), &slot, 1);
        EXPECT_EQ(m_motion->FindMatrixAnime(c.file2, c.node2.c_str(), &slot, 1), -1) << c.node1;
        m_motion->FindAnime(c.file1, c.node1.c_str(), &slot, 0);
        EXPECT_EQ(m_motion->FindAnime(c.file2, c.node2.c_str(), &slot, 0), -1) << c.node1;
        EXPECT_EQ(m_motion->FindAnime(c.file1, c.node1.c_str(), &slot, 0), 0) << c.node1;
    }
}

TEST_F(Registries, FullTableReservesNothing)
{
    // Each slot is keyed by its own number, so the lookup of "511" further down must answer 511: a
    // full table still finds what it holds.
    for (int32_t slot = 0; slot < CVPackRegistry::kSlots; ++slot) {
        m_vpack->SetKey(slot, "f", std::to_string(slot).c_str());
        m_motion->SetMatrixKey(slot, "m", std::to_string(slot).c_str());
    }
    int32_t slot = -2;
    // The return value -1 only says there was no match. The slot of -1 tells the caller that
    // nothing was reserved either.
    EXPECT_EQ(m_vpack->FindOrReserve("f", "new", &slot, 0), -1);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(m_vpack->FindOrReserve("f", "511", &slot, 0), 511);
    EXPECT_EQ(m_vpack->FirstFree(), -1);
    EXPECT_EQ(m_motion->FindMatrixAnime("m", "Bone_x", &slot, 1), -1);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(m_motion->FirstFreeMatrix(), -1);
    EXPECT_EQ(m_vpack->CountUsed(), CVPackRegistry::kSlots);
}

TEST_F(Registries, MotionRetryFindsTheSameNodeUnderAnotherPrefix)
{
    int32_t slot = -2;
    EXPECT_EQ(m_motion->FindMatrixAnime("pc.mot", "Null_leg", &slot, 0), -1);
    EXPECT_EQ(m_motion->FindMatrixAnime("pc.mot", "Bone_arm", &slot, 0), -1);
    ASSERT_EQ(slot, 1);
    int32_t motion = slot;
    EXPECT_EQ(m_motion->AddMatrixRef(&motion), 1);

    // With the retry off, "Bone_arm" in slot 1 is not considered and a new slot is taken.
    EXPECT_EQ(m_motion->FindMatrixAnime("pc.mot", "Mesh_arm", &slot, 0), -1);
    EXPECT_EQ(slot, 2); // reserved under its own name
    // This frees slot 2 again. Otherwise the next lookup would find "Mesh_arm" directly and the
    // retry would not be tried.
    EXPECT_EQ(m_motion->ReleaseMatrix(&slot), 0);
    EXPECT_EQ(m_motion->FindMatrixAnime("pc.mot", "Mesh_arm", &slot, 1), 1);
    EXPECT_EQ(m_motion->FindMatrixAnime("other.mot", "Mesh_arm", &slot, 1), -1);
    EXPECT_EQ(m_motion->FindMatrixAnime("pc.mot", "Mesh_leg", &slot, 1), 0);
    // "Mes" is shorter than a prefix such as "Mesh_", and the retry must not match it with
    // anything.
    EXPECT_EQ(m_motion->FindMatrixAnime("pc.mot", "Mes", &slot, 1), -1);
    // The controller table is apart from the matrix table.
    EXPECT_EQ(m_motion->FindAnime("pc.mot", "Bone_arm", &slot, 1), -1);
}

TEST_F(Registries, MotionCountsFollowTheHeldSlot)
{
    for (int32_t slot = 0; slot < 10; ++slot) {
        m_motion->SetMatrixKey(slot, "m", std::to_string(slot).c_str());
    }
    // The ten keys fill only the matrix table; the controller table is still free from slot 0.
    EXPECT_EQ(m_motion->FirstFreeMatrix(), 10);
    EXPECT_EQ(m_motion->FirstFreeAnime(), 0);

    CNodeAnime anime;
    anime.Init();
    int32_t slot = -2;
    EXPECT_EQ(m_motion->FindAnime("m", "Bone_a", &slot, 0), -1);
    // The counts below go to whichever slot the object holds, so it is set from the lookup first.
    anime.m_slot = slot;
    EXPECT_EQ(m_motion->AddAnimeRef(&anime), 1);
    EXPECT_EQ(m_motion->AddAnimeRef(&anime), 2);
    EXPECT_EQ(m_motion->ReleaseAnime(&anime), 1);
    EXPECT_EQ(m_motion->ReleaseAnime(&anime), 0);
    // The second release brought the count to 0 and made slot 0 free again.
    EXPECT_EQ(m_motion->FirstFreeAnime(), 0);
    anime.m_slot = -1;
    EXPECT_EQ(m_motion->ReleaseAnime(&anime), 0);
    int32_t unregistered = -1;
    EXPECT_EQ(m_motion->ReleaseMatrix(&unregistered), 0);
    EXPECT_EQ(m_motion->AddMatrixRef(&unregistered), 0);
}

} // namespace
