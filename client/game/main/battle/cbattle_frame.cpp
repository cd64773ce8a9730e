// The order in which the battle composes a frame: the 3D scene, the glow
// pass over render target 1, then the 2D layers, the HUD, fades, the help
// bar, windows and the developer overlays. Each element is drawn by its
// owner; this file holds the order and the states between the passes.
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/clocus2.h"
#include "game/main/effect/effect_render_state.h"
#include "game/main/gu_state.h"
#include "graphics/ctexmgr.h"
#include "graphics/model_draw_list.h"
#include "system/cyr6calc.h"
#include "system/vertex2d.h"

namespace {

// State numbers, effect states and alpha references handed on by the passes below. They are named
// here so that DrawScene and DrawGlowPass can set their states without bare numbers.
constexpr int32_t kGuTargetClear = 40;
constexpr int32_t kBlendWhiteScreen = 15;
constexpr uint32_t kMode2DarkMap = 0x2;
constexpr uint32_t kMode2WhiteScreen = 0x400;
constexpr uint32_t kSceneEffectState = 2;
constexpr uint32_t kEffectsEffectState = 0x422;
constexpr uint32_t kFrontEffectState = 0x22;
constexpr int32_t kAlphaRefBodies = 64;
constexpr int32_t kAlphaRefTrails = 1;
constexpr int32_t kAlphaRefGlow = 15;
constexpr int32_t kAlphaRefEmotions = 8;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The display layers of the effect manager by name.
enum DispLayer : int {
    // These values index m_aDispList directly. Number 8 has no name here, yet the loops over
    // kDispLists still release it and draw it in the glow pass.
    kLayerNormal = 0,
    kLayerLast = 1,
    kLayerGradate = 2,
    kLayerBackScreen = 3,
    kLayerFrontScreen1 = 4,
    kLayerFrontScreen2 = 5,
    kLayerMapTiming = 6,
    kLayerChrOnly = 7,
    kLayerPolyChr = 9,
    kLayerFrontScreen3 = 10,
    kLayerReflect = 11,
};

// The three depth states at once.
void SetDepth(CWindow& window, int32_t test, int32_t write, int32_t testAlt)
{
    window.SetGuState(kGuDepthTest, test, 0);
    window.SetGuState(kGuDepthWrite, write, 0);
    window.SetGuState(kGuDepthTestAlt, testAlt, 0);
}

} // namespace

