// The place-name picture card.
#include "game/main/menu/cvisualsprite.h"

#include <cstdio>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "graphics/ctexmgr.h"
#include "system/debug_print.h"

namespace {

constexpr uint32_t kModeHidePictures = 0x10000000; // mode-2 bit: pictures hidden
constexpr uint32_t kClearWhite = 0x00FFFFFF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int16_t kSlide = 80;  // the bottom and top bands slide in from the left
constexpr float kStepMs = 500.0f;
constexpr float kHoldMs = 2500.0f;
constexpr float kSlideMs = 1500.0f;
constexpr float kFadeMs = 1000.0f;
constexpr float kAway = 0.95f;

} // namespace

// Forgets the slot without releasing it, so this is only for a card that holds no texture; Clear
// is the one that gives it back.
void CVisualSprite::Reset()
{
    m_nTex = -1;
    m_fWait = 0.0f;
    m_btState = 0;
}

int CVisualSprite::Open(int16_t x, int16_t y, const char* name, float wait)
{
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length >= kNameBytes) {
        DebugPrint("CVisualSprite::Open: name \"%s\" cut to %d characters\n", name,
                   kNameBytes - 1);
    }
    // The zero fill supplies the terminator, since at most 12 characters are copied. It also means
    // that name must not point into m_szName.
    std::memset(m_szName, 0, sizeof(m_szName));
    if (name != nullptr) {
        std::memcpy(m_szName, name, length < kNameBytes ? length : kNameBytes - 1);
    }
    // Must run before m_nTex is overwritten by the load, or the previous picture's slot would be
    // lost.
    Release();
    CGlobal& global = *g_pGlobal;
    char key[kTexKeyBytes];
    MakeTexKey(key, m_szName);
    char path[kTexKeyBytes + 80];
    std::snprintf(path, sizeof(path), "%s/%s.itp", global.m_Window.MakeDataPath("visual"), key);
    m_nTex = global.m_TexMgr.Load(path, 0, 0, 0, 0, 0);

    m_btState = 1;
    m_x = x;
    m_y = y;
    m_fWait = wait;
    // The heights 48, 32 and 48 match the v shares 0.375, 0.25 and 0.375, so the bands keep the
    // picture's proportions. All start with alpha 0 and stay unseen until Step fades them in.
    m_aBand[kTop].Set(-128, -24, 128, 24, 0.0f, 0.0f, 1.0f, 0.375f, kClearWhite, 0);
    m_aBand[kMiddle].Set(-128, -16, 128, 16, 0.0f, 0.375f, 1.0f, 0.625f, kClearWhite, 0);
    m_aBand[kBottom].Set(-128, -24, 128, 24, 0.0f, 0.625f, 1.0f, 1.0f, kClearWhite, 0);
    m_aBand[kBottom].SetPos(static_cast<int16_t>(x - kSlide), static_cast<int16_t>(y + 16));
    return 1;
}

bool CVisualSprite::TimerDone(float dt)
{
    // The overshoot is not carried over: the next step assigns a fresh wait.
    m_fWait -= dt;
    return m_fWait <= 0.0f;
}

