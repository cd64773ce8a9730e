#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/cmodelnode.h"
#include "platform/cvertex.h"
#include "support/it3_writer.h"
#include "support/temp_root.h"
#include "support/texmgr_window.h"
#include "system/cclm_image.h"

// A texture manager on the null device with a data root whose model folder
// the test writes ".it3" files to, and a root node they load into.
class LoadIt3Test : public NullTexMgrWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes `writer`'s file as `name` in the model folder and loads it into
    // the root with the given pack options, keep-packs and on-memory words.
    int Load(const std::string& name, const It3Writer& writer, int32_t packOptions = 0,
             int32_t keepPacks = 0, int32_t onMemory = 0);
    static std::vector<uint8_t> Word(uint32_t value);
    // Writes the model as the only entry of a pack (packed or raw) and
    // mounts it whole in pack slot 0.
    void MountModelPack(const std::string& name, const It3Writer& writer, bool packed);

    // A triangle fan of `count` vertices whose values survive every encoding.
    static std::vector<CVertex> Vertices(int32_t count);
    static std::vector<uint32_t> Fan(int32_t count);

    TempRoot m_temp;
    std::vector<CCLmImage*> m_images;
    std::filesystem::path m_dir;
    CModelNode* m_root = nullptr;
};