// Both 3D passes return early while m_nTopPhase is 0, but everything after them still runs, so the
// 2D layers, HUD, fades and windows do not depend on a scene. DrawScene has to come first because
// it refills the display lists that DrawGlowPass and the front-screen layers below draw from.
void CBattle::DrawFrame()
{
    CGlobal& g = *m_pGlobal;
    CWindow& window = g.m_Window;
    CEffectMngr& effects = g.m_EffectMngr;
    g.m_Debug.m_nFrameCount = 0;
    effects.m_dwPartsDrawn = 0;
    effects.m_dwPartsUpdated = 0;

    DrawScene();
    DrawGlowPass();

    // The fog is switched off on both sides of the cursor, so the 2D layers that follow do not
    // rely on the fog state DrawTargetCursor leaves.
    m_BattleMap.m_Fog.Off();
    window.SetGuState(kGuSceneLayer, 1, 0);
    DrawTargetCursor();
    m_BattleMap.m_Fog.Off();
    window.SetGuState(kGuSceneLayer, 0, 0);

    // The phase is read once, before SetDrawPhaseFlag is called, and the copy decides both calls.
    // In the front phase the first front-screen layer is drawn under (1, 1) and the flag then goes
    // to (1, 3). Otherwise it is (0, 3) both times.
    const uint8_t front = effects.m_bFrontDrawPhase;
    if (front != 0) {
        effects.SetDrawPhaseFlag(1, 1);
    } else {
        effects.SetDrawPhaseFlag(0, 3);
    }
    effects.m_aDispList[kLayerFrontScreen1].Draw();
    effects.SetDrawPhaseFlag(front != 0 ? 1 : 0, 3);

    window.SetGuState(kGuSceneLayer, 1, 0);
    g.m_MotionBlur.Draw();
    window.SetGuState(kGuSceneLayer, 0, 0);

    effects.DrawEffects();
    SetEffectRenderState(kEffectsEffectState, 0, kEffRsAll);

    // The white fill comes after the effects and before the HUD, so it covers the scene while the
    // HUD stays on top of it. The blend mode goes back to 0 at once, since the draws below would
    // otherwise inherit it.
    if (g.m_SaveData.TestMode2(kMode2WhiteScreen) != 0) {
        window.SetGuState(kGuBlendMode, kBlendWhiteScreen, 0);
        CYr6Calc::FillRect2D(kWhite, 0, 0, CWindow::kVirtualWidth, CWindow::kVirtualHeight, 0.0f);
        window.SetGuState(kGuBlendMode, 0, 0);
    }

    m_GameOver.Draw();
    g.m_Capture.Draw(0);
    g.DrawAdvantageBanner();
    DrawSkipFade();

    window.SetGuState(kGuSceneLayer, 1, 0);
    DrawHud();
    window.SetGuState(kGuSceneLayer, 0, 0);

    m_ResultBonus.DrawPopups();
    effects.m_aDispList[kLayerFrontScreen2].Draw();
    SetEffectRenderState(kFrontEffectState, 0, kEffRsAll);
    g.m_Capture.Draw(1);

    // With depth testing and writing off, what follows is layered by call order alone: fade, help
    // bar, third front layer, then windows. This function does not turn depth on again; DrawScene
    // sets all three states itself before it draws.
    SetDepth(window, 0, 0, 0);
    g.m_Fade.Draw();
    m_HelpBar.Draw(*this);
    window.SetGuState(kGuSceneLayer, 0, 0);

    effects.m_aDispList[kLayerFrontScreen3].Draw();
    effects.DrawParticleInfo(g.m_Debug.m_bEffectInfo);
    window.SetGuState(kGuSceneLayer, 0, 0);

    g.DrawWindowList();
    g.DrawFieldOverlay2D();

    DrawDebugBanners();
    if (g.m_Debug.m_bChrLabel == 1) {
        DrawDebugChrLabels();
    }
    g.m_Debug.Update(0);
    ++m_dwFramesDrawn;
}

