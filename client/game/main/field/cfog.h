#pragma once

#include <cstdint>

#include "game/main/battle/timed_vec4.h"
#include "game/main/field/camera_param.h"

class CModelNode;
class CWindow;

// The field's distance fog: a colour and a near and far distance with a
// density, kept in the save data's fog parameters so that a saved game
// restores them. Scripts change them at once or over time (Change, then one
// Update a step); Apply hands them to the model drawing while a map is
// loaded, On and Off switch the window's fog.
class CFog {
public:
    // No timed change, the three records zero; bound to the global object's
    // window, the save data's fog parameters and the field map's root;
    // parameters near 20, far 120, density 0, colour (1, 1, 1, 0).
    void Init();
    // Binds another parameter record (a loaded game's).
    void Bind(stFogParam* param) { m_pParam = param; }
    // Hands the colour and the range (start near x 1.01, stretched by the
    // density) to the model fog; nothing while no map is loaded.
    void Apply();
    // The window's fog switch := 1 or 0.
    void On();
    void Off();
    void SetColor(float r, float g, float b, float a);
    void SetNear(float value);
    void SetFar(float value);
    void SetDensity(float value);
    void Set(float r, float g, float b, float a, float fogNear, float fogFar, float density);
    // Goal colour (r, g, b, a), near and far (0 takes the map's own value):
    // over `duration` ms, or at once for a duration of 0 or less. The
    // density is not changed.
    void Change(float r, float g, float b, float a, float fogNear, float fogFar, float duration);
    // One step of a timed change: colour r, g, b (not a), near and far move
    // linearly towards the goal, which the last step reaches exactly.
    void Update(float ms);
    // The parameters' start and end distances (0 without parameters).
    float GetNear() const;
    float GetFar() const;
    TimedVec4 m_start;   // the parameters when a timed change began
    TimedVec4 m_goal;    // where it ends
    CWindow* m_pWindow;  // whose fog switch On and Off set
    stFogParam* m_pParam;
    CModelNode* const* m_ppMapRoot; // the map record's root: non-null while a map is loaded
    float m_fDuration;   // ms
    float m_fElapsed;    // ms
    int32_t m_bActive;
    stFogParam m_MapFog; // the map's own fog, from its placement file
};
