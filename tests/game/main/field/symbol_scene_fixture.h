#pragma once

#include <vector>

#include "game/main/savedata/chrwork.h"
#include "support/monster_scene.h"
#include "support/null_global_fixture.h"
#include "support/scn_file_builder.h"

// The global object on the null device with a scene of the party's eight
// characters (only the leader, character 0, in use) and the given monster
// symbols after them, placed as the scene set-up places them (state new).
// Each step is 33 ms of the game clock.
class SymbolSceneTest : public NullGlobalTest {
protected:
    static constexpr int kParty = 8;

    void SetUp() override;
    void TearDown() override;

    // Builds the scene file with the monsters and sets up their works.
    void LoadScene(const std::vector<ScnMonsterSpec>& monsters);
    // A monster at (x, y) facing `yaw` with the behaviour.
    static ScnMonsterSpec Monster(float x, float y, uint16_t yaw,
                                  const MonsterBehaviourSpec& behaviour = {});
    void PlaceLeader(float x, float y, float z, float yaw);
    // Runs the symbol update n times.
    void Steps(int n, float stepMs = 33.0f);
    ObjectWork& Obj(int n) { return m_objectWork[n]; }
    ChrWork& Chr(int n) { return m_chrWork[n]; }
    static int Sym(int i) { return kParty + i; }

    std::vector<ChrWork> m_chrWork;
    std::vector<ObjectWork> m_objectWork;
    std::vector<uint8_t> m_file;
    ScnLayout m_layout;
};
