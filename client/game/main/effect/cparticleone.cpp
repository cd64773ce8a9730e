/*
 * Draws one running effect part: CParticleOne::Draw filters it, settles its flags, colour, texture
 * and projection, then hands an EffShape to the builder for its polyType. Models leave early and
 * go through DrawModelPart, which sets its own render states. The effect manager's
 * m_dwPrevRenderFlags is shared between parts so that states are sent only on a change; code that
 * alters states outside this tracking must set it to kEffRsAll. The camera projection is swapped
 * for locked and 2D parts and put back at the end.
 */
#include "game/main/effect/cparticleone.h"

#include <algorithm>
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effect_render_state.h"
#include "game/main/effect/effpartwork.h"
#include "game/main/gu_state.h"
#include "graphics/cmodelnode.h"
#include "system/debug_print.h"

namespace {

// Render flags.
constexpr uint32_t kRfHidden = 0x1;
constexpr uint32_t kRfNoLightTint = 0x1000;
constexpr uint32_t kRfHaze = 0x2000; // the heat-haze capture texture
constexpr uint32_t kRfCapture = 0x40000;
// Behaviour flags.
constexpr uint32_t kBfModelStates = 0x200;
constexpr uint32_t kBfScreenLock = 0x10000;
constexpr uint32_t kBfTotalTimeFrame = 0x200000;
constexpr uint32_t kBfFixedFrame = 0x800000;
constexpr uint32_t kBfGrid = 0x10000000;
constexpr uint32_t kBfNoAnimation = 0x20000000;
constexpr uint32_t kBfState33 = 0x80000000;
// Definition flags of EffData.
constexpr uint16_t kDefNoLightTint = 0x08;
constexpr uint16_t kDef2D = 0x20;

constexpr int32_t kGuState33 = 33;
constexpr int16_t kDebugOverBudget = 0x04;
constexpr uint8_t kNoTexSetting = 0x02;
constexpr int32_t kModelDrawBytes = 153600;
constexpr float kDegree = 0.0174533f;

enum PolyType : uint8_t {
    kRect = 0,
    kRing = 1,
    kTriangle = 2,
    kSphere = 3,
    kDome = 4,
    kHalfCone = 6,
    kCross = 7,
    kSpiral = 8,
    kModel = 10,
    kBox = 11,
    kFrame = 12,
    kLens = 13,
    kFullScreen = 14,
    kBeam = 15,
    kFadedDome = 16,
    kPyramid = 17,
    kWideRing = 18,
    kPinwheel = 20,
    kMirrorFan = 21,
};

uint8_t ScaledChannel(uint32_t word, int shift, float factor)
{
    // Clamped while still a float, since converting a value outside the byte range is undefined.
    // The fraction is dropped: 0x80 times 0.3 is 38.4 and gives 38.
    const float value = static_cast<float>((word >> shift) & 0xFF) * factor;
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

// Each channel times `factor`, held to 0-255.
uint32_t ScaleColour(uint32_t argb, float factor)
{
    return static_cast<uint32_t>(ScaledChannel(argb, 24, factor)) << 24 |
           static_cast<uint32_t>(ScaledChannel(argb, 16, factor)) << 16 |
           static_cast<uint32_t>(ScaledChannel(argb, 8, factor)) << 8 |
           ScaledChannel(argb, 0, factor);
}

// polyType 0: a quad in the part's space, or a rectangle on the screen for
// screen-locked and 2D parts.
void DrawRectangle(const EffShape& s, const EffPartWork& part, const EffPartData& def,
                   const EffData& data)
{
    const float* a = def.m_afCornerA;
    const float* b = def.m_afCornerB;
    const bool columns = (def.m_nColumn & 0x06) != 0;
    const bool locked = (def.m_dwFlags & kBfScreenLock) != 0;
    // Only a part that is neither screen-locked nor 2D is built in its own space; there the grid
    // flag wins over the column bits.
    if (!locked && (data.m_wFlags & kDef2D) == 0) {
        if ((def.m_dwFlags & kBfGrid) != 0) {
            CParticleOne::DrawGridQuad(s, a, b, def.m_nGrid);
        } else if (columns) {
            CParticleOne::DrawColumnQuad(s, a, b, def.m_nColumn);
        } else {
            CParticleOne::DrawQuad(s, a, b);
        }
        return;
    }
    const float sx = part.m_vScale.x;
    const float sy = part.m_vScale.y;
    float x[2];
    float y[2];
    for (int i = 0; i < 2; ++i) {
        const float* corner = i == 0 ? a : b;
        if (locked) {
            // Locked corners are measured from the middle of the 480 x 272 screen and ignore the
            // part's position: corner x 0.5 at scale 1 lands at 377.143, corner y 0.5 at about
            // 239.03.
            x[i] = corner[0] * sx * 274.286f + 240.0f;
            y[i] = corner[1] * sy * 206.0606f + 136.0f;
        } else {
            // For 2D parts m_vWorldPos is already in pixels, while the corner and m_vPos are
            // scaled by 137.143. m_vPos.y is subtracted, so a larger value moves the rectangle
            // toward smaller screen y.
            x[i] = (corner[0] * sx + part.m_vPos.x) * 137.143f + part.m_vWorldPos.x;
            y[i] = (corner[1] * sy - part.m_vPos.y) * 137.143f + part.m_vWorldPos.y;
        }
    }
    const float angle = -(part.m_vRot.z + def.m_afRot[2]) * kDegree;
    // Sorting the edges keeps left <= right and top <= bottom even when the scale is negative, so
    // a negative scale does not mirror the picture.
    const float left = std::min(x[0], x[1]);
    const float right = std::max(x[0], x[1]);
    const float top = std::min(y[0], y[1]);
    const float bottom = std::max(y[0], y[1]);
    if (columns) {
        CParticleOne::DrawScreenColumns(s, left, top, right, bottom, angle, def.m_nColumn);
    } else {
        CParticleOne::DrawScreenRect(s, left, top, right, bottom, angle);
    }
}

// polyType 15: one band along x and one along y from the parent part to
// this one.
void DrawBeams(const EffShape& s, EffPartWork& part, const EffPartData& def)
{
    const EffPartWork* parent = part.m_pParent;
    // The band starts at the parent, so a part without a parent, or whose parent has no
    // definition, draws nothing and keeps its kBeamStepped flag.
    if (parent == nullptr || parent->m_pDef == nullptr) {
        return;
    }
    const float sx = part.m_vScale.x;
    const float sy = part.m_vScale.y;
    EffBeamPath path{};
    CVector start = parent->m_mWorld.GetTranslation();
    // y and z are swapped because the matrix holds scene order and the beam path works in effect
    // order.
    path.start = CVector(start.x, start.z, start.y, 0.0f);
    path.end = part.m_vWorldPos;
    path.arc = part.m_vRot.x;
    path.roll = part.m_vRot.z;
    path.jitter = def.m_afCornerA[2];
    // 4294967040 is the largest float below 2^32; anything higher could not be converted to
    // uint32_t.
    path.clock = static_cast<uint32_t>(std::clamp(part.m_fTotalTime, 0.0f, 4294967040.0f));
    path.seed = part.m_nRandom;
    path.jitterOn = 1;
    const float x0 = def.m_afCornerA[0] * sx;
    const float x1 = def.m_afCornerB[0] * sx;
    const float y0 = def.m_afCornerA[1] * sy;
    const float y1 = def.m_afCornerB[1] * sy;
    // With both x offsets at 0 the two rails would coincide and the band would have no width. The
    // y band below is tested in the same way, so a part can draw none, one or both.
    if (x0 != 0.0f || x1 != 0.0f) {
        path.railA = CVector(x0, 0.0f, 0.0f, 0.0f);
        path.railB = CVector(x1, 0.0f, 0.0f, 0.0f);
        CParticleOne::DrawBeam(s, path);
    }
    if (y0 != 0.0f || y1 != 0.0f) {
        path.railA = CVector(0.0f, y0, 0.0f, 0.0f);
        path.railB = CVector(0.0f, y1, 0.0f, 0.0f);
        CParticleOne::DrawBeam(s, path);
    }
    part.m_nFlags &= static_cast<uint8_t>(~EffPartWork::kBeamStepped);
    // DrawBeam changes the culling state without going through the tracked flags. Claiming that
    // all flags were set before makes the next part's comparison differ, so it sends its states
    // again.
    g_pGlobal->m_EffectMngr.m_dwPrevRenderFlags = kEffRsAll;
}

// The shape of every polyType but the model.
void DrawShape(const EffShape& s, EffPartWork& part, const EffPartData& def, const EffData& data)
{
    const float* a = def.m_afCornerA;
    const float* b = def.m_afCornerB;
    using P = CParticleOne;
    switch (def.polyType) {
    case kRect:
        DrawRectangle(s, part, def, data);
        break;
    case kRing:
        if ((s.flags & kRfHaze) != 0) {
            P::DrawHazeRingBand(s, nullptr, s.colour, s.colour, b[0], a[0], b[1], a[1]);
        } else {
            P::DrawRingBand(s, nullptr, s.colour, s.colour, b[0], a[0], b[1], a[1]);
        }
        break;
    case kWideRing: {
        // The scale is added to both diameters instead of multiplying them, so the ring grows
        // while its band keeps its width: diameters 1 and 2 with scales 2 and 1.5 become 4 and 5.
        const float widen = part.m_pWork->m_vScale.x * part.m_vScale.x;
        P::DrawRingBand(s, nullptr, s.colour, s.colour, b[0] + widen, a[0] + widen, b[1], a[1]);
        break;
    }
    case kTriangle:
        P::DrawTriangle(s, def.m_afUV[0] + (def.m_afUV[2] - def.m_afUV[0]) * 0.5f, def.m_afUV[3]);
        break;
    case kSphere:
        P::DrawSphere(s);
        break;
    case kDome:
        P::DrawDome(s, a[1], b[1]);
        break;
    case kFadedDome:
        P::DrawFadedDome(s, a[1], b[1], a[2], b[2]);
        break;
    case kHalfCone: {
        // The shape is shared and const, so the second colour is zeroed on a copy; the lens below
        // does the same.
        EffShape cone = s;
        cone.colour2 = 0;
        P::DrawHalfCone(cone, a[0]);
        break;
    }
    case kCross:
        P::DrawCrossQuads(s, a[0], a[1], b[0], b[1], a[2]);
        break;
    case kSpiral:
        P::DrawSpiral(s, a[2], a[1], b[1], a[0], b[0]);
        break;
    case kBox:
        P::DrawBoxWalls(s, a, b);
        break;
    case kFrame:
        P::DrawFrame(s, a, b);
        break;
    case kLens: {
        EffShape lens = s;
        lens.colour2 = 0;
        P::DrawLens(lens);
        break;
    }
    case kFullScreen:
        // Covers the whole window whatever the corners say; only the part's own z rotation is
        // used, without the definition's.
        P::DrawScreenRect(s, 0.0f, 0.0f, static_cast<float>(g_pGlobal->m_Window.m_width),
                          static_cast<float>(g_pGlobal->m_Window.m_height),
                          -part.m_vRot.z * kDegree);
        break;
    case kBeam:
        DrawBeams(s, part, def);
        break;
    case kPyramid:
        P::DrawDoublePyramid(s, a, b);
        break;
    case kPinwheel:
        P::DrawPinwheel(s);
        break;
    case kMirrorFan:
        P::DrawMirrorFan(s);
        break;
    // Reached by numbers the enum leaves out, such as 5, 9 and 19; they log a message and draw
    // nothing.
    default:
        DebugPrintLv(3, "!!! CParticleOne::Draw  :  unknown polyType !!!\n");
        break;
    }
}

// polyType 10: the definition's model in the part's place, with the part's
// colour and the definition's blend and cull overrides.
void DrawModelPart(const EffPartWork& part, const EffPartData& def, uint32_t flags)
{
    CModelNode* model = def.m_pModel;
    if (model == nullptr) {
        return;
    }
    CGlobal* g = g_pGlobal;
    CEffectMngr& mngr = g->m_EffectMngr;
    CWindow& window = g->m_Window;
    const CCamera& camera = g->m_Camera;
    // Passing kEffRsAll as the previous flags treats every state as possibly changed. The tracked
    // value is then set to the same, because the model's own draw may leave other states behind
    // for the next part.
    SetEffectRenderState(flags, 1, kEffRsAll);
    mngr.m_dwPrevRenderFlags = kEffRsAll;

    // Both stay at -1 unless the definition has kBfModelStates. The tests run in order and the
    // later one wins: multiply over add, reversed culling over no culling.
    int32_t blend = -1;
    int32_t cull = -1;
    if ((def.m_dwFlags & kBfModelStates) != 0) {
        if ((flags & kEffRsNoDepthWrite) != 0) {
            model->SetFlags(0x800000);
        }
        if ((flags & kEffRsBlendAdd) != 0) {
            blend = 9;
        }
        if ((flags & kEffRsBlendMultiply) != 0) {
            blend = 2;
        }
        if ((flags & kEffRsNoCull) != 0) {
            cull = 1;
        }
        if ((flags & kEffRsCullReversed) != 0) {
            cull = 2;
        }
    }

    CVector colour = EffColourVector(part.m_dwFinalColor);
    if ((flags & kRfNoLightTint) == 0) {
        const CVector& light = *mngr.GetLightRecord().m_pColor;
        colour.x *= light.x;
        colour.y *= light.y;
        colour.z *= light.z;
        colour.w *= light.w;
    }
    // The vector is (r, g, b, a), so red and blue drop to a quarter while green and alpha stay:
    // white becomes (0.25, 1, 0.25, 1).
    if (mngr.m_bDrawPhase != 0) {
        colour.x *= 0.25f;
        colour.z *= 0.25f;
    }

    if ((def.m_dwFlags & kBfNoAnimation) == 0) {
        // Times become model frames at 0.03 a unit, so 1,000 gives frame 30. A fixed frame takes
        // the definition's start time and wins over the total-time choice, which is floored to
        // whole frames.
        float t = part.m_fFrameTime * 0.03f;
        if ((def.m_dwFlags & kBfFixedFrame) != 0) {
            t = static_cast<float>(def.m_dwStartTime) * 0.03f;
        } else if ((def.m_dwFlags & kBfTotalTimeFrame) != 0) {
            t = std::floor(part.m_fTotalTime * 0.03f);
        }
        // A model without bones takes the flat update, which needs no projection; one with bones
        // updates its whole tree.
        if (def.m_bHasBones == 0) {
            model->UpdateFlat(part.m_mWorld, &camera.m_mView, t);
        } else {
            model->UpdateTree(part.m_mWorld, &camera.m_mView, &camera.m_mProjection, t, nullptr, 0);
        }
    }
    // The result only decides whether the message is printed; the model is drawn either way.
    if (window.HasDrawSpace(kModelDrawBytes) == 0) {
        DebugPrint("描画キュー減ってきたのでエフェクト描画を分割した (it3)\n");
    }
    const bool state33 = (def.m_dwFlags & kBfState33) != 0;
    if (state33) {
        window.SetGuState(kGuState33, 1, 0);
    }
    model->Draw(part.m_mWorld, camera.m_mView, camera.m_mProjection, nullptr, -1, &colour, nullptr,
                blend, cull, nullptr);
    g->m_TexMgr.SetTexColor(g->m_nTexWhite, 0, 0, 0);
    if (state33) {
        window.SetGuState(kGuState33, 0, 0);
    }
}

} // namespace

void CParticleOne::Draw(EffPartWork* part)
{
    const EffPartData* def = part != nullptr ? part->m_pDef : nullptr;
    CBattleEffect* work = part != nullptr ? part->m_pWork : nullptr;
    // Checked before the counter moves, so hidden or incomplete parts cost nothing from the
    // budget.
    if (def == nullptr || work == nullptr || work->m_pDef == nullptr ||
        (def->m_dwRenderFlags & kRfHidden) != 0) {
        return;
    }
    CGlobal* g = g_pGlobal;
    CEffectMngr& mngr = g->m_EffectMngr;
    const bool secondPass = (mngr.m_bSecondPass & 1) != 0;
    // The second pass redraws only parts marked for the capture; the others were dealt with in the
    // first.
    if (secondPass && (def->m_dwRenderFlags & kRfCapture) == 0) {
        return;
    }
    // The counter is shared by all parts: with a budget of 200 the 200th is still drawn, and the
    // next only marks its work with the debug bit. A part counts from here on, even if it then
    // finds no texture.
    if (mngr.m_dwPartsDrawn >= kPartBudget) {
        work->m_nDebug = static_cast<int16_t>(work->m_nDebug | kDebugOverBudget);
        return;
    }
    ++mngr.m_dwPartsDrawn;

    const EffData& data = *work->m_pDef;
    // A local copy, so the work-wide no-tint flag can be added without changing the definition,
    // which other parts may share.
    uint32_t flags = def->m_dwRenderFlags;
    if ((data.m_wFlags & kDefNoLightTint) != 0) {
        flags |= kRfNoLightTint;
    }
    if (def->polyType == kModel) {
        DrawModelPart(*part, *def, flags);
        return;
    }

    uint32_t colour = part->m_dwFinalColor;
    if (secondPass && (flags & kRfCapture) != 0) {
        colour = ScaleColour(colour, def->m_fCaptureFactor);
    }
    // The mask keeps the index within the four texture slots.
    int32_t tex = data.m_anTexId[def->m_nTexIndex & 3];
    if ((flags & kRfHaze) != 0) {
        tex = g->m_Shimmer.GetCurrentTex();
    }
    if ((g->m_Debug.m_nEffectSetting & kNoTexSetting) != 0 || tex < 0) {
        tex = g->m_nTexWhite;
    }
    // Even the white texture can be absent. Leaving here is harmless because neither the
    // projection nor any render state has been touched yet.
    if (tex < 0) {
        return;
    }

    CCamera& camera = g->m_Camera;
    const bool locked = (def->m_dwFlags & kBfScreenLock) != 0 || (data.m_wFlags & kDef2D) != 0;
    // Saved by value because the camera's own matrix is overwritten below and the polygon draw
    // reads it from there. Any return added after the swap must restore it first.
    const CMatrix projection = camera.m_mProjection;
    if (locked) {
        camera.m_mProjection = camera.m_mFixedProjection;
    }
    // Skipped when the flags equal the last part's. The new flags are recorded before the shape is
    // drawn, so a beam can still overwrite them with kEffRsAll.
    if (flags != mngr.m_dwPrevRenderFlags) {
        Sink().RenderState(flags, mngr.m_dwPrevRenderFlags);
        mngr.m_dwPrevRenderFlags = flags;
    }
    // The same offset goes to both edges of the UV rectangle, so the texture slides without
    // changing size: u 0 to 0.5 with offset 0.25 becomes 0.25 to 0.75.
    const EffShape shape{tex,
                         part,
                         def->m_afUV[0] + part->m_afUvOffset[0],
                         def->m_afUV[1] + part->m_afUvOffset[1],
                         def->m_afUV[2] + part->m_afUvOffset[0],
                         def->m_afUV[3] + part->m_afUvOffset[1],
                         colour,
                         part->m_dwFinalColor2,
                         flags};
    const bool state33 = (def->m_dwFlags & kBfState33) != 0;
    if (state33) {
        g->m_Window.SetGuState(kGuState33, 1, 0);
    }
    DrawShape(shape, *part, *def, data);
    // Put back to 0 at once, as this state is not part of the tracked flags and would carry over
    // to the next part.
    if (state33) {
        g->m_Window.SetGuState(kGuState33, 0, 0);
    }
    camera.m_mProjection = projection;
}
