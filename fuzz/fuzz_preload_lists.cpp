// The bytes as a map's ".pre" list (the first two bytes give its length) and
// ".dtm" list (the rest): loaded, then one look-ahead pass for each command
// of a small script at thread positions taken from the list, and a few ticks.
// Both lists are files of the harness's data root. Arena blocks left over
// abort the run. A ".pre" list the preloader takes is read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz_data_root.h"
#include "fuzz_input_read.h"
#include "game/scenario/cscript.h"
#include "game/scenario/script_thread.h"
#include "system/ccc.h"
#include "system/cfilepool.h"
#include "system/cpreloader.h"
#include "system/cpu.h"
#include "system/file_cache.h"
#include "system/file_system.h"
#include "system/pack_cache_link.h"

namespace {

// The cache and the pool are made once in Start and never deleted; each run empties them instead.
CCC* g_ccc = nullptr;
CFilePool* g_pool = nullptr;
CPreLoader g_preloader;
// This is the one thread the link hands to the preloader, so whatever the fuzz loop stores here is
// what the look-ahead sees.
ScriptThread g_thread;
// Header with an empty function table, then one of each command the
// preloader tells apart.
uint8_t g_script[] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                      0,    0,    0,    0,    0,    0,    0x55, 0x05, 0x44, 0x4A, 0x48, 0x0D, 0x22,
                      0x59, 0x5A, 0x5F, 0x0F, 0xCA, 0xBB, 0x08, 0xB8, 0x0B, 0x08, 0xD0, 0x07, 0x08};

// Returns a bool only so that a static local can hold it, which makes the setup run once per
// process.
bool Start()
{
    if (CPU::Init(64 * 1024 * 1024) != 1) {
        std::abort();
    }
    FileSystemInit();
    g_ccc = new CCC();
    g_ccc->Init();
    g_pool = new CFilePool();
    g_pool->Init();
    // The callbacks capture nothing and answer from globals or static storage, so they still work
    // after Start has returned.
    stPackCacheLink link;
    link.packCache = g_ccc;
    link.filePool = g_pool;
    link.packMode = [] { return 0xF5Au; };
    // The static buffer is shared by all calls, so a returned path holds only until the next one;
    // longer names are cut at 255 characters.
    link.makeDataPath = [](const char* name) {
        static char path[256];
        std::snprintf(path, sizeof(path), "data/%s", name);
        return static_cast<const char*>(path);
    };
    link.makeScnFileName = [](uint32_t, char* out) {
        std::strcpy(out, "m3000");
        return out;
    };
    link.readThread = [](const ScriptThread* t, stPreloadThread* out) { CopyThreadOut(*t, out); };
    link.writeThread = &CopyThreadIn;
    link.sceneThread = []() -> const ScriptThread* { return &g_thread; };
    // Writes at most one entry, and none when the caller has no room, so the count returned
    // matches what was stored.
    link.listThreads = [](const ScriptThread** out, int capacity) {
        if (capacity > 0) {
            out[0] = &g_thread;
        }
        return capacity > 0 ? 1 : 0;
    };
    // Both outputs are filled for any slot, but only slot 0 is reported as having code.
    link.scriptCode = [](int slot, const uint8_t** code, uint32_t* size) {
        *code = g_script;
        *size = sizeof(g_script);
        return slot == 0;
    };
    link.eventNo = [](int, int function) { return static_cast<uint16_t>(function + 1); };
    link.functionAt = [](int, uint32_t) { return 0; };
    link.commandOf = &CScript::CommandOf;
    link.currentMap = [] { return 0x21530000u; };
    SetPackCacheLink(link);
    g_preloader.Init();
    return true;
}

// Reads little-endian from offset `at`; bytes past the end count as zero, so any offset is
// allowed. With three bytes left, the top byte is 0.
uint32_t Word(const uint8_t* data, size_t size, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && at + i < size; ++i) {
        v |= static_cast<uint32_t>(data[at + i]) << (8 * i);
    }
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzDataRoot root;
    static bool started = Start();
    (void)started;
    if (size < 2) {
        return 0;
    }
    // The length is little-endian and clamped to what follows it. Ten bytes starting 05 00 give
    // the first list 5 bytes and the second 3; starting FF FF they give 8 and 0.
    size_t preSize = static_cast<size_t>(data[0] | (data[1] << 8));
    preSize = preSize < size - 2 ? preSize : size - 2;
    root.Write("cclm/map4/m3000.pre", data + 2, preSize);
    root.Write("cclm/map4/m3000.dtm", data + 2 + preSize, size - 2 - preSize);
    // Counted after the setup and before the first load, so that only blocks this input leaves
    // behind show up in the comparison at the end.
    int32_t blocks = CPU::sm_totalcount;
    LoadToFileCache("data/cclm/map4/m3000.pre", 0);
    // A refused list only leaves the input unmarked; the passes below run either way.
    MarkFuzzInputRead(g_preloader.LoadPreLoadMap(0x21530000));
    // The header takes 84 bytes, so this starts at the first command. It moves on by single bytes,
    // so operand bytes are tried as commands too.
    for (uint32_t pc = 84; pc < sizeof(g_script); ++pc) {
        g_thread = ScriptThread{};
        g_thread.m_bActive = 1;
        g_thread.m_bLookAhead = 1;
        g_thread.m_dwPc = pc;
        // Depth stays within 0 to 3, and the same index picks the entries filled below. At pc 84
        // it is 0, with the time from input offset 84 and the positions from 88 and 92; an input
        // of 84 bytes or fewer leaves them all zero.
        g_thread.m_btDepth = static_cast<uint8_t>(pc & 3);
        g_thread.m_anTime[pc & 3] = static_cast<int32_t>(Word(data, size, pc));
        g_thread.m_awFacePos[pc & 3] = static_cast<uint16_t>(Word(data, size, pc + 4));
        g_thread.m_awEventPos[pc & 3] = static_cast<uint16_t>(Word(data, size, pc + 8));
        g_preloader.CheckProcess(&g_thread);
    }
    for (int i = 0; i < 8; ++i) {
        g_preloader.Update(nullptr);
    }
    // The remainder is taken unsigned, before the cast, so the first argument is 0 to 191 and
    // never negative.
    g_preloader.SetEvFinishTimer(static_cast<int>(Word(data, size, 2) % 192), 300);
    // The preloader, cache and pool outlive the input, so all four must be emptied before the
    // block count is compared.
    g_preloader.ReleaseTables();
    g_ccc->ClearBlocking();
    g_pool->Clear();
    ClearFileCache();
    if (CPU::sm_totalcount != blocks) {
        std::abort();
    }
    return 0;
}
