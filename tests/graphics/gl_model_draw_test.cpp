#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/cmodelnode.h"
#include "graphics/it3_reader.h"
#include "graphics/key_tcb.h"
#include "graphics/model_draw_list.h"
#include "support/it3_chunk_builders.h"
#include "support/it3_motion_writer.h"
#include "support/pixel565.h"
#include "support/texture_files_fixture.h"
#include "support/texture_writer.h"

namespace {

constexpr int32_t kWidth = 960;
constexpr int32_t kHeight = 544;
constexpr int32_t kSide = 1024; // the capture's row length
constexpr uint32_t kStatic = 0xE04020;
constexpr uint32_t kArm = 0x20A0E0;

stIt3Key Key(int32_t time, float x, float y = 0.0f, float z = 0.0f, float w = 0.0f)
{
    stIt3Key k;
    k.time = time;
    k.value.Set4(x, y, z, w);
    k.flags = kKeyLinear;
    return k;
}

// 16 x 16: the left half the static quad's colour, the right half the arm's.
std::string TwoColourTexture()
{
    TexturePicture picture;
    picture.width = 16;
    picture.height = 16;
    for (int32_t i = 0; i < 2; ++i) {
        const uint32_t c = i == 0 ? kStatic : kArm;
        picture.palette[i * 4] = static_cast<uint8_t>(c >> 16);
        picture.palette[i * 4 + 1] = static_cast<uint8_t>(c >> 8);
        picture.palette[i * 4 + 2] = static_cast<uint8_t>(c);
        picture.palette[i * 4 + 3] = 255;
    }
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            picture.indices.push_back(x < 8 ? 0 : 1);
        }
    }
    return WriteItp(1004, picture);
}

// A Bip01 chain whose arm turns by 1 rad about z over "wave" (frames 10 to
// 70) and a skinned mesh with two quads, one on Bip01 and one on the arm,
// textured from the embedded picture (one half each) with render type 0.
// Vertex bone words are the shader's register offsets, 3 + 3 x palette
// slot; the arm's corner (1, 3) leans 0.75 on the arm.
It3Writer Model()
{
    It3Writer w;
    WriteNodeInfo(w, "root", MakeIdentityMatrix());
    w.Children({"Bip01", "skin"});
    WriteFrameControllerPlug(w, {{"idle", 0, 10}, {"wave", 10, 70}}, {"idle"}, 0x3);
    std::vector<uint8_t> texture;
    It3Writer::PutName(texture, "quads", 36);
    const std::string image = TwoColourTexture();
    texture.insert(texture.end(), image.begin(), image.end());
    w.Chunk("TEXI", texture);
    WriteNodeInfo(w, "Bip01", MakeTranslateMatrix(0.0f, 0.0f, 1.0f));
    w.Children({"Bip01 Arm"});
    WriteNodeInfo(w, "Bip01 Arm", MakeTranslateMatrix(0.0f, 2.0f, 0.0f),
                  CModelNode::kFlagAnimated);
    It3Tracks turn;
    turn[1] = {Key(10, 0, 0, 0, 1), Key(70, 0, 0, std::sin(0.5f), std::cos(0.5f))};
    turn[0] = {Key(10, 0, 2, 0), Key(70, 0, 2, 0)};
    WriteKeyTracks(w, "KAN6", turn);
    WriteNodeInfo(w, "skin", MakeTranslateMatrix(0.0f, 0.0f, 1.0f));
    w.Chunk("RTYP", it3chunk::RenderType(0));
    CMaterial material;
    material.InitFlags();
    std::strcpy(material.m_tex1, "quads");
    w.Chunk("MAT3", it3chunk::Materials({material}, false));
    WriteSkinnedPacks(w, {TwoSkinnedQuads(3.0f, 6.0f)});
    WriteBoneSet(w, "Bip01_Body", {"Bip01", "Bip01 Arm"}, {"Bip01"});
    return w;
}

