#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "game/main/cglobal.h"
#include "game/main/field/gl_play_data_fixture.h"

namespace gl_camp {

constexpr int kRightButton = 1;
// A key value that presses the right button: the menus' cancel.
constexpr int kCancel = -1;
// Steps after which a camp that has not closed is told to quit.
constexpr int kStepLimit = 600;

// A listed window that presses scripted keys while the camp menu is open,
// one step each, counting the camp's steps from its opening. Listed windows
// step in the camp's modal loops too, so the keys reach every list.
struct CampScript : CRedraw {
    CampScript(CGlobal& g, FakeInputSource& input, std::map<int, int> keys)
        : g(g), input(input), keys(std::move(keys))
    {
        m_ = &work;
    }
    void Update() override
    {
        if (g.m_pCampMenu == nullptr) {
            return;
        }
        ++steps;
        input.ReleaseAll();
        input.m_mouse.buttons[kRightButton] = 0;
        if (auto it = keys.find(steps); it != keys.end()) {
            if (it->second == kCancel) {
                input.m_mouse.buttons[kRightButton] = 0x80;
            } else {
                input.PressVirtualKey(it->second);
            }
        }
        if (onStep) {
            onStep(steps);
        }
        if (steps > kStepLimit) {
            g.m_Window.m_quit = 1;
        }
    }
    CGlobal& g;
    FakeInputSource& input;
    std::map<int, int> keys;
    // Called after each step's keys, with the step's number.
    std::function<void(int)> onStep;
    int steps = 0;
    CWindowWork work{};
};

// The play data's field with the camp opened from it by the right button,
// the item tables read as the game's start-up reads them.
class GlCampTest : public GlPlayDataTest {
protected:
    void SetUp() override
    {
        GlPlayDataTest::SetUp();
        if (!HasFatalFailure()) {
            m_g->m_ItemProc.Init(m_g->m_Window);
        }
    }
    void TearDown() override
    {
        if (m_g != nullptr) {
            m_g->m_ItemProc.Release();
        }
        GlPlayDataTest::TearDown();
    }
    // How many of item `id` the inventory holds.
    uint16_t Held(uint16_t id) const
    {
        const int at = m_g->m_ItemProc.FindItem(id);
        return at < 0 ? 0 : m_g->m_SaveData.m_Inventory[at].m_wCount;
    }
    // Opens the camp and runs it with `keys` (step -> key) until it has
    // closed again; answers the camp's steps. `onStep` sees every step.
    int RunCamp(std::map<int, int> keys, std::function<void(int)> onStep = nullptr)
    {
        CampScript script(*m_g, m_input, std::move(keys));
        script.onStep = std::move(onStep);
        m_g->AddWindow(&script, 0, 0);
        m_input.m_mouse.buttons[kRightButton] = 0x80;
        for (int i = 0; i < 30 && script.steps == 0; ++i) {
            Frames(1);
        }
        m_g->RemoveWindow(&script);
        m_input.m_mouse.buttons[kRightButton] = 0;
        m_input.ReleaseAll();
        return script.steps;
    }
    // The last part of the run's log, for a failure message.
    std::string LogTail() const
    {
        return m_log.substr(m_log.size() > 3000 ? m_log.size() - 3000 : 0);
    }
};

} // namespace gl_camp
