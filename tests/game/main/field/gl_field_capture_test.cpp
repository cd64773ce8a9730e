#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/menu/gl_capture.h"
#include "gl_field_fixture.h"
#include "graphics/cmodelnode.h"
#include "support/itc_writer.h"
#include "support/pixel565.h"
#include "support/texture_writer.h"
#include "system/cmatrix.h"

namespace {

// Top view: 20 window pixels a unit, the origin at the window's centre.
constexpr float kPixelsPerUnit = 20.0f;

// The window pixel under the world point (x, y) of the top view.
uint16_t TopAt(const std::vector<uint16_t>& frame, float x, float y)
{
    const auto px = static_cast<int32_t>(gl_capture::kWidth / 2 + kPixelsPerUnit * x);
    const auto py = static_cast<int32_t>(gl_capture::kHeight / 2 - kPixelsPerUnit * y);
    return frame[static_cast<size_t>(py) * gl_capture::kSide + px];
}

// The sample field drawn with the camera's matrices set by the test.
class GlFieldCapture : public GlFieldTest {
protected:
    void SetUp() override
    {
        GlFieldTest::SetUp();
        ASSERT_TRUE(LoadField(sample_field::stOptions{}));
        TopView();
        m_g->UpdateMapModel(&m_g->m_Map);
    }

