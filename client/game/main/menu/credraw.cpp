#include "game/main/menu/credraw.h"

int CRedraw::Init(CWindow* context)
{
    m_pContext = context;
    m_bAutoRemove = 0;
    m_wSuppressed = 0;
    m_bPooled = 0;
    m_bFree = 0;
    return 1;
}
