/*
 * Draws a picture's texture as a six-point fan that narrows or widens with the clock while it
 * fades. Open leaves it idle, SetMode starts a run, and Redraw asks Shape for the vertices of the
 * current moment. Once Shape has none to give, the running flag takes the value SetMode was given
 * for afterwards.
 */
#include "game/main/camp/ccapanimewindow.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/main/camp/ccamppicture.h"
#include "game/main/cglobal.h"

namespace {

constexpr uint32_t kHoldMs = 60;
constexpr uint32_t kFadeMs = 120;
constexpr uint32_t kStartBackMs = 3;
constexpr float kDegree = 3.14159265358979f / 180.0f;
constexpr uint16_t kDepth = 0xFFFF; // z -1
constexpr float kPictureTexels = 256.0f;
constexpr int32_t kFanTriangles = 4;
constexpr int32_t kFan = 3;

} // namespace

void CCapAnimeWindow::Open(CCampPicture* picture)
{
    if (m_pGlobal == nullptr) {
        m_pGlobal = g_pGlobal;
    }
    if (m_ == nullptr && Init(&m_pGlobal->m_Window) == 0) {
        return;
    }
    SetWindowByChars(0, 0, 0, 0);
    m_pPicture = picture;
    SetMode(kIdle, 0);
}

void CCapAnimeWindow::SetMode(uint8_t mode, uint8_t next)
{
    m_bMode = mode;
    m_bNextRunning = next;
    if (mode != kIdle && m_pGlobal != nullptr) {
        // Set slightly in the past so that a Redraw in the same clock tick sees 3 elapsed; Shape
        // rejects 0 and the run would end at once.
        m_dwStart = m_pGlobal->m_Clock.m_dwTime - kStartBackMs;
        m_bRunning = 1;
    } else {
        m_dwStart = 0;
        m_bRunning = 0;
    }
}

bool CCapAnimeWindow::Shape(uint8_t mode, uint32_t elapsed, int32_t texWidth,
                            stVertexUVCS (&out)[kVertices])
{
    if (elapsed == 0 || elapsed >= kDurationMs) {
        return false;
    }
    uint32_t alpha = 0;
    if (mode == kOpening) {
        // Opening holds full opacity for 60, then fades out: at 120 it is 255 - 60 x 255 / 120 =
        // 128.
        alpha = elapsed <= kHoldMs ? 255 : 255 - (elapsed - kHoldMs) * 255 / kFadeMs;
    } else if (elapsed > kHoldMs) {
        alpha = (elapsed - kHoldMs) * 255 / kFadeMs;
    }
    // Closing runs the same motion backwards.
    const uint32_t e = mode == kClosing ? kDurationMs - elapsed : elapsed;
    // Half a degree per unit: e = 60 is 30 degrees, sine 0.5, so the lower edge rises by 100 to y
    // 155 and each lower corner moves out by 20.
    const float a = std::sin(static_cast<float>(e) / 2.0f * kDegree);
    const float lift = 200.0f * a;
    const float spread = 40.0f * a;
    // The coordinates below are for a 256-texel picture; a texture 512 wide doubles them.
    const float scale = static_cast<float>(texWidth) / kPictureTexels;
    const float pos[kVertices][2] = {
        {391.0f, 15.0f},
        {479.0f, 15.0f},
        {479.0f + spread, 255.0f - lift},
        {391.0f, 255.0f - lift},
        {303.0f - spread, 255.0f - lift},
        {303.0f, 15.0f},
    };
    const float uv[kVertices][2] = {{168, 0}, {256, 0}, {256, 240}, {168, 240}, {80, 240}, {80, 0}};
    for (int i = 0; i < kVertices; ++i) {
        stVertexUVCS& v = out[i];
        v = {};
        v.u = uv[i][0] * scale;
        v.v = uv[i][1] * scale;
        v.r = 255;
        v.g = 255;
        v.b = 255;
        v.a = static_cast<uint8_t>(alpha);
        v.x = static_cast<int16_t>(pos[i][0]);
        v.y = static_cast<int16_t>(pos[i][1]);
        v.z = kDepth;
    }
    return true;
}

void CCapAnimeWindow::Redraw()
{
    if (m_ == nullptr || m_pGlobal == nullptr || m_pPicture == nullptr) {
        return;
    }
    const int32_t tex = m_pPicture->GetTexture();
    if (tex < 0) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    SetDrawTexture(static_cast<int16_t>(tex));
    if (m_bRunning != 0 && m_dwStart != 0) {
        const uint32_t elapsed = g.m_Clock.m_dwTime - m_dwStart;
        stVertexUVCS shape[kVertices];
        if (Shape(m_bMode, elapsed, g.m_TexMgr.GetWidth(tex), shape)) {
            // The vertices are copied into command memory. If none is available this draw is
            // skipped, but the run goes on.
            auto* vertices = static_cast<stVertexUVCS*>(
                g.m_Window.AllocCmdData(static_cast<int32_t>(sizeof(shape))));
            if (vertices != nullptr) {
                std::copy(std::begin(shape), std::end(shape), vertices);
                g.m_TexMgr.DrawVertices(tex, vertices, kFanTriangles, 0, kFan, 1);
            }
            return;
        }
    }
    // Reached when no run is active or the run's time is over.
    m_bRunning = m_bNextRunning;
}
