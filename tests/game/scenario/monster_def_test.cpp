/*
 * Covers the path from raw scene bytes to monster records: the readers decode fixed layouts into
 * structs, StepMonsterAnime advances a timer through a decoded frame list, and CScript's getters
 * find the records inside a loaded scene. The getters check that a whole record fits in the file
 * before they answer, and give null or false otherwise. The scene test breaks one offset on
 * purpose to show that.
 */
#include <gtest/gtest.h>

#include "game/scenario/cscript.h"
#include "game/scenario/monster_def.h"
#include "support/monster_scene.h"
#include "support/scn_file_builder.h"
#include "support/script_scene_fixture.h"

namespace {

TEST(MonsterDefTest, RecordsReadLittleEndianFieldByField)
{
    // Fields sit at fixed offsets: X, Z and Y as 32-bit values at 0, 4 and 8, then 16-bit values
    // from 12, single bytes from 20 and the two animation numbers at 24 and 28. For example 18 FC
    // FF FF is 0xFFFFFC18, or -1000. Z comes before Y. Byte 21 holds 9, so a script slot read one
    // byte too early would not give 2.
    const uint8_t def[32] = {0x18, 0xFC, 0xFF, 0xFF, 0x10, 0x27, 0, 0, 0xE8, 0x03, 0, 0,
                             0x68, 0x01, 0x01, 0x80, 0x40, 0x01, 0x2C, 0x01, 7, 9, 2, 3,
                             5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const MonsterDef d = ReadMonsterDef(def);
    EXPECT_EQ(d.m_nX, -1000);
    EXPECT_EQ(d.m_nZ, 10000);
    EXPECT_EQ(d.m_nY, 1000);
    EXPECT_EQ(d.m_wYaw, 360);
    // The top bit is set to show that the flags are a signed 16-bit field; comparing with plain
    // 0x8001 would fail.
    EXPECT_EQ(d.m_nChrFlags, static_cast<int16_t>(0x8001));
    EXPECT_EQ(d.m_wBattleSet, 0x140);
    EXPECT_EQ(d.m_wDefeatFlag, 300);
    EXPECT_EQ(d.m_bySprite, 7);
    EXPECT_EQ(d.m_byScriptSlot, 2);
    EXPECT_EQ(d.m_byScriptFunction, 3);
    EXPECT_EQ(d.m_nAnime1, 5);
    EXPECT_EQ(d.m_nAnime2, -1);

    MonsterBehaviourSpec spec;
    spec.flags = 0x0A00;
    spec.level = 12;
    spec.halfAngle = 30;
    spec.wanderRadius = 6;
    spec.aiType = 1;
    spec.speed = -20;
    spec.battleField = 0x1234;
    spec.dropTable = 0x200;
    const MonsterBehaviour b = ReadMonsterBehaviour(MonsterBehaviourBytes(spec).data());
    EXPECT_EQ(b.m_wFlags, 0x0A00);
    EXPECT_EQ(b.m_byLevel, 12);
    EXPECT_EQ(b.m_byViewHalfAngle, 30);
    EXPECT_EQ(b.m_byWanderRadius, 6);
    EXPECT_EQ(b.m_byAiType, 1);
    EXPECT_EQ(b.m_nSpeed, -20);
    EXPECT_EQ(b.m_wBattleField, 0x1234);
    EXPECT_EQ(b.m_nDropTable, 0x200);
}

TEST(MonsterDefTest, AnimationStepsThroughTheFrameList)
{
    struct Case {
        uint8_t count;
        float timerBefore;
        uint16_t frameBefore;
        float stepMs;
        float timerAfter;
        uint16_t frame;
    };
    // Speed 1000: 3.3 timer units per 33 ms step.
    for (const Case c : {Case{3, 0.0f, 0, 33.0f, 3.3f, 10}, Case{3, 9.0f, 0, 33.0f, 12.3f, 11},
                         Case{3, 28.0f, 0, 33.0f, 1.3f, 10},
                         Case{0, 500.0f, 7, 33.0f, 503.3f, 7}, // no frames: the frame stays
                         Case{200, 79.0f, 0, 33.0f, 2.3f, 10}}) { // count kept within 8
        const MonsterAnimeEntry entry =
            ReadMonsterAnimeEntry(MonsterAnimeBytes(1000, c.count, {10, 11, 12, 13, 14, 15, 16, 17})
                                      .data());
        // The step updates the timer through the pointer, so it works on a copy of the constant
        // case.
        float timer = c.timerBefore;
        EXPECT_EQ(StepMonsterAnime(entry, &timer, c.stepMs, c.frameBefore), c.frame)
            << int(c.count) << " " << c.timerBefore;
        EXPECT_NEAR(timer, c.timerAfter, 1e-4);
    }
}

class MonsterSceneDataTest : public ScriptSceneTest {};

TEST_F(MonsterSceneDataTest, RecordsPastTheDataAnswerNothing)
{
    ScnFileBuilder builder;
    MonsterBehaviourSpec spec;
    ScnMonsterSpec monster;
    monster.battleSet = MonsterBehaviourBytes(spec);
    monster.battleSet.resize(24 + 7, 9); // a drop table after the block
    builder.monsters = {monster, monster};
    builder.moveData = {MonsterAnimeBytes(500, 2, {4, 5})};
    ScnLayout layout;
    std::vector<uint8_t> file = builder.Build(&layout);
    // The layout is filled in by Build, so the size can be read only after it.
    const uint32_t size = layout.size;
    // The second record's battle set-up moved past the end.
    Put16(file, layout.monsters + 32 + 16, static_cast<uint16_t>(size - 20));
    // The patched offset, at byte 16 of the second 32-byte record, leaves 20 bytes for a 24-byte
    // block. Patching has to come before loading.
    LoadBytes(0, file);
    CScript& script = Script();
    const uint8_t* data = script.m_apScript[0];

    EXPECT_EQ(script.GetMonsterCount(), 2);
    EXPECT_NE(script.GetMonsterDef(1), nullptr);
    EXPECT_EQ(script.GetMonsterDef(2), nullptr);
    EXPECT_EQ(script.GetMonsterDef(-1), nullptr);
    EXPECT_EQ(script.GetMonsterBattleSet(0), data + layout.battleSets[0]);
    EXPECT_EQ(script.GetMonsterBattleSet(1), nullptr);

    // Drop tables are named by file offset, and 0 means none. Starting at size - 6 leaves too few
    // bytes for a table, so that is refused as well as a negative offset.
    const auto dropAt = static_cast<int32_t>(layout.battleSets[0] + 24);
    EXPECT_EQ(script.GetDropTable(0), nullptr);
    EXPECT_EQ(script.GetDropTable(dropAt), data + dropAt);
    EXPECT_EQ(script.GetDropTable(static_cast<int32_t>(size) - 6), nullptr);
    EXPECT_EQ(script.GetDropTable(-4), nullptr);

    // One move record exists, so move 0 of the first monster must be that one. The character just
    // below the base is no monster and gives false.
    const int chr = script.GetMonsterChrBase();
    MonsterAnimeEntry entry{};
    ASSERT_TRUE(script.GetMonsterAnimeEntry(chr, 0, &entry));
    EXPECT_EQ(entry.m_wSpeed, 500);
    EXPECT_EQ(entry.m_byCount, 2);
    EXPECT_EQ(entry.m_abFrame[1], 5);
    EXPECT_FALSE(script.GetMonsterAnimeEntry(chr - 1, 0, &entry));
}

} // namespace
