/*
 * Fills the vertex-program registers for one mesh draw, following the row that ChooseMeshSetup
 * picked. LoadMeshConstants wraps the window and the arguments in a MeshConstants helper, and its
 * switch lists the register loads for each row. Loads go straight to the window, so a later load
 * to the same register replaces an earlier one. The colour multiplier, colour add, eye and fog
 * registers move from row to row, because lights, matrices and reflection values occupy different
 * ranges.
 */
#include "graphics/mesh_draw_constants.h"

#include "graphics/cmeshpart.h"
#include "graphics/mesh_render_type.h"
#include "platform/cdrawenv.h"
#include "platform/cwindow.h"
#include "platform/shader_constants.h"

namespace {

// The register loads the rows are made of.
class MeshConstants {
public:
    // Holds references only, so the window and the arguments must outlive the helper; it lives for
    // one LoadMeshConstants call.
    MeshConstants(CWindow& window, const stMeshConstArgs& args) : w(window), a(args) {}

    void Set(int32_t reg, float x, float y, float z, float v)
    {
        const float values[4] = {x, y, z, v};
        w.SetVertexShaderConst(reg, values, 1);
    }
    // Uploads four floats starting at x, so it relies on x, y, z and w lying next to each other in
    // CVector.
    void Set(int32_t reg, const CVector& v) { w.SetVertexShaderConst(reg, &v.x, 1); }

