// The battle actors on the field: every visible body goes into its display
// layer each frame and is drawn when the layer reaches it, as its model or
// as a camera-facing sprite of an eight-direction character sheet, with a
// soft ground shadow under every body that casts one.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effect_render_state.h"
#include "game/main/field/ccamera.h"
#include "game/main/field/field_chip.h"
#include "game/main/gu_state.h"
#include "graphics/cmodelnode.h"
#include "graphics/ctexmgr.h"
#include "platform/cwindow.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/vertex2d.h"

namespace {

constexpr int kBodies = 20;
constexpr uint16_t kFlagShadow = 0x1;
constexpr uint16_t kFlagFixed = 0x2;
constexpr uint16_t kFlagHidden = 0x8;
constexpr uint16_t kFlagNotDrawn = 0x80;
constexpr uint16_t kFlagNoDepthWrite = 0x800;
constexpr uint16_t kFlagWhiteShadow = 0x2000;
constexpr uint16_t kDispLast = 0x2;
constexpr uint16_t kDispHidden = 0x10;
constexpr uint16_t kWorkNotDrawn = 0x80;
// RegisterChrDraw skips a body whose x lies beyond this value.
constexpr float kParkedX = 1000.0f;
constexpr uint32_t kMode2Dark = 0x1;
constexpr int32_t kTriangleList = 0;
constexpr int kShadowVertices = 6;
constexpr float kShadowHeight = 0.06f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.0174532925f;
constexpr float kSpriteSize = 4.6f;
// About 0.05 units of height, added to the outline copies and the body alike so that they stay
// aligned.
constexpr float kSpriteLift = 0.8999f - 0.85f;
constexpr float kTowardEye = -0.8f;
constexpr float kOutlineShift = 0.04f;
constexpr int32_t kModelDrawSpace = 102400;
constexpr int32_t kBaseEntries = 10;
constexpr int32_t kMarkerActor = 22;
// Render-state kinds the sprite draw switches beyond those of gu_state.h.
constexpr int32_t kAlphaRefSprite = 0x10;
constexpr int32_t kAlphaRefAfterModel = 0x40;

uint8_t Channel(uint32_t argb, int shift)
{
    return static_cast<uint8_t>(argb >> shift);
}

// "描画キュー足りないので描画を分割した": the draw queue was short, so
// drawing was split.
constexpr char kQueueShortText[] = "\x95\x60\x89\xe6\x83\x4c\x83\x85\x81\x5b\x91\xab\x82\xe8\x82"
                                   "\xc8\x82\xa2\x82\xcc\x82\xc5\x95\x60\x89\xe6\x82\xf0\x95\xaa"
                                   "\x8a\x84\x82\xb5\x82\xbd";

} // namespace

// Returns -1 when there is no transform, because 0 is a form of its own that the sprite draw tests
// for.
int32_t CBattle::GetTransformForm(const BtChrWork* actor)
{
    const BtCondition* slot = FindCondition(actor, kCondTransform, 0);
    return slot != nullptr ? slot->m_nValue : -1;
}

// Only queues the bodies; DrawChr does the drawing later. It repeats the visibility tests on the
// flags, the fade and the position so that bodies with nothing to show never enter a layer.
void CBattle::RegisterChrDraw()
{
    if (m_pGlobal == nullptr) {
        return;
    }
    CDispObjList* layers = m_pGlobal->m_EffectMngr.m_aDispList;
    for (int n = 0; n < kBodies; ++n) {
        BtChrObj& body = m_aChrObj[n];
        if ((body.m_wFlags & (kFlagNotDrawn | kFlagHidden)) != 0 ||
            (body.m_bDispFlags & kDispHidden) != 0 || body.m_fFade == 0.0f ||
            body.m_vPos.x > kParkedX) {
            continue;
        }
        int layer = kLayerChrOnly;
        // A model decides the layer first, so kDispLast only has an effect on sprite bodies.
        if (body.m_pModelRoot != nullptr) {
            layer = kLayerPolyChr;
        } else if ((body.m_bDispFlags & kDispLast) != 0) {
            layer = kLayerLast;
        }
        layers[layer].AddBtChr(&body);
    }
    // The marker body lies outside the kBodies walk and skips the visibility tests; its switch
    // alone decides.
    if (m_bShowMarkerBody != 0) {
        layers[kLayerChrOnly].AddBtChr(&m_aChrObj[kMarkerActor]);
    }
}

