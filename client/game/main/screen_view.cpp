#include "game/main/screen_view.h"

#include <atomic>

#include "game/main/debug/debug_print.h"

// Stands in until the global object holds the window and the camera: the
// window's size before device creation and a camera that has not moved.
stScreenView GetScreenView()
{
    static std::atomic<bool> s_reported{false};
    if (!s_reported.exchange(true)) {
        DebugPrint("GetScreenView: no window or camera yet, using 480 x 272 and identity "
                   "matrices\n");
    }
    stScreenView view;
    view.width = 480;
    view.height = 272;
    view.projection.SetIdentity();
    view.view.SetIdentity();
    return view;
}
