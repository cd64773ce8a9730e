// Action-script battle flow: scripted actions of actors, waits on algos and
// phases, the battle's end, step, flag word, turn limit and knock-back
// length, target lists, reactions and defeats.
#include <cstring>
#include <utility>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "system/ccc.h"
#include "system/le_bytes.h"

namespace {

constexpr uint8_t kAllTargets = 252;
constexpr uint8_t kCurrentTarget = 254;
constexpr uint8_t kEndOfList = 255;
constexpr uint8_t kKeepEndKind = 255;
constexpr int kTargets = 16;
constexpr int kListedTargets = 10;
constexpr uint16_t kEnemySide = 0x1000;
constexpr int32_t kTurnLoopPhase = 4;
constexpr int32_t kFinishPhase = 11;
constexpr uint16_t kAlgoIdle = 0;
constexpr uint16_t kAlgoMove = 2;
constexpr uint16_t kAlgoHit = 3;
constexpr uint16_t kAlgoAttack = 5;
constexpr uint16_t kAlgoCharge = 8;
constexpr uint16_t kAlgoCraft = 9;
constexpr uint16_t kAlgoSCraft = 10;
constexpr uint16_t kAlgoDefeat = 12;
constexpr uint16_t kAlgoChainLeader = 15;
constexpr int32_t kDamageFunc = 3;
constexpr int32_t kAttackCamera = 6;
constexpr uint32_t kAttackCameraMs = 500;
constexpr uint32_t kChargeTimeField = 12; // of an action record
constexpr uint32_t kAreaOnCell = 9;       // area kinds above it are placed on a cell

// Puts the thread back on the instruction's opcode and yields, so the whole instruction, operands
// included, is read again on the next sub-step. This is how the waiting handlers below wait
// without keeping any state of their own.
int Rewind(BtScriptThread* thread, uint32_t start)
{
    thread->m_Ip.m_dwOffset = start;
    return 1;
}

// Clears only the running bit and yields; the thread's position and stacks stay as they are.
int EndThread(BtScriptThread* thread)
{
    thread->m_byFlags &= static_cast<uint8_t>(~kThreadRunning);
    return 1;
}

// Count and index are reset together, so the index cannot be left beyond the single entry by an
// earlier, longer list.
void SingleTarget(BtChrWork* actor, uint16_t target)
{
    actor->m_awTarget[0] = target;
    actor->m_nTargetCount = 1;
    actor->m_nTargetIndex = 0;
}

} // namespace

// The operand is read before the state is tested, because reading it is what moves m_Ip to the
// next instruction. A decode-only pass or a stopped thread must still consume the same bytes; the
// other handlers with operands follow the same rule.
int CBattle::cas_set_knockback(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t length = ReadU8(thread);
    if (m_bDecodeOnly == 0 && thread->IsRunning()) {
        m_byKnockBackScale = length;
    }
    return 0;
}

int CBattle::cas_die_init(BtChrWork* self, BtScriptThread* thread)
{
    // There are no operands to consume, so all tests can come first. HasSelf comes before any use
    // of self, which is null for the battle's own record.
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_die_init")) {
        return 0;
    }
    // Only actors with the enemy bit go through the knock-out, and it runs before DieInit. A last
    // attacker number outside the actor table is passed on as null instead of indexing past the
    // table.
    if ((self->m_wFlags & kEnemySide) != 0) {
        const uint16_t hitter = self->m_wLastAttacker;
        KnockOutVyrite(self, hitter < kActors ? &m_aChrWork[hitter] : nullptr, true, true);
    }
    DieInit(self);
    return 0;
}

int CBattle::cas_battle_flags_set(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t bits = ReadU32(thread);
    if (m_bDecodeOnly == 0 && thread->IsRunning()) {
        m_dwFlags |= bits;
    }
    return 0;
}

int CBattle::cas_battle_flags_clear(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t bits = ReadU32(thread);
    if (m_bDecodeOnly == 0 && thread->IsRunning()) {
        m_dwFlags &= ~bits;
    }
    return 0;
}

