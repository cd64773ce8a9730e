/*
 * Gives each test a temporary data root, writes models there as loose files or as a mounted pack,
 * and loads loose ones under a single root node. SetUp enters the temporary root before the base
 * fixture starts, and TearDown leaves it last, after the nodes, pack slots and images are gone.
 */
#include "support/load_it3_fixture.h"

#include <fstream>

#include "graphics/it3_reader.h"
#include "support/cclm_builder.h"
#include "system/csafefile.h"

void LoadIt3Test::SetUp()
{
    ASSERT_TRUE(m_temp.Enter());
    NullTexMgrWindowTest::SetUp();
    m_dir = std::filesystem::path(m_temp.m_dataDir) / "model";
    std::filesystem::create_directories(m_dir);
    m_window->SetModelDir("./data/model/");
    m_root = NewModelNode("root");
}

void LoadIt3Test::TearDown()
{
    m_root->Release(1);
    DeleteModelNode(m_root);
    // All slots are emptied before the images are deleted, so no slot is left pointing at a freed
    // image.
    for (int slot = 0; slot < kCCLmSlots; ++slot) {
        CSafeFile::SetCCLm(nullptr, slot);
    }
    for (CCLmImage* image : m_images) {
        CSafeFile::DeleteCCLm(image);
    }
    NullTexMgrWindowTest::TearDown();
    m_temp.Leave();
}

int LoadIt3Test::Load(const std::string& name, const It3Writer& writer, int32_t packOptions,
                      int32_t keepPacks, int32_t onMemory)
{
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before LoadIt3 opens it.
    std::ofstream(m_dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(writer.Bytes().data()),
               static_cast<std::streamsize>(writer.Bytes().size()));
    return LoadIt3(m_root, name.c_str(), 0, packOptions, 0, 0, keepPacks, onMemory, 0);
}

std::vector<uint8_t> LoadIt3Test::Word(uint32_t value)
{
    std::vector<uint8_t> p;
    It3Writer::Put32(p, value);
    return p;
}

void LoadIt3Test::MountModelPack(const std::string& name, const It3Writer& writer, bool packed)
{
    const std::string bytes(writer.Bytes().begin(), writer.Bytes().end());
    CCLmBuilder pack;
    if (packed) {
        pack.Packed(name, bytes);
    } else {
        pack.Raw(name, bytes);
    }
    m_temp.WriteFile("data/model.bcc", pack.Build());
    CCLmImage* image = CSafeFile::LoadCCLm("data/model.bcc", 0, nullptr);
    ASSERT_NE(image, nullptr);
    // Recorded before the mount is checked, so TearDown deletes the image even when that check
    // fails.
    m_images.push_back(image);
    ASSERT_EQ(CSafeFile::SetCCLm(image, 0), 1);
}

std::vector<CVertex> LoadIt3Test::Vertices(int32_t count)
{
    std::vector<CVertex> v(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto f = static_cast<float>(i);
        v[i].m_pos.Set4(f, f * 0.5f, -f, 1.0f);
        // Components are whole steps of 1/127, or 1/255 for the colour's last one, so they fit
        // byte encodings: vertex 150 gets 50/127 here.
        v[i].m_normal.Set4(static_cast<float>(i % 100) / 127.0f, 0.0f, -1.0f, 1.0f);
        v[i].m_color.Set4(1.0f, static_cast<float>(-i % 50) / 127.0f, 0.0f, 51.0f / 255.0f);
        v[i].m_uv.Set4(f * 0.25f, 1.0f - f, 0.0f, 0.0f);
        v[i].m_color2.Set4(0.0f, 0.0f, 1.0f, 1.0f);
        v[i].m_bone.Set4(3.0f, 6.0f, 0.0f, 0.0f);
        v[i].m_weight.Set4(0.5f, 0.5f, 0.0f, 0.0f);
    }
    return v;
}

std::vector<uint32_t> LoadIt3Test::Fan(int32_t count)
{
    std::vector<uint32_t> x;
    for (int32_t i = 1; i + 1 < count; ++i) {
        // Every triangle shares vertex 0: a count of 5 gives (0,1,2), (0,2,3), (0,3,4), and a
        // count below 3 gives none.
        x.insert(x.end(), {0u, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
    }
    return x;
}
