/*
 * Creates the game's host window, handles its messages and answers questions about cursor, clicks
 * and activity. The host window and its input state belong to the static MainWindow() object,
 * which methods called on the device object reach through that function; geometry and pacing
 * values stay in the device object. Pump drains the host's queue into WndProc. A confirmed close
 * passes through DefWindowProc as a Destroy message, which posts Quit, and Pump sets the quit
 * flags when it reads that.
 */
#include "platform/cwindow.h"

#include <cstring>

#include "host/system/debug_output.h"
#include "host/device/host_device.h"
#include "host/system/local_time.h"

namespace {

// Never null, because SetMessageBox turns null back into HostMessageBox; MessageBox therefore
// calls it unchecked.
CKernel::MessageBoxFunction g_messageBox = HostMessageBox;

constexpr char kWindowName[] = "Varnel";

// Client-area sizes of the size commands 1000-1004, in percent.
constexpr int32_t kSizePresets[] = {50, 100, 200, 300, 400};

} // namespace

CWindow* CWindow::sm_device = nullptr;
std::atomic<int32_t> CWindow::sm_quit{0};

// --- CKernel ------------------------------------------------------------------------

void CKernel::SetMessageBox(MessageBoxFunction function)
{
    g_messageBox = function != nullptr ? function : HostMessageBox;
}

int CKernel::MessageBox(const char* title, const char* text, HostMessageBoxButtons buttons,
                        int defaultResult)
{
    return g_messageBox(title, text, buttons, defaultResult);
}

int64_t CKernel::WndProc(HostMsg msg, int64_t wParam, int64_t lParam)
{
    return DefWindowProc(msg, wParam, lParam);
}

HostWindow* CKernel::Create(void* instance, CWindow* device, std::unique_ptr<HostWindow> host)
{
    return CreateWnd(instance, device, std::move(host));
}

// Resets the input state before making the window. m_hWnd is set only once Create has succeeded,
// and it borrows the object that m_host owns.
HostWindow* CKernel::CreateWnd(void* instance, CWindow* device, std::unique_ptr<HostWindow> host)
{
    m_capture = 0;
    m_wheelTotal = 0;
    m_leftClick = 0;
    m_rightClick = 0;
    m_active = 0;
    m_icon = nullptr;
    std::strcpy(m_title, kWindowName);
    std::strcpy(m_className, kWindowName);
    m_hWnd = nullptr;
    m_instance = instance;
    m_deviceObject = device;

    // The backend name picks the window kind when no host is passed in, so the device has to exist
    // before the window. Without a device the Null kind is made.
    bool openGl = device->GetDevice() != nullptr &&
                  std::strcmp(device->GetDevice()->BackendName(), "gl") == 0;
    m_host = host != nullptr ? std::move(host)
                             : HostMakeWindow(openGl ? HostWindowBackend::Sdl
                                                     : HostWindowBackend::Null);
    HostWindowDesc desc;
    desc.title = m_title;
    desc.width = device->m_width;
    desc.height = device->m_height;
    desc.fullScreen = device->m_fullScreen != 0;
    desc.forOpenGl = openGl;
    if (!m_host->Create(desc)) {
        m_host.reset();
        return nullptr;
    }
    m_hWnd = m_host.get();
    return m_hWnd;
}

int64_t CKernel::DefWindowProc(HostMsg msg, int64_t, int64_t)
{
    // The virtual call lets CWindow answer Destroy by posting Quit. Destroy then arrives here as
    // well and does nothing, which ends the recursion.
    if (msg == HostMsg::Close && m_hWnd != nullptr) {
        WndProc(HostMsg::Destroy, 0, 0);
    }
    return 0;
}

// --- The window object --------------------------------------------------------------

CWindow& CWindow::MainWindow()
{
    static CWindow window;
    return window;
}

CWindow::~CWindow()
{
    if (m_device != nullptr || m_cue.IsRunning()) {
        Release();
    }
}