// Counts the casting bodies, reserves one vertex block for all of them, fills it and issues a
// single draw.
void CBattle::DrawChrShadows()
{
    if (m_pGlobal == nullptr || m_pCamera == nullptr ||
        m_pGlobal->m_SaveData.TestMode2(kMode2Dark) != 0) {
        return;
    }
    // Both passes must use this same test: the first sizes the vertex block, the second fills it,
    // and a body that passed only the second would write beyond its end.
    const auto casts = [](const BtChrObj& body) {
        return (body.m_wFlags & (kFlagNotDrawn | kFlagHidden)) == 0 &&
               (body.m_bDispFlags & kDispHidden) == 0 && body.m_fFade != 0.0f &&
               (body.m_wFlags & kFlagShadow) != 0;
    };
    int count = 0;
    for (int n = 0; n < kBodies; ++n) {
        count += casts(m_aChrObj[n]) ? 1 : 0;
    }
    if (count == 0) {
        return;
    }
    const int32_t bytes = count * kShadowVertices * static_cast<int32_t>(sizeof(stVertexUVCP));
    auto* vertices = static_cast<stVertexUVCP*>(m_pGlobal->m_Window.AllocCmdData(bytes));
    if (vertices == nullptr) {
        // The display list's data row is full: no shadows this frame.
        if (m_bShadowRowFullLogged == 0) {
            m_bShadowRowFullLogged = 1;
            DebugPrint("CBattle::DrawChrShadows: no room for %d bytes of shadows; not drawn\n",
                       bytes);
        }
        return;
    }
    const bool sCraft = IsSCraftPerformed();
    stVertexUVCP* v = vertices;
    for (int n = 0; n < kBodies; ++n) {
        const BtChrObj& body = m_aChrObj[n];
        if (!casts(body)) {
            continue;
        }
        // The shadow fades with height: 255 on the ground, 155 at height 2 and 0 from about 5.1
        // up. The clamp also covers bodies below the ground.
        const int32_t shade = std::clamp(255 - static_cast<int32_t>(body.m_vPos.y * 50.0f), 0, 255);
        // The body's own alpha carries over, so a fading body takes its shadow along: alpha 128 at
        // height 2 gives 128 * 155 / 255 = 77.
        const auto alpha =
            static_cast<uint8_t>(static_cast<int32_t>(body.m_dwDrawColor >> 24) * shade / 255);
        uint8_t rgb[3] = {255, 255, 255};
        if ((body.m_wFlags & kFlagWhiteShadow) == 0) {
            const float light[3] = {m_vMapColor.x, m_vMapColor.y, m_vMapColor.z};
            for (int c = 0; c < 3; ++c) {
                // Clamped before the cast, since a light value above 1 would not fit in a byte.
                rgb[c] = static_cast<uint8_t>(std::clamp(255.0f * light[c], 0.0f, 255.0f));
            }
        }
        float size = body.m_fShadowSize;
        // Matches the halved sprite in CalcChrSpriteMatrix; both go back to full size while an
        // S-Craft is performed.
        if (GetTransformForm(&m_aChrWork[n]) == 2 && !sCraft) {
            size *= 0.5f;
        }
        const float half = size * 0.5f;
        const float cx = body.m_vPos.x + body.m_vOffset.x;
        // The ground plane's second axis is the body's z, because y holds the height.
        const float cy = body.m_vPos.z + body.m_vOffset.z;
        // Normally the shadow stays just above the ground however high the body is. A body that
        // follows a frame takes its shadow up to its own height.
        const float h = IsFollowingFrame(n) ? body.m_vPos.y + body.m_vOffset.y : kShadowHeight;
        // Each call moves v on by one vertex, so the calls below must number exactly
        // kShadowVertices.
        const auto put = [&](float x, float y, float u, float tv) {
            CYr6Calc::SetVertexUVCP(v++, x, y, h, rgb[0], rgb[1], rgb[2], alpha, u, tv);
        };
        // Two triangles that share the diagonal from (+half, +half) to (-half, -half), mapped to
        // one cell of the icon texture.
        put(cx - half, cy + half, 0.5625f, 0.75f);
        put(cx + half, cy + half, 0.8125f, 0.75f);
        put(cx - half, cy - half, 0.5625f, 1.0f);
        put(cx + half, cy + half, 0.8125f, 0.75f);
        put(cx + half, cy - half, 0.8125f, 1.0f);
        put(cx - half, cy - half, 0.5625f, 1.0f);
    }
    // The vertices already hold world positions, hence the identity matrix.
    m_pGlobal->m_TexMgr.DrawPolygons(
        m_pGlobal->m_nTexIcon, MakeIdentityMatrix(), m_pCamera->m_mView, m_pCamera->m_mProjection,
        vertices, count * kShadowVertices, kTriangleList, nullptr, nullptr, nullptr, 0);
}

