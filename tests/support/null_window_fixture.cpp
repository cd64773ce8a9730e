/*
 * Runs a window object on a null device and a fake host window, without the global object. SetUp
 * prepares the arena and the window, Start attaches the fakes and initialises, and RunFrame drives
 * one frame. Device calls reach CallsOf only after Take has copied them into m_calls.
 */
#include "support/null_window_fixture.h"

#include "system/cpu.h"

std::vector<std::string> NullWindowTest::s_boxes;
int NullWindowTest::s_answer = kHostIdYes;

namespace {

// Ignores the caller's default answer and gives s_answer, which SetUp puts back to yes so one
// test's choice does not reach the next.
int ScriptedBox(const char* title, const char* text, HostMessageBoxButtons, int)
{
    NullWindowTest::s_boxes.push_back(std::string(title) + ": " + text);
    return NullWindowTest::s_answer;
}

} // namespace

void NullWindowTest::SetUp()
{
    ASSERT_EQ(CPU::Init(kArenaSize), 1);
    s_boxes.clear();
    s_answer = kHostIdYes;
    CKernel::SetMessageBox(ScriptedBox);
    m_window = std::make_unique<CWindow>();
    m_window->SetClock(&m_clock);
}

void NullWindowTest::TearDown()
{
    m_window->Release();
    m_window.reset();
    CKernel::SetMessageBox(nullptr);
    CPU::sm_isdraw.store(0);
    CPU::End();
}

int NullWindowTest::Start(int32_t width, int32_t height, uint8_t keepAspect, uint8_t fullScreen)
{
    auto device = std::make_unique<NullDevice>(m_options);
    m_device = device.get();
    auto host = std::make_unique<FakeHostWindow>();
    m_host = host.get();
    // The screen size has to be in place before Init runs, so tests set the two members before
    // calling Start.
    m_host->m_screenWidth = m_screenWidth;
    m_host->m_screenHeight = m_screenHeight;
    m_window->UseHostDevice(std::move(device));
    m_window->UseHostWindow(std::move(host));
    m_window->ResetState();
    // Set after ResetState so that the reset cannot undo them.
    m_window->m_presentImmediately = 1;
    m_window->m_ticksPerFrame = 2;
    int result = m_window->Init(nullptr, width, height, fullScreen, keepAspect);
    if (result == 1) {
        m_window->ShowMainWindow();
    }
    return result;
}

void NullWindowTest::RunFrame(uint32_t colour)
{
    ASSERT_EQ(m_window->BeginFrame(), 1);
    m_window->SetGuState(17, 0, 0);
    m_window->SetGuState(4, static_cast<int32_t>(colour), 0);
    m_window->SetGuState(23, 0, 0);
    m_window->SetGuState(21, 0, 0);
    ASSERT_EQ(m_window->EndFrame(), 1);
}

// Returns copies in recorded order, and an empty list when Take has not been called.
std::vector<HostDeviceCall> NullWindowTest::CallsOf(HostCallOp op) const
{
    std::vector<HostDeviceCall> found;
    for (const HostDeviceCall& call : m_calls) {
        if (call.op == op) {
            found.push_back(call);
        }
    }
    return found;
}
