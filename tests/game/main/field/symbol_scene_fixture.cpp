#include "symbol_scene_fixture.h"

#include "game/main/cglobal.h"
#include "host/system/crt_rand.h"
#include "system/sintable.h"

namespace {

// The random draws seeded, 33 ms steps, no encounter, character 0 alone in
// the party at level 10.
void PrepareSymbols(CGlobal& g)
{
    InitAngleTables();
    CrtSrand(1);
    g.m_Clock.m_fStep = 33.0f;
    g.m_wEncountSymbol = CGlobal::kNoEncountSymbol;
    CSSaveData& save = g.m_SaveData;
    for (uint16_t& slot : save.m_Party) {
        slot = 255;
    }
    save.m_Party[0] = 0;
    save.m_PartyParam[0].m_wLevel = 10;
}

} // namespace

void SymbolSceneTest::SetUp()
{
    NullGlobalTest::SetUp();
    Make();
    PrepareSymbols(*m_g);
}

void SymbolSceneTest::TearDown()
{
    m_scene.Unbind(*m_g);
    NullGlobalTest::TearDown();
}

ScnMonsterSpec SymbolSceneTest::Monster(float x, float y, uint16_t yaw,
                                        const MonsterBehaviourSpec& behaviour)
{
    return SymbolScene::Monster(x, y, yaw, behaviour);
}

void SymbolSceneTest::LoadScene(const std::vector<ScnMonsterSpec>& monsters)
{
    m_scene.Load(*m_g, monsters);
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
    m_g->m_Clock.m_fStep = stepMs;
    for (int i = 0; i < n; ++i) {
        m_g->UpdateMonsterSymbols();
    }
}

void FieldSymbolTest::SetUp()
{
    MapTest::SetUp();
    sample_field::stOptions options;
    options.lowPlatform = true;
    WriteSampleField(options);
    ASSERT_EQ(LoadMap(), 0) << m_log;
    ASSERT_EQ(LoadPlacement(), 0) << m_log;
    ASSERT_EQ(Map().m_OPS.m_nObject, kLowPlatform + 1);
    PrepareSymbols(*m_g);
}

void FieldSymbolTest::TearDown()
{
    if (m_g != nullptr) {
        m_scene.Unbind(*m_g);
    }
    MapTest::TearDown();
}

void FieldSymbolTest::LoadScene(const std::vector<ScnMonsterSpec>& monsters)
{
    m_scene.Load(*m_g, monsters);
    Obj(0).m_wFlags = ObjectWork::kFlagOnObject;
}

void FieldSymbolTest::PlaceLeader(float x, float y, float z, float yaw, float speed)
{
    ChrWork& leader = Chr(0);
    leader.m_afPos[0] = x;
    leader.m_afPos[1] = y;
    leader.m_afPos[2] = z;
    leader.m_fFacing = yaw;
    Obj(0).m_fMoveYaw = yaw;
    Obj(0).m_fSpeed = speed;
    m_g->SelectWalkAnime(&Obj(0));
}

void FieldSymbolTest::Step()
{
    if (Obj(0).m_fSpeed > 0.0f) {
        m_g->MoveChrForward(&Obj(0), 0);
    }
    m_g->UpdateMonsterSymbols();
    m_g->UpdateChrGround(&Chr(0), 0, 0);
}