// Gives the sheet column for the body. A fixed body names it in the low three bits of m_wChip; for
// the others it follows from the body's yaw and the camera's.
int32_t CBattle::GetChrSpriteDirection(const BtChrObj& body) const
{
    if ((body.m_wFlags & kFlagFixed) != 0) {
        return body.m_wChip & 7;
    }
    // The actor number comes from the pointer's distance to the array start, so body must be an
    // element of m_aChrObj and not a copy.
    const int32_t actor = static_cast<int32_t>(&body - m_aChrObj);
    float yaw = body.m_fYaw;
    if (IsFollowingFrame(actor)) {
        yaw += body.m_fFollowYaw;
    }
    const float cameraYaw = m_pCamera != nullptr ? m_pCamera->m_fViewAngle * kRadToDeg : 0.0f;
    return field_chip::ChipColumn(yaw, cameraYaw);
}

// Rebuilds m_mWorld for a sprite body: lean and tilt, then the billboard basis, the position, the
// scale and the shifts for the sheet's anchor point. DrawChr must call it before it reads the
// matrix.
void CBattle::CalcChrSpriteMatrix(int32_t actor)
{
    if (actor < 0 || actor >= kActors || m_pCamera == nullptr) {
        return;
    }
    BtChrObj& body = m_aChrObj[actor];
    const CCamera& camera = *m_pCamera;
    float s = kSpriteSize;
    const float cameraYaw = camera.m_fViewAngle;
    const float c = cameraYaw * kRadToDeg;
    const int32_t d = GetChrSpriteDirection(body);
    // The anchor is stored in pixels of a 256-pixel cell, measured here from the bottom centre. An
    // x of 128 gives no shift and 96 gives 0.125; a y of 256 gives none and 224 gives -0.125.
    const float ox = (128.0f - static_cast<float>(body.m_abScriptPairs[0][d])) / 256.0f;
    const float oy = -(256.0f - static_cast<float>(body.m_abScriptPairs[1][d])) / 256.0f;
    const float oz = -0.1f;
    const float sx = body.m_afSpriteScale[0];
    const float sy = body.m_afSpriteScale[1];

    // The billboard's translation stays in body order (x, height, depth)
    // until it is put in front of the rotation.
    CVector at = body.m_vPos + body.m_vOffset;
    CMatrix billboard;
    CYr6Calc::MakeBillboardBasis(billboard, camera.m_mView, nullptr);

    const float lean = body.m_afAngle[1];
    CMatrix m = lean != 0.0f ? MakeRotateYMatrix(lean * kDegToRad) : MakeIdentityMatrix();
    m = m.Multiply(MakeRotateXMatrix((body.m_afAngle[0] - 90.0f) * kDegToRad));
    if (body.m_afAngle[2] != 0.0f) {
        m = m.Multiply(MakeRotateZMatrix(body.m_afAngle[2] * kDegToRad));
    }
    // A leaning sprite is also moved sideways along the camera's horizontal axis and raised by
    // half its box width times the sine of the lean.
    if (lean != 0.0f) {
        const float r = lean * kDegToRad;
        const float boxWidth = body.m_avScreenBox[1].x - body.m_avScreenBox[0].x;
        const float k = (oy * s * sy - std::fabs(boxWidth) / 2.0f) * std::sin(r);
        at.x += std::cos(-cameraYaw) * k;
        at.z += std::sin(-cameraYaw) * k;
        at.y += std::fabs(std::sin(r) * boxWidth / 2.0f);
    }
    m = m.Multiply(billboard);
    // Height and depth are swapped here, as for the model bodies.
    m.SetTranslation(CVector(at.x, at.z, at.y, 0.0f));

    if (GetTransformForm(&m_aChrWork[actor]) == 2 && !IsSCraftPerformed()) {
        s *= 0.5f;
    }
    // The scale goes in front of the finished matrix, so it sizes the sprite without scaling its
    // position.
    m = MakeScaleMatrix(s * sx, s * sy, 1.0f).Multiply(m);
    float dx = ox * s * sx;
    float dy = oz + 0.1f;
    const float dz = oy * s * sy + 0.15f + 0.09f;
    // The sideways shift is turned by the camera yaw. dy must be taken first, while dx is still
    // the full length: 0.5 at 30 degrees gives dy = -0.25 and then dx = 0.433.
    dy -= std::sin(c * kDegToRad) * dx;
    dx *= std::cos(c * kDegToRad);
    m.Translate(dx, dy, dz);
    // Moves the sprite 0.8 units in the ground plane along the camera's direction; at yaw 0 the
    // whole shift falls on y, as -0.8.
    const float toEye = 1.5707963f - cameraYaw;
    m.Translate(std::cos(toEye) * kTowardEye, std::sin(toEye) * kTowardEye, 0.0f);
    body.m_mWorld = m;
}