// Counted from the end of the opening wait, the bottom band starts at 0 ms, the top at 500 and the
// middle at 1000. The top fades out at 3500, the other two at 4000, and the card ends near 5000. A
// state that passes its timer falls through to the increment at the end.
bool CVisualSprite::Step(float dt)
{
    CAnimeSprite& top = m_aBand[kTop];
    CAnimeSprite& middle = m_aBand[kMiddle];
    CAnimeSprite& bottom = m_aBand[kBottom];
    switch (m_btState) {
    case 1:
        break;
    case 2:
        if (!TimerDone(dt)) {
            return false;
        }
        break;
    case 3:
        bottom.MoveBy(kSlide, 0.0f, kSlideMs, 1);
        bottom.FadeTo(kWhite, kStepMs);
        m_fWait = kStepMs;
        break;
    case 4:
        if (!TimerDone(dt)) {
            return false;
        }
        top.FadeAlpha(255, kFadeMs);
        // MoveBy is relative, so the start is set 80 pixels to the left first; the slide then ends
        // at m_x.
        top.SetPos(static_cast<int16_t>(m_x - kSlide), m_y);
        top.MoveBy(kSlide, 0.0f, kSlideMs, 1);
        top.ScaleTo(kAway, kAway, 0.0f, 0);
        top.ScaleTo(1.0f, 1.0f, kFadeMs, 0);
        m_fWait = kStepMs;
        break;
    case 5:
        if (!TimerDone(dt)) {
            return false;
        }
        middle.FadeAlpha(255, kSlideMs);
        middle.SetPos(m_x, static_cast<int16_t>(m_y + 30));
        // A move by nothing keeps the band animating for the whole slide.
        middle.MoveBy(0.0f, 0.0f, kSlideMs, 1);
        middle.ScaleTo(0.75f, 0.75f, 0.0f, 0);
        middle.ScaleTo(1.0f, 1.0f, kSlideMs, 0);
        m_fWait = kHoldMs;
        break;
    case 6:
        if (!TimerDone(dt)) {
            return false;
        }
        top.FadeAlpha(0, kFadeMs);
        top.ScaleTo(kAway, kAway, kFadeMs, 0);
        m_fWait = kStepMs;
        break;
    case 7:
        if (!TimerDone(dt)) {
            return false;
        }
        middle.FadeAlpha(0, kFadeMs);
        middle.ScaleTo(kAway, kAway, kFadeMs, 0);
        bottom.FadeAlpha(0, kFadeMs);
        break;
    case 8:
        // The bottom band needs no test of its own, as its last fade began together with the
        // middle's and has the same length.
        if (top.IsAnimating(CAnimeSprite::kAnyTween) == 0 &&
            middle.IsAnimating(CAnimeSprite::kAnyTween) == 0) {
            Clear();
        }
        // Answering false skips the increment, so the 0 set by Clear stays and the card remains
        // idle.
        return false;
    default:
        return false;
    }
    ++m_btState;
    return true;
}

void CVisualSprite::Update(float dt)
{
    if (m_btState == 0) {
        return;
    }
    // One update can pass several states: with a wait of 0, states 1 to 3 run at once and state 4
    // begins its countdown. State 8 answers false, which bounds the loop.
    while (Step(dt)) {
    }
    // Checked again because Step may just have cleared the card.
    if (m_btState != 0) {
        for (CAnimeSprite& band : m_aBand) {
            band.Update(dt);
        }
    }
}

void CVisualSprite::Draw()
{
    CGlobal& global = *g_pGlobal;
    // The bit only suppresses drawing; Update keeps the timeline running, so a hidden card still
    // ends and releases its texture.
    if (m_btState == 0 || global.m_SaveData.TestMode2(kModeHidePictures) != 0) {
        return;
    }
    CWindow& window = global.m_Window;
    const int previous = window.SetGuState(kGuAlphaTest, 1, 0);
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    // The middle band comes last and so lies over the other two where they overlap.
    m_aBand[kBottom].Draw(m_nTex);
    m_aBand[kTop].Draw(m_nTex);
    m_aBand[kMiddle].Draw(m_nTex);
    // The filter is left at point sampling whatever it was before, while the alpha test returns to
    // its earlier setting.
    window.SetGuState(kGuFilter, kGuFilterPoint, 0);
    window.SetGuState(kGuAlphaTest, previous != 0 ? 1 : 0, 0);
}

void CVisualSprite::Release()
{
    if (m_nTex >= 0) {
        g_pGlobal->ReleaseTextureDeferred(m_nTex);
    }
    // With the slot at -1 a second call does nothing, so Open and Clear can both call this freely.
    m_nTex = -1;
}

void CVisualSprite::Clear()
{
    for (CAnimeSprite& band : m_aBand) {
        band.Clear();
    }
    Release();
    m_btState = 0;
}
