/*
 * Script commands that put battle actors in place, turn them and change their flags. Each handler
 * reads its operands from the thread first and only then leaves early, in decode-only mode or when
 * the thread no longer runs, so the instruction pointer has passed the operands either way. The
 * actor byte is then resolved, mostly by SelectActor and in some handlers by hand for the codes
 * 252, 254 and 255. The result goes into the actor's record in m_aChrWork or into the body it
 * points to. The handlers return 0, so none of them holds the script back.
 */
#include <cmath>

#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effect_axes.h"
#include "system/cyr6calc.h"

namespace {

// Codes an actor byte may carry instead of an index: 252 for the whole target list, 254 for a
// single target of self, 255 for self.
constexpr uint8_t kAllTargets = 252;
constexpr uint8_t kFirstTarget = 254;
constexpr uint8_t kSelf = 255;
constexpr int kTargets = 16;
constexpr uint16_t kLinkedToCompanion = 0x80; // second flag word of the actor record
constexpr uint16_t kBodyHidden = 0x8;         // first display flag word
constexpr uint32_t kCompanionField = 4;       // the script header's companion offset

// The entries of the actor's target list up to its count that name an actor.
template <typename Fn> void ForEachTarget(const BtChrWork& actor, Fn fn)
{
    // A count above 16 is cut to 16, so the walk ends with the last slot it may read.
    const int count = actor.m_nTargetCount < kTargets ? actor.m_nTargetCount : kTargets;
    for (int i = 0; i < count; ++i) {
        // An entry that names no actor is skipped and does not end the walk. An actor listed twice
        // is visited twice.
        if (actor.m_awTarget[i] < CBattle::kActors) {
            fn(actor.m_awTarget[i]);
        }
    }
}

// Script coordinates are whole thousandths: 1500 becomes 1.5 and -250 becomes -0.25.
float Thousandths(int32_t value)
{
    return static_cast<float>(value) / 1000.0f;
}

} // namespace

// Takes two steps through the actor's script record: the 16-bit value at byte 4 is an offset, and
// the byte at that offset is the companion. That byte is returned as found, so callers test it
// with __BT_CHR_NO_OK_AL before using it as an index.
uint8_t CBattle::GetCompanion(int32_t actor) const
{
    if (actor < 0 || actor >= kRecordCommon) {
        return kNoActor;
    }
    const BtScriptRecord& record = m_aScript[actor];
    uint16_t offset = 0;
    // An offset of 0 is the normal way to have no companion and is not logged.
    if (!record.Read16(kCompanionField, &offset) || offset == 0) {
        return kNoActor;
    }
    // The offset must lie inside the record: with a length of 0x40, 0x3f is the last offset
    // accepted and 0x40 is reported.
    if (offset >= record.Length()) {
        m_ScriptFaults.Print(
            "CBattle::GetCompanion: actor %d's companion offset 0x%x lies past its %u "
            "bytes; no companion\n",
            actor, offset, record.Length());
        return kNoActor;
    }
    return record.m_abyData[offset];
}

int CBattle::cas_set_chip(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t pattern = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_set_chip");
    if (actor >= 0) {
        m_aChrWork[actor].m_pBody->m_wChip = pattern;
    }
    return 0;
}

