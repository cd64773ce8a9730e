/*
 * Checks the numbered values through which scripts read and write game state: system works,
 * character works and saved works. SetUp loads a one-function scene with BGM 12 and makes nine
 * characters, and each test then writes by number and looks at the field behind it. The number
 * decides the storage, width and side effects, so a write may be cut to fewer bits, raise a
 * maximum, start a fade or be ignored.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "support/scn_file_builder.h"
#include "support/scn_load_fixture.h"
#include "system/le_bytes.h"
#include "system/log_capture.h"

namespace {

constexpr uint32_t kScene = 0x21530000;

class WorkValues : public ScnLoadTest {
protected:
    void SetUp() override
    {
        ScnLoadTest::SetUp();
        ScnFileBuilder scene;
        scene.Function({0x00});
        scene.bgm = 12;
        WriteScn(kScene, scene.Build());
        ASSERT_EQ(Load(kScene), 1);
        // Valid character numbers are 0 to 8, which makes 9 the first refused one in the tests
        // below.
        MakeWorks(9);
    }
};

TEST_F(WorkValues, ChapterRaisesTheHighestChapterOnly)
{
    CScript& script = m_g->m_Script;
    m_g->m_nBestChapter = 3;
    script.SetSystemWork(4, 5);
    EXPECT_EQ(script.GetSystemWork(4), 5);
    EXPECT_EQ(m_g->m_nBestChapter, 5);
    script.SetSystemWork(4, 2);
    EXPECT_EQ(m_g->m_SaveData.m_Chapter, 2);
    EXPECT_EQ(m_g->m_nBestChapter, 5) << "never lowered";
    // Work 80 reaches the best chapter directly but also works as a maximum: 4 is below 5 and is
    // dropped, 7 is taken.
    script.SetSystemWork(80, 4);
    EXPECT_EQ(m_g->m_nBestChapter, 5);
    script.SetSystemWork(80, 7);
    EXPECT_EQ(m_g->m_nBestChapter, 7);
}

TEST_F(WorkValues, TheMissingCampBarSwitchWarnsOnceInFiveSeconds)
{
    CScript& script = m_g->m_Script;
    const std::string first = Capture([&] { script.SetSystemWork(57, 1); }).log;
    EXPECT_NE(first.find("未実装 [cscript_work.cpp("), std::string::npos) << first;
    EXPECT_NE(first.find(":CScript::SetSystemWork()] : SetSystemWork -- "), std::string::npos)
        << first;
    // This call follows at once, well inside the five seconds, so its warning is held back. The
    // order matters: the first capture has to be the first use of work 57.
    EXPECT_EQ(Capture([&] { script.SetSystemWork(57, 1); }).log, "");
}

TEST_F(WorkValues, MusicZeroFadesOnlyInsideAnInitSection)
{
    CScript& script = m_g->m_Script;
    EXPECT_EQ(script.GetSystemWork(1), 12) << "the header's BGM";
    script.SetSystemWork(1, 0);
    EXPECT_EQ(script.GetSystemWork(1), 0);
    // WaitBGM answers 1 when nothing is pending and 0 while a fade still runs.
    EXPECT_EQ(m_g->m_Bgm.WaitBGM(), 1) << "outside the init sections: no fade";
    // A non-zero mark stands for a running init section. The same write of 0 now starts a fade, so
    // the mark alone makes the difference.
    m_g->m_abSectionMark[0] = 1;
    script.SetSystemWork(1, 0);
    EXPECT_EQ(m_g->m_Bgm.WaitBGM(), 0) << "a 1,000 ms fade is under way";
    m_g->m_abSectionMark[0] = 0;
}

TEST_F(WorkValues, CharacterWorkInThousandths)
{
    CScript& script = m_g->m_Script;
    script.SetChrWorkValue(2, 1, 1500);
    EXPECT_FLOAT_EQ(m_chr[2].m_afPos[0], 1.5f);
    EXPECT_EQ(script.GetChrWorkValue(2, 1), 1500);
    // Guards the sign and the rounding: -1 becomes -0.001 and has to come back as -1, not 0.
    script.SetChrWorkValue(2, 1, -1);
    EXPECT_FLOAT_EQ(m_chr[2].m_afPos[0], -0.001f);
    EXPECT_EQ(script.GetChrWorkValue(2, 1), -1);
    script.SetChrWorkValue(2, 2, 250);
    EXPECT_FLOAT_EQ(m_chr[2].m_afPos[2], 0.25f) << "index 2 is the height";
    // Work 8 is a frame number. The write also sets the frame position to ten times the value, 3
    // giving 30.0, so the two fields stay in step.
    script.SetChrWorkValue(2, 8, 3);
    EXPECT_EQ(script.GetChrWorkValue(2, 8), 3);
    EXPECT_FLOAT_EQ(m_chr[2].m_fFramePos, 30.0f);
    EXPECT_EQ(m_chr[2].m_wFrame, 3);
    // Work 35 lands in level 7 and work 13 in level 1, so the index into the levels can't be had
    // by subtracting one fixed base.
    script.SetChrWorkValue(2, 35, 200);
    EXPECT_EQ(m_chr[2].m_abLevelA[7], 200);
    script.SetChrWorkValue(2, 13, 9);
    EXPECT_EQ(m_chr[2].m_abLevelA[1], 9);
    EXPECT_EQ(script.GetChrWorkValue(2, 99), 0) << "an unknown field";
    EXPECT_EQ(script.GetChrWorkValue(9, 1), 0) << "past the characters";
    script.SetChrWorkValue(9, 1, 5); // changes nothing, no crash
    script.m_cRunMode = 2;
    EXPECT_EQ(script.GetChrWorkValue(2, 1), 0) << "scan mode reads 0";
    script.m_cRunMode = 0;
}

TEST_F(WorkValues, CharacterWorkBeyondTheIntegerRangeSaturates)
{
    CScript& script = m_g->m_Script;
    // The values are chosen so that value times 1,000 no longer fits 32 bits on the way back. Near
    // 2147483 a float moves in steps of 0.25, so 2147483.647 is stored as 2147483.75 and reads as
    // 2147483750, which is held at 2147483647. The negative case is held at the lower end.
    const struct {
        int index;
        int32_t set;
        int32_t read;
    } cases[] = {
        {1, 2147483647, 2147483647}, // 2147483.75 after the float, times 1,000
        {3, -2147483647, -2147483647 - 1},
        {4, -1, 2147483647}, // the facing keeps the unsigned value, 4294967295
        {6, 2147483647, 2147483647},
    };
    for (const auto& c : cases) {
        script.SetChrWorkValue(2, c.index, c.set);
        EXPECT_EQ(script.GetChrWorkValue(2, c.index), c.read) << "index " << c.index;
    }
}

TEST_F(WorkValues, SystemWorkTable)
{
    CScript& script = m_g->m_Script;
    m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = 3; // Easy
    EXPECT_EQ(script.GetSystemWork(74), 0);
    m_g->m_abNoteBlock[CGlobal::kNoteDifficulty] = 0; // Normal
    EXPECT_EQ(script.GetSystemWork(74), 1);
    script.SetSystemWork(22, 0x1234);
    EXPECT_EQ(m_g->m_SaveData.m_InheritBlock[4], 0x1234) << "work 22 is word 4";
    EXPECT_EQ(script.GetSystemWork(22), 0x1234);
    // The field has 16 bits, so 0x12345 keeps 0x2345. Work 48 keeps only the low byte in the same
    // way, 0x103 giving 3.
    script.SetSystemWork(79, 0x12345);
    EXPECT_EQ(m_g->m_SaveData.m_KeptWord2, 0x2345);
    script.SetSystemWork(48, 0x103);
    EXPECT_EQ(m_g->m_Capture.m_nType, 3);
    m_g->m_SaveData.m_Party[2] = 7;
    EXPECT_EQ(script.GetSystemWork(12), 7);
    script.m_nResult = 42;
    EXPECT_EQ(script.GetSystemWork(69), 42);
    EXPECT_EQ(script.GetSystemWork(45), 1) << "no movie";
    script.SetSystemWork(5, 3); // read-only: ignored
    EXPECT_EQ(script.GetSystemWork(200), 0);
}

TEST_F(WorkValues, EntryWorkNegatesTheEntryAngle)
{
    // GetEntry points into the loaded script, so this edits the scene's own entry record in place,
    // as does the write to work 0 below.
    uint8_t* entry = const_cast<uint8_t*>(m_g->m_Script.GetEntry());
    ASSERT_NE(entry, nullptr);
    entry[0x22] = 90;
    m_g->m_Script.SetSystemWork(0, 104);
    EXPECT_EQ(m_g->m_SaveData.m_EntryNo, 104);
    // 360 - 90 = 270. It needs two bytes, hence the 16-bit read although the test wrote only the
    // low byte.
    EXPECT_EQ(ReadLE16(m_g->m_Script.GetEntry() + 0x22), 270);
}

TEST_F(WorkValues, SavedWorkPastEightReadsZeroAndDropsWrites)
{
    CScript& script = m_g->m_Script;
    script.SetSavedWork(7, -5);
    EXPECT_EQ(script.GetSavedWork(7), -5);
    // Index 8 wrapped to the eight stored works would hit work 0, so its value is kept for
    // comparison.
    const int32_t kept = m_g->m_SaveData.m_SavedWork[0];
    script.SetSavedWork(8, 99);
    script.SetSavedWork(255, 99);
    EXPECT_EQ(script.GetSavedWork(8), 0);
    EXPECT_EQ(m_g->m_SaveData.m_SavedWork[0], kept);
}

} // namespace
