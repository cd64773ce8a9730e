/*
 * Creates a battle on zeroed memory and gives its actors bodies, names and empty move targets, so
 * script threads can run without the game's own start-up. A test loads a script into a record,
 * takes a label's offset from the result and passes it to StartAt.
 */
#include "support/battle_script_fixture.h"

#include <cstdio>
#include <cstring>
#include <new>

void BattleScriptTest::SetUp()
{
    NullGlobalTest::SetUp();
    Make();
    m_block = ::operator new(sizeof(CBattle), std::align_val_t(alignof(CBattle)));
    std::memset(m_block, 0, sizeof(CBattle));
    m_battle = new (m_block) CBattle();
    m_battle->m_pGlobal = m_g;
    for (int n = 0; n < CBattle::kActors; ++n) {
        BtChrWork& work = m_battle->m_aChrWork[n];
        work.m_pBody = &m_bodies[n];
        m_bodies[n].m_nLastFunc = -1;
        std::snprintf(work.m_szName, sizeof(work.m_szName), "actor %d", n);
        work.m_wMoveTarget = 255;
    }
}

void BattleScriptTest::TearDown()
{
    // Placement new needs an explicit destructor call; the block is then freed with the alignment
    // it was allocated with.
    m_battle->~CBattle();
    ::operator delete(m_block, std::align_val_t(alignof(CBattle)));
    NullGlobalTest::TearDown();
}

void BattleScriptTest::LoadRecord(int record, const std::vector<uint8_t>& bytes)
{
    BtScriptRecord& r = m_battle->m_aScript[record];
    const size_t size = bytes.size() < kScriptRecordBytes ? bytes.size() : kScriptRecordBytes;
    // Clears the whole record, so a shorter script leaves no bytes of the last one.
    std::memset(r.m_abyData, 0, sizeof(r.m_abyData));
    std::memcpy(r.m_abyData, bytes.data(), size);
    r.m_dwLength = static_cast<uint32_t>(size);
}

BattleScriptCode BattleScriptTest::Load(int record, const std::vector<std::string>& functions,
                                        const BattleScriptHeader& header)
{
    BattleScriptCode code = BuildBattleScript(functions, header);
    // The test goes on after a failure here, with an empty record loaded.
    EXPECT_EQ(code.error, "");
    LoadRecord(record, code.bytes);
    return code;
}

void BattleScriptTest::StartAt(int record, int thread, uint32_t offset, BtChrWork* actor)
{
    m_battle->StartThreadAt(actor, record, thread, offset, false, false);
}

void BattleScriptTest::SetTargets(int actor, const std::vector<uint16_t>& targets)
{
    BtChrWork& work = m_battle->m_aChrWork[actor];
    for (int i = 0; i < 16; ++i) {
        // Unused places hold 255. The list may have at most 16 entries.
        work.m_awTarget[i] = i < static_cast<int>(targets.size()) ? targets[i] : 255;
    }
    work.m_nTargetCount = static_cast<uint8_t>(targets.size());
    work.m_nTargetIndex = 0;
}