// The angle is an unsigned number of whole degrees and is stored as read, without wrapping. Code
// 254 may also move and turn a companion; the other ways of naming an actor change the yaw alone.
int CBattle::cas_set_dir(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const float angle = static_cast<float>(ReadU16(thread));
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    // These three codes are resolved here through self, so they need one. A plain index goes to
    // SelectActor further down without this test.
    if ((chr == kAllTargets || chr == kFirstTarget || chr == kSelf) &&
        !HasSelf(self, "cas_set_dir")) {
        return 0;
    }
    if (chr == kAllTargets) {
        ForEachTarget(*self, [&](uint16_t n) { m_aChrWork[n].m_pBody->m_fYaw = angle; });
        return 0;
    }
    int32_t actor = -1;
    if (chr == kSelf) {
        actor = ActorNo(self);
    } else if (chr == kFirstTarget) {
        if (!__BT_CHR_NO_OK_AL(self->m_awTarget[0])) {
            return 0;
        }
        actor = self->m_awTarget[0];
        // A body linked to a companion turns it along, about the body.
        const uint8_t companion = GetCompanion(actor);
        if ((m_aChrWork[actor].m_wFlags2 & kLinkedToCompanion) != 0 && companion != kNoActor &&
            __BT_CHR_NO_OK_AL(companion)) {
            BtChrObj* body = m_aChrWork[actor].m_pBody;
            BtChrObj* other = m_aChrWork[companion].m_pBody;
            CVector offset = other->m_vPos - body->m_vPos;
            // The rotation is measured from the companion's own yaw, not the body's: at 30 degrees
            // and a new angle of 90 the offset turns by -60. It must come before the companion's
            // yaw is overwritten below.
            CYr6Calc::RotateYDeg(offset, other->m_fYaw - angle);
            other->m_vPos = body->m_vPos + offset;
            other->m_fYaw = angle;
        }
    } else {
        actor = SelectActor(self, thread, chr, "cas_set_dir");
    }
    if (actor >= 0) {
        m_aChrWork[actor].m_pBody->m_fYaw = angle;
    }
    return 0;
}

// Mode 0 faces self's first target, mode 1 adds the signed turn to the present yaw, and other
// modes only cut the present yaw to whole degrees and wrap it.
int CBattle::cas_turn_set(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t mode = ReadU8(thread);
    const int16_t turn = static_cast<int16_t>(ReadU16(thread));
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_turn_set");
    // Only mode 0 reads self's target list, so the other modes also work for a script without an
    // actor.
    if (actor < 0 || (mode == 0 && !HasSelf(self, "cas_turn_set"))) {
        return 0;
    }
    BtChrObj* body = m_aChrWork[actor].m_pBody;
    // The fraction is dropped before the turn is added: a yaw of 90.7 with a turn of 30 gives 120.
    // This value also stands when mode 0 finds no valid target.
    int facing = static_cast<int>(body->m_fYaw);
    if (mode == 0) {
        const uint16_t target = self->m_awTarget[0];
        if (__BT_CHR_NO_OK_AL(target)) {
            const CVector& to = PosOf(&m_aChrWork[target]);
            facing = static_cast<int>(
                CYr6Calc::AngleDeg2D(to.z - body->m_vPos.z, to.x - body->m_vPos.x));
        }
    } else if (mode == 1) {
        facing += turn;
    }
    body->m_fYaw = static_cast<float>(CYr6Calc::WrapDegInt(facing));
    return 0;
}

