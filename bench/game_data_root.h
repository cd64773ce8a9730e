#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "game/main/cglobal.h"
#include "gl_play_root.h"
#include "system/file_cache.h"
#include "system/file_system.h"

// The play command's sample data root with `extra` files over it on the
// OpenGL device (GlPlayRoot), the file layer and the resident sheets, the
// game data started as the run starts it, a new game's party (characters
// 0-3) and the item rules loaded. Skips the benchmark with the reason when
// a step fails; releases the item rules and the file layer at its end.
class GameDataRoot {
public:
    bool Start(benchmark::State& state,
               const std::vector<std::pair<std::string, std::string>>& extra)
    {
        if (!m_root.Start(state, extra)) {
            return false;
        }
        FileSystemInit();
        m_files = true;
        CGlobal& g = *g_pGlobal;
        g.m_Window.SetUserDir(m_root.m_temp.m_userDir.c_str());
        g.m_nTexLoading = -1;
        g.LoadResidentSheets();
        if (g.InitGameData() != 1) {
            state.SkipWithError("the game data did not start");
            return false;
        }
        g.ResetForNewGame();
        g.m_ItemProc.Init(g.m_Window);
        return true;
    }
    ~GameDataRoot()
    {
        if (g_pGlobal != nullptr) {
            g_pGlobal->m_ItemProc.Release();
        }
        if (m_files) {
            ClearFileCache();
            FileBuffersRelease();
        }
    }

private:
    bool m_files = false;
    GlPlayRoot m_root; // released before the file layer's buffers
};
