/*
 * Answers the current view by calling one shared function pointer, or by building a fixed default
 * while that pointer is null.
 */
#include "system/screen_view.h"

#include <atomic>

namespace {

std::atomic<ScreenViewSource> g_source{nullptr};

// The handheld's screen, the size every layout was made for.
constexpr int32_t kDefaultWidth = 480;
constexpr int32_t kDefaultHeight = 272;

} // namespace

void SetScreenViewSource(ScreenViewSource source)
{
    g_source.store(source);
}

stScreenView GetScreenView()
{
    // One load serves both the test and the call.
    if (ScreenViewSource source = g_source.load()) {
        return source();
    }
    stScreenView view;
    view.width = kDefaultWidth;
    view.height = kDefaultHeight;
    view.projection.SetIdentity();
    view.view.SetIdentity();
    return view;
}
