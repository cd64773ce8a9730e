/*
 * Works out how big an area a unit's action covers, how far it reaches, how far the unit may move
 * and how fast it walks. Area and reach both start from fields decoded out of the action record,
 * then take equipment bonuses, the cut for a transformed unit and a cap that stands for the whole
 * field. The order of these steps differs between the two and changes the result. Reach can also
 * take in the move range, which depends on whether the unit is the current actor.
 */
#include <algorithm>
#include <cmath>

#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/item/item_slots.h"
#include "system/le_bytes.h"

namespace {

constexpr uint16_t kEquipAddsReach = 0x0400;
constexpr uint16_t kEquipAddsArea = 0x1000;
constexpr uint16_t kQuartzAddsArea = 0x2000;
constexpr uint8_t kAreaBonusQuartz = 28;
constexpr float kTransformFactor = 0.6f;
constexpr float kManyCells = 100.0f;
constexpr int32_t kItemRecord = 3;
// 578 is 2 × 17², so this is about 24.04.
const float kFieldSize = std::sqrt(578.0f); // the grid's diagonal

// The fields of an action record the area and reach rules read.
struct ActionShape {
    uint16_t flags = 0;
    uint8_t kind = 0;
    int16_t reach = 0;
    int16_t size = 0;
};

// A null record gives all zeros, so callers need no check of their own. Otherwise bytes 2 to 11
// are read, and reach and size are signed: 0xFFFF becomes -1.
ActionShape ShapeOf(const uint8_t* record)
{
    ActionShape shape;
    if (record != nullptr) {
        shape.flags = ReadLE16(record + 2);
        shape.kind = record[5];
        shape.reach = static_cast<int16_t>(ReadLE16(record + 8));
        shape.size = static_cast<int16_t>(ReadLE16(record + 10));
    }
    return shape;
}

// Id 0 or a null global gives a zeroed item, so an empty slot adds nothing to the sums.
ItemData ItemOf(CGlobal* global, uint16_t id)
{
    ItemData item{};
    if (global != nullptr && id != 0) {
        global->m_ItemProc.CopyItemData(&item, id);
    }
    return item;
}

// TRANSFORM forms 0-2 shorten area and reach.
bool ShortenedByForm(const BtChrWork* actor)
{
    const BtCondition* form = CBattle::FindCondition(actor, kCondTransform, 0);
    return form != nullptr && form->m_nValue >= 0 && form->m_nValue <= 2;
}

// TRANSFORM forms 0 and 2 halve the step and slow the walk.
bool SlowedByForm(const BtChrWork* actor)
{
    const BtCondition* form = CBattle::FindCondition(actor, kCondTransform, 0);
    return form != nullptr && (form->m_nValue == 0 || form->m_nValue == 2);
}

} // namespace

const uint8_t* CBattle::GetActionRecord(const BtChrWork* actor, int32_t id) const
{
    const uint8_t* record = GetMagicData(actor, id);
    if (record == nullptr) {
        m_ScriptFaults.Print("CBattle: actor %u has no action record %d; area, reach and delay 0\n",
                             ActorNo(actor), id);
    }
    return record;
}

float CBattle::GetActionArea(BtChrWork* actor, uint8_t* kind, float* size)
{
    const uint16_t act = actor->m_wActKind;
    // For an item m_wActId is the item id, so the record comes from fixed number 3, the one
    // CommitItem passes to BuildItemAction.
    const ActionShape r = ShapeOf(GetActionRecord(actor, act == 5 ? kItemRecord : actor->m_wActId));
    float area = 0.0f;
    uint8_t areaKind = 0;
    uint16_t flags = 0;
    switch (act) {
    case 0:
        area = r.size;
        areaKind = r.kind;
        // Forcing the bit makes equipment count for action kind 0 whatever the record says.
        flags = r.flags | kEquipAddsArea;
        if (actor->m_awEquip[0] != 0) {
            areaKind = ItemOf(m_pGlobal, actor->m_awEquip[0]).level;
        }
        break;
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
        area = r.size;
        areaKind = r.kind;
        flags = r.flags;
        break;
    case 5:
        area = r.size;
        areaKind = r.kind;
        break;
    default:
        break;
    }
    if (act == 2 && (flags & kQuartzAddsArea) != 0) {
        for (uint16_t quartz : actor->m_awQuartz) {
            if (quartz == 0 || quartz == 0xFFFF) {
                continue;
            }
            const ItemData item = ItemOf(m_pGlobal, quartz);
            if (item.kind2 == kAreaBonusQuartz) {
                // Area kinds 3 and 12 take the full value, others half of it as a float: 5 adds
                // 2.5.
                area += areaKind == 3 || areaKind == 12 ? item.special : item.special / 2.0f;
            }
        }
    }
    if ((flags & kEquipAddsArea) != 0) {
        for (uint16_t equip : actor->m_awEquip) {
            area += ItemOf(m_pGlobal, equip).special;
        }
    }
    // Kind 19 holds thousandths, so 2500 means 2.5. It skips the form cut and the field cap.
    if (areaKind == 19) {
        area /= 1000.0f;
    } else {
        if (act != 4 && ShortenedByForm(actor)) {
            area *= kTransformFactor;
        }
        // This must come before the cap below, or a raw 2500 would count as the whole field
        // instead of 2.5.
        if (areaKind == 18) {
            area /= 1000.0f;
        }
        // A value of 100 or more stands for the whole field; half the diagonal, about 12.02,
        // serves as the area.
        if (area >= kManyCells || areaKind == 13) {
            area = kFieldSize / 2.0f;
        }
        if (areaKind == 17 && r.size == 0) {
            area = 2.0f * actor->m_fRadius;
        }
    }
    if (kind != nullptr) {
        *kind = areaKind;
    }
    if (size != nullptr) {
        *size = area;
    }
    return area;
}