    void VP() { LoadMatrixRows(w, 0, a.viewProjection, 4); }
    // Uses the same c0 to c3 as VP; a row loads one or the other, depending on whether its
    // positions are transformed in one step or through the world matrix.
    void WVP() { LoadMatrixRows(w, 0, a.world.Multiply(a.viewProjection), 4); }
    // Three rows give a world-space x, y and z; with the default register they fill c8 to c10.
    void W3(int32_t reg = 8) { LoadMatrixRows(w, reg, a.world, 3); }
    void W4(int32_t reg) { LoadMatrixRows(w, reg, a.world, 4); }
    void K() { Set(4, 0.0f, 0.1f, 0.5f, 0.8f); }
    CVector Mul(const CVector& otherwise) const
    {
        // The fallback counts only when the draw has no multiplier, so each row can choose its own
        // neutral value.
        return a.multiplier != nullptr ? *a.multiplier : otherwise;
    }
    void CM(int32_t reg = 95) { Set(reg, Mul(CVector(1.0f, 1.0f, 1.0f, 1.0f))); }
    // Differs from CM only without a multiplier: w is then 0 instead of 1.
    void CM0(int32_t reg = 95) { Set(reg, Mul(CVector(1.0f, 1.0f, 1.0f, 0.0f))); }
    CVector Add() const { return a.add != nullptr ? *a.add : CVector(); }
    void CA(int32_t reg) { Set(reg, Add()); }
    void Eye(int32_t reg) { Set(reg, w.m_eye); }
    // The fog parameters (start, scale, lower clamp, lowest factor) that
    // the fogged programs read beside the eye as their reference point.
    void FogParams(int32_t reg) { w.SetVertexShaderConst(reg, w.m_fogParam, 1); }
    void Refl(int32_t first, int32_t second)
    {
        // The second register carries the reflection height lowered by 20 in z: a height of 100
        // gives 80.
        Set(first, 1.0f, 1.0f, 1.0f, 1.0f);
        Set(second, 1.0f, 1.0f, w.m_reflectHeight - 20.0f, 1.0f);
    }
    void Bulge(float alpha = 1.0f) { LoadPush(w, 87, w.m_bulgeCenter, w.m_bulgeAmount, alpha); }
    void Lights()
    {
        // The same test as in Lit of the set-up choice, so the light block is loaded exactly when
        // a lit program was chosen.
        if (w.m_light.m_on != 0) {
            LoadLightBlock(w, a.world);
        }
    }
    // c90-c95 the record's entries 0-5 (entry 0's w set to 1.0 first).
    void EnvLights()
    {
        // Needs a record: the rows that come here are chosen only when hasEnv is true. The write
        // changes the caller's record, not a copy.
        a.env->m_entry[0].w = 1.0f;
        w.SetVertexShaderConst(90, &a.env->m_entry[0].x, 6);
    }
    // c84-c95 the record's point lights, entries 18 and 19 rewritten first.
    void EnvPointLights()
    {
        CDrawEnv& env = *a.env;
        env.m_entry[0].w = 1.0f;
        env.m_entry[18] = CVector(w.m_envVector.x, w.m_envVector.y, w.m_envVector.z, 100.0f);
        // Entry 19 keeps its own w; only x, y and z are replaced.
        env.m_entry[19].x = 0.8f;
        env.m_entry[19].y = 1.0f;
        env.m_entry[19].z = 0.8f;
        LoadPointLights(w, env);
    }
    // c86-c89 and c85 of four point lights.
    void PointLights(const CVector positions[4], const float ranges[4])
    {
        LoadShadowCircles(w, positions, ranges);
    }
    // c90 = (eye, distance from the eye to the focus), c91, c92.
    void DepthOfField()
    {
        Set(90, w.m_eye.x, w.m_eye.y, w.m_eye.z, w.m_eye.Distance(w.m_focus));
        Set(91, 0.0f, 0.000001f, 1.0f, 2250000.0f);
        Set(92, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // The point's z is dropped for a fixed 300: (10, 20, 5, 2) is sent as (10, 20, 300, 2).
    void Bend(const CVector& point, int32_t reg) { Set(reg, point.x, point.y, 300.0f, point.w); }
    void Ramp() { Set(5, 0.01f, 0.99f, 0.0f, 0.0f); }
    // Works out to (0.54, 0.405, 0.27, 0).
    void Warm() { Set(7, 0.6f * 0.9f, 0.45f * 0.9f, 0.3f * 0.9f, 0.0f); }
    // c94 of the rim programs: (0.001, multiplier g, b, a).
    void Rim()
    {
        // The multiplier's x gives way to 0.001 here; rows that call Rim also call CM, which sends
        // the whole multiplier in c95.
        const CVector m = Mul(CVector(1.0f, 1.0f, 1.0f, 1.0f));
        Set(94, 0.001f, m.y, m.z, m.w);
    }
    void EyeRows()
    {
        // Forces w to 1, whereas Eye sends the window's vector unchanged.
        Set(5, w.m_eye.x, w.m_eye.y, w.m_eye.z, 1.0f);
        Set(6, 0.5f, 0.5f, 0.5f, 0.99f);
    }

    CWindow& w;
    const stMeshConstArgs& a;
};

// Point lights take c85 to c89 and the record's entries c90 to c95, which leaves c84 for the
// multiplier of rows 16 to 18.
void LoadNearLightRows(MeshConstants& k, int32_t row)
{
    CWindow& w = k.w;
    const stMeshConstArgs& a = k.a;
    const CVector position = a.world.GetTranslation();
    // Row 15 stores the lights it finds in the window, where a later row 14 draw can pick them up;
    // the other rows use local arrays and leave the window's lights alone.
    if (row == 15) {
        a.part->GetNearLights(position, w.m_pointLightPos, w.m_pointLightRange);
        k.PointLights(w.m_pointLightPos, w.m_pointLightRange);
    } else {
        CVector positions[4];
        float ranges[4];
        a.part->GetNearLights(position, positions, ranges);
        k.PointLights(positions, ranges);
        k.CM0(84);
    }
    k.VP();
    k.W3();
    k.K();
    k.Warm();
    k.EnvLights();
    k.Set(6, a.env->m_entry[6]);
}

} // namespace

void LoadMeshConstants(CWindow& w, const stMeshSetup& setup, const stMeshConstArgs& a)
{
    MeshConstants k(w, a);
    // The render type matters only in rows 12 and 30, which several types share with small
    // differences.
    const int32_t t = a.renderType;
    switch (setup.row) {
    case 1:
        k.K();
        k.VP();
        k.W3();
        k.CM();
        k.Set(94, w.m_type500Color.x, w.m_type500Color.y, w.m_type500Color.z, 1.0f);
        break;
    case 2:
        k.Set(81, 0.5f, 0.5f, 0.8f, 1.0f);
        k.Set(80, 1.0f, 0.0f, w.m_fadeHeight, 0.000005f);
        k.Set(82, 1.0f, 0.0f, 0.0f, 0.00005f);
        k.Set(83, 1.0f, 1.0f, 1.0f, 1.0f);
        k.VP();
        k.W3();
        break;
    case 3:
        k.VP();
        k.W3();
        k.Set(4, 0.0f, 0.0f, 0.0f, 0.0f);
        k.DepthOfField();
        break;
    case 4:
        k.K();
        k.WVP();
        k.W3();
        k.DepthOfField();
        break;
    case 5:
    case 6:
    case 7: {
        // Row 5 transforms in one step and gets no world rows; rows 6 and 7 get both matrices.
        if (setup.row == 5) {
            k.WVP();
        } else {
            k.VP();
            k.W3();
        }
        k.Set(7, 0.0f, 0.0f, 1.0f, 1.0f);
        k.Set(5, 0.0f, 0.0f, 0.0f, 0.0f);
        k.Set(6, 0.0f, 0.0f, 0.0f, 0.1f);
        if (setup.row != 7) {
            k.CM0();
            break;
        }
        // Row 7 spreads the multiplier's components over four registers: (0.5, 0.2, 0.3, 0.8)
        // gives c95 (0.5, 0.5, 0.5, 1), c94 (0, 0, 0.3, 0), c93 (0.2, 0.2, 0.2, 0) and c92 (0.8,
        // 0.8, 0.8, 1).
        const CVector m = k.Mul(CVector(1.0f, 0.0f, 0.0f, 1.0f));
        k.Set(95, m.x, m.x, m.x, 1.0f);
        k.Set(94, 0.0f, 0.0f, m.z, 0.0f);
        k.Set(93, m.y, m.y, m.y, 0.0f);
        k.Set(92, m.w, m.w, m.w, 1.0f);
        break;
    }
    case 8:
        k.VP();
        k.W3();
        k.K();
        k.Set(7, 0.0f, 0.0f, 0.0f, 0.0f);
        k.EnvLights();
        break;
    case 9:
        k.VP();
        k.W3();
        k.K();
        k.Ramp();
        k.Set(7, a.env->m_entry[16]);
        // EnvLights fills c90 to c95, so the multiplier goes to c6 and the add to c89.
        k.CM0(6);
        k.CA(89);
        k.EnvLights();
        break;
    case 10:
    case 11:
        k.VP();
        k.W3();
        // c4 carries the reflection height here in place of the values K would load.
        k.Set(4, 1.0f, 1.0f, 1.0f, w.m_reflectHeight);
        k.Ramp();
        k.CM0(6);
        k.Set(7, a.env->m_entry[16]);
        k.EnvLights();
        break;
    case 12:
        k.VP();
        k.W3();
        k.K();
        k.Ramp();
        k.CM0(6);
        k.Set(7, a.env->m_entry[16]);
        k.EnvLights();
        k.CA(89);
        // The w of the colour add serves as the push's alpha; other rows pass 1.
        k.Bulge(k.Add().w);
        // Must follow K, whose c4 it replaces: with a plane height of 50, type 49 sends 30 and
        // type 47 sends 70, while other types keep K's values.
        if (t == 49) {
            k.Set(4, 1.0f, 1.0f, 1.0f, w.m_planeHeight2 - 20.0f);
        } else if (t == 47) {
            k.Set(4, 1.0f, 1.0f, 1.0f, w.m_planeHeight2 + 20.0f);
        }
        break;
    case 13:
        k.VP();
        k.W3();
        k.K();
        k.Ramp();
        k.Set(7, a.env->m_entry[16]);
        k.EnvLights();
        break;
    case 14:
        // Sends the lights the window already holds, without a search around this part.
        k.PointLights(w.m_pointLightPos, w.m_pointLightRange);
        k.VP();
        k.W3();
        k.K();
        k.Set(5, 0.075f, 0.075f, 0.075f, 0.5f);
        k.Warm();
        k.EnvLights();
        k.Set(6, a.env->m_entry[6]);
        break;
    case 15:
    case 16:
    case 17:
    case 18:
        LoadNearLightRows(k, setup.row);
        break;
    case 19:
        k.VP();
        k.W3();
        k.K();
        k.Set(7, 0.3f, 0.03f, 0.04f, 1.0f);
        k.Set(5, 0.0f, 0.0f, 0.0f, 1.0f);
        k.Set(6, 3.0f, 3.0f, 3.0f, 1.0f);
        break;
    case 20:
    case 21:
        k.K();
        k.W4(8);
        k.VP();
        k.Bend(w.m_bendPoint[0], 5);
        // The second bend point occupies c95, so row 20 puts its multiplier in c93.
        k.Bend(w.m_bendPoint[1], 95);
        k.Set(6, 0.0000015f, 0.0f, 300.0f, w.m_bendBase);
        k.Set(7, 15.01f, 15.01f, -5.0f, w.m_bendBase);
        k.Set(94, 0.08f, 0.08f, 0.08f, 1.0f);
        if (setup.row == 20) {
            k.Eye(80);
            k.FogParams(81);
            k.CM0(93);
        }
        break;
    case 22:
        k.K();
        k.VP();
        k.W4(8);
        // EnvPointLights fills c84 to c95, so the multiplier sits just below, in c83.
        k.CM(83);
        k.EnvPointLights();
        break;
    case 23:
    case 24:
    case 25:
        k.Refl(9, 8);
        k.WVP();
        // The world matrix takes c4 to c7, so K is left out and the reflection pair follows in c8
        // and c9.
        k.W4(4);
        k.CM();
        if (setup.row != 24) {
            k.CA(94);
        }
        break;
    case 26:
    case 27:
        k.K();
        k.WVP();
        k.CM();
        if (setup.row == 27) {
            k.CA(94);
        }
        break;
    case 28:
        k.K();
        k.W4(8);
        k.VP();
        k.CM();
        k.CA(93);
        k.Lights();
        break;
    case 29:
        k.Set(8, 1.0f, 1.0f, 1.0f, w.m_reflectHeight);
        k.W4(4);
        k.VP();
        k.Set(94, 0.0f, 0.0f, -0.8f, 0.0f);
        k.CM();
        k.Bulge();
        break;
    case 30:
        k.VP();
        k.W3(4);
        // Row 29 sends a fixed -0.8; here the depth shift scales it, so 0.5 gives -0.4.
        k.Set(94, 0.0f, 0.0f, -0.8f * w.m_depthShift, 0.0f);
        k.CM();
        k.Bulge();
        // Type 31 matches none of these tests and gets neither the add nor c8.
        if (t == 9) {
            k.CA(93);
        } else if (t == 50) {
            k.Set(8, 1.0f, 1.0f, 1.0f, w.m_planeHeight2 - 20.0f);
        } else if (t == 48) {
            k.Set(8, 1.0f, 1.0f, 1.0f, w.m_planeHeight2 + 20.0f);
        }
        break;
    case 31:
    case 32:
        if (setup.row == 31) {
            // The world matrix fills c8 to c11 in these rows, so the reflection pair goes to c16
            // and c17.
            k.Refl(17, 16);
        }
        k.K();
        k.VP();
        k.W4(8);
        k.Eye(80);
        k.FogParams(81);
        k.CM(83);
        k.EnvPointLights();
        break;
    case 33:
    case 35:
    case 36:
    case 37:
    case 38:
        if (setup.row == 33 || setup.row == 37) {
            k.Refl(17, 16);
        }
        k.K();
        k.W4(8);
        k.VP();
        k.Eye(80);
        k.FogParams(81);
        k.CM();
        k.Rim();
        if (setup.row == 35 || setup.row == 37) {
            k.CA(93);
        }
        // These rows and row 28 are the ones Lit may give a lit program; keep the two lists in
        // step.
        if (setup.row == 35 || setup.row == 36 || setup.row == 38) {
            k.Lights();
        }
        break;
    case 34: {
        k.K();
        k.W4(8);
        k.VP();
        k.Eye(80);
        k.Refl(17, 16);
        k.FogParams(81);
        // Row 34 ignores the draw's multiplier: c95 and c94 get the values that CM and Rim would
        // send for white.
        k.Set(95, 1.0f, 1.0f, 1.0f, 1.0f);
        k.Set(94, 0.001f, 1.0f, 1.0f, 1.0f);
        // A dim factor of 0.25 gives 0.8 x 0.75 = 0.6 in all four components.
        const float dim = 0.8f * (1.0f - w.m_dimFactor);
        k.Set(93, dim, dim, dim, dim);
        break;
    }
    case 39:
    case 40:
        k.K();
        if (setup.row == 39) {
            k.FogParams(81);
        }
        k.WVP();
        break;
    case 41:
        k.Set(4, 0.5f, -0.5f, 1.0f, 1.0f);
        k.Set(5, 0.5f, 0.5f, 2.0f, 0.0f);
        k.WVP();
        break;
    case 42: {
        const CVector m = k.Mul(CVector(1.0f, 1.0f, 1.0f, 1.0f));
        k.Set(4, 0.5f, -0.5f, 1.0f, 1.0f);
        k.Set(5, 0.5019531f, 0.5019531f, 100.0f, 0.0f);
        k.Set(6, 50.0f, 50.0f, 50.0f, 0.0f);
        k.VP();
        k.W3();
        // The multiplier's x serves as a grey level for all three colours, and w as alpha; y and z
        // are not used in this row.
        k.Set(95, m.x, m.x, m.x, m.w);
        break;
    }
    case 43: {
        const CVector m = k.Mul(CVector(1.0f, 1.0f, 1.0f, 1.0f));
        k.Set(4, 0.5f, -0.5f, 1.0f, 1.0f);
        k.Set(5, 0.5f, 0.5f, 2.0f, 0.0f);
        // The multiplier's y is a scale here, not a colour: 2 gives 0.018.
        k.Set(6, 0.009f * m.y, 0.009f * m.y, 2.0f, 0.0f);
        k.WVP();
        k.Set(95, m.x, m.x, m.x, m.w);
        break;
    }
    case 44: {
        // Without a multiplier the colour falls back to black with alpha 1, not to white.
        const CVector m = k.Mul(CVector(0.0f, 0.0f, 0.0f, 1.0f));
        k.VP();
        k.W3();
        k.K();
        k.Set(95, m.x, m.x, m.x, m.w);
        k.Set(94, 0.0f, 0.0f, 0.0f, 1.0f);
        break;
    }
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
        k.VP();
        k.W3();
        k.K();
        k.EyeRows();
        if (setup.row == 45 || setup.row == 46 || setup.row == 49) {
            k.FogParams(81);
        }
        if (setup.row == 46 || setup.row == 49) {
            // Three rows of the view matrix go to c91 to c93. Rows 45 and 47 use c92 and c93 for
            // the reflection pair, so no row may load both.
            w.SetVertexShaderConst(91, a.view.m[0], 3);
        }
        k.CM();
        if (setup.row == 45 || setup.row == 47) {
            k.Refl(93, 92);
        }
        if (setup.row == 47 || setup.row == 48) {
            k.Bulge();
        }
        break;
    case 51: {
        static const int32_t kLightRegisters[5] = {89, 91, 93, 87, 85};
        k.VP();
        k.W3();
        k.K();
        for (int32_t i = 0; i < 5; ++i) {
            // Each light takes two registers, so the five together fill c85 to c94.
            w.SetVertexShaderConst(kLightRegisters[i], &w.m_localLights[i][0].x, 2);
        }
        // The usual place for the push, c87, belongs to a light in this row, so it starts at c83.
        LoadPush(w, 83, w.m_bulgeCenter, w.m_bulgeAmount, 1.0f);
        // Only the multiplier's alpha is used; the colour stays at 1.
        k.Set(95, 1.0f, 1.0f, 1.0f, k.Mul(CVector(1.0f, 1.0f, 1.0f, 1.0f)).w);
        break;
    }
    case 52:
    case 53:
    case 56:
    case 57:
        k.VP();
        k.W3();
        k.K();
        k.Eye(93);
        // The fog parameters go to c94 because the eye is in c93; row 57 is the one of this group
        // whose set-up does not send the fog colour.
        if (setup.row != 57) {
            k.FogParams(94);
        }
        if (setup.row == 52) {
            k.Refl(91, 92);
        }
        k.CM();
        k.CA(89);
        break;
    case 54:
    case 55:
    // An unlisted row number also ends here and gets the matrices, K and the multiplier.
    default:
        k.VP();
        k.W3();
        k.K();
        if (setup.row == 54) {
            k.Bulge();
        }
        k.CM();
        if (setup.row == 58) {
            k.CA(94);
        }
        break;
    }
}
