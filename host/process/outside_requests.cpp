#include "host/process/outside_requests.h"

#include <signal.h>

#include <atomic>

#include "host/process/instance_lock.h"

namespace {

std::atomic<int> g_closeRequested{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes it");

extern "C" void OnCloseSignal(int)
{
    g_closeRequested.store(1);
}

// One-shot: the handler falls back to the default action once it has run,
// until the request it made has been taken.
void ArmCloseSignals()
{
    struct sigaction action {};
    action.sa_handler = OnCloseSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool g_armed = false;

} // namespace

void HostInstallCloseSignals()
{
    g_armed = true;
    ArmCloseSignals();
}

bool HostTakeOutsideRequest(HostWindowMessage* message)
{
    if (g_closeRequested.exchange(0) != 0) {
        if (g_armed) {
            ArmCloseSignals();
        }
        *message = {HostMsg::Close, 0, 0};
        return true;
    }
    if (HostTakeRaiseRequest()) {
        *message = {HostMsg::Raise, 0, 0};
        return true;
    }
    return false;
}
