/*
 * Exercises the two sound tables of CScript against real save data: the BGM replacement pairs and
 * the list of sound files for a scene. The pairs live in the save block itself, so one check reads
 * its raw bytes. The list is built from the party stored there, then handed to SendSoundNames and
 * released by the caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "game/main/cglobal.h"
#include "support/scn_load_fixture.h"
#include "system/cpu.h"
#include "system/log_capture.h"

namespace {

using ScriptSound = ScnLoadTest;

TEST_F(ScriptSound, BgmReplacementPairs)
{
    CScript& script = m_g->m_Script;
    script.SetBgmReplace(0, 0);
    script.SetBgmReplace(12, 30);
    script.SetBgmReplace(12, 31);
    EXPECT_EQ(script.GetBgmReplace(12), 31);
    // A pair is two 16-bit numbers, so byte 4 starts the second pair. Had the second call for 12
    // taken a new pair, that byte would hold 12.
    script.SetBgmReplace(13, 40);
    EXPECT_EQ(m_g->m_SaveData.m_KeptBytes9[4], 13) << "one pair for 12, the next for 13";
    EXPECT_EQ(script.GetBgmReplace(0), 0) << "a free pair gives 0";
    EXPECT_EQ(script.GetBgmReplace(99), 0);
    // Six more pairs join those for 12 and 13 and fill the table at eight, so the next new number
    // must fail with a log line.
    for (int16_t from = 14; from < 20; ++from) {
        script.SetBgmReplace(from, static_cast<int16_t>(from + 100));
    }
    const std::string log = Capture([&] { script.SetBgmReplace(50, 51); }).log;
    EXPECT_NE(log.find("replace bgm is failed"), std::string::npos) << log;
    EXPECT_EQ(script.GetBgmReplace(50), 0);
    EXPECT_EQ(script.GetBgmReplace(19), 119);
    // Setting 0 to 0 clears the whole table, which is also how the test starts.
    script.SetBgmReplace(0, 0);
    EXPECT_EQ(script.GetBgmReplace(12), 0);
}

TEST_F(ScriptSound, SceneSoundListHoldsTheSevenEffectsThenThePartysBattlePacks)
{
    CSSaveData& save = m_g->m_SaveData;
    // 255 marks an empty party place. The one member sits at place 1, so an empty place 0 must not
    // end the walk over the party.
    std::fill(std::begin(save.m_Party), std::end(save.m_Party), uint16_t{255});
    save.m_Party[1] = 3;
    save.m_ChrDataId[3] = 3;
    char* list = nullptr;
    int count = -1;
    // 12 is the empty entry 0, seven effects, two shared battle packs and two packs for character
    // 3.
    EXPECT_EQ(m_g->m_Script.LoadMapSE(&list, &count), 12);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 12);
    const auto entry = [&](int n) { return std::string(list + n * CScript::kSoundNameBytes); };
    EXPECT_EQ(entry(0), "");
    EXPECT_EQ(entry(1), "./data/se/yr7se000.vag");
    EXPECT_EQ(entry(7), "./data/se/yr7se070.vag");
    EXPECT_EQ(entry(8), "./data/cclm/battle1/btasm1.bcc");
    EXPECT_EQ(entry(9), "./data/cclm/battle3/btsys2.bcc");
    EXPECT_EQ(entry(10), "./data/cclm/battle1/cc00300.bcc");
    EXPECT_EQ(entry(11), "./data/cclm/battle1/ch00300.bcc");
    EXPECT_EQ(m_g->m_Script.SendSoundNames(list, count), 0);
    CPU::Del(list);
}

} // namespace
