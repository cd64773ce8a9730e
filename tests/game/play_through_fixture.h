#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/field/gl_play_data_fixture.h"
#include "game/main/menu/gl_capture.h"
#include "game/main/savedata/save_file.h"
#include "game/main/savedata/save_list_game_host.h"
#include "game/main/savedata/save_records.h"
#include "support/pixel565.h"
#include "support/play_data_writer.h"
#include "support/play_through.h"
#include "support/sample_battle.h"
#include "support/sample_battle_hud.h"
#include "support/sample_camp.h"
#include "support/sample_scene.h"
#include "support/save_file_fakes.h"
#include "system/cyr6calc.h"
#include "system/file_system.h"

// The fixture and the picture checks of the tests that play the sample game
// the way a player does, one stretch of the path per test file. Their
// captures are written beside CTest's log; the README's pictures come from
// the screen tour (tools/screen_tour).

// The sample game on the play command's data, from the logo through the won
// battle and the camp's save back to the title and its load, with the game's save-file layer
// started as the run starts it, saving into the test's user folder.
class GlPlayThrough : public GlPlayDataTest, protected SaveFileLayerReset {
protected:
    void SetUp() override
    {
        GlPlayDataTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        m_g->m_Window.SetUserDir(m_temp.m_userDir.c_str());
        SaveFileInit(&m_g->m_Window, &m_g->m_Font, "NO DATA", "./data/system/jis2ucs.bin",
                     "./data/system/ucs2jis.bin");
        SaveFileSetRoot(m_g->m_Window.GetUserPath(""));
    }
    void TearDown() override
    {
        GetGameSaveList().ReleaseIcons();
        const std::string readDir = GetReadDir();
        SaveFileInit(nullptr, nullptr, "", readDir.c_str(), nullptr);
        GlPlayDataTest::TearDown();
    }

    std::vector<uint16_t> CaptureAs(const char* name)
    {
        std::vector<uint16_t> frame = gl_capture::Capture(m_g->m_Window);
        EXPECT_TRUE(gl_capture::WritePng(frame, std::string(VARNEL_TEST_LOG_DIR) + "/" + name));
        return frame;
    }
    std::string LogTail() const
    {
        return m_log.substr(m_log.size() > 3000 ? m_log.size() - 3000 : 0);
    }
    const ChrWork& Leader() const { return m_g->m_SaveData.m_ChrWork[0]; }
    // The party's members still standing (not knocked out, HP left), by
    // their place in the party.
    std::vector<std::pair<int, const PartyParameter*>> StandingMembers() const
    {
        const CSSaveData& save = m_g->m_SaveData;
        std::vector<std::pair<int, const PartyParameter*>> standing;
        for (int n = 0; n < CItemProc::GetPartyNum(); ++n) {
            const PartyParameter& member = save.m_PartyParam[save.m_Party[n]];
            if ((member.m_dwValueB & PartyParameter::kKnockedOut) == 0 && member.m_dwHP > 0) {
                standing.emplace_back(n, &member);
            }
        }
        return standing;
    }
    uint16_t Held(uint16_t id) const
    {
        const int at = m_g->m_ItemProc.FindItem(id);
        return at < 0 ? 0 : m_g->m_SaveData.m_Inventory[at].m_wCount;
    }
    // The window pixel a field point projects to.
    std::pair<int, int> Pixel(const CVector& p) const
    {
        const float rect[4] = {0.0f, 0.0f, static_cast<float>(gl_capture::kWidth),
                               static_cast<float>(gl_capture::kHeight)};
        CVector out;
        CYr6Calc::WorldToScreen(out, p, rect, &m_g->m_Camera.m_mProjection, &m_g->m_Camera.m_mView,
                                nullptr, 0);
        return {static_cast<int>(out.x), static_cast<int>(out.y)};
    }
};

// Distinct pixel values of a frame.
inline size_t Colours(const std::vector<uint16_t>& frame)
{
    return std::set<uint16_t>(frame.begin(), frame.end()).size();
}

// Window pixels of the screen-unit rectangle [x0, x1) x [y0, y1) within
// `steps` of `rgb`.
inline int32_t CountNear(const std::vector<uint16_t>& frame, int32_t x0, int32_t y0, int32_t x1,
                  int32_t y1, uint32_t rgb, int32_t steps)
{
    return gl_capture::PixelsWhere(2 * x0, 2 * y0, 2 * x1, 2 * y1,
                                   [&](size_t at) { return Within565(frame[at], rgb, steps); })
        .count;
}

// The chip's colour in the field's picture: its texels times the lit
// colour, plus the second lit colour.
inline uint32_t LitChip(uint32_t texel, uint32_t lit, uint32_t add)
{
    uint32_t rgb = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c =
            (texel >> shift & 0xFF) * (lit >> shift & 0xFF) / 255 + (add >> shift & 0xFF);
        rgb |= std::min<uint32_t>(c, 255) << shift;
    }
    return rgb;
}
