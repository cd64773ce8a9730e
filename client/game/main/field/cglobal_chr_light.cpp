#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr float kDefaultChrLightDistance = 50.0f;
// The quadratic attenuation at distance d is this over d squared, so the
// default distance gives 0.125.
constexpr float kAttenuationScale = 312.5f;

} // namespace

void CGlobal::ResetChrLightParam()
{
    m_SaveData.m_ChrLightOn = 0;
    SetChrLightDistance(kDefaultChrLightDistance);
}

void CGlobal::SetChrLightDistance(float d)
{
    if (!(d > 0.0f)) {
        DebugPrint("SetChrLightDistance: distance %f refused, %f kept\n", d,
                   m_SaveData.m_ChrLightRange);
        return;
    }
    m_SaveData.m_ChrLightRange = d;
    m_Window.SetLightAttenuation(0.0f, 0.0f, kAttenuationScale / (d * d));
}

uint8_t CGlobal::GetChrLightSwitch() const
{
    return m_SaveData.m_ChrLightOn;
}

int CGlobal::IsChrLightOn() const
{
    return m_SaveData.m_ChrLightOn != 0 ? 1 : 0;
}
