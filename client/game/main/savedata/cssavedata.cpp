#include "game/main/savedata/cssavedata.h"

#include "system/debug_print.h"

ChrWork* CSSaveData::GetChrWork(int32_t n)
{
    if (m_ChrWork == nullptr || n < 0 || n >= m_ChrWorkNum) {
        DebugPrint("GetChrWork %d over defined chr num %d\n", n, m_ChrWorkNum);
        return nullptr;
    }
    return &m_ChrWork[n];
}
