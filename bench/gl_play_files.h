#pragma once

#include <benchmark/benchmark.h>

#include "game/main/cglobal.h"
#include "gl_play_root.h"
#include "system/file_cache.h"
#include "system/file_system.h"

// The play command's root on the OpenGL device (GlPlayRoot) with the game's
// file layer started, the user folder in the temp root and no texture load
// under way, as the game's run leaves them before its first scene. The file
// layer's cache and buffers are let go before the root.
class GlPlayFiles {
public:
    bool Start(benchmark::State& state)
    {
        if (!m_root.Start(state)) {
            return false;
        }
        FileSystemInit();
        m_files = true;
        g_pGlobal->m_Window.SetUserDir(m_root.m_temp.m_userDir.c_str());
        g_pGlobal->m_nTexLoading = -1;
        return true;
    }
    ~GlPlayFiles()
    {
        if (m_files) {
            ClearFileCache();
            FileBuffersRelease();
        }
    }

private:
    bool m_files = false;
    GlPlayRoot m_root;
};
