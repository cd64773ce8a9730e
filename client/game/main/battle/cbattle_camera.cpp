/*
 * Aims the global camera's focus point at a battle body and returns 1 if that body is on screen,
 * otherwise 0.
 */
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"

int CBattle::SetCameraTarget(const BtChrObj* body)
{
    CGlobal* global = m_pGlobal != nullptr ? m_pGlobal : g_pGlobal;
    if (body == nullptr || global == nullptr) {
        return 0;
    }
    CVector at;
    CopySwapYZ(at, body->m_vPos);
    global->m_Camera.SetFocusPoint(at.x, at.y, at.z);
    return IsBodyOnScreen(body) ? 1 : 0;
}