// Builds a direction according to the mode, scales it to length 1, stores it in the body and
// derives the facing from it. The 32-bit value is used by mode 1 alone but is read for every mode.
int CBattle::cas_set_move_dir(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t mode = ReadU8(thread);
    const int32_t value = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_set_move_dir")) {
        return 0;
    }
    // The byte is resolved by hand here: 254 is what DBG_CHECK_TARGETCOUNTER returns, not the
    // first list entry, and 252 gets no walk over the list. What is not a valid actor number ends
    // the command silently.
    int32_t actor = chr;
    if (chr == kSelf) {
        actor = ActorNo(self);
    } else if (chr == kFirstTarget) {
        actor = DBG_CHECK_TARGETCOUNTER(self);
    }
    if (!__BT_CHR_NO_OK_AL(actor)) {
        return 0;
    }
    BtChrWork* work = &m_aChrWork[actor];
    const CVector& pos = PosOf(work);
    // Starting from the stored direction means that an unknown mode or an invalid target keeps it,
    // apart from the scaling below.
    CVector dir = work->m_pBody->m_vDir;
    switch (mode) {
    case 0:
    case 3: {
        const uint8_t target = DBG_CHECK_TARGETCOUNTER(self);
        if (__BT_CHR_NO_OK_AL(target)) {
            dir = PosOf(&m_aChrWork[target]) - pos;
            // Mode 3 is mode 0 kept level: the height difference to the target is dropped.
            if (mode == 3) {
                dir.y = 0.0f;
            }
        }
        break;
    }
    case 1:
        // Only y is replaced, and the whole vector is scaled afterwards. From (1, 0, 0), a value
        // of 1000 gives (1, 1, 0) and ends as about (0.71, 0.71, 0).
        dir.y = Thousandths(value);
        break;
    case 2:
        // Points from the actor to self. When the actor is self the difference has no length and
        // the fallback below applies.
        dir = PosOf(self) - pos;
        break;
    case 4:
        if (chr == kFirstTarget) {
            // The current target is named by its body alone: there is no
            // cell to turn toward.
            m_ScriptFaults.Print(
                "cas_set_move_dir: mode 4 with the current target (254) has no cell; the "
                "direction stays\n");
            break;
        }
        // Cell numbers serve directly as x and z, so neighbouring cells lie 1.0 apart. The y of 0
        // keeps the direction level.
        dir = CVector(static_cast<float>(work->m_anCell[0]) - pos.x, 0.0f,
                      static_cast<float>(work->m_anCell[1]) - pos.z);
        break;
    default:
        break;
    }
    const float length = CYr6Calc::Length(dir);
    // Guards the division: a zero length or one that is not finite gives a default vector instead
    // of spreading infinities or NaN into the body.
    if (length > 0.0f && std::isfinite(length)) {
        dir = dir * (1.0f / length);
    } else {
        dir = CVector();
    }
    work->m_pBody->m_vDir = dir;
    CVector swapped = dir;
    // The facing is worked out from the direction with y and z exchanged. This runs for every
    // mode, also when the direction was kept.
    SetFacing(work, CYr6Calc::AngleDegOf(SwapYZ(swapped)));
    return 0;
}

// Reads a point in thousandths, lets AddScriptPoint adjust it in place according to base, and only
// then stores it as the body's position.
int CBattle::cas_set_pos(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t base = ReadU8(thread);
    CVector point;
    // One statement for each coordinate fixes the reading order x, y, z. As arguments of one
    // constructor call the reads would have no guaranteed order.
    point.x = Thousandths(ReadS32(thread));
    point.y = Thousandths(ReadS32(thread));
    point.z = Thousandths(ReadS32(thread));
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_set_pos");
    if (actor < 0) {
        return 0;
    }
    AddScriptPoint(self, &m_aChrWork[actor], base, &point);
    m_aChrWork[actor].m_pBody->m_vPos = point;
    return 0;
}

// Resolves the actor and drops the result, so nothing is written here. What remains is whatever
// SelectActor does for an actor it cannot resolve.
int CBattle::cas_check_actor(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    SelectActor(self, thread, chr, "cas_check_actor");
    return 0;
}

