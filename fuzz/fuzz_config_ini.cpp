// "config.ini" as the settings read it: whatever the text, the window size
// stays within the screen and the volume levels within 0-9.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_temp_file.h"
#include "system/cconfig.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The headless screen: 1920 x 1080.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = FuzzTempPath("fuzz-config-ini");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CConfig config;
    config.LoadFrom(path);
    if (config.m_windowWidth > 1920 || config.m_windowHeight > 1080 || config.m_windowWidth == 0 ||
        config.m_windowHeight == 0 || config.m_bgmVolume > 9 || config.m_seVolume > 9 ||
        config.m_curBgmVolume > 9 || config.m_curSeVolume > 9) {
        std::abort();
    }
    return 0;
}
