/*
 * Draws one frame of the field in 3D as a fixed series of passes: back effects, map, character
 * chips, queued models, shadows, further effects and models, then a glow pass and the front
 * layers. The passes share the window's render states, so each sets the ones it depends on and a
 * moved pass may inherit the wrong depth, blend or alpha settings. The chip and shadow passes also
 * share the shown mark on each character: the first reads it and the second clears it, so shadows
 * must come later. The glow pass renders map, models and effect lists again into a second target.
 */
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/effect/clocus2.h"
#include "game/main/field/field_chip.h"
#include "game/main/field/shadow_matrix.h"
#include "game/main/gu_state.h"
#include "game/main/loading_callback_pause.h"
#include "graphics/model_draw_list.h"
#include "system/cyr6calc.h"

namespace {

// Two separate bits, either of which is enough to suppress the scene.
constexpr uint32_t kMode2PictureOff = 0x10 | 0x10000000;
constexpr uint32_t kMode2ProjectedShadow = 0x2;
constexpr uint32_t kMode2Negative = 0x400;
constexpr uint32_t kModeFog = 0x10;
constexpr int32_t kGuTargetClear = 40;
constexpr int32_t kBlendAlpha = 0;
constexpr int32_t kBlendSubtract = 15;
constexpr int32_t kAddressWrap = 0;
constexpr int32_t kAddressClamp = 1;

// The display layers of the effect manager the field draws by name.
enum DispLayer : int {
    kLayerNormal = 0,
    kLayerLast = 1,
    kLayerBackScreen = 3,
    kLayerFrontScreen1 = 4,
    kLayerFrontScreen2 = 5,
    kLayerMapTiming = 6,
    kLayerChrOnly = 7,
    kLayerReflect = 11,
};

constexpr uint16_t kFlagShadow = 0x0001;
constexpr uint16_t kFlagFixedPattern = 0x02;
// Covers two bits; a character with either one set gets neither chip nor shadow.
constexpr uint16_t kFlagNotDrawn = 0x88;
constexpr uint16_t kFlagTwoSided = 0x100;
constexpr uint16_t kFlagShapeBit = 0x800;
constexpr uint8_t kShadowBlob = 0x08;
constexpr float kBlobSink = 0.1f;
constexpr float kChipAlphaLimit = 0.3f;
constexpr float kScreenWidth = 480.0f;
constexpr float kScreenHeight = 272.0f;

// The cast keeps the low eight bits after the shift: for 0x80FF4020, a shift of 16 gives 0xFF and
// a shift of 24 gives 0x80.
uint8_t Byte(uint32_t word, int shift)
{
    return static_cast<uint8_t>(word >> shift);
}

// The shadows of the characters marked shown, which loses the mark: the
// chip's silhouette along the placement's shadow direction while the
// scenario asks for projected shadows, else a blob under the characters
// that have one.
void DrawChrShadows(CGlobal& g)
{
    const OPSInfo& ops = g.m_Map.m_OPS;
    const CVector dir(ops.m_Shadow.m_afDir[0], ops.m_Shadow.m_afDir[1], ops.m_Shadow.m_afDir[2],
                      ops.m_Shadow.m_afDir[3]);
    const bool projected = g.m_SaveData.TestMode2(kMode2ProjectedShadow) != 0;
    stShadowMatrix shadow{};
    // Matches neither 0 nor 1, so the first projected shadow always builds the matrix. The
    // direction is constant during the loop, so a rebuild is needed only when the fixed-pattern
    // flag differs from the previous character's.
    int builtFixed = -1;
    const int count = g.m_SaveData.m_ChrWorkNum;
    for (int i = 0; i < count; ++i) {
        ChrWork& chr = g.m_SaveData.m_ChrWork[i];
        if ((chr.m_wFlags & kFlagNotDrawn) != 0 || chr.m_bShown == 0) {
            continue;
        }
        // Cleared before the shadow flag is tested, so that characters without a shadow lose the
        // mark too. Those skipped above as not drawn keep theirs.
        chr.m_bShown = 0;
        if ((chr.m_wFlags & kFlagShadow) == 0) {
            continue;
        }
        const CVector position = chr.Position();
        if (projected) {
            const int fixed = (chr.m_wFlags & kFlagFixedPattern) != 0 ? 1 : 0;
            if (fixed != builtFixed) {
                shadow = MakeShadowMatrix(dir, fixed != 0);
                builtFixed = fixed;
            }
            g.DrawFieldChip(&chr, &g.m_Map, &shadow, position, &dir, ops.m_Shadow.m_byAlpha,
                            nullptr);
        } else if ((chr.m_btSpriteKind & kShadowBlob) != 0) {
            CVector offset;
            // For sprites with their own baseline the blob is moved 0.1 down in z; the others use
            // the offset as constructed.
            if (field_chip::OwnBaseline(chr.m_adwSpriteTex[0])) {
                offset.z -= kBlobSink;
            }
            g.DrawFieldChip(&chr, nullptr, nullptr, position, nullptr, 0, &offset);
        }
    }
}

} // namespace

