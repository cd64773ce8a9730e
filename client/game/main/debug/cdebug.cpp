#include "game/main/debug/cdebug.h"

#include "game/main/debug/debug_print.h"

void CDebug::Init()
{
    DebugPrint("CDebug::Init: no debug layer yet\n");
}

void CDebug::LoadRegistry()
{
    DebugPrint("CDebug::LoadRegistry: no debug layer yet, no switches read\n");
}

void CDebug::AddMessage(const char* text, int32_t level)
{
    (void)text;
    (void)level;
}

void CDebug::UpdatePeak()
{
    if (m_nFrameCount > m_nPeakCount) {
        m_nPeakCount = m_nFrameCount;
        m_nPeakHold = kPeakHoldFrames;
    }
    m_nFrameCount = 0;
}
