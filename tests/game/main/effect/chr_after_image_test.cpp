/*
 * Checks the after-images that characters leave behind and the fades of their colour. SetChr
 * switches the images on with an interval and a life, Update takes and ages snapshots in a shared
 * table of works, and ClearChr switches them off again. Outside a battle the snapshots come from
 * the save data's character works and carry m_pOwner; in a battle they come from the battle's
 * bodies and carry m_pBody. The last test steps CChrFade on the same characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cchrafterimage.h"
#include "game/main/effect/cchrfade.h"
#include "game/main/menu/menu_fixture.h"
#include "game/main/savedata/chrwork.h"

namespace {

// Puts two characters of its own in place of the save data's works: the first is switched on, the
// second carries kFlagOff and must be passed over.
class AfterImageTest : public StartedWindowTest {
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        std::memset(static_cast<void*>(m_chr), 0, sizeof(m_chr));
        // The old pointer and count are kept because the save data outlives m_chr and must not go
        // on pointing into it.
        m_savedWorks = m_g->m_SaveData.m_ChrWork;
        m_savedCount = m_g->m_SaveData.m_ChrWorkNum;
        m_g->m_SaveData.m_ChrWork = m_chr;
        m_g->m_SaveData.m_ChrWorkNum = 2;
        m_chr[1].m_wFlags = ChrWork::kFlagOff;
        m_images.Init(m_g);
    }
    void TearDown() override
    {
        // The works are handed back before the base tear-down, which then finds the save data as
        // it was before the test.
        m_g->m_SaveData.m_ChrWork = m_savedWorks;
        m_g->m_SaveData.m_ChrWorkNum = m_savedCount;
        StartedWindowTest::TearDown();
    }
    // Snapshots of battle bodies are not counted here, since those have no m_pOwner.
    int Owned() const
    {
        int count = 0;
        for (const auto& work : m_images.m_aWork) {
            count += work.m_pOwner != nullptr ? 1 : 0;
        }
        return count;
    }
    // Steps the after-images `ms` in 10 ms steps with the clock; the
    // snapshot times seen.
    std::set<uint32_t> Run(int ms)
    {
        // One snapshot is seen in many steps, but the set keeps its time once, so the size is the
        // number of different snapshot times.
        std::set<uint32_t> times;
        for (int t = 0; t < ms; t += 10) {
            // The clock moves along with Update because the snapshots are told apart by their
            // m_dwTime.
            m_g->m_Clock.m_dwTime += 10;
            m_chr[0].m_afPos[0] += 0.1f;
            m_images.Update(10.0f);
            for (const auto& work : m_images.m_aWork) {
                if (work.m_pOwner != nullptr) {
                    times.insert(work.m_dwTime);
                }
            }
        }
        return times;
    }

    ChrWork m_chr[2];
    ChrWork* m_savedWorks = nullptr;
    int32_t m_savedCount = 0;
    CChrAfterImage m_images;
};

TEST_F(AfterImageTest, SnapshotsFollowTheIntervalAndLastTheirLife)
{
    m_chr[0].m_dwSavedColor = 0xFF336699;
    m_images.SetChr(&m_chr[0], 100, 500);
    // The second character has a ten times shorter interval, so its snapshots would soon turn up
    // if its off flag were ignored.
    m_images.SetChr(&m_chr[1], 10, 500);
    const std::set<uint32_t> times = Run(1000);
    // 1000 ms at one snapshot per 100 ms gives 10 times; with a life of 500 ms, 5 of them are
    // still there at the end.
    EXPECT_EQ(times.size(), 10u);
    EXPECT_EQ(Owned(), 5) << "each snapshot lives 500 ms";
    for (const auto& work : m_images.m_aWork) {
        if (work.m_pOwner != nullptr) {
            EXPECT_EQ(work.m_pOwner, &m_chr[0]) << "a character switched off leaves none";
            // The snapshot keeps the colour without the alpha byte: 0xFF336699 becomes 0x336699.
            EXPECT_EQ(work.m_dwColor, 0x336699u);
        }
    }

    // Switched off, the divisor is 0: the snapshots go at once.
    m_images.ClearChr(&m_chr[0]);
    m_images.Update(10.0f);
    EXPECT_EQ(Owned(), 0);
}

TEST_F(AfterImageTest, FarOrBrokenPositionsAndFacingsStillGiveASnapshot)
{
    m_chr[0].m_dwSavedColor = 0xFF336699;
    m_images.SetChr(&m_chr[0], 10, 500);
    // Values like these do not fit an integer, and converting them directly is undefined in C++.
    // The snapshot must still be made, with a direction from 0 to 7.
    for (const float value : {1e30f, -1e30f, NAN}) {
        SCOPED_TRACE(value);
        for (float& p : m_chr[0].m_afPos) {
            p = value;
        }
        m_chr[0].m_fFacing = value;
        // A countdown of 0 makes the next snapshot due at once, so one Update per value is enough.
        m_chr[0].m_fAfterCountdown = 0.0f;
        m_images.Update(10.0f);
        ASSERT_GE(Owned(), 1);
        for (const auto& work : m_images.m_aWork) {
            EXPECT_LT(work.m_wDirection, 8);
        }
    }
}

TEST_F(AfterImageTest, InBattleTheBodiesWithASpriteLeaveSnapshots)
{
    auto battle = std::make_unique<CBattle>();
    m_g->m_pBattle = battle.get();
    // Body 3: a sprite on bank 1, its direction and frame fixed in the word.
    BtChrObj& sprite = battle->m_aChrObj[3];
    // The base slot picks the entry of m_anChrTex, so entry 2 is the texture id the snapshot must
    // show.
    sprite.m_wBaseSlot = 2;
    sprite.m_anChrTex[2] = 0x00100045;
    sprite.m_wFlags = 0x2;
    // The low three bits hold the direction and the bits above them the frame: 4 << 3 | 5 is 37,
    // read back as frame 4 and direction 5.
    sprite.m_wChip = 4 << 3 | 5;
    sprite.m_fFade = 255.0f;
    // As with field characters the alpha byte is dropped from the saved colour, while the add
    // colour is kept whole.
    sprite.m_dwSavedColor = 0x80112233;
    sprite.m_dwAddColor = 0xFF000010;
    // Body 4 has no texture base; body 5 is faded out.
    battle->m_aChrObj[4] = sprite;
    battle->m_aChrObj[4].m_anChrTex[2] = 0;
    battle->m_aChrObj[5] = sprite;
    battle->m_aChrObj[5].m_fFade = 0.0f;
    // All three bodies get the same interval and life, so only the missing texture and the fade of
    // 0 can account for bodies 4 and 5 leaving nothing.
    for (int n = 3; n <= 5; ++n) {
        m_images.SetChr(&battle->m_aChrObj[n], 100, 500);
    }
    // A field character is not the battle's.
    m_chr[0].m_dwSavedColor = 0xFF336699;
    m_images.SetChr(&m_chr[0], 100, 500);

    Run(300);
    int bodies = 0;
    for (const auto& work : m_images.m_aWork) {
        EXPECT_EQ(work.m_pOwner, nullptr);
        if (work.m_pBody == nullptr) {
            continue;
        }
        ++bodies;
        EXPECT_EQ(work.m_pBody, &sprite);
        EXPECT_EQ(work.m_dwTexId, 0x00100045u);
        EXPECT_EQ(work.m_nSheet, 1);
        EXPECT_EQ(work.m_wDirection, 5);
        EXPECT_EQ(work.m_wFrame, 4);
        EXPECT_EQ(work.m_dwColor, 0x112233u);
        EXPECT_EQ(work.m_dwColor2, 0xFF000010u);
    }
    EXPECT_GE(bodies, 2) << "a snapshot every 100 ms that lives about 250 ms";
    EXPECT_NE(sprite.m_nAfterDepth, 0);
    m_images.Draw(sprite.m_nAfterDepth);

    m_images.ClearChr(&sprite);
    m_images.Update(10.0f);
    for (const auto& work : m_images.m_aWork) {
        EXPECT_EQ(work.m_pBody, nullptr) << "switched off, the snapshots go";
    }
    // The battle is destroyed when this function returns, so the longer-lived m_g has to let go of
    // it first.
    m_g->m_pBattle = nullptr;
}

// 500 ms would be enough for five snapshots, but a saved colour with alpha 0 counts as invisible.
TEST_F(AfterImageTest, SavedAlphaZeroLeavesNone)
{
    m_chr[0].m_dwSavedColor = 0x00FFFFFF;
    m_images.SetChr(&m_chr[0], 100, 500);
    Run(500);
    EXPECT_EQ(Owned(), 0);
}

TEST_F(AfterImageTest, FadesReachTheirEndsThroughEachMode)
{
    CChrFade fade;
    fade.Init(m_g);
    ChrWork& chr = m_chr[0];

    chr.m_dwColor = 0xFF808080;
    // A fade-out over 0 ms must finish within the call, with no step needed.
    fade.ChrFadeOut(&chr, 0);
    EXPECT_EQ(chr.m_dwColor >> 24, 0u);
    EXPECT_TRUE(fade.IsChrFadeDone(&chr));

    // Every case steps the value from 126.5 by 0.5 x 1.0 to 127, or 0x7F. Mode 0x0 puts it in the
    // alpha and keeps the colour, mode 0x1 puts it in red, green and blue at full alpha, and mode
    // 0x2 turns it into 255, 63 and 0.
    const struct {
        uint8_t mode;
        uint32_t colour;
    } cases[] = {{0x2, 0xFFFF3F00}, {0x1, 0xFF7F7F7F}, {0x0, 0x7F808080}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.mode});
        chr.m_btFadeMode = c.mode;
        // Each step overwrites the colour, so it is set anew for every mode.
        chr.m_dwColor = 0x00808080;
        chr.m_fFadeValue = 126.5f;
        chr.m_fFadeStep = 0.5f;
        fade.ChrFadeStep(&chr, 1.0f);
        EXPECT_EQ(chr.m_dwColor, c.colour);
    }

    chr.m_btFadeMode = 0;
    chr.m_dwColor = 0x00FFFFFF;
    fade.ChrFadeIn(&chr, 1000);
    EXPECT_FALSE(fade.IsChrFadeDone(&chr));
    // This character has a step to take but is switched off, so its fade value has to stay at 0.
    m_chr[1].m_fFadeStep = 1.0f;
    // Eleven steps of 100 ms make 1100 ms, past the fade's 1000, so the alpha must also stop at
    // 255 and not run over.
    for (int i = 0; i < 11; ++i) {
        fade.ChrFadeUpdateField(100.0f);
    }
    EXPECT_EQ(chr.m_dwColor, 0xFFFFFFFFu);
    EXPECT_TRUE(fade.IsChrFadeDone(&chr));
    EXPECT_EQ(m_chr[1].m_fFadeValue, 0.0f) << "a character switched off is not stepped";
}

} // namespace
