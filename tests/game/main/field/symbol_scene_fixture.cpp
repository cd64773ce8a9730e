/*
 * Builds a small scene in memory and hangs it on the global object, so that the monster symbols
 * can be run without a field. LoadScene turns monster specs into script bytes, reads the
 * definitions back from the script and fills the character and object works from them. The fixture
 * owns the bytes and the works while the global object holds plain pointers to them, so they must
 * be detached before the global object goes. PlaceLeader and Steps need a loaded scene.
 */
#include "symbol_scene_fixture.h"

#include <cstring>

#include "game/main/cglobal.h"
#include "game/scenario/monster_def.h"
#include "host/system/crt_rand.h"
#include "system/sintable.h"

void SymbolSceneTest::SetUp()
{
    NullGlobalTest::SetUp();
    Make();
    InitAngleTables();
    // A fixed seed gives each test the same run of random numbers.
    CrtSrand(1);
    m_g->m_Clock.m_fStep = 33.0f;
    m_g->m_wEncountSymbol = CGlobal::kNoEncountSymbol;
    CSSaveData& save = m_g->m_SaveData;
    for (uint16_t& slot : save.m_Party) {
        slot = 255;
    }
    save.m_Party[0] = 0;
    save.m_PartyParam[0].m_wLevel = 10;
}

void SymbolSceneTest::TearDown()
{
    // Needs the global object still in place, so it comes before the base class's TearDown.
    ReturnSymbolScene(*m_g);
    NullGlobalTest::TearDown();
}

ScnMonsterSpec SymbolSceneTest::Monster(float x, float y, uint16_t yaw,
                                        const MonsterBehaviourSpec& behaviour)
{
    ScnMonsterSpec m;
    // Positions are whole thousandths in the order x, up, y: (1.5, -2) becomes {1500, 0, -2000}.
    // The cast drops any further fraction.
    m.pos = {static_cast<int32_t>(x * 1000.0f), 0, static_cast<int32_t>(y * 1000.0f)};
    m.facing = yaw;
    m.battleSet = MonsterBehaviourBytes(behaviour);
    return m;
}

void SymbolSceneTest::LoadScene(const std::vector<ScnMonsterSpec>& monsters)
{
    ScnFileBuilder builder;
    builder.monsters = monsters;
    m_file = builder.Build(&m_layout);
    m_g->m_Script.m_apScript[0] = m_file.data();
    m_g->m_Script.m_anScriptSize[0] = static_cast<uint32_t>(m_file.size());

    const int count = kParty + static_cast<int>(monsters.size());
    // Assigning can move the arrays, so the links between works and the save data's pointers are
    // set afterwards. References taken from Chr or Obj before another LoadScene must not be used
    // after it.
    m_chrWork.assign(count, ChrWork{});
    m_objectWork.assign(count, ObjectWork{});
    for (int i = 0; i < count; ++i) {
        ChrWork& chr = m_chrWork[i];
        ObjectWork& obj = m_objectWork[i];
        chr.m_nIndex = i;
        chr.m_fRadius = 0.5f;
        chr.m_fTouchRadius = 1.0f;
        obj.m_pChrWork = &chr;
        if (i > 0 && i < kParty) {
            chr.m_wFlags = ChrWork::kFlagOff;
            obj.m_wFlags = ObjectWork::kFlagNotInUse;
        }
    }
    m_chrWork[0].m_wFlags = ChrWork::kFlagPartySide;
    for (size_t k = 0; k < monsters.size(); ++k) {
        const MonsterDef def = ReadMonsterDef(m_g->m_Script.GetMonsterDef(static_cast<int>(k)));
        ChrWork& chr = m_chrWork[kParty + k];
        ObjectWork& obj = m_objectWork[kParty + k];
        chr.m_afPos[0] = static_cast<float>(def.m_nX) / 1000.0f;
        chr.m_afPos[1] = static_cast<float>(def.m_nY) / 1000.0f;
        chr.m_afPos[2] = static_cast<float>(def.m_nZ) / 1000.0f;
        chr.m_fFacing = def.m_wYaw;
        // Keeps the low 15 bits of the flags: 0x8001 becomes 0x0001.
        chr.m_wFlags = static_cast<uint16_t>(def.m_nChrFlags) & 0x7FFF;
        obj.m_fSpeed = 0.025f;
        obj.m_wFlags = ObjectWork::kFlagMonster;
        std::memcpy(obj.m_abMonster, m_g->m_Script.GetMonsterBattleSet(static_cast<int>(k)),
                    sizeof(obj.m_abMonster));
        obj.m_btSymbolState = 100;
    }
    CSSaveData& save = m_g->m_SaveData;
    save.m_ChrWork = m_chrWork.data();
    save.m_ObjectWork = m_objectWork.data();
    save.m_ChrWorkNum = count;
    save.m_ObjectWorkNum = count;
}

void SymbolSceneTest::PlaceLeader(float x, float y, float z, float yaw)
{
    ChrWork& leader = m_chrWork[0];
    leader.m_afPos[0] = x;
    leader.m_afPos[1] = y;
    leader.m_afPos[2] = z;
    leader.m_fFacing = yaw;
}

void SymbolSceneTest::Steps(int n, float stepMs)
{
    // The step length stays on the clock after the call. Only the symbols are updated, so the
    // leader stands where it was put unless a symbol's update moves it.
    m_g->m_Clock.m_fStep = stepMs;
    for (int i = 0; i < n; ++i) {
        m_g->UpdateMonsterSymbols();
    }
}
