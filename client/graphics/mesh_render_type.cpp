/*
 * Chooses how a mesh part of a given render type is drawn, and sets the matching device states.
 * ChooseMeshSetup walks an ordered list of conditions on the type, the window's passes and the
 * presence of a light/fog record, and returns the first match as a stMeshSetup. Its row number
 * selects the registers LoadMeshConstants uploads, so the two must change together.
 * ApplyMeshSetupStates then turns the stage combination and the flags into state calls on the
 * window.
 */
#include "graphics/mesh_render_type.h"

#include <initializer_list>

#include "host/device/host_device_constants.h"
#include "platform/cwindow.h"
#include "platform/shader_constants.h"
#include "platform/shader_select.h"

namespace {

bool OneOf(int32_t type, std::initializer_list<int32_t> types)
{
    for (int32_t t : types) {
        if (t == type) {
            return true;
        }
    }
    return false;
}

stMeshSetup Row(int32_t row, int32_t slot, MeshStages stages = MeshStages::D)
{
    stMeshSetup setup;
    setup.row = row;
    setup.slot = slot;
    setup.stages = stages;
    return setup;
}

stMeshSetup WithFog(stMeshSetup setup)
{
    setup.fogColour = true;
    return setup;
}

// Rows 28 and 38 (base 70) and 35 and 36 (base 66) draw with the lit program
// of the window's light while lighting is on.
stMeshSetup Lit(const CWindow& window, stMeshSetup setup, int32_t base)
{
    // Only the program slot changes; the row stays, so the same constants are loaded with or
    // without lighting.
    if (window.m_light.m_on != 0) {
        setup.slot = LitVertexProgram(base, window.m_fogOn, window.m_light.m_type);
    }
    return setup;
}

} // namespace

