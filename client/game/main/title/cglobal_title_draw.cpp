/*
 * Draws one frame of the title scene, choosing by m_nState between two paths that share the menu
 * drawing. TitleDraw2D sets the graphics states, lays down the intro picture or the model, then
 * the difficulty box, the overlay of the chosen path and the two menus. In the model path one
 * camera serves the whole frame, because the model's top layer is drawn after the menus from the
 * list filled before them. The helpers turn the times kept in CTitleMenu into alpha values;
 * nothing here advances those times.
 */
#include <cstdint>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "game/main/menu/draw_text2d.h"
#include "game/main/title/ctitlemenu.h"
#include "graphics/cmodelnode.h"
#include "graphics/model_draw_list.h"
#include "system/cmatrix.h"
#include "system/cyr6calc.h"
#include "system/sintable.h"

// The title's draw hook: the intro picture with its press prompt, or the
// title model seen through a very narrow perspective under a logo band and
// the menus, with the difficulty description while that menu is open.

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 272;
constexpr int kMessageAlphaRef = 8;
constexpr int kFirstLayers = 3; // layers 0-2 under the menus
constexpr int kTopLayer = 3;    // over the menus

// Intro phase sub-states.
constexpr int kBandIn = 1;
constexpr int kPromptIn = 2;
constexpr int kPromptShown = 3;
constexpr int kIntroOut = 4;

// The time units the overlays take.
constexpr float kIntroOutTime = 6.0f;
constexpr float kBandInTime = 16.0f;
constexpr float kPromptInTime = 13.0f;
constexpr float kModelFadeTime = 30.0f;
constexpr float kLogoBandTime = 22.0f;

// Indexed by the cursor of the difficulty menu, so the order must match that menu's rows.
constexpr const char* kDifficultyText[] = {
    "An easy balance for steady progress.",
    "For average players looking for moderate challenge.",
    "For advanced players unsatisfied with a moderate challenge.",
    "For experienced players. It will be tough without inheriting.",
};
// Must equal the number of entries in kDifficultyText, since the range check before the lookup
// relies on it.
constexpr int kDifficultyRows = 4;

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

bool IntroPhase(const CTitleMenu& title)
{
    return title.m_nState == 0 || title.m_nState == 1;
}

void DrawIntroPicture(const CTitleMenu& title)
{
    const float brightness =
        title.m_nSubState == kIntroOut ? Clamp01(1.0f - title.m_fStateTime / kIntroOutTime) : 1.0f;
    // Three time units into the intro's end the brightness is 1 - 3 / 6 = 0.5, so grey is 127 and
    // the colour 0xFF7F7F7F. The factor 0x10101 copies the byte into the three colour channels;
    // nothing carries over because the clamp keeps grey at 255 or less.
    const auto grey = static_cast<uint32_t>(brightness * 255.0f);
    const uint32_t colour = 0xFF000000u + grey * 0x10101u;
    g_pGlobal->DrawFullScreenPicture(title.m_nTitleTex, 0, 0, colour);
    // 0.9375 is 480 / 512 and 0.53125 is 272 / 512: the screen-sized corner of a 512 x 512
    // texture, one texel to a pixel.
    CYr6Calc::DrawTexRect(title.m_nTitleTex, 0, 0, kScreenWidth, kScreenHeight, 0.0f, 0.0f,
                          0.9375f, 0.53125f, colour, 0, 0.0f);
}

struct TitleCamera {
    CMatrix world;
    CMatrix view;
    CMatrix projection;
};