// Makes an actor perform a scripted action: reads ten operand bytes (actor, command, four 16-bit
// values), waits for the automatic step, then fills in the actor's action fields and switches its
// algo. The meaning of dat depends on the command; dat[0] is the target for all action commands
// except 1, where dat[0] and dat[1] are a position.
int CBattle::cas_force_action(BtChrWork*, BtScriptThread* thread)
{
    // The opcode is already fetched on entry: for an opcode at offset 40, m_Ip stands at 41 and
    // start becomes 40.
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    const uint8_t command = ReadU8(thread);
    uint16_t dat[4];
    for (uint16_t& d : dat) {
        d = ReadU16(thread);
    }
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    // A bad actor number ends the thread before the wait below, which would otherwise go on for an
    // action that can never start.
    if (!__BT_CHR_NO_OK_AL(chr)) {
        return EndThread(thread);
    }
    if (m_nStep != battle_turn::kStepAutomatic) {
        return Rewind(thread, start);
    }
    BtChrWork* actor = &m_aChrWork[chr];
    if (actor->IsEmptySlot()) {
        return EndThread(thread);
    }
    m_nActingActor = chr;
    // Other commands, such as 100, keep the actor's previous action kind, and the preview at the
    // end is given that one.
    if (command == 0 || command == 1 || command == 3 || command == 4 || command == 10) {
        actor->m_wActKind = command;
    }
    // The target point of a craft: the grid cell of its target.
    const auto targetCell = [&](uint16_t target) {
        // A target without a body, or a number outside the table, leaves the previous cell in
        // place. The casts drop the fraction, so x = 12.7 gives cell 12.
        if (target < kActors && m_aChrWork[target].m_pBody != nullptr) {
            const CVector& p = m_aChrWork[target].m_pBody->m_vPos;
            actor->m_anTargetCell[0] = static_cast<int16_t>(p.x);
            actor->m_anTargetCell[1] = static_cast<int16_t>(p.z);
        }
    };
    const auto chooseCraft = [&] {
        actor->m_wActId = dat[1];
        actor->m_wAction = dat[1];
        // Only the low byte counts: 0x0105 gives index 5.
        actor->m_nAiIndex = static_cast<int16_t>(dat[2] & 0xFF);
        actor->m_byComboIndex = static_cast<uint8_t>(dat[3]);
        SingleTarget(actor, dat[0]);
        targetCell(dat[0]);
    };
    // The AT preview is told when a charge starts.
    bool charges = false;
    switch (command) {
    case 0:
        MakeMoveGrid(actor, true, true, true, 9999);
        if (m_bEffectSkip == 0) {
            SetBattleCamera(kAttackCamera, kAttackCameraMs);
        }
        SingleTarget(actor, dat[0]);
        // The plain attack takes its id and function from the actor's own attack entry, not from
        // the script: the id is little-endian in bytes 6 and 7, the function is byte 5.
        actor->m_wActId = ReadLE16(actor->m_AttackAi.m_ab + 6);
        actor->m_byActFunc = actor->m_AttackAi.m_ab[5];
        SetAlgo(kAlgoAttack, actor);
        break;
    case 1:
        actor->m_wActId = 0;
        MakeMoveGrid(actor, true, true, true, 9999);
        // Read as signed, 0xFFFF is -1; if either coordinate is negative, the destination is where
        // the actor already stands.
        if (static_cast<int16_t>(dat[0]) >= 0 && static_cast<int16_t>(dat[1]) >= 0) {
            actor->m_vDestination = CVector(dat[0], 0.0f, dat[1]);
        } else if (actor->m_pBody != nullptr) {
            actor->m_vDestination = actor->m_pBody->m_vPos;
        }
        SetAlgo(kAlgoMove, actor);
        break;
    case 3: {
        chooseCraft();
        const uint8_t* record = GetMagicData(actor, actor->m_wActId);
        // A nonzero charge time sends the craft through the charge algo first; a missing record
        // counts as no charge.
        charges = record != nullptr && ReadLE16(record + kChargeTimeField) != 0;
        SetAlgo(charges ? kAlgoCharge : kAlgoCraft, actor);
        break;
    }
    case 4:
        ClearCharge(actor);
        chooseCraft();
        SetAlgo(kAlgoSCraft, actor);
        break;
    case 10: {
        actor->m_wActId = dat[1];
        MarkChainPartners(dat[1]);
        SingleTarget(actor, dat[0]);
        actor->m_byComboIndex = static_cast<uint8_t>(ComboCraftIndex(dat[1]));
        targetCell(dat[0]);
        // Needs the target cell set just before, since the area is collected around that cell.
        CollectAreaTargets(chr, -1, actor->m_anTargetCell);
        SetAlgo(kAlgoChainLeader, actor);
        break;
    }
    case 100:
        SetAlgo(kAlgoDefeat, actor);
        break;
    default:
        break;
    }
    m_ActTurn.PreviewAction(actor, actor->m_wActKind, actor->m_wActId, charges);
    return 0;
}