// The order of the tests is part of the result: a general test placed above a narrower one for the
// same type would hide it. Passes come before types in some places and after them in others.
stMeshSetup ChooseMeshSetup(const CWindow& window, int32_t t, bool env)
{
    const bool refl = window.m_reflectPass != 0;
    const bool mask = window.m_maskPass != 0;
    // With a record, type 2 takes row 9 while m_plainType2 is 0 and row 17 otherwise.
    const bool plain2 = t == 2 && window.m_plainType2 == 0;

    // Types 500, 43 and 14 are settled before the mask test, so they keep their own set-up in the
    // mask pass too.
    if (t == 500) {
        stMeshSetup setup = Row(1, 24, MeshStages::Q);
        setup.single = true;
        return setup;
    }
    if (t == 43 || t == 14) {
        stMeshSetup setup = Row(2, 38, MeshStages::P);
        setup.single = true;
        setup.wireframe = t == 14;
        return setup;
    }
    // In the mask pass the remaining types share two programs: the listed ones take slot 23 with
    // row 3, the others slot 22 with row 4. Below this point the mask pass is off.
    if (mask && OneOf(t, {1, 2, 5, 18, 32, 33, 34, 35, 36, 37, 47, 49})) {
        return Row(3, 23, MeshStages::R);
    }
    if (mask) {
        return Row(4, 22, MeshStages::R);
    }
    if (t == 15) {
        return Row(5, 8);
    }
    if (t == 3) {
        return Row(6, 16);
    }
    if (t == 46) {
        return Row(7, 42);
    }
    if (t == 28 && env) {
        return Row(8, 25);
    }
    // A type that matches nothing in this block falls through to the tests below, as type 4 does.
    // Without a record the whole block is skipped, so type 33, for example, ends in the last row.
    if (env) {
        if (t == 32 || plain2) {
            return Row(9, 29, MeshStages::S);
        }
        // The reflection rows 10 and 11 must precede row 12, which lists the same types for the
        // normal pass. Types 47 and 49 have no reflection row here and take row 12 in both passes.
        if (refl && (t == 34 || t == 36 || plain2)) {
            return Row(10, 32, MeshStages::S1);
        }
        if (refl && (t == 33 || t == 60 || plain2)) {
            return Row(11, 32, MeshStages::S1);
        }
        if (OneOf(t, {33, 34, 36, 47, 49, 60}) || plain2) {
            // One row, several programs: type 60 gets slot 61, type 49 slot 32, type 47 slot 43,
            // and the others slot 30.
            const int32_t slot = t == 60 ? 61 : t == 49 ? 32 : t == 47 ? 43 : 30;
            return Row(12, slot, MeshStages::S1);
        }
        if (t == 1 || plain2) {
            return Row(13, 2, MeshStages::S);
        }
        if (t == 6) {
            return Row(14, 15, MeshStages::S);
        }
        if (t == 5) {
            return Row(15, 14, MeshStages::L);
        }
        if (t == 27) {
            return Row(16, 14, MeshStages::L2);
        }
        if (t == 2 || t == 38) {
            return Row(17, 14, MeshStages::S);
        }
        if (t == 39 || t == 40) {
            return Row(18, 35, MeshStages::S);
        }
    }
    if (t == 4) {
        return Row(19, 4);
    }
    if (t == 53) {
        return WithFog(Row(20, 49));
    }
    if (t == 22) {
        return Row(21, 18);
    }
    // Type 26 needs the record for its point lights; without one it drops to the last row.
    if (env && t == 26) {
        return Row(22, 21);
    }
    // From here on, a type with a reflection variant is tested with refl first and without it
    // afterwards; swapping such a pair would make the reflection row unreachable.
    if (refl && t == 55) {
        return Row(23, 54);
    }
    if (refl && (t == 8 || t == 13)) {
        stMeshSetup setup = Row(24, 31);
        // Types 8 and 13 differ only in the wireframe flag, here and in row 26.
        setup.wireframe = t == 13;
        return setup;
    }
    if (refl && t == 51) {
        return Row(25, 46);
    }
    if (t == 8 || t == 13) {
        stMeshSetup setup = Row(26, 5);
        setup.wireframe = t == 13;
        return setup;
    }
    if (t == 55) {
        return Row(27, 53);
    }
    if (t == 51) {
        return Lit(window, Row(28, 45), 70);
    }
    if (refl && t == 31) {
        return Row(29, 33);
    }
    if (OneOf(t, {9, 31, 48, 50})) {
        // Type 9 gets slot 9, type 50 slot 33, type 48 slot 44 and type 31 slot 28; the row's
        // constants differ by type as well.
        return Row(30, t == 9 ? 9 : t == 50 ? 33 : t == 48 ? 44 : 28);
    }
    if (env && refl && t == 29) {
        return WithFog(Row(31, 50));
    }
    if (env && t == 29) {
        return WithFog(Row(32, 27));
    }
    if (refl && t == 30) {
        return WithFog(Row(33, 37));
    }
    // The reflected form of type 56 has a fixed program and no fog colour; only the normal form
    // below goes through Lit.
    if (refl && t == 56) {
        return Row(34, 57);
    }
    if (t == 56) {
        return WithFog(Lit(window, Row(35, 56), 66));
    }
    if (t == 30) {
        return WithFog(Lit(window, Row(36, 26), 66));
    }
    if (refl && t == 52) {
        return WithFog(Row(37, 48));
    }
    if (t == 52) {
        return WithFog(Lit(window, Row(38, 47), 70));
    }
    if (t == 10) {
        return WithFog(Row(39, 10));
    }
    if (t == 11) {
        return Row(40, 11);
    }
    if (t == 12 || t == 58 || t == 42) {
        stMeshSetup setup;
        if (t == 12) {
            // Both variants of type 12 stay in row 41 and load the same constants; without the
            // environment texture the slot and the stage combination change.
            setup = window.m_envTexOn != 0 ? Row(41, 12) : Row(41, 39, MeshStages::N);
        } else {
            setup = t == 58 ? Row(42, 60) : Row(43, 36);
        }
        // Applies to all three types, including both variants of type 12.
        setup.mirror = true;
        return setup;
    }
    if (t == 16) {
        return Row(44, 0, MeshStages::T);
    }
    if (refl && t == 24) {
        return WithFog(Row(45, 58, MeshStages::A1));
    }
    if (t == 24) {
        return WithFog(Row(46, 55, MeshStages::A1));
    }
    if (refl && t == 61) {
        return Row(47, 63, MeshStages::A1);
    }
    if (t == 61) {
        return Row(48, 62, MeshStages::A1);
    }
    if (t == 23) {
        return WithFog(Row(49, 19, MeshStages::A1));
    }
    if (t == 18) {
        return Row(50, 17);
    }
    if (t == 37) {
        return Row(51, 34);
    }
    if (refl && t == 54) {
        return WithFog(Row(52, 52));
    }
    if (t == 54) {
        return WithFog(Row(53, 51));
    }
    if (t == 35) {
        return Row(54, 59);
    }
    if (t == 59) {
        return Row(55, 0, MeshStages::C);
    }
    if (t == 44) {
        return WithFog(Row(56, 40));
    }
    if (t == 45) {
        return Row(57, 41);
    }
    // The last row accepts every type left over. Type 27 arrives here only without a record and
    // still gets its own alpha choice.
    return Row(58, CWindow::kFallbackVertexProgram, t == 27 ? MeshStages::T : MeshStages::D);
}

