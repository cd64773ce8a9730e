/*
 * Draws fading trails from a block of works that is allocated when first needed. Start writes the
 * newest pair of points at the front of a work's arrays, Update fades the points and pushes the
 * pairs back once per interval, and Draw sends them out as a triangle strip. A work owns its two
 * arrays until Release frees them and marks it ended, which Update does by itself once no point is
 * alive.
 */
#include "game/main/effect/clocus2.h"

#include <algorithm>
#include <cstring>

#include "game/main/cglobal.h"
#include "game/main/effect/cparticleone.h"
#include "game/main/effect/effect_links.h"
#include "game/main/effect/effect_render_state.h"
#include "game/main/gu_state.h"
#include "system/cpu.h"
#include "system/vertex2d.h"

CLocus2* CLocus2::sm_pWorks = nullptr;

namespace {

constexpr uint32_t kTrailDrawFlags = kEffRsNoDepthWrite | kEffRsNoCull;
constexpr int kFirstDrawnCount = 5;

bool Running(uint16_t state)
{
    return state != CLocus2::kFree && state != CLocus2::kEnded;
}

// The works' block with every work free; null when the arena has no room.
CLocus2* MakeBlock()
{
    auto* works = static_cast<CLocus2*>(
        CPU::New(static_cast<int32_t>(sizeof(CLocus2) * CLocus2::kBlockWorks), "CLocus2wk"));
    if (works != nullptr) {
        std::memset(static_cast<void*>(works), 0, sizeof(CLocus2) * CLocus2::kBlockWorks);
    }
    return works;
}

} // namespace

void CLocus2::InitAll()
{
    ReleaseAll();
    sm_pWorks = MakeBlock();
}

void CLocus2::ReleaseAll()
{
    if (sm_pWorks == nullptr) {
        return;
    }
    for (int i = 0; i < kWorks; ++i) {
        // The point arrays are reached through pointers inside the block, so they have to be freed
        // before the block is deleted.
        sm_pWorks[i].Release();
    }
    CPU::Del(sm_pWorks);
    sm_pWorks = nullptr;
}

// The work comes back still marked kFree: until Init or Start changes its state, a second call
// returns the same one. Ended works do not match and are passed over.
CLocus2* CLocus2::FindFree()
{
    if (sm_pWorks == nullptr) {
        sm_pWorks = MakeBlock();
    }
    for (int i = 0; sm_pWorks != nullptr && i < kWorks; ++i) {
        if (sm_pWorks[i].m_wState == kFree) {
            return &sm_pWorks[i];
        }
    }
    PostEffectMessage("軌跡たくさん出てるので、処理落ちしてるときは削るべし\n");
    return nullptr;
}

void CLocus2::UpdateAll(float step)
{
    for (int i = 0; sm_pWorks != nullptr && i < kWorks; ++i) {
        sm_pWorks[i].Update(step);
    }
}

void CLocus2::DrawAll()
{
    CGlobal* g = g_pGlobal;
    for (int kind : {kGuDepthWrite, kGuDepthTest, kGuDepthTestAlt, kGuCulling}) {
        g->m_Window.SetGuState(kind, 1, 0);
    }
    // The states were just set directly, so the remembered flags no longer describe them; they are
    // reset here and again after the closing state changes.
    g->m_EffectMngr.m_dwPrevRenderFlags = kEffRsAll;
    for (int i = 0; sm_pWorks != nullptr && i < kWorks; ++i) {
        sm_pWorks[i].Draw();
    }
    for (int kind : {kGuDepthWrite, kGuDepthTest, kGuDepthTestAlt}) {
        g->m_Window.SetGuState(kind, 1, 0);
    }
    g->m_Window.SetGuState(kGuCulling, 0, 0);
    g->m_EffectMngr.m_dwPrevRenderFlags = kEffRsAll;
}

void CLocus2::Init(int16_t texture)
{
    m_fInterval = kInterval;
    m_nTex = -1;
    // Arrays from an earlier Init are kept, so a repeated call only clears them.
    if (m_pfTimes == nullptr) {
        m_pfTimes = static_cast<float*>(CPU::NewBack(sizeof(float) * kPoints, "CLocus2"));
    }
    if (m_pPoints == nullptr) {
        m_pPoints =
            static_cast<stVertexUVCP*>(CPU::NewBack(sizeof(stVertexUVCP) * kPoints, "CLocus2"));
    }
    m_nPoints = 2;
    m_wState = kHidden;
    m_fTimer = 0.0f;
    m_fLife = 0.0f;
    std::memset(m_abFade, 0, sizeof m_abFade);
    if (m_pfTimes != nullptr) {
        std::fill_n(m_pfTimes, kPoints, 0.0f);
    }
    if (m_pPoints != nullptr) {
        std::memset(static_cast<void*>(m_pPoints), 0, sizeof(stVertexUVCP) * kPoints);
    }
    m_nTex = texture;
}

