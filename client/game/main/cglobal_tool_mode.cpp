// The developer tool mode: the pack tool runs scripts and battle command
// handlers without a scene, so the shell sets up only what they read.
#include <string>

#include "game/main/cglobal.h"
#include "system/file_path_guard.h"
#include "tools/pack_tool.h"

namespace {

constexpr int kToolEffectVolume = 6;

} // namespace

int CGlobal::InitToolMode()
{
    // The tool's root folder, when given, is the data root: the tables the
    // engine loads and every file the tool reads lie under it.
    std::string root = m_szRoot;
    if (g_aszToolArg[0][0] != '\0') {
        root = g_aszToolArg[0];
        SetDataRootFolder(root.c_str());
    }
    m_Window.SetDataRoot(root.c_str());
    m_Script.Init();
    m_ItemProc.Init(m_Window);
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    m_Se.Init(&m_SoundArc, &m_SoundWords, root.c_str(), "se/", kToolEffectVolume);

    m_bMainMessageBusy = 0;
    m_MainMessage.m_ = nullptr;
    m_MainMessage.CRedraw::Init(&m_Window);
    m_MainMessage.m_nShownValue = 0;
    InitScriptMenus();
    g_pPackToolSe = &m_Se;
    return 0;
}

void CGlobal::ReleaseToolMode()
{
    g_pPackToolSe = nullptr;
    SetDataRootFolder(nullptr);
    m_Se.Release();
    m_ItemProc.Release();
    m_Script.Release();
}