int CBattle::cas_wait_algo_idle(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_wait_algo_idle");
    // Waits while the algo is anything but idle. If no actor is selected the script goes on, so a
    // missing actor cannot block it.
    return actor >= 0 && m_aChrWork[actor].m_wAlgo != kAlgoIdle ? Rewind(thread, start) : 0;
}

int CBattle::cas_wait_phase4(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    return m_nTopPhase != kTurnLoopPhase ? Rewind(thread, start) : 0;
}

int CBattle::cas_battle_end(BtChrWork*, BtScriptThread* thread)
{
    // The value 255 ends the battle but keeps the end kind already set. The finish is only
    // arranged through the phase fields; returning 0 lets the thread go on with its next
    // instruction.
    const uint8_t kind = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    if (kind != kKeepEndKind) {
        m_byEndKind = kind;
    }
    ReleaseQueueEffects(m_aWaitQueue);
    DelVolatile();
    ReleaseChrAtodeAll(1);
    m_nTopPhase = kFinishPhase;
    m_nSubPhase = 0;
    m_nSubStep = 0; // the finish starts at its first sub-step
    return 0;
}

int CBattle::cas_set_battle_value(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t which = ReadU8(thread);
    const int32_t value = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    // Selectors other than 1 and 3 change nothing, but their value has been consumed.
    if (which == 1) {
        m_nStep = value;
    } else if (which == 3) {
        m_fCameraYaw = static_cast<float>(value);
    }
    return 0;
}

int CBattle::cas_collect_area(BtChrWork* self, BtScriptThread* thread)
{
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_collect_area")) {
        return 0;
    }
    uint8_t kind = 0;
    float size = 0.0f;
    GetActionArea(self, &kind, &size);
    // Kinds above 9 are centred on the stored cell, so no target number is needed; the others are
    // centred on the first target, which must be set by then.
    if (kind > kAreaOnCell) {
        CollectAreaTargets(ActorNo(self), -1, self->m_anTargetCell);
    } else {
        CollectAreaTargets(ActorNo(self), self->m_awTarget[0], nullptr);
    }
    return 0;
}

int CBattle::cas_sort_targets(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t mode = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || mode != 0 ||
        !HasSelf(self, "cas_sort_targets")) {
        return 0;
    }
    // The cap keeps the sort inside the distance array.
    const int count = self->m_nTargetCount < kTargets ? self->m_nTargetCount : kTargets;
    const CVector at = self->m_pBody != nullptr ? self->m_pBody->m_vPos : CVector();
    float distance[kTargets];
    for (int i = 0; i < count; ++i) {
        const uint16_t n = self->m_awTarget[i];
        // A target with no valid number or no body keeps distance 0 and so sorts to the front.
        distance[i] = 0.0f;
        if (n < kActors && m_aChrWork[n].m_pBody != nullptr) {
            const CVector& p = m_aChrWork[n].m_pBody->m_vPos;
            // Squared distance on the ground plane is enough for ordering; height is ignored. An
            // offset of 3 and 4 gives 25.
            distance[i] = (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z);
        }
    }
    // Nearest first; equal distances keep their order.
    for (int i = 1; i < count; ++i) {
        // Insertion sort that moves each distance together with its target. The strict comparison
        // stops at equals: 9, 4, 4 becomes 4, 4, 9 with the two fours in their old order.
        for (int j = i; j > 0 && distance[j] < distance[j - 1]; --j) {
            std::swap(distance[j], distance[j - 1]);
            std::swap(self->m_awTarget[j], self->m_awTarget[j - 1]);
        }
    }
    return 0;
}

