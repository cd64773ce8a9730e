#include "game/main/effect/effect_fixture.h"

#include "support/it3_writer.h"
#include "support/texture_writer.h"
#include "system/cpu.h"
#include "system/csafefile.h"

int LiveBlocks()
{
    int count = 0;
    for (void* block : CPU::sm_tagptr) {
        count += block != nullptr ? 1 : 0;
    }
    return count;
}

void EffectTest::SetUp()
{
    ASSERT_TRUE(m_temp.Enter());
    NullGlobalTest::SetUp();
    Make();
    ASSERT_EQ(Start(), 1) << m_startLog;
    m_g->m_Window.SetDataRoot("./data/");
    m_mngr = &m_g->m_EffectMngr;
    m_mngr->ReleaseAll();
    m_mngr->Init();
}

void EffectTest::TearDown()
{
    m_mngr->ReleaseAll();
    m_mngr->RunDeferredRelease();
    for (CCLmImage* image : m_images) {
        CSafeFile::SetCCLm(nullptr, 0);
        CSafeFile::DeleteCCLm(image);
    }
    NullGlobalTest::TearDown();
    m_temp.Leave();
}

void EffectTest::WriteEffect(const std::string& name, const EffFileDesc& desc)
{
    m_temp.WriteFile("data/effect/eff/" + name, WriteEff(desc));
}

void EffectTest::WriteFamily()
{
    EffFileDesc a;
    a.textures[0] = "spark";
    a.subEffects = {"eff_b.eff", "eff_c.eff"};
    a.tracks[0].uv = {0, 0, 0.5f, 1};
    a.tracks[1].polyType = 10;
    a.tracks[1].name = "sword";
    a.tracks[1].seId = 5;
    WriteEffect("eff_a.eff", a);
    EffFileDesc sub;
    sub.tracks[0].renderFlags = 0x1;
    WriteEffect("eff_b.eff", sub);
    WriteEffect("eff_c.eff", sub);
    m_temp.WriteFile("data/effect/texture/spark.itp",
                     WriteItp(1004, MakeTexturePicture(64, 32, 4, false)));
    It3Writer model;
    model.Info("root");
    m_temp.WriteFile("data/effect/object/sword.it3",
                     std::string(model.Bytes().begin(), model.Bytes().end()));
}

EffData* EffectTest::LoadPlain(const std::string& name)
{
    EffData* def = nullptr;
    EXPECT_EQ(m_mngr->LoadFromEffectDir(&def, ("eff/" + name).c_str(), 0, 0, 0), 1);
    return def;
}
