#include <cstdarg>
#include <cstdio>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

// The report popup of the global object: a modal report with its own
// nested frames, a formatted report that only opens it, and the small
// helpers around it.

namespace {

constexpr int32_t kCaptureSlot = 1;
constexpr int32_t kCaptureSize = 512;
constexpr int kReportBytes = 256;
// What ends a report that waits for input: decide, cancel, or a new press of
// either mouse button.
constexpr uint32_t kDismissBits = kMenuDecide | kMenuCancel | kMenuAnyClick;
// What PollReportClose takes as a dismissal.
constexpr uint32_t kPollBits = kMenuDecide | kMenuCancel | kMenuMouseCancel | kMenuMouseDecide;

} // namespace

int CGlobal::ShowReport(const char* text, int capture, int plainClear, int kind, uint32_t time)
{
    DebugPrint("CGlobal::ShowReport: %s\n", text != nullptr ? text : "");
    m_ReportWindow.Open(text, -1, -1, 1);
    if (m_ReportWindow.m_ != nullptr) {
        m_ReportWindow.m_->m_pfnBackdrop =
            plainClear != 0 ? &CGlobal::DrawClearBackdrop : &CGlobal::DrawPlainBackdrop;
    }
    m_ReportWindow.SetKind(kind);
    ModalEnter(0);
    bool grabbed = false;
    if (capture == 1 || (capture == 0 && !m_Capture.HasTexture(kCaptureSlot))) {
        m_Capture.Capture(kCaptureSlot, 1, 0, 0, kCaptureSize, 0);
        grabbed = true;
    }
    auto releaseCapture = [&] {
        if (grabbed) {
            m_Capture.ReleaseTextures(kCaptureSlot);
        }
    };
    const uint32_t start = m_Window.m_presentCount;
    int active = 1;
    for (bool done = false; !done;) {
        int steps = 1;
        const int code = ModalFrameStartWait(&active, &m_ReportWindow, &steps, 0);
        if (code == kModalWait) {
            continue;
        }
        if (code != kModalDone) {
            releaseCapture();
            return code;
        }
        ModalCalcLayers(&active);
        done = time == 0 && (m_Pad.m_dwMenuWord & kDismissBits) != 0;
        ModalFrameFinish(0);
        // The frame just finished counts: the report ends after `time`
        // presented frames, not one more.
        done = done || (time != 0 && m_Window.m_presentCount - start >= time);
    }
    const int code = ModalLeave(0);
    releaseCapture();
    if (code != kModalDone) {
        return code;
    }
    m_ReportWindow.Close();
    return 0;
}

void CGlobal::ReportF(const char* format, ...)
{
    char text[kReportBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    DebugPrint("CGlobal::ReportF: %s\n", text);
    m_ReportWindow.Open(text, -1, -1, 1);
    if (m_ReportWindow.m_ != nullptr) {
        m_ReportWindow.m_->m_pfnBackdrop = &CGlobal::DrawPlainBackdrop;
    }
}

void CGlobal::CloseReport()
{
    m_ReportWindow.Close();
}

int CGlobal::IsReportOpen() const
{
    const CWindowWork* w = m_ReportWindow.m_;
    return w != nullptr && w->m_wFlags != 0 && (w->m_wFlags & kWorkClosed) == 0 ? 1 : 0;
}

void CGlobal::AddReportButton(int32_t texture, int32_t x, int32_t y, int32_t width,
                              int32_t height, float uLeft, float vTop, float uRight,
                              float vBottom)
{
    m_ReportWindow.AddButton(texture, x, y, width, height, uLeft, vTop, uRight, vBottom);
}

int CGlobal::PollReportClose()
{
    if ((m_Pad.m_dwMenuWord & kPollBits) == 0) {
        return 0;
    }
    m_ReportWindow.Close();
    return 1;
}
