/*
 * Asks the user a question and holds the caller until there is an answer. HostMessageBox shows the
 * box through the installed shower or, without one, through SDL, then polls it in turn with the
 * outside quit request. With neither a shower nor a display it logs the text and answers the
 * default at once. The SDL box and its detached thread share one state, guarded by a mutex.
 */
#include "host/window/message_box.h"

#include <SDL.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/process/outside_requests.h"
#include "host/system/debug_output.h"

namespace {

// How often the wait looks at the outside requests while the box stands.
constexpr int kPollMs = 20;

bool EnvIs(const char* name, const char* value)
{
    const char* current = std::getenv(name);
    return current != nullptr && std::strcmp(current, value) == 0;
}

bool EnvSet(const char* name)
{
    const char* current = std::getenv(name);
    return current != nullptr && *current != '\0';
}

// Return is bound to the default result and Escape to Cancel or No. For YesNo with the default
// kHostIdYes, Return answers Yes and Escape answers No; an Ok box binds no Escape.
std::vector<SDL_MessageBoxButtonData> ButtonsFor(HostMessageBoxButtons buttons, int defaultResult)
{
    std::vector<SDL_MessageBoxButtonData> list;
    auto add = [&](int id, const char* label) {
        Uint32 flags = 0;
        if (id == defaultResult) {
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (id == kHostIdCancel || id == kHostIdNo) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        list.push_back({flags, id, label});
    };
    switch (buttons) {
    case HostMessageBoxButtons::Ok:
        add(kHostIdOk, "OK");
        break;
    case HostMessageBoxButtons::OkCancel:
        add(kHostIdOk, "OK");
        add(kHostIdCancel, "Cancel");
        break;
    case HostMessageBoxButtons::YesNo:
        add(kHostIdYes, "Yes");
        add(kHostIdNo, "No");
        break;
    case HostMessageBoxButtons::RetryCancel:
        add(kHostIdRetry, "Retry");
        add(kHostIdCancel, "Cancel");
        break;
    }
    return list;
}

// SDL's box holds its caller until it is answered: it is shown on a thread
// of its own, and the game's thread only waits for the answer. On X11 and
// Wayland SDL shows the box in a child process of that thread; taking the box
// away ends the child, after which SDL's call returns without an answer.
class SdlShownBox final : public HostShownBox {
public:
    // The default result is stored as the answer before the thread starts; Show marks the matching
    // button with it and overwrites it only when a button is chosen.
    explicit SdlShownBox(const HostBoxRequest& request) : m_state(std::make_shared<State>())
    {
        m_state->title = request.title;
        m_state->text = request.text;
        m_state->buttons = request.buttons;
        m_state->answer = request.defaultResult;
        // The thread owns the state with this box: a box that cannot be
        // ended in time is left to it.
        std::thread([state = m_state] { state->Show(); }).detach();
    }
    ~SdlShownBox() override { Dismiss(); }

    bool Answered(int waitMs, int* answer) override
    {
        std::unique_lock lock(m_state->mutex);
        // The condition is tested under the lock before waiting, so an answer that came earlier is
        // seen at once; a timeout leaves the caller's value untouched.
        if (!m_state->changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                                       [&] { return m_state->done; })) {
            return false;
        }
        *answer = m_state->answer;
        return true;
    }

    // Returns at once when the box is already answered, so the destructor may call it again.
    // Otherwise the two waits limit it to about 1.5 seconds.
    void Dismiss() override
    {
        std::unique_lock lock(m_state->mutex);
        if (m_state->done) {
            return;
        }
        // The children are found by the thread's id, which is 0 until the thread runs. If it is
        // still 0 after this wait, the list is empty and nothing is killed.
        m_state->changed.wait_for(lock, kStartWait, [&] { return m_state->thread != 0; });
        for (const pid_t child : Children(m_state->thread)) {
            kill(child, SIGKILL);
        }
        // The wait releases the lock, which Show needs in order to set done; holding it would
        // stall the thread.
        m_state->changed.wait_for(lock, kEndWait, [&] { return m_state->done; });
    }

private:
    static constexpr auto kStartWait = std::chrono::milliseconds(500);
    static constexpr auto kEndWait = std::chrono::milliseconds(1000);

    // Lives until both the box and the thread have let go of it. The title and text are set before
    // the thread starts and then only read, so SDL may use their pointers without the lock.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::string title;
        std::string text;
        HostMessageBoxButtons buttons = HostMessageBoxButtons::Ok;
        int answer = 0;
        pid_t thread = 0;
        bool done = false;

        void Show()
        {
            std::vector<SDL_MessageBoxButtonData> list;
            SDL_MessageBoxData data{};
            {
                std::lock_guard lock(mutex);
                // This is the kernel's thread id, not the pthread handle, because it names the
                // thread's directory under /proc.
                thread = static_cast<pid_t>(syscall(SYS_gettid));
                list = ButtonsFor(buttons, answer);
                data.flags = SDL_MESSAGEBOX_INFORMATION;
                data.title = title.c_str();
                data.message = text.c_str();
                data.numbuttons = static_cast<int>(list.size());
                data.buttons = list.data();
            }
            changed.notify_all();
            int chosen = -1;
            // A failed call, or one that ends with no button chosen, keeps the default result as
            // the answer.
            const bool shown = SDL_ShowMessageBox(&data, &chosen) == 0 && chosen >= 0;
            {
                std::lock_guard lock(mutex);
                if (shown) {
                    answer = chosen;
                }
                done = true;
            }
            changed.notify_all();
        }
    };

