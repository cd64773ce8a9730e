/*
 * Loads and releases the debug font's texture; without a linked CGlobal neither touches the
 * texture manager.
 */
#include "game/main/cglobal.h"

void CDebug::LoadAsciiFont()
{
    if (m_pGlobal == nullptr) {
        return;
    }
    CGlobal& g = *m_pGlobal;
    m_nAsciiFontTex =
        static_cast<int16_t>(g.m_TexMgr.Load(g.m_Window.MakeDataPath("system/ascii.itp"), 0, 0, 0,
                                             0, 0));
}

void CDebug::ReleaseAsciiFont()
{
    if (m_pGlobal != nullptr) {
        m_pGlobal->m_TexMgr.Release(m_nAsciiFontTex, 1);
    }
    // Forgets the slot, so it is not released twice.
    m_nAsciiFontTex = -1;
}
