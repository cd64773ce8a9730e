#include "game/main/field/cfog.h"

#include "platform/cwindow.h"
#include "system/debug_print.h"

void CFog::Init()
{
    DebugPrint("CFog::Init: no field fog yet\n");
}

void CFog::SetColor(float r, float g, float b, float a)
{
    if (m_pParam != nullptr) {
        m_pParam->m_afColor[0] = r;
        m_pParam->m_afColor[1] = g;
        m_pParam->m_afColor[2] = b;
        m_pParam->m_afColor[3] = a;
    }
}

float CFog::GetNear() const
{
    return m_pParam != nullptr ? m_pParam->m_fNear : 0.0f;
}

float CFog::GetFar() const
{
    return m_pParam != nullptr ? m_pParam->m_fFar : 0.0f;
}

void CFog::SetNear(float value)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fNear = value;
    }
}

void CFog::SetFar(float value)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fFar = value;
    }
}

void CFog::SetDensity(float value)
{
    if (m_pParam != nullptr) {
        m_pParam->m_fDensity = value;
    }
}

void CFog::Apply()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CFog::Apply: no field fog yet, nothing handed to the device\n");
}

void CFog::On()
{
    if (CWindow* window = CWindow::Device(); window != nullptr) {
        window->m_fogOn = 1;
    }
}

void CFog::Off()
{
    if (CWindow* window = CWindow::Device(); window != nullptr) {
        window->m_fogOn = 0;
    }
}
