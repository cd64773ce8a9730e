/*
 * Runs one-command scripts through the script engine and checks what chr_restart and set_chr_base
 * leave in a character's threads, sprite slot and model ids. A test loads the script, prepares the
 * tables and works the command reads, starts a thread and then runs a single frame, after which
 * the results are read from the work arrays. The tables must be in place before that frame, since
 * the command executes inside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/script_scene_fixture.h"

namespace {

using ChrSetup = ScriptSceneTest;

// Party members (0-7) and characters past the NPC records only have their
// threads cleared; the sample scene has no NPC records.
TEST_F(ChrSetup, RestartClearsThreadsAndStartsNothingWithoutAnNpcRecord)
{
    // 3 is a party member and 10 a number above them, so the missing-record line is expected in
    // the log for 10 and must be absent for 3.
    for (const int chr : {3, 10}) {
        Load(0, {"chr_restart " + std::to_string(chr) + "\nidle"});
        ScriptThread& other = Thread(chr, 2);
        other.m_bActive = ScriptThread::kStateRunning;
        ScriptThread& t = Start(1, 0, 0);
        testing::internal::CaptureStderr();
        Frame(33.0f);
        const std::string log = testing::internal::GetCapturedStderr();
        for (const ScriptThread& cleared : m_objectWork[chr].m_aThread) {
            EXPECT_EQ(cleared.m_bActive, ScriptThread::kStateIdle) << chr;
        }
        EXPECT_NE(t.m_bActive, ScriptThread::kStateIdle) << "the caller goes on";
        EXPECT_EQ(log.find("has no NPC record") != std::string::npos, chr >= 8) << log;
    }
}

TEST_F(ChrSetup, APartyMemberWithBase255TakesBothModelsOfItsNameRecord)
{
    // Name record of id 30: id, then its two model ids; then the end record.
    std::vector<uint8_t> names(40, 0);
    // Ids are stored low byte first: 0x21, 0x01 reads as 0x121. The second record starts at byte
    // 20, so a record is 20 bytes and the table holds two.
    names[0] = 30;
    names[4] = 0x21;
    names[5] = 0x01;
    names[8] = 0x22;
    names[9] = 0x01;
    names[20] = 999 & 0xFF;
    names[21] = 999 >> 8;
    // The game's table is put back at the end, because the vector lent here dies with the test.
    void* const keep = m_g->m_pTName;
    const int32_t keepBytes = m_g->m_nTNameBytes;
    m_g->m_pTName = names.data();
    m_g->m_nTNameBytes = static_cast<int32_t>(names.size());
    CSSaveData& save = m_g->m_SaveData;
    save.m_Party[0] = 0;
    save.m_Party[1] = 2;
    save.m_Party[2] = CScript::kNone;
    // The data id is indexed by member number, not party slot: slot 1 holds member 2, whose data
    // id 30 selects the name record.
    save.m_ChrDataId[2] = 30;

    Load(0, {"set_chr_base 1 255\nidle"});
    Start(1, 0, 0);
    Frame(33.0f);
    EXPECT_EQ(m_chrWork[1].m_wSpriteSlot, 2);
    EXPECT_EQ(m_chrWork[1].m_adwSpriteTex[0], 0x121u);
    EXPECT_EQ(m_chrWork[1].m_adwSpriteTex[1], 0x122u);
    m_g->m_pTName = keep;
    m_g->m_nTNameBytes = keepBytes;
}

TEST_F(ChrSetup, ABaseTakesTheSceneModelsAndASecondOneForThePartySide)
{
    Load(0, {"set_chr_base 9 3\nset_chr_base 10 3\nset_chr_base 11 7\nidle"});
    // Set after Load because it patches the loaded script image. A count of 6 admits base 3 and
    // shuts out base 7.
    m_files[0][0x4C] = 6; // the header's model count
    Script().m_anModelId[3] = 0x456;
    Script().m_anModelId[4] = 0x900457;
    m_chrWork[10].m_wFlags = ChrWork::kFlagPartySide;
    // Nonzero values here and in the draw cache make the zeros checked below prove that the
    // command wrote them.
    m_chrWork[11].m_adwSpriteTex[0] = 0x999;
    m_chrWork[9].m_dwDrawCache = 5;
    Start(1, 0, 0);
    Frame(33.0f);
    EXPECT_EQ(m_chrWork[9].m_wSpriteSlot, 64 + 3);
    EXPECT_EQ(m_chrWork[9].m_adwSpriteTex[0], 0x456u);
    EXPECT_EQ(m_chrWork[9].m_adwSpriteTex[1], 0u) << "only the party side takes a second";
    EXPECT_EQ(m_chrWork[9].m_dwDrawCache, 0u);
    EXPECT_EQ(m_chrWork[10].m_wSpriteSlot, 64 + 3);
    EXPECT_EQ(m_chrWork[10].m_adwSpriteTex[1], 0x900457u);
    EXPECT_EQ(m_chrWork[10].m_awSpriteKind[1], 9);
    EXPECT_EQ(m_chrWork[11].m_adwSpriteTex[0], 0u) << "past the model count";
}

} // namespace
