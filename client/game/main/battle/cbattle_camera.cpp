#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "system/cyr6calc.h"

namespace {

// The part of the 480 x 272 screen a body's box must stay in.
constexpr float kOnScreenLeft = 32.0f;
constexpr float kOnScreenRight = 480.0f;
constexpr float kOnScreenTop = 0.0f;
constexpr float kOnScreenBottom = 256.0f;

} // namespace

int CBattle::SetCameraTarget(const BtChrObj* body)
{
    CGlobal* global = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (body == nullptr || global == nullptr) {
        return 0;
    }
    CCamera& camera = global->m_Camera;
    CVector at;
    CopySwapYZ(at, body->m_vPos);
    camera.SetFocusPoint(at.x, at.y, at.z);
    const float screen[4] = {0.0f, 0.0f, static_cast<float>(CWindow::kVirtualWidth),
                             static_cast<float>(CWindow::kVirtualHeight)};
    for (const CVector& corner : body->m_avScreenBox) {
        CVector p;
        CVector s;
        CYr6Calc::WorldToScreen(s, CopySwapYZ(p, body->m_vPos + corner), screen,
                                &camera.m_mProjection, &camera.m_mView, nullptr, 0);
        if (s.x < kOnScreenLeft || s.x >= kOnScreenRight || s.y < kOnScreenTop ||
            s.y >= kOnScreenBottom) {
            return 0;
        }
    }
    return 1;
}
