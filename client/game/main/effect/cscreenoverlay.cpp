/*
 * Runs and draws a timed cut-in panel for one of four members. LoadTextures fills the three
 * texture slots and Start begins the opening; Update then steps through widening, holding and
 * fading, and finally releases the textures and goes idle. Draw works out width, opacity and drift
 * from the stage timer and the total time, then stacks a dark base, a tinted layer, a scrolling
 * glow and the portrait. Without a portrait texture Draw shows nothing, even while the stages run.
 */
#include "game/main/effect/cscreenoverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/gu_state.h"
#include "system/cyr6calc.h"
#include "system/vertex2d.h"

namespace {

constexpr int kMembers = 4;
constexpr int kChrColours = 12;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kChrColour[kChrColours] = {0xFFFFBD67, 0xFF7BFF7B, 0xFF6F98FF, 0xFFFF5E5E,
                                              0xFFFEE662, 0xFFFFFFFF, 0xFFFF5E5E, 0xFFFFFFFF,
                                              0xFFFFFFFF, 0xFFFF5E5E, 0,          0};
// x offsets of the top-left, top-right, bottom-left and bottom-right corners
// from the panel's centre line, by member.
constexpr float kShape[kMembers][4] = {
    {-48, 48, -64, 80}, {-72, 72, -48, 48}, {-48, 48, -72, 72}, {-80, 80, -48, 48}};
// Same corner order as the shape table, the order of a strip: top pair first, then the bottom pair
// at 272.
constexpr float kTop[4] = {0, 0, 272, 272};
constexpr float kTexV[4] = {-272, -272, 272, 272};
constexpr uint32_t kHideCutIns = 0x10000000;
constexpr int32_t kStrip = 1;
constexpr int32_t kBlendAlpha = 0;
constexpr int32_t kBlendAddAlpha = 1;

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

uint32_t RoundAlpha(float a)
{
    // Zero and below is handled before the cast, because converting a negative float to unsigned
    // is undefined. 127.5 rounds to 128.
    return a <= 0.0f ? 0u : static_cast<uint32_t>(std::min(255.0f, std::round(a)));
}

} // namespace

uint32_t CScreenOverlay::MemberColour(int32_t chr)
{
    // Numbers outside the table give white, including the -1 that Draw passes when there is no
    // character.
    return chr >= 0 && chr < kChrColours ? kChrColour[chr] : kWhite;
}

// Marks the slots empty without releasing them, so it suits only slots that own no texture; use
// Release otherwise.
void CScreenOverlay::Clear()
{
    for (int16_t& tex : m_anTex) {
        tex = -1;
    }
    m_nState = kIdle;
}

void CScreenOverlay::Release()
{
    m_nState = kIdle;
    ReleaseTextures();
}

void CScreenOverlay::ReleaseTextures()
{
    for (int16_t& tex : m_anTex) {
        if (tex != -1) {
            g_pGlobal->ReleaseTextureDeferred(tex);
            // -1 marks a slot as empty, which makes a second release harmless.
            tex = -1;
        }
    }
}

void CScreenOverlay::LoadTextures(const char* portrait)
{
    CGlobal& global = *g_pGlobal;
    char name[256];
    std::snprintf(name, sizeof(name), "effect/texture/%s.itp", portrait);
    const char* names[3] = {name, "effect/texture/eftx000.itp", "effect/texture/cti_bk00.itp"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = global.m_Window.MakeDataPath(names[i]);
        // Overwrites the slot, so textures from an earlier load must be released first. Slot 0 is
        // the portrait, 1 and 2 the backing layers.
        m_anTex[i] = static_cast<int16_t>(global.m_TexMgr.Load(path.c_str(), 0, 0, 0, 0, 0));
    }
}

// Restarts the clock but touches neither the textures nor m_fX.
void CScreenOverlay::Start(uint8_t mode, uint16_t member)
{
    m_nState = kOpening;
    m_nMode = mode;
    m_wMember = member;
    m_fTotal = 0.0f;
    m_fTimer = 100.0f;
}

void CScreenOverlay::Update(float elapsed)
{
    if (m_nState == kIdle) {
        return;
    }
    m_fTotal += elapsed;
    // At most one stage ends per call, and time left over is dropped: with 30 remaining and 50
    // elapsed, the next stage still gets its full length.
    if (m_fTimer > elapsed) {
        m_fTimer -= elapsed;
        return;
    }
    switch (m_nState) {
    case kOpening:
        // Two-member mode skips widening, so it lasts 100 + 1000 + 200 = 1300 rather than 1800.
        m_nState = m_nMode == kModeTwoMembers ? kHolding : kWidening;
        m_fTimer = m_nMode == kModeTwoMembers ? 1000.0f : 500.0f;
        break;
    case kWidening:
        m_nState = kHolding;
        m_fTimer = 1000.0f;
        break;
    case kHolding:
        m_nState = kFading;
        m_fTimer = 200.0f;
        break;
    default:
        Release();
        break;
    }
}

