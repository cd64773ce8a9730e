#include "game/main/game_pack_link.h"

#include "game/main/cglobal.h"
#include "game/main/loading_screen.h"

stPackCacheLink GamePackCacheLink()
{
    stPackCacheLink link;
    link.packCache = &g_pGlobal->m_CCC;
    link.filePool = &g_pGlobal->m_FilePool;
    link.packMode = [] { return g_pGlobal->m_dwPackMode; };
    link.now = [] { return g_pGlobal->m_Clock.m_dwTotal; };
    link.makeDataPath = [](const char* name) { return g_pGlobal->m_Window.MakeDataPath(name); };
    link.makeScnFileName = &CScript::MakeScnFileName;
    link.loadingIdle = [] { return g_bLoadingOff != 0 && g_bCompactAllowed != 0; };
    link.isDrawLocked = [] { return g_pGlobal->m_Window.IsDrawLocked(); };
    link.drawListId = [] { return g_pGlobal->m_Window.GetDrawListId(); };
    link.setGuState = [](int32_t kind) { g_pGlobal->m_Window.SetGuState(kind, 0, 0); };
    link.clearListSubmitted = [](int n) {
        (n == 0 ? g_pGlobal->m_bList0Submitted : g_pGlobal->m_bList1Submitted) = 0;
    };
    link.openDrawList = [](int n) { g_pGlobal->OpenDrawList(n); };
    link.closeDrawList = [](int n) { g_pGlobal->CloseDrawList(n); };
    link.preMemMove = &CEffectMngr::PreMemMove;
    link.postMemMove = &CEffectMngr::PostMemMove;
    link.seFileName = [](int n, char* out, size_t size) {
        stSeEntry entry{};
        return g_pGlobal->m_Se.MakeFileName(n, out, size, &entry);
    };
    link.bootMedium = [] { return g_pGlobal->m_Window.m_bootMedium; };
    return link;
}