// Refills the display lists, then draws them between the map, the shadows and the model draw
// lists. The order matters because each step relies on the depth, light and alpha states set just
// before it.
void CBattle::DrawScene()
{
    CGlobal& g = *m_pGlobal;
    CWindow& window = g.m_Window;
    CEffectMngr& effects = g.m_EffectMngr;
    CDispObjList* layers = effects.m_aDispList;
    const int32_t light = g.IsChrLightOn() != 0 ? 1 : 0;
    const CCamera& camera = g.m_Camera;
    const auto drawModels = [&](int32_t layer) {
        DrawModelDrawList(g.m_mIdentity, camera.m_mView, camera.m_mProjection, nullptr, layer);
    };
    // Sorting is optional: with m_nDepthSort at 0 a list is drawn in the order it already has.
    const auto sort = [this, layers](int layer) {
        if (m_nDepthSort != 0) {
            layers[layer].Sort();
        }
    };
    const auto drawSorted = [&](int layer) {
        sort(layer);
        layers[layer].Draw();
    };

    // The lists are emptied at the start of a scene and not after their draw, because DrawGlowPass
    // and DrawFrame draw from them again later in the same frame.
    for (int layer = 0; layer < CEffectMngr::kDispLists; ++layer) {
        layers[layer].Release();
    }
    window.SetGuState(kGuSceneLayer, 0, 0);
    RegisterChrDraw();
    effects.Draw(0);
    // The return comes after the registration, so the front-screen layers drawn by DrawFrame hold
    // this frame's entries even when there is no 3D scene.
    if (m_nTopPhase == 0) {
        return;
    }

    effects.SetDrawPhaseFlag(0, 3);
    g.m_Camera.Update(0, 0);
    SetDepth(window, 1, 1, 1);

    drawSorted(kLayerBackScreen);
    // Only sorted here; the draw waits until the map and the shadows are down.
    sort(kLayerChrOnly);

    SetEffectRenderState(kSceneEffectState, 1, kEffRsAll);
    window.SetGuState(kGuAlphaTest, 1, 0);
    window.SetGuState(kGuSceneLayer, 1, 0);

    // A dark map: the map alone takes a fifth of the base light.
    const bool darkMap = g.m_SaveData.TestMode2(kMode2DarkMap) != 0;
    const CVector keptLight = m_vLightColor;
    if (darkMap) {
        // The fourth component keeps its value: a base light of (1.0, 0.5, 0.5, 1.0) becomes (0.2,
        // 0.1, 0.1, 1.0).
        m_vLightColor = m_vBaseLight * CVector(0.2f, 0.2f, 0.2f, 1.0f);
        g.SetMapColor(&m_BattleMap, 0, m_vLightColor.x, m_vLightColor.y, m_vLightColor.z,
                      m_vLightColor.w);
    }
    window.EnableLight(light);
    if (m_BattleMap.m_pRoot != nullptr) {
        g.DrawMap(&m_BattleMap, -1);
    }
    window.EnableLight(0);
    // Both the member and the map's own colour are put back right after the map, so nothing drawn
    // later sees the darkened light.
    if (darkMap) {
        m_vLightColor = keptLight;
        g.SetMapColor(&m_BattleMap, 0, keptLight.x, keptLight.y, keptLight.z, keptLight.w);
    }

    window.SetGuState(kGuSceneLayer, 0, 0);
    drawSorted(kLayerMapTiming);
    window.SetGuState(kGuSceneLayer, 1, 0);
    layers[kLayerPolyChr].Draw();

    window.EnableLight(light);
    drawModels(1);
    window.EnableLight(0);

    DrawGridOverlay();

    SetDepth(window, 1, 1, 1);
    // After-images and shadows are tested against the depth of the map but write none, so they
    // cannot hide the bodies drawn after them. Writing is turned on again before the bodies.
    SetDepth(window, 1, 0, 1);
    g.m_AfterImage.Draw(1);
    window.SetGuState(kGuAlphaTest, 1, 0);
    SetDepth(window, 1, 0, 1);

    DrawChrShadows();

    SetDepth(window, 1, 1, 1);
    window.SetGuState(kGuAlphaTest, 1, kAlphaRefBodies);
    window.SetGuState(kGuBlendMode, 0, 0);

    drawSorted(kLayerReflect);
    layers[kLayerChrOnly].Draw();

    SetDepth(window, 1, 0, 1);
    g.m_AfterImage.Draw(2);
    window.SetGuState(kGuDepthWrite, 1, 0);
    window.SetGuState(kGuAlphaTest, 1, kAlphaRefTrails);
    window.SetGuState(kGuSceneLayer, 0, 0);

    drawSorted(kLayerNormal);
    window.SetGuState(kGuBlendMode, 0, 0);
    CLocus2::DrawAll();

    // This layer is sorted but not drawn in the scene; its draw is in the loop of DrawGlowPass.
    sort(kLayerGradate);
    drawSorted(kLayerLast);

    window.SetGuState(kGuSceneLayer, 1, 0);
    window.EnableLight(light);
    drawModels(2);
    // Model list 3 is drawn without a depth test, so it shows over whatever is already on screen.
    // List 2 before it is still hidden by nearer geometry.
    SetDepth(window, 0, 0, 0);
    drawModels(3);
    SetDepth(window, 1, 1, 1);
    window.EnableLight(0);

    if (g.m_Debug.TestBattleFlag(kDbgGridLines)) {
        DrawGridLines();
    }

    SetEffectRenderState(kSceneEffectState, 1, kEffRsAll);
    window.SetGuState(kGuAlphaTest, 1, kAlphaRefEmotions);
    m_Emotion.Draw();
    window.SetGuState(kGuAlphaTest, 0, 0);
    window.SetGuState(kGuSceneLayer, 0, 0);
}

