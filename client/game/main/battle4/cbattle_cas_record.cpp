/*
 * Handlers that copy, load or overwrite parts of an actor record. They read all operands first,
 * leave in decode-only mode or on a stopped thread, and check actor numbers and slots before they
 * index anything, so a bad operand changes nothing. The largest job is CopyChr, reached here
 * through cas_copy_chr: it resets a guest, fills it from another actor, and then takes over the
 * script record with its threads pointed at the new copy and stopped.
 */
#include <algorithm>
#include <cstring>

#include "game/main/battle/cbattle.h"

// Action-script writes into the actor records: texture resources, the
// target list, single values the conditions and the battle core read, and
// guest actors built as copies of other actors.

namespace {

constexpr int kTargetSlots = 16;
constexpr int kScriptValues = 9;
constexpr int kResourceSlots = 10;
constexpr uint8_t kATActors = 16;
constexpr int32_t kFirstGuest = 18;
constexpr int32_t kLastGuest = 19;

bool IsActor(int32_t n)
{
    return n >= 0 && n < CBattle::kActors;
}

// Moves a place in record `from` to the same place in record `to`.
void Readdress(BtScriptPos* pos, uint32_t from, uint32_t to)
{
    // A place in some other record is left alone. When actor 3 is copied to 18, places in record 3
    // move to record 18 at the same offset, while a thread inside a shared record stays there.
    if (pos->m_nRecord == from) {
        pos->m_nRecord = to;
    }
}

} // namespace

// Gives one actor the target list and the target cell of another. The first operand is the source,
// the second the receiver.
int CBattle::cas_copy_targets(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t from = ReadU8(thread);
    const uint8_t to = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t src = SelectActor(self, thread, from, "cas_copy_targets");
    const int32_t dst = SelectActor(self, thread, to, "cas_copy_targets");
    // Both actors must resolve before anything is written, so a list is never left half changed.
    if (src < 0 || dst < 0) {
        return 0;
    }
    const BtChrWork& source = m_aChrWork[src];
    BtChrWork& target = m_aChrWork[dst];
    target.m_nTargetCount = std::min<uint8_t>(source.m_nTargetCount, kTargetSlots);
    // Only the counted entries are copied. With a count of 3, slots 3 to 15 of the receiver keep
    // their old contents, and the new count keeps them out of use.
    std::copy_n(source.m_awTarget, target.m_nTargetCount, target.m_awTarget);
    target.m_anTargetCell[0] = source.m_anTargetCell[0];
    target.m_anTargetCell[1] = source.m_anTargetCell[1];
    return 0;
}

// Kind 0 writes the character number that cas_set_at_by_chr searches for, kind 1 the shadow size
// in thousandths. Other kinds do nothing.
int CBattle::cas_set_chr_value(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t kind = ReadU8(thread);
    const int32_t value = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const uint8_t n = GetScriptActor(self, thread, chr);
    // GetScriptActor may return a number that is no actor, so it is tested before it becomes an
    // index.
    if (!IsActor(n)) {
        return 0;
    }
    BtChrWork& work = m_aChrWork[n];
    if (kind == 0) {
        // Only the low 16 bits are kept: 65537 is stored as 1.
        work.m_wChrNo = static_cast<uint16_t>(value);
    } else if (kind == 1 && work.m_pBody != nullptr) {
        work.m_pBody->m_fShadowSize = static_cast<float>(value) / 1000.0f;
    }
    return 0;
}

int CBattle::cas_load_chr_tex(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t slot = ReadU8(thread);
    const uint32_t id = ReadU32(thread);
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_load_chr_tex");
    if (n < 0) {
        return 0;
    }
    // The record has ten resource slots. The actor is resolved first, so a bad slot is reported
    // only for an actor that exists.
    if (slot >= kResourceSlots) {
        m_ScriptFaults.Print(
            "cas_load_chr_tex: resource slot %u is not one of 0-9; %x not loaded\n", slot, id);
        return 0;
    }
    LoadChrResource(&m_aChrWork[n], slot, id, true, 0);
    return 0;
}

int CBattle::cas_release_atode(BtChrWork*, BtScriptThread* thread)
{
    // The command has no operands, so decode-only mode has nothing to read past.
    if (m_bDecodeOnly == 0 && thread->IsRunning()) {
        ReleaseChrAtodeAll(0);
    }
    return 0;
}

// The first byte is a plain index from 0 to 15. Codes such as 255 are not resolved here and fall
// out through the range test.
int CBattle::cas_at_delay(BtChrWork*, BtScriptThread* thread)
{
    const uint8_t n = ReadU8(thread);
    const uint8_t delay = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || n >= kATActors) {
        return 0;
    }
    // Must come before AddATDelay, so that the delay is added to zero and not to what was left of
    // the old value.
    m_aChrWork[n].m_nAT = 0;
    AddATDelay(&m_aChrWork[n], delay);
    return 0;
}

