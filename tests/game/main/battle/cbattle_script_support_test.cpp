/*
 * Checks that analysing an enemy fills in its notebook entry up to fixed limits, and that an enemy
 * without an entry is passed over silently.
 */
#include <gtest/gtest.h>

#include "game/main/notebook/cmonsnoteentry.h"
#include "support/battle_rules_fixture.h"

namespace {

using ScriptSupport = BattleRulesTest;

} // namespace

TEST_F(ScriptSupport, AnalysisRecordsTheWholeEntry)
{
    struct Case {
        uint8_t notebookFlags;
        uint8_t info;
    };
    // With file byte 0 the info ends at 0x7F and the elements at 15; with 1 they end at 0xFF and
    // 127.
    const Case cases[] = {{0, 0x7F}, {1, 0xFF}};
    for (const Case& c : cases) {
        CMonsNoteEntry entry{0x30001234, 255, 0, 0x01, 0};
        BtChrWork& enemy = *Actor(9);
        enemy.m_dwDataId = 0x30001234;
        enemy.m_abFileBytes[1] = c.notebookFlags;
        enemy.m_pNoteEntry = &entry;
        m_battle->AnalyzeEnemy(&enemy);
        EXPECT_EQ(entry.m_byInfo, c.info);
        EXPECT_EQ(entry.m_byHits, 255) << "hits stop at 255";
        EXPECT_EQ(entry.m_byElements, c.notebookFlags != 0 ? 127 : 15);
    }
    Actor(10)->m_pNoteEntry = nullptr;
    EXPECT_EQ(LogOf([&] { m_battle->AnalyzeEnemy(Actor(10)); }), "");
}
