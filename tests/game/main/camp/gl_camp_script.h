#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "support/camp_key_script.h"
#include "support/sample_camp.h"

namespace gl_camp {

using camp_keys::CampScript;
using camp_keys::kCancel;
using camp_keys::kRightButton;
using camp_keys::kStepLimit;

// Pixels of a label's lettering in the screen units [x0, x1) x [y0, y1):
// warm and light, their red and green at least three quarters of the label
// colour's (the strokes are thin, so few reach the colour itself).
inline int LabelInk(const std::vector<uint16_t>& frame, int32_t x0, int32_t y0, int32_t x1,
                    int32_t y1)
{
    const uint16_t want = gl_capture::Packed565(sample_camp::kLabelRgb);
    return gl_capture::PixelsWhere(2 * x0, 2 * y0, 2 * x1, 2 * y1,
                                   [&](size_t at) {
                                       const int r = frame[at] >> 11;
                                       const int g = (frame[at] >> 5) & 0x3F;
                                       const int b = frame[at] & 0x1F;
                                       return 4 * r >= 3 * (want >> 11) &&
                                              4 * g >= 3 * ((want >> 5) & 0x3F) && b < r;
                                   })
        .count;
}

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
