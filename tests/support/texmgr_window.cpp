#include "support/texmgr_window.h"

#include "host/window/host_window.h"
#include "system/cpu.h"

namespace {

// The device object's half of a start: on `device`, a NullDevice (noted in
// `null`) when that is null.
void StartWindow(std::unique_ptr<CWindow>& window, NullDevice*& null, CFrameClock* clock,
                 CTexMgr* texMgr, int32_t width, int32_t height, std::unique_ptr<HostDevice> device)
{
    if (device == nullptr) {
        auto made = std::make_unique<NullDevice>();
        null = made.get();
        device = std::move(made);
    }
    bool gl = std::string(device->BackendName()) == "gl";
    window = std::make_unique<CWindow>();
    window->ResetState();
    window->SetClock(clock);
    window->UseHostDevice(std::move(device));
    if (!gl) {
        window->UseHostWindow(HostMakeWindow(HostWindowBackend::Null));
    }
    ASSERT_EQ(window->CreateDevice(texMgr, width, height, 0, 0), 1);
    // Hidden and headless, the window never hears that it is active.
    CWindow::MainWindow().m_active = 1;
}

void EndWindow(std::unique_ptr<CWindow>& window)
{
    if (window != nullptr) {
        window->Release();
        window.reset();
    }
    CPU::sm_isdraw.store(0);
}

} // namespace

void TexMgrWindowTest::Start(int32_t width, int32_t height, std::unique_ptr<HostDevice> device,
                             CTexMgr* texMgr)
{
    ASSERT_EQ(CPU::Init(kArenaBytes), 1);
    StartWindow(m_window, m_null, &m_clock, texMgr != nullptr ? texMgr : &m_texMgr, width, height,
                std::move(device));
}

void TexMgrWindowTest::TearDown()
{
    EndWindow(m_window);
    CPU::End();
}

// Under the sanitizers a start of the arena costs a large share of a test
// (its shadow memory is marked anew), so a restart keeps the arena; the
// device object's release gives back the render queue it took from it.
void TexMgrWindowTest::Restart(int32_t width, int32_t height)
{
    EndWindow(m_window);
    m_null = nullptr;
    StartWindow(m_window, m_null, &m_clock, &m_texMgr, width, height, nullptr);
}

void TexMgrWindowTest::List(int32_t list, const std::function<void()>& record)
{
    m_window->SetGuState(list == 0 ? 17 : 18, 0, 0);
    record();
    m_window->SetGuState(list == 0 ? 23 : 20, 0, 0);
    m_window->SetGuState(list == 0 ? 21 : 22, 0, 0);
}

void TexMgrWindowTest::Frame(const std::function<void()>& list0, const std::function<void()>& list1)
{
    ASSERT_EQ(m_window->PumpMessages(), 1);
    List(0, list0);
    List(1, list1);
    ASSERT_EQ(m_window->Present(), 1);
}

void TexMgrWindowTest::OnDevice(const std::function<void(HostDevice&)>& work)
{
    HostDevice* device = m_window->GetDevice();
    m_window->Cue().Call([&] { work(*device); });
}

std::vector<stCueCommand> TexMgrWindowTest::Recorded()
{
    const CDrawCue& cue = m_window->Cue();
    int32_t row = cue.OpenRow();
    return {cue.Commands(row), cue.Commands(row) + cue.Count(row)};
}

std::vector<stCueCommand> TexMgrWindowTest::OfKind(int32_t kind)
{
    std::vector<stCueCommand> found;
    for (const stCueCommand& command : Recorded()) {
        if (command.kind == kind) {
            found.push_back(command);
        }
    }
    return found;
}

std::vector<DeviceVertex2D> TexMgrWindowTest::LastDraw()
{
    std::vector<stCueCommand> draws = OfKind(13);
    if (draws.empty()) {
        return {};
    }
    const stCueCommand& draw = draws.back();
    EXPECT_EQ(CueInt(draw.w[3]), static_cast<int32_t>(sizeof(DeviceVertex2D)));
    const int count = HostPrimVertexCount(static_cast<uint32_t>(draw.w[0]), CueInt(draw.w[1]));
    const auto* vertices = CuePointer<const DeviceVertex2D>(draw.w[2]);
    return {vertices, vertices + count};
}
