// Preloaded into a program by bench/startup_ratio.py: the first time the
// program swaps its OpenGL window, the probe writes the monotonic clock in
// nanoseconds to the file named by VARNEL_PROBE_FILE. Every swap is passed on
// to SDL unchanged.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

using SwapFunction = void (*)(SDL_Window*);

std::atomic<bool> g_reported{false};

void ReportFirstPresent()
{
    if (g_reported.exchange(true)) {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = std::getenv("VARNEL_PROBE_FILE");
    if (path == nullptr) {
        return;
    }
    char line[32];
    int length = std::snprintf(line, sizeof(line), "%lld\n",
                               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    if (::write(fd, line, static_cast<size_t>(length)) != length) {
        std::fputs("first_present_probe: the time could not be written\n", stderr);
    }
    ::close(fd);
}

} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    static const auto real = reinterpret_cast<SwapFunction>(::dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real != nullptr) {
        real(window);
    }
    ReportFirstPresent();
}
