#include <gtest/gtest.h>

#include <cstring>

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
    script.SetBgmReplace(13, 40);
    EXPECT_EQ(m_g->m_SaveData.m_KeptBytes9[4], 13) << "one pair for 12, the next for 13";
    EXPECT_EQ(script.GetBgmReplace(0), 0) << "a free pair gives 0";
    EXPECT_EQ(script.GetBgmReplace(99), 0);
    for (int16_t from = 14; from < 20; ++from) {
        script.SetBgmReplace(from, static_cast<int16_t>(from + 100));
    }
    const std::string log = Capture([&] { script.SetBgmReplace(50, 51); }).log;
    EXPECT_NE(log.find("replace bgm is failed"), std::string::npos) << log;
    EXPECT_EQ(script.GetBgmReplace(50), 0);
    EXPECT_EQ(script.GetBgmReplace(19), 119);
    script.SetBgmReplace(0, 0);
    EXPECT_EQ(script.GetBgmReplace(12), 0);
}

TEST_F(ScriptSound, SceneSoundListHoldsAnEmptyEntryAndTheSevenEffects)
{
    char* list = nullptr;
    int count = -1;
    EXPECT_EQ(m_g->m_Script.LoadMapSE(&list, &count), 8);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 8);
    EXPECT_STREQ(list, "");
    EXPECT_STREQ(list + CScript::kSoundNameBytes, "./data/se/yr7se000.vag");
    EXPECT_STREQ(list + 7 * CScript::kSoundNameBytes, "./data/se/yr7se070.vag");
    EXPECT_EQ(m_g->m_Script.SendSoundNames(list, count), 0);
    CPU::Del(list);
}

} // namespace