int CBattle::cas_set_targets(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t command = ReadU8(thread);
    // Nonzero commands have no further operands, so the handler must return before reading an
    // actor or a list.
    if (command != 0) {
        if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
            return 0;
        }
        if (command == 1) {
            AddPopupAt(0.0f, 0.0f, 9);
        } else if (command == 2) {
            StartEffectSkip();
        }
        return 0;
    }
    const uint8_t chr = ReadU8(thread);
    uint8_t list[kListedTargets];
    int count = 0;
    for (int i = 0; i < kListedTargets; ++i) {
        const uint8_t n = ReadU8(thread);
        // The end byte is consumed for shorter lists only. After ten numbers the loop stops by
        // itself, and a 255 placed there would be fetched as the next opcode.
        if (n == kEndOfList) {
            break;
        }
        list[count++] = n;
    }
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !__BT_CHR_NO_OK_AL(chr)) {
        return 0;
    }
    BtChrWork& actor = m_aChrWork[chr];
    // The new list replaces the old one; an empty list leaves the actor with no targets.
    actor.m_nTargetCount = 0;
    for (int i = 0; i < count; ++i) {
        actor.m_awTarget[actor.m_nTargetCount++] = list[i];
    }
    return 0;
}

int CBattle::cas_set_turn_limit(BtChrWork*, BtScriptThread* thread)
{
    const uint32_t turns = ReadU32(thread);
    if (m_bDecodeOnly == 0 && thread->IsRunning()) {
        m_nTurnLimit = static_cast<int32_t>(turns);
    }
    return 0;
}

int CBattle::cas_wait_algo3(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t start = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_wait_algo3");
    // The reverse of cas_wait_algo_idle: it waits only while the algo is the hit one, and any
    // other algo lets the script go on.
    return actor >= 0 && m_aChrWork[actor].m_wAlgo == kAlgoHit ? Rewind(thread, start) : 0;
}

int CBattle::cas_resume_action(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_resume_action");
    if (actor >= 0) {
        ResumeAfterHit(&m_aChrWork[actor]);
    }
    return 0;
}

int CBattle::cas_damage_react(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t n = ReadU8(thread);
    // Only the current-target code 254 has an effect; an explicit actor number is read and
    // ignored.
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || chr != kCurrentTarget ||
        !HasSelf(self, "cas_damage_react")) {
        return 0;
    }
    const uint8_t target = DBG_CHECK_TARGETCOUNTER(self);
    // The target list may hold numbers that are no usable actor, so the result is checked before
    // it indexes the table.
    if (!__BT_CHR_NO_OK_AL(target)) {
        return 0;
    }
    BtChrWork* hit = &m_aChrWork[target];
    KnockOutVyrite(hit, self, false, false);
    // The operand n is handed to the damage function of the actor that was hit, so that actor's
    // own script plays the reaction.
    StartChrScript(hit, kDamageFunc, 0, n);
    PlayDamageVoice(hit, 1);
    return 0;
}

int CBattle::cas_clear_hit_cache(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_clear_hit_cache")) {
        return 0;
    }
    const uint8_t actor = GetScriptActor(self, thread, chr);
    // Numbers outside the 23 actors have no roll to forget.
    if (actor < kActors) {
        ClearHitCache(self, actor);
    }
    return 0;
}

void CBattle::ClearCharge(BtChrWork* actor)
{
    actor->m_wCharge = 0;
}
