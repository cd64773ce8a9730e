/*
 * Checks how vertex and pixel programs are chosen for a draw and what the loaders put into the
 * vertex constant registers, along with the light and fog values those loaders read. The selection
 * rules are plain functions, tested with small tables. Tests that select or load through the
 * window look at two records afterwards: the commands from Recorded, which carry the selected
 * program's handle, and m_vsConstShadow, which holds the registers as last loaded. Loaders share
 * registers, so an expectation has to be checked before the next loader writes over the same one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/cdrawenv.h"
#include "graphics/model_fog.h"
#include "platform/shader_constants.h"
#include "platform/shader_select.h"
#include "system/cmatrix.h"
#include "support/texmgr_window.h"

namespace {

TEST(ShaderSelectTest, LitProgramsFollowFogAndLightType)
{
    struct Case {
        int32_t base, fogOn, lightType, program;
    };
    // The program is the base, plus 2 with fog, plus 1 when the light type is 0. Base 70 with fog
    // and type 0 gives 70 + 2 + 1 = 73.
    const Case cases[] = {
        {66, 0, 1, 66}, {66, 0, 0, 67}, {66, 1, 1, 68}, {66, 1, 0, 69}, {70, 0, 1, 70},
        {70, 0, 0, 71}, {70, 1, 1, 72}, {70, 1, 0, 73}, {66, 0, 5, 66}, // any type but 0 is a point
                                                                        // light
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LitVertexProgram(c.base, c.fogOn, c.lightType), c.program)
            << c.base << " fog " << c.fogOn << " type " << c.lightType;
    }
}

TEST(ShaderSelectTest, SubMeshesTakeTheirPixelProgram)
{
    // Type 22 sits inside this range of numbers but is left out: it takes program 1 even with the
    // flag set, as the second loop shows. A range check from 18 to 24 would be wrong.
    for (int32_t type : {18, 19, 20, 21, 23, 24}) {
        EXPECT_EQ(MeshPixelProgram(type, true), 2) << type;
        EXPECT_EQ(MeshPixelProgram(type, false), 3) << type;
    }
    for (int32_t type : {0, 1, 16, 17, 22, 25, 30}) {
        EXPECT_EQ(MeshPixelProgram(type, true), 1) << type;
    }
}

TEST(ShaderSelectTest, TheAdditiveColourGoesToThePixelProgramUnlessTheVertexProgramAddsIt)
{
    const CVector add(0.2f, 0.1f, 0.0f, 0.5f);
    float c0[4];
    EXPECT_TRUE(MeshPixelAdd(1, &add, c0));
    // The colour is passed on but its w of 0.5 is not: w comes out as 1 when the pixel program has
    // to add, and as 0 when it does not.
    EXPECT_EQ(std::vector<float>(c0, c0 + 4), (std::vector<float>{0.2f, 0.1f, 0.0f, 1.0f}));
    // For these types the answer is false, and c0 is still written, with zeros. The array holds
    // the earlier colour when the loop starts, so leaving it alone would show.
    for (int32_t type : {0, 8, 9, 30, 44, 45, 51, 52}) {
        EXPECT_FALSE(MeshPixelAdd(type, &add, c0)) << type;
        EXPECT_EQ(std::vector<float>(c0, c0 + 4), std::vector<float>(4, 0.0f)) << type;
    }
    EXPECT_FALSE(MeshPixelAdd(1, nullptr, c0));
    EXPECT_EQ(c0[3], 0.0f);
}

TEST(ShaderSelectTest, FogColourIsOpaqueWithChannelsHeldToOne)
{
    const float colour[4] = {1.5f, 0.5f, 0.0f, 0.3f};
    // 1.5 is held to 1 and gives FF. 0.5 * 255 = 127.5 is cut to 127, hence 7F and not 80. The
    // alpha of 0.3 is ignored.
    EXPECT_EQ(FogColourArgb(colour), 0xFFFF7F00u);
    const float odd[4] = {-0.5f, std::nanf(""), 1.0f, 1.0f};
    // A negative channel and a NaN both end as 0. NaN fails every ordinary comparison, so a clamp
    // has to be written with that in mind.
    EXPECT_EQ(FogColourArgb(odd), 0xFF0000FFu);
}

class ShaderSetWindowTest : public NullTexMgrWindowTest {
protected:
    // The register as loaded, or all ones when nothing was loaded since the
    // device resources invalidated the shadow.
    std::vector<float> Register(int32_t reg)
    {
        const float* r = m_window->m_vsConstShadow[reg];
        return {r[0], r[1], r[2], r[3]};
    }
    bool Untouched(int32_t reg)
    {
        // Compared as integers because all ones is a NaN when read as a float, and a NaN is not
        // equal even to itself.
        uint32_t bits[4];
        std::memcpy(bits, m_window->m_vsConstShadow[reg], sizeof(bits));
        return bits[0] == ~0u && bits[1] == ~0u && bits[2] == ~0u && bits[3] == ~0u;
    }
    // The matrix whose row r is (base + 4r, base + 4r + 1, ...).
    static CMatrix Counting(float base)
    {
        CMatrix m;
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                // Each element has its own value, so a register shows which row and column it came
                // from: with base 100, row 2, column 1 holds 109.
                m.m[r][k] = base + static_cast<float>(4 * r + k);
            }
        }
        return m;
    }
    // Column `column` of Counting(base): what a transposed load puts in a register.
    static std::vector<float> Column(float base, int column)
    {
        // For base 100 and column 1 this is (101, 105, 109, 113).
        std::vector<float> values;
        for (int r = 0; r < 4; ++r) {
            values.push_back(base + static_cast<float>(4 * r + column));
        }
        return values;
    }

    // The vertex program handle that the last command 14 recorded selects.
    uint64_t SelectedVertexProgram()
    {
        // All ones stands for no selection recorded. Later commands overwrite earlier ones, so a
        // test may select many times and check after each.
        uint64_t program = ~0ull;
        for (const stCueCommand& command : Recorded()) {
            if (command.kind == 14) {
                EXPECT_EQ(command.w[0], m_window->m_vertexLayout.id);
                program = command.w[1];
            }
        }
        return program;
    }
};

TEST_F(ShaderSetWindowTest, TheDeviceResourcesHoldThe74VertexAnd8PixelPrograms)
{
    std::vector<int32_t> filled;
    // Goes over every slot and not just those expected, so a program in a slot that should be
    // empty fails the test as well.
    for (int32_t slot = 0; slot < CWindow::kVertexProgramSlots; ++slot) {
        if (m_window->m_vertexPrograms[slot]) {
            filled.push_back(slot);
        }
    }
    std::vector<int32_t> expected;
    for (int32_t slot = 0; slot <= 76; ++slot) {
        // Slots 0 to 76 are 77 in number, and these three are empty, which leaves 74.
        if (slot != 11 && slot != 64 && slot != 65) {
            expected.push_back(slot);
        }
    }
    EXPECT_EQ(filled, expected);
    EXPECT_EQ(expected.size(), 74u);
    for (int32_t index = 0; index < CWindow::kPixelPrograms; ++index) {
        EXPECT_TRUE(m_window->m_pixelPrograms[index]) << index;
    }
}

TEST_F(ShaderSetWindowTest, AnEmptySlotDrawsWithTheBasicSkinnedProgram)
{
    // The selections and loads of this test stand between this call and the closing pair with 23
    // and 21. The two other tests that load registers or select programs do the same.
    m_window->SetGuState(17, 0, 0);
    ASSERT_TRUE(m_window->m_vertexPrograms[74]);
    ASSERT_FALSE(m_window->m_vertexPrograms[11]);
    // A filled slot is used as it is. The loop after it mixes the three empty slots with numbers
    // past the last filled one and a negative one; all of them must end at slot 74.
    m_window->SelectVertexProgram(5);
    EXPECT_EQ(SelectedVertexProgram(), m_window->m_vertexPrograms[5].id);
    for (int32_t slot : {11, 64, 65, 77, 80, 81, -1}) {
        m_window->SelectVertexProgram(slot);
        EXPECT_EQ(SelectedVertexProgram(), m_window->m_vertexPrograms[74].id) << slot;
    }

    m_window->SelectPixelProgram(2);
    // For pixel programs a negative number is not replaced by a default: it records the handle 0,
    // as the second entry expected below shows.
    m_window->SelectPixelProgram(-1);
    std::vector<uint64_t> pixel;
    for (const stCueCommand& command : Recorded()) {
        if (command.kind == 124) {
            pixel.push_back(command.w[0]);
        }
    }
    EXPECT_EQ(pixel, (std::vector<uint64_t>{m_window->m_pixelPrograms[2].id, 0}));
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(21, 0, 0);
}

TEST_F(ShaderSetWindowTest, ThePaletteLoadsTheWorldForZeroAndBonesForMultiplesOfThree)
{
    m_window->SetGuState(17, 0, 0);
    const CMatrix world = Counting(100.0f);
    // The bases lie 100 apart and a matrix spans only 16 values, so a loaded number tells which
    // matrix it belongs to.
    const CMatrix bones[3] = {Counting(200.0f), Counting(300.0f), Counting(400.0f)};
    // Slots 4, 5 and 7 name no bone of a three-bone mesh.
    const int32_t entries[8] = {0, 3, 6, 9, 12, 1, 0, 99};
    // Entry 0 takes the world and entry 3k takes bone k - 1, so 9 loads bones[2]. 12 would be a
    // fourth bone and 99 a thirty-third, and 1 is no multiple of three; those slots are skipped
    // and the rest still load.
    LoadBonePalette(*m_window, entries, world, bones, 3);
    // The base of the matrix expected in each slot; -1 marks a slot whose registers must not be
    // written.
    const float expected[8] = {100.0f, 200.0f, 300.0f, 400.0f, -1.0f, -1.0f, 100.0f, -1.0f};
    for (int32_t s = 0; s < 8; ++s) {
        for (int32_t row = 0; row < 3; ++row) {
            // A slot takes three registers from 11 on, so slot 6 starts at 29. Each holds one
            // column of the matrix, and column 3 is not loaded.
            const int32_t reg = 11 + 3 * s + row;
            if (expected[s] < 0.0f) {
                EXPECT_TRUE(Untouched(reg)) << "slot " << s;
            } else {
                EXPECT_EQ(Register(reg), Column(expected[s], row)) << "slot " << s;
            }
        }
    }
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(21, 0, 0);
}

TEST_F(ShaderSetWindowTest, EachLoadFillsItsRegisters)
{
    m_window->SetGuState(17, 0, 0);

    // Depth of field: the eye at the origin, the focus 2000 away.
    m_window->m_fogRef.Set4(0.0f, 0.0f, 0.0f, 1.0f);
    LoadDepthOfField(*m_window, CVector(0.0f, 0.0f, 2000.0f));
    EXPECT_EQ(Register(90), (std::vector<float>{0.0f, 0.0f, 0.0f, 2000.0f}));
    EXPECT_EQ(Register(91), (std::vector<float>{0.0f, 0.000001f, 1.0f, 2250000.0f}));
    EXPECT_EQ(Register(4), std::vector<float>(4, 0.0f));

    // The register is chosen by the caller: 87 gets the values worked out from the two numbers,
    // and the one after it gets the vector unchanged, w included.
    LoadPush(*m_window, 87, CVector(1.0f, 2.0f, 3.0f, 4.0f), 100.0f, 1.0f);
    EXPECT_EQ(Register(87), (std::vector<float>{90000.0f, 0.0f, 100.0f * 0.00055f, 1.0f}));
    EXPECT_EQ(Register(88), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));

    const CVector centres[4] = {CVector(1, 2, 0, 0.5f), CVector(3, 4, 0, 1), CVector(5, 6, 0, 1),
                                CVector(7, 8, 0, 1)};
    const float radii[4] = {2.0f, 4.0f, 0.5f, 1.0f};
    LoadShadowCircles(*m_window, centres, radii);
    // The radii are packed into one register as 1 / r²: 2 gives 0.25, 4 gives 0.0625 and 0.5 gives
    // 4. The centres follow, one to a register, from 86 to 89.
    EXPECT_EQ(Register(85), (std::vector<float>{0.25f, 0.0625f, 4.0f, 1.0f}));
    EXPECT_EQ(Register(86), (std::vector<float>{1.0f, 2.0f, 0.0f, 0.5f}));
    EXPECT_EQ(Register(89), (std::vector<float>{7.0f, 8.0f, 0.0f, 1.0f}));

    CDrawEnv env;
    for (int32_t i = 0; i < CDrawEnv::kEntries; ++i) {
        // Entry i is filled with i + 1, so a register's value names its source: 6 is entry 5 and
        // 17 is entry 16.
        env.m_entry[i].FillInt(i + 1);
    }
    LoadColouredLights(*m_window, env);
    EXPECT_EQ(env.m_entry[0].w, 1.0f) << "the first direction's w, in the record";
    // Registers 90 and 91 held the depth of field values until now; that is why those were checked
    // first.
    EXPECT_EQ(Register(90), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(Register(95), std::vector<float>(4, 6.0f));
    EXPECT_EQ(Register(7), std::vector<float>(4, 17.0f)) << "entry 16: the ambient";
    // Writes over register 7, where the ambient from LoadColouredLights was just checked, so the
    // two loads cannot be swapped here.
    LoadFourthLight(*m_window, env);
    EXPECT_EQ(Register(6), std::vector<float>(4, 7.0f));
    EXPECT_EQ(Register(7), (std::vector<float>{0.54f, 0.405f, 0.27f, 0.0f}));
    EXPECT_EQ(Register(5), (std::vector<float>{0.075f, 0.075f, 0.075f, 0.5f}));
    LoadPointLights(*m_window, env);
    // Entry 8 is in register 84 and entry 19 in 95, eleven further on in both. Register 95 held
    // entry 5 before, so the new value proves the overwrite.
    EXPECT_EQ(Register(84), std::vector<float>(4, 9.0f));
    EXPECT_EQ(Register(95), std::vector<float>(4, 20.0f));
    LoadToonRamp(*m_window, CVector(0.1f, 0.2f, 0.3f, 0.4f));
    // Registers 5 and 6 change hands again: the fourth light's values give way to the ramp limits
    // and the colour.
    EXPECT_EQ(Register(5), (std::vector<float>{0.01f, 0.99f, 0.0f, 0.0f}));
    EXPECT_EQ(Register(6), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

    // The light block and the fog values as the window holds them.
    m_window->SetLightPos(CVector(5.0f, 6.0f, 7.0f, 1.0f));
    m_window->SetLightColor(CVector(0.5f, 0.6f, 0.7f, 1.0f), CVector(0.1f, 0.1f, 0.1f, 0.0f));
    m_window->SetLightAttenuation(0.0f, 0.0f, 0.125f);
    m_window->SetLightParam(2.0f);
    LoadLightBlock(*m_window, Counting(10.0f));
    EXPECT_EQ(Register(20), (std::vector<float>{5.0f, 6.0f, 7.0f, 1.0f}));
    EXPECT_EQ(Register(21), (std::vector<float>{0.5f, 0.6f, 0.7f, 1.0f}));
    EXPECT_EQ(Register(22), (std::vector<float>{0.1f, 0.1f, 0.1f, 0.0f}));
    // The three attenuation coefficients and the light parameter share one register, with the
    // parameter in w.
    EXPECT_EQ(Register(23), (std::vector<float>{0.0f, 0.0f, 0.125f, 2.0f}));
    for (int32_t k = 0; k < 4; ++k) {
        // This matrix is loaded with all four columns, 24 to 27, where a bone gets three.
        EXPECT_EQ(Register(24 + k), Column(10.0f, k)) << k;
    }
    m_window->m_fogRef.Set4(1.0f, 2.0f, 3.0f, 1.0f);
    // The reference point and the fog values must be in the window before LoadFog, which takes no
    // other argument.
    SetModelFog(CVector(0.2f, 0.3f, 0.4f, 1.0f), 100.0f, 300.0f, 1.0f);
    LoadFog(*m_window);
    EXPECT_EQ(Register(80), (std::vector<float>{1.0f, 2.0f, 3.0f, 1.0f}));
    // Start distance first, then 1 / (300 - 100), the scale for density 1.
    EXPECT_EQ(Register(81), (std::vector<float>{100.0f, 1.0f / 200.0f, 0.0f, 0.0f}));

    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(21, 0, 0);
}

TEST_F(ShaderSetWindowTest, ModelFogScalesTheDistanceByTheDensity)
{
    // A plain function without a window argument, yet its results appear in m_window: the fog is
    // state of the window and stays set until the next call.
    SetModelFog(CVector(0.2f, 0.3f, 0.4f, 0.5f), 100.0f, 300.0f, 1.0f);
    EXPECT_EQ(std::vector<float>(m_window->m_fogColor, m_window->m_fogColor + 4),
              (std::vector<float>{0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_FLOAT_EQ(m_window->m_fogParam[1], 1.0f / 200.0f) << "density 1: 1 / (end - start)";
    SetModelFog(CVector(), 100.0f, 300.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_window->m_fogParam[1], 1.0f / 400.0f) << "density 0: twice the span";
    // Half density triples the span of 200 to 600, which is more than the 400 of density 0. The
    // scale therefore does not run evenly from 0 to 1, and density 1 must keep giving the plain
    // span.
    SetModelFog(CVector(), 100.0f, 300.0f, 0.5f);
    EXPECT_FLOAT_EQ(m_window->m_fogParam[1], 1.0f / 600.0f);
    EXPECT_EQ(m_window->m_fogParam[0], 100.0f);
    EXPECT_EQ(m_window->m_fogParam[2], 0.0f);
    EXPECT_EQ(m_window->m_fogParam[3], 0.0f);
}

TEST_F(ShaderSetWindowTest, TheLightSettersFillTheLightBlock)
{
    EXPECT_EQ(m_window->m_light.m_on, 0) << "lighting starts off";
    EXPECT_EQ(m_window->m_light.m_param, 1.0f);
    m_window->SetLightPos(CVector(1.0f, 2.0f, 3.0f, 9.0f));
    // Type 0 stores the direction negated in the position field: (0, -1, 0.5) becomes (0, 1,
    // -0.5). The 7 in w is dropped in favour of the 9 set by SetLightPos.
    EXPECT_EQ(m_window->SetLightDir(0, 3, CVector(0.0f, -1.0f, 0.5f, 7.0f), 0.5f), 0);
    EXPECT_EQ(m_window->m_light.m_type, 0);
    EXPECT_EQ(m_window->m_light.m_mode, 3);
    EXPECT_EQ(m_window->m_light.m_param, 0.5f);
    const CVector& position = m_window->m_light.m_position;
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 1.0f);
    EXPECT_EQ(position.z, -0.5f);
    EXPECT_EQ(position.w, 9.0f) << "w is kept";

    // A point light keeps the position set before.
    m_window->SetLightDir(1, 0, CVector(5.0f, 5.0f, 5.0f), 1.0f);
    EXPECT_EQ(m_window->m_light.m_position.x, 0.0f);
    EXPECT_EQ(m_window->m_light.m_type, 1);
    m_window->EnableLight(1);
    EXPECT_EQ(m_window->m_light.m_on, 1);
}

TEST_F(ShaderSetWindowTest, LightAttenuationNeverExceedsTheColour)
{
    // With the light at the origin, a point on the y axis is exactly the case's distance away.
    m_window->SetLightPos(CVector(0.0f, 0.0f, 0.0f, 1.0f));
    m_window->SetLightColor(CVector(0.8f, 0.4f, 0.2f, 1.0f), CVector());
    m_window->SetLightAttenuation(0.0f, 0.0f, 0.125f);
    struct Case {
        float distance, factor;
    };
    // Full colour up to about 2.83 (0.125 d^2 = 1), then 1 / (0.125 d^2).
    const Case cases[] = {{0.0f, 1.0f}, {2.0f, 1.0f}, {2.8f, 1.0f}, {4.0f, 0.5f}, {8.0f, 0.125f}};
    for (const Case& c : cases) {
        CVector out;
        // The result is written to the first argument and the same pointer is returned. The factor
        // applies to w as well as to the three colour channels.
        EXPECT_EQ(m_window->CalcLightAttenuation(&out, CVector(0.0f, c.distance, 0.0f)), &out);
        EXPECT_FLOAT_EQ(out.x, 0.8f * c.factor) << c.distance;
        EXPECT_FLOAT_EQ(out.y, 0.4f * c.factor) << c.distance;
        EXPECT_FLOAT_EQ(out.z, 0.2f * c.factor) << c.distance;
        EXPECT_FLOAT_EQ(out.w, 1.0f * c.factor) << c.distance;
    }
    // Coefficients that would brighten the light are held at full colour.
    m_window->SetLightAttenuation(-5.0f, 0.0f, 0.0f);
    CVector out;
    m_window->CalcLightAttenuation(&out, CVector(3.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(out.x, 0.8f);
}

} // namespace
