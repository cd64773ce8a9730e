#pragma once

#include <cstdint>
#include <vector>

#include "game/main/savedata/chrwork.h"
#include "support/monster_scene.h"
#include "support/scn_file_builder.h"

class CGlobal;

// A scene of the party's eight characters (the leader, character 0, on the
// party side; the other seven off) and the given monster symbols after
// them, placed as the scene set-up places them (state new, speed 0.025,
// the behaviour block copied from the battle set-up). Load binds the scene
// file to script slot 0 and the works to the save data; Unbind takes them
// back before the scene goes.
struct SymbolScene {
    static constexpr int kParty = 8;

    void Load(CGlobal& g, const std::vector<ScnMonsterSpec>& monsters);
    void Unbind(CGlobal& g);
    // A monster at (x, y) facing `yaw` with the behaviour.
    static ScnMonsterSpec Monster(float x, float y, uint16_t yaw,
                                  const MonsterBehaviourSpec& behaviour = {});

    std::vector<ChrWork> chr;
    std::vector<ObjectWork> obj;
    std::vector<uint8_t> file;
    ScnLayout layout;
};
