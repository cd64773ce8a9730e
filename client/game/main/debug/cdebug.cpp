#include "game/main/debug/cdebug.h"

#include "system/debug_print.h"

void CDebug::Init()
{
    DebugPrint("CDebug::Init: no debug layer yet\n");
}

void CDebug::LoadRegistry()
{
    DebugPrint("CDebug::LoadRegistry: no debug layer yet, no switches read\n");
}

void CDebug::SaveRegistry()
{
    DebugPrint("CDebug::SaveRegistry: no debug layer yet, no switches written\n");
}

void CDebug::LoadAsciiFont()
{
    DebugPrint("CDebug::LoadAsciiFont: no debug layer yet, no font loaded\n");
}

void CDebug::ReleaseAsciiFont()
{
    DebugPrint("CDebug::ReleaseAsciiFont: no debug layer yet, no font to release\n");
}

void CDebug::AddMessage(const char* text, int32_t level)
{
    (void)text;
    (void)level;
}

void CDebug::DumpFile(const char* name, int32_t flag)
{
    (void)name;
    (void)flag;
}

void CDebug::Update(int32_t loading)
{
    (void)loading;
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CDebug::Update: no debug layer yet, nothing drawn\n");
}

void CDebug::KeyCheats()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CDebug::KeyCheats: no debug layer yet, no debug keys\n");
}

bool CDebug::SelectMonster(uint8_t*)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CDebug::SelectMonster: no monster picker; the battle keeps its "
                               "own enemies\n");
    return false;
}

void CDebug::ReleaseModelViewer()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CDebug::ReleaseModelViewer: no debug viewers yet\n");
}

void CDebug::ReleaseEffectViewer()
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CDebug::ReleaseEffectViewer: no debug viewers yet\n");
}

void CDebug::UpdatePeak()
{
    if (m_nFrameCount > m_nPeakCount) {
        m_nPeakCount = m_nFrameCount;
        m_nPeakHold = kPeakHoldFrames;
    }
    m_nFrameCount = 0;
}
