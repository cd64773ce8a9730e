/*
 * Exercises the field's list of hit areas: areas are set up through SetArea and ModifyArea, then
 * HitTest, RollValues and UpdatePeriodic run with a frame time, and the results are read back from
 * the party's HP, CP and hit cooldowns. The cooldown is shared state: a hit or heal starts it, and
 * while it runs the member takes no further one, so tests that expect a second effect clear it
 * first. Placement areas work on a timer instead and start an effect through the effect manager.
 * The last test reaches the same cooldown from a damaging effect part, through the effect's Calc.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/effect/cfieldarealist.h"
#include "game/main/effect/effect_fixture.h"
#include "support/log_lines.h"

namespace {

// Four party members on the field, each with HP 5 of 999 and CP 0 of 200,
// standing at (10 x member, 0, 0).
class FieldAreaTest : public EffectTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as everything below writes through m_g.
        EffectTest::SetUp();
        CSSaveData& save = m_g->m_SaveData;
        save.InitPartyWork();
        for (int i = 0; i < 4; ++i) {
            save.m_Party[i] = static_cast<uint16_t>(i);
            save.m_ObjectWork[i].m_wHitCooldown = 0;
            ChrWork& chr = save.m_ChrWork[i];
            chr.m_afPos[0] = 10.0f * static_cast<float>(i);
            chr.m_afPos[1] = 0.0f;
            chr.m_afPos[2] = 0.0f;
            PartyParameter* p = save.GetPartyParameter(i);
            p->m_dwMaxHP = 999;
            p->m_dwHP = 5;
            p->m_nMaxCP = 200;
            p->m_wCP = 0;
            p->m_dwValueB = 0;
        }
        // The other slots get 255, which is none of the member numbers 0 to 3.
        for (int i = 4; i < CSSaveData::kPartySlots; ++i) {
            save.m_Party[i] = 255;
        }
        // Mode bit 0x80 would stop damage, as the first test shows, so each test starts with it
        // cleared.
        save.ClearMode(0x80u);
        m_g->m_pChrWork = save.m_ChrWork;
        m_areas = &m_g->m_FieldArea;
        m_areas->Init();
    }
    PartyParameter& Param(int member) { return *m_g->m_SaveData.GetPartyParameter(member); }
    uint16_t Cooldown(int member) const
    {
        return m_g->m_SaveData.m_ObjectWork[member].m_wHitCooldown;
    }

    CFieldAreaList* m_areas = nullptr;
};

// Damage of 10 against HP 5 must stop at 1 instead of reaching 0.
TEST_F(FieldAreaTest, DamageLeavesOneHpAndTheCooldownFollowsTheDifficulty)
{
    const struct {
        uint8_t difficulty;
        // Difficulty 0 gives the plain 500. The others scale it and drop the fraction: 500 x 7/8 =
        // 437.5 gives 437, 500 x 5/8 = 312.5 gives 312, and difficulty 3 doubles it to 1000.
        uint16_t cooldown;
    } cases[] = {{0, 500}, {1, 437}, {2, 312}, {3, 1000}};
    for (const auto& c : cases) {
        m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = c.difficulty;
        // The round before leaves HP at 50 and a running cooldown, so both are reset here or the
        // next difficulty would see no hit.
        Param(0).m_dwHP = 5;
        m_g->m_SaveData.m_ObjectWork[0].m_wHitCooldown = 0;
        ASSERT_TRUE(m_areas->SetArea(0, CFieldAreaList::kDamage, CFieldAreaList::kTested, 10, 0,
                                     CFieldAreaList::kBelow, 0, 1.0f, 0, 0, 0, 0));
        m_areas->HitTest(16.0f);
        EXPECT_EQ(Param(0).m_dwHP, 1u) << "difficulty " << int(c.difficulty);
        EXPECT_EQ(Cooldown(0), c.cooldown) << "difficulty " << int(c.difficulty);
        // HP goes up to 50 so that a wrong second hit would show as 40. At HP 1 it would leave 1
        // again and pass unnoticed.
        Param(0).m_dwHP = 50;
        m_areas->HitTest(16.0f);
        EXPECT_EQ(Param(0).m_dwHP, 50u) << "no second hit while the cooldown runs";
    }
    // With HP at 50 and the cooldown cleared, nothing but the mode bit can hold the damage back.
    Param(0).m_dwHP = 50;
    m_g->m_SaveData.m_ObjectWork[0].m_wHitCooldown = 0;
    m_g->m_SaveData.SetMode(0x80u);
    m_areas->HitTest(16.0f);
    EXPECT_EQ(Param(0).m_dwHP, 50u) << "mode bit 0x80 stops damage";
}

TEST_F(FieldAreaTest, ShapesHoldTheirPointsAndSwappedBoxCornersAreOrdered)
{
    // The first corner is the larger one on purpose, so SetArea has to order them. The middle
    // value of each corner is the height, which Contains takes as its last coordinate: this box
    // spans -5 to 5 on p0 and p1, and -2 to 2 on p2.
    m_areas->SetArea(0, 0, 0, 0, 0, CFieldAreaList::kBox, 5, 2, 5, -5, -2, -5);
    m_areas->SetArea(1, 0, 0, 0, 0, CFieldAreaList::kCylinder, 0, 0, 0, 2, 3, 0);
    m_areas->SetArea(2, 0, 0, 0, 0, CFieldAreaList::kPoint, 1, 1, 1, 0, 0, 0);
    m_areas->SetArea(3, 0, 0, 0, 0, CFieldAreaList::kBelow, 0, -1, 0, 0, 0, 0);
    const CFieldAreaList::Area* a = m_areas->m_aArea;
    // Lower bounds belong to a box and upper ones do not: (-5, -5, -2) is inside while p0 = 5 or
    // p2 = 2 is outside. The cylinder has radius 2 and height 3, with 3 itself outside. A point
    // does not even hold its own position, and the below shape includes its limit of -1.
    const struct {
        int area;
        float p0, p1, p2;
        bool inside;
    } cases[] = {
        {0, 0, 0, 0, true},     {0, 4.9f, 4.9f, 1.9f, true}, {0, 5, 0, 0, false},
        {0, 0, 0, 2, false},    {0, -5, -5, -2, true},       {1, 1.9f, 0, 2.9f, true},
        {1, 0, 2.1f, 1, false}, {1, 0, 0, 3, false},         {1, 0, 0, -0.1f, false},
        {2, 1, 1, 1, false},    {3, 9, 9, -1, true},         {3, 0, 0, -0.9f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFieldAreaList::Contains(a[c.area], c.p0, c.p1, c.p2), c.inside)
            << "area " << c.area << " at " << c.p0 << ", " << c.p1 << ", " << c.p2;
    }
    EXPECT_EQ(a[0].flags & CFieldAreaList::kShaped, CFieldAreaList::kShaped);
    EXPECT_EQ(a[3].flags & CFieldAreaList::kShaped, 0);
    // Index 32 is past the end of the list, so SetArea has to answer false.
    EXPECT_FALSE(m_areas->SetArea(32, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(FieldAreaTest, APointAreaNeverHitsButStartsItsPlacementPeriodically)
{
    WriteFirePlacement({7, 8, 9}, 0x8002);
    m_mngr->LoadEPS("test", 1);
    // The definition is read in the background, so the reader gets a number of passes before the
    // pointer is checked.
    for (int pass = 0; pass < 20; ++pass) {
        m_mngr->AsyncRead(0);
    }
    ASSERT_NE(m_mngr->m_pEps[0].m_pDef, nullptr);
    ASSERT_TRUE(m_areas->SetArea(5, CFieldAreaList::kPlacement, CFieldAreaList::kTested, 42, 0,
                                 CFieldAreaList::kPoint, 0, 0, 0, 0, 0, 0));
    // Operation 2 writes a param. With params 2 and 3 both at 100, RollValues can be expected to
    // set the timer to exactly 100.
    m_areas->ModifyArea(5, 2, 2, 100);
    m_areas->ModifyArea(5, 2, 3, 100);
    m_areas->RollValues();
    EXPECT_EQ(m_areas->m_aArea[5].timer, 100.0f);
    m_areas->HitTest(60.0f);
    EXPECT_EQ(m_areas->m_aArea[5].timer, 100.0f) << "a point is never hit";
    // 60 of the 100 have passed, so nothing starts yet; the second call makes it 120 and the
    // placement starts.
    m_areas->UpdatePeriodic(60.0f);
    EXPECT_EQ(m_mngr->IsDefPlaying(m_mngr->m_pEps[0].m_pDef), 0);
    m_areas->UpdatePeriodic(60.0f);
    EXPECT_EQ(m_mngr->IsDefPlaying(m_mngr->m_pEps[0].m_pDef), 1);
    // The started work carries the 42 given to SetArea as its tag and stands at x 7 from the
    // placement file, which ties it to this area.
    int tagged = 0;
    for (const CBattleEffect& work : m_mngr->m_aWork) {
        tagged += work.m_wFlags != 0 && work.m_wTag == 42 && work.m_vPos.x == 7.0f ? 1 : 0;
    }
    EXPECT_EQ(tagged, 1);

    m_areas->ModifyArea(5, 2, 1, 3); // placement 3 of 1 starts nothing
    // 200 is longer than the whole period of 100, so the timer is due whatever was left of it.
    m_areas->UpdatePeriodic(200.0f);
    EXPECT_EQ(m_mngr->m_pEps[0].m_bStarted, 0);
    m_mngr->KillWorks(1);
}

// Ten percent of 999 is 99.9, cut to 99, and ten percent of 200 is 20 CP.
TEST_F(FieldAreaTest, AHealAreaGivesTenPercentOfTheMaximumWithinItsCaps)
{
    m_areas->SetArea(0, CFieldAreaList::kHeal, CFieldAreaList::kTested, 10, 0, CFieldAreaList::kBox,
                     -1, -1, -1, 1, 1, 1);
    m_areas->HitTest(16.0f);
    EXPECT_EQ(Param(0).m_dwHP, 5u + 99u);
    EXPECT_EQ(Param(0).m_wCP, 20);
    EXPECT_EQ(Cooldown(0), 500) << "no difficulty factor";
    EXPECT_EQ(Param(1).m_dwHP, 5u) << "member 1 stands outside";

    m_g->m_SaveData.m_ObjectWork[0].m_wHitCooldown = 0;
    // 990 + 99 would be 1089, so the maximum of 999 has to cap it.
    Param(0).m_dwHP = 990;
    m_areas->HitTest(16.0f);
    EXPECT_EQ(Param(0).m_dwHP, 999u);

    m_g->m_SaveData.m_ObjectWork[0].m_wHitCooldown = 0;
    // HP and cooldown are put back so that only the status bit can keep the heal away.
    Param(0).m_dwHP = 5;
    Param(0).m_dwValueB = 0x80000000u;
    m_areas->HitTest(16.0f);
    EXPECT_EQ(Param(0).m_dwHP, 5u) << "status bit 31 takes no heal";
}

TEST_F(FieldAreaTest, ModifyAreaSetsFlagsAndParamsAndIgnoresIndicesOutOfRange)
{
    m_areas->SetArea(0, CFieldAreaList::kDamage, 0x1, 10, 0, CFieldAreaList::kBelow, 0, 0, 0, 0, 0,
                     0);
    // Operation 0 sets flag bits and operation 1 clears them: 0x1 becomes 0x3 with kTested, then
    // 0x2 once 0x1 is taken away.
    m_areas->ModifyArea(0, 0, CFieldAreaList::kTested, 0);
    EXPECT_EQ(m_areas->m_aArea[0].flags, 0x3);
    m_areas->ModifyArea(0, 1, 0x1, 0);
    EXPECT_EQ(m_areas->m_aArea[0].flags, 0x2);
    m_areas->ModifyArea(0, 2, 0, 77);
    EXPECT_EQ(m_areas->m_aArea[0].param[0], 77);
    testing::internal::CaptureStderr();
    // Both calls are out of range, area 32 and param 4. Each must log one line and change nothing,
    // so param 0 still holds 77 afterwards.
    m_areas->ModifyArea(32, 0, 0xFFFF, 0);
    m_areas->ModifyArea(0, 2, 4, 9);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(log, "ModifyArea: area 32 ignored"), 1u);
    EXPECT_EQ(CountOf(log, "ModifyArea: param 4 of area 0 ignored"), 1u);
    EXPECT_EQ(m_areas->m_aArea[0].param[0], 77);
}

TEST_F(FieldAreaTest, ADamagingEffectPartHurtsAMemberInItsRadiusOncePerCooldown)
{
    EffFileDesc desc;
    desc.tracks[0].life = 0;
    desc.tracks[0].flags = 0x20000;
    desc.tracks[0].hitRadius = 2.0f;
    desc.tracks[0].vecKeys[2][0] = {0, 0, {1, 1, 1}, {1, 1, 1}}; // scale 1
    desc.tracks[0].keyCounts = {0, 0, 1, 0, 1, 0};
    WriteEffect("hot.eff", desc);
    EffData* def = LoadPlain("hot.eff");
    ASSERT_NE(def, nullptr);
    CBattleEffect* handle = nullptr;
    // Member 1 stands at x 10, half a unit away and well inside the radius of 2; member 0 at x 0
    // is 10.5 away.
    const CVector at(10.5f, 0.0f, 0.0f, 1.0f);
    CBattleEffect* work =
        m_mngr->PutEffect3(&handle, nullptr, &at, nullptr, nullptr, CVector(), CVector(1, 1, 1, 1),
                           nullptr, def, nullptr, 0, 0, 0, 1);
    ASSERT_NE(work, nullptr);
    // Damage and cooldown are written to the running work, so they count from the next Calc on:
    // 100 - 3 = 97, and 94 after the cooldown is cleared.
    work->m_wFieldDamage = 3;
    work->m_dwHitCooldown = 500;
    m_g->m_SaveData.m_ObjectWork[1].m_wHitCooldown = 0; // the start's own test hit with damage 0
    Param(1).m_dwHP = 100;
    work->Calc(16.0f);
    EXPECT_EQ(Param(1).m_dwHP, 97u);
    EXPECT_EQ(Param(0).m_dwHP, 5u) << "member 0 stands outside the radius";
    work->Calc(16.0f);
    EXPECT_EQ(Param(1).m_dwHP, 97u) << "once per cooldown";
    m_g->m_SaveData.m_ObjectWork[1].m_wHitCooldown = 0;
    work->Calc(16.0f);
    EXPECT_EQ(Param(1).m_dwHP, 94u);
    m_mngr->KillEffect(&handle);
}

} // namespace