// Writes one of the nine script values of an actor. An index of 9 or more is reported and leaves
// the record unchanged.
int CBattle::cas_set_chr_int(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t index = ReadU8(thread);
    const int32_t value = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_set_chr_int");
    if (n < 0) {
        return 0;
    }
    if (index >= kScriptValues) {
        m_ScriptFaults.Print(
            "cas_set_chr_int: value %u is not one of the nine (0-8); nothing set\n", index);
        return 0;
    }
    m_aChrWork[n].m_anScriptValue[index] = value;
    return 0;
}

// Finds the actor by character number instead of by index. Among actors 0 to 15 the first match
// alone is changed, and no match is silently accepted.
int CBattle::cas_set_at_by_chr(BtChrWork*, BtScriptThread* thread)
{
    const uint16_t chrNo = ReadU16(thread);
    const uint8_t at = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    for (uint8_t n = 0; n < kATActors; ++n) {
        if (m_aChrWork[n].m_wChrNo == chrNo) {
            m_aChrWork[n].m_nAT = at;
            return 0;
        }
    }
    return 0;
}

// The receiver is read before the source. Only the guest places 18 and 19 may be overwritten,
// which protects the other actors from being replaced by a script.
int CBattle::cas_copy_chr(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t to = ReadU8(thread);
    const uint8_t from = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const uint8_t dst = GetScriptActor(self, thread, to);
    const uint8_t src = GetScriptActor(self, thread, from);
    if ((dst == kFirstGuest || dst == kLastGuest) && IsActor(src)) {
        CopyChr(dst, src);
    }
    return 0;
}

int CBattle::cas_set_chr_byte(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t step = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t n = SelectActor(self, thread, chr, "cas_set_chr_byte");
    if (n >= 0) {
        m_aChrWork[n].m_byStep = step;
    }
    return 0;
}

// Rebuilds guest dst as a copy of src. Fields not named below keep the values the two Init calls
// gave them, so a new field that a guest should share has to be added here.
void CBattle::CopyChr(int32_t dst, int32_t src)
{
    // The reset comes before any reading. With src equal to dst, the source has therefore just
    // been reset as well.
    InitChrWork(dst);
    InitChrObj(dst);
    const BtChrWork& from = m_aChrWork[src];
    BtChrWork& to = m_aChrWork[dst];
    // The guest keeps its own body link and empty effect handles: a copied
    // handle would be cleared by the effect manager in the source's record
    // only. A source without a body gives the guest's own defaults.
    BtChrObj& guest = m_aChrObj[dst];
    const BtChrObj& source = from.m_pBody != nullptr ? *from.m_pBody : guest;
    // Flags and facing live in the actor record, while position, yaw and appearance live in the
    // body, so both pairs have to be copied.
    to.m_wFlags = from.m_wFlags;
    to.m_wFlags2 = from.m_wFlags2;
    guest.m_wFlags = source.m_wFlags;
    guest.m_wFlags2 = source.m_wFlags2;
    std::copy_n(source.m_anChrTex, kResourceSlots, guest.m_anChrTex);
    guest.m_vCentre = source.m_vCentre;
    guest.m_vPos = source.m_vPos;
    guest.m_fYaw = source.m_fYaw;
    to.m_fFacing = from.m_fFacing;
    guest.m_wBaseSlot = source.m_wBaseSlot;
    guest.m_wState = source.m_wState;
    guest.m_vScale = source.m_vScale;
    std::memcpy(guest.m_abFileBytes, source.m_abFileBytes, sizeof(guest.m_abFileBytes));
    guest.m_fShadowSize = source.m_fShadowSize;
    guest.m_byDrawByte = source.m_byDrawByte;
    std::memcpy(guest.m_abScriptPairs, source.m_abScriptPairs, sizeof(guest.m_abScriptPairs));
    // The script record: the copied threads address the guest's own record
    // and are stopped.
    if (src != dst) {
        // Copies the whole record, script bytes and threads together, so offsets inside it stay
        // valid for the guest.
        m_aScript[dst] = m_aScript[src];
    }
    // Both the instruction pointer and the base of a thread still name the source's record after
    // the copy. Without the change the guest's threads would read the source's script.
    for (BtScriptThread& t : m_aScript[dst].m_aThread) {
        Readdress(&t.m_Ip, static_cast<uint32_t>(src), static_cast<uint32_t>(dst));
        Readdress(&t.m_Base, static_cast<uint32_t>(src), static_cast<uint32_t>(dst));
        t.m_byFlags &= static_cast<uint8_t>(~kThreadRunning);
    }
    to.m_nTargetCount = from.m_nTargetCount;
    // All 16 slots are copied whatever the count is, unlike in cas_copy_targets, and the target
    // index goes along with them.
    std::copy_n(from.m_awTarget, kTargetSlots, to.m_awTarget);
    to.m_nTargetIndex = from.m_nTargetIndex;
    to.m_anTargetCell[0] = from.m_anTargetCell[0];
    to.m_anTargetCell[1] = from.m_anTargetCell[1];
}
