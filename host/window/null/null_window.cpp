/*
 * Holds a window's existence flag, size and posted messages in memory, with no system window
 * behind them. Create and SetClientSize store the size that GetClientSize and GetFrameRect report,
 * and Destroy only clears the flag. Messages enter through Post and leave through Peek in the same
 * order, behind outside requests.
 */
#include <deque>
#include <mutex>

#include "host/window/host_window.h"
#include "host/process/outside_requests.h"
#include "host/window/window_backends.h"

namespace {

// A window without a window system: it keeps its size and the messages
// posted to it, so that the platform layer runs unchanged without a display.
class NullWindow final : public HostWindow {
public:
    bool Create(const HostWindowDesc& desc) override
    {
        m_exists = true;
        m_width = desc.width;
        m_height = desc.height;
        return true;
    }
    void Destroy() override { m_exists = false; }
    bool Exists() const override { return m_exists; }
    void Show() override {}
    void Restore() override {}
    void Raise() override {}
    void SetIcon(const uint32_t*, int, int) override {}
    void SetClientSize(int width, int height) override
    {
        // A call before Create, or with a side that is not positive, changes neither side.
        if (m_exists && width > 0 && height > 0) {
            m_width = width;
            m_height = height;
        }
    }
    void GetClientSize(int* width, int* height) const override
    {
        *width = m_exists ? m_width : 0;
        *height = m_exists ? m_height : 0;
    }
    bool GetFrameRect(int* x, int* y, int* width, int* height) const override
    {
        *x = 0;
        *y = 0;
        GetClientSize(width, height);
        return m_exists;
    }
    bool GetCursorPos(int*, int*) const override { return false; }
    void SetMouseCapture(bool) override {}
    bool IsKeyHeld(HostKey) const override { return false; }
    void Post(const HostWindowMessage& message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(message);
    }
    bool Peek(HostWindowMessage* message) override
    {
        // Checked ahead of the queue, and only while the window exists, so that without a window
        // the request is not taken here.
        if (m_exists && HostTakeOutsideRequest(message)) {
            return true;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_posted.empty()) {
            return false;
        }
        *message = m_posted.front();
        m_posted.pop_front();
        return true;
    }
    void* NativeHandle() const override { return nullptr; }

private:
    bool m_exists = false;
    int m_width = 0;
    int m_height = 0;
    // Guards m_posted alone, so that one thread can post while another peeks; the flag and the
    // size are read without it.
    std::mutex m_mutex;
    std::deque<HostWindowMessage> m_posted;
};

}  // namespace

std::unique_ptr<HostWindow> MakeNullWindow()
{
    return std::make_unique<NullWindow>();
}
