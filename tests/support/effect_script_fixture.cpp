/*
 * Prepares a script scene whose effect files come from a temp folder, and runs short scripts in
 * it. SetUp enters the folder before starting the scene, and TearDown leaves it last, after
 * effects and map are released.
 */
#include "support/effect_script_fixture.h"

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "support/eff_writer.h"

void EffectScriptTest::SetUp()
{
    ASSERT_TRUE(m_temp.Enter());
    ScriptSceneTest::SetUp();
    ASSERT_EQ(NullGlobalTest::Start(), 1) << m_startLog;
    m_g->m_Window.SetDataRoot("./data/");
    m_fx = &m_g->m_EffectMngr;
    m_fx->ReleaseAll();
    m_fx->Init();
}

void EffectScriptTest::TearDown()
{
    // Either pointer can still be null when an assertion ended SetUp early.
    if (m_g != nullptr && m_fx != nullptr) {
        m_fx->ReleaseAll();
        m_fx->RunDeferredRelease();
        m_g->ReleaseMap(&m_g->m_Map);
    }
    ScriptSceneTest::TearDown();
    m_temp.Leave();
}

void EffectScriptTest::WriteEndlessEffect(const std::string& relative) const
{
    EffFileDesc endless;
    endless.tracks[0].life = 0;
    m_temp.WriteFile(relative, WriteEff(endless));
}

bool EffectScriptTest::Run(const std::string& code)
{
    // Clears the mark first, so a 1 left by an earlier run can't pass for success.
    m_g->m_SaveData.SetWork(5, 0);
    Load(0, {code + "\nset_work 5 [1]\nidle"});
    Start(1, 0, 0);
    Frame();
    return Work(5) == 1;
}
