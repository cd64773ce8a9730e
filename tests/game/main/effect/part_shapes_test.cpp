/*
 * Calls the CParticleOne shape builders directly, without going through Draw, and inspects the
 * vertices they hand to the recording sink. An EffShape carries the texture, part, UV rectangle,
 * colours and flags into a builder; beams also take an EffBeamPath with their ends, rails and
 * jitter. Points go in with height in y (effect order) and come out with height in z (scene
 * order). The sink keeps adding draws until it is cleared, so tests clear it before they index
 * from 0 again. The last tests cover the shared static tables across a heap compaction and the
 * axis-swap helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/effect/cparticleone.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/effect/effpartwork.h"
#include "support/null_global_fixture.h"
#include "support/recording_eff_sink.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"

namespace {

class PartShapesTest : public NullGlobalTest {
protected:
    void SetUp() override
    {
        NullGlobalTest::SetUp();
        Make();
        ASSERT_EQ(Start(), 1) << m_startLog;
        // Checked here so that a missing command row fails in SetUp and not as wrong vertex counts
        // in the tests.
        ASSERT_NE(CParticleOne::AllocVertices(1), nullptr) << "an open command row";
        m_part.m_mWorld = MakeIdentityMatrix();
    }
    void TearDown() override
    {
        CDrawSubCy::Release();
        CDrawSubSp::Release();
        CDrawSubRT::Release();
        NullGlobalTest::TearDown();
    }

    EffShape Shape(uint32_t flags = 0) const
    {
        return {0, &m_part, 0.0f, 0.0f, 1.0f, 1.0f, 0xFF808080u, 0, flags};
    }
    // The beam runs from the origin along x, with jitter off because the path is zeroed. The rails
    // are 1.0 apart and also given along x; the builder turns them across the beam.
    EffBeamPath Beam(float length) const
    {
        EffBeamPath path{};
        path.end = CVector(length, 0.0f, 0.0f, 0.0f);
        path.railA = CVector(-0.5f, 0.0f, 0.0f, 0.0f);
        path.railB = CVector(0.5f, 0.0f, 0.0f, 0.0f);
        return path;
    }

    EffPartWork m_part{};
    RecordingEffSink m_sink;
};

// The counts list has one vertex count per draw, in draw order, so an empty list means no draw at
// all.
struct BuilderCase {
    const char* name;
    std::function<void(const EffShape&)> draw;
    std::vector<int32_t> counts;
    int32_t kind;
};

TEST_F(PartShapesTest, EachBuilderDrawsItsStripsOfTheirVertexCounts)
{
    const float a[3] = {-1.0f, 0.0f, 0.5f};
    const float b[3] = {1.0f, 2.0f, 0.5f};
    using P = CParticleOne;
    // A band of 24 segments has 25 pairs of vertices, hence 50. The sphere stacks 12 bands and a
    // dome 6.
    const std::vector<int32_t> sphere(12, 50);
    const std::vector<int32_t> dome(6, 50);
    // Columns take 4 vertices each plus 2 per join: 2 x 4 + 2 = 10 and 4 x 4 + 3 x 2 = 22. A grid
    // of n takes 2n(n + 1): 0 is raised to 1, giving 4, and 200 is held at 127, giving 32512. A
    // spiral makes 50 per full turn; a rest of 0.05 turn adds nothing, 0.1 adds a strip of 4.
    // Beams take 2 per station: lengths 0.5, 5.5 and 40 give 1, 6 and 23 segments, the last being
    // the cap.
    const std::vector<BuilderCase> cases = {
        {"quad", [&](const EffShape& s) { P::DrawQuad(s, a, b); }, {4}, P::kTriangleStrip},
        {"2 columns", [&](const EffShape& s) { P::DrawColumnQuad(s, a, b, 0x02); }, {10}, 1},
        {"4 columns", [&](const EffShape& s) { P::DrawColumnQuad(s, a, b, 0x04); }, {22}, 1},
        {"grid 0", [&](const EffShape& s) { P::DrawGridQuad(s, a, b, 0); }, {4}, 1},
        {"grid 200", [&](const EffShape& s) { P::DrawGridQuad(s, a, b, 200); }, {32512}, 1},
        {"triangle", [&](const EffShape& s) { P::DrawTriangle(s, 0.5f, 1.0f); }, {4}, 1},
        {"cross", [&](const EffShape& s) { P::DrawCrossQuads(s, -1, 0, 1, 2, 0); }, {4, 4}, 1},
        {"ring",
         [&](const EffShape& s) { P::DrawRingBand(s, nullptr, 1, 1, 1, 2, 0, 1); },
         {50},
         1},
        {"sphere", [&](const EffShape& s) { P::DrawSphere(s); }, sphere, 1},
        {"dome", [&](const EffShape& s) { P::DrawDome(s, 1.0f, 0.0f); }, dome, 1},
        {"faded dome", [&](const EffShape& s) { P::DrawFadedDome(s, 1, 0, 1, 1); }, dome, 1},
        {"half cone", [&](const EffShape& s) { P::DrawHalfCone(s, 2.0f); }, {26}, 1},
        {"spiral 2.0",
         [&](const EffShape& s) { P::DrawSpiral(s, 2.0f, 1, 0.1f, 1, 2); },
         {50, 50},
         1},
        {"spiral 2.05",
         [&](const EffShape& s) { P::DrawSpiral(s, 2.05f, 1, 0.1f, 1, 2); },
         {50, 50},
         1},
        {"spiral 2.1",
         [&](const EffShape& s) { P::DrawSpiral(s, 2.1f, 1, 0.1f, 1, 2); },
         {50, 50, 4},
         1},
        {"spiral 0", [&](const EffShape& s) { P::DrawSpiral(s, 0.0f, 1, 0.1f, 1, 2); }, {}, 1},
        {"box", [&](const EffShape& s) { P::DrawBoxWalls(s, a, b); }, {10}, 1},
        {"frame", [&](const EffShape& s) { P::DrawFrame(s, a, b); }, {10}, 1},
        {"lens", [&](const EffShape& s) { P::DrawLens(s); }, {18}, P::kTriangleList},
        {"pyramid", [&](const EffShape& s) { P::DrawDoublePyramid(s, a, b); }, {24}, 0},
        {"pinwheel", [&](const EffShape& s) { P::DrawPinwheel(s); }, {24}, 0},
        {"fan", [&](const EffShape& s) { P::DrawMirrorFan(s); }, {10}, P::kTriangleFan},
        {"beam 0.5", [&](const EffShape& s) { P::DrawBeam(s, Beam(0.5f)); }, {4}, 1},
        {"beam 5.5", [&](const EffShape& s) { P::DrawBeam(s, Beam(5.5f)); }, {14}, 1},
        {"beam 40", [&](const EffShape& s) { P::DrawBeam(s, Beam(40.0f)); }, {48}, 1},
    };
    for (const BuilderCase& c : cases) {
        m_sink.Clear();
        c.draw(Shape());
        EXPECT_EQ(m_sink.Counts(), c.counts) << c.name;
        for (const auto& draw : m_sink.m_polygons) {
            EXPECT_EQ(draw.kind, c.kind) << c.name;
        }
        m_sink.Clear();
        EffShape untextured = Shape();
        untextured.tex = -1;
        c.draw(untextured);
        EXPECT_TRUE(m_sink.m_polygons.empty()) << c.name << " with no texture";
    }
}

TEST_F(PartShapesTest, QuadsWriteEffectOrderPointsInSceneOrderWithTheirUVs)
{
    const float a[3] = {-1.0f, 0.0f, 0.25f};
    const float b[3] = {1.0f, 2.0f, 0.75f};
    CParticleOne::DrawQuad(Shape(), a, b);
    ASSERT_EQ(m_sink.m_polygons.size(), 1u);
    const auto& v = m_sink.m_polygons[0].vertices;
    // Vertex 3 is (Bx, By, Bz) in effect order, written (x, z, y).
    EXPECT_EQ(v[3].x, 1.0f);
    EXPECT_EQ(v[3].y, 0.75f);
    EXPECT_EQ(v[3].z, 2.0f);
    // Vertex 1 has u1 with v0 and vertex 2 has u0 with v1, the zigzag a strip needs to fill a
    // rectangle.
    EXPECT_EQ(v[1].u, 1.0f);
    EXPECT_EQ(v[1].v, 0.0f);
    EXPECT_EQ(v[2].u, 0.0f);
    EXPECT_EQ(v[2].v, 1.0f);
    EXPECT_EQ(v[0].a, 0xFF);
    EXPECT_EQ(v[0].r, 0x80);
    EXPECT_FALSE(m_sink.m_polygons[0].second.has_value()) << "no second colour";

    // Two columns: the join repeats the first column's last vertex and the
    // second column's first; the columns split x and u in halves.
    m_sink.Clear();
    CParticleOne::DrawColumnQuad(Shape(), a, b, 0x02);
    const auto& c = m_sink.m_polygons[0].vertices;
    // Vertices 0-3 are the first column, 4 repeats 3, 5 repeats 6, and 6-9 are the second column.
    // The repeats make triangles without area, so one strip can cover both. With x from -1 to 1
    // the join lies at x 0 and u 0.5.
    EXPECT_EQ(c[4].x, c[3].x);
    EXPECT_EQ(c[4].u, c[3].u);
    EXPECT_EQ(c[5].x, c[6].x);
    EXPECT_EQ(c[5].u, 0.5f);
    EXPECT_EQ(c[5].x, 0.0f);
    EXPECT_EQ(c[9].u, 1.0f);

    // The grid's vertices are white; the part colour modulates the draw.
    m_sink.Clear();
    EffShape s = Shape();
    s.colour2 = 0x00FF0000u;
    // A grid of 2 has 2 x 2 x 3 = 12 vertices, so index 11 is the last. Red 0x80 becomes 128 / 255
    // in modulate, and the 0xFF in colour2 becomes 1.0.
    CParticleOne::DrawGridQuad(s, a, b, 2);
    const auto& grid = m_sink.m_polygons[0];
    EXPECT_EQ(grid.vertices[0].r, 0xFF);
    ASSERT_TRUE(grid.modulate.has_value());
    EXPECT_NEAR(grid.modulate->x, 128.0f / 255.0f, 1e-6f);
    ASSERT_TRUE(grid.second.has_value());
    EXPECT_EQ(grid.second->x, 1.0f);
    EXPECT_EQ(grid.vertices[11].u, 1.0f) << "the last vertex is at u1";
    EXPECT_EQ(grid.vertices[11].v, 1.0f);
}

TEST_F(PartShapesTest, ScreenRectanglesAreSpritesUnlessTurnedOrWithASecondColour)
{
    EffShape s = Shape();
    // Sprite u is counted in texels, so the texture has to be a real one: a u of 1.0 is recorded
    // as its full width.
    s.tex = m_g->m_nTexWhite;
    ASSERT_GE(s.tex, 0);
    const float w = static_cast<float>(m_g->m_TexMgr.GetWidth(s.tex));
    CParticleOne::DrawScreenRect(s, 10.7f, 20.2f, 110.0f, 60.0f, 0.0f);
    ASSERT_EQ(m_sink.m_sprites.size(), 1u);
    const auto& sprite = m_sink.m_sprites[0].vertices;
    ASSERT_EQ(sprite.size(), 2u);
    EXPECT_EQ(sprite[0].x, 10);
    EXPECT_EQ(sprite[0].y, 20);
    EXPECT_EQ(sprite[1].x, 110);
    EXPECT_EQ(sprite[1].u, w);
    EXPECT_EQ(sprite[0].z, 0xFFFF);

    CParticleOne::DrawScreenColumns(s, 0.0f, 0.0f, 100.0f, 50.0f, 0.0f, 0x04);
    ASSERT_EQ(m_sink.m_sprites.size(), 2u);
    EXPECT_EQ(m_sink.m_sprites[1].vertices.size(), 8u);
    // Each column is a pair of corners, so vertex 3 is the right edge of the second column: 2 x
    // 100 / 4 = 50.
    EXPECT_EQ(m_sink.m_sprites[1].vertices[3].x, 50);
    EXPECT_EQ(m_sink.m_sprites[1].vertices[3].u, w * 0.5f);

    s.colour2 = 1;
    // A second colour sends the columns as one quad from 0 to 100. An angle does the same to a
    // plain rectangle and is passed on unchanged.
    CParticleOne::DrawScreenColumns(s, 0.0f, 0.0f, 100.0f, 50.0f, 0.0f, 0x04);
    s.colour2 = 0;
    CParticleOne::DrawScreenRect(s, 0.0f, 0.0f, 100.0f, 50.0f, 0.5f);
    ASSERT_EQ(m_sink.m_quads.size(), 2u);
    EXPECT_EQ(m_sink.m_quads[0].x1, 100);
    EXPECT_EQ(m_sink.m_quads[0].colour2, 1u);
    EXPECT_EQ(m_sink.m_quads[1].angle, 0.5f);
    EXPECT_EQ(m_sink.m_sprites.size(), 2u);
}

TEST_F(PartShapesTest, ScreenUVsStayInsideTheCaptureTexture)
{
    m_g->m_Window.m_targetSize = 512;
    // With identity view and projection a point's x and y are its clip coordinates, so the screen
    // spans -1 to 1 and 5.0 lies outside.
    m_g->m_Camera.m_mView = MakeIdentityMatrix();
    m_g->m_Camera.m_mProjection = MakeIdentityMatrix();
    stVertexUVCP v[3] = {};
    v[0].x = -5.0f; // far left of the screen
    v[1].x = 5.0f;  // far right
    v[1].y = 5.0f;  // and above the top
    v[2].x = 0.0f;
    CParticleOne::ProjectScreenUV(v, MakeIdentityMatrix(), 3);
    EXPECT_EQ(v[0].u, 0.001f);
    EXPECT_EQ(v[1].u, static_cast<float>(m_g->m_Window.m_width) / 512.0f);
    EXPECT_EQ(v[1].v, 0.001f);
    // The middle of the screen, nudged by +0.005 in u for an even index.
    CVector middle;
    CYr6Calc::ProjectToScreen(CVector(0.0f, 0.0f, 0.0f, 1.0f), middle, nullptr);
    // Vertex 2 ends 0.005 lower in u and 0.005 higher in v than the projected middle, after the
    // division by the target size 512.
    EXPECT_NEAR(v[2].u, middle.x / 512.0f - 0.005f, 1e-6f);
    EXPECT_NEAR(v[2].v, middle.y / 512.0f + 0.005f, 1e-6f);

    // The lens always takes screen UVs; a quad only with the haze texture.
    m_sink.Clear();
    CParticleOne::DrawLens(Shape());
    EXPECT_EQ(m_sink.m_polygons[0].vertices[0].u, m_sink.m_polygons[0].vertices[3].u);
    EXPECT_NE(m_sink.m_polygons[0].vertices[0].u, 0.0f);
    EXPECT_EQ(m_sink.m_polygons[0].vertices[1].a, 0) << "the rim is transparent";
}

TEST_F(PartShapesTest, FadedDomesFadeTowardsTheirDirection)
{
    struct Case {
        float direction;
        uint32_t flags;
        int lowerAlpha; // alpha of band 0's lower ring
        int upperAlpha; // alpha of band 5's upper ring
    };
    for (const Case c : {Case{1.0f, 0, 0xFF, 0}, Case{-1.0f, 0, 0, 0xFF}}) {
        m_sink.Clear();
        CParticleOne::DrawFadedDome(Shape(c.flags), 1.0f, 0.0f, c.direction, 1.0f);
        ASSERT_EQ(m_sink.m_polygons.size(), 6u);
        // Vertex 0 of a band is on its lower ring and vertex 1 on its upper, so these two checks
        // read both ends of the fade.
        EXPECT_EQ(m_sink.m_polygons[0].vertices[0].a, c.lowerAlpha) << c.direction;
        EXPECT_NEAR(m_sink.m_polygons[5].vertices[1].a, c.upperAlpha, 1) << c.direction;
    }
    // Additive parts fade their colour and keep alpha.
    m_sink.Clear();
    CParticleOne::DrawFadedDome(Shape(0x4), 1.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(m_sink.m_polygons[5].vertices[1].r, 0, 1);
    EXPECT_EQ(m_sink.m_polygons[5].vertices[1].a, 0xFF);
    // A fade beyond 1 saturates instead of wrapping.
    m_sink.Clear();
    CParticleOne::DrawFadedDome(Shape(), 1.0f, 0.0f, 1.0f, 3.0f);
    EXPECT_EQ(m_sink.m_polygons[5].vertices[1].a, 0);
}

TEST_F(PartShapesTest, ADoublePyramidWithEqualApexesPutsItsMiddleAtV0)
{
    // Both corners have y 1, so the height between the apexes is 0, and a v taken as a share of
    // that height would divide by 0. The middle has to take v0 instead, here 0.25.
    const float a[3] = {-1.0f, 1.0f, -1.0f};
    const float b[3] = {1.0f, 1.0f, 1.0f};
    EffShape s = Shape();
    s.v0 = 0.25f;
    CParticleOne::DrawDoublePyramid(s, a, b);
    ASSERT_EQ(m_sink.m_polygons.size(), 1u);
    for (const stVertexUVCP& v : m_sink.m_polygons[0].vertices) {
        EXPECT_TRUE(std::isfinite(v.v));
    }
    EXPECT_EQ(m_sink.m_polygons[0].vertices[1].v, 0.25f) << "point 1";
}

TEST_F(PartShapesTest, SpiralTurnsAreCappedAt64)
{
    // Each full turn is one draw, so the cap bounds the draws however large the turn count is.
    CParticleOne::DrawSpiral(Shape(), 1.0e9f, 1.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_sink.m_polygons.size(), 64u);
}

TEST_F(PartShapesTest, BeamsRunFromStartToEndAndTheirJitterTableFollowsTheClock)
{
    // A vertical beam still has a frame: every point is finite and the rails
    // stay apart.
    EffBeamPath up{};
    up.end = CVector(0.0f, 3.0f, 0.0f, 0.0f);
    up.railA = CVector(-0.5f, 0.0f, 0.0f, 0.0f);
    up.railB = CVector(0.5f, 0.0f, 0.0f, 0.0f);
    CParticleOne::DrawBeam(Shape(), up);
    ASSERT_EQ(m_sink.m_polygons.size(), 1u);
    const auto& v = m_sink.m_polygons[0].vertices;
    for (const stVertexUVCP& p : v) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    // Vertices 0 and 1 are the two rails at station 0, and their distance in scene x and y is the
    // beam's width, 0.5 + 0.5 = 1.0.
    EXPECT_NEAR(std::hypot(v[0].x - v[1].x, v[0].y - v[1].y), 1.0f, 1e-3f);
    EXPECT_NEAR(v.back().z, 3.0f, 1e-3f) << "the last station is the end, height in scene z";
    EXPECT_TRUE(m_sink.m_polygons[0].world.IsIdentity());

    // 5.5 apart: stations every 1.0 and the end, u spread over 6 segments.
    m_sink.Clear();
    CParticleOne::DrawBeam(Shape(), Beam(5.5f));
    const auto& w = m_sink.m_polygons[0].vertices;
    EXPECT_NEAR(w[10].x, 5.0f, 1e-3f);
    EXPECT_NEAR(w[12].x, 5.5f, 1e-3f);
    // u goes by station number, not by distance: station 1 has 1/6 although the last segment is
    // only 0.5 long. v is 0 on one rail and 1 on the other.
    EXPECT_NEAR(w[2].u, 1.0f / 6.0f, 1e-6f);
    EXPECT_EQ(w[0].v, 0.0f);
    EXPECT_EQ(w[1].v, 1.0f);

    // Jitter of seed 3: table 3 for clock 0-99, table 4 from 100. Station 1
    // moves by offset 1 of that table (times amplitude 1).
    const auto stationOne = [&](uint32_t clock) {
        EffBeamPath path = Beam(5.5f);
        path.seed = 3;
        path.clock = clock;
        path.jitter = 1.0f;
        path.jitterOn = 1;
        m_sink.Clear();
        CParticleOne::DrawBeam(Shape(), path);
        return m_sink.m_polygons[0].vertices[2];
    };
    CParticleOne::DrawBeam(Shape(), Beam(5.5f));
    const stVertexUVCP still = m_sink.m_polygons.back().vertices[2];
    for (const auto& [clock, table] : {std::pair{0u, 3}, std::pair{99u, 3}, std::pair{100u, 4}}) {
        const stVertexUVCP moved = stationOne(clock);
        const CVector& offset = CDrawSubRT::sm_apTable[table][1];
        // Offsets are in effect order, so their y moves scene z and their z moves scene y.
        EXPECT_NEAR(moved.x - still.x, offset.x, 1e-4f) << clock;
        EXPECT_NEAR(moved.z - still.z, offset.y, 1e-4f) << clock;
        EXPECT_NEAR(moved.y - still.y, offset.z, 1e-4f) << clock;
    }
}

TEST_F(PartShapesTest, FarAndBrokenValuesDrawAHeldShapeOrNothing)
{
    // Screen rectangles far off the screen keep the ends of their integers;
    // a coordinate that is not a number is 0.
    EffShape s = Shape();
    s.tex = m_g->m_nTexWhite;
    ASSERT_GE(s.tex, 0);
    CParticleOne::DrawScreenRect(s, 1e6f, -1e6f, 2e6f, NAN, 0.0f);
    ASSERT_EQ(m_sink.m_sprites.size(), 1u);
    const auto& sprite = m_sink.m_sprites[0].vertices;
    EXPECT_EQ(sprite[0].x, INT16_MAX);
    EXPECT_EQ(sprite[0].y, INT16_MIN);
    EXPECT_EQ(sprite[1].x, INT16_MAX);
    EXPECT_EQ(sprite[1].y, 0);
    CParticleOne::DrawScreenRect(s, 1e20f, -1e20f, NAN, 40.0f, 0.5f);
    ASSERT_EQ(m_sink.m_quads.size(), 1u);
    EXPECT_EQ(m_sink.m_quads[0].x0, INT32_MAX);
    EXPECT_EQ(m_sink.m_quads[0].y0, INT32_MIN);
    EXPECT_EQ(m_sink.m_quads[0].x1, 0);

    // A far beam has its 23 segments; one whose length is not finite (its
    // square overflows at 1e20) or not a number draws nothing.
    CParticleOne::DrawBeam(Shape(), Beam(1e15f));
    ASSERT_EQ(m_sink.m_polygons.size(), 1u);
    EXPECT_EQ(m_sink.m_polygons[0].vertices.size(), 48u);
    for (const float end : {1e20f, INFINITY, NAN}) {
        m_sink.Clear();
        CParticleOne::DrawBeam(Shape(), Beam(end));
        EXPECT_TRUE(m_sink.m_polygons.empty()) << end;
    }
    m_sink.Clear();
    EffBeamPath broken = Beam(1.0f);
    broken.start = CVector(NAN, 0.0f, 0.0f, 0.0f);
    CParticleOne::DrawBeam(Shape(), broken);
    EXPECT_TRUE(m_sink.m_polygons.empty());
}

TEST_F(PartShapesTest, CompactionMovesTheSharedTablesWithAllTheirHandles)
{
    CDrawSubCy::Init();
    CDrawSubRT::Init();
    ASSERT_NE(CDrawSubRT::sm_apTable[0], nullptr);
    // Copied by value, since the compaction may move the blocks behind these pointers.
    const CVector seventh = CDrawSubRT::sm_apTable[7][5];
    const CVector cylinder = CDrawSubCy::sm_pTable[30];
    ASSERT_EQ(CPU::Compaction(1), 1);
    // The tables lie one after another, kOffsets entries each. When the block moves, each table
    // pointer has to move with it, not just the first.
    for (int32_t t = 1; t < CDrawSubRT::kTables; ++t) {
        EXPECT_EQ(CDrawSubRT::sm_apTable[t], CDrawSubRT::sm_apTable[0] + t * CDrawSubRT::kOffsets);
    }
    EXPECT_EQ(CDrawSubRT::sm_apTable[7][5], seventh);
    EXPECT_EQ(CDrawSubCy::sm_pTable[30], cylinder);
    // One index from table 0 runs through all the tables, relying on the layout checked above. A
    // value that is not a number fails the comparison too.
    for (int32_t i = 0; i < CDrawSubRT::kTables * CDrawSubRT::kOffsets; ++i) {
        const CVector& o = CDrawSubRT::sm_apTable[0][i];
        ASSERT_TRUE(std::fabs(o.x) <= 0.4f && std::fabs(o.y) <= 0.4f && std::fabs(o.z) <= 0.4f);
    }
}

TEST(EffectAxes, MatrixSwapAxesExchangesWhatItsModeNames)
{
    CMatrix source;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Ten times the row plus the column gives each element its own value, so a wrong
            // exchange shows up.
            source.m[r][c] = static_cast<float>(10 * r + c);
        }
    }
    struct Case {
        int32_t mode;
        std::vector<std::pair<int, int>> swapped; // element pairs as r * 10 + c
    };
    // Mode 1 exchanges y and z of the translation row, mode 2 two diagonal entries, and mode 3
    // does both. Mode 4 exchanges rows and columns 1 and 2 throughout, except in column 3, where
    // 13 and 23 stay. The pair {1, 2} is row 0, columns 1 and 2.
    const std::vector<Case> cases = {
        {0, {}},
        {1, {{31, 32}}},
        {2, {{11, 22}}},
        {3, {{31, 32}, {11, 22}}},
        {4, {{31, 32}, {11, 22}, {12, 21}, {10, 20}, {1, 2}}},
    };
    for (const Case& c : cases) {
        CMatrix expected = source;
        for (auto [p, q] : c.swapped) {
            std::swap(expected.m[p / 10][p % 10], expected.m[q / 10][q % 10]);
        }
        CMatrix out = MakeIdentityMatrix();
        MatrixSwapAxes(out, source, c.mode);
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(out.m[r][k], expected.m[r][k]) << "mode " << c.mode;
            }
        }
    }
    // A mode above 4 has to leave the output as it was.
    CMatrix untouched = MakeIdentityMatrix();
    MatrixSwapAxes(untouched, source, 5);
    EXPECT_TRUE(untouched.IsIdentity()) << "mode 5";

    CVector v(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(SwapYZ(v), CVector(1.0f, 3.0f, 2.0f, 4.0f));
    CVector copy;
    CopySwapYZ(copy, v);
    EXPECT_EQ(copy, CVector(1.0f, 2.0f, 3.0f, 4.0f));
}

} // namespace
