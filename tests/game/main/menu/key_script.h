#pragma once

#include <algorithm>
#include <iterator>
#include <map>

#include "game/main/cglobal.h"
#include "game/main/menu/credraw.h"
#include "support/fake_input_source.h"

// A listed window that presses the scripted keys, each for one clock step,
// and asks the program to quit after `limit` steps so that a modal loop
// that never ends still returns. The key kLeftButton or kRightButton
// presses that mouse button instead.
class KeyScript : public CRedraw {
public:
    static constexpr int kLeftButton = -1;
    static constexpr int kRightButton = -2;

    KeyScript(FakeInputSource& input, std::map<int, int> keys, int limit)
        : m_input(input), m_keys(std::move(keys)), m_limit(limit)
    {
        m_ = &m_work;
    }
    void Update() override
    {
        ++m_steps;
        m_input.ReleaseAll();
        std::fill(std::begin(m_input.m_mouse.buttons), std::end(m_input.m_mouse.buttons), 0);
        if (auto it = m_keys.find(m_steps); it != m_keys.end()) {
            if (it->second < 0) {
                m_input.m_mouse.buttons[-it->second - 1] = 0x80;
            } else {
                m_input.PressVirtualKey(it->second);
            }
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
