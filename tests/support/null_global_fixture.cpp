/*
 * Brings the global object up and down around each test, with the memory arena as the outermost
 * layer: it is created first and ended last. Message boxes are recorded and answered with their
 * default, so no test waits for a user.
 */
#include "support/null_global_fixture.h"

#include <memory>

#include "host/device/host_device.h"
#include "system/cclm_image.h"
#include "system/cpu.h"

std::vector<std::string> NullGlobalTest::s_boxes;

namespace {

int RecordedBox(const char* title, const char* text, HostMessageBoxButtons, int defaultResult)
{
    NullGlobalTest::s_boxes.push_back(std::string(title) + ": " + text);
    return defaultResult;
}

} // namespace

void NullGlobalTest::SetUp()
{
    ASSERT_EQ(CPU::Init(kArenaSize), 1);
    s_boxes.clear();
    CKernel::SetMessageBox(RecordedBox);
}

void NullGlobalTest::TearDown()
{
    // The global object goes first, while the arena is still there.
    DeleteGlobal();
    CKernel::SetMessageBox(nullptr);
    CPU::sm_isdraw.store(0);
    // Registered packs point into the arena that ends here; the next test
    // in this process must not find them.
    ResetCCLmSlots();
    CPU::End();
}

void NullGlobalTest::Make()
{
    ASSERT_NE(NewGlobal(), nullptr);
    m_g = g_pGlobal;
    // Ownership moves to the window object below; the raw pointers kept for tests are valid only
    // as long as it holds them.
    auto device = std::make_unique<NullDevice>(m_options);
    m_device = device.get();
    auto host = std::make_unique<FakeHostWindow>();
    m_host = host.get();
    m_g->m_Window.UseHostDevice(std::move(device));
    m_g->m_Window.UseHostWindow(std::move(host));
    m_g->m_Window.SetClock(&m_clock);
}

// Returns 0 when allocation fails, otherwise Init's result. m_device and m_host stay null on this
// path.
int NullGlobalTest::StartOnGl()
{
    m_g = NewGlobal();
    if (m_g == nullptr) {
        return 0;
    }
    m_g->m_Window.UseHostDevice(HostMakeDevice(HostDeviceBackend::Gl));
    m_g->m_Window.SetClock(&m_clock);
    return Start();
}

int NullGlobalTest::Start()
{
    testing::internal::CaptureStderr();
    int result = m_g->Init();
    m_startLog = testing::internal::GetCapturedStderr();
    return result;
}
