/*
 * Runs short battle scripts on actor 4 and checks how they place, turn, flag and hide battle
 * bodies. A test first sets up bodies and target lists through the fixture, then Run loads the
 * script text, starts thread 0 and returns what was logged, and the test reads the result straight
 * from m_bodies, Actor(n) and m_battle. Bodies, targets and recorded message boxes persist between
 * runs inside one test, so later steps build on earlier ones. In the scripts 255 selects the
 * running actor, 254 its current target and 252 its whole target list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/main/effect/cbattleeffect.h"
#include "support/battle_script_fixture.h"
#include "system/cyr6calc.h"
#include "system/log_capture.h"

namespace {

// Matches by substring, so a caller can give a function name without knowing the rest of the box
// text. It looks through all boxes recorded so far, so a test that wants to tie a box to one run
// checks that s_boxes is empty before it.
bool BoxNamed(const std::string& function)
{
    for (const std::string& box : NullGlobalTest::s_boxes) {
        if (box.find(function) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class ScriptPlaceOps : public BattleScriptTest {
protected:
    // Runs `text` on thread 0 of actor 4 (self) from its start; answers the
    // log.
    std::string Run(const std::string& text, const BattleScriptHeader& header = {})
    {
        // Load replaces the record of actor 4 on each call, and "f0" is the label of the one text
        // passed in. The label lookup throws if it is absent, so a script that did not assemble
        // cannot pass unnoticed.
        const BattleScriptCode code = Load(4, {text}, header);
        return Capture([&] { StartAt(4, 0, code.labels.at("f0"), Actor(4)); }).log;
    }
    // Actor 6 is linked to its companion 7, one cell to its +x side.
    void LinkCompanion()
    {
        // The link is made from two parts, the companion byte in the header of 6's own record and
        // the bit 0x80 in its m_wFlags2. Actor 6 therefore needs a loaded record even though its
        // script does nothing but end.
        BattleScriptHeader header;
        header.companionByte = 7;
        LoadRecord(6, BuildBattleScript({"cas_end"}, header).bytes);
        Actor(6)->m_wFlags2 = 0x80;
        m_bodies[6].m_vPos = CVector(5.0f, 0.0f, 5.0f);
        m_bodies[7].m_vPos = CVector(6.0f, 0.0f, 5.0f);
    }
};

} // namespace

TEST_F(ScriptPlaceOps, TurnSetTurnsByAnAngleOrFacesTheFirstTarget)
{
    // The angle is added to the present yaw and wrapped at a full turn: 350 + 30 = 380, which
    // becomes 20.
    m_bodies[4].m_fYaw = 350.0f;
    Run("cas_turn_set 255 1 30\ncas_end");
    EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, 20.0f);

    m_bodies[4].m_fYaw = 10.5f;
    // Self stands at the origin, so a target at (1, 0, 0) lies straight along +x. The starting yaw
    // of 10.5 is far from 90, so the result can only come from the turn.
    m_bodies[9].m_vPos = CVector(1.0f, 0.0f, 0.0f);
    SetTargets(4, {9});
    Run("cas_turn_set 255 0 0\ncas_end");
    EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, 90.0f); // toward +x
    EXPECT_TRUE(s_boxes.empty());

    // Without targets the first entry names nobody: the check reports it and
    // the facing stays.
    m_bodies[4].m_fYaw = 123.0f;
    // No box was recorded up to here, as checked just above, so the one found below belongs to
    // this run.
    SetTargets(4, {});
    Run("cas_turn_set 255 0 0\ncas_end");
    EXPECT_TRUE(BoxNamed("CBattle::__BT_CHR_NO_OK_AL"));
    EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, 123.0f);
}

TEST_F(ScriptPlaceOps, SetDirTurnsEveryTargetButNotSelf)
{
    m_bodies[4].m_fYaw = 5.0f;
    SetTargets(4, {1, 2, 3});
    // Self starts at 5 degrees and is not in the list, so selector 252 must leave it there. The
    // later run with 255 then shows that self can be turned when it is named.
    Run("cas_set_dir 252 270\ncas_end");
    for (int n : {1, 2, 3}) {
        EXPECT_FLOAT_EQ(m_bodies[n].m_fYaw, 270.0f) << n;
    }
    EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, 5.0f);
    Run("cas_set_dir 255 45\ncas_end");
    EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, 45.0f);
}

TEST_F(ScriptPlaceOps, SetDirOnALinkedTargetCarriesItsCompanionAround)
{
    LinkCompanion();
    SetTargets(4, {6});
    // Turning 6 from 0 to 90 degrees swings the companion's offset from (1, 0, 0) to (0, 0, -1).
    // Body 7 therefore moves from (6, 0, 5) to (5, 0, 4), still one cell away, and takes the same
    // yaw.
    Run("cas_set_dir 254 90\ncas_end");
    EXPECT_FLOAT_EQ(m_bodies[6].m_fYaw, 90.0f);
    EXPECT_FLOAT_EQ(m_bodies[7].m_fYaw, 90.0f);
    const CVector offset = m_bodies[7].m_vPos - m_bodies[6].m_vPos;
    EXPECT_NEAR(CYr6Calc::Length(offset), 1.0f, 1e-5f);
    EXPECT_NEAR(m_bodies[7].m_vPos.x, 5.0f, 1e-5f);
    EXPECT_NEAR(m_bodies[7].m_vPos.z, 4.0f, 1e-5f);
    EXPECT_EQ(m_battle->GetCompanion(6), 7);
    EXPECT_EQ(m_battle->GetCompanion(5), kNoActor); // no script loaded
    EXPECT_EQ(m_battle->GetCompanion(20), kNoActor);
}

TEST_F(ScriptPlaceOps, SetMoveDirNormalisesAndFacesAlongTheDirection)
{
    m_bodies[4].m_vDir = CVector(1.0f, 0.0f, 0.0f);
    // The operand 500 counts in thousandths and raises the direction by 0.5, giving (1, 0.5, 0).
    // Its length is the root of 1.25, about 1.118, so the normalised x is about 0.894 and y about
    // 0.447. The height plays no part in the facing, which stays at 90 for +x.
    Run("cas_set_move_dir 255 1 500\ncas_end");
    const float n = 1.0f / std::sqrt(1.25f);
    EXPECT_NEAR(m_bodies[4].m_vDir.x, n, 1e-6f);
    EXPECT_NEAR(m_bodies[4].m_vDir.y, 0.5f * n, 1e-6f);
    EXPECT_FLOAT_EQ(m_bodies[4].m_vDir.z, 0.0f);
    EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, 90.0f);
    EXPECT_FLOAT_EQ(Actor(4)->m_fFacing, 90.0f);

    // Mode 3 points at the current target, flat; toward +depth is facing 0.
    m_bodies[9].m_vPos = CVector(0.0f, 4.0f, 2.0f);
    SetTargets(4, {9});
    Run("cas_set_move_dir 255 3 0\ncas_end");
    EXPECT_FLOAT_EQ(m_bodies[4].m_vDir.z, 1.0f);
    EXPECT_FLOAT_EQ(m_bodies[4].m_vDir.y, 0.0f);
    EXPECT_FLOAT_EQ(m_bodies[4].m_fYaw, 0.0f);

    // The current target has no cell of its own to turn toward.
    m_bodies[9].m_vDir = CVector(0.0f, 0.0f, 2.0f);
    const std::string log = Run("cas_set_move_dir 254 4 0\ncas_end");
    EXPECT_NE(log.find("cas_set_move_dir: mode 4"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(m_bodies[9].m_vDir.z, 1.0f);
}

TEST_F(ScriptPlaceOps, PlacePutsTheActorAtItsDerivedPoint)
{
    struct Case {
        int mode;
        CVector expected;
    };
    // The expected points all differ from each other and from the starting point (3, 2, 4), so a
    // mode that took the wrong source would show. Mode 2 keeps x and z and drops the height from 2
    // to 0.
    const Case cases[] = {
        {3, {0.0f, 0.0f, 0.0f}}, // no such mode: the zero point
        {2, {3.0f, 0.0f, 4.0f}}, // grounded
        {5, {8.0f, 0.0f, 2.0f}}, // home
        {1, {1.0f, 1.0f, 1.0f}}, // saved
    };
    for (const Case& c : cases) {
        // All three positions are set again on each pass, because the run before has overwritten
        // m_vPos and mode 2 derives its result from it.
        m_bodies[4].m_vPos = CVector(3.0f, 2.0f, 4.0f);
        m_bodies[4].m_vHome = CVector(8.0f, 0.0f, 2.0f);
        m_bodies[4].m_vSavedPos = CVector(1.0f, 1.0f, 1.0f);
        Run("cas_place 255 " + std::to_string(c.mode) + " 1 0\ncas_end");
        EXPECT_EQ(m_bodies[4].m_vPos, c.expected) << c.mode;
    }
    EXPECT_TRUE(s_boxes.empty());
}

TEST_F(ScriptPlaceOps, PlaceMode1WithAllTargetsRestoresTheirSavedPositionsAndFacings)
{
    SetTargets(4, {1, 2});
    for (int n : {1, 2}) {
        // Each target gets its own saved x, so a mix-up between the two bodies would be seen. The
        // saved yaw of 180 differs from the present 0, which lets the two runs below tell a kept
        // facing from a restored one.
        m_bodies[n].m_vSavedPos = CVector(static_cast<float>(n), 0.0f, 3.0f);
        m_bodies[n].m_fSavedYaw = 180.0f;
    }
    Run("cas_place 252 1 1 0\ncas_end"); // flag byte 1: facings stay
    EXPECT_EQ(m_bodies[2].m_vPos, CVector(2.0f, 0.0f, 3.0f));
    EXPECT_FLOAT_EQ(m_bodies[2].m_fYaw, 0.0f);
    // With the flag byte 0 the saved yaw comes back, and it must reach both the body's m_fYaw and
    // the actor's m_fFacing, which are separate fields.
    Run("cas_place 252 1 0 0\ncas_end");
    EXPECT_FLOAT_EQ(m_bodies[1].m_fYaw, 180.0f);
    EXPECT_FLOAT_EQ(Actor(1)->m_fFacing, 180.0f);
    EXPECT_EQ(m_bodies[4].m_vPos, CVector()); // self stays
}

TEST_F(ScriptPlaceOps, HidingAnotherBodyHidesSelfsEffects)
{
    auto mine = std::make_unique<CBattleEffect>();
    auto marker = std::make_unique<CBattleEffect>();
    auto theirs = std::make_unique<CBattleEffect>();
    Actor(4)->m_apAttached[0] = mine.get();
    Actor(4)->m_pAreaMarker = marker.get();
    Actor(2)->m_apAttached[0] = theirs.get();
    // The first operand picks the flag word, the second the body, the third the bits. Bit 0x8 on
    // body 2 hides the attached effect and area marker of actor 4, which runs the script, while
    // the effect attached to actor 2 itself stays visible.
    Run("cas_body_flags_set 0 2 0x8\ncas_end");
    EXPECT_EQ(m_bodies[2].m_wFlags & 0x8, 0x8);
    EXPECT_EQ(m_bodies[4].m_wFlags & 0x8, 0);
    EXPECT_NE(mine->m_wFlags & CBattleEffect::kHidden, 0);
    EXPECT_NE(marker->m_wFlags & CBattleEffect::kHidden, 0);
    EXPECT_EQ(theirs->m_wFlags & CBattleEffect::kHidden, 0);

    // Other bits hide nothing; the second word takes all 16 bits.
    mine->m_wFlags = 0;
    // Setting 0x1010 and then clearing 0x10 leaves 0x1000, a bit above the low byte, which would
    // be lost if the word were cut to 8 bits.
    Run("cas_body_flags_set 1 2 0x1010\ncas_body_flags_clear 1 2 0x10\ncas_end");
    EXPECT_EQ(m_bodies[2].m_bDispFlags, 0x1000);
    EXPECT_EQ(mine->m_wFlags, 0);
}

TEST_F(ScriptPlaceOps, ChrFlagsOfALinkedTargetGoToItsCompanion)
{
    LinkCompanion();
    SetTargets(4, {6, 3});
    // The first operand picks the word, 1 for m_wFlags and 2 for m_wFlags2. Of the targets 6 and
    // 3, only 6 is linked, so its bit lands on 7 while 3 takes its own.
    Run("cas_chr_flags_set 1 252 0x1\ncas_chr_flags_set 2 255 0x800\ncas_end");
    EXPECT_EQ(Actor(6)->m_wFlags, 0);
    EXPECT_EQ(Actor(7)->m_wFlags, 0x1);
    EXPECT_EQ(Actor(3)->m_wFlags, 0x1);
    EXPECT_EQ(Actor(4)->m_wFlags2, 0x800);
    // Selector 254 resolves to 6 and is passed on to 7 in the same way, so clearing follows the
    // same route as setting.
    Run("cas_chr_flags_clear 1 254 0x1\ncas_chr_flags_clear 1 3 0x1\ncas_end");
    EXPECT_EQ(Actor(7)->m_wFlags, 0);
    EXPECT_EQ(Actor(3)->m_wFlags, 0);
}

TEST_F(ScriptPlaceOps, AnchorsTakeDirectionsZeroToSevenOnly)
{
    // The two rows get different fill values, so a write that went to the wrong row would stand
    // out.
    for (int d = 0; d < 8; ++d) {
        m_bodies[4].m_abScriptPairs[0][d] = 128;
        m_bodies[4].m_abScriptPairs[1][d] = 189;
    }
    // Direction 8 is the first number past the range and must be ignored, while 7 and 0 are the
    // two ends that are still accepted.
    Run("cas_set_chip_x 8 50\ncas_set_chip_x 7 60\ncas_set_chip_y 0 70\ncas_end");
    EXPECT_EQ(m_bodies[4].m_abScriptPairs[0][7], 60);
    EXPECT_EQ(m_bodies[4].m_abScriptPairs[1][0], 70);
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(m_bodies[4].m_abScriptPairs[0][d], 128) << d;
    }
}

TEST_F(ScriptPlaceOps, EveryOpStepsOverItsOperandsAndChangesNothingWhenOnlyDecoding)
{
    m_bodies[9].m_vPos = CVector(2.0f, 0.0f, 2.0f);
    SetTargets(4, {9});
    // The order matters for the checks: cas_place comes after cas_set_pos, so the home point wins,
    // and cas_keep_positions stands last, so its value shows that the whole list was carried out.
    const std::string ops = "cas_set_chip 255 3\n"
                            "cas_set_dir 255 90\n"
                            "cas_turn_set 255 1 30\n"
                            "cas_set_move_dir 255 0 0\n"
                            "cas_set_pos 255 253 1000 -2000 3000\n"
                            "cas_check_actor 255\n"
                            "cas_place 255 5 0 0\n"
                            "cas_body_flags_set 0 255 0x2\n"
                            "cas_body_flags_clear 0 255 0x4\n"
                            "cas_chr_flags_set 1 255 0x1\n"
                            "cas_chr_flags_clear 1 255 0x2\n"
                            "cas_set_pos_offset 255 500 0 -500\n"
                            "cas_set_chip_x 1 7\n"
                            "cas_set_chip_y 1 8\n"
                            "cas_keep_positions 1\n"
                            "cas_end";
    // The decode-only run comes first, while the fields still hold their starting values. A wrong
    // operand length in one instruction would make the next one be read from the wrong byte, so a
    // thread that stops properly shows that the lengths agree.
    m_battle->m_bDecodeOnly = 1;
    Run(ops);
    EXPECT_EQ(m_battle->m_wKeepPositions, 0);
    EXPECT_EQ(m_bodies[4].m_wChip, 0);
    EXPECT_FALSE(Thread(4, 0)->IsRunning());
    m_battle->m_bDecodeOnly = 0;
    Run(ops);
    EXPECT_EQ(m_battle->m_wKeepPositions, 1);
    EXPECT_EQ(m_bodies[4].m_wChip, 3);
    EXPECT_EQ(m_bodies[4].m_vOffset, CVector(0.5f, 0.0f, -0.5f));
    EXPECT_EQ(m_bodies[4].m_vPos, CVector()); // the home point, placed last
    EXPECT_EQ(Actor(4)->m_wFlags, 0x1);
    EXPECT_EQ(m_bodies[4].m_abScriptPairs[1][1], 8);
    EXPECT_TRUE(s_boxes.empty());
}
