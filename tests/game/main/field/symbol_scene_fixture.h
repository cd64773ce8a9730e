#pragma once

#include <vector>

#include "game/main/savedata/chrwork.h"
#include "map_fixture.h"
#include "support/null_global_fixture.h"
#include "support/symbol_scene.h"

// The global object on the null device with a scene of the party's eight
// characters (only the leader, character 0, in use) and the given monster
// symbols after them, placed as the scene set-up places them (state new).
// Each step is 33 ms of the game clock.
class SymbolSceneTest : public NullGlobalTest {
protected:
    static constexpr int kParty = SymbolScene::kParty;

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

    SymbolScene m_scene;
    std::vector<ChrWork>& m_chrWork = m_scene.chr;
    std::vector<ObjectWork>& m_objectWork = m_scene.obj;
    std::vector<uint8_t>& m_file = m_scene.file;
    ScnLayout& m_layout = m_scene.layout;
};

// The started global object on the sample field with its low platform
// (support/sample_field.h), loaded through the file layer, and a symbol
// scene as above; the leader may stand on placed objects. Each step is
// 33 ms of the game clock.
class FieldSymbolTest : public MapTest {
protected:
    static constexpr int kParty = SymbolScene::kParty;
    static constexpr int kLowPlatform = 2;

    void SetUp() override;
    void TearDown() override;

    void LoadScene(const std::vector<ScnMonsterSpec>& monsters);
    static ScnMonsterSpec Monster(float x, float y, uint16_t yaw,
                                  const MonsterBehaviourSpec& behaviour = {})
    {
        return SymbolScene::Monster(x, y, yaw, behaviour);
    }
    // The leader at (x, y, z) facing and heading `yaw` at `speed`.
    void PlaceLeader(float x, float y, float z, float yaw, float speed = 0.0f);
    // One field step of the characters: the leader's move when it has a
    // speed, the symbols, then the leader's ground.
    void Step();
    ChrWork& Chr(int n) { return m_scene.chr[n]; }
    ObjectWork& Obj(int n) { return m_scene.obj[n]; }
    static int Sym(int i) { return kParty + i; }

    SymbolScene m_scene;
};
