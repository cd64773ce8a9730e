#include "game/main/battle/cbattle.h"

#include <iterator>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr uint16_t kEmptySlot = 0x8000;
constexpr uint16_t kFlaggedMember = 0x2000;
constexpr uint16_t kPagesAlways = 0x80 | 0x100 | 0x200 | 0x400;
constexpr int16_t kTutorialCP = 98;
constexpr int kActingParty = 4;
// Kind 4's turn order: the party first, then the enemies in slots 8-13.
constexpr int32_t kPartyAT[kActingParty] = {0, 1, 2, 3};
constexpr int kFirstEnemy = 8;
constexpr int32_t kEnemyAT[] = {10, 11, 12, 13, 13, 13};

} // namespace

void CBattle::SetTutorialPages()
{
    uint16_t pages = kPagesAlways;
    switch (m_nTutorialKind) {
    case 2:
        pages |= 0x1 | 0x2 | 0x4;
        break;
    case 3:
        pages |= 0x8;
        break;
    case 4:
        for (int i = 0; i < kActingParty; ++i) {
            m_aChrWork[i].m_nAT = kPartyAT[i];
        }
        for (int i = 0; i < static_cast<int>(std::size(kEnemyAT)); ++i) {
            m_aChrWork[kFirstEnemy + i].m_nAT = kEnemyAT[i];
        }
        pages |= 0x10;
        break;
    case 5:
        for (int i = 0; i < kActingParty; ++i) {
            if (!(m_aChrWork[i].m_wFlags & kEmptySlot)) {
                AddCP(&m_aChrWork[i], kTutorialCP - m_aChrWork[i].m_Status.m_wCP);
            }
        }
        pages |= 0x20;
        break;
    default:
        break;
    }
    const uint16_t shown = m_pGlobal != nullptr ? m_pGlobal->m_wTutorialShown : 0;
    if (!(shown & kTutorialFlaggedMember) && CountFlaggedPartyMembers(1) > 0) {
        pages |= kTutorialFlaggedMember;
    }
    m_wTutorialPages = pages;
}

int32_t CBattle::CountFlaggedPartyMembers(int32_t mode) const
{
    int32_t count = 0;
    for (int i = 0; i < kPartySlots; ++i) {
        const BtChrWork& actor = m_aChrWork[i];
        if ((actor.m_wFlags & kFlaggedMember) &&
            (mode != 1 || static_cast<int16_t>(actor.m_wFlags2) >= 0)) {
            ++count;
        }
    }
    return count;
}

bool CBattle::IsTutorialStep(uint16_t page) const
{
    const uint16_t shown = m_pGlobal != nullptr ? m_pGlobal->m_wTutorialShown : 0;
    return (m_wTutorialPages & page) != 0 && (shown & page) == 0;
}
