#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/null_global_fixture.h"
#include "support/recording_window.h"

// The global object started on the null device with its window shown and
// its clock running, as start-up leaves them, and the frame-loop globals
// reset. Recording hooks append to m_log: "draw1", "draw2", "calc <last
// step>", "post"; the calc hook runs m_onCalc (once: it is taken) and
// answers m_calcAnswer.
class ShellTest : public NullGlobalTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void UseRecordingHooks();
    // One frame; answers Frame's result.
    int RunFrame();
    // Runs `work` in the calc hook of the next frame (inside a frame, as the
    // game runs its modal loops), then that frame to its end.
    void RunInFrame(std::function<void(CGlobal&)> work);
    RecordingWindow* AddListedWindow(const std::string& name);

    std::deque<RecordingWindow> m_windows;

public:
    // What the hooks, scene entries and windows of the running test write
    // and read.
    static void Note(const std::string& entry) { s_current->m_log.push_back(entry); }

    std::vector<std::string> m_log;
    std::function<void(CGlobal&)> m_onCalc;
    uint8_t m_calcAnswer = 1;

    static ShellTest* s_current;
};