TitleCamera MakeTitleCamera()
{
    TitleCamera camera;
    camera.world = MakeScaleMatrix(0.366f, 0.366f, 0.366f);
    // The model stands 1000 units along y, the direction the camera looks from the origin. That
    // distance has to stay between the projection's near and far limits of 10 and 2000.
    camera.world.SetTranslation(CVector(0.0f, 1000.0f, 0.0f, 1.0f));
    camera.view = MakeLookAtMatrix(CVector(0.0f, 0.0f, 0.0f, 1.0f), CVector(0.0f, 1.0f, 0.0f, 1.0f),
                                   CVector(0.0f, 1.0f, 0.0f, 1.0f), 0.0f);
    // The 480 / 272 aspect is applied after the projection.
    camera.projection = MakePerspectiveMatrix(10.0f, 2000.0f, 0.0017453f)
                            .Multiply(MakeScaleMatrix(1.0f, 1.7647059f, 1.0f));
    return camera;
}

void DrawTitleModel(CTitleMenu& title, const TitleCamera& camera)
{
    // The list is emptied before the model is tested, so a frame without a model does not keep
    // entries from the frame before.
    ResetModelDrawList();
    if (title.m_pModel == nullptr) {
        return;
    }
    title.m_pModel->UpdateTree(camera.world, &camera.view, &camera.projection, title.m_fTime,
                               nullptr, 0);
    title.m_pModel->Draw(camera.world, camera.view, camera.projection, nullptr, -1, nullptr,
                         nullptr, 0, -1, nullptr);
    // Draws layers 0, 1 and 2. Layer 3 stays in the list until TitleDraw2D has drawn the menus, so
    // the list must not be reset in between.
    for (int layer = 0; layer < kFirstLayers; ++layer) {
        DrawModelDrawList(camera.world, camera.view, camera.projection, nullptr, layer);
    }
}

// The description of the difficulty under the cursor, in a box that rises
// with the menu's fade.
void DrawDifficultyText(CTitleMenu& title)
{
    const CWindowWork* work = title.m_DiffMenu.m_;
    if (work == nullptr) {
        return;
    }
    // Alpha 255 gives a = 1: the box starts at 252, is 20 high, and the text sits at 256. At half
    // fade the box starts at 262 and the text at 264, so both slide in from the bottom edge.
    const float a = work->m_fAlpha / 255.0f;
    const int top = static_cast<int>(kScreenHeight - 20.0f * a);
    CYr6Calc::FillRect2D(0x80000000u, 0, top, kScreenWidth, kScreenHeight - top, 0.0f);
    const int row = title.m_DiffMenu.GetCursorIndex();
    // A cursor outside the four rows leaves the box empty instead of reading past the table.
    if (row >= 0 && row < kDifficultyRows) {
        DrawText2D(16, static_cast<int>(kScreenHeight - 16.0f * a), kDifficultyText[row], 14,
                   kOpaqueWhite, 0, 1.0f);
    }
}

// The dark band with the pulsing "press a button" prompt of the intro.
void DrawIntroOverlay(const CTitleMenu& title, uint32_t playMs)
{
    const float t = title.m_fStateTime;
    float band = 0.0f;
    float prompt = 0.0f;
    switch (title.m_nSubState) {
    case kBandIn:
        band = t / kBandInTime;
        break;
    case kPromptIn:
        band = 1.0f;
        prompt = t / kPromptInTime;
        break;
    case kPromptShown:
        band = 1.0f;
        prompt = 1.0f;
        break;
    case kIntroOut:
        // Past 6 units this turns negative, and in the other sub-states the quotients can pass 1;
        // MakeAlphaColor clamps both, so no clamp is needed here.
        band = 1.0f - t / kIntroOutTime;
        prompt = band;
        break;
    default:
        // Any other sub-state, such as 0, shows neither band nor prompt.
        return;
    }
    // Maps the sine from -1..1 to 0..1, so the pulse can dim the prompt to nothing but never lift
    // it above its fade.
    prompt *= 0.5f + 0.5f * TableSin(static_cast<float>(playMs) / 200.0f);
    // A full band has alpha 0.25, which becomes 63 of 255, so the picture stays visible through
    // it.
    CYr6Calc::FillRect2D(MakeAlphaColor(0.25f * band, kBlack), 0, 224, kScreenWidth, 24, 0.0f);
    const uint32_t colour = MakeAlphaColor(prompt, kWhite);
    // 352 and 248 are the right and bottom edges, not a size: the 224 x 24 area matches the
    // texture spans 0.4375 and 0.046875 of a 512 sheet.
    CYr6Calc::DrawTexRectGradient(title.m_nMenuTex, 128, 224, 352, 248, 0.0f, 0.541015625f,
                                  0.4375f, 0.587890625f, colour, colour, colour, colour, 0, 0.0f);
}