// Does nothing without a white texture or a camera. Each pass of the loop adds two lines, one
// along each ground axis.
void CBattle::DrawGridLines()
{
    const int32_t white = m_pGlobal->m_nTexWhite;
    if (white < 0 || m_pCamera == nullptr) {
        return;
    }
    // One line list along the cell borders of the 17 x 17 grid at height 0,
    // in world order (x, depth, height).
    constexpr int kLines = kGridCells + 1;
    // Cell centres lie on whole numbers, so the borders lie half a cell off. With 17 cells there
    // are 18 borders, from -0.5 to 16.5.
    constexpr float kLow = -0.5f;
    constexpr float kHigh = kGridCells - 0.5f;
    // Two directions, 18 borders and two ends give 72 points. The loop writes four per border
    // through an unchecked pointer, so this size must change along with it.
    constexpr int kPoints = 2 * kLines * 2;
    constexpr int32_t kLineList = 4;
    stVertexUVCP v[kPoints] = {};
    stVertexUVCP* out = v;
    const auto put = [&out](float x, float y) {
        out->x = x;
        out->y = y;
        out->z = 0.0f;
        out->r = 50;
        out->g = 100;
        out->b = 128;
        out->a = 0xFF;
        ++out;
    };
    for (int i = 0; i < kLines; ++i) {
        const float at = kLow + static_cast<float>(i);
        put(kLow, at);
        put(kHigh, at);
        put(at, kLow);
        put(at, kHigh);
    }
    m_pGlobal->m_TexMgr.DrawPolygons(white, MakeIdentityMatrix(), m_pCamera->m_mView,
                                     m_pCamera->m_mProjection, v, kPoints, kLineList, nullptr,
                                     nullptr, nullptr, 0);
}

// Draws the map, the display lists and the model lists a second time into render target 1, then
// calls the blur while that target is still current. The early return stands before the target
// switch, so target 0 is never left behind.
void CBattle::DrawGlowPass()
{
    if (m_nTopPhase == 0) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    CWindow& window = g.m_Window;
    CEffectMngr& effects = g.m_EffectMngr;
    const int32_t light = g.IsChrLightOn() != 0 ? 1 : 0;
    const CCamera& camera = g.m_Camera;

    effects.SetDrawPhaseFlag(0, 3);
    window.SetRenderTarget(1, nullptr);
    window.SetGuState(kGuTargetClear, 0, 0);

    window.EnableLight(light);
    if (m_BattleMap.m_pRoot != nullptr) {
        g.DrawMap(&m_BattleMap, -1);
    }
    window.EnableLight(0);

    SetDepth(window, 1, 1, 1);
    window.SetGuState(kGuDepthFunc, 0, 0);
    window.SetGuState(kGuCulling, 0, 0);
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuAlphaTest, 1, kAlphaRefGlow);
    window.SetGuState(kGuAddressing, 0, 0);
    window.SetGuState(kGuFilter, 1, 0);

    // Bit 0 is set only around this loop, so code run by the lists can tell the second pass from
    // the first. The other bits are kept.
    effects.m_bSecondPass |= 1;
    for (int layer = 0; layer < CEffectMngr::kDispLists; ++layer) {
        // The kLayerChrOnly list is left out, so its entries add nothing to the glow.
        if (layer != kLayerChrOnly) {
            effects.m_aDispList[layer].Draw();
        }
    }
    effects.m_bSecondPass &= static_cast<uint8_t>(~1);
    for (int32_t layer = 0; layer < 4; ++layer) {
        DrawModelDrawList(g.m_mIdentity, camera.m_mView, camera.m_mProjection, nullptr, layer);
    }
    window.DrawBlurGlow(1.0f);
    // DrawFrame continues with the 2D layers straight after this, and they belong on target 0.
    window.SetRenderTarget(0, nullptr);
}
