#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/battle/cbattle.h"
#include "support/null_global_fixture.h"
#include "support/temp_root.h"

// A global object started on a temporary data root that holds the sample
// scene and the sample battle (support/sample_battle.h): the battle map
// "b0001" with its grid and placement, the battle textures, the actors'
// data files and action scripts. The party list holds characters 0 and 1.
// StartBattle fills set-up row 0 (the map and the enemies) and starts a
// battle block on it; LoadBattle runs the map pack's request and wait and
// LoadBattleData.
class BattleRootTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the map's files into the map pack "cclm/battle0/b0001.bcm" (the
    // loose copies removed) and turns pack mode (bit 0x2) on.
    void UsePackedMap();
    // Set-up row 0 with `map` and the enemy data ids (at most 8), then
    // CBattle::Start on it.
    void StartBattle(const std::vector<uint32_t>& enemies, const char* map = "b0001",
                     uint16_t headFlags = 0);
    // Releases the actors and frees the battle block, when there is one.
    void FreeBattle();
    // RequestMapPack, WaitMapPack and LoadBattleData; the log goes to m_log.
    int32_t LoadBattle();
    void WriteData(const std::string& relative, const std::string& bytes) const
    {
        m_temp.WriteFile("data/" + relative, bytes);
    }

    TempRoot m_temp;
    CBattle* m_battle = nullptr;
    std::string m_log;
};
