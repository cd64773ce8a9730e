// The preloader's look-ahead for one script command (CheckProcess) on a
// function with 1,000 face and 300 event entries, against the 33 ms logic
// step: microseconds per command and how many commands fit in one step.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "support/preload_list_writer.h"
#include "system/ccc.h"
#include "system/cfilepool.h"
#include "system/cpreloader.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_path_guard.h"
#include "system/file_system.h"
#include "system/pack_cache_link.h"

namespace {

// Setup generates a script and a look-ahead list with matching addresses, writes the list under a
// temporary data root, installs the link callbacks and loads the map through the file cache. The
// benchmark then moves one thread's program counter through the function and starts over at its
// end. The script image and the cache objects are globals that live as long as the process, since
// the callbacks read them and later runs reuse them.
constexpr double kStepMs = 33.0;
constexpr int kFaces = 1000;
constexpr int kEvents = 300;
constexpr uint32_t kMap = 0x21530000;

CCC* g_ccc = nullptr;
CFilePool* g_pool = nullptr;
CPreLoader* g_preloader = nullptr;
ScriptThread g_thread;
ScriptImage g_script;

// The body runs once: g_preloader doubles as the done flag, so repeated benchmark runs share the
// same objects.
void Setup()
{
    if (g_preloader != nullptr) {
        return;
    }
    if (CPU::Init(64 * 1024 * 1024) != 1) {
        std::abort();
    }
    FileSystemInit();
    char root[] = "/tmp/bench-preload-XXXXXX";
    if (::mkdtemp(root) == nullptr) {
        std::abort();
    }
    SetDataRootFolder(root);
    const std::string folder = std::string(root) + "/cclm/map4";
    ::mkdir((std::string(root) + "/cclm").c_str(), 0755);
    ::mkdir(folder.c_str(), 0755);

    // One text command per face, a wait between them.
    std::string code;
    for (int i = 0; i < kFaces; ++i) {
        code += Op(CScript::Opcode::scp_text) + Op(CScript::Opcode::scp_wait_text_key);
    }
    g_script = WriteScript({code});
    const uint32_t start = g_script.starts[0];
    PreList list;
    list.faces.push_back({0, 0, {}});
    list.events.push_back({0, 0, {}});
    // A text and wait pair takes two addresses and 500 time units, so face 3 sits at start + 6
    // with time 1500.
    for (int i = 0; i < kFaces; ++i) {
        list.faces[0].entries.push_back(
            PreFace{static_cast<int16_t>(i), start + 2 * static_cast<uint32_t>(i),
                    500u * static_cast<uint32_t>(i)});
    }
    for (int i = 0; i < kEvents; ++i) {
        // Spreads the events over the 2000 addresses in rising order: event 1 gives 2000 / 300 =
        // 6, hence address start + 7 and time 1500, and event 299 gives 1993. Multiplying before
        // dividing keeps the rounding from adding up.
        const uint32_t at = 2 * static_cast<uint32_t>(i) * kFaces / kEvents;
        list.events[0].entries.push_back(PreEvent{500 * at / 2, start + at + 1, 1, 0, 1, 1, 0, 2});
    }
    const std::string pre = WritePreList(list);
    FILE* file = std::fopen((folder + "/m3000.pre").c_str(), "wb");
    if (file == nullptr || std::fwrite(pre.data(), 1, pre.size(), file) != pre.size() ||
        std::fclose(file) != 0) {
        std::abort();
    }

    g_ccc = new CCC();
    g_ccc->Init();
    g_pool = new CFilePool();
    g_pool->Init();
    stPackCacheLink link;
    link.packCache = g_ccc;
    link.filePool = g_pool;
    link.packMode = [] { return 0xF5Au; };
    link.makeDataPath = [](const char* name) {
        static char path[256];
        std::snprintf(path, sizeof(path), "data/%s", name);
        return static_cast<const char*>(path);
    };
    // Ignores the id and names the one list written above; out needs room for 6 bytes.
    link.makeScnFileName = [](uint32_t, char* out) {
        std::strcpy(out, "m3000");
        return out;
    };
    link.readThread = [](const ScriptThread* t, stPreloadThread* out) { CopyThreadOut(*t, out); };
    link.writeThread = &CopyThreadIn;
    // Hands out a pointer into g_script whatever the slot, so the image must stay unchanged while
    // the preloader is in use.
    link.scriptCode = [](int, const uint8_t** code, uint32_t* size) {
        *code = reinterpret_cast<const uint8_t*>(g_script.bytes.data());
        *size = static_cast<uint32_t>(g_script.bytes.size());
        return true;
    };
    link.commandOf = &CScript::CommandOf;
    link.currentMap = [] { return kMap; };
    SetPackCacheLink(link);
    g_preloader = new CPreLoader();
    g_preloader->Init();
    LoadToFileCache("data/cclm/map4/m3000.pre", 0);
    if (!g_preloader->LoadPreLoadMap(kMap)) {
        std::abort();
    }
}

void BM_CheckProcess(benchmark::State& state)
{
    Setup();
    g_thread = ScriptThread{};
    g_thread.m_bActive = 1;
    g_thread.m_bLookAhead = 1;
    g_thread.m_nFunction = 0;
    uint32_t step = 0;
    for (auto _ : state) {
        // Walk the function's commands, faces cued and dropped as it goes.
        const uint32_t command = step % (2 * kFaces);
        g_thread.m_dwPc = g_script.starts[0] + command;
        // After 2000 steps the walk is back at the first command, and the time and both list
        // positions return to zero so that each pass starts like the first.
        if (command == 0) {
            g_thread.m_anTime[0] = 0;
            g_thread.m_awFacePos[0] = 0;
            g_thread.m_awEventPos[0] = 0;
        }
        g_preloader->CheckProcess(&g_thread);
        // This runs inside the timed loop, so its cost is part of the time per command.
        g_preloader->Reset();
        ++step;
    }
    // Rate plus invert yields time over count: 1000 commands in 0.002 s give 0.001 / 0.002 = 0.5,
    // inverted to 2 us.
    state.counters["us_per_command"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1e-6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["commands_per_33ms"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kStepMs * 1e-3, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckProcess);

} // namespace
