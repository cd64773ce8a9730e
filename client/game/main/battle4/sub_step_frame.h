#pragma once

#include "game/main/battle/cbattle.h"

// The motion primitives step by the battle's frame time; inside a script
// sub-step that is the sub-step's share. Holds the sub-step's time for its
// scope.
class SubStepFrame {
public:
    explicit SubStepFrame(CBattle& battle) : m_battle(battle), m_saved(battle.m_fFrameTime)
    {
        battle.m_fFrameTime = battle.m_fSubStepTime;
    }
    ~SubStepFrame() { m_battle.m_fFrameTime = m_saved; }
    SubStepFrame(const SubStepFrame&) = delete;
    SubStepFrame& operator=(const SubStepFrame&) = delete;

private:
    CBattle& m_battle;
    float m_saved;
};
