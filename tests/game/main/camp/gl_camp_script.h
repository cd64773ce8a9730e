#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "game/main/cglobal.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "support/camp_key_script.h"

namespace gl_camp {

using camp_keys::CampScript;
using camp_keys::kCancel;
using camp_keys::kRightButton;
using camp_keys::kStepLimit;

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
        return camp_keys::RunCamp(
            *m_g, m_input, std::move(keys), [&] { Frames(1); }, std::move(onStep));
    }
    // The last part of the run's log, for a failure message.
    std::string LogTail() const
    {
        return m_log.substr(m_log.size() > 3000 ? m_log.size() - 3000 : 0);
    }
};

} // namespace gl_camp