// Picks a point by mode and makes it the body's position. A mode without a case, or a mode 4
// without a valid target, still reaches the final store, with the point as it was constructed.
int CBattle::cas_place(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t mode = ReadU8(thread);
    const uint8_t flagByte = ReadU8(thread);
    // The four bytes must still be consumed, or the next instruction would be read from the middle
    // of this one.
    ReadU32(thread); // no effect
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "cas_place")) {
        return 0;
    }
    // The result is not used here; mode 0 calls the function again below to get its target.
    if (chr == kFirstTarget || flagByte == kFirstTarget || mode == 0) {
        DBG_CHECK_TARGETCOUNTER(self);
    }
    // The flag byte passes through the same resolution as an actor byte, so it may be a code. A
    // result of 0 makes mode 1 restore the saved yaw along with the position.
    const uint8_t flag = GetScriptActor(self, thread, flagByte);
    // Mode 1 is the only one that takes the whole target list. In the other modes 252 is left to
    // SelectActor like any other byte.
    if (mode == 1 && chr == kAllTargets) {
        ForEachTarget(*self, [&](uint16_t n) {
            BtChrWork* target = &m_aChrWork[n];
            target->m_pBody->m_vPos = target->m_pBody->m_vSavedPos;
            if (flag == 0) {
                SetFacing(target, target->m_pBody->m_fSavedYaw);
            }
        });
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_place");
    if (actor < 0) {
        return 0;
    }
    BtChrWork* work = &m_aChrWork[actor];
    BtChrObj* body = work->m_pBody;
    CVector point;
    switch (mode) {
    case 0: {
        const uint8_t target = DBG_CHECK_TARGETCOUNTER(self);
        if (__BT_CHR_NO_OK_AL(target) &&
            !SearchReachableCellsLogged(work, &m_aChrWork[target], &point)) {
            // Drops whatever the failed search may have left in the point.
            point = CVector();
        }
        break;
    }
    case 1:
        point = body->m_vSavedPos;
        if (flag == 0) {
            SetFacing(work, body->m_fSavedYaw);
        }
        break;
    case 2:
        point = body->m_vPos;
        // Mode 2 sets the body down at height 0 and keeps its x and z.
        point.y = 0.0f;
        break;
    case 4: {
        // This is the first target of the actor being placed, not of self, unlike mode 0.
        const uint16_t target = work->m_awTarget[0];
        if (__BT_CHR_NO_OK_AL(target)) {
            GetApproachPoint(&point, work, &m_aChrWork[target], m_aChrWork[target].m_fRadius);
        }
        break;
    }
    case 5:
        point = body->m_vHome;
        break;
    default:
        break;
    }
    body->m_vPos = point;
    return 0;
}

// Word 0 selects the body's m_wFlags and any other value m_bDispFlags. Bits are only added;
// cas_body_flags_clear takes them away.
int CBattle::cas_body_flags_set(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t word = ReadU8(thread);
    const uint8_t chr = ReadU8(thread);
    const uint16_t bits = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_body_flags_set");
    if (actor >= 0) {
        BtChrObj* body = m_aChrWork[actor].m_pBody;
        (word == 0 ? body->m_wFlags : body->m_bDispFlags) |= bits;
    }
    // Hiding a body hides what the script's own actor shows, whichever body
    // was named.
    if ((bits & kBodyHidden) != 0 && self != nullptr) {
        // Reached even when no actor was selected above, because the effects belong to self.
        HideEffectWork(&self->m_pAreaMarker);
        HideConditionEffects(self);
        HideChrEffects(self);
    }
    return 0;
}