    // The processes thread `tid` of this process started.
    static std::vector<pid_t> Children(pid_t tid)
    {
        std::vector<pid_t> children;
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/%d/task/%d/children", static_cast<int>(getpid()),
                      static_cast<int>(tid));
        if (FILE* file = std::fopen(path, "r")) {
            int child = 0;
            while (std::fscanf(file, "%d", &child) == 1) {
                children.push_back(child);
            }
            std::fclose(file);
        }
        return children;
    }

    std::shared_ptr<State> m_state;
};

std::unique_ptr<HostShownBox> ShowSdlBox(const HostBoxRequest& request)
{
    return std::make_unique<SdlShownBox>(request);
}

HostBoxShower g_shower = nullptr;

} // namespace

bool HostHasDisplay()
{
    // These SDL drivers show nothing a user could answer, so they count as no display even when
    // DISPLAY is set.
    if (EnvIs("SDL_VIDEODRIVER", "offscreen") || EnvIs("SDL_VIDEODRIVER", "dummy")) {
        return false;
    }
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

void HostSetBoxShower(HostBoxShower shower)
{
    g_shower = shower;
}

int HostMessageBox(const char* title, const char* text, HostMessageBoxButtons buttons,
                   int defaultResult)
{
    const HostBoxRequest request{title != nullptr ? title : "", text != nullptr ? text : "",
                                 buttons, defaultResult};
    if (g_shower == nullptr && !HostHasDisplay()) {
        char line[1024];
        std::snprintf(line, sizeof(line), "[%s] %s (answered %d, no display)", request.title,
                      request.text, defaultResult);
        HostDebugOutput(line);
        return defaultResult;
    }
    std::unique_ptr<HostShownBox> box =
        g_shower != nullptr ? g_shower(request) : ShowSdlBox(request);
    if (box == nullptr) {
        return defaultResult;
    }
    // Each round waits up to 20 ms for an answer and only then looks for a quit request, so an
    // answer already given wins over a quit.
    for (;;) {
        int answer = defaultResult;
        if (box->Answered(kPollMs, &answer)) {
            return answer;
        }
        if (HostOutsideQuitPending()) {
            box->Dismiss();
            char line[1024];
            std::snprintf(line, sizeof(line),
                          "[%s] taken away: the game is asked to end (answered %d)", request.title,
                          defaultResult);
            HostDebugOutput(line);
            return defaultResult;
        }
    }
}
