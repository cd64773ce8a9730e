#pragma once

#include "game/main/field/camera_param.h"

// The field's fog control. Until the field is built it has no fog: Init logs
// that it did nothing, the setters only write their field of the bound
// parameter record (nothing without one), and Apply logs once that nothing
// reached the device.
class CFog {
public:
    void Init();
    void Bind(stFogParam* param) { m_pParam = param; }
    void SetColor(float r, float g, float b, float a);
    void SetNear(float value);
    void SetFar(float value);
    void SetDensity(float value);
    // The start and end distances of the bound record (0 without one).
    float GetNear() const;
    float GetFar() const;
    void Apply();
    // The device's fog switch.
    void On();
    void Off();

    stFogParam* m_pParam;
    stFogParam m_MapFog; // the map's own fog, from its placement file
};
