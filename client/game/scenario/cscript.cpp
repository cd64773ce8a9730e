/*
 * Brings the script engine to its starting state and empties it again at shutdown. Init binds the
 * global object's parts before it clears scripts, tables and model ids, so g_pGlobal must already
 * be set.
 */
#include "game/scenario/cscript.h"

#include <algorithm>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

int CScript::Init()
{
    BindGlobal();
    ClearParty(0, 1);
    ClearScript();
    m_dwEntry = 0;
    // With a null table GetLookPointCount answers 0, whatever m_nLookPoints holds.
    m_pLookPoints = nullptr;
    m_nLastFileId = -1;
    m_nPrevEntryNo = -1;
    m_nResult = 0;
    m_cRunMode = 0;
    m_nTransition = 0;
    m_btScriptsLoaded = 0;
    std::fill(std::begin(m_anModelId), std::end(m_anModelId), -1);
    ClearJumpTable(&m_ExitJump, this);
    ClearJumpTable(&m_ObjectJump, this);
    return 1;
}

void CScript::Release()
{
    ClearScript();
    ReleaseEntryTable();
}

void CScript::SaveChrLoad()
{
    DebugPrint("\n ------ SaveChrLoad ------\n\n");
    std::fill(std::begin(m_anModelId), std::end(m_anModelId), -1);
}

void CScript::BindGlobal()
{
    m_pGlobal = g_pGlobal;
    m_SaveData = &g_pGlobal->m_SaveData;
    m_pClock = &g_pGlobal->m_Clock;
    m_Window = &g_pGlobal->m_Window;
    m_TexMgr = &g_pGlobal->m_TexMgr;
    m_Se = &g_pGlobal->m_Se;
}
