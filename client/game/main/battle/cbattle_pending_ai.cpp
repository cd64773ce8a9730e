// Neighbours of the battle AI that belong to the battle's actions. Each logs
// once per battle what it leaves out and gives the least eager answer.
#include "game/main/battle/cbattle.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr uint8_t kKindAlways = 1;
constexpr uint8_t kKindTwoTurn = 9;
constexpr uint8_t kHistPrepared = 0x04;

// Kinds the condition test gives a chance; the others (0, 11, 12, 18,
// 22-24, 28-30 and above 33) never pass.
bool IsTestedKind(uint8_t kind)
{
    // A kind missing here gets chance 0 in TestThinkCondition, whatever rate its entry carries.
    return (kind >= 1 && kind <= 10) || (kind >= 13 && kind <= 17) || (kind >= 19 && kind <= 21) ||
           (kind >= 25 && kind <= 27) || (kind >= 31 && kind <= 33);
}

} // namespace

int32_t CBattle::TestThinkCondition(BtChrWork* actor, const BtAiEntry* entry)
{
    // Each of the four functions below owns one byte of this array, so a new one needs its own
    // index.
    if (m_abAiPendingLogged[0] == 0) {
        m_abAiPendingLogged[0] = 1;
        DebugPrint("CBattle::TestThinkCondition: the entry conditions are not built yet; only "
                   "their chance is rolled\n");
    }
    const uint8_t kind = entry->Kind();
    int32_t chance = IsTestedKind(kind) ? entry->Rate() : 0;
    if (kind == kKindAlways) {
        chance = 100;
    } else if (kind == kKindTwoTurn) {
        // The mark is read from history entry 1 but written to entry 0, so setting it does not
        // raise the chance in the same call. It is set before the roll and stays even if the roll
        // fails; until it is found in entry 1, the entry's own rate applies.
        if ((actor->m_abTurnHistory[1] & kHistPrepared) != 0) {
            chance = 100;
        } else {
            actor->m_abTurnHistory[0] |= kHistPrepared;
        }
    }
    // A chance of 30 passes on rolls below 30, and a chance of 0 fails on every roll from 0 up.
    if (CYr6Calc::RandN(100) >= chance) {
        return 0;
    }
    // Passing the roll is not enough by itself: the target check has the last word on whether the
    // entry is taken.
    return ThinkMagicTarget(actor, entry->ActionId(), entry);
}

int32_t CBattle::ThinkMagicTarget(BtChrWork*, uint16_t id, const BtAiEntry*)
{
    if (m_abAiPendingLogged[1] == 0) {
        m_abAiPendingLogged[1] = 1;
        DebugPrint("CBattle::ThinkMagicTarget(%u): the summoning checks are not built yet; "
                   "accepted\n",
                   id);
    }
    return 1;
}

int32_t CBattle::EnemyThinkRunway(BtChrWork* actor)
{
    if (m_abAiPendingLogged[2] == 0) {
        m_abAiPendingLogged[2] = 1;
        DebugPrint("CBattle::EnemyThinkRunway(%u): the escape test is not built yet; no escape\n",
                   actor->m_wNo);
    }
    // Zero tells the caller that the actor does not escape.
    return 0;
}

int32_t CBattle::PickRingCell(BtChrWork* actor)
{
    if (m_abAiPendingLogged[3] == 0) {
        m_abAiPendingLogged[3] = 1;
        DebugPrint("CBattle::PickRingCell(%u): the ring cells are not built yet; none\n",
                   actor->m_wNo);
    }
    return 0;
}
