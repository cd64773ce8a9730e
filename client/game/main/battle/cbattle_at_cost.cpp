/*
 * Works out what an action costs a unit in turn time and applies that cost to the unit's counter,
 * m_nAT. Raw costs are 16-bit fields of the action's record: bytes 12-13 for the drive time, bytes
 * 14-15 for the delay after the action, and 0 when there is no record. GetActionDelay picks one of
 * them by action kind, AddATDelay scales a cost by speed before adding it, and SubATCounter takes
 * time off unscaled.
 */
#include <algorithm>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "game/main/item/item_slots.h"
#include "system/le_bytes.h"

namespace {

constexpr uint32_t kNoSpeedDelay = 10000;
constexpr uint16_t kNonActingMin = 10;
constexpr uint16_t kPartySide = 0x4000;
constexpr int32_t kItemRecord = 3;
constexpr int32_t kTurnLostRecord = 9;
constexpr int32_t kDriveQuartzA = 163;
constexpr int32_t kDriveQuartzB = 166;

uint16_t DelayOf(const uint8_t* record)
{
    return record != nullptr ? ReadLE16(record + 14) : 0;
}

uint16_t DriveTimeOf(const uint8_t* record)
{
    return record != nullptr ? ReadLE16(record + 12) : 0;
}

} // namespace

uint16_t CBattle::GetDriveTime(const BtChrWork* actor, int32_t id) const
{
    if (m_pGlobal == nullptr || m_pGlobal->m_Debug.TestBattleFlag(kDbgNoCastTime)) {
        return 0;
    }
    int32_t time = DriveTimeOf(GetActionRecord(actor, id));
    stChrSlots slots;
    if (ReadChrSlots(actor->m_wNo, &slots)) {
        for (uint16_t quartz : slots.quartz) {
            if (quartz == kDriveQuartzA || quartz == kDriveQuartzB) {
                ItemData item;
                m_pGlobal->m_ItemProc.CopyItemData(&item, quartz);
                // Each matching quartz cuts what the one before it left, so two of 10 percent turn
                // 3000 into 2700 and then 2430, not 2400.
                time -= time * item.special / 100;
            }
        }
    }
    return static_cast<uint16_t>(std::max(time, 0));
}

uint16_t CBattle::GetActionDelay(BtChrWork* actor, uint16_t kind, uint16_t id, bool castStart)
{
    uint16_t delay = 0;
    uint32_t zeroedBy = 0; // the developer flag that makes it 0 for the party
    switch (kind) {
    case 2:
        delay = castStart ? GetDriveTime(actor, id) : DelayOf(GetActionRecord(actor, id));
        zeroedBy = static_cast<uint32_t>(castStart ? kDbgNoCastTime : kDbgNoMagicWait);
        break;
    case 3:
        delay = castStart ? DriveTimeOf(GetActionRecord(actor, id))
                          : DelayOf(GetActionRecord(actor, id));
        zeroedBy = castStart ? 0u : static_cast<uint32_t>(kDbgNoAttackWait);
        break;
    case 0:
    case 4:
    case 9:
        delay = DelayOf(GetActionRecord(actor, id));
        zeroedBy = kDbgNoAttackWait;
        break;
    case 5:
        delay = DelayOf(GetActionRecord(actor, kItemRecord));
        break;
    case 8:
        delay = DelayOf(GetActionRecord(actor, kTurnLostRecord));
        break;
    default:
        delay = DelayOf(GetActionRecord(actor, id));
        break;
    }
    const bool acting =
        m_nCurrentActor >= 0 && m_nCurrentActor < kActors && &m_aChrWork[m_nCurrentActor] == actor;
    // A unit that isn't the current actor leaves here, before the developer flags and the rush
    // bonus, and a cost of 0 becomes 10 for it.
    if (!acting) {
        return delay == 0 ? kNonActingMin : delay;
    }
    if ((actor->m_wFlags & kPartySide) != 0 && zeroedBy != 0 && m_pGlobal != nullptr &&
        m_pGlobal->m_Debug.TestBattleFlag(zeroedBy)) {
        delay = 0;
    }
    if (m_AtBonus.GetActiveBonus() == CAtBonusTable::kRush) {
        delay = 0;
    }
    return delay;
}

uint32_t CBattle::ScaleDelayBySpeed(const BtChrWork* actor, uint32_t delay)
{
    int32_t speed = actor->m_Status.m_nSPD;
    const int32_t base = actor->m_FileStatus.m_nSPD;
    // The bonus is a percentage of the file status speed, not of the current one: with both at 40
    // and a value of 25, speed becomes 50.
    if (const BtCondition* up = FindCondition(actor, kCondSpdUp, 0)) {
        speed += base * up->m_nValue / 100;
    }
    if (const BtCondition* form = FindCondition(actor, kCondTransform, 0)) {
        if (form->m_nValue == 0) {
            speed -= base * 70 / 100;
        }
    }
    if (speed <= 0) {
        // Without this exit the division below could be by zero. The cost is then flat, whatever
        // delay came in.
        return kNoSpeedDelay;
    }
    // Speed 100 leaves the delay as it is; at speed 50, 2000 becomes 4000. The product is taken in
    // 64 bits so that a large delay can't wrap.
    return static_cast<uint32_t>(uint64_t{delay} * 100 / static_cast<uint32_t>(speed));
}

void CBattle::AddATDelay(BtChrWork* actor, uint32_t delay)
{
    // A negative counter counts as 0, and the 64-bit sum is capped at kMostAT before it is
    // narrowed.
    const uint64_t sum =
        static_cast<uint64_t>(std::max(actor->m_nAT, 0)) + ScaleDelayBySpeed(actor, delay);
    actor->m_nAT = static_cast<int32_t>(std::min<uint64_t>(sum, kMostAT));
}

void CBattle::SubATCounter(BtChrWork* actor, uint32_t amount)
{
    const uint32_t counter = static_cast<uint32_t>(std::max(actor->m_nAT, 0));
    actor->m_nAT = amount >= counter ? 0 : static_cast<int32_t>(counter - amount);
    // The total takes the full amount even when the counter stops at 0: taking 500 from 300 still
    // adds 500 here.
    actor->m_nATTotal = static_cast<int32_t>(static_cast<uint32_t>(actor->m_nATTotal) + amount);
}
