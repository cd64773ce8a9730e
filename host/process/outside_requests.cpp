/*
 * Turns termination signals and the raise requests of later starts into window messages; the
 * signal handler only sets an atomic flag, which HostTakeOutsideRequest clears before it arms the
 * handlers again.
 */
#include "host/process/outside_requests.h"

#include <signal.h>

#include <atomic>

#include "host/process/instance_lock.h"

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_quitRequested{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler writes it");

extern "C" void OnEndSignal(int)
{
    g_quitRequested.store(1);
}

// One-shot: the handler falls back to the default action once it has run,
// until the request it made has been taken.
void ArmEndSignals()
{
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndSignals) {
        sigaction(signal, &action, nullptr);
    }
}

bool g_armed = false;

} // namespace

void HostInstallEndSignals()
{
    g_armed = true;
    ArmEndSignals();
}

bool HostOutsideQuitPending()
{
    return g_quitRequested.load() != 0;
}

bool HostTakeOutsideRequest(HostWindowMessage* message)
{
    // Quit is handed out before Raise. The flag holds no count, so SIGTERM followed by SIGINT
    // before this call gives a single Quit.
    if (g_quitRequested.exchange(0) != 0) {
        if (g_armed) {
            ArmEndSignals();
        }
        *message = {HostMsg::Quit, 0, 0};
        return true;
    }
    if (HostTakeRaiseRequest()) {
        *message = {HostMsg::Raise, 0, 0};
        return true;
    }
    return false;
}
