/*
 * Holds one fog setting in a parameter record that lives outside the class and moves it on to
 * drawing in separate steps. The setters and Change write the record, Update blends it from
 * m_start towards m_goal while a timed change runs, and Apply turns it into the range the model
 * fog takes. Init or Bind must supply the record first, since without one the setters, Change,
 * Update and Apply do nothing.
 */
#include "game/main/field/cfog.h"

#include "game/main/cglobal.h"
#include "game/main/field/camera_param.h"
#include "game/main/field/cmapmodel.h"
#include "game/main/field/timed_change.h"
#include "graphics/model_fog.h"
#include "platform/cwindow.h"
#include "system/cvector.h"

namespace {

// Near, far and density as the records hold them beside the colour.
constexpr int kNear = 0;
constexpr int kFar = 1;
constexpr int kDensity = 2;

} // namespace

// The defaults go through the setters, so they must follow the binding of m_pParam. They overwrite
// the fog in the save data, so fog restored from a saved game has to be put in after this call.
void CFog::Init()
{
    m_bActive = 0;
    m_fDuration = 0.0f;
    m_fElapsed = 0.0f;
    m_start = TimedVec4{};
    m_goal = TimedVec4{};
    m_MapFog = stFogParam{};
    m_pWindow = nullptr;
    m_pParam = nullptr;
    m_ppMapRoot = nullptr;
    if (g_pGlobal != nullptr) {
        m_pWindow = &g_pGlobal->m_Window;
        m_pParam = &g_pGlobal->m_SaveData.m_Fog;
        // The address of the root pointer is kept, not its value, so Apply sees a map being loaded
        // or unloaded without a new binding.
        m_ppMapRoot = &g_pGlobal->m_Map.m_pRoot;
    }
    SetNear(20.0f);
    SetFar(120.0f);
    SetDensity(0.0f);
    SetColor(1.0f, 1.0f, 1.0f, 0.0f);
}

void CFog::Apply()
{
    if (m_pParam == nullptr || m_ppMapRoot == nullptr || *m_ppMapRoot == nullptr) {
        return;
    }
    const float fogNear = m_pParam->m_fNear;
    const float fogFar = m_pParam->m_fFar;
    const float open = 1.0f - m_pParam->m_fDensity;
    const float start = fogNear * 1.01f;
    float end = 999999.0f;
    // At a density of about 1 the division would blow up, so the end stays at 999999. Otherwise,
    // with near 20 and far 120, density 0 gives 20.2 + 99.01 = 119.21, while density 0.5 gives a
    // stretch of 198.02, which is capped at 101, so the end is 121.2.
    if (!(open < 0.00001f)) {
        float stretch = (fogFar - fogNear) / open / 1.01f;
        const float most = (fogFar - fogNear) * 1.01f;
        if (stretch > most) {
            stretch = most;
        }
        end = start + stretch;
    }
    const float* c = m_pParam->m_afColor;
    SetModelFog(CVector(c[0], c[1], c[2], c[3]), start, end, 1.0f);
    // The fog thickens with the distance from the eye of the last camera
    // update.
    if (m_pWindow != nullptr) {
        m_pWindow->m_fogRef = m_pWindow->m_eye;
    }
}

void CFog::On()
{
    if (m_pWindow != nullptr) {
        m_pWindow->m_fogOn = 1;
    }
}

void CFog::Off()
{
    if (m_pWindow != nullptr) {
        m_pWindow->m_fogOn = 0;
    }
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

void CFog::Set(float r, float g, float b, float a, float fogNear, float fogFar, float density)
{
    SetColor(r, g, b, a);
    SetNear(fogNear);
    SetFar(fogFar);
    SetDensity(density);
}

float CFog::GetNear() const
{
    return m_pParam != nullptr ? m_pParam->m_fNear : 0.0f;
}

float CFog::GetFar() const
{
    return m_pParam != nullptr ? m_pParam->m_fFar : 0.0f;
}

void CFog::Change(float r, float g, float b, float a, float fogNear, float fogFar, float duration)
{
    if (m_pParam == nullptr) {
        return;
    }
    m_goal.m_afCount[kNear] = fogNear != 0.0f ? fogNear : m_MapFog.m_fNear;
    m_goal.m_afCount[kFar] = fogFar != 0.0f ? fogFar : m_MapFog.m_fFar;
    m_goal.m_afValue[0] = r;
    m_goal.m_afValue[1] = g;
    m_goal.m_afValue[2] = b;
    m_goal.m_afValue[3] = a;
    if (duration > 0.0f) {
        m_fDuration = duration;
        m_fElapsed = 0.0f;
        m_bActive = 1;
        // The start is copied from the live record, so a change begun while another runs continues
        // from the values reached so far without a jump.
        for (int i = 0; i < 4; ++i) {
            m_start.m_afValue[i] = m_pParam->m_afColor[i];
        }
        m_start.m_afCount[kNear] = m_pParam->m_fNear;
        m_start.m_afCount[kFar] = m_pParam->m_fFar;
        m_start.m_afCount[kDensity] = m_pParam->m_fDensity;
        return;
    }
    m_pParam->m_fNear = m_goal.m_afCount[kNear];
    m_pParam->m_fFar = m_goal.m_afCount[kFar];
    for (int i = 0; i < 4; ++i) {
        m_pParam->m_afColor[i] = m_goal.m_afValue[i];
    }
}

void CFog::Update(float ms)
{
    if (m_bActive == 0 || m_pParam == nullptr || m_fDuration == 0.0f) {
        return;
    }
    // The helper advances m_fElapsed and gets the address of m_bActive along with it; one fraction
    // t then drives colour and distances, so they stay in step.
    const float t = StepTimedChange(&m_fElapsed, m_fDuration, ms, &m_bActive);
    for (int i = 0; i < 3; ++i) {
        m_pParam->m_afColor[i] = LerpToGoal(m_start.m_afValue[i], m_goal.m_afValue[i], t);
    }
    m_pParam->m_fNear = LerpToGoal(m_start.m_afCount[kNear], m_goal.m_afCount[kNear], t);
    m_pParam->m_fFar = LerpToGoal(m_start.m_afCount[kFar], m_goal.m_afCount[kFar], t);
}
