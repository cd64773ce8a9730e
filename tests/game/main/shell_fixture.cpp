/*
 * Drives the global object one frame at a time and logs the hook calls in order. The hooks are
 * plain functions, so they find the running test through s_current, which SetUp sets last and
 * TearDown clears.
 */
#include "shell_fixture.h"

#include <utility>

#include "game/main/cglobal.h"

ShellTest* ShellTest::s_current;

namespace {

void Draw1(CGlobal&)
{
    ShellTest::s_current->m_log.push_back("draw1");
}

void Draw2(CGlobal&)
{
    ShellTest::s_current->m_log.push_back("draw2");
}

uint8_t Calc(CGlobal& global, int lastStep)
{
    ShellTest* test = ShellTest::s_current;
    test->m_log.push_back("calc " + std::to_string(lastStep));
    // Emptied before the call, so a nested frame run by the work itself does not start it again.
    if (auto work = std::exchange(test->m_onCalc, nullptr)) {
        work(global);
    }
    return test->m_calcAnswer;
}

void Post(CGlobal&)
{
    ShellTest::s_current->m_log.push_back("post");
}

} // namespace

void ShellTest::SetUp()
{
    NullGlobalTest::SetUp();
    Make();
    ASSERT_EQ(Start(), 1) << m_startLog;
    m_g->m_Window.ShowMainWindow();
    m_g->m_Clock.Resume();
    g_nInactiveFrames = 0;
    g_bQuitting = 0;
    s_current = this;
}

void ShellTest::TearDown()
{
    if (m_g != nullptr) {
        m_g->RemoveAllWindows();
    }
    // This state is process-wide: left changed, it would carry over into the next test.
    CWindow::MainWindow().m_active = 1;
    CWindow::sm_quit.store(0);
    g_bQuitting = 0;
    s_current = nullptr;
    NullGlobalTest::TearDown();
}

void ShellTest::UseRecordingHooks()
{
    m_g->SetFrameHooks(&Draw1, &Draw2, &Calc, &Post);
}

int ShellTest::RunFrame()
{
    return m_g->Frame();
}

void ShellTest::RunInFrame(std::function<void(CGlobal&)> work)
{
    UseRecordingHooks();
    m_onCalc = std::move(work);
    RunFrame();
}

RecordingWindow* ShellTest::AddListedWindow(const std::string& name)
{
    // A deque's emplace_back moves no existing element, so pointers to earlier windows stay valid.
    RecordingWindow* window = &m_windows.emplace_back(name, &m_log);
    m_g->AddWindow(window, 0, 0);
    return window;
}
