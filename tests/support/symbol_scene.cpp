/*
 * Builds a scene file from monster specs, binds it to script slot 0 and lays out character and
 * object works that match index by index, party first. The monsters' works are filled from the
 * built file through the script's accessors, so the slot has to be bound before that loop runs.
 * The script and the save data then point into this scene's vectors, which must keep their size
 * and stay alive until Unbind.
 */
#include "support/symbol_scene.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/monster_def.h"

void SymbolScene::Load(CGlobal& g, const std::vector<ScnMonsterSpec>& monsters)
{
    ScnFileBuilder builder;
    builder.monsters = monsters;
    file = builder.Build(&layout);
    g.m_Script.m_apScript[0] = file.data();
    g.m_Script.m_anScriptSize[0] = static_cast<uint32_t>(file.size());

    const int count = kParty + static_cast<int>(monsters.size());
    // Both vectors get their full size before addresses are taken: growing chr later could move
    // its elements and leave m_pChrWork dangling.
    chr.assign(count, ChrWork{});
    obj.assign(count, ObjectWork{});
    for (int i = 0; i < count; ++i) {
        chr[i].m_nIndex = i;
        chr[i].m_fRadius = 0.5f;
        chr[i].m_fTouchRadius = 1.0f;
        obj[i].m_pChrWork = &chr[i];
        if (i > 0 && i < kParty) {
            chr[i].m_wFlags = ChrWork::kFlagOff;
            obj[i].m_wFlags = ObjectWork::kFlagNotInUse;
        }
    }
    chr[0].m_wFlags = ChrWork::kFlagPartySide;
    for (size_t k = 0; k < monsters.size(); ++k) {
        const int i = static_cast<int>(k);
        const MonsterDef def = ReadMonsterDef(g.m_Script.GetMonsterDef(i));
        ChrWork& c = chr[kParty + k];
        ObjectWork& o = obj[kParty + k];
        c.m_afPos[0] = static_cast<float>(def.m_nX) / 1000.0f;
        c.m_afPos[1] = static_cast<float>(def.m_nY) / 1000.0f;
        c.m_afPos[2] = static_cast<float>(def.m_nZ) / 1000.0f;
        c.m_fFacing = def.m_wYaw;
        c.m_wFlags = static_cast<uint16_t>(def.m_nChrFlags) & 0x7FFF;
        o.m_fSpeed = 0.025f;
        o.m_wFlags = ObjectWork::kFlagMonster;
        std::memcpy(o.m_abMonster, g.m_Script.GetMonsterBattleSet(i), sizeof(o.m_abMonster));
        o.m_btSymbolState = 100;
    }
    CSSaveData& save = g.m_SaveData;
    save.m_ChrWork = chr.data();
    save.m_ObjectWork = obj.data();
    save.m_ChrWorkNum = count;
    save.m_ObjectWorkNum = count;
}

void SymbolScene::Unbind(CGlobal& g)
{
    ReturnSymbolScene(g);
}

ScnMonsterSpec SymbolScene::Monster(float x, float y, uint16_t yaw,
                                    const MonsterBehaviourSpec& behaviour)
{
    ScnMonsterSpec m;
    // The scene's y goes into the third coordinate; 1.5 is stored as 1500, the thousandths that
    // Load divides back.
    m.pos = {static_cast<int32_t>(x * 1000.0f), 0, static_cast<int32_t>(y * 1000.0f)};
    m.facing = yaw;
    m.battleSet = MonsterBehaviourBytes(behaviour);
    return m;
}