// The black cover the model fades in under, then the logo band.
void DrawMenuOverlay(const CTitleMenu& title)
{
    // The two fades follow each other on one clock. At time 15 the cover is half gone and the band
    // value negative; at 41 the cover is gone and the band is at 11 / 22 = 0.5; at 52 the band is
    // full.
    const float cover = title.m_fMenuTime / kModelFadeTime;
    const float band = (title.m_fMenuTime - kModelFadeTime) / kLogoBandTime;
    if (cover < 1.0f) {
        CYr6Calc::FillRect2D(MakeAlphaColor(1.0f - cover, kBlack), 0, 0, kScreenWidth,
                             kScreenHeight, 0.0f);
    }
    if (band > 0.0f) {
        const uint32_t colour = MakeAlphaColor(band, kWhite);
        CYr6Calc::DrawTexRectGradient(title.m_nMenuTex, 0, 9, kScreenWidth, 46, 0.0f,
                                      0.599609375f, 0.9375f, 0.671875f, colour, colour, colour,
                                      colour, 0, 0.0f);
    }
}

} // namespace

void CGlobal::TitleDraw2D(CGlobal& global)
{
    auto* title = static_cast<CTitleMenu*>(global.m_pTitleData);
    CWindow& window = global.m_Window;
    window.SetGuState(kGuClear, 0, 0);
    window.SetGuState(kGuDepthTest, 1, 0);
    window.SetGuState(kGuDepthTestAlt, 1, 0);
    window.SetGuState(kGuDepthWrite, 1, 0);
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuAlphaTest, 1, kMessageAlphaRef);
    window.SetGuState(kGuCulling, 0, 0);
    window.SetGuState(kGuBlendMode, 0, 0);
    window.SetGuState(kGuAddressing, 0, 0);
    window.SetGuState(kGuFilter, kGuFilterPoint, 0);
    window.SetGuState(kGuAlphaTest, 1, kFrameAlphaRef);
    // Without a title block the frame still gets its states set, but nothing is drawn.
    if (title == nullptr) {
        return;
    }

    const bool intro = IntroPhase(*title);
    // Declared outside the branch because the top layer needs the same matrices at the end. It is
    // filled in the model path only, and every later use is under the same condition.
    TitleCamera camera;
    if (intro) {
        DrawIntroPicture(*title);
    } else {
        // Switched on for the model path only and switched off again at the end of this function;
        // a return added in between would leave it on.
        window.SetGuState(kGuSceneLayer, 1, 0);
        camera = MakeTitleCamera();
        DrawTitleModel(*title, camera);
    }
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    DrawDifficultyText(*title);
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    // Depth testing and writing go off before the overlays and menus, so depth values left by the
    // model cannot hide them.
    window.SetGuState(kGuDepthTest, 0, 0);
    window.SetGuState(kGuDepthTestAlt, 0, 0);
    window.SetGuState(kGuDepthWrite, 0, 0);
    if (intro) {
        DrawIntroOverlay(*title, global.m_pClock->m_dwTime);
    } else {
        DrawMenuOverlay(*title);
    }
    title->m_TopMenu.Draw();
    title->m_DiffMenu.Draw();
    if (!intro) {
        if (title->m_pModel != nullptr) {
            // Drawn last so that this part of the model lies over the menus.
            DrawModelDrawList(camera.world, camera.view, camera.projection, nullptr, kTopLayer);
        }
        window.SetGuState(kGuSceneLayer, 0, 0);
    }
}
