#include "game/main/cglobal.h"
#include "game/scenario/cscript.h"

int CScript::GetFrontMemberNum() const
{
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        if (g_pGlobal->m_SaveData.m_Party[i] < CSSaveData::kCharacters) {
            ++count;
        }
    }
    return count;
}