float CBattle::GetActionRange(BtChrWork* actor, bool withMove)
{
    const uint16_t act = actor->m_wActKind;
    const ActionShape r = ShapeOf(GetActionRecord(actor, act == 5 ? kItemRecord : actor->m_wActId));
    float reach = 0.0f;
    uint8_t areaKind = 0;
    uint16_t flags = 0;
    switch (act) {
    case 0:
    case 11:
        reach = r.reach;
        areaKind = r.kind;
        flags = r.flags | kEquipAddsReach;
        break;
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
        reach = r.reach;
        areaKind = r.kind;
        flags = r.flags;
        break;
    case 5:
        reach = r.reach;
        areaKind = r.kind;
        break;
    default:
        break;
    }
    if ((flags & kEquipAddsReach) != 0) {
        for (uint16_t equip : actor->m_awEquip) {
            reach += ItemOf(m_pGlobal, equip).modifier3;
        }
        reach += actor->m_FileStatus.m_wAfterMaxCP;
    }
    // Capping before the form cut makes 100 become 24.04 and then about 14.42, not 60.
    if (reach >= kManyCells) {
        reach = kFieldSize;
    }
    if (areaKind == 13 || areaKind == 14) {
        return 0.0f;
    }
    if (act != 4 && ShortenedByForm(actor)) {
        reach *= kTransformFactor;
    }
    // Movement joins after the form cut, because GetMoveRange applies its own.
    if (withMove && (areaKind == 1 || areaKind == 2)) {
        reach += GetMoveRange(actor);
    }
    if (reach >= kManyCells) {
        reach = kFieldSize;
    }
    // Zero stays zero so that "no reach" is not turned into the unit's radius; a reach of 5 with
    // radius 0.5 gives 5.5.
    return reach == 0.0f ? 0.0f : reach + actor->m_fRadius;
}

float CBattle::GetMoveRange(BtChrWork* actor)
{
    // Returning here keeps the minimum of 1 below from letting an immobile unit move.
    if (actor->m_Status.m_nMOV == 0) {
        return 0.0f;
    }
    float move = actor->m_Status.m_nMOV;
    const bool acting =
        m_nCurrentActor >= 0 && m_nCurrentActor < kActors && &m_aChrWork[m_nCurrentActor] == actor;
    if (acting) {
        const ActionShape r = ShapeOf(GetMagicData(actor, actor->m_wActId));
        // For the current actor, a kind 17 action replaces MOV with the record's reach; the bonus
        // and the halving still apply to it.
        if (r.kind == 17) {
            move = r.reach;
        }
    }
    if (const BtCondition* up = FindCondition(actor, kCondMovUp, 0)) {
        move += up->m_nValue;
    }
    if (SlowedByForm(actor)) {
        move *= 0.5f;
    }
    // MOV 1 halved to 0.5 is raised back to 1.
    return std::max(move, 1.0f);
}

float CBattle::GetWalkSpeed(const BtChrWork* actor)
{
    const float speed = actor->m_wWalkSpeed;
    return SlowedByForm(actor) ? speed * kTransformFactor : speed;
}

// Finds the first slot holding the quartz. On a miss, or when the slots can't be read, it returns
// 0 and leaves *slot untouched.
int CBattle::HasEquipEffect(int actor, int32_t quartz, int* slot)
{
    stChrSlots slots;
    if (!ReadChrSlots(actor, &slots)) {
        return 0;
    }
    for (int i = 0; i < CSSaveData::kQuartzSlots; ++i) {
        if (slots.quartz[i] == quartz) {
            if (slot != nullptr) {
                *slot = i;
            }
            return 1;
        }
    }
    return 0;
}
