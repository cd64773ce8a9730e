#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "support/eff_writer.h"
#include "support/null_global_fixture.h"
#include "support/temp_root.h"
#include "system/cclm_image.h"

// Blocks the arena holds.
int LiveBlocks();

// A of WriteFamily loaded whole: its texture, its model, B and C.
void ExpectFamilyLoaded(EffData* a);

// The started global object in a temp root, its effect manager emptied of
// the system effects start-up could not find.
class EffectTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "data/effect/eff/<name>".
    void WriteEffect(const std::string& name, const EffFileDesc& desc);
    // A: a textured quad track and a model track with sound 5; sub-effects
    // B and C. Its texture and model files, B and C beside it.
    void WriteFamily();
    // Moves the family's files into a pack mounted in memory in slot 0; no
    // loose effect, texture or model file is left.
    void MountFamilyPack();
    // Writes the endless one-quad "map/fire.eff" and "eps/test.eps" placing
    // it once at `pos` with `flags`.
    void WriteFirePlacement(std::array<float, 3> pos, uint16_t flags);
    // Loads "eff/<name>" without objects; the definition.
    EffData* LoadPlain(const std::string& name);

    TempRoot m_temp;
    CEffectMngr* m_mngr = nullptr;
    std::vector<CCLmImage*> m_images;
};