// Takes code 252 for self's whole target list, which the setting command leaves to SelectActor.
// Effects hidden when the bits were set are not brought back here.
int CBattle::cas_body_flags_clear(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t word = ReadU8(thread);
    const uint8_t chr = ReadU8(thread);
    const uint16_t bits = ReadU16(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    // The complement is computed as an int, so the cast brings it back to 16 bits: bits 0x8 give
    // the mask 0xfff7.
    auto clear = [&](BtChrObj* body) {
        (word == 0 ? body->m_wFlags : body->m_bDispFlags) &= static_cast<uint16_t>(~bits);
    };
    if (chr == kAllTargets) {
        if (HasSelf(self, "cas_body_flags_clear")) {
            ForEachTarget(*self, [&](uint16_t n) { clear(m_aChrWork[n].m_pBody); });
        }
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_body_flags_clear");
    if (actor >= 0) {
        clear(m_aChrWork[actor].m_pBody);
    }
    return 0;
}

// cas_chr_flags_set and _clear: the flag words of actor records. A target
// linked to a companion passes the change on to it.
static int ChangeChrFlags(CBattle& battle, BtChrWork* self, BtScriptThread* thread, bool set,
                          const char* name)
{
    const uint8_t word = battle.ReadU8(thread);
    const uint8_t chr = battle.ReadU8(thread);
    const uint16_t bits = battle.ReadU16(thread);
    if (battle.m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    auto change = [&](int32_t n) {
        // Word 1 selects m_wFlags and any other value m_wFlags2. The body flag commands differ:
        // there 0 selects the first word.
        uint16_t& flags =
            word == 1 ? battle.m_aChrWork[n].m_wFlags : battle.m_aChrWork[n].m_wFlags2;
        flags = set ? static_cast<uint16_t>(flags | bits) : static_cast<uint16_t>(flags & ~bits);
    };
    // For a linked target the companion's flags change instead of the target's own. If the
    // companion is not a valid actor, nothing changes.
    auto changeTarget = [&](int32_t n) {
        if ((battle.m_aChrWork[n].m_wFlags2 & kLinkedToCompanion) != 0) {
            const uint8_t companion = battle.GetCompanion(n);
            if (battle.__BT_CHR_NO_OK_AL(companion)) {
                change(companion);
            }
            return;
        }
        change(n);
    };
    if (chr == kSelf || chr == kFirstTarget || chr == kAllTargets) {
        if (!battle.HasSelf(self, name)) {
            return 0;
        }
        if (chr == kSelf) {
            // Self is changed directly, even when it is linked to a companion. A plain index below
            // is treated the same way.
            change(battle.ActorNo(self));
        } else if (chr == kAllTargets) {
            ForEachTarget(*self, [&](uint16_t n) { changeTarget(n); });
        } else if (battle.__BT_CHR_NO_OK_AL(self->m_awTarget[0])) {
            changeTarget(self->m_awTarget[0]);
        }
        return 0;
    }
    if (battle.__BT_CHR_NO_OK_AL(chr)) {
        change(chr);
    }
    return 0;
}

int CBattle::cas_chr_flags_set(BtChrWork* self, BtScriptThread* thread)
{
    return ChangeChrFlags(*this, self, thread, true, "cas_chr_flags_set");
}

int CBattle::cas_chr_flags_clear(BtChrWork* self, BtScriptThread* thread)
{
    return ChangeChrFlags(*this, self, thread, false, "cas_chr_flags_clear");
}

// Replaces the body's offset rather than adding to it, and leaves m_vPos as it is.
int CBattle::cas_set_pos_offset(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    CVector offset;
    offset.x = Thousandths(ReadS32(thread));
    offset.y = Thousandths(ReadS32(thread));
    offset.z = Thousandths(ReadS32(thread));
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_set_pos_offset");
    if (actor >= 0) {
        m_aChrWork[actor].m_pBody->m_vOffset = offset;
    }
    return 0;
}

// cas_set_chip_x and _y: one sprite anchor of self; directions 8 and above
// name none.
static int SetAnchor(CBattle& battle, BtChrWork* self, BtScriptThread* thread, int row,
                     const char* name)
{
    const uint8_t direction = battle.ReadU8(thread);
    const uint8_t value = battle.ReadU8(thread);
    if (battle.m_bDecodeOnly != 0 || !thread->IsRunning() || direction >= 8 ||
        !battle.HasSelf(self, name)) {
        return 0;
    }
    // Row 0 holds the x anchors and row 1 the y anchors, with one byte for each of the eight
    // directions.
    self->m_pBody->m_abScriptPairs[row][direction] = value;
    return 0;
}

int CBattle::cas_set_chip_x(BtChrWork* self, BtScriptThread* thread)
{
    return SetAnchor(*this, self, thread, 0, "cas_set_chip_x");
}

int CBattle::cas_set_chip_y(BtChrWork* self, BtScriptThread* thread)
{
    return SetAnchor(*this, self, thread, 1, "cas_set_chip_y");
}

// The word belongs to the battle as a whole, so no actor is resolved and self is not needed.
int CBattle::cas_keep_positions(BtChrWork*, BtScriptThread* thread)
{
    const uint16_t word = ReadU16(thread);
    if (m_bDecodeOnly == 0 && thread->IsRunning()) {
        m_wKeepPositions = word;
    }
    return 0;
}
