#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "support/battle_script_asm.h"
#include "support/null_global_fixture.h"

// A zero-filled battle on the global object: the 23 actors present, each
// with a body ("actor N"), no targets, and empty script records.
class BattleScriptTest : public NullGlobalTest {
protected:
    // One logic step's share in two sub-steps of a 30 Hz step.
    static constexpr float kSubStep = 16.7f;

    void SetUp() override;
    void TearDown() override;

    // Copies a script file into `record` (cut at the record's size).
    void LoadRecord(int record, const std::vector<uint8_t>& bytes);
    // Builds a script file from function texts and loads it; a text that
    // does not assemble fails the test.
    BattleScriptCode Load(int record, const std::vector<std::string>& functions,
                          const BattleScriptHeader& header = {});
    // Starts thread `thread` of `record` at a label of the loaded code.
    void StartAt(int record, int thread, uint32_t offset, BtChrWork* actor);
    BtChrWork* Actor(int n) { return &m_battle->m_aChrWork[n]; }
    BtScriptThread* Thread(int record, int n) { return &m_battle->m_aScript[record].m_aThread[n]; }
    // Sets the actor's target list.
    void SetTargets(int actor, const std::vector<uint16_t>& targets);

    CBattle* m_battle = nullptr;
    BtChrObj m_bodies[CBattle::kActors] = {};

private:
    void* m_block = nullptr;
};
