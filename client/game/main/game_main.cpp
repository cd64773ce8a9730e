#include "game/main/game_main.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/main/cglobal.h"
#include "system/debug_print.h"
#include "game/main/window_icon.h"
#include "host/fs/host_path.h"
#include "host/process/instance_lock.h"
#include "host/process/outside_requests.h"
#include "system/cpu.h"
#include "system/file_system.h"
#include "tools/pack_tool.h"

namespace {

constexpr const char* kWindowClass = "Varnel";
constexpr const char* kWindowTitle = "Varnel";

bool Contains(const std::string& line, const char* word)
{
    return line.find(word) != std::string::npos;
}

// A whole argument as an unsigned 32-bit number in `base`.
bool ParseWord(const char* text, int base, uint32_t* value)
{
    if (text == nullptr || !std::isxdigit(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(text, &end, base);
    if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull) {
        return false;
    }
    *value = static_cast<uint32_t>(parsed);
    return true;
}

// The mode of "/MAKEPACK": the decimal digits the argument starts with, 0
// when it starts with none ("0x10" reads 0, "-1" reads 0). False for a
// number past 32 bits signed.
bool ParseToolMode(const char* text, int32_t* mode)
{
    int64_t value = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > INT32_MAX) {
            return false;
        }
    }
    *mode = static_cast<int32_t>(value);
    return true;
}

// Copies arguments first.. (at most three, each only when given) into the
// tool's texts; an argument that does not fit is refused.
bool TakeToolTexts(int argc, const char* const* argv, int first)
{
    for (int k = 0; k < 3 && first + k < argc; ++k) {
        const char* text = argv[first + k];
        if (std::strlen(text) >= static_cast<size_t>(kToolArgLength)) {
            DebugPrint("Command line: tool argument %d is over %d characters\n", first + k,
                       kToolArgLength - 1);
            return false;
        }
        std::strcpy(g_aszToolArg[k], text);
    }
    return true;
}

// What stops the program before anything starts is said on the terminal
// and in a box.
void ReportCannotStart(const std::string& text)
{
    DebugPrint("%s\n", text.c_str());
    CKernel::MessageBox(kWindowTitle, text.c_str(), HostMessageBoxButtons::Ok, kHostIdOk);
}

// Saves, the settings the game writes and the single-instance guard all live
// in the user folder: a folder that cannot be used stops the program before
// anything starts.
bool UserDirUsable()
{
    std::string dir = HostUserDir();
    std::string problem;
    if (HostCheckUserDir(dir, &problem)) {
        return true;
    }
    ReportCannotStart("The user folder " + dir + " cannot be used: " + problem +
                      ".\nSet VARNEL_USER_DIR to a folder that can be written.");
    return false;
}

// Without its data the game would open a window that shows nothing for
// ever: it stops before anything starts.
bool DataUsable()
{
    std::string problem;
    if (CGlobal::DataUsable(&problem)) {
        return true;
    }
    ReportCannotStart(problem +
                      ".\nStart the game in the folder whose data folder holds the game's data.");
    return false;
}

int Play(CGlobal& global, int argc, char** argv)
{
    HostWindow* host = global.m_Window.GetHwnd();
    if (host != nullptr) {
        static uint32_t s_icon[kWindowIconSize * kWindowIconSize];
        MakeWindowIcon(s_icon);
        host->SetIcon(s_icon, kWindowIconSize, kWindowIconSize);
    }
    global.m_dwPackMode = 0;
    if (host != nullptr && host->IsKeyHeld(HostKey::RightShift)) {
        global.m_dwPackMode = 1;
    }
    DebugPrint("\n\n\n");
    DebugPrint("ModuleMemory = %p\n", static_cast<void*>(&global));

    switch (ReadCommandLine(argc, argv, &global.m_dwPackMode)) {
    case CommandLine::End:
        return 0;
    case CommandLine::Error:
        return 2;
    case CommandLine::Play:
        break;
    }
    return global.Run();
}

} // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv, uint32_t* packMode)
{
    if (argc <= 1) {
        return CommandLine::Play;
    }
    std::string line;
    for (int i = 1; i < argc; ++i) {
        line += i > 1 ? " " : "";
        line += argv[i];
    }
    if (Contains(line, "/USEPACK")) {
        uint32_t value = 0;
        if (argc < 3 || !ParseWord(argv[2], 16, &value)) {
            DebugPrint("Command line: /USEPACK needs the pack-mode word in hexadecimal\n");
            return CommandLine::Error;
        }
        *packMode = value;
        return CommandLine::Play;
    }
    if (Contains(line, "/MAKEPACKTEXT")) {
        return TakeToolTexts(argc, argv, 2) ? CommandLine::Play : CommandLine::Error;
    }
    if (Contains(line, "/MAKEPACK")) {
        int32_t mode = 0;
        if (argc >= 3 && !ParseToolMode(argv[2], &mode)) {
            DebugPrint("Command line: the /MAKEPACK mode %s is too large\n", argv[2]);
            return CommandLine::Error;
        }
        g_nToolMode = mode;
        return TakeToolTexts(argc, argv, 3) ? CommandLine::Play : CommandLine::Error;
    }
    DebugPrint("Command line: \"%s\" is not understood (the switches are /USEPACK, "
               "/MAKEPACKTEXT and /MAKEPACK); the game ends\n",
               line.c_str());
    return CommandLine::End;
}

int GameMain(int argc, char** argv)
{
    std::printf("ModuleSize = %d\n", static_cast<int>(sizeof(CGlobal)));
    std::fflush(stdout);
    HostInstallEndSignals();
    if (!UserDirUsable() || !DataUsable()) {
        return 1;
    }
    if (HostClaimInstance(kWindowClass, kWindowTitle) == HostInstance::Second) {
        return 0;
    }

    int code = 1;
    if (CPU::Init() != 1) {
        DebugPrint("The core could not start (no memory for the arena)\n");
        HostReleaseInstance();
        return code;
    }
    FileSystemInit();
    CGlobal* global = NewGlobal();
    if (global == nullptr) {
        DebugPrint("The global object could not be allocated\n");
    } else if (global->Init() != 0) {
        code = Play(*global, argc, argv);
    }
    DeleteGlobal();

    DebugPrint("Shutdown: file system and core\n");
    FileBuffersRelease();
    CPU::End();
    HostReleaseInstance();
    return code;
}