    // Straight down at the origin, orthographic: x and y at kPixelsPerUnit,
    // height z from 10 (depth 0) to -10 (depth 1).
    void TopView()
    {
        CCamera& camera = m_g->m_Camera;
        camera.m_mView.SetIdentity();
        CMatrix projection = MakeScaleMatrix(kPixelsPerUnit * 2.0f / gl_capture::kWidth,
                                             kPixelsPerUnit * 2.0f / gl_capture::kHeight, -0.05f);
        projection.m[3][2] = 0.5f;
        camera.m_mProjection = projection;
        camera.m_mViewProj = camera.m_mView.Multiply(projection);
        camera.m_vEye.Set3(0.0f, 0.0f, 10.0f);
        camera.m_vLookAt.Set3(0.0f, 0.0f, 0.0f);
    }
};

TEST_F(GlFieldCapture, MarkerAndFloorShowTheirColoursAtTheMapColour)
{
    struct stCase {
        float mapColour;
        float scale;
    };
    for (const stCase& c : {stCase{1.0f, 1.0f}, stCase{0.5f, 0.5f}}) {
        SCOPED_TRACE(c.mapColour);
        m_g->SetMapColor(&m_g->m_Map, 0, c.mapColour, c.mapColour, c.mapColour, 1.0f);
        const std::vector<uint16_t> frame = Frame();
        EXPECT_TRUE(Shows565(TopAt(frame, 0.5f, 0.5f), sample_field::kMarkerRgb, c.scale))
            << std::hex << TopAt(frame, 0.5f, 0.5f);
        EXPECT_TRUE(Shows565(TopAt(frame, 5.0f, -5.0f), sample_field::kFloorRgb, c.scale))
            << std::hex << TopAt(frame, 5.0f, -5.0f);
    }
}

// A character chip: one opaque white frame drawn in the colour of the
// call, standing over the floor (its quad scaled by 4 at z 1).
TEST_F(GlFieldCapture, ACharacterChipShowsTheColourOfItsCall)
{
    constexpr int kId = 0x100;
    constexpr uint32_t kChipRgb = 0x20C040;
    TexturePicture picture;
    picture.width = 16;
    picture.height = 16;
    picture.indices.assign(16 * 16, 0);
    picture.palette[0] = picture.palette[1] = picture.palette[2] = picture.palette[3] = 255;
    ItcSpec spec;
    spec.frames.push_back({0, WriteItp(1000, picture), {0.0f, 0.0f, -1.0f, -1.0f}});
    m_temp.WriteFile(std::string("data/chr/") + CGlobal::GetChrTexName(kId) + ".itc",
                     WriteItc(spec));
    ASSERT_EQ(m_g->LoadChrTex(kId, 0, nullptr, 0), 1);
    const int16_t texture = m_g->GetChrTex(kId, 0, 0, 0, nullptr);
    ASSERT_GE(texture, 0);

    CMatrix world = MakeScaleMatrix(4.0f, 4.0f, 4.0f);
    world.SetTranslation(CVector(-6.0f, 6.0f, 1.0f));
    const CCamera& camera = m_g->m_Camera;
    const std::vector<uint16_t> frame = Frame([&] {
        EXPECT_EQ(m_g->DrawChrTexColor(texture, world, camera.m_mView, camera.m_mProjection,
                                       0xFF000000u | kChipRgb, 0, 0, 0, 0, -1.0f, 1),
                  1);
    });
    // The quad spans x -8 to -4 and y 6 to 9.9.
    EXPECT_TRUE(Shows565(TopAt(frame, -6.0f, 8.0f), kChipRgb))
        << std::hex << TopAt(frame, -6.0f, 8.0f);
    EXPECT_TRUE(Shows565(TopAt(frame, -6.0f, 5.0f), sample_field::kFloorRgb))
        << std::hex << TopAt(frame, -6.0f, 5.0f);
    m_g->ReleaseChrTex(0);
}

// The door (its leaf x 8 to 12, y -2 to 2) slides its leaf along y as its
// animation plays: after 30 steps of 33 ms it stands at frame 29.7.
TEST_F(GlFieldCapture, TheDoorsPixelsMoveWhileItsAnimationPlays)
{
    const std::string path = m_g->m_Window.MakeDataPath(sample_field::kPlacementName);
    ASSERT_EQ(m_g->LoadOPS2(&m_g->m_Map.m_OPS, path.c_str()), 0);
    ASSERT_GT(m_g->m_Map.m_OPS.m_nObject, 0);
    m_g->UpdateMapModel(&m_g->m_Map);
    const float x = sample_field::kDoorX;
    const float moved = sample_field::kDoorSlidePerFrame * 29.7f;
    std::vector<uint16_t> frame = Frame();
    EXPECT_TRUE(Shows565(TopAt(frame, x, 0.0f), sample_field::kDoorRgb))
        << std::hex << TopAt(frame, x, 0.0f);
    EXPECT_TRUE(Shows565(TopAt(frame, x, moved), sample_field::kFloorRgb))
        << std::hex << TopAt(frame, x, moved);

    m_g->PlayMapObjForward(0);
    for (int step = 0; step < 30; ++step) {
        m_g->UpdateMapModel(&m_g->m_Map);
    }
    ASSERT_EQ(m_g->m_Map.m_OPS.m_pObject[0].m_fAlpha, 1.0f);
    frame = Frame();
    EXPECT_TRUE(Shows565(TopAt(frame, x, 0.0f), sample_field::kFloorRgb))
        << std::hex << TopAt(frame, x, 0.0f);
    EXPECT_TRUE(Shows565(TopAt(frame, x, moved), sample_field::kDoorRgb))
        << std::hex << TopAt(frame, x, moved);
    // The leaf stands between its places of frames 29 and 30.
    EXPECT_TRUE(Shows565(TopAt(frame, x, moved + 1.5f), sample_field::kDoorRgb));
    EXPECT_TRUE(Shows565(TopAt(frame, x, moved + 2.5f), sample_field::kFloorRgb));
}

// The door's leaf is a block standing on the floor, from the floor up to
// the objects' top where the characters bump it: a square raised alone to
// that height hides the bodies of the figures behind it and under it as if
// it were drawn over them.
TEST_F(GlFieldCapture, TheDoorsLeafStandsOnTheFloor)
{
    const std::string path = m_g->m_Window.MakeDataPath(sample_field::kPlacementName);
    ASSERT_EQ(m_g->LoadOPS2(&m_g->m_Map.m_OPS, path.c_str()), 0);
    ASSERT_GT(m_g->m_Map.m_OPS.m_nObject, 0);
    CModelNode* root = m_g->m_Map.m_OPS.m_pObject[0].m_pModel;
    ASSERT_NE(root, nullptr);
    const CModelNode* leaf = root->Find("leaf", 0);
    ASSERT_NE(leaf, nullptr);
    EXPECT_FLOAT_EQ(leaf->m_box[0].z, 0.0f) << "the leaf reaches the floor";
    EXPECT_FLOAT_EQ(leaf->m_box[1].z, 1.0f) << "up to where the characters bump it";
}

// The minimap node (render type 55 after the load) is the minimap's model,
// not field scenery: hidden in the file, it is left out of the map's draw
// list, yet keeps its geometry, so the minimap's own draw of the node (the
// flag cleared meanwhile) shows it, in its own floor colour over the
// floor.
TEST_F(GlFieldCapture, TheMinimapNodeDrawsOnlyThroughItsOwnDraw)
{
    CModelNode* node = m_g->m_Map.m_pMapNode;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_rendertype, 55);
    std::vector<uint16_t> frame = Frame();
    EXPECT_TRUE(Shows565(TopAt(frame, 5.0f, -5.0f), sample_field::kFloorRgb))
        << std::hex << TopAt(frame, 5.0f, -5.0f);

    const CCamera& camera = m_g->m_Camera;
    frame = Frame([&] {
        node->ClearFlags(CModelNode::kFlagHidden);
        EXPECT_EQ(node->Draw(m_g->m_mIdentity, camera.m_mView, camera.m_mProjection, nullptr, -1,
                             nullptr, nullptr, -1, -1, nullptr),
                  1);
        node->SetFlags(CModelNode::kFlagHidden);
    });
    EXPECT_TRUE(Shows565(TopAt(frame, 5.0f, -5.0f), sample_field::kMinimapFloorRgb))
        << std::hex << TopAt(frame, 5.0f, -5.0f);
}

} // namespace