int64_t CWindow::WndProc(HostMsg msg, int64_t wParam, int64_t lParam)
{
    switch (msg) {
    case HostMsg::ActivateApp:
        m_active = static_cast<int32_t>(wParam);
        break;
    case HostMsg::Paint:
        return 0;
    case HostMsg::Close:
        // Any answer but Yes stops the message here; Yes goes on to DefWindowProc, which sends
        // Destroy.
        if (MessageBox("Quit Game", "Do you wish to exit game?", HostMessageBoxButtons::YesNo,
                       kHostIdYes) != kHostIdYes) {
            return 0;
        }
        break;
    case HostMsg::Destroy:
        if (m_hWnd != nullptr) {
            m_hWnd->Post({HostMsg::Quit, 0, 0});
        }
        break;
    case HostMsg::Raise:
        if (m_hWnd != nullptr) {
            m_hWnd->Raise();
            HostDebugOutput("CWindow: raised at the request of another start of the game");
        }
        return 0;
    case HostMsg::SysCommand:
        if (wParam >= 1000 && wParam <= 1004) {
            // The range check keeps the index within 0 to 4. Command 1002 picks 200 percent, a
            // client area of 960 x 544.
            int32_t percent = kSizePresets[wParam - 1000];
            if (m_hWnd != nullptr) {
                m_hWnd->Restore();
                m_hWnd->SetClientSize(kVirtualWidth * percent / 100,
                                      kVirtualHeight * percent / 100);
            }
            return 0;
        }
        break;
    case HostMsg::MouseWheel:
        // The movement is the signed high word of wParam: 0xFF880000 gives 0xFF88, which the cast
        // to int16_t turns into -120. Without that cast it would add 65416.
        m_wheelTotal += static_cast<int16_t>(static_cast<uint16_t>((wParam >> 16) & 0xFFFF));
        break;
    case HostMsg::LButtonDown:
        // Stays 1 until ClearClicks, so a short click is kept for a later reader, and several
        // clicks before the clearing count as one.
        m_leftClick = 1;
        break;
    case HostMsg::RButtonDown:
        m_rightClick = 1;
        break;
    case HostMsg::MButtonDown:
        if (m_hWnd != nullptr) {
            m_hWnd->SetMouseCapture(true);
        }
        m_capture = 1;
        break;
    case HostMsg::MButtonUp:
        if (m_hWnd != nullptr) {
            m_hWnd->SetMouseCapture(false);
        }
        m_capture = 0;
        break;
    default:
        break;
    }
    return DefWindowProc(msg, wParam, lParam);
}

// Shows the window of MainWindow() but writes the clock values to the object it is called on, so
// it has to be called on the device object. Answers 1 even when there is no window.
int CWindow::ShowMainWindow()
{
    CWindow& window = MainWindow();
    if (window.m_hWnd != nullptr) {
        window.m_hWnd->Show();
        // A shown window is the active one until the host says otherwise;
        // some hosts (no window system) never report focus at all.
        window.m_active = 1;
    }
    uint32_t now = m_clock->Now();
    m_nextTick = static_cast<int32_t>(now);
    // The frame-rate and speed measurements start here too.
    m_fpsStart = static_cast<int32_t>(now);
    m_lastPresent = now;
    return 1;
}

void CWindow::PostClose()
{
    CWindow& window = MainWindow();
    if (window.m_hWnd != nullptr && window.m_hWnd->Exists()) {
        // The window procedure is called directly, so the question is answered before PostClose
        // returns; only the Quit that follows waits for Pump.
        window.WndProc(HostMsg::Close, 0, 0);
    }
}

void CWindow::ClearClicks()
{
    MainWindow().m_leftClick = 0;
    MainWindow().m_rightClick = 0;
}

void CWindow::GetCursorClientPos(int32_t* x, int32_t* y, uint8_t bandFlag) const
{
    int px = 0;
    int py = 0;
    HostWindow* host = GetHwnd();
    if (host != nullptr) {
        host->GetCursorPos(&px, &py);
    }
    // Stretches the picture band to the full height. With a height of 600 and a band from 30 to
    // 570, a cursor at 165 becomes (165 - 30) * 600 / 540 = 150. The last condition also keeps the
    // divisor above zero. x is not mapped.
    if (bandFlag != 0 && m_keepAspect != 0 && !(m_bandTop == 0 && m_bandBottom == m_height) &&
        m_bandBottom > m_bandTop) {
        py = (py - m_bandTop) * m_height / (m_bandBottom - m_bandTop);
        // Below the band the result is held at the height: in the same example 590 would give 622
        // and becomes 600.
        if (py > m_height) {
            py = m_height;
        }
    }
    *x = px;
    *y = py;
}

int CWindow::SetDrawThresholds(int32_t a, int32_t b)
{
    // Only the low eight bits are kept, so 256 is stored as 0.
    m_drawThreshold[0] = static_cast<uint8_t>(a);
    m_drawThreshold[1] = static_cast<uint8_t>(b);
    return 1;
}

int CWindow::GetLocalTime(HostLocalTime* time) const
{
    *time = HostGetLocalTime();
    return 0;
}

bool CWindow::Pump()
{
    HostWindow* host = MainWindow().m_host.get();
    // Having no window does not count as quitting.
    if (host == nullptr) {
        return true;
    }
    HostWindowMessage message;
    while (host->Peek(&message)) {
        if (message.msg == HostMsg::Quit) {
            // m_quit belongs to the object Pump was called on, sm_quit to the whole process.
            // Messages queued behind Quit are not read by this call.
            m_quit = 1;
            sm_quit.store(1);
            return false;
        }
        MainWindow().WndProc(message.msg, message.wParam, message.lParam);
    }
    return true;
}