// Draws one queued body in one of three ways: the marker as a rectangle, a model through its node
// tree, or a sprite from its sheet. The sprite path runs from the texture lookup through the turn
// outline to the body and the developer views.
void CBattle::DrawChr(BtChrObj* body)
{
    if (body == nullptr || m_pGlobal == nullptr || m_pCamera == nullptr ||
        m_anDisplaySwitch[1] != 0 || body->m_pWork == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindow& window = g.m_Window;
    const BtChrWork& work = *body->m_pWork;
    const int32_t actor = work.m_wNo;
    if (actor == kMarkerActor) {
        // The developer view of the marker body: its screen rectangle.
        const int32_t* r = body->m_anScreenRect;
        CYr6Calc::FillRect2D(0x80FFFFFFu, r[0], r[1], r[2] - r[0], r[3] - r[1], 0.0f);
        return;
    }
    if ((work.m_wFlags2 & kWorkNotDrawn) != 0 || (body->m_dwDrawColor >> 24) == 0) {
        return;
    }
    const CCamera& camera = *m_pCamera;
    if (body->m_pModelRoot != nullptr) {
        // A short queue only adds a debug message; the model is drawn regardless.
        if (window.HasDrawSpace(kModelDrawSpace) == 0) {
            g.m_Debug.AddMessage(kQueueShortText, 0);
        }
        // Remembered so that the next sprite sets its render state again, once, after a run of
        // models.
        m_bModelDrawnLast = 1;
        // CVector takes red, green, blue, alpha, while the packed colour has alpha on top.
        const auto toVector = [](uint32_t argb) {
            return CVector(static_cast<float>(Channel(argb, 16)) / 255.0f,
                           static_cast<float>(Channel(argb, 8)) / 255.0f,
                           static_cast<float>(Channel(argb, 0)) / 255.0f,
                           static_cast<float>(Channel(argb, 24)) / 255.0f);
        };
        const CVector colour = toVector(body->m_dwDrawColor);
        const CVector add = toVector(body->m_dwDrawAddColor);
        body->m_pModelRoot->Draw(body->m_mWorld, camera.m_mView, camera.m_mProjection, nullptr, -1,
                                 &colour, &add, 0, -1, nullptr);
        return;
    }
    // A base slot out of range reads as 0 and so ends at the same return as an empty texture
    // entry.
    const int32_t base = body->m_wBaseSlot < kBaseEntries ? body->m_anChrTex[body->m_wBaseSlot] : 0;
    if (base == 0 || base == -1) {
        // "Battle Chr[%s] Base%d hen!!! (-_-;" is only formatted, never shown.
        return;
    }
    if (m_bModelDrawnLast != 0) {
        SetEffectRenderState(0, 1, 0xFFFFFFFFu);
        window.SetGuState(kGuAlphaTest, 1, kAlphaRefAfterModel);
        m_bModelDrawnLast = 0;
    }
    CalcChrSpriteMatrix(actor);
    const bool fixed = (body->m_wFlags & kFlagFixed) != 0;
    const int32_t d = GetChrSpriteDirection(*body);
    // A fixed body packs direction and frame together: m_wChip 21 means column 5, frame 2.
    // Otherwise the whole value is the frame.
    const int32_t f = fixed ? body->m_wChip >> 3 : body->m_wChip;
    const int16_t texture =
        g.GetChrTex(base, (base >> 20) & 0xF, d, f, &body->m_abTexHint[body->m_wChip & 7]);

    uint32_t flags = 0;
    if (body->m_byCutMode == 1) {
        // The cap keeps the cut value in its own byte below the character number: number 3 with
        // cut 300 packs to 0x03FF, giving flags 0x03FF0002.
        const uint32_t cut = std::min<uint32_t>(255, body->m_dwCutValue);
        flags = 2u | (static_cast<uint32_t>(work.m_wChrNo) * 256u + cut) << 16;
    } else if (GetTransformForm(&work) == 0 && !IsSCraftPerformed()) {
        flags = 4u;
    }
    if ((body->m_wFlags & kFlagNoDepthWrite) != 0) {
        flags |= 1u;
    }

    // A copy, so that the lift added below does not end up in the body's stored matrix.
    CMatrix world = body->m_mWorld;
    const bool dark = g.m_SaveData.TestMode2(kMode2Dark) != 0;
    const bool partyTurn = m_nStep == battle_turn::kStepCommand && actor == m_nCurrentActor &&
                           (work.m_wFlags & kSidePartyBit) != 0 && !dark;
    const bool chainTurn = m_nStep == 31 && IsChainMember(actor);
    if (partyTurn || chainTurn) {
        // The outline pulses on a sine that repeats every 1440 counts of m_nElapsed, and h swings
        // between 128 and 255.
        const float p = static_cast<float>((m_nElapsed / 4) % 360) * kDegToRad;
        const auto h = static_cast<uint32_t>((std::sin(p) + 1.0f) * 127.0f * 0.5f + 128.0f);
        const uint32_t outline = partyTurn ? 0xFF0000FFu | h << 16 | h << 8 : 0xFF000080u | h << 8;
        // The outline copies must not write depth, or they could cover the body drawn after them.
        // The states are put back after the loop.
        window.SetGuState(kGuDepthWrite, 0, 0);
        window.SetGuState(kGuDepthTest, 1, 0);
        window.SetGuState(kGuDepthTestAlt, 1, 0);
        const float c = m_pCamera->m_fViewAngle * kRadToDeg;
        // The sideways shift has to run across the view. At 90 degrees 112 / 45 gives 2 and the
        // copies shift along y; at 0 degrees they shift along x.
        const bool alongX = (static_cast<int32_t>(c + 22.5f) / 45 & 3) != 2;
        const float across[4] = {-kOutlineShift, kOutlineShift, -kOutlineShift, kOutlineShift};
        const float up[4] = {kOutlineShift, kOutlineShift, -kOutlineShift, -kOutlineShift};
        // Four flat copies, one towards each diagonal corner, leave a coloured rim once the body
        // is drawn over their middle.
        for (int i = 0; i < 4; ++i) {
            CMatrix copy = world;
            copy.Translate(alongX ? across[i] : 0.0f, alongX ? 0.0f : across[i],
                           up[i] + kSpriteLift);
            g.DrawChrTexColor(texture, copy, camera.m_mView, camera.m_mProjection, 0xFF000000u,
                              outline, 0, 1, flags, -1.0f, 1);
        }
        window.SetGuState(kGuDepthWrite, 1, 0);
        window.SetGuState(kGuDepthTest, 1, 0);
        window.SetGuState(kGuDepthTestAlt, 1, 0);
    }
    window.SetGuState(kGuAlphaTest, 1, kAlphaRefSprite);
    // Row 3 of the matrix is the translation and its third value the height.
    world.m[3][2] += kSpriteLift;
    g.DrawChrTexColor(texture, world, camera.m_mView, camera.m_mProjection, body->m_dwDrawColor,
                      body->m_dwDrawAddColor, 0, 0, flags, -1.0f, 1);

    // Developer views laid over the finished sprite: 1 labels it with the actor number, 2 and 3
    // draw it again in a flat colour using the same lifted matrix.
    switch (m_byChrViewMode) {
    case 1: {
        CVector point(body->m_vPos.x, body->m_vPos.z, body->m_vPos.y, 1.0f);
        CVector screen;
        CYr6Calc::ProjectToScreen(point, screen, nullptr);
        char text[8];
        std::snprintf(text, sizeof(text), "#%d", actor);
        // The inverse scale brings the projected point into the 480 by 272 layout that the text
        // call is given.
        const auto x = static_cast<int32_t>(screen.x * window.m_invScaleX);
        const auto y = static_cast<int32_t>(screen.y * window.m_invScaleY);
        CYr6Calc::FillRect2D(0xAA000000u, x - 12, y - 6, 24, 12, 0.0f);
        g.DrawTextShadow(x - 10, y - 6, text, 0, 0, 480, 272, 0xFFFFFFFFu, 0.0f, 1.0f, 0, 0.75f);
        break;
    }
    case 2:
        g.DrawChrTexColor(texture, world, camera.m_mView, camera.m_mProjection, 0xFFFFFFFFu,
                          0x00FFFFFFu, 0, 1, flags, -1.0f, 1);
        break;
    case 3:
        g.DrawChrTexColor(texture, world, camera.m_mView, camera.m_mProjection, 0x80000000u, 0, 0,
                          1, flags, -1.0f, 1);
        break;
    default:
        break;
    }
}
