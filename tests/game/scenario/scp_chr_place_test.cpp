/*
 * Checks the script commands that write a character's pattern, name, position, facing and flag
 * words straight into its character work and object work. The tests load a short script, start it
 * and run one frame; those that end it with set_work read work 5 to see that the thread got past
 * the commands, even the name with its variable length. The last test shows that a character past
 * the works, and scan mode, change nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/script_scene_fixture.h"

namespace {

using ChrPlace = ScriptSceneTest;

TEST_F(ChrPlace, PatternNameAndPositionTakeEffectAndTheThreadGoesOn)
{
    ChrWork& c = m_chrWork[2];
    // Any value but zero will do: a new pattern has to throw the cached drawing away.
    c.m_dwDrawCache = 0x1234;
    Load(0, {"chr_pattern 2 7\nchr_name 2 Elka\nchr_set_pos 2 1500 -250 3000 90\n"
             "set_work 5 [1]\nidle"});
    Start(1, 0, 0);
    Frame();
    EXPECT_EQ(Work(5), 1);
    EXPECT_EQ(c.m_wFrame, 7);
    // The frame position counts ten steps to a pattern, so pattern 7 starts at 70.
    EXPECT_FLOAT_EQ(c.m_fFramePos, 70.0f);
    EXPECT_EQ(c.m_dwDrawCache, 0u);
    EXPECT_STREQ(c.m_szName, "Elka");
    // Operands are x, height, y; the position is kept as x, y, height.
    EXPECT_FLOAT_EQ(c.m_afPos[0], 1.5f);
    EXPECT_FLOAT_EQ(c.m_afPos[1], 3.0f);
    EXPECT_FLOAT_EQ(c.m_afPos[2], -0.25f);
    EXPECT_FLOAT_EQ(c.m_fFacing, 90.0f);
    EXPECT_FLOAT_EQ(m_objectWork[2].m_fJumpStartHeight, -0.25f);
    EXPECT_EQ(m_objectWork[2].m_wFlags & ObjectWork::kFlagLanded, 0) << "no ground test";
}

TEST_F(ChrPlace, ALongNameIsCutToThirtyOneBytes)
{
    const std::string longName(40, 'n');
    // Filling the name with 'x' removes its old zero bytes, so the end of the 31 kept letters must
    // have been written by the command.
    std::memset(m_chrWork[2].m_szName, 'x', sizeof(m_chrWork[2].m_szName));
    Load(0, {"chr_name 2 " + longName + "\nset_work 5 [1]\nidle"});
    Start(1, 0, 0);
    Frame();
    EXPECT_EQ(Work(5), 1) << "pc went past the whole text";
    EXPECT_EQ(std::string(m_chrWork[2].m_szName), std::string(31, 'n'));
}

TEST_F(ChrPlace, PlacingOnTheGroundRunsTheGroundTest)
{
    m_chrWork[2].m_nIndex = 2;
    Load(0, {"chr_set_pos_ground 2 1000 0 2000 45\nidle"});
    Start(1, 0, 0);
    Frame();
    EXPECT_FLOAT_EQ(m_chrWork[2].m_afPos[0], 1.0f);
    EXPECT_FLOAT_EQ(m_chrWork[2].m_afPos[1], 2.0f);
    EXPECT_FLOAT_EQ(m_chrWork[2].m_fFacing, 45.0f);
    // No ground below on the empty map: the ground test lands the character.
    EXPECT_NE(m_objectWork[2].m_wFlags & ObjectWork::kFlagLanded, 0);
}

// One command with both flag words before and after it. The animation number is 1 before each run,
// so a wantAnime of 0 means that the command reset it.
struct FlagCase {
    const char* code;
    uint16_t chrFlags;
    uint16_t objFlags;
    uint16_t wantChr;
    uint16_t wantObj;
    uint16_t wantAnime;
    bool visibilityReset;
};

TEST_F(ChrPlace, FlagCommandsSetAndClearTheirWord)
{
    // Among the commands here only setting 0x1000 resets the animation number. The hiding bits are
    // 0x0008 and 0x0080: visibility comes back when a clear takes away the last of them, so taking
    // 0x0088 from 0x0089 resets it, but clearing 0x0001 alone does not.
    const FlagCase cases[] = {
        {"chr_set_flags 2 0x1000", 0x0001, 0, 0x1001, 0, 0, false},
        {"chr_set_flags 2 0x0020", 0x0001, 0, 0x0021, 0, 1, false},
        // Shown again only when neither hiding bit is left.
        {"chr_clear_flags 2 0x0008", 0x0088, 0, 0x0080, 0, 1, false},
        {"chr_clear_flags 2 0x0088", 0x0089, 0, 0x0001, 0, 1, true},
        {"chr_clear_flags 2 0x0001", 0x0001, 0, 0x0000, 0, 1, false},
        {"obj_set_flags 2 0x1100", 0, 0x0001, 0, 0x1101, 1, false},
        {"obj_clear_flags 2 0x0101", 0, 0x1101, 0, 0x1000, 1, false},
    };
    for (const FlagCase& c : cases) {
        ChrWork& chr = m_chrWork[2];
        chr.m_wFlags = c.chrFlags;
        chr.m_wAnime = 1;
        // Neither value is one a reset would leave (1.0 and step 0), so a reset and an untouched
        // work can be told apart.
        chr.m_fVisibility = 0.25f;
        chr.m_btVisibilityStep = 3;
        m_objectWork[2].m_wFlags = c.objFlags;
        Load(0, {std::string(c.code) + "\nset_work 5 [1]\nidle"});
        m_g->m_SaveData.SetWork(5, 0);
        Start(1, 0, 0);
        Frame();
        EXPECT_EQ(Work(5), 1) << c.code;
        EXPECT_EQ(chr.m_wFlags, c.wantChr) << c.code;
        EXPECT_EQ(m_objectWork[2].m_wFlags, c.wantObj) << c.code;
        EXPECT_EQ(chr.m_wAnime, c.wantAnime) << c.code;
        EXPECT_FLOAT_EQ(chr.m_fVisibility, c.visibilityReset ? 1.0f : 0.25f) << c.code;
        EXPECT_EQ(chr.m_btVisibilityStep, c.visibilityReset ? 0 : 3) << c.code;
    }
}

// A character past the scene's works changes nothing and the thread goes on;
// in scan mode the commands only step over their operands.
TEST_F(ChrPlace, PastTheWorksAndInScanModeNothingChanges)
{
    const std::string code = "chr_pattern 12 3\nchr_name 12 X\nchr_set_pos 12 1 2 3 4\n"
                             "chr_set_flags 12 1\nchr_clear_flags 12 1\nobj_set_flags 12 1\n"
                             "obj_clear_flags 12 1\nset_work 5 [1]\nidle";
    Load(0, {code});
    Start(1, 0, 0);
    // Capturing starts just before the frame, because the message about the missing character
    // comes while the commands run.
    testing::internal::CaptureStderr();
    Frame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Work(5), 1);
    EXPECT_NE(log.find("chr no hen"), std::string::npos) << log;

    // Full copies, not references, since the scan works on the same arrays.
    const ChrWork before = m_chrWork[2];
    const ObjectWork objectBefore = m_objectWork[2];
    Load(0, {"chr_pattern 2 3\nchr_name 2 X\nchr_set_pos_ground 2 1000 2000 3000 4\n"
             "chr_set_flags 2 0x40\nchr_clear_flags 2 0xFFFF\nobj_set_flags 2 0x40\nidle"});
    // Reaching idle shows that each command, the name text included, was stepped over by its exact
    // length.
    ASSERT_TRUE(ScanToIdle(1));
    const ChrWork& after = m_chrWork[2];
    EXPECT_EQ(after.m_wFrame, before.m_wFrame);
    EXPECT_STREQ(after.m_szName, before.m_szName);
    EXPECT_EQ(after.m_afPos[0], before.m_afPos[0]);
    EXPECT_EQ(after.m_wFlags, before.m_wFlags);
    EXPECT_EQ(m_objectWork[2].m_wFlags, objectBefore.m_wFlags);
}

} // namespace