// The model loaded from a pack, prepared, playing "wave", drawn on the
// OpenGL device with an orthographic projection of a fifth of the units.
class GlModelDraw : public TextureFilesTest {
protected:
    void SetUp() override
    {
        StartFiles(kWidth, kHeight, HostMakeDevice(HostDeviceBackend::Gl));
        m_window->SetModelDir("data/model/");
        CCLmBuilder pack;
        const It3Writer model = Model();
        pack.Raw("skel.it3", std::string(model.Bytes().begin(), model.Bytes().end()));
        MountPack(pack);
        m_root = NewModelNode("root");
        ASSERT_EQ(LoadIt3(m_root, "skel.it3", 0, 0, 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(m_root->SetupHierarchy(), 1);
        m_root->PrepareMeshParts(1, 0, 0);
        ASSERT_EQ(m_root->BuildNodeLists(nullptr, 0, 0, 0), 1);
        m_root->ClearFlags2(CModelNode::kFlag2Static);
        m_root->PlayAnimeKey("wave", 0, 0);
        m_skin = m_root->Find("skin", 0);
        ASSERT_NE(m_skin, nullptr);
        ResetModelDrawList();
    }
    void TearDown() override
    {
        ResetModelDrawList();
        if (m_root != nullptr) {
            m_root->Release(1);
            DeleteModelNode(m_root);
        }
        TextureFilesTest::TearDown();
    }

    // One frame at `time`: the tree drawn with `colour`, then the draw list
    // of `layer` when it is not negative.
    std::vector<uint16_t> DrawAt(float time, const CVector& colour, int32_t layer = -1)
    {
        m_root->UpdateTree(MakeIdentityMatrix(), nullptr, nullptr, time, nullptr, 0);
        const CMatrix identity = MakeIdentityMatrix();
        const CMatrix projection = MakeScaleMatrix(0.2f, 0.2f, 0.1f);
        Frame([&] { m_window->SetGuState(4, 0x000000, 0); },
              [&] {
                  m_window->SetGuState(10, 1, 0); // no culling
                  ResetModelDrawList();
                  m_root->Draw(identity, identity, projection, nullptr, -1, &colour, nullptr, -1,
                               -1, nullptr);
                  if (layer >= 0) {
                      DrawModelDrawList(identity, identity, projection, nullptr, layer);
                  }
              });
        std::vector<uint16_t> pixels(static_cast<size_t>(kSide) * kSide);
        EXPECT_EQ(m_window->CaptureScreen(pixels.data(), 512, 272, 512, 272, 0, 0), 1);
        return pixels;
    }
    // The pixel under the model point (x, y).
    static uint16_t At(const std::vector<uint16_t>& frame, float x, float y)
    {
        const auto px = static_cast<int32_t>(480.0f + 96.0f * x);
        const auto py = static_cast<int32_t>(272.0f - 54.4f * y);
        return frame[static_cast<size_t>(py) * kSide + px];
    }

    CModelNode* m_root = nullptr;
    CModelNode* m_skin = nullptr;
};

// A point of the arm quad at rest (rx, ry from its joint) turned by the
// arm's angle at `time`.
CVector Turned(float rx, float ry, float time)
{
    const float a = (time <= 10.0f ? 0.0f : (time - 10.0f) / 60.0f);
    const float c = std::cos(a);
    const float s = std::sin(a);
    return CVector(rx * c + ry * s, 2.0f - rx * s + ry * c, 1.0f, 1.0f);
}

TEST_F(GlModelDraw, SkinnedQuadsShowTheirTexelsAndTheArmTurns)
{
    const CVector white(1, 1, 1, 1);
    const std::vector<uint16_t> first = DrawAt(0.0f, white);
    EXPECT_TRUE(Shows565(At(first, 0.0f, 0.5f), kStatic, 1.0f));
    EXPECT_TRUE(Shows565(At(first, -0.8f, 0.1f), kStatic, 1.0f));
    EXPECT_TRUE(Shows565(At(first, 0.0f, 2.5f), kArm, 1.0f));
    EXPECT_TRUE(Shows565(At(first, 0.9f, 2.9f), kArm, 1.0f));
    EXPECT_EQ(At(first, 0.0f, 1.5f), 0) << "between the quads";
    EXPECT_EQ(At(first, 1.5f, 0.5f), 0) << "beside the static quad";
    const CVector swung = Turned(0.9f, 0.1f, 40.0f);
    EXPECT_EQ(At(first, swung.x, swung.y), 0);

    // Frame 40: the arm has turned by half a radian, the static quad stays.
    const std::vector<uint16_t> later = DrawAt(30.0f, white);
    EXPECT_TRUE(Shows565(At(later, 0.0f, 0.5f), kStatic, 1.0f));
    EXPECT_TRUE(Shows565(At(later, -0.8f, 0.1f), kStatic, 1.0f));
    EXPECT_TRUE(Shows565(At(later, swung.x, swung.y), kArm, 1.0f)) << "the turned arm";
    const CVector middle = Turned(0.0f, 0.5f, 40.0f);
    EXPECT_TRUE(Shows565(At(later, middle.x, middle.y), kArm, 1.0f));
    EXPECT_EQ(At(later, 0.9f, 2.9f), 0) << "where the arm was";
}

TEST_F(GlModelDraw, HalfMultiplierHalvesTheColour)
{
    const std::vector<uint16_t> half = DrawAt(0.0f, CVector(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(Shows565(At(half, 0.0f, 0.5f), kStatic, 0.5f));
    EXPECT_TRUE(Shows565(At(half, 0.0f, 2.5f), kArm, 0.5f));
}

TEST_F(GlModelDraw, DeferredCopyAppearsWithItsLayer)
{
    m_skin->m_flags |= CModelNode::kFlagDeferred;
    m_skin->m_group = 0x105;
    const CVector white(1, 1, 1, 1);
    EXPECT_EQ(At(DrawAt(0.0f, white), 0.0f, 0.5f), 0);
    EXPECT_EQ(At(DrawAt(0.0f, white, 4), 0.0f, 0.5f), 0);
    const std::vector<uint16_t> drawn = DrawAt(0.0f, white, 5);
    EXPECT_TRUE(Shows565(At(drawn, 0.0f, 0.5f), kStatic, 1.0f));
    EXPECT_TRUE(Shows565(At(drawn, 0.0f, 2.5f), kArm, 1.0f));
}

} // namespace