bool CScreenOverlay::DrawLayer(int32_t tex, const float xs[4], const float ys[4], const float us[4],
                               const float vs[4], uint32_t argb)
{
    CGlobal& global = *g_pGlobal;
    auto* v = static_cast<stVertexUVCS*>(global.m_Window.AllocCmdData(4 * sizeof(stVertexUVCS)));
    if (v == nullptr) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        v[i] = stVertexUVCS{};
        v[i].u = us[i];
        v[i].v = vs[i];
        v[i].r = static_cast<uint8_t>(argb >> 16);
        v[i].g = static_cast<uint8_t>(argb >> 8);
        v[i].b = static_cast<uint8_t>(argb);
        v[i].a = static_cast<uint8_t>(argb >> 24);
        v[i].x = static_cast<int16_t>(std::lround(xs[i]));
        v[i].y = static_cast<int16_t>(std::lround(ys[i]));
    }
    // The count is in triangles: four corners in strip order make 2.
    global.m_TexMgr.DrawVertices(tex, v, 2, 0, kStrip, 1);
    return true;
}

void CScreenOverlay::Draw()
{
    CGlobal& global = *g_pGlobal;
    // The member test also protects the shape table, which has four rows.
    if (global.m_SaveData.TestMode2(kHideCutIns) != 0 || m_nState == kIdle || m_anTex[0] == -1 ||
        m_wMember >= kMembers) {
        return;
    }
    const BtChrWork* chr =
        global.m_pBattle != nullptr ? global.m_pBattle->GetChainMember(m_wMember) : nullptr;
    const uint32_t colour = MemberColour(chr != nullptr ? chr->m_wChrNo : -1);

    float s = 0.9f;
    float f = 1.0f;
    uint32_t a = 255;
    if (m_nState == kOpening) {
        // Timers count down, so t runs from 1 to 0 within a stage. The portrait's strength f is 0
        // while opening and 1 - t while widening: 0.2 with 400 left.
        const float t = m_fTimer / 100.0f;
        s = CYr6Calc::CosLerp(0.1f, 0.0f, t);
        f = 0.0f;
    } else if (m_nState == kWidening) {
        const float t = m_fTimer / 500.0f;
        s = CYr6Calc::CosLerp(0.9f, 0.1f, t);
        f = 1.0f - t;
    } else if (m_nState == kFading) {
        a = CYr6Calc::LerpInt(0, 255, m_fTimer / 200.0f);
    }
    const bool even = m_wMember % 2 == 0;
    // Only the portrait uses this drift, down for even members and up for odd ones; after 1000
    // it's 4 pixels.
    const float dy = CYr6Calc::Lerp(0.0f, even ? 32.0f : -32.0f, m_fTotal / 8000.0f);
    if (m_nMode == kModeTwoMembers) {
        // The position is changed by drawing, so an extra Draw in a frame moves the panel further.
        m_fX += (m_wMember == 0 ? -1.0f : 1.0f) * m_fTotal * 0.001f;
    }

    const float* shape = kShape[m_wMember];
    float xs[4];
    float doubled[4];
    for (int i = 0; i < 4; ++i) {
        // Scaling the offsets opens the panel sideways around its centre line, while its height
        // stays the same.
        xs[i] = m_fX + shape[i] * s;
        doubled[i] = 2.0f * shape[i];
    }
    const int32_t white = global.m_nTexWhite;
    const float none[4] = {0, 0, 0, 0};
    CWindow& window = global.m_Window;
    window.SetGuState(kGuDepthTest, 0, 0);

    window.SetGuState(kGuAddressing, 0, 0);
    window.SetGuState(kGuFilter, kGuFilterLinear, 0);
    const uint32_t r = (colour >> 16) & 0xFF;
    const uint32_t g = (colour >> 8) & 0xFF;
    const uint32_t b = colour & 0xFF;
    DrawLayer(white, xs, kTop, none, none, Argb(a, r / 4, g / 4, b / 4));

    float us[4];
    float vs[4];
    for (int i = 0; i < 4; ++i) {
        us[i] = doubled[i] * s / 8.0f + 224.0f;
        // All corners share one texture row, so the colour varies only across the panel.
        vs[i] = 160.0f;
    }
    DrawLayer(m_anTex[1], xs, kTop, us, vs, Argb(a, r, g, b));

    window.SetGuState(kGuBlendMode, kBlendAddAlpha, 0);
    const float scroll = m_fTotal / 66.0f;
    for (int i = 0; i < 4; ++i) {
        us[i] = doubled[i] * 0.765625f;
        // Members start 64 texels apart, and odd ones scroll the opposite way.
        vs[i] = 64.0f * m_wMember + (even ? scroll : -scroll);
    }
    DrawLayer(m_anTex[2], xs, kTop, us, vs, Argb(a / 4, 255, 255, 255));
    // Blending goes back to normal before the portrait, which would otherwise be added to the
    // layers below.
    window.SetGuState(kGuBlendMode, kBlendAlpha, 0);

    float ys[4];
    for (int i = 0; i < 4; ++i) {
        // Two texels per pixel in both directions, v running from 0 to 544. As u follows the
        // width, widening uncovers more of the portrait instead of stretching it.
        us[i] = doubled[i] * s + 256.0f;
        vs[i] = kTexV[i] + 272.0f;
        ys[i] = kTop[i] + dy;
    }
    window.SetGuState(kGuAddressing, 1, 0);
    DrawLayer(m_anTex[0], xs, ys, us, vs,
              Argb(RoundAlpha(static_cast<float>(a) * f), 255, 255, 255));

    if (m_nMode == kModeTwoMembers) {
        // White covers the panel at the start and clears by 500; at 250 its alpha is 255 - 128 =
        // 127.
        const float flash = std::min(1.0f, m_fTotal / 500.0f);
        DrawLayer(white, xs, kTop, none, none,
                  Argb(255 - RoundAlpha(255.0f * flash), 255, 255, 255));
    }
}