int CGlobal::GameDraw3D()
{
    ResetModelDrawList();
    // Emptied before the effect manager draws, so nothing listed for the previous frame is shown
    // again.
    for (CDispObjList& layer : m_EffectMngr.m_aDispList) {
        layer.Release();
    }
    CWindow& window = m_Window;
    // Used by both paths, so the early return leaves the same states behind as the start of a full
    // frame.
    const auto standardStates = [&window] {
        window.SetGuState(kGuClear, 0, 0);
        window.SetGuState(kGuDepthTest, 1, 0);
        window.SetGuState(kGuDepthTestAlt, 1, 0);
        window.SetGuState(kGuDepthWrite, 1, 0);
        window.SetGuState(kGuDepthFunc, 0, 0);
        window.SetGuState(kGuCulling, 0, 0);
        window.SetGuState(kGuBlendMode, kBlendAlpha, 0);
        window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    };
    // The effect manager's own draw still runs here, but map, characters, shadows and the named
    // layers are all left out.
    if (m_SaveData.TestMode2(kMode2PictureOff) != 0) {
        m_EffectMngr.Draw(0);
        standardStates();
        return 0;
    }

    // A character texture loaded while the list is recorded must not run
    // the loading screen's own frame.
    LoadingCallbackPause pause(window, m_LoadSema);

    standardStates();
    m_EffectMngr.Draw(0);
    m_EffectMngr.SetDrawPhaseFlag(0, 3);
    m_EffectMngr.m_aDispList[kLayerBackScreen].Draw();

    const bool chrLight = IsChrLightOn() != 0;
    const auto drawMap = [this, chrLight] {
        m_Window.EnableLight(chrLight ? 1 : 0);
        DrawMap(&m_Map, -1);
        m_Window.EnableLight(0);
    };
    drawMap();
    CVector one(1.0f, 1.0f, 1.0f, 1.0f);
    CVector white(1.0f, 1.0f, 1.0f, 0.0f);
    window.SetLightColor(one, white);

    window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    window.SetGuState(kGuDepthTest, 1, 0);
    window.SetGuState(kGuDepthTestAlt, 1, 0);
    window.SetGuState(kGuDepthFunc, 0, 0);
    window.SetGuState(kGuCulling, 0, 0);
    window.SetGuState(kGuBlendMode, kBlendAlpha, 0);
    window.SetGuState(kGuAddressing, kAddressWrap, 0);
    window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    const CCamera& camera = m_Camera;
    // Converts radians to degrees, the unit the chip column is chosen in.
    const float cameraYawDeg = camera.m_fViewAngle * 57.29578f;
    // Horizontal unit vector from the look-at point toward the eye, used to place the chips. An
    // eye offset of (3, 4, 10) gives (0.6, 0.8, 0). A camera straight above has length zero and
    // keeps the zero vector, which avoids a division by zero.
    CVector back = camera.m_vEye - camera.m_vLookAt;
    back.z = 0.0f;
    const float backLength = back.Length();
    if (backLength > 0.0f) {
        back = back / backLength;
    }

    // The after-images are still tested against the map's depth but leave none of their own, so
    // they cannot hide the chips drawn next.
    window.SetGuState(kGuDepthWrite, 0, 0);
    m_AfterImage.Draw(1);
    window.SetGuState(kGuDepthWrite, 1, 0);

    const int count = m_SaveData.m_ChrWorkNum;
    // A plain capture at exactly full alpha hides the characters, so the loop below starts at -1
    // and does nothing. The shadow pass still runs and clears their marks.
    const bool covered =
        m_Capture.m_nType == CScreenCapture::kTypePlain && m_Capture.m_fAlpha == 255.0f;
    for (int i = covered ? -1 : count - 1; i >= 0; --i) {
        ChrWork& chr = m_SaveData.m_ChrWork[i];
        // The object array can be shorter than the character array; indices past its end get null
        // and count as having no map object.
        const ObjectWork* object =
            i < m_SaveData.m_ObjectWorkNum ? &m_SaveData.m_ObjectWork[i] : nullptr;
        // A character standing for a map object gets no chip but keeps its shown mark, so the
        // shadow pass still considers it.
        if ((chr.m_wFlags & kFlagNotDrawn) != 0 || chr.m_bShown == 0 ||
            (object != nullptr && object->m_btMapObject != ObjectWork::kNone)) {
            continue;
        }
        // The channels come from the lit colour, but alpha comes from the top byte of the base
        // colour, scaled by visibility: 128 at visibility 0.5 gives about 0.25.
        const float colour[4] = {
            static_cast<float>(Byte(chr.m_dwLitColor, 16)) / 255.0f,
            static_cast<float>(Byte(chr.m_dwLitColor, 8)) / 255.0f,
            static_cast<float>(Byte(chr.m_dwLitColor, 0)) / 255.0f,
            static_cast<float>(Byte(chr.m_dwColor, 24)) * chr.m_fVisibility / 255.0f,
        };
        int column = 0;
        int row = 0;
        // With a fixed pattern the frame number is a cell in a grid eight wide, so frame 19 is row
        // 2, column 3, whatever the camera does. Otherwise the frame is the row, and the column
        // follows the facing relative to the camera.
        if ((chr.m_wFlags & kFlagFixedPattern) != 0) {
            row = chr.m_wFrame >> 3;
            column = chr.m_wFrame & 7;
        } else {
            column = field_chip::ChipColumn(chr.m_fDrawFacing, cameraYawDeg);
            row = chr.m_wFrame;
        }
        const field_chip::stChipSprite sprite = field_chip::SelectChipSprite(chr, object, *this);
        chr.m_dwChipId = sprite.id;
        chr.m_nChipKind = sprite.kind;
        // The mask keeps the hint index within 0 to 7, so rows 0 and 8 share a slot.
        const int16_t texture = GetChrTex(static_cast<int>(sprite.id), sprite.kind, column, row,
                                          &chr.m_abTexHint[row & 7]);
        // Without a texture only the chip is skipped for this frame; the mark stays set for the
        // shadow pass.
        if (texture < 0) {
            continue;
        }
        const field_chip::stChipPlacement place =
            field_chip::PlaceChip(chr.m_mWorld, i, back, sprite.id);
        window.SetGuState(kGuCulling, (chr.m_wFlags & kFlagTwoSided) != 0 ? 1 : 0, 0);
        const uint32_t add = chr.m_dwLitColor2;
        // The whole packed word is tested, so a value with only its alpha byte set still counts as
        // a second colour.
        const bool hasSecond = add != 0;
        const float second[4] = {
            static_cast<float>(Byte(add, 16)) / 255.0f,
            static_cast<float>(Byte(add, 8)) / 255.0f,
            static_cast<float>(Byte(add, 0)) / 255.0f,
            static_cast<float>(Byte(add, 24)) / 255.0f,
        };
        DrawChrTex(texture, place.world, camera.m_mView, camera.m_mProjection, colour,
                   hasSecond ? second : nullptr, window.m_shaderSet, nullptr, 0,
                   (chr.m_wFlags & kFlagShapeBit) != 0 ? 1u : 0u, kChipAlphaLimit, place.divisor);
        chr.m_dwDrawCache = 0;
    }

    window.SetGuState(kGuDepthWrite, 0, 0);
    m_AfterImage.Draw(2);
    window.SetGuState(kGuDepthWrite, 1, 0);

    // Sets fog from the mode bit in either direction. It is called again before each group of
    // models and at the end, so that passes in between cannot leave a different fog state behind.
    const auto fog = [this] {
        if (m_SaveData.TestMode(kModeFog) != 0) {
            m_Map.m_Fog.Apply();
            m_Map.m_Fog.On();
        } else {
            m_Map.m_Fog.Off();
        }
    };
    m_EffectMngr.m_aDispList[kLayerMapTiming].Draw();
    window.SetGuState(kGuAlphaTest, 0, 0);
    fog();

    window.EnableLight(chrLight ? 1 : 0);
    // Layers 0 and 1 go in before shadows and effects, with depth writes on, so that those are
    // hidden behind them. Layers 2 and 3 wait until after the effects.
    DrawModelDrawList(m_mIdentity, camera.m_mView, camera.m_mProjection, nullptr, 0);
    DrawModelDrawList(m_mIdentity, camera.m_mView, camera.m_mProjection, nullptr, 1);
    window.EnableLight(0);

    window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    window.SetGuState(kGuDepthWrite, 0, 0);
    window.SetGuState(kGuDepthTest, 1, 0);
    window.SetGuState(kGuDepthTestAlt, 1, 0);
    window.SetGuState(kGuAddressing, kAddressClamp, 0);
    // Depth is tested but not written here: scenery in front hides a shadow, while overlapping
    // shadows do not cut each other out.
    DrawChrShadows(*this);
    m_Debug.DrawChrCopies();

    window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    m_EffectMngr.m_aDispList[kLayerReflect].Draw();
    m_EffectMngr.m_aDispList[kLayerChrOnly].Draw();
    m_EffectMngr.m_aDispList[kLayerNormal].Draw();
    CLocus2::DrawAll();
    fog();

    window.EnableLight(chrLight ? 1 : 0);
    window.SetGuState(kGuDepthTest, 1, 0);
    window.SetGuState(kGuDepthTestAlt, 1, 0);
    window.SetGuState(kGuDepthWrite, 1, 0);
    DrawModelDrawList(m_mIdentity, camera.m_mView, camera.m_mProjection, nullptr, 2);
    // Layer 3 ignores depth and so appears over everything drawn up to this point.
    window.SetGuState(kGuDepthTest, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    window.SetGuState(kGuDepthWrite, 0, 0);
    DrawModelDrawList(m_mIdentity, camera.m_mView, camera.m_mProjection, nullptr, 3);
    // Must precede the glow pass, which draws all four layers again after its own map draw.
    ResetModelDrawList();
    window.SetGuState(kGuDepthTest, 1, 0);
    window.SetGuState(kGuDepthTestAlt, 1, 0);
    window.SetGuState(kGuDepthWrite, 1, 0);
    window.EnableLight(0);

    window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    m_EffectMngr.m_aDispList[kLayerFrontScreen1].Draw();
    window.SetGuState(kGuBlendMode, kBlendAlpha, 0);
    m_Emotion.Draw();

    DrawGlowPass();

    // The full-screen rectangle affects only what is already on the target; the two effect layers
    // below are drawn afterwards and keep their colours. Alpha blending is restored for them.
    if (m_SaveData.TestMode2(kMode2Negative) != 0) {
        window.SetGuState(kGuBlendMode, kBlendSubtract, 0);
        CYr6Calc::FillRect2D(0xFFFFFFFFu, 0, 0, static_cast<int>(kScreenWidth),
                             static_cast<int>(kScreenHeight), 0.0f);
        window.SetGuState(kGuBlendMode, kBlendAlpha, 0);
    }

    m_EffectMngr.m_aDispList[kLayerFrontScreen2].Draw();
    m_EffectMngr.m_aDispList[kLayerLast].Draw();
    fog();
    return 0;
}

// Everything between the two target switches goes to target 1. The blur must run after the scene
// is complete there, and target 0 must be back before returning, because the caller goes on to
// draw the front layers.
void CGlobal::DrawGlowPass()
{
    if (m_SaveData.TestMode2(kMode2PictureOff) != 0) {
        return;
    }
    CWindow& window = m_Window;
    const CCamera& camera = m_Camera;
    const bool chrLight = IsChrLightOn() != 0;
    window.SetRenderTarget(1, nullptr);
    window.SetGuState(kGuTargetClear, 0, 0);
    window.EnableLight(chrLight ? 1 : 0);
    DrawMap(&m_Map, -1);
    for (int32_t layer = 0; layer < 4; ++layer) {
        DrawModelDrawList(m_mIdentity, camera.m_mView, camera.m_mProjection, nullptr, layer);
    }
    window.EnableLight(0);
    // The bit marks the lists' second drawing within the frame. It is set and cleared by mask so
    // the other bits survive, and it has to be off again before the caller draws its remaining
    // layers.
    m_EffectMngr.m_bSecondPass |= 1;
    // Takes the lists in array order, unlike the main pass, which picks them by name.
    for (CDispObjList& layer : m_EffectMngr.m_aDispList) {
        layer.Draw();
    }
    m_EffectMngr.m_bSecondPass &= static_cast<uint8_t>(~1);
    window.DrawBlurGlow(1.0f);
    window.SetRenderTarget(0, nullptr);
}
