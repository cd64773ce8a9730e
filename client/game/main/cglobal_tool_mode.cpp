// The developer tool mode: the pack tool runs scripts and battle command
// handlers without a scene, so the shell sets up only what they read.
#include <string>

#include "game/main/cglobal.h"

namespace {

constexpr int kToolEffectVolume = 6;

} // namespace

int CGlobal::InitToolMode()
{
    m_Window.SetDataRoot(m_szRoot);
    m_Script.Init();
    m_ItemProc.Init(m_Window);
    std::string root = m_szRoot;
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    m_Se.Init(&m_SoundArc, &m_SoundWords, root.c_str(), "se/", kToolEffectVolume);

    m_bMainMessageBusy = 0;
    m_MainMessage.m_ = nullptr;
    m_MainMessage.CRedraw::Init(&m_Window);
    m_MainMessage.m_nShownValue = 0;
    InitScriptMenus();
    return 0;
}

void CGlobal::ReleaseToolMode()
{
    m_Se.Release();
    m_ItemProc.Release();
    m_Script.Release();
}
