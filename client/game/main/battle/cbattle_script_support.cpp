/*
 * Fills in an enemy's notebook entry when it is analyzed, tests an actor for two conditions
 * together, and stops the bars in the first row of m_aaDrawBar.
 */
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/notebook/cmonsnoteentry.h"

namespace {

constexpr uint8_t kShowsEveryElement = 0x1; // the actor's notebook flags byte
// Seven element bits; the basic set of 15 is the lowest four of them.
constexpr uint32_t kAllElements = 127;
constexpr uint32_t kBasicElements = 15;
constexpr int32_t kMonsterItems = 8;
constexpr uint8_t kInfoAll = 0x7F;
constexpr uint8_t kInfoElements = 0x80;
constexpr uint8_t kRecordNotebook = 1;

} // namespace

// Does nothing for an actor without a notebook entry.
void CBattle::AnalyzeEnemy(BtChrWork* actor)
{
    CMonsNoteEntry* entry = actor->m_pNoteEntry;
    if (entry == nullptr) {
        return;
    }
    const bool everyElement = (actor->m_abFileBytes[1] & kShowsEveryElement) != 0;
    AddMonsNoteDefeat(entry, everyElement ? kAllElements : kBasicElements);
    for (int32_t item = 0; item < kMonsterItems; ++item) {
        AddMonsNoteItem(actor->m_dwDataId, 0, item);
    }
    entry->m_byInfo |= kInfoAll;
    // Bit 0x80 is kept apart from the other seven, so the entry reaches 0xFF just when the actor's
    // flag byte allows every element.
    if (everyElement) {
        entry->m_byInfo |= kInfoElements;
    }
    if (m_pGlobal != nullptr) {
        m_pGlobal->CountRecordCondition(kRecordNotebook);
    }
}

bool CBattle::IsDefAdfDown(const BtChrWork* actor)
{
    return FindCondition(actor, kCondDefUp, -1) != nullptr &&
           FindCondition(actor, kCondAdfUp, -1) != nullptr;
}

void CBattle::StopBodyGauges()
{
    for (CBattleDrawBar& bar : m_aaDrawBar[0]) {
        bar.Stop();
    }
}
