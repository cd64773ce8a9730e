/*
 * Checks the leader's field attack from the key press to the reward. SetLeaderHit starts the
 * script of the current attack slot, RunFieldAttack advances it by one time step, and its commands
 * set frames, wait, dash or start effects. HitSymbol stuns, startles or defeats a monster symbol,
 * and a defeat pays out drops that raise the save data's counters and show as crystals and a
 * counter row. Later fixtures load scripts and effects from a temporary data folder, and one test
 * runs the whole chain from files to counters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/effdata.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/item/citemproc.h"
#include "host/system/crt_rand.h"
#include "support/attack_script_asm.h"
#include "support/eff_writer.h"
#include "support/temp_root.h"
#include "symbol_scene_fixture.h"
#include "system/cyr6calc.h"

namespace {

constexpr int kWanderState = kSymbolWander;
constexpr float kStep = 33.0f;
constexpr float kAttackDegToRad = 0.017453292f;

// The leader (character 0, level 11 unless changed) with the attack of
// slot 0, and monster symbols around it.
class FieldAttackTest : public SymbolSceneTest {
protected:
    // Level 11 lets a level 1 symbol be exactly ten levels below the leader, the gap at which a
    // second hit defeats it. Target 255 means that no symbol is aimed at.
    void SetUp() override
    {
        SymbolSceneTest::SetUp();
        m_g->m_SaveData.m_PartyParam[0].m_wLevel = 11;
        m_g->m_SaveData.m_PartyParam[0].m_nMaxCP = 200;
        m_g->m_nAttackSlot = 0;
        m_g->m_wAttackTarget = 255;
        LoadScene({Monster(0.0f, 5.0f, 0)});
        PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f);
    }

    void SetScript(const AttackScriptAsm& code)
    {
        // The whole buffer is cleared first, so a short script is followed by zeros and not by the
        // tail of the one before.
        std::memset(m_g->m_abyAttackScript[0], 0, CGlobal::kAttackScriptSize);
        const std::vector<uint8_t>& bytes = code.Bytes();
        std::memcpy(m_g->m_abyAttackScript[0], bytes.data(),
                    std::min<size_t>(bytes.size(), CGlobal::kAttackScriptSize));
    }
    bool Attacking() { return Obj(0).m_btSymbolState == kSymbolAttacking; }
    // Runs attack steps until the attack ends (at most `limit`); the count.
    int RunToEnd(int limit = 200)
    {
        int steps = 0;
        while (Attacking() && steps < limit) {
            m_g->RunFieldAttack();
            ++steps;
        }
        return steps;
    }

    // One symbol at (x, y) facing `yaw` with a drop table of the given
    // bases placed after its behaviour block in the scene file.
    void SymbolWithDrops(float x, float y, uint16_t yaw, const MonsterBehaviourSpec& b,
                         const std::vector<uint8_t>& drops)
    {
        ScnMonsterSpec m = Monster(x, y, yaw, b);
        m.battleSet.insert(m.battleSet.end(), drops.begin(), drops.end());
        LoadScene({m});
        // The table's place is known only after the scene has been laid out. The behaviour block
        // takes 24 bytes, so the drops begin right after it.
        const uint32_t at = m_layout.battleSets[0];
        const uint32_t table = at + 24;
        for (int k = 0; k < 4; ++k) {
            // Writes the table's offset low byte first at byte 16 of the block: a block at 0x1000
            // has its table at 0x1018, stored as 18 10 00 00. The loaded object has its own copy
            // of the block, so both have to be patched.
            m_file[at + 16 + k] = static_cast<uint8_t>(table >> (8 * k));
            Obj(Sym(0)).m_abMonster[16 + k] = static_cast<uint8_t>(table >> (8 * k));
        }
        PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f);
        Obj(Sym(0)).m_btSymbolState = kWanderState;
    }
};

// The first press starts the script and counts as 1. At Presses(2) the script goes on only if a
// second press came during the swing; otherwise the attack ends there. Either way the end puts the
// animation and the press count back to 0.
TEST_F(FieldAttackTest, PressesDuringAnAttackOnlyCountAndGateTheCombo)
{
    // First swing, then the combo check, then the second swing.
    SetScript(AttackScriptAsm().Frame(5).Wait(100).Presses(2).Frame(7).Wait(100).End());
    for (const int presses : {1, 2}) {
        SCOPED_TRACE(presses);
        m_g->m_nAttackPresses = 0;
        m_g->SetLeaderHit();
        ASSERT_TRUE(Attacking());
        EXPECT_EQ(Chr(0).m_wAnime, 2);
        m_g->RunFieldAttack();
        EXPECT_EQ(Chr(0).m_wFrame, 5);
        // The script position is the witness that a later press does not restart the script and
        // that the wait holds it in place.
        const uint32_t pc = Obj(0).m_aThread[0].m_dwPc;
        if (presses == 2) {
            m_g->SetLeaderHit();
            EXPECT_EQ(Obj(0).m_aThread[0].m_dwPc, pc) << "a press during the attack only counts";
            EXPECT_EQ(m_g->m_nAttackPresses, 2);
        }
        // 100 ms at 33 ms steps: three more steps wait, the fourth goes on.
        for (int i = 0; i < 2; ++i) {
            m_g->RunFieldAttack();
        }
        EXPECT_EQ(Obj(0).m_aThread[0].m_dwPc, pc);
        // The step that set frame 5 already counts toward the wait. Three steps make 99 ms, one
        // short of 100, so this fourth one passes.
        m_g->RunFieldAttack();
        if (presses == 1) {
            EXPECT_FALSE(Attacking()) << "one press ends the attack at the combo check";
        } else {
            EXPECT_TRUE(Attacking());
            EXPECT_EQ(Chr(0).m_wFrame, 7);
            RunToEnd();
        }
        EXPECT_FALSE(Attacking());
        EXPECT_EQ(Chr(0).m_wAnime, 0);
        EXPECT_EQ(m_g->m_nAttackPresses, 0);
    }
}

TEST_F(FieldAttackTest, AttacksOffInModeIgnoresThePress)
{
    SetScript(AttackScriptAsm().Wait(100).End());
    m_g->m_SaveData.SetMode(0x2000);
    m_g->SetLeaderHit();
    EXPECT_FALSE(Attacking());
    EXPECT_EQ(m_g->m_nAttackPresses, 0);
}

// Each script lacks a proper end or runs past the buffer, and the attack has to stop within a
// single step without reading further.
TEST_F(FieldAttackTest, TheScriptNeverLeavesItsBuffer)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t pc;
    };
    // Two-byte frame commands fill the buffer to its last byte, so the script position reaches the
    // end with no end command met.
    std::vector<uint8_t> frames;
    for (int i = 0; i < CGlobal::kAttackScriptSize / 2; ++i) {
        frames.push_back(1);
        frames.push_back(static_cast<uint8_t>(i));
    }
    // Frames up to byte 158, then a sound whose operand would lie past the end.
    std::vector<uint8_t> straddling;
    // The 79 pairs take bytes 0 to 157, which puts the sound command at byte 158.
    for (int i = 0; i < 79; ++i) {
        straddling.push_back(1);
        straddling.push_back(3);
    }
    straddling.push_back(4);
    const Case cases[] = {
        {"frames up to the end", frames, 0},
        {"unknown opcode", {1, 4, 9, 1, 6}, 0},
        {"effect straddling the end", std::vector<uint8_t>(CGlobal::kAttackScriptSize, 3),
         CGlobal::kAttackScriptSize - 2},
        {"sound straddling the end", straddling, 0},
        {"counter past the end", {1, 4}, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(m_g->m_abyAttackScript[0], 0, CGlobal::kAttackScriptSize);
        std::memcpy(m_g->m_abyAttackScript[0], c.bytes.data(),
                    std::min<size_t>(c.bytes.size(), CGlobal::kAttackScriptSize));
        m_g->SetLeaderHit();
        // Set after the press, since a new attack begins at the start of its script.
        Obj(0).m_aThread[0].m_dwPc = c.pc;
        EXPECT_EQ(RunToEnd(), 1) << "no instruction yields, the attack ends in one step";
        EXPECT_FALSE(Attacking());
    }
}

// The script in slot 0 would wait for 1,000 ms, so an attack that is over after one step cannot
// have run it.
TEST_F(FieldAttackTest, ASlotOutsideTheFourEndsTheAttack)
{
    SetScript(AttackScriptAsm().Wait(1000).End());
    m_g->m_nAttackSlot = 7;
    m_g->SetLeaderHit();
    m_g->RunFieldAttack();
    EXPECT_FALSE(Attacking());
}

TEST_F(FieldAttackTest, DashMovesAlongTheTargetsHeadingUntilItsTimeIsUp)
{
    SetScript(AttackScriptAsm().Dash(50, 100).End());
    m_g->m_wAttackTarget = static_cast<uint16_t>(Sym(0));
    Chr(Sym(0)).m_afPos[0] = 5.0f;
    Chr(Sym(0)).m_afPos[1] = 0.0f;
    m_g->SetLeaderHit();
    // Three steps cover 99 ms of the dash's 100, so a fourth is needed.
    EXPECT_EQ(RunToEnd(), 4);
    EXPECT_NEAR(Obj(0).m_fTargetYaw, 90.0f, 1e-3f) << "the heading toward the target, east";
    EXPECT_GT(Chr(0).m_afPos[0], 0.5f);
    EXPECT_NEAR(Chr(0).m_afPos[1], 0.0f, 0.05f);
}

// With a target the effect is aimed and the script's yaw of 45 is ignored; without one the
// script's angles apply. Pitch is positive downward and held within ten degrees either way.
TEST_F(FieldAttackTest, AnAimedEffectTurnsTowardTheTargetWithinTenDegreesOfPitch)
{
    // Slot 0's attack effect as loaded: an empty track that starts.
    EffPartData part{};
    part.m_nStartBits = EffPartData::kStartable;
    EffData def{};
    def.m_wState = EffData::kLoaded;
    def.m_apPart[0] = &part;
    m_g->m_EffectMngr.m_apSystem[CGlobal::kAttackEffectSlot] = &def;
    struct Case {
        float x, y, z;
        float yaw, pitch;
    };
    // Started 0.3 ahead and 0.8 up; the target is aimed at 0.3 above its feet.
    for (const Case c : {Case{5.0f, 0.0f, 3.0f, 90.0f, -10.0f},
                         Case{0.0f, 5.3f, 0.5f, 0.0f, 0.0f},
                         Case{-4.0f, 0.0f, 0.0f, 270.0f, 7.105f}}) {
        SCOPED_TRACE(c.yaw);
        Chr(Sym(0)).m_afPos[0] = c.x;
        Chr(Sym(0)).m_afPos[1] = c.y;
        Chr(Sym(0)).m_afPos[2] = c.z;
        m_g->m_wAttackTarget = static_cast<uint16_t>(Sym(0));
        // The offsets are in thousandths: 800 is 0.8 up and 300 is 0.3 ahead.
        SetScript(AttackScriptAsm().Effect(0, 800, 300, 0, 45, 0, 1).Wait(1000).End());
        m_g->SetLeaderHit();
        m_g->RunFieldAttack();
        ASSERT_NE(m_g->m_hAttackEffect, nullptr);
        // The effect's angles are (roll, pitch, yaw).
        const CBattleEffect& work = *m_g->m_hAttackEffect;
        EXPECT_NEAR(CYr6Calc::WrapDeg(work.m_vRot.z), c.yaw, 0.01f);
        EXPECT_NEAR(work.m_vRot.y, c.pitch, 0.01f);
        EXPECT_EQ(work.m_vRot.x, 0.0f) << "no roll";
        // Ahead of the effect (effect order: the height second) lies the
        // target's way across the level.
        CVector ahead;
        CYr6Calc::TransformW(ahead, CVector(0.0f, 0.0f, 1.0f), work.m_mRotate);
        // Dividing by the level length takes the pitch out, so the heading can be compared alone.
        // At the steepest pitch, ten degrees, that length is still about 0.985.
        const float level = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
        ASSERT_GT(level, 0.9f);
        EXPECT_NEAR(ahead.x / level, std::sin(c.yaw * kAttackDegToRad), 1e-3f);
        EXPECT_NEAR(ahead.z / level, std::cos(c.yaw * kAttackDegToRad), 1e-3f);
        m_g->ResetSymbolState(0);
        EXPECT_EQ(m_g->m_hAttackEffect, nullptr) << "the reset kills the attack effect";
    }
    // Without a target the script's yaw turns from the leader's facing; its
    // pitch and roll stay the script's.
    m_g->m_wAttackTarget = 255;
    SetScript(AttackScriptAsm().Effect(0, 800, 300, 5, 45, 8, 1).Wait(1000).End());
    for (const float facing : {0.0f, 90.0f}) {
        Chr(0).m_fFacing = facing;
        m_g->SetLeaderHit();
        m_g->RunFieldAttack();
        ASSERT_NE(m_g->m_hAttackEffect, nullptr);
        const CVector& rotation = m_g->m_hAttackEffect->m_vRot;
        // Facing 0 gives 45 and facing 90 gives 135.
        EXPECT_NEAR(rotation.z, facing + 45.0f, 0.01f) << facing;
        EXPECT_NEAR(rotation.y, 5.0f, 0.01f) << facing;
        EXPECT_NEAR(rotation.x, 8.0f, 0.01f) << facing;
        m_g->ResetSymbolState(0);
    }
    // The definition and its part are locals of this test, so the works that use them are killed
    // and the slot is emptied before they go out of scope.
    m_g->m_EffectMngr.KillAllWorks();
    m_g->m_EffectMngr.m_apSystem[CGlobal::kAttackEffectSlot] = nullptr;
}

TEST_F(FieldAttackTest, ResetEndsTheAttackFromOutside)
{
    SetScript(AttackScriptAsm().Frame(3).Wait(1000).End());
    m_g->SetLeaderHit();
    m_g->RunFieldAttack();
    m_g->ResetSymbolState(0);
    EXPECT_FALSE(Attacking());
    EXPECT_EQ(Chr(0).m_wFrame, 0);
    EXPECT_EQ(Chr(0).m_wAnime, 0);
    // Indices below and above the characters have to be accepted without effect; the test just
    // needs both calls to return.
    m_g->ResetSymbolState(-1);
    m_g->ResetSymbolState(1000);
}

// Zero marks an empty place among the four ids. A list of zeros returns 0, and otherwise a zero
// place must not be drawn.
TEST_F(FieldAttackTest, RandomSoundChoosesAmongTheNonZeroIds)
{
    const uint16_t none[4] = {0, 0, 0, 0};
    EXPECT_EQ(m_g->PlayRandomSe(none, 0, 0), 0);
    const uint16_t some[4] = {0, 12, 0, 34};
    bool seen12 = false;
    bool seen34 = false;
    // If both ids are equally likely, the chance that forty draws miss one of them is about 2 in 2
    // to the 40th.
    for (int i = 0; i < 40; ++i) {
        const int id = m_g->PlayRandomSe(some, 0, 0);
        ASSERT_TRUE(id == 12 || id == 34) << id;
        seen12 = seen12 || id == 12;
        seen34 = seen34 || id == 34;
    }
    EXPECT_TRUE(seen12 && seen34);
}

// The first hit from behind stuns whatever the level. The second defeats only with a gap of ten
// levels or more between 11 and the symbol's level, and neither behaviour flag 0x400 nor save flag
// 589 may be set.
TEST_F(FieldAttackTest, BackHitStunsThenAStrongSecondHitDefeats)
{
    struct Case {
        const char* name;
        uint16_t flags;
        uint8_t level;
        bool immortalFlag;
        bool defeated;
    };
    // The symbol 2 north of the leader (level 11) faces north: the leader
    // strikes its back.
    for (const Case c : {Case{"10 levels above", 0, 1, false, true},
                         Case{"9 levels above", 0, 2, false, false},
                         Case{"never defeated", 0x400, 1, false, false},
                         Case{"scenario keeps it alive", 0, 1, true, false}}) {
        SCOPED_TRACE(c.name);
        MonsterBehaviourSpec b;
        b.flags = c.flags;
        b.level = c.level;
        SymbolWithDrops(0.0f, 2.0f, 0, b, {10, 0, 0, 0, 0, 0, 0});
        if (c.immortalFlag) {
            m_g->m_SaveData.SetFlag(589);
        }
        const int32_t before = m_g->m_SaveData.m_Vyrite[0];
        m_g->HitSymbol(Sym(0));
        EXPECT_EQ(Obj(Sym(0)).m_btSymbolState, kSymbolStunned);
        EXPECT_EQ(Obj(Sym(0)).m_dwTimer, 3000u) << "character 0's stun time";
        m_g->HitSymbol(Sym(0));
        const bool off = (Chr(Sym(0)).m_wFlags & ChrWork::kFlagOff) != 0;
        EXPECT_EQ(off, c.defeated);
        // A base of 10 pays at least 2, so a defeat is sure to raise the counter.
        EXPECT_EQ(m_g->m_SaveData.m_Vyrite[0] > before, c.defeated);
        EXPECT_EQ(m_g->m_fVyriteShowTime, c.defeated ? 3.0f : 0.0f);
        m_g->m_fVyriteShowTime = 0.0f;
        // Flag and show time live in the shared global state, so they are cleared or the next case
        // would start with them.
        m_g->m_SaveData.ClearFlag(589);
    }
}

TEST_F(FieldAttackTest, FrontHitStartlesTheSymbolIntoAChase)
{
    // The symbol 3 north faces the leader, wandering, at its level.
    MonsterBehaviourSpec b;
    b.level = 11;
    LoadScene({Monster(0.0f, 3.0f, 180, b)});
    PlaceLeader(0.0f, 0.0f, 0.0f, 0.0f);
    Steps(1);
    Obj(Sym(0)).m_btSymbolState = kWanderState;
    m_g->HitSymbol(Sym(0));
    ObjectWork& obj = Obj(Sym(0));
    EXPECT_EQ(obj.m_btSymbolState, kSymbolWait);
    EXPECT_EQ(obj.m_dwTimer, 1500u) << "half of character 0's stun time";
    EXPECT_NE(obj.m_wSymbolFlags & SymbolFlags::kForcedNotice, 0);
    // The forced notice succeeds at the next sight test, whose 500 ms wait
    // replaces the startle's.
    int ms = 0;
    while (obj.m_btSymbolState != kSymbolChase && ms < 5000) {
        Steps(1, kStep);
        ms += static_cast<int>(kStep);
    }
    // Time here grows in steps of 33, so the bounds accept 528, 561 or 594 ms, that is 16 to 18
    // steps.
    EXPECT_GT(ms, 500);
    EXPECT_LE(ms, 500 + 3 * static_cast<int>(kStep));
    EXPECT_EQ(obj.m_wSymbolFlags & SymbolFlags::kFlee, 0) << "a chase, not a flight";
    // A front hit on a waiting symbol changes nothing.
    obj.m_btSymbolState = kSymbolWait;
    // Neither the 3000 of a stun nor the 1500 of a startle, so a hit that set the timer would
    // show.
    obj.m_dwTimer = 7;
    m_g->HitSymbol(Sym(0));
    EXPECT_EQ(obj.m_dwTimer, 7u);
}

// With a base of 10 the drawn amount runs from 2 to 10, both included. The same amount goes to the
// counter and to the shown row, and a colour with base 0 gets nothing.
TEST_F(FieldAttackTest, DropAmountsLieBetweenAFifthAndTheBase)
{
    MonsterBehaviourSpec b;
    b.level = 1;
    int least = 255;
    int most = 0;
    // With nine equally likely amounts, 150 draws miss a given one about twice in a hundred
    // million runs, so both ends can be demanded.
    for (int i = 0; i < 150; ++i) {
        SymbolWithDrops(0.0f, 2.0f, 0, b, {10, 0, 0, 0, 0, 0, 0});
        const int32_t before = m_g->m_SaveData.m_Vyrite[0];
        const int32_t before1 = m_g->m_SaveData.m_Vyrite[1];
        // Starting out stunned makes this single hit the defeating one.
        Obj(Sym(0)).m_btSymbolState = kSymbolStunned;
        m_g->HitSymbol(Sym(0));
        const int shown = m_g->m_abyVyriteShown[0];
        ASSERT_GE(shown, 2);
        ASSERT_LE(shown, 10);
        EXPECT_EQ(m_g->m_SaveData.m_Vyrite[0] - before, shown);
        EXPECT_EQ(m_g->m_abyVyriteShown[1], 0);
        EXPECT_EQ(m_g->m_SaveData.m_Vyrite[1], before1);
        least = std::min(least, shown);
        most = std::max(most, shown);
    }
    EXPECT_EQ(least, 2);
    EXPECT_EQ(most, 10);
}

TEST_F(FieldAttackTest, CrystalBonusReachesTheCountersAndTheRow)
{
    CItemProc::SetQuartzRaw(0, 145, 0);
    MonsterBehaviourSpec b;
    b.level = 1;
    for (int i = 0; i < 20; ++i) {
        SymbolWithDrops(0.0f, 2.0f, 0, b, {1, 0, 0, 0, 0, 0, 0});
        const int32_t before = m_g->m_SaveData.m_Vyrite[0];
        Obj(Sym(0)).m_btSymbolState = kSymbolStunned;
        m_g->HitSymbol(Sym(0));
        const int shown = m_g->m_abyVyriteShown[0];
        EXPECT_GE(shown, 1);
        // A base of 1 can draw 0, yet the bonus is at least 1, so the total runs from 0 + 1 to 1 +
        // 2.
        EXPECT_LE(shown, 3) << "0 or 1 drawn, 1 or 2 bonus";
        EXPECT_EQ(m_g->m_SaveData.m_Vyrite[0] - before, shown);
        EXPECT_EQ(m_g->m_abyVyriteShown[1], 0) << "a colour without base gets no bonus";
    }
}

// The three crystal effect definitions as loaded, empty tracks that start.
class CrystalDropTest : public FieldAttackTest {
protected:
    // Placed in effect slots 38 to 40, where PutVyriteDrop finds them, so no effect files are
    // needed.
    void SetUp() override
    {
        FieldAttackTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            m_part[i].m_nStartBits = EffPartData::kStartable;
            m_def[i].m_wState = EffData::kLoaded;
            m_def[i].m_apPart[0] = &m_part[i];
            m_g->m_EffectMngr.m_apSystem[38 + i] = &m_def[i];
        }
    }
    void TearDown() override
    {
        // Running effects point at the definitions held by this fixture, so they are killed before
        // the slots are emptied and the fixture goes away.
        m_g->m_EffectMngr.KillAllWorks();
        for (int i = 0; i < 3; ++i) {
            m_g->m_EffectMngr.m_apSystem[38 + i] = nullptr;
        }
        FieldAttackTest::TearDown();
    }
    // The play counts of the definitions stand in for the number of crystals on the field.
    int Placed() const { return m_def[0].m_wPlayCount + m_def[1].m_wPlayCount + m_def[2].m_wPlayCount; }

    EffData m_def[3] = {};
    EffPartData m_part[3] = {};
};

// The load is the number of effect parts in the last frame. The pairs 119 and 120, and 149 and
// 150, test both sides of the two limits: three crystals fit below 120, one from 120 to 149, and
// none from 150.
TEST_F(CrystalDropTest, EffectLoadBoundsTheCrystalsPlaced)
{
    struct Case {
        uint32_t load;
        int placed;
    };
    // 21 of one colour: two tens and a one, one crystal per pass.
    const float amounts[7] = {21.0f, 0, 0, 0, 0, 0, 0};
    for (const Case c : {Case{119, 3}, Case{120, 1}, Case{149, 1}, Case{150, 0}, Case{0, 3}}) {
        m_g->m_EffectMngr.KillAllWorks();
        for (EffData& d : m_def) {
            // Zeroed after the kill, so Placed() counts just the crystals of this case.
            d.m_wPlayCount = 0;
        }
        m_g->m_EffectMngr.m_dwPartsLastFrame = c.load;
        m_g->PutVyriteDrop(CVector(), amounts, 0, 0.0f);
        EXPECT_EQ(Placed(), c.placed) << c.load;
    }
    // Budget 3 at 119 spent on one pair crystal (cost 3).
    m_g->m_EffectMngr.KillAllWorks();
    for (EffData& d : m_def) {
        d.m_wPlayCount = 0;
    }
    m_g->m_EffectMngr.m_dwPartsLastFrame = 119;
    const float pairs[7] = {9.0f, 0, 0, 0, 0, 0, 0};
    m_g->PutVyriteDrop(CVector(), pairs, 0, 0.0f);
    EXPECT_EQ(m_def[1].m_wPlayCount, 1);
    // A total of 1 shows that the pair crystal used up the budget and the rest of the nine got no
    // crystal.
    EXPECT_EQ(Placed(), 1);
}

// The preset 41 stands for crystals already running. The total staying at 41 means that the drop
// added none, although the effect load would allow it.
TEST_F(CrystalDropTest, ManyRunningCrystalsPlaceNone)
{
    m_def[2].m_wPlayCount = 41;
    const float amounts[7] = {21.0f, 0, 0, 0, 0, 0, 0};
    m_g->PutVyriteDrop(CVector(), amounts, 1, 0.0f);
    EXPECT_EQ(Placed(), 41);
}

TEST_F(FieldAttackTest, CounterRowShowsForThreeSeconds)
{
    m_g->m_abyVyriteShown[0] = 4;
    m_g->m_fVyriteShowTime = 3.0f;
    m_g->m_Clock.m_fStep = 1000.0f;
    for (int i = 0; i < 3; ++i) {
        m_g->UpdateVyriteCounter(0xFFFFFFFFu);
    }
    EXPECT_FLOAT_EQ(m_g->m_fVyriteShowTime, 0.0f);
    // One more second after the row has run out must leave the time at zero, not below it.
    m_g->UpdateVyriteCounter(0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(m_g->m_fVyriteShowTime, 0.0f);
}

// The attack scripts of characters 0 (three bytes) and 2 (160 bytes, too
// large) in a temp data root; character 1 and 3 have none.
class FieldAttackLoadTest : public FieldAttackTest {
protected:
    // The temporary folder is entered first because the data root is a relative path.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        FieldAttackTest::SetUp();
        m_g->m_Window.SetDataRoot("./data/");
        // The length is given because the script ends in a zero byte, at which a plain string
        // literal would be cut off.
        m_temp.WriteFile("data/system/fachr000._bn", std::string("\x01\x04\x00", 3));
        m_temp.WriteFile("data/system/fachr002._bn", std::string(160, '\x01'));
        for (int slot = 0; slot < CGlobal::kAttackSlots; ++slot) {
            m_g->m_wAttackChr[slot] = CGlobal::kNoAttackChr;
            // The filler 0xAA tells a slot that was emptied, and so reads as zeros, from one that
            // was not touched.
            std::memset(m_g->m_abyAttackScript[slot], 0xAA, CGlobal::kAttackScriptSize);
        }
    }
    void TearDown() override
    {
        m_g->ReleaseFieldAttackData();
        FieldAttackTest::TearDown();
        m_temp.Leave();
    }
    // The first member is the leader and unused places hold 255, so a shorter party leaves nothing
    // of the one before.
    void SetParty(std::initializer_list<uint16_t> members)
    {
        uint16_t* party = m_g->m_SaveData.m_Party;
        std::fill(party, party + CSSaveData::kPartySlots, uint16_t{255});
        std::copy(members.begin(), members.end(), party);
    }
    std::vector<uint16_t> Slots() const
    {
        return std::vector<uint16_t>(m_g->m_wAttackChr, m_g->m_wAttackChr + CGlobal::kAttackSlots);
    }
    // True if the buffer starts with `head` and is zero from there to its end; an empty `head`
    // therefore asks for a cleared slot.
    bool ScriptIs(int slot, const std::vector<uint8_t>& head) const
    {
        const uint8_t* s = m_g->m_abyAttackScript[slot];
        for (int i = 0; i < CGlobal::kAttackScriptSize; ++i) {
            const uint8_t want = i < static_cast<int>(head.size()) ? head[i] : 0;
            if (s[i] != want) {
                return false;
            }
        }
        return true;
    }

    TempRoot m_temp;
};

// Slots already held by a character who stays are kept, and newcomers go into freed ones. For that
// reason the order is sorted after the first load but 3, 1, 2 after the second.
TEST_F(FieldAttackLoadTest, SlotsFollowTheActivePartyAndKeepLoadedCharacters)
{
    SetParty({1, 0, 2});
    m_g->LoadFieldAttackData(0);
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{0, 1, 2, 255})) << "sorted by character";
    EXPECT_EQ(m_g->m_nAttackSlot, 1) << "the leader's";
    EXPECT_TRUE(ScriptIs(0, {1, 4, 0}));
    EXPECT_TRUE(ScriptIs(1, {})) << "a missing file empties the slot";
    EXPECT_TRUE(ScriptIs(2, {})) << "a file of 160 bytes empties the slot";
    EXPECT_EQ(m_g->m_nAttackChrTex[1], 0x700152);

    // A marker byte that is in no file; it would vanish if character 2's script were loaded again.
    m_g->m_abyAttackScript[2][0] = 0x55;
    SetParty({2, 3, 1, 255, 0});
    m_g->LoadFieldAttackData(0);
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{3, 1, 2, 255}))
        << "0 waits in slot 4; 3 takes the freed slot, 1 and 2 stay";
    EXPECT_EQ(m_g->m_abyAttackScript[2][0], 0x55) << "a kept slot is not read again";
    EXPECT_EQ(m_g->m_nAttackSlot, 2);

    SetParty({12, 1});
    m_g->LoadFieldAttackData(0);
    // Characters 2 and 3 have left the party but keep their slots, because a load under a guest
    // leader changes nothing.
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{3, 1, 2, 255})) << "a guest leads: nothing";

    m_g->ReleaseFieldAttackData();
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{255, 255, 255, 255}));
    EXPECT_EQ(m_g->m_nAttackChrTex[0], 0);
}

// Characters are served in ascending order, so 0 to 3 take the slots and 4, the leader, goes
// without. The member at party index 6 counts here, while the one at index 4 in the test above did
// not.
TEST_F(FieldAttackLoadTest, FiveCharactersFillTheFourSlots)
{
    SetParty({4, 3, 2, 1, 255, 255, 0});
    // Set beforehand to a valid number so that an unchanged slot can be recognised.
    m_g->m_nAttackSlot = 3;
    m_g->LoadFieldAttackData(0);
    EXPECT_EQ(Slots(), (std::vector<uint16_t>{0, 1, 2, 3})) << "4 gets no attack";
    EXPECT_EQ(m_g->m_nAttackSlot, 3) << "unchanged: the leader has no slot";
}

TEST_F(FieldAttackLoadTest, AnAssembledAttackStunsThenDefeatsASymbolAndTheCountersRise)
{
    // Character 0's attack: an aimed effect whose one part hits symbols
    // within 1 of it, started 0.8 ahead at 0.5 up; the swing lasts 300 ms.
    EffFileDesc effect;
    effect.tracks[0].renderFlags = 0x1;
    effect.tracks[0].flags = 0x4000;
    effect.tracks[0].hitRadius = 1.0f;
    // The 1 at index 2 announces the single key that is filled in for vecKeys[2] below.
    effect.tracks[0].keyCounts = {0, 0, 1, 0, 1, 0};
    effect.tracks[0].vecKeys[2][0].min = {1.0f, 1.0f, 1.0f};
    effect.tracks[0].vecKeys[2][0].max = {1.0f, 1.0f, 1.0f};
    m_temp.WriteFile("data/effect/eff/sysatk00.eff", WriteEff(effect));
    const std::vector<uint8_t> code =
        AttackScriptAsm().Frame(4).Effect(0, 500, 800, 0, 0, 0, 1).Wait(300).End().Bytes();
    m_temp.WriteFile("data/system/fachr000._bn", std::string(code.begin(), code.end()));
    // The manager is made ready before the load, which puts the attack effect into its slot.
    m_g->m_EffectMngr.Init();
    SetParty({0});
    m_g->LoadFieldAttackData(0);
    ASSERT_NE(m_g->m_EffectMngr.m_apSystem[CGlobal::kAttackEffectSlot], nullptr);

    // A symbol 1.5 ahead of the leader, its back turned, 10 levels below.
    MonsterBehaviourSpec b;
    b.level = 1;
    // The effect starts 0.8 ahead, so the symbol at 1.5 is 0.7 further on; with the 0.5 of height
    // that is about 0.86, inside the hit radius of 1.
    SymbolWithDrops(0.0f, 1.5f, 0, b, {10, 0, 0, 0, 0, 0, 4});
    m_g->m_wAttackTarget = static_cast<uint16_t>(Sym(0));
    const int32_t before0 = m_g->m_SaveData.m_Vyrite[0];
    const int32_t before6 = m_g->m_SaveData.m_Vyrite[6];
    // The script starts the effect and the effect does the hitting, so both are advanced in each
    // step. The 30 further steps, 990 ms, let the effect finish before the next attack.
    auto attack = [this] {
        m_g->SetLeaderHit();
        for (int step = 0; step < 30 && Attacking(); ++step) {
            m_g->RunFieldAttack();
            m_g->m_EffectMngr.Calc(kStep, 1);
        }
        EXPECT_FALSE(Attacking());
        for (int step = 0; step < 30; ++step) {
            m_g->m_EffectMngr.Calc(kStep, 1);
        }
    };
    attack();
    // The effect may overlap the symbol for many steps but has to count as one hit: a second would
    // already have defeated it and paid out.
    EXPECT_EQ(Obj(Sym(0)).m_btSymbolState, kSymbolStunned);
    EXPECT_EQ(m_g->m_SaveData.m_Vyrite[0], before0);
    attack();
    EXPECT_NE(Chr(Sym(0)).m_wFlags & ChrWork::kFlagOff, 0) << "defeated";
    EXPECT_GE(m_g->m_SaveData.m_Vyrite[0] - before0, 2);
    // The drop of colour 6 is random, so the counter is compared with the amount shown.
    EXPECT_EQ(m_g->m_SaveData.m_Vyrite[6] - before6, m_g->m_abyVyriteShown[6]);
    EXPECT_FLOAT_EQ(m_g->m_fVyriteShowTime, 3.0f);
    m_g->m_EffectMngr.KillAllWorks();
    m_g->m_EffectMngr.ReleaseAll();
}

// Mode bit 0x80000 chooses between one effect in slot 28 and a pair in slots 28 and 29. A reload
// replaces what no longer fits, keeps what does and releases the slot that is not wanted.
TEST_F(FieldAttackLoadTest, DefeatEffectsFollowTheDefeatMode)
{
    EffFileDesc effect;
    effect.tracks[0].renderFlags = 0x1;
    for (const char* name : {"eff/sysdie.eff", "eff/sysdie2.eff", "battle/ms00135.eff"}) {
        m_temp.WriteFile(std::string("data/effect/") + name, WriteEff(effect));
    }
    m_g->m_EffectMngr.Init();
    // Points into the manager's slot array, so path() sees the state after the latest load; an
    // empty slot reads as an empty string.
    EffData* const* slot = &m_g->m_EffectMngr.m_apSystem[28];
    auto path = [slot](int i) { return slot[i] != nullptr ? std::string(slot[i]->m_szPath) : ""; };

    m_g->LoadDeathEffects();
    EXPECT_EQ(path(0), "eff/sysdie.eff");
    EXPECT_EQ(path(1), "");
    m_g->m_SaveData.SetMode(0x80000);
    m_g->LoadDeathEffects();
    EXPECT_EQ(path(0), "eff/sysdie2.eff");
    EXPECT_EQ(path(1), "battle/ms00135.eff");
    const EffData* kept = slot[0];
    m_g->LoadDeathEffects();
    // The same pointer, not just the same path, shows that the effect was not loaded anew.
    EXPECT_EQ(slot[0], kept) << "a loaded wanted effect stays";
    m_g->m_SaveData.ClearMode(0x80000);
    m_g->LoadDeathEffects();
    EXPECT_EQ(path(0), "eff/sysdie.eff");
    EXPECT_EQ(path(1), "") << "released";
    m_g->m_EffectMngr.ReleaseAll();
}

} // namespace
