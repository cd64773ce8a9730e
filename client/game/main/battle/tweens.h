#pragma once

#include "system/sintable.h"

// An ease in and out by constant acceleration: the value speeds up over the
// first half of the time and slows down over the second, reaching the
// target when the time is used up.
struct stEaseTween {
    // Starts a run from `from` to `to` over `time` ms; a time of 0 or less
    // changes nothing and answers false.
    bool Set(float from, float to, float time)
    {
        if (time <= 0.0f) {
            return false;
        }
        m_fValue = from;
        m_fTarget = to;
        m_fVelocity = 0.0f;
        m_fAccel = (to - from) / (time * time / 4.0f);
        m_fRemain = time;
        m_fTotal = time;
        return true;
    }
    // Advances by `dt` ms; true once no time is left, and then the value is
    // the target: a run whose time ends exactly on a step would otherwise
    // stop wherever the coarse steps left it (a loss number faded in to 0).
    bool Step(float dt)
    {
        m_fRemain -= dt;
        if (m_fRemain <= 0.0f) {
            m_fValue = m_fTarget;
        } else {
            if (m_fRemain >= m_fTotal / 2.0f) {
                m_fVelocity += m_fAccel * dt;
            } else {
                m_fVelocity -= m_fAccel * dt;
            }
            m_fValue += m_fVelocity * dt;
        }
        return m_fRemain <= 0.0f;
    }
    float Value() const { return m_fValue; }

    float m_fValue;
    float m_fTarget;
    float m_fRemain;
    float m_fTotal;
    float m_fVelocity;
    float m_fAccel;
};

// A decaying bounce above a base: one step per logic step, whatever the
// frame time. Each time the sine turns negative the bounce lands and starts
// again with 15 % of its height.
struct stBounce {
    void Set(float phase, float amplitude, float phaseStep, float base)
    {
        m_fPhase = phase;
        m_fAmplitude = amplitude;
        m_fPhaseStep = phaseStep;
        m_fBase = base;
        m_fValue = base;
    }
    void Step()
    {
        constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
        m_fPhase += m_fPhaseStep;
        const float s = TableSin(m_fPhase * kRadiansPerDegree);
        m_fValue = m_fBase - s * m_fAmplitude;
        if (s < 0.0f) {
            m_fValue = m_fBase;
            m_fAmplitude *= 0.15f;
            m_fPhase = 0.0f;
        }
    }
    float Value() const { return m_fValue; }

    float m_fValue;
    float m_fPhase; // degrees
    float m_fAmplitude;
    float m_fPhaseStep; // degrees a step
    float m_fBase;
};
