/*
 * Gives a listed object its shared pointers and cleared list state before use; m_wStepped and
 * m_bCancelEnabled keep their values.
 */
#include "game/main/menu/credraw.h"

#include "game/main/cglobal.h"

int CRedraw::Init(CWindow* context)
{
    m_pContext = context;
    m_pGlobal = g_pGlobal;
    if (m_pGlobal != nullptr) {
        m_pTexMgr = &m_pGlobal->m_TexMgr;
        m_pSaveData = &m_pGlobal->m_SaveData;
        m_pPalette = m_pGlobal->m_aUiColour;
    }
    m_bAutoRemove = 0;
    m_wSuppressed = 0;
    m_bPooled = 0;
    m_bFree = 0;
    return 1;
}
