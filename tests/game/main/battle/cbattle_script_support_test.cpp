#include <gtest/gtest.h>

#include "game/main/menu/cmonsnote.h"
#include "support/battle_rules_fixture.h"

namespace {

using ScriptSupport = BattleRulesTest;

} // namespace

TEST_F(ScriptSupport, AnalysisRecordsTheWholeEntry)
{
    const uint8_t bytes[8] = {0x34, 0x12, 0x00, 0x30, 255, 0, 0x01, 0};
    struct Case {
        uint8_t notebookFlags;
        const char* mask;
        uint8_t info;
    };
    const Case cases[] = {{0, "mask 15)", 0x7F}, {1, "mask 127)", 0xFF}};
    for (const Case& c : cases) {
        CMonsNoteEntry entry = CMonsNoteEntry::FromBytes(bytes);
        ASSERT_EQ(entry.m_dwId, 0x30001234u);
        BtChrWork& enemy = *Actor(9);
        enemy.m_dwDataId = 0x30001234;
        enemy.m_abFileBytes[1] = c.notebookFlags;
        enemy.m_pNoteEntry = &entry;
        const std::string log = LogOf([&] { m_battle->AnalyzeEnemy(&enemy); });
        EXPECT_NE(log.find(c.mask), std::string::npos) << log;
        for (int item = 0; item < 8; ++item) {
            EXPECT_NE(log.find("AddMonsNoteItem(30001234, 0, " + std::to_string(item) + ")"),
                      std::string::npos);
        }
        EXPECT_EQ(entry.m_byInfo, c.info);
        EXPECT_EQ(entry.m_byHits, 255) << "the stand-in records no hit";
    }
    Actor(10)->m_pNoteEntry = nullptr;
    EXPECT_EQ(LogOf([&] { m_battle->AnalyzeEnemy(Actor(10)); }), "");
}
