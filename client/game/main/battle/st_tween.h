#pragma once

// A linear tween of one value: the current value, its rate per millisecond
// and the time left in milliseconds.
struct stTween {
    // Starts a run from `from` to `to` over `time` ms; a time of 0 or less
    // changes nothing and answers false.
    bool Set(float from, float to, float time)
    {
        if (time <= 0.0f) {
            return false;
        }
        m_fRemain = time;
        m_fValue = from;
        m_fRate = (to - from) / time;
        return true;
    }
    // Advances by `dt` ms; true once no time is left.
    bool Step(float dt)
    {
        m_fRemain -= dt;
        m_fValue += dt * m_fRate;
        return m_fRemain <= 0.0f;
    }
    float Value() const { return m_fValue; }

    float m_fValue;
    float m_fRate;
    float m_fRemain;
};
