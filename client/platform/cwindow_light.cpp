/*
 * Stores the settings of a single light in m_light and computes the colour it casts on a point.
 * The setters simply overwrite their fields, so the last call wins.
 */
#include <algorithm>

#include "platform/cwindow.h"

int CWindow::SetLightDir(int32_t type, int32_t mode, const CVector& direction, float parameter)
{
    m_light.m_type = type;
    m_light.m_mode = mode;
    // Other types ignore the direction here. Both kinds share m_position, so a later SetLightPos
    // replaces a stored direction.
    if (type == 0) {
        // The programs take a directional light as the way towards it.
        m_light.m_position.x = -direction.x;
        m_light.m_position.y = -direction.y;
        m_light.m_position.z = -direction.z;
    }
    m_light.m_param = parameter;
    return 0;
}

int CWindow::SetLightPos(const CVector& position)
{
    m_light.m_position = position;
    return 0;
}

int CWindow::SetLightAttenuation(float c0, float c1, float c2)
{
    m_light.m_attenuation[0] = c0;
    m_light.m_attenuation[1] = c1;
    m_light.m_attenuation[2] = c2;
    return 0;
}

int CWindow::SetLightColor(const CVector& colour, const CVector& colour2)
{
    m_light.m_color = colour;
    m_light.m_color2 = colour2;
    return 0;
}

int CWindow::EnableLight(int32_t on)
{
    m_light.m_on = on;
    return 0;
}

int CWindow::SetLightParam(float value)
{
    m_light.m_param = value;
    return 0;
}

// The point light's fall-off: 1 / max(1, c0 + c1 d + c2 d^2) of the
// distance d to the light.
CVector* CWindow::CalcLightAttenuation(CVector* out, const CVector& point) const
{
    const float d = point.Sub(m_light.m_position).Length();
    const float* c = m_light.m_attenuation;
    // The floor of 1 keeps the light from exceeding its own colour close by and rules out a zero
    // divisor. With c = (0, 0.5, 0), distance 4 gives 1 / 2 and distance 1 gives full strength.
    const float k = 1.0f / std::max(1.0f, c[0] + c[1] * d + c[2] * d * d);
    out->Set4(m_light.m_color.x * k, m_light.m_color.y * k, m_light.m_color.z * k,
              m_light.m_color.w * k);
    return out;
}
