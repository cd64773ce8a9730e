/*
 * Runs the vertex programs on an OpenGL device and compares their outputs with those of
 * ReferenceVertexProgram. The fixture's Run compiles the text of one slot, uploads 96 constants
 * and captures one output per vertex; Matches then holds it against the reference result for the
 * same vertex and constants. MakeVertex and Fields convert between CVertex and the seven-element
 * arrays the reference reads, so both must keep the same field order. Two more tests use
 * hand-picked inputs to check the circle shadows and the bone addressing without the reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/gl_program_device.h"
#include "platform/cvertex.h"
#include "platform/shader_programs.h"
#include "support/shader_reference.h"

namespace {

// Every slot that holds a vertex program.
std::vector<int32_t> ProgramSlots()
{
    // The three runs give 11 + 52 + 11 = 74 slots, the number the comparison test asserts. Filling
    // or emptying a slot means changing this list, that number and the empty-slot test together.
    std::vector<int32_t> slots;
    for (int32_t slot = 0; slot <= 10; ++slot) {
        slots.push_back(slot);
    }
    for (int32_t slot = 12; slot <= 63; ++slot) {
        slots.push_back(slot);
    }
    for (int32_t slot = 66; slot <= 76; ++slot) {
        slots.push_back(slot);
    }
    return slots;
}

// The constant table of the harness: a transform whose w stays well above
// 0, a world matrix, a palette of eight turned and moved bones, and the
// light, fog, push, circle and colour registers, each with values that put
// some test vertices on either side of the programs' tests.
struct stConstants {
    stF4 c[96];

    stConstants()
    {
        c[0] = {0.9f, 0.1f, -0.2f, 0.5f};
        c[1] = {-0.1f, 1.1f, 0.3f, -0.4f};
        c[2] = {0.05f, -0.02f, 0.8f, 1.5f};
        c[3] = {0.01f, 0.02f, 0.3f, 5.0f};
        c[4] = {0.8f, -0.3f, 0.1f, 0.9f};
        c[5] = {0.2f, 0.9f, 0.1f, -0.3f};
        c[6] = {0.5f, 0.1f, 0.8f, 0.3f};
        c[7] = {0.1f, 0.15f, 0.05f, -0.2f};
        c[8] = {0.9f, -0.2f, 1.4f, 1.4f};
        c[9] = {0.2f, 0.95f, -0.1f, -0.5f};
        c[10] = {-0.1f, 0.1f, 1.0f, 0.3f};
        // Bone s takes the three rows from c[11 + 3 * s], so bone 7 ends at c34. A vertex's bone
        // offset k addresses c[8 + k]: 0 is the world matrix at c8, 3 is bone 0 at c11 and 24 is
        // bone 7 at c32.
        for (int s = 0; s < 8; ++s) {
            const float a = 0.3f * static_cast<float>(s + 1);
            const float f = static_cast<float>(s);
            c[11 + 3 * s] = {std::cos(a), -std::sin(a), 0.1f, 0.2f * f};
            c[12 + 3 * s] = {std::sin(a), std::cos(a), -0.05f, -0.1f * f};
            c[13 + 3 * s] = {0.05f, 0.1f, 1.0f + 0.05f * f, 0.05f * f};
        }
        // c16, c17 and c20 to c27 lie inside the palette and replace rows of bones 1 to 5, so
        // these assignments have to come after the loop. c16, for example, is the third row of
        // bone 1.
        c[16] = {0.0f, 0.1f, 1.2f, 0.0f};
        c[17] = {0.9f, 0.7f, 0.5f, 0.3f};
        c[20] = {1.0f, 2.0f, 1.5f, 1.0f};
        c[21] = {0.5f, 0.4f, 0.3f, 1.0f};
        c[22] = {0.2f, 0.2f, 0.2f, 1.0f};
        c[23] = {0.5f, 0.2f, 0.1f, 1.0f};
        c[24] = {1.0f, 0.0f, 0.0f, 0.5f};
        c[25] = {0.0f, 1.0f, 0.0f, -0.3f};
        c[26] = {0.0f, 0.0f, 1.0f, 0.2f};
        c[27] = {0.0f, 0.0f, 0.0f, 1.0f};
        c[80] = {1.0f, 0.2f, 0.5f, 0.3f};
        c[81] = {0.5f, 0.4f, -0.5f, 0.1f};
        c[82] = {0.3f, 0.4f, 0.5f, 0.2f};
        c[83] = {2.0f, 0.3f, 0.2f, 0.9f};
        c[84] = {0.5f, 1.0f, 0.8f, 1.5f};
        c[85] = {0.6f, 0.3f, 0.2f, 0.8f};
        c[86] = {1.5f, 0.2f, 0.4f, 0.05f};
        c[87] = {3.0f, 0.5f, 0.15f, 1.0f};
        c[88] = {0.8f, 0.6f, 0.9f, 1.2f};
        c[89] = {0.05f, -0.1f, 0.1f, 0.2f};
        c[90] = {0.3f, 0.8f, 0.5f, 1.0f};
        c[91] = {0.0f, 0.5f, 0.9f, 0.1f};
        c[92] = {1.0f, 0.3f, 0.9f, 0.9f};
        c[93] = {0.4f, 0.2f, 0.6f, 0.3f};
        c[94] = {0.6f, 0.5f, 0.4f, 0.2f};
        c[95] = {0.9f, 0.8f, 0.7f, 0.95f};
    }
};

// The seven entries go in the order position, normal, colour, uv, second colour, bone, weight.
// Fields reads them back in this order, and the reference gets its inputs from there.
CVertex MakeVertex(const stF4 (&fields)[7])
{
    CVertex vertex;
    CVector* to[7] = {&vertex.m_pos,    &vertex.m_normal, &vertex.m_color, &vertex.m_uv,
                      &vertex.m_color2, &vertex.m_bone,   &vertex.m_weight};
    for (int i = 0; i < 7; ++i) {
        to[i]->Set4(fields[i].x, fields[i].y, fields[i].z, fields[i].w);
    }
    return vertex;
}

stF4 Field(const CVector& v)
{
    return {v.x, v.y, v.z, v.w};
}

void Fields(const CVertex& vertex, stF4 (&out)[7])
{
    out[0] = Field(vertex.m_pos);
    out[1] = Field(vertex.m_normal);
    out[2] = Field(vertex.m_color);
    out[3] = Field(vertex.m_uv);
    out[4] = Field(vertex.m_color2);
    out[5] = Field(vertex.m_bone);
    out[6] = Field(vertex.m_weight);
}

// The harness vertices: palette offsets 0 (the world matrix), 3, 6 and 24,
// offsets outside the palette (99 and -5), a fog bias, and one vertex whose
// w is not 1.
std::vector<CVertex> HarnessVertices()
{
    // Each row is one vertex in MakeVertex's field order; the sixth entry carries the two bone
    // offsets in x and y. Offset 99 would address c107, beyond the 96 registers, so that vertex
    // also tests the limiting of offsets.
    const stF4 table[][7] = {
        {{0.5f, 0.8f, 1.2f, 1.0f},
         {0.0f, 0.6f, 0.8f, 0.0f},
         {0.8f, 0.6f, 0.4f, 0.9f},
         {0.25f, 0.75f, 0.1f, 0.2f},
         {0.1f, 0.2f, 0.3f, 0.4f},
         {3.0f, 6.0f, 0.4f, 0.05f},
         {0.7f, 0.3f, 0.9f, 0.5f}},
        {{1.5f, 0.2f, 0.4f, 1.0f},
         {0.8f, 0.0f, 0.6f, 0.0f},
         {0.3f, 0.9f, 0.5f, 0.7f},
         {0.6f, 0.1f, 0.0f, 1.0f},
         {0.3f, 0.0f, 0.1f, 0.2f},
         {0.0f, 24.0f, 1.2f, 0.0f},
         {0.5f, 0.5f, 0.3f, 1.0f}},
        {{0.05f, 1.6f, 0.9f, 1.0f},
         {-0.6f, 0.8f, 0.0f, 0.0f},
         {0.5f, 0.5f, 0.5f, 0.5f},
         {0.9f, 0.4f, 0.5f, 0.5f},
         {0.0f, 0.4f, 0.2f, 0.6f},
         {24.0f, 3.0f, 0.8f, 0.2f},
         {0.9f, 0.1f, 0.6f, 0.25f}},
        {{1.1f, 1.3f, 0.2f, 1.0f},
         {0.3f, -0.4f, 0.866f, 0.0f},
         {0.2f, 0.4f, 0.6f, 0.8f},
         {0.3f, 0.3f, 0.3f, 0.3f},
         {0.5f, 0.5f, 0.0f, 0.1f},
         {99.0f, -5.0f, 0.1f, 0.1f},
         {0.6f, 0.4f, 0.2f, 0.7f}},
        {{0.9f, 0.4f, 1.8f, 1.0f},
         {0.0f, 0.0f, 1.0f, 0.0f},
         {1.0f, 0.7f, 0.2f, 0.6f},
         {0.0f, 0.0f, 0.0f, 0.0f},
         {0.2f, 0.1f, 0.0f, 0.3f},
         {6.0f, 0.0f, 0.0f, -0.1f},
         {0.2f, 0.8f, 0.5f, 0.9f}},
        {{0.7f, 0.9f, 0.6f, 0.5f},
         {0.6f, 0.0f, -0.8f, 0.0f},
         {0.4f, 0.3f, 0.9f, 1.0f},
         {0.7f, 0.2f, 0.4f, 0.9f},
         {0.1f, 0.1f, 0.1f, 0.1f},
         {3.0f, 24.0f, 0.3f, 0.15f},
         {0.4f, 0.6f, 0.7f, 0.3f}},
    };
    std::vector<CVertex> vertices;
    for (const auto& fields : table) {
        vertices.push_back(MakeVertex(fields));
    }
    return vertices;
}

// Each program text on the OpenGL device, its outputs read back through
// transform feedback.
class VertexProgramTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test framework skip the test body, so no program is run
    // without a device; TearDown still follows.
    void SetUp() override { ASSERT_TRUE(m_gl.Create(16)); }
    void TearDown() override { m_gl.Destroy(); }

    // The outputs of program `slot` for `vertices` with constants `c`.
    std::vector<HostVertexOutput> Run(int32_t slot, const std::vector<CVertex>& vertices,
                                      const stF4 (&c)[96])
    {
        std::vector<HostVertexOutput> outputs(vertices.size());
        HostProgram program = m_device.CreateVertexProgram(VertexProgramText(slot));
        // ASSERT cannot be used in a function that returns a value, so a compile failure is
        // recorded here and an empty vector returned. Callers have to check the size before they
        // index the result.
        EXPECT_TRUE(program) << "program " << slot << " compiles";
        if (!program) {
            return {};
        }
        // Passes the registers as 96 consecutive groups of four floats, which relies on stF4
        // holding just x, y, z and w.
        m_device.SetVertexConstants(0, &c[0].x, 96);
        EXPECT_TRUE(m_device.CaptureVertexOutputs(program, m_gl.m_layout, vertices.data(),
                                                  static_cast<int>(vertices.size()),
                                                  sizeof(CVertex), outputs.data()));
        m_device.Release(program);
        return outputs;
    }

    GlProgramDevice m_gl;
    GlDevice& m_device = m_gl.m_device;
};

// Within 1e-4, relative to the size of larger values.
::testing::AssertionResult Near(const char* what, const float* got, const stF4& want, int count)
{
    const float expected[4] = {want.x, want.y, want.z, want.w};
    for (int i = 0; i < count; ++i) {
        // An expected 5.0 allows 0.0005, while anything of size 1 or below allows 0.0001, so
        // values near zero do not demand an exact match.
        float tolerance = 1e-4f * std::max(1.0f, std::fabs(expected[i]));
        // Written as a negated <= so that a NaN output fails: an ordered comparison with NaN is
        // false.
        if (!(std::fabs(got[i] - expected[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << what << "[" << i << "] is " << got[i] << ", expected " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Matches(const HostVertexOutput& got, const stVertexResult& want)
{
    // All six comparisons are made before the loop starts, and the first mismatch in this order is
    // the one reported, so a wrong position hides differences in the later outputs. Fog is a
    // single float, hence its count of 1.
    for (auto result :
         {Near("position", got.position, want.position, 4),
          Near("oD0", got.diffuse, want.diffuse, 4), Near("oD1", got.specular, want.specular, 4),
          Near("uv0", got.tex0, want.tex0, 4), Near("uv1", got.tex1, want.tex1, 4),
          Near("fog", &got.fog, {want.fog, 0.0f, 0.0f, 0.0f}, 1)}) {
        if (!result) {
            return result;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(VertexProgramTest, EveryProgramMatchesTheReferenceOfItsBuildingBlocks)
{
    const stConstants constants;
    const std::vector<CVertex> vertices = HarnessVertices();
    const std::vector<int32_t> slots = ProgramSlots();
    ASSERT_EQ(slots.size(), 74u);
    for (int32_t slot : slots) {
        std::vector<HostVertexOutput> outputs = Run(slot, vertices, constants.c);
        ASSERT_EQ(outputs.size(), vertices.size()) << "program " << slot;
        for (size_t i = 0; i < vertices.size(); ++i) {
            stF4 v[7];
            Fields(vertices[i], v);
            stVertexResult want;
            // Stops the test if the reference has no result for the slot, since want would then
            // hold nothing to compare with.
            ASSERT_TRUE(ReferenceVertexProgram(slot, v, constants.c, &want));
            EXPECT_TRUE(Matches(outputs[i], want)) << "program " << slot << ", vertex " << i;
        }
    }
}

TEST_F(VertexProgramTest, EmptySlotsHoldNoText)
{
    // With the 74 slots of ProgramSlots the first seven cover 0 to 80; -1 and 81 sit just outside
    // that range.
    for (int32_t slot : {11, 64, 65, 77, 78, 79, 80, -1, 81}) {
        EXPECT_EQ(VertexProgramText(slot), nullptr) << slot;
    }
    EXPECT_EQ(PixelProgramText(8), nullptr);
}

// A vertex at the world position (x, y, 0) through the identity world
// matrix: bone offsets 0, one bone of weight 1.
CVertex RigidVertex(float x, float y)
{
    return MakeVertex({{x, y, 0.0f, 1.0f},
                       {0.0f, 0.0f, 1.0f, 0.0f},
                       {0.8f, 0.6f, 0.4f, 1.0f},
                       {},
                       {},
                       {0.0f, 0.0f, 0.0f, 0.0f},
                       {1.0f, 0.0f, 0.0f, 0.0f}});
}

TEST_F(VertexProgramTest, ShadowCirclesCountTheYDistanceTwice)
{
    stConstants constants;
    stF4(&c)[96] = constants.c;
    c[8] = {1.0f, 0.0f, 0.0f, 0.0f};
    c[9] = {0.0f, 1.0f, 0.0f, 0.0f};
    c[10] = {0.0f, 0.0f, 1.0f, 0.0f};
    // Fourth light straight on the normal: program 3 gives v2 itself.
    c[6] = {0.0f, 0.0f, 1.0f, 0.0f};
    c[7] = {0.0f, 0.0f, 0.0f, 0.0f};
    const std::vector<CVertex> vertices = {RigidVertex(2.0f, 3.0f), RigidVertex(7.0f, -1.0f)};

    // No circle: c85 = 0 and every floor 1 leaves the colour as program 3 has it.
    c[85] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        c[86 + k] = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    std::vector<HostVertexOutput> plain = Run(3, vertices, c);
    std::vector<HostVertexOutput> circled = Run(14, vertices, c);
    ASSERT_EQ(circled.size(), 2u);
    ASSERT_EQ(plain.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Near(
            "oD0", circled[i].diffuse,
            {plain[i].diffuse[0], plain[i].diffuse[1], plain[i].diffuse[2], plain[i].diffuse[3]},
            4))
            << i;
        // Checks the baseline as well: the fourth light and the normal are both (0, 0, 1), so
        // their product is 1 and the vertex colour comes through unscaled. The factors below rely
        // on that.
        EXPECT_TRUE(Near("oD0", plain[i].diffuse, {0.8f, 0.6f, 0.4f, 1.0f}, 4)) << i;
    }

    // Circle 0 one unit below the first vertex (dy = 1) and circle 1 one
    // unit left of the second (dx = 1), both with one over the radius
    // squared 0.25 and floor 0: factors 2 x 0.25 and 1 x 0.25.
    c[85] = {0.25f, 0.25f, 0.0f, 0.0f};
    c[86] = {2.0f, 2.0f, 0.0f, 0.0f};
    c[87] = {6.0f, -1.0f, 0.0f, 0.0f};
    circled = Run(14, vertices, c);
    ASSERT_EQ(circled.size(), 2u);
    // For the first vertex 2 x 1 x 0.25 = 0.5 takes 0.8 to 0.4; for the second 1 x 0.25 takes 0.8
    // to 0.2. The other circle is far off in each case: circle 1 gives the first vertex (16 + 2 x
    // 16) x 0.25 = 12, and the expected colours hold only if such a factor stops at 1. Alpha is
    // not darkened.
    EXPECT_TRUE(Near("oD0", circled[0].diffuse, {0.4f, 0.3f, 0.2f, 1.0f}, 4));
    EXPECT_TRUE(Near("oD0", circled[1].diffuse, {0.2f, 0.15f, 0.1f, 1.0f}, 4));
}

TEST_F(VertexProgramTest, BoneOffsetsAddressTheWorldMatrixAndStayInThePalette)
{
    const stConstants constants;
    // Both weights are 0.5, so two offsets of 0 blend the world matrix with itself and give it
    // back unchanged, which is what makes the comparison with a rigid program possible.
    auto skinned = [](float first, float second) {
        return MakeVertex({{0.6f, 0.7f, 0.8f, 1.0f},
                           {0.0f, 0.0f, 1.0f, 0.0f},
                           {1.0f, 1.0f, 1.0f, 1.0f},
                           {},
                           {},
                           {first, second, 0.0f, 0.0f},
                           {0.5f, 0.5f, 0.0f, 0.0f}});
    };
    // Offset 0 is the world matrix: the skinned program 0 places the vertex
    // where the rigid program 45 does. Offsets beyond the palette read its
    // last slot, below it the world matrix.
    const std::vector<CVertex> vertices = {skinned(0.0f, 0.0f), skinned(24.0f, 0.0f),
                                           skinned(1000.0f, -7.0f), skinned(24.0f, 0.0f)};
    std::vector<HostVertexOutput> skin = Run(0, vertices, constants.c);
    std::vector<HostVertexOutput> rigid = Run(45, vertices, constants.c);
    ASSERT_EQ(skin.size(), 4u);
    ASSERT_EQ(rigid.size(), 4u);
    auto position = [](const HostVertexOutput& out) {
        return stF4{out.position[0], out.position[1], out.position[2], out.position[3]};
    };
    EXPECT_TRUE(Near("position", skin[0].position, position(rigid[0]), 4));
    // Offsets 1000 and -7 must end up as 24 and 0, the pair that vertex 3 uses.
    EXPECT_TRUE(Near("position", skin[2].position, position(skin[3]), 4));
    // Without this the two equalities above would also hold for a program that ignores the
    // offsets.
    EXPECT_FALSE(Near("position", skin[1].position, position(skin[0]), 4))
        << "slot 7 is not the world matrix";
}

} // namespace
