// "config.ini" as the settings read it, from the harness's data root:
// whatever the text, the window size stays within the screen and the volume
// levels within 0-9. A text that changes a setting from what a missing file
// gives is read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_data_root.h"
#include "fuzz_input_read.h"
#include "system/cconfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The headless screen: 1920 x 1080.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzDataRoot root;
    static const CConfig defaults = [] {
        CConfig config{};
        config.LoadFrom(root.Path() + "missing.ini");
        return config;
    }();
    const std::string path = root.Write("config.ini", data, size);

    CConfig config{};
    config.LoadFrom(path);
    if (config.m_windowWidth > 1920 || config.m_windowHeight > 1080 || config.m_windowWidth == 0 ||
        config.m_windowHeight == 0 || config.m_bgmVolume > 9 || config.m_seVolume > 9 ||
        config.m_curBgmVolume > 9 || config.m_curSeVolume > 9) {
        std::abort();
    }
    MarkFuzzInputRead(std::memcmp(&config, &defaults, sizeof(config)) != 0);
    return 0;
}
