/*
 * Runs assembled scenario code in the item rules' game: Run puts the bytes into script slot 0,
 * drives a cleared thread through them and returns the result register.
 */
#include "support/item_rules_script_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"
#include "support/scenario_asm.h"

void ItemRulesScriptTest::TearDown()
{
    // The slot points into m_file, which ends with the fixture.
    m_g->m_Script.m_apScript[0] = nullptr;
    m_g->m_Script.m_anScriptSize[0] = 0;
    ItemRulesTest::TearDown();
}

int32_t ItemRulesScriptTest::Run(const std::string& code, int8_t runMode)
{
    std::string error;
    m_file = BuildScenarioFile({code + "\nidle"}, &error);
    EXPECT_TRUE(error.empty()) << error;
    CScript& script = m_g->m_Script;
    script.m_apScript[0] = m_file.data();
    script.m_anScriptSize[0] = static_cast<uint32_t>(m_file.size());
    script.m_nResult = kUntouched;
    script.m_cRunMode = runMode;
    std::memset(&m_thread, 0, sizeof(m_thread));
    script.ClearThread(&m_thread);
    script.EventStart(&m_thread, 0, 0, 0, 0);
    script.RunThread(&m_thread);
    script.m_cRunMode = 0;
    // A finished run stands on the last byte, the appended idle (0x07), not past it.
    const bool idle = m_thread.m_dwPc + 1 == m_file.size() && m_file.back() == 0x07;
    EXPECT_TRUE(idle) << code << ": stopped at " << m_thread.m_dwPc;
    return script.m_nResult;
}