void SetStageStates(CWindow& window, uint32_t stage, uint32_t op, uint32_t arg1, uint32_t arg2,
                    uint32_t alphaOp, uint32_t alphaArg1, uint32_t alphaArg2)
{
    window.SetTextureStageState(stage, HostTss::ColorOp, op);
    window.SetTextureStageState(stage, HostTss::ColorArg1, arg1);
    window.SetTextureStageState(stage, HostTss::ColorArg2, arg2);
    window.SetTextureStageState(stage, HostTss::AlphaOp, alphaOp);
    window.SetTextureStageState(stage, HostTss::AlphaArg1, alphaArg1);
    window.SetTextureStageState(stage, HostTss::AlphaArg2, alphaArg2);
}

// Changes only what differs from the defaults, so those must be in place beforehand; otherwise L2,
// T, N and C would select from arguments left by an earlier draw.
void ApplyMeshStages(CWindow& window, MeshStages stages)
{
    constexpr uint32_t kDif = HostTa::Diffuse;
    constexpr uint32_t kTex = HostTa::Texture;
    constexpr uint32_t kCur = HostTa::Current;
    constexpr uint32_t kMod = HostTop::Modulate;
    switch (stages) {
    case MeshStages::D:
        break;
    case MeshStages::P:
        // Colour and alpha both come from the diffuse value; the texture is named as an argument
        // but not selected.
        SetStageStates(window, 0, HostTop::SelectArg2, kTex, kDif, HostTop::SelectArg2, kTex, kDif);
        break;
    case MeshStages::Q:
        // Colour is the diffuse alone, while alpha is still texture times diffuse.
        SetStageStates(window, 0, HostTop::SelectArg2, kTex, kDif, kMod, kTex, kDif);
        break;
    case MeshStages::R:
        // Colour comes from the diffuse and alpha from the texture, so the texture's cut-outs
        // still shape the mask.
        SetStageStates(window, 0, HostTop::SelectArg2, kTex, kDif, HostTop::SelectArg1, kTex, kDif);
        break;
    case MeshStages::S:
        SetStageStates(window, 0, kMod, kDif, kTex, kMod, kTex, kDif);
        break;
    case MeshStages::S1:
        SetStageStates(window, 0, kMod, kDif, kTex, kMod, kTex, kDif);
        // Stage 1 multiplies its own texture onto the result of stage 0.
        SetStageStates(window, 1, kMod, kTex, kCur, kMod, kTex, kCur);
        break;
    case MeshStages::A1:
        // Adds the stage 1 texture to the colour of stage 0, where S1 multiplies.
        window.SetTextureStageState(1, HostTss::ColorOp, HostTop::Add);
        window.SetTextureStageState(1, HostTss::ColorArg1, kCur);
        window.SetTextureStageState(1, HostTss::ColorArg2, kTex);
        window.SetTextureStageState(1, HostTss::AlphaOp, HostTop::Disable);
        break;
    case MeshStages::L:
        // The texture affects colour only; alpha is taken from the diffuse.
        SetStageStates(window, 0, kMod, kTex, kDif, HostTop::SelectArg2, kTex, kDif);
        break;
    case MeshStages::L2:
        window.SetTextureStageState(0, HostTss::AlphaOp, HostTop::SelectArg1);
        break;
    case MeshStages::T:
        window.SetTextureStageState(0, HostTss::AlphaOp, HostTop::SelectArg2);
        break;
    case MeshStages::N:
        window.SetTextureStageState(0, HostTss::ColorOp, HostTop::SelectArg1);
        window.SetTextureStageState(0, HostTss::AlphaOp, HostTop::SelectArg1);
        break;
    case MeshStages::C:
        window.SetTextureStageState(0, HostTss::ColorOp, HostTop::SelectArg1);
        break;
    }
}

// Call it after the default stage states are set. Wireframe fill and mirror addressing are still
// on when it returns, so the caller has to put them back. The single flag is not handled here and
// is left to the caller.
void ApplyMeshSetupStates(CWindow& window, const stMeshSetup& setup)
{
    ApplyMeshStages(window, setup.stages);
    // With fog off the flag has no effect, so this call never turns fog on by itself.
    if (setup.fogColour && window.m_fogOn != 0) {
        window.SetGuState(15, 1, static_cast<int32_t>(FogColourArgb(window.m_fogColor)));
    }
    if (setup.wireframe) {
        window.SetRenderState(HostRs::FillMode, 2);
    }
    if (setup.mirror) {
        window.SetSamplerState(0, HostSamp::AddressU, HostAddress::Mirror);
        window.SetSamplerState(0, HostSamp::AddressV, HostAddress::Mirror);
    }
}
