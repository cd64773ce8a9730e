#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/field/ccamera.h"

namespace {

// Posts a formatted line to the debug message list.
void DebugMessage(CGlobal* global, const char* format, const char* text)
{
    if (global == nullptr) {
        return;
    }
    char line[160];
    std::snprintf(line, sizeof(line), format, text);
    global->m_Debug.AddMessage(line, 1);
}

} // namespace

void CCamera::LookingTgt_Add(uint16_t key, const char* name, float size)
{
    if (m_nLookTargets >= kLookTargets) {
        return;
    }
    if (name == nullptr) {
        name = "";
    }
    if (std::strlen(name) >= LookTarget::kNameBytes) {
        DebugMessage(m_pGlobal, "LookingTgt_Add : 名前長すぎ \"%s\"\n\n\n", name);
        return;
    }
    for (int i = 0; i < m_nLookTargets; ++i) {
        if (m_aLookTarget[i].m_wKey == key) {
            return;
        }
    }
    LookTarget& t = m_aLookTarget[m_nLookTargets];
    t = LookTarget{};
    t.m_wKey = key;
    std::strcpy(t.m_szName, name);
    t.m_fSize = size;
    LookingTgt_Rebuild(m_nLookTargets);
    ++m_nLookTargets;
}

void CCamera::LookingTgt_Remove(uint16_t key)
{
    if (key == kNoKey) {
        return;
    }
    for (int i = 0; i < m_nLookTargets; ++i) {
        if (m_aLookTarget[i].m_wKey != key) {
            continue;
        }
        for (int j = i + 1; j < m_nLookTargets; ++j) {
            m_aLookTarget[j - 1] = m_aLookTarget[j];
        }
        --m_nLookTargets;
        m_aLookTarget[m_nLookTargets] = LookTarget{};
        return;
    }
}

void CCamera::LookingTgt_Clear()
{
    ClearFollowChr();
    m_nLookTargets = 0;
    for (LookTarget& t : m_aLookTarget) {
        t = LookTarget{};
    }
}

void CCamera::LookingTgt_Rebuild(int32_t index)
{
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? kLookTargets - 1 : index;
    if (first >= kLookTargets || last >= kLookTargets) {
        return;
    }
    const CBattle* battle = m_pGlobal != nullptr ? m_pGlobal->m_pBattle : nullptr;
    for (int i = first; i <= last; ++i) {
        LookTarget& t = m_aLookTarget[i];
        if (battle == nullptr || t.m_wKey >= CBattle::kActors || t.m_szName[0] == '\0') {
            continue;
        }
        const BtChrObj* body = battle->m_aChrWork[t.m_wKey].m_pBody;
        if (body == nullptr || body->m_pModelRoot == nullptr) {
            continue;
        }
        t.m_pNode = CGlobal::FindNodeWithPrefix(body->m_pModelRoot, t.m_szName, "Frame");
        if (t.m_pNode == nullptr) {
            DebugMessage(m_pGlobal, "LookingTgt_Rebuild : \"%s\" is not found.\n", t.m_szName);
        }
    }
}