void CLocus2::Start(int16_t texture, const CVector& a, const CVector& b, float u0, float v0,
                    float u1, float v1, uint32_t colour, float life)
{
    if (m_pPoints == nullptr) {
        Init(texture);
    }
    if (m_pPoints == nullptr || m_pfTimes == nullptr) {
        return;
    }
    m_nTex = texture;
    m_wState = kAdditive;
    // The colour is packed with alpha on top, then red, green and blue: 0x80FF4020 gives a 0x80, r
    // 0xFF, g 0x40 and b 0x20.
    const auto r = static_cast<uint8_t>(colour >> 16);
    const auto g = static_cast<uint8_t>(colour >> 8);
    const auto bl = static_cast<uint8_t>(colour);
    const auto al = static_cast<uint8_t>(colour >> 24);
    const CVector* ends[2] = {&a, &b};
    const float us[2] = {u0, u1};
    const float vs[2] = {v0, v1};
    for (int i = 0; i < 2; ++i) {
        stVertexUVCP& p = m_pPoints[i];
        p.r = r;
        p.g = g;
        p.b = bl;
        p.a = al;
        p.x = ends[i]->x;
        p.y = ends[i]->y;
        p.z = ends[i]->z;
        p.u = us[i];
        p.v = vs[i];
    }
    // Update recolours every live point from m_abFade, so the colour of the latest Start applies
    // to the whole trail. With only the first pair present the fade colour is zero, and that pair
    // stays black.
    if (m_nPoints == 2) {
        std::memset(m_abFade, 0, sizeof m_abFade);
    } else {
        m_abFade[0] = al;
        m_abFade[1] = r;
        m_abFade[2] = g;
        m_abFade[3] = bl;
    }
    m_fInterval = kInterval;
    m_pfTimes[0] = life;
    m_pfTimes[1] = life;
    m_fLife = life;
    Update(0.0f);
}

void CLocus2::Update(float step)
{
    if (!Running(m_wState) || m_pPoints == nullptr || m_pfTimes == nullptr) {
        return;
    }
    bool alive = false;
    for (int i = 0; i < m_nPoints; ++i) {
        stVertexUVCP& p = m_pPoints[i];
        if (step <= m_pfTimes[i]) {
            m_pfTimes[i] -= step;
            // A life of 0 or less has no share left to fade by.
            const float share =
                m_fLife > 0.0f ? std::clamp(m_pfTimes[i] / m_fLife, 0.0f, 1.0f) : 0.0f;
            // With a life of 1.0, 0.5 left and a step of 0.25, the share is 0.25 and a fade red of
            // 200 is written as 50.
            p.r = static_cast<uint8_t>(static_cast<float>(m_abFade[1]) * share);
            p.g = static_cast<uint8_t>(static_cast<float>(m_abFade[2]) * share);
            p.b = static_cast<uint8_t>(static_cast<float>(m_abFade[3]) * share);
            p.a = 255;
            alive = true;
        } else {
            p.r = p.g = p.b = p.a = 0;
        }
    }
    m_fTimer -= step;
    // The rest runs once per interval, so a trail whose points have all expired is released only
    // when the timer is next due.
    if (m_fTimer > 0.0f) {
        return;
    }
    m_fTimer = m_fInterval;
    m_nPoints = static_cast<int16_t>(std::min(m_nPoints + 2, kPoints));
    if (!alive) {
        Release();
        return;
    }
    // Copying from the back keeps a pair from being overwritten before it has moved. Points 0 and
    // 1 stay in place, doubled in 2 and 3, until the next Start writes them anew.
    for (int m = kPoints - 2; m >= 1; --m) {
        m_pPoints[m + 1] = m_pPoints[m - 1];
        m_pfTimes[m + 1] = m_pfTimes[m - 1];
    }
}

void CLocus2::Draw()
{
    if (!Running(m_wState) || (m_wState & kHidden) != 0 || m_nPoints < kFirstDrawnCount ||
        m_pPoints == nullptr) {
        return;
    }
    // The last pair is left out. The count grows by pairs from 2, so drawing begins at 6 points
    // with 4 vertices, one quad of the strip.
    const int32_t count = m_nPoints - 2;
    stVertexUVCP* vertices = CParticleOne::AllocVertices(count);
    if (vertices == nullptr) {
        return;
    }
    std::copy_n(m_pPoints, count, vertices);
    CEffectMngr& mngr = g_pGlobal->m_EffectMngr;
    const uint32_t flags = m_wState | kTrailDrawFlags;
    SetEffectRenderState(flags, 1, mngr.m_dwPrevRenderFlags);
    mngr.m_dwPrevRenderFlags = flags;
    CParticleOne::Sink().Polygons(m_nTex, g_pGlobal->m_mIdentity, vertices, count,
                                  CParticleOne::kTriangleStrip, nullptr, nullptr);
}

void CLocus2::Release()
{
    // Null pointers afterwards let Release run again without a second delete, and make Start
    // allocate anew.
    m_wState = kEnded;
    m_nTex = -1;
    if (m_pfTimes != nullptr) {
        CPU::Del(m_pfTimes);
        m_pfTimes = nullptr;
    }
    if (m_pPoints != nullptr) {
        CPU::Del(m_pPoints);
        m_pPoints = nullptr;
    }
}
