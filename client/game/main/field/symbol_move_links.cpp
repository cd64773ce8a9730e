// The symbols' link to the camera: the shake of an encounter mark.
#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"

void SymbolEncountShake(CGlobal& global)
{
    constexpr float kAmplitude = 0.3f;
    constexpr uint32_t kShakeMs = 100;
    global.m_Camera.StartShake(kAmplitude, kAmplitude, kAmplitude, kShakeMs,
                               CCamera::kShakeChannel);
}
