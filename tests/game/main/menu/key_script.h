#pragma once

#include <map>

#include "game/main/cglobal.h"
#include "game/main/menu/credraw.h"
#include "support/fake_input_source.h"

// A listed window that presses the scripted keys, each for one clock step,
// and asks the program to quit after `limit` steps so that a modal loop
// that never ends still returns.
class KeyScript : public CRedraw {
public:
    KeyScript(FakeInputSource& input, std::map<int, int> keys, int limit)
        : m_input(input), m_keys(std::move(keys)), m_limit(limit)
    {
        m_ = &m_work;
    }
    void Update() override
    {
        ++m_steps;
        m_input.ReleaseAll();
        if (auto it = m_keys.find(m_steps); it != m_keys.end()) {
            m_input.PressVirtualKey(it->second);
        }
        if (m_steps >= m_limit) {
            g_pGlobal->m_Window.m_quit = 1;
            m_timedOut = true;
        }
    }

    FakeInputSource& m_input;
    std::map<int, int> m_keys; // step -> virtual key
    int m_limit;
    int m_steps = 0;
    bool m_timedOut = false;
    CWindowWork m_work{};
};
