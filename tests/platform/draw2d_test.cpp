/*
 * Checks the commands recorded by 2D sprites, by transformed polygons and by the wire shapes. Each
 * test draws into list 1, opened in SetUp, then reads the list back: OfKind returns the commands
 * of one kind recorded so far, and LastDraw the vertices of the latest 2D draw. Nothing has to
 * reach the device for these checks. Because OfKind covers the whole open list, earlier draws in a
 * test count towards its sizes and indices.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/texmgr_window.h"
#include "platform/cvertex.h"
#include "platform/cdxtexture.h"
#include "platform/polygon_draw.h"
#include "system/vertex2d.h"

namespace {

// Builds a vertex from a colour written as red, green, blue, alpha from the top byte down.
// Positions are in virtual screen pixels, and a larger z is nearer.
stVertexUVCS Uv(float u, float v, int16_t x, int16_t y, uint16_t z, uint32_t rgba = 0xFFFFFFFF)
{
    stVertexUVCS vertex{};
    vertex.u = u;
    vertex.v = v;
    vertex.r = static_cast<uint8_t>(rgba >> 24);
    vertex.g = static_cast<uint8_t>(rgba >> 16);
    vertex.b = static_cast<uint8_t>(rgba >> 8);
    vertex.a = static_cast<uint8_t>(rgba);
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    return vertex;
}

// A 960 x 544 window: twice the virtual screen.
class Draw2DTest : public TexMgrWindowTest {
protected:
    void SetUp() override
    {
        // Both scale factors are 2, so expected window positions are double the ones given.
        Start(960, 544);
        int32_t slot = m_texMgr.CreateTexture("picture", 128, 64, nullptr, nullptr, 0);
        m_texture = m_texMgr.GetTexture(slot);
        ASSERT_NE(m_texture, nullptr);
        m_window->SetGuState(18, 0, 0);
    }

    void TearDown() override
    {
        // Submits and closes the list while the texture and the window still exist; the base class
        // takes them down afterwards.
        m_window->SetGuState(20, 0, 0);
        m_window->SetGuState(22, 0, 0);
        TexMgrWindowTest::TearDown();
    }

    CDxTexture* m_texture = nullptr;
};

TEST_F(Draw2DTest, ASpriteCoversItsCornersScaledToTheWindow)
{
    // Two opposite corners describe the sprite. Depth and colour come from the second vertex, so
    // the first one is given different values on purpose.
    const stVertexUVCS pair[2] = {Uv(0, 0, 10, 20, 0xFFFF), Uv(64, 32, 110, 70, 0, 0x10203080)};
    EXPECT_EQ(m_texture->DrawArray(pair, 1, 0, 2, 1), 1);
    std::vector<stCueCommand> draws = OfKind(13);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].w[0], HostPrim::TriangleList);
    EXPECT_EQ(CueInt(draws[0].w[1]), 2) << "two triangles a sprite";
    std::vector<DeviceVertex2D> vertices = LastDraw();
    ASSERT_EQ(vertices.size(), 6u);
    // Two triangles that share the diagonal from bottom left to top right. Position 110, 70
    // doubles to 220, 140, and 32 of 64 texels give v = 0.5.
    const float corners[6][4] = {{20, 40, 0, 0},         {220, 40, 0.5f, 0}, {20, 140, 0, 0.5f},
                                 {220, 140, 0.5f, 0.5f}, {20, 140, 0, 0.5f}, {220, 40, 0.5f, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].x, corners[i][0]) << i;
        EXPECT_EQ(vertices[i].y, corners[i][1]) << i;
        EXPECT_EQ(vertices[i].u, corners[i][2]) << i << ": 64 texels of 128 are a half";
        EXPECT_EQ(vertices[i].v, corners[i][3]) << i;
        EXPECT_EQ(vertices[i].z, 1.0f) << i << ": the second vertex's depth 0 is the farthest";
        EXPECT_EQ(vertices[i].rhw, 1.0f);
        EXPECT_EQ(vertices[i].diffuse, 0x80102030u) << i << ": alpha, red, green, blue";
        EXPECT_EQ(vertices[i].specular, 0u);
    }
    std::vector<stCueCommand> binds = OfKind(3);
    ASSERT_EQ(binds.size(), 1u) << "the texture is bound through its pool copy";
    std::vector<stCueCommand> formats = OfKind(15);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].w[0], 0x1C4u);
}

TEST_F(Draw2DTest, PrimitiveKindsReadTheirVertexCounts)
{
    // The third argument of each draw is a primitive count, and the kind decides how many vertices
    // are read: n primitives take 3n for a triangle list, n + 2 for a strip or fan, 2n for a line
    // list and n + 1 for a line strip.
    struct Case {
        int32_t kind;
        uint32_t type;
        int32_t primitives;
        size_t vertices;
    };
    const Case cases[] = {
        {0, HostPrim::TriangleList, 3, 9}, {1, HostPrim::TriangleStrip, 3, 5},
        {3, HostPrim::TriangleFan, 3, 5},  {4, HostPrim::LineList, 3, 6},
        {5, HostPrim::LineStrip, 3, 4},
    };
    // Nine is the most that any kind reads here, for three separate triangles.
    std::vector<stVertexUVCS> vertices(9, Uv(2, 3, 1, 1, 0xFFFF));
    // Only the first vertex has depth 0, so each draw shows both ends of the depth range.
    vertices[0] = Uv(2, 3, 1, 1, 0);
    std::vector<stVertexCS> plain(9, stVertexCS{1, 2, 3, 4, 5, 6, 0xFFFF, {}});
    for (const Case& c : cases) {
        EXPECT_EQ(m_texture->DrawArray(vertices.data(), 3, 0, c.kind, 0), 1);
        std::vector<stCueCommand> draws = OfKind(13);
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws.back().w[0], c.type) << c.kind;
        EXPECT_EQ(CueInt(draws.back().w[1]), c.primitives) << c.kind;
        std::vector<DeviceVertex2D> drawn = LastDraw();
        ASSERT_EQ(drawn.size(), c.vertices) << c.kind;
        EXPECT_EQ(drawn[0].z, 1.0f) << "depth 0 is the farthest";
        EXPECT_EQ(drawn[1].z, 0.0f) << "depth 0xFFFF the nearest";
        EXPECT_EQ(drawn[1].u, 2.0f) << "u and v as given without normalising";

        EXPECT_EQ(m_texture->DrawArrayTemp(plain.data(), 3, 0, c.kind), 1);
        drawn = LastDraw();
        ASSERT_EQ(drawn.size(), c.vertices) << c.kind;
        // The bytes 1, 2, 3, 4 are red, green, blue, alpha; on the device alpha moves to the top.
        EXPECT_EQ(drawn[0].diffuse, 0x04010203u);
        EXPECT_EQ(drawn[0].x, 10.0f);
        EXPECT_EQ(drawn[0].u, 0.0f);
    }
    const size_t recorded = Recorded().size();
    EXPECT_EQ(m_texture->DrawArray(vertices.data(), 0, 0, 0, 0), 0) << "no primitives";
    EXPECT_EQ(m_texture->DrawArrayTemp(plain.data(), 0, 0, 0), 0);
    // An unknown kind still answers 1, unlike a count of zero, although it too records nothing.
    EXPECT_EQ(m_texture->DrawArray(vertices.data(), 3, 0, 6, 0), 1) << "an unknown kind";
    EXPECT_EQ(Recorded().size(), recorded) << "none of these records anything";
}

TEST_F(Draw2DTest, AnUntexturedArrayEmptiesBothStagesAndSelectsTheDiffuseColour)
{
    const stVertexCS line[2] = {{255, 0, 0, 255, 0, 0, 0, {}}, {255, 0, 0, 255, 10, 10, 0, {}}};
    EXPECT_EQ(m_texture->DrawArrayTemp(line, 1, 0, 4), 1);
    std::vector<stCueCommand> unbinds = OfKind(9);
    // One unbind for each of texture stages 0 and 1.
    ASSERT_EQ(unbinds.size(), 2u);
    EXPECT_EQ(unbinds[0].w[0], 0u);
    EXPECT_EQ(unbinds[1].w[0], 1u);
    EXPECT_TRUE(OfKind(3).empty()) << "no texture is bound";
    bool selects = false;
    // The command holds stage, state and value; one match among all the recorded states is enough.
    for (const stCueCommand& state : OfKind(8)) {
        selects |=
            state.w[0] == 0 && state.w[1] == HostTss::ColorOp && state.w[2] == HostTop::SelectArg2;
    }
    EXPECT_TRUE(selects);
}

class PolygonTest : public Draw2DTest {
protected:
    // The four vertex registers last loaded at `first` in the open row.
    bool Registers(int32_t first, CMatrix* transposed)
    {
        bool found = false;
        for (const stCueCommand& load : OfKind(10)) {
            // A load names its first register, its data and its register count. The loop runs to
            // the end, so the latest match wins; without a match the output stays as it was and
            // the result is false.
            if (CueInt(load.w[0]) == first && CueInt(load.w[2]) == 4) {
                std::memcpy(transposed->m, CuePointer<const float>(load.w[1]), 64);
                found = true;
            }
        }
        return found;
    }

    // The id of the program selected last, or 0 if none has been selected.
    uint64_t Program()
    {
        std::vector<stCueCommand> selects = OfKind(14);
        return selects.empty() ? 0 : selects.back().w[1];
    }
};

TEST_F(PolygonTest, PolygonsLoadTheirTransformAndChooseTheirProgram)
{
    const stVertexUVCP triangle[3] = {{0, 0, 255, 0, 0, 255, 0, 0, 0},
                                      {1, 0, 0, 255, 0, 128, 1, 0, 0},
                                      {0, 1, 0, 0, 255, 0, 0, 1, 0}};
    // Three different transforms, so that a wrong order of multiplication shows in the result.
    const CMatrix world = MakeTranslateMatrix(1, 2, 3);
    const CMatrix view = MakeRotateYMatrix(0.5f);
    CMatrix flat = MakeScaleMatrix(0.5f, 0.25f, 1.0f); // m22 = 1: used as it is
    EXPECT_EQ(
        m_texture->DrawPolygons(world, view, flat, triangle, 3, 0, nullptr, nullptr, nullptr, 0),
        1);
    CMatrix loaded;
    ASSERT_TRUE(Registers(0, &loaded));
    // The matrices are compared bit by bit, so the product must be formed in the same order as in
    // the code under test: view by projection first, then world by that.
    CMatrix expected = MatrixTranspose(world.Multiply(view.Multiply(flat)));
    EXPECT_EQ(std::memcmp(loaded.m, expected.m, 64), 0);
    EXPECT_EQ(Program(), m_window->m_vertexPrograms[5].id);
    std::vector<stCueCommand> draws = OfKind(13);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(CueInt(draws[0].w[3]), 112);
    const auto* vertices = CuePointer<const CVertex>(draws[0].w[2]);
    EXPECT_EQ(vertices[1].m_color.w, 128 / 255.0f);
    EXPECT_EQ(vertices[1].m_pos.w, 1.0f);
    EXPECT_EQ(vertices[2].m_weight.x, 1.0f);

    // A perspective of near 0.5 and far 100 is drawn with near 1.0.
    const CMatrix perspective = MakePerspectiveMatrix(0.5f, 100.0f, 1.0f);
    // The offset is added to the texture coordinates; vertex 0 starts at 0, 0 and so shows the
    // offset itself.
    const CVector offset(0.25f, 0.5f, 0.0f);
    m_window->m_fogOn = 1;
    m_window->m_fogColor[0] = 2.0f; // more than 1.0 counts as 1.0
    m_window->m_fogColor[1] = 0.5f;
    EXPECT_EQ(m_texture->DrawPolygons(world, view, perspective, triangle, 3, 0, nullptr, nullptr,
                                      &offset, 1),
              1);
    ASSERT_TRUE(Registers(0, &loaded));
    expected = MatrixTranspose(view.Multiply(NearPlaneOne(perspective)));
    EXPECT_EQ(std::memcmp(loaded.m, expected.m, 64), 0) << "fog: view x projection alone";
    const CMatrix nearOne = NearPlaneOne(perspective);
    // Depth becomes 0 where z x m22 + m32 = 0, so the near distance is -m32 / m22.
    EXPECT_NEAR(-nearOne.m[3][2] / nearOne.m[2][2], 1.0f, 1e-4f) << "the near distance";
    EXPECT_EQ(Program(), m_window->m_vertexPrograms[26].id);
    const auto* fogged = CuePointer<const CVertex>(OfKind(13).back().w[2]);
    EXPECT_EQ(fogged[0].m_uv.x, 0.25f);
    EXPECT_EQ(fogged[0].m_uv.y, 0.5f);
    std::vector<uint64_t> fogSwitch;
    for (const stCueCommand& state : OfKind(6)) {
        if (state.w[0] == HostRs::FogEnable) {
            fogSwitch.push_back(state.w[1]);
        } else if (state.w[0] == HostRs::FogColor) {
            // 2.0 is limited to 1.0 and gives 0xFF; 0.5 x 255 = 127.5 is cut to 0x7F.
            EXPECT_EQ(state.w[1], 0xFFFF7F00u);
        }
    }
    // The first draw had no fog and adds no switch of its own, so the list holds only this pair.
    EXPECT_EQ(fogSwitch, (std::vector<uint64_t>{1, 0})) << "on for the draw, off after it";

    // With the light block on, a directional light takes program 67.
    m_window->m_light.m_on = 1;
    m_window->m_light.m_type = 0;
    m_texture->DrawPolygons(world, view, flat, triangle, 3, 0, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(Program(), m_window->m_vertexPrograms[67].id);
    ASSERT_TRUE(Registers(24, &loaded)) << "the world matrix for the light";
}

TEST_F(PolygonTest, ShapesDrawTheirOutlines)
{
    const CMatrix identity = MakeIdentityMatrix();
    // Opposite corners of the box; the other shapes are drawn from the same two points.
    const CVector a(-1, -2, -3, 0.5f);
    const CVector b(1, 2, 3);
    const CVector red(1, 0, 0, 1);

    m_window->DrawPrimitives(1, a, b, identity, identity, identity, &red);
    std::vector<stCueCommand> indexed = OfKind(12);
    ASSERT_EQ(indexed.size(), 1u);
    EXPECT_EQ(indexed[0].w[0], HostPrim::LineList);
    EXPECT_EQ(CueInt(indexed[0].w[1]), 8) << "eight corners";
    EXPECT_EQ(CueInt(indexed[0].w[2]), 12) << "twelve edges";
    const auto* corners = CuePointer<const CVertex>(indexed[0].w[5]);
    EXPECT_EQ(corners[6].m_pos.x, 1.0f);
    EXPECT_EQ(corners[6].m_pos.z, 3.0f);
    EXPECT_EQ(corners[0].m_color.x, 1.0f);
    EXPECT_EQ(Program(), m_window->m_vertexPrograms[5].id);

    m_window->DrawPrimitives(6, a, b, identity, identity, identity, nullptr);
    indexed = OfKind(12);
    ASSERT_EQ(indexed.size(), 2u);
    // The same box as filled faces: six sides of two triangles each. Without a colour argument the
    // alpha is 0.3.
    EXPECT_EQ(indexed[1].w[0], HostPrim::TriangleList);
    EXPECT_EQ(CueInt(indexed[1].w[2]), 12);
    EXPECT_EQ(CuePointer<const CVertex>(indexed[1].w[5])[0].m_color.w, 0.3f);

    struct Case {
        int32_t shape;
        std::vector<std::pair<uint32_t, int32_t>> draws;
    };
    const Case cases[] = {
        {0, {{HostPrim::LineStrip, 16}, {HostPrim::LineStrip, 16}, {HostPrim::LineStrip, 16}}},
        {2, {{HostPrim::LineStrip, 24}}},
        {3,
         {{HostPrim::LineStrip, 16},
          {HostPrim::LineStrip, 16},
          {HostPrim::LineStrip, 16},
          {HostPrim::LineList, 8}}},
        {5, {{HostPrim::LineStrip, 24}}},
        {10, {{HostPrim::LineList, 1}}},
        {4, {}},
    };
    for (const Case& c : cases) {
        // Earlier shapes stay in the list, so each case looks only at the draws added after this
        // count.
        size_t before = OfKind(13).size();
        m_window->DrawPrimitives(c.shape, a, b, identity, identity, identity, nullptr);
        std::vector<stCueCommand> draws = OfKind(13);
        ASSERT_EQ(draws.size() - before, c.draws.size()) << c.shape;
        for (size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(draws[before + i].w[0], c.draws[i].first) << c.shape;
            EXPECT_EQ(CueInt(draws[before + i].w[1]), c.draws[i].second) << c.shape;
        }
    }
    // The cone's far end is its point.
    const auto* cone = CuePointer<const CVertex>(OfKind(13)[8].w[2]);
    EXPECT_EQ(cone[2].m_pos.x, b.x);
    EXPECT_EQ(cone[2].m_pos.z, b.z);
}

} // namespace
