/*
 * Draws small fake mesh parts through a real CWindow and checks the commands that land in its
 * queue, together with the shadow copies and counters the window keeps. A test usually sets window
 * switches, calls Mark, draws, then reads the commands queued since the mark through Vertex,
 * Pixel0, Kind or States. Commands are told apart by their kind number, and their words carry
 * registers, floats or pointers. The mark is an index into the recording, so it has to be taken
 * again after Fresh. One test needs no drawing and asks ChooseMeshSetup directly for its row, slot
 * and stages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "graphics/cmeshpart.h"
#include "graphics/mesh_render_type.h"
#include "host/device/host_device_constants.h"
#include "platform/cdrawenv.h"
#include "support/fake_mesh_part.h"
#include "support/texmgr_window.h"
#include "system/cmatrix.h"

namespace {

using Reg = std::array<float, 4>;

// Holds the matrices and the mark that the tests share. List 0 stays open from SetUp to TearDown,
// so a test body can draw at once.
class MeshDraw : public NullTexMgrWindowTest {
protected:
    void SetUp() override
    {
        // The base has to make the window first, because OpenList writes to m_window.
        NullTexMgrWindowTest::SetUp();
        OpenList();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the list is closed while the window still exists.
        CloseList();
        NullTexMgrWindowTest::TearDown();
    }
    // A new device object, as a test starts on.
    void Fresh()
    {
        // The open list belongs to the old window, so it is closed before Restart and opened again
        // on the new one. OpenList also has to run again to set the thresholds there.
        CloseList();
        Restart(480, 272);
        OpenList();
    }
    // The draw thresholds and matrices the tests draw with, list 0 open.
    void OpenList()
    {
        m_window->m_drawThreshold[0] = 15;
        m_window->m_drawThreshold[1] = 240;
        m_window->SetGuState(17, 0, 0);
        // Three different offsets, so a swapped axis or a missing world transform shows up in the
        // expected registers.
        m_world = MakeTranslateMatrix(1.0f, 2.0f, 3.0f);
        m_view = MakeTranslateMatrix(0.0f, 0.0f, 50.0f);
        m_projection = MakePerspectiveMatrix(10.0f, 1000.0f, 1.0f);
    }
    void CloseList()
    {
        m_window->SetGuState(23, 0, 0);
        m_window->SetGuState(21, 0, 0);
    }
    // Later queries see only what is recorded after this.
    void Mark() { m_mark = static_cast<size_t>(m_window->Cue().Count(0)); }
    std::vector<stCueCommand> Since()
    {
        std::vector<stCueCommand> all = Recorded();
        // Copies the tail of the recording. m_mark must not exceed the recorded count, which holds
        // as long as Mark was called on the current window.
        return {all.begin() + static_cast<std::ptrdiff_t>(m_mark), all.end()};
    }
    // The vertex registers queued since the mark, last value of each.
    std::map<int32_t, Reg> Vertex()
    {
        std::map<int32_t, Reg> out;
        for (const stCueCommand& c : Since()) {
            // Kind 16 carries one register: its number in word 0 and its four floats in words 3 to
            // 6.
            if (c.kind == 16) {
                out[CueInt(c.w[0])] = {CueFloat(c.w[3]), CueFloat(c.w[4]), CueFloat(c.w[5]),
                                       CueFloat(c.w[6])};
            } else if (c.kind == 10) {
                // Kind 10 carries a run of registers: first register, pointer to the floats,
                // register count. With a first register of 8 and a count of 3, floats 0-3 go to
                // c8, 4-7 to c9 and 8-11 to c10. The floats are read through the pointer now, not
                // when the command was queued.
                const float* v = CuePointer<const float>(c.w[1]);
                for (int32_t r = 0; r < CueInt(c.w[2]); ++r) {
                    out[CueInt(c.w[0]) + r] = {v[4 * r], v[4 * r + 1], v[4 * r + 2], v[4 * r + 3]};
                }
            }
        }
        // Reading a missing register from this map with [] inserts zeros. An expected kZero is
        // therefore also met by a register that was not queued; use count() to tell the two apart.
        return out;
    }
    // The first pixel constant c0 queued since the mark.
    Reg Pixel0()
    {
        for (const stCueCommand& c : Since()) {
            if (c.kind == 122 && CueInt(c.w[0]) == 0) {
                return {CueFloat(c.w[3]), CueFloat(c.w[4]), CueFloat(c.w[5]), CueFloat(c.w[6])};
            }
        }
        // All -1 means that no c0 was queued, which keeps it distinct from a c0 of zeros.
        return {-1, -1, -1, -1};
    }
    std::vector<stCueCommand> Kind(int32_t kind)
    {
        std::vector<stCueCommand> out;
        for (const stCueCommand& c : Since()) {
            if (c.kind == kind) {
                out.push_back(c);
            }
        }
        return out;
    }
    // The program slot whose handle the first kind-14 command names.
    int32_t VertexSlot()
    {
        std::vector<stCueCommand> selects = Kind(14);
        if (selects.empty()) {
            return -1;
        }
        // Commands name a program by its handle, so the slot is found by comparing ids. Empty
        // slots are passed over, and -1 means no selection was queued or no slot owns the handle.
        for (int32_t slot = 0; slot < CWindow::kVertexProgramSlots; ++slot) {
            if (m_window->m_vertexPrograms[slot] &&
                m_window->m_vertexPrograms[slot].id == selects[0].w[1]) {
                return slot;
            }
        }
        return -1;
    }
    int32_t PixelProgram()
    {
        // Same search for pixel programs, but here the handle sits in word 0 of a kind-124
        // command. Only the first selection counts, so the closing switch back to handle 0 does
        // not hide the program that was drawn with.
        std::vector<stCueCommand> selects = Kind(124);
        for (int32_t i = 0; i < CWindow::kPixelPrograms; ++i) {
            if (!selects.empty() && m_window->m_pixelPrograms[i] &&
                m_window->m_pixelPrograms[i].id == selects[0].w[0]) {
                return i;
            }
        }
        return -1;
    }
    // Render-state commands (kind 6) of `state` since the mark, in order.
    std::vector<uint32_t> States(uint32_t state)
    {
        std::vector<uint32_t> out;
        for (const stCueCommand& c : Kind(6)) {
            // Word 0 is the state and word 1 its value. Keeping the order lets a test check a set
            // and its later restore as one list, such as {One, InvSrcAlpha}.
            if (c.w[0] == state) {
                out.push_back(static_cast<uint32_t>(c.w[1]));
            }
        }
        return out;
    }
    int Draw(FakePart& f, int32_t type, CDrawEnv* env = nullptr, const CVector* mul = nullptr,
             const CVector* add = nullptr, int32_t blend = -1)
    {
        // The default blend of -1 leaves blending to the entries' material flags; a value such as
        // 3 overrides it.
        return f.part.Draw(m_world, m_view, m_projection, type, env, mul, add, blend, -1, 0, 0);
    }
    static Reg Row(const CMatrix& m, int32_t column)
    {
        // A register holds one column of the matrix, gathered down its four rows. Taking
        // m.m[column] instead would compare the transpose.
        return {m.m[0][column], m.m[1][column], m.m[2][column], m.m[3][column]};
    }
    // What Draw and DrawWireframe are expected to use: the projection is first rebuilt for a near
    // plane of 1, then multiplied after the view. DrawProjected is checked against the unchanged
    // projection instead.
    CMatrix ViewProjection() const { return m_view.Multiply(NearPlaneOneOf(m_projection)); }
    static CMatrix NearPlaneOneOf(const CMatrix& projection);

    CMatrix m_world;
    CMatrix m_view;
    CMatrix m_projection;
    size_t m_mark = 0;
};

CMatrix MeshDraw::NearPlaneOneOf(const CMatrix& projection)
{
    // f = n m22 / (m22 - 1) with n = -m32 / m22; then m22 = f / (f - 1) and
    // m32 = -f / (f - 1).
    CMatrix out = projection;
    // Worked through: m22 = 1000/990 and m32 = -10000/990 give n = 10 and f = 1000, so the result
    // has m22 = 1000/999 and m32 = -1000/999. The far plane stays and the other elements are kept.
    // An input m22 of 0 or 1 would divide by zero.
    const float m22 = projection.m[2][2];
    const float n = -projection.m[3][2] / m22;
    const float f = n * m22 / (m22 - 1.0f);
    out.m[2][2] = f / (f - 1.0f);
    out.m[3][2] = -f / (f - 1.0f);
    return out;
}

const Reg kZero{0, 0, 0, 0};
const Reg kOne{1, 1, 1, 1};

// Runs one entry through a table of render types and checks the programs, the clip and world
// registers, the colour constants and the number of draws.
TEST_F(MeshDraw, RenderTypesChooseProgramsAndRegisters)
{
    // Most cases expect this colour in pixel c0, type 0 expects it in vertex c94 instead, and type
    // 51 in neither, so the table shows where each type sends it.
    const CVector add(0.2f, 0.1f, 0.0f, 1.0f);
    struct Case {
        const char* name;
        int32_t type;
        std::function<void(CWindow&)> set;
        bool env;
        int32_t slot;
        // With -1 the entry is skipped, yet the vertex registers are still checked: the setup is
        // queued before the entries are looked at.
        int32_t pixel; // -1: no entry drawn
        bool wvp;      // c0-c3 world x view-projection, else view-projection
        // False leaves c8-c10 unchecked; it does not claim that they stay unqueued.
        bool w3;       // c8-c10 the world rows
        Reg c94, c95, pixelC0;
        int32_t draws;
    };
    // For cases that need no window switch beyond what Fresh leaves.
    auto none = [](CWindow&) {};
    const Case cases[] = {
        {"0", 0, none, false, 74, 3, false, true, {0.2f, 0.1f, 0.0f, 1.0f}, kOne, kZero, 1},
        {"1", 1, none, false, 74, 3, false, true, kZero, kOne, {0.2f, 0.1f, 0.0f, 1.0f}, 1},
        {"4", 4, none, false, 4, 3, false, true, kZero, kZero, {0.2f, 0.1f, 0.0f, 1.0f}, 1},
        {"16",
         16,
         none,
         false,
         0,
         3,
         false,
         true,
         {0, 0, 0, 1},
         {0, 0, 0, 1},
         {0.2f, 0.1f, 0.0f, 1.0f},
         1},
        {"38 env", 38, none, true, 14, 3, false, true, kZero, kZero, {0.2f, 0.1f, 0.0f, 1.0f}, 2},
        {"51 lit", 51,
         [](CWindow& w) {
             w.m_light.m_on = 1;
             w.m_light.m_type = 1;
         },
         false, 70, 3, false, true, kZero, kOne, kZero, 1},
        {"51 unlit", 51, none, false, 45, 3, false, true, kZero, kOne, kZero, 1},
        {"12 env skip",
         12,
         [](CWindow& w) {
             w.m_envTexOn = 1;
             w.m_envSkip = 1;
         },
         false,
         12,
         -1,
         true,
         false,
         kZero,
         kZero,
         {0.2f, 0.1f, 0.0f, 1.0f},
         0},
        {"500",
         500,
         none,
         false,
         24,
         3,
         false,
         true,
         {0, 0, 0, 1},
         kOne,
         {0.2f, 0.1f, 0.0f, 1.0f},
         1},
        {"28 no env",
         28,
         none,
         false,
         74,
         3,
         false,
         true,
         kZero,
         kOne,
         {0.2f, 0.1f, 0.0f, 1.0f},
         1},
        {"11", 11, none, false, 74, 3, true, false, kZero, kZero, {0.2f, 0.1f, 0.0f, 1.0f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each case: switches such as m_envSkip would carry over, and matrices already
        // loaded by the previous case would not be queued again, so Vertex would miss them.
        Fresh();
        c.set(*m_window);
        FakePart f(1);
        CDrawEnv env;
        // Taken after the switches are set and right before the draw, so that only the commands of
        // this draw are examined.
        Mark();
        EXPECT_EQ(Draw(f, c.type, c.env ? &env : nullptr, nullptr, &add), 0);
        std::map<int32_t, Reg> v = Vertex();
        EXPECT_EQ(VertexSlot(), c.slot);
        EXPECT_EQ(PixelProgram(), c.pixel);
        EXPECT_EQ(Pixel0(), c.pixelC0);
        const CMatrix clip = c.wvp ? m_world.Multiply(ViewProjection()) : ViewProjection();
        for (int32_t r = 0; r < 4; ++r) {
            const Reg expected = Row(clip, r);
            for (int32_t k = 0; k < 4; ++k) {
                // A small tolerance, because the expected product is worked out here separately
                // and may round differently. The world registers below are plain copies and are
                // compared exactly.
                EXPECT_NEAR(v[r][static_cast<size_t>(k)], expected[static_cast<size_t>(k)], 1e-4f)
                    << "c" << r;
            }
        }
        if (c.w3) {
            for (int32_t r = 0; r < 3; ++r) {
                EXPECT_EQ(v[8 + r], Row(m_world, r)) << "c" << 8 + r;
            }
        }
        EXPECT_EQ(v[94], c.c94);
        EXPECT_EQ(v[95], c.c95);
        EXPECT_EQ(static_cast<int32_t>(Kind(1).size()), c.draws);
        // Every draw ends on the fixed-function pixel path.
        std::vector<stCueCommand> pixel = Kind(124);
        ASSERT_FALSE(pixel.empty());
        EXPECT_EQ(pixel.back().w[0], 0u);
    }
}

TEST_F(MeshDraw, ColourMultipliersSpreadAsTheirRowsSay)
{
    FakePart f(1);
    const CVector mul46(0.5f, 0.25f, 0.75f, 1.0f);
    Mark();
    Draw(f, 46, nullptr, &mul46);
    std::map<int32_t, Reg> v = Vertex();
    // The multiplier (0.5, 0.25, 0.75, 1) is split by component: x fills c95 with w forced to 1, z
    // goes only to c94.z, y fills c93 with w at 0, and w fills all of c92.
    EXPECT_EQ(v[95], (Reg{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(v[94], (Reg{0.0f, 0.0f, 0.75f, 0.0f}));
    EXPECT_EQ(v[93], (Reg{0.25f, 0.25f, 0.25f, 0.0f}));
    EXPECT_EQ(v[92], (Reg{1.0f, 1.0f, 1.0f, 1.0f}));

    m_window->m_reflectPass = 1;
    const CVector mul30(0.2f, 0.4f, 0.6f, 0.8f);
    Mark();
    Draw(f, 30, nullptr, &mul30);
    EXPECT_EQ(VertexSlot(), 37);
    // In the reflect pass, y, z and w of the multiplier pass through to c94 while x is replaced by
    // 0.001, so the 0.2 given here must not appear.
    EXPECT_EQ(Vertex()[94], (Reg{0.001f, 0.4f, 0.6f, 0.8f}));

    // Without a multiplier, render types 42 and 58 draw with ones.
    m_window->m_reflectPass = 0;
    Mark();
    Draw(f, 42);
    EXPECT_EQ(Vertex()[95], kOne);
    EXPECT_EQ(Vertex()[6], (Reg{0.009f, 0.009f, 2.0f, 0.0f}));
}

TEST_F(MeshDraw, MaskPassMeasuresTheFocusDistance)
{
    FakePart f(1);
    m_window->m_maskPass = 1;
    m_window->m_eye = CVector(0.0f, 0.0f, 0.0f);
    // Eye at the origin and focus 2000 along z make the distance exactly 2000, which is expected
    // in c90.w.
    m_window->m_focus = CVector(0.0f, 0.0f, 2000.0f);
    Mark();
    Draw(f, 4);
    // The mask pass replaces the slot: type 4 otherwise draws with slot 4.
    EXPECT_EQ(VertexSlot(), 22);
    EXPECT_EQ(Vertex()[90][3], 2000.0f);
    // Stage code R: diffuse colour, texture alpha.
    EXPECT_EQ(m_window->m_tssShadow[0][HostTss::ColorOp], HostTop::SelectArg2);
    EXPECT_EQ(m_window->m_tssShadow[0][HostTss::AlphaOp], HostTop::SelectArg1);
}

TEST_F(MeshDraw, UnchangedMatricesAreNotQueuedAgain)
{
    FakePart f(1);
    // Left outside the mark on purpose: this draw loads the matrices, so the second one finds them
    // unchanged.
    Draw(f, 0);
    Mark();
    Draw(f, 0);
    std::map<int32_t, Reg> v = Vertex();
    for (int32_t r : {0, 1, 2, 3, 8, 9, 10}) {
        // Uses count because reading the register with [] would insert it and could not show its
        // absence. The single draw below proves that the second call still drew.
        EXPECT_EQ(v.count(r), 0u) << "c" << r;
    }
    EXPECT_EQ(Kind(1).size(), 1u);
}

TEST_F(MeshDraw, APartWithoutBufferQueuesOnlyFilterAndAlphaTest)
{
    FakePart f(1);
    // A buffer of -1 stands for a part that has nothing to draw from.
    f.part.m_buffer = -1;
    Mark();
    Draw(f, 0);
    for (const stCueCommand& c : Since()) {
        EXPECT_TRUE(c.kind == 6 || c.kind == 7) << c.kind;
    }
    EXPECT_EQ(m_window->m_sampShadow[0][HostSamp::MagFilter], HostFilter::Linear);
    // 15 is the value OpenList put in m_drawThreshold[0].
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaRef], 15u);
    EXPECT_TRUE(Kind(1).empty());
    EXPECT_TRUE(Kind(2).empty());
}

TEST_F(MeshDraw, EqualEntriesMergeUnlessThePartIsInPaletteMode)
{
    // Three entries of ten vertices each, alike enough to be joined: vertices 0-9, 10-19 and 20-29
    // become one draw starting at 0 with 30 vertices.
    FakePart f(3, 1);
    m_window->m_statMerges = 0;
    m_window->m_statDraws = 0;
    m_window->m_statVertices = 0;
    Mark();
    Draw(f, 1);
    std::vector<stCueCommand> draws = Kind(1);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(CueInt(draws[0].w[0]), static_cast<int32_t>(HostPrim::TriangleList));
    EXPECT_EQ(CueInt(draws[0].w[1]), 0);
    EXPECT_EQ(CueInt(draws[0].w[2]), 30);
    EXPECT_EQ(CueInt(draws[0].w[3]), 0);
    EXPECT_EQ(CueInt(draws[0].w[4]), 30);
    // Counts the entries that went into the joined draw, three here, and not the two joins between
    // them.
    EXPECT_EQ(m_window->m_statMerges, 3);
    EXPECT_EQ(m_window->m_statDraws, 1);
    EXPECT_EQ(m_window->m_statVertices, 30);

    // Palette mode: each entry draws alone after its eight bone loads; an
    // index naming no palette entry (or one past 255) loads the world rows.
    f.part.m_skinPalette = 1;
    f.palette[1][0] = CVector(7, 7, 7, 7);
    f.bones[0][0] = 6;    // palette entry 1
    f.bones[1][0] = 0;    // the world
    f.bones[2][0] = 1000; // past the palette: the world
    Mark();
    Draw(f, 1);
    EXPECT_EQ(Kind(1).size(), 3u);
    // The shadow holds the last value written to c11, so after three entries this looks at the
    // final load, where index 1000 has to fall back to the world matrix.
    EXPECT_EQ(m_window->m_vsConstShadow[11][0], m_world.m[0][0]);
    EXPECT_EQ(m_window->m_vsConstShadow[11][3], m_world.m[3][0]);
}

TEST_F(MeshDraw, MaterialFlagsSetAndRestoreBlending)
{
    FakePart f(2);
    f.flags[0] = 0x1000;
    f.flags[1] = 0x2 | 0x400;
    Mark();
    Draw(f, 1);
    // Also stops the test before Kind(1)[0] is read from an empty list.
    ASSERT_EQ(Kind(1).size(), 1u); // the 0x1000 entry waits for a blend override
    // A start of 10 proves that the one draw is entry 1, since entry 0 begins at vertex 0.
    EXPECT_EQ(CueInt(Kind(1)[0].w[1]), 10);
    // Blend mode 1 (source alpha, one) with depth writes off, then back.
    EXPECT_EQ(States(HostRs::DestBlend),
              (std::vector<uint32_t>{HostBlend::One, HostBlend::InvSrcAlpha}));
    EXPECT_EQ(States(HostRs::ZWriteEnable), (std::vector<uint32_t>{0, 1}));

    Mark();
    // With blend 3 passed in, the 0x1000 entry is drawn too, giving two draws. Blend mode and
    // depth writes must be back at 0 and 1 afterwards, or they would leak into the next part.
    Draw(f, 1, nullptr, nullptr, nullptr, 3);
    EXPECT_EQ(Kind(1).size(), 2u);
    EXPECT_EQ(m_window->m_blendMode, 0);
    EXPECT_EQ(m_window->m_rsShadow[HostRs::ZWriteEnable], 1u);
}

TEST_F(MeshDraw, Type38WithARecordDrawsAgainAdditively)
{
    FakePart f(1);
    CDrawEnv env;
    Mark();
    Draw(f, 38, &env);
    EXPECT_EQ(Kind(1).size(), 2u);
    // The additive second pass switches DestBlend to One and back again, once each; a missing
    // restore would shorten this list.
    EXPECT_EQ(States(HostRs::DestBlend),
              (std::vector<uint32_t>{HostBlend::One, HostBlend::InvSrcAlpha}));
}

TEST_F(MeshDraw, PointLightRowsRewriteTheRecordAndRefuseInfiniteRanges)
{
    FakePart f(1);
    CDrawEnv env;
    // A marker value: the draw rewrites x of this entry but has to leave w alone, which is checked
    // below.
    env.m_entry[19].w = 9.0f;
    m_window->m_envVector = CVector(4.0f, 5.0f, 6.0f);
    Draw(f, 26, &env);
    // The type 26 draw writes into the caller's record: entry 18 takes the window's m_envVector
    // with w set to 100, and entry 19 gets x = 0.8.
    EXPECT_EQ(env.m_entry[18], CVector(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(env.m_entry[18].w, 100.0f);
    EXPECT_EQ(env.m_entry[19].x, 0.8f);
    EXPECT_EQ(env.m_entry[19].w, 9.0f);
    EXPECT_EQ(env.m_entry[0].w, 1.0f);

    Mark();
    Draw(f, 5, &env);
    EXPECT_EQ(m_window->m_vsConstShadow[85][0], 0.0f);
    EXPECT_EQ(m_window->m_pointLightPos[0].x, -30000.0f);
}

// Checks the choice of setup without a device or a draw: ChooseMeshSetup gets only the window's
// switches, the render type and whether an environment record is present. Row, slot and stages are
// separate results: types 1, 27 and 28 without a record share row 58 and slot 74, but 27 has
// stages T where the others have D.
TEST(MeshRenderType, RowsAndSlots)
{
    CWindow window;
    struct Case {
        int32_t type;
        bool env;
        std::function<void(CWindow&)> set;
        int32_t row, slot;
        MeshStages stages;
        bool fogColour;
    };
    auto none = [](CWindow&) {};
    const Case cases[] = {
        {51, false,
         [](CWindow& w) {
             w.m_light = {};
             w.m_light.m_on = 1;
             w.m_light.m_type = 1;
         },
         28, 70, MeshStages::D, false},
        {56, false, [](CWindow& w) { w.m_fogOn = 1; }, 35, 56, MeshStages::D, true},
        {30, false, [](CWindow& w) { w.m_reflectPass = 1; }, 33, 37, MeshStages::D, true},
        {4, false, [](CWindow& w) { w.m_maskPass = 1; }, 4, 22, MeshStages::R, false},
        {35, false, [](CWindow& w) { w.m_maskPass = 1; }, 3, 23, MeshStages::R, false},
        {14, false, [](CWindow& w) { w.m_maskPass = 1; }, 2, 38, MeshStages::P, false},
        {2, true, none, 9, 29, MeshStages::S, false},
        {2, true, [](CWindow& w) { w.m_plainType2 = 1; }, 17, 14, MeshStages::S, false},
        {1, false, none, 58, 74, MeshStages::D, false},
        {28, false, none, 58, 74, MeshStages::D, false},
        {28, true, none, 8, 25, MeshStages::D, false},
        {27, false, none, 58, 74, MeshStages::T, false},
        {12, false, none, 41, 39, MeshStages::N, false},
        {60, true, none, 12, 61, MeshStages::S1, false},
        {48, false, none, 30, 44, MeshStages::D, false},
    };
    for (const Case& c : cases) {
        // One window serves all the cases, so every switch a case may set is cleared before its
        // own setter runs.
        window.m_light = {};
        window.m_fogOn = window.m_reflectPass = window.m_maskPass = window.m_plainType2 = 0;
        c.set(window);
        const stMeshSetup setup = ChooseMeshSetup(window, c.type, c.env);
        EXPECT_EQ(setup.row, c.row) << c.type;
        EXPECT_EQ(setup.slot, c.slot) << c.type;
        EXPECT_EQ(setup.stages, c.stages) << c.type;
        EXPECT_EQ(setup.fogColour, c.fogColour) << c.type;
    }
}

TEST_F(MeshDraw, FogColourIsResentForFogRows)
{
    FakePart f(1);
    m_window->m_fogOn = 1;
    m_window->m_fogColor[0] = 1.5f;
    m_window->m_fogColor[1] = 0.5f;
    m_window->m_fogColor[2] = 0.0f;
    Mark();
    Draw(f, 53);
    // Each channel is clamped and scaled to 0-255 with the fraction dropped: 1.5 becomes FF, 0.5
    // gives 127.5 and so 7F, 0 stays 00, and the top byte is FF. The list also requires that the
    // colour is sent exactly once.
    EXPECT_EQ(States(HostRs::FogColor), (std::vector<uint32_t>{0xFFFF7F00u}));
    // The draw ends with fog off.
    EXPECT_EQ(m_window->m_rsShadow[HostRs::FogEnable], 0u);
}

// The fogged programs measure the fog from the eye with the window's fog
// parameters: c80/c81, or c93/c94 for the skinned ones.
TEST_F(MeshDraw, FoggedRowsLoadTheEyeAndTheFogParameters)
{
    const float fog[4] = {20.0f, 0.01f, 0.0f, 0.0f};
    // Pairs of render type and first fog register: the eye goes there and the fog parameters into
    // the next one.
    for (const auto& [type, eyeReg] : {std::pair{30, 80}, std::pair{56, 80}, std::pair{54, 93}}) {
        SCOPED_TRACE(type);
        // Types 30 and 56 use the same registers with the same values, so each starts on a new
        // window and has to load them itself.
        Fresh();
        m_window->m_eye.Set4(1.0f, 2.0f, 3.0f, 1.0f);
        std::copy(std::begin(fog), std::end(fog), m_window->m_fogParam);
        FakePart f(1);
        Mark();
        Draw(f, type);
        std::map<int32_t, Reg> v = Vertex();
        EXPECT_EQ(v[eyeReg], (Reg{1.0f, 2.0f, 3.0f, 1.0f}));
        EXPECT_EQ(v[eyeReg + 1], (Reg{fog[0], fog[1], fog[2], fog[3]}));
    }
}

TEST_F(MeshDraw, Type16KeepsAnOpaqueTextureBound)
{
    const int32_t a = m_texMgr.CreateTexture("a", 4, 4, nullptr, nullptr, 0);
    const int32_t b = m_texMgr.CreateTexture("b", 4, 4, nullptr, nullptr, 0);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    FakePart f(2);
    // The returned texture number is also its index in m_tex, as the address comparisons below
    // rely on.
    f.tex[0] = static_cast<int16_t>(a);
    f.tex[1] = static_cast<int16_t>(b);
    Mark();
    Draw(f, 16);
    // Entry 1 names texture b, yet a is still bound after both entries: type 16 does not switch to
    // the second opaque texture.
    EXPECT_EQ(m_window->m_boundTexture[0], reinterpret_cast<uintptr_t>(&m_texMgr.m_tex[a]));

    // Render type 0 binds each entry's own.
    Mark();
    Draw(f, 0);
    EXPECT_EQ(m_window->m_boundTexture[0], reinterpret_cast<uintptr_t>(&m_texMgr.m_tex[b]));
}

} // namespace

TEST_F(MeshDraw, WireframeDrawsEveryEntryWithVerticesAndRestoresBlendAndCulling)
{
    FakePart f(3);
    // Makes entry 1 empty, so it has to be passed over: the two draws expected below start at
    // vertices 0 and 20, with nothing at 10.
    f.vertexEnd[1] = f.vertexStart[1];
    // Sets a blend mode other than the default 0, so that the check for mode 2 at the end proves a
    // restore and not a reset.
    m_window->SetGuState(0, 2, 0);
    // Slot 4 is already selected before the mark, so finding it below shows that DrawWireframe
    // queues the selection itself.
    m_window->SelectVertexProgram(4);
    Mark();
    EXPECT_EQ(f.part.DrawWireframe(m_world, m_view, m_projection), 1);
    EXPECT_EQ(VertexSlot(), 4);
    std::map<int32_t, Reg> v = Vertex();
    const CMatrix vp = ViewProjection();
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(v[r], Row(vp, r)) << "c" << r;
    }
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(v[8 + r], Row(m_world, r)) << "c" << 8 + r;
    }
    EXPECT_EQ(v[4], (Reg{0.4f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(v[5], (Reg{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(States(HostRs::FillMode), std::vector<uint32_t>{2});
    std::vector<stCueCommand> draws = Kind(1);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].w[1], 0u);
    EXPECT_EQ(draws[1].w[1], 20u);
    EXPECT_EQ(m_window->m_blendMode, 2);

    f.part.m_buffer = -1;
    Mark();
    EXPECT_EQ(f.part.DrawWireframe(m_world, m_view, m_projection), 0);
    // Without a buffer DrawWireframe queues nothing at all, whereas Draw still sends its filter
    // and alpha-test states.
    EXPECT_TRUE(Since().empty());
}

TEST_F(MeshDraw, ProjectedPassMergesEqualEntriesAndLeavesOutEntriesBehindTheCamera)
{
    // Entries 0 and 1 stay alike and can merge. Entries 2 and 3 get culling data and a texture of
    // their own, which keeps them from joining the others.
    FakePart f(4);
    for (int32_t i : {2, 3}) {
        f.cull[i] = 1;
        f.cone[i] = CVector(0.0f, 1.0f, 0.0f, 1.0f);
        f.tex[i] = static_cast<int16_t>(i);
    }
    // Entry 2 lies behind the camera; entry 3's centre is below the view
    // cone but the top of its box is inside.
    f.box[2][0] = CVector(-1.0f, -1.0f, -101.0f, 1.0f);
    f.box[2][1] = CVector(1.0f, 1.0f, -99.0f, 1.0f);
    f.box[3][0] = CVector(-1.0f, -200.0f, 99.0f, 1.0f);
    f.box[3][1] = CVector(1.0f, 0.0f, 101.0f, 1.0f);
    m_window->m_eye = CVector(0.0f, 0.0f, 0.0f, 1.0f);
    m_window->m_lookAt = CVector(0.0f, 0.0f, 100.0f, 1.0f);
    const CVector light[3] = {CVector(1, 2, 3, 4), CVector(5, 6, 7, 8), CVector(9, 10, 11, 12)};
    const CMatrix projector = MakeTranslateMatrix(0.5f, 0.5f, 0.0f);
    // The counters are compared with their values before the draw, so earlier counts do not
    // matter.
    const int32_t culledBefore = m_window->m_statConeCulled;
    const int32_t verticesBefore = m_window->m_statVertices;
    Mark();
    EXPECT_EQ(f.part.DrawProjected(m_world, m_view, m_projection, projector, light, 0.25f, -1), 1);
    EXPECT_EQ(m_window->m_vertexSlot, 7);
    std::map<int32_t, Reg> v = Vertex();
    // The projection is used as it stands here, without the near-plane change made for Draw and
    // DrawWireframe.
    const CMatrix vp = m_view.Multiply(m_projection);
    const CMatrix wvp = m_world.Multiply(vp);
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(v[r], Row(vp, r)) << "c" << r;
        EXPECT_EQ(v[12 + r], Row(wvp, r)) << "c" << 12 + r;
        EXPECT_EQ(v[92 + r], Row(projector, r)) << "c" << 92 + r;
    }
    EXPECT_EQ(v[4], kOne);
    // The three light vectors fill c5 to c7 in order; the first and the last are checked.
    EXPECT_EQ(v[5], (Reg{1, 2, 3, 4}));
    EXPECT_EQ(v[7], (Reg{9, 10, 11, 12}));
    // The 0.25 passed in arrives as 1 - 0.25 = 0.75 in x, y and z, with w at 1.
    EXPECT_EQ(v[91], (Reg{0.75f, 0.75f, 0.75f, 1.0f}));
    EXPECT_EQ(m_window->m_rsShadow[HostRs::AlphaRef], 15u);
    std::vector<stCueCommand> draws = Kind(1);
    // Entries 0 and 1 become one draw of 20 vertices from 0, entry 2 is culled, and entry 3 draws
    // from 30. That gives one cull and 20 + 10 = 30 vertices in the counters below.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].w[1], 0u);
    EXPECT_EQ(draws[0].w[2], 20u);
    EXPECT_EQ(draws[1].w[1], 30u);
    EXPECT_EQ(m_window->m_statConeCulled, culledBefore + 1);
    EXPECT_EQ(m_window->m_statVertices, verticesBefore + 30);

    f.part.m_buffer = -1;
    EXPECT_EQ(f.part.DrawProjected(m_world, m_view, m_projection, projector, light, 0.25f, -1), 0);
}
