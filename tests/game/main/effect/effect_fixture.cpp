/*
 * Prepares the conditions the effect tests run under and the files they load. SetUp enters a temp
 * root, starts the global object there and leaves its effect manager empty; TearDown releases the
 * effects, unmounts the packs and then stops the rest. WriteFamily and ExpectFamilyLoaded belong
 * together, since the second checks what the first wrote, and MountFamilyPack needs the files of
 * WriteFamily to be there.
 */
#include "game/main/effect/effect_fixture.h"

#include <filesystem>

#include "support/cclm_builder.h"
#include "support/eps_writer.h"
#include "support/it3_writer.h"
#include "support/texture_writer.h"
#include "system/cpu.h"
#include "system/csafefile.h"

// Counts the used entries of the arena's block table. Tests compare two counts, so blocks held by
// the started global object cancel out.
int LiveBlocks()
{
    int count = 0;
    for (void* block : CPU::sm_tagptr) {
        count += block != nullptr ? 1 : 0;
    }
    return count;
}

void ExpectFamilyLoaded(EffData* a)
{
    // A failed assertion leaves this helper but not the test that called it, which goes on with
    // its next line.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_wState, EffData::kLoaded);
    EXPECT_GE(a->m_anTexId[0], 0);
    EXPECT_EQ(a->m_anTexId[1], -1);
    ASSERT_NE(a->m_apPart[1], nullptr);
    EXPECT_NE(a->m_apPart[1]->m_pModel, nullptr);
    EXPECT_EQ(a->m_apPart[1]->m_bHasBones, 0);
    ASSERT_NE(a->m_apSub[0], nullptr);
    ASSERT_NE(a->m_apSub[1], nullptr);
    EXPECT_STREQ(a->m_apSub[0]->m_szPath, "eff/eff_b.eff");
    EXPECT_EQ(a->m_apSub[1]->m_wState, EffData::kLoaded);
}

void EffectTest::SetUp()
{
    // Comes before the start because the data paths are relative to the current folder.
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
    // The effects go before the packs and the global object, and the deferred list is run because
    // ReleaseAll leaves textures and models waiting on it.
    m_mngr->ReleaseAll();
    m_mngr->RunDeferredRelease();
    for (CCLmImage* image : m_images) {
        // The slot is cleared before the image is deleted, or it would point at freed memory.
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

void EffectTest::WriteFirePlacement(std::array<float, 3> pos, uint16_t flags)
{
    EffFileDesc fire;
    fire.tracks[0].life = 0;
    m_temp.WriteFile("data/effect/map/fire.eff", WriteEff(fire));
    m_temp.WriteFile("data/effect/eps/test.eps",
                     WriteEps({{"fire.eff", pos, {0, 0, 0}, {1, 1, 1}, flags}}));
}

void EffectTest::WriteFamily()
{
    EffFileDesc a;
    a.textures[0] = "spark";
    a.subEffects = {"eff_b.eff", "eff_c.eff"};
    a.tracks[0].uv = {0, 0, 0.5f, 1};
    a.tracks[1].polyType = 10;
    // The track's name selects the model file, "sword.it3" below, as the texture name selects
    // "spark.itp".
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

void EffectTest::MountFamilyPack()
{
    CCLmBuilder pack;
    for (const char* name : {"eff_a.eff", "eff_b.eff", "eff_c.eff"}) {
        // Entries go in under their bare file names, without the folder they came from.
        pack.Raw(name, m_temp.ReadFile(std::string("data/effect/eff/") + name));
    }
    pack.Raw("spark.itp", m_temp.ReadFile("data/effect/texture/spark.itp"));
    pack.Raw("sword.it3", m_temp.ReadFile("data/effect/object/sword.it3"));
    m_temp.WriteFile("data/eff.bcc", pack.Build());
    // Done once the pack is written, so later reads cannot fall back on loose files.
    std::filesystem::remove_all(m_temp.m_dataDir + "/effect");
    CCLmImage* image = CSafeFile::LoadCCLm("data/eff.bcc", 0, nullptr);
    ASSERT_NE(image, nullptr);
    // Recorded before the mount is checked, so TearDown frees the image even if mounting fails.
    m_images.push_back(image);
    ASSERT_EQ(CSafeFile::SetCCLm(image, 0), 1);
}

EffData* EffectTest::LoadPlain(const std::string& name)
{
    EffData* def = nullptr;
    // An assertion that returns is not possible in a function with a result, so a failed load is
    // reported and the caller still gets whatever handle was set, possibly null.
    EXPECT_EQ(m_mngr->LoadFromEffectDir(&def, ("eff/" + name).c_str(), 0, 0, 0), 1);
    return def;
}
