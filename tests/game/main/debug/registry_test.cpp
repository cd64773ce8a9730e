/*
 * Checks how the developer values pass between memory and a registry.ini file, where each value is
 * text made of hexadecimal byte pairs, lowest byte first. Tests put values in the file or in
 * memory, load or save through the debug object, then compare the fields, the file text and the
 * captured log. The temporary folder starts without a registry file, so a test that needs values
 * must write them before loading.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/shell_fixture.h"
#include "support/temp_root.h"
#include "system/log_capture.h"

namespace {

// The developer values in the registry file of a temporary user folder.
class RegistryTest : public ShellTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Enter());
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        m_temp.Leave();
    }
    void WriteRegistry(const std::string& values)
    {
        m_temp.WriteFile("user/registry.ini", "[SOFTWARE\\Pelmor\\va7_voz]\n" + values);
    }
    std::string Load()
    {
        return Capture([&] { m_g->m_Debug.LoadRegistry(); }).log;
    }
    std::string Saved() const { return m_temp.ReadFile("user/registry.ini"); }

    TempRoot m_temp;
};

TEST_F(RegistryTest, AFirstRunReadsZerosAndWritesAllThreeValues)
{
    // Non-zero starting values show that a load without a file overwrites the fields instead of
    // leaving them.
    m_g->m_Debug.m_dwDbgBtlFlag = 0x55;
    m_g->m_byDbgBtlEncount = 3;
    Load();
    EXPECT_EQ(m_g->m_Debug.m_dwDbgBtlFlag, 0u);
    EXPECT_EQ(m_g->m_byDbgBtlEncount, 0);

    m_host->m_frameX = 10;
    m_host->m_frameY = 20;
    m_host->m_width = 640;
    m_host->m_height = 480;
    RunFrame();
    m_g->m_Debug.SaveRegistry();
    const std::string saved = Saved();
    // The four numbers are left, top, right and bottom: 10, 20, 10 + 640 = 650 (8a02) and 20 + 480
    // = 500 (f401).
    EXPECT_NE(saved.find("WndSize=0a000000140000008a020000f4010000"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("DbgBtlFlag=00000000"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DbgBtlEncount=00"), std::string::npos) << saved;
}

TEST_F(RegistryTest, EachValueIsReadOnItsOwnAndABadOneCountsAsZero)
{
    struct Case {
        const char* values;
        uint32_t flag;
        uint8_t encount;
        bool logged;
    };
    // Bytes 00 40 20 00 read as 0x204000, and a short value such as 01 is accepted. Too many
    // bytes, an odd digit count or a non-hex digit gives zero and a log line, while an absent
    // value gives zero silently.
    for (const Case c : {
             Case{"DbgBtlFlag=00402000\n", 0x204000, 0, false},
             Case{"DbgBtlFlag=01\nDbgBtlEncount=01\n", 0x1, 1, false},
             Case{"DbgBtlFlag=0100000000\nDbgBtlEncount=04\n", 0, 4, true},
             Case{"DbgBtlFlag=0g000000\n", 0, 0, true},
             Case{"DbgBtlFlag=001\n", 0, 0, true},
             Case{"DbgBtlEncount=0102\n", 0, 0, true},
         }) {
        WriteRegistry(c.values);
        const std::string log = Load();
        EXPECT_EQ(m_g->m_Debug.m_dwDbgBtlFlag, c.flag) << c.values;
        EXPECT_EQ(m_g->m_byDbgBtlEncount, c.encount) << c.values;
        EXPECT_EQ(!log.empty(), c.logged) << c.values << log;
    }
}

TEST_F(RegistryTest, AClearedOneShotBitIsWrittenBackWithoutIt)
{
    // This reads as 0x200005; clearing the kill bit 0x200000 leaves 5, saved as 05000000.
    WriteRegistry("DbgBtlFlag=05002000\n");
    Load();
    CDebug& debug = m_g->m_Debug;
    ASSERT_TRUE(debug.TestBattleFlag(kDbgKillEnemies));
    ASSERT_TRUE(debug.TestBattleFlag(kDbgNoEpCost));
    debug.ClearBattleFlag(kDbgKillEnemies);
    EXPECT_FALSE(debug.TestBattleFlag(kDbgKillEnemies));
    debug.SaveRegistry();
    // Loading again makes the next check depend on the file, not on the value still in memory.
    Load();
    EXPECT_EQ(debug.m_dwDbgBtlFlag, kDbgPartyInvincible | kDbgNoEpCost);
    EXPECT_NE(Saved().find("DbgBtlFlag=05000000"), std::string::npos) << Saved();
}

} // namespace
