#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/main/cglobal.h"
#include "game/main/menu/cmessagewindow.h"
#include "game/scenario/script_thread.h"
#include "menu_fixture.h"

// A message window that records its text runs instead of drawing them.
class RecordingMessage : public CMessageWindow {
public:
    struct Run {
        int32_t x;
        int32_t y;
        std::string text;
        uint32_t colour;
        float widthFactor;
    };
    std::vector<Run> m_runs;

    // Leaves the list when a test ends early.
    ~RecordingMessage() override
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->RemoveWindow(this);
        }
        Release();
    }

protected:
    void DrawTextRun(int32_t x, int32_t y, const char* text, uint32_t colour, float alpha,
                     float scale, float widthFactor) override
    {
        (void)alpha;
        (void)scale;
        m_runs.push_back({x, y, text, colour, widthFactor});
    }
};

// The started global object with the two window sheets, its clock running,
// and a frame that steps the logic and draws the listed windows into the
// 2D list, then runs the end-of-frame pass.
class MessageTest : public MenuDrawTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame with `pad` as the step's new presses.
    void Frame(uint32_t pad = 0);
    // Frames until the state has one of `bits` (at most `limit` frames);
    // answers the frames run.
    int FramesUntil(const CMessageWindow& window, uint16_t bits, int limit = 100);
    // A speaker standing where the identity view puts it at screen (sx, sy).
    ChrWork SpeakerAt(float sx, float sy, const char* name = "");
    // Bytes revealed so far.
    static int32_t Revealed(const CMessageWindow& window);
    uint32_t Now() const { return m_g->m_Clock.m_dwTime; }
};
