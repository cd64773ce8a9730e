// Action-script hits, texture bases and motion frames: cas_hit applies the
// acting actor's action to its targets, damage_anime makes targets react,
// cas_base picks the body's texture and the motion ops hold, range, wait on
// and blend the current motion.
#include <cmath>
#include <utility>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "graphics/cmodelnode.h"

namespace {

constexpr uint8_t kAllTargets = 252;
constexpr uint8_t kCurrentTarget = 254;
constexpr uint8_t kSelf = 255;
constexpr int kTargets = 16;
constexpr uint32_t kBaseEntries = 10;
constexpr uint16_t kMotionHeld = 0x20; // display flag: the motion holds its frame
// As the end operand of cas_motion_range, makes the motion run from its present frame to the start
// operand.
constexpr uint32_t kToFrame = 0xFFFFFFFFu;
constexpr uint8_t kLastReactor = 15;

// The frame truncated to an unsigned integer, as the body update compares it.
uint32_t FrameWord(float frame)
{
    // Going through a 64-bit integer keeps negative frames defined: -1.0 becomes 0xFFFFFFFF, while
    // a direct conversion to unsigned would be undefined behaviour.
    return static_cast<uint32_t>(static_cast<int64_t>(frame));
}

// Puts the thread back on the instruction that began at `start`.
int Rewind(BtScriptThread* thread, uint32_t start)
{
    thread->m_Ip.m_dwOffset = start;
    return 1;
}

} // namespace

// Copies one of the body's ten texture entries into its current texture fields. A selector without
// an actor, an actor without a body or an index of 10 or more leaves things as they are.
int CBattle::cas_base(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    uint32_t index = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_base");
    BtChrObj* body = actor >= 0 ? m_aChrWork[actor].m_pBody : nullptr;
    if (body == nullptr) {
        return 0;
    }
    // A body with a model uses entry 0 whatever the script asks for, so this must come before the
    // range test: even an index of 200 is then accepted.
    if (body->m_pModelRoot != nullptr) {
        index = 0;
    }
    if (index >= kBaseEntries) {
        return 0;
    }
    const uint32_t entry = static_cast<uint32_t>(body->m_anChrTex[index]);
    body->m_wBaseSlot = static_cast<uint16_t>(index);
    body->m_wChipNo = 0;
    body->m_dwTexId = entry;
    // The bank is held in bits 20 to 23 of the entry: 0x00345678 gives bank 3.
    body->m_wTexBank = static_cast<uint16_t>((entry >> 20) & 0xF);
    return 0;
}

// Applies self's action to all targets, to self or to the current target. Other selectors store
// the ratio and apply nothing.
int CBattle::cas_hit(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t ratio = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    // Stored before any effect is applied and before the self test, so the ratio changes even when
    // there is no self. It is not put back afterwards.
    m_anBattleWord[kWordDamageRate] = ratio;
    if (!HasSelf(self, "cas_hit")) {
        return 0;
    }
    if (chr == kAllTargets) {
        const int count = self->m_nTargetCount < kTargets ? self->m_nTargetCount : kTargets;
        for (int i = 0; i < count; ++i) {
            const uint16_t target = self->m_awTarget[i];
            if (__BT_CHR_NO_OK_AL(target)) {
                ApplyActionEffects(self, &m_aChrWork[target]);
            }
        }
    } else if (chr == kSelf) {
        ApplyActionEffects(self, self);
    } else if (chr == kCurrentTarget && self->m_nTargetIndex < self->m_nTargetCount) {
        const uint8_t target = DBG_CHECK_TARGETCOUNTER(self);
        if (__BT_CHR_NO_OK_AL(target)) {
            ApplyActionEffects(self, &m_aChrWork[target]);
        }
    }
    return 0;
}

// Makes one actor or all targets play their reaction through HitReaction, with self as the one who
// caused it. A single actor must be numbered 0 to 15; a higher number is reported to the debug log
// and ignored.
int CBattle::damage_anime(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint8_t knock = ReadU8(thread);
    const int32_t time = ReadS32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || !HasSelf(self, "damage_anime")) {
        return 0;
    }
    if (chr != kAllTargets) {
        const uint8_t actor = GetScriptActor(self, thread, chr);
        if (actor > kLastReactor) {
            if (m_pGlobal != nullptr) {
                m_pGlobal->m_Debug.AddMessage("damage_anime: BT_GETACTOR error.\n", 0);
            }
            return 0;
        }
        HitReaction(&m_aChrWork[actor], self, 0, knock, 0, 1, time);
        return 0;
    }
    // The farthest target reacts first; equal distances keep list order.
    const int count = self->m_nTargetCount < kTargets ? self->m_nTargetCount : kTargets;
    uint16_t order[kTargets];
    int32_t distance[kTargets];
    const CVector at = self->m_pBody != nullptr ? self->m_pBody->m_vPos : CVector();
    for (int i = 0; i < count; ++i) {
        order[i] = self->m_awTarget[i];
        // Targets that are not valid or have no body keep distance 0, which the descending sort
        // moves towards the end.
        distance[i] = 0;
        if (__BT_CHR_NO_OK_AL(order[i]) && m_aChrWork[order[i]].m_pBody != nullptr) {
            const CVector& p = m_aChrWork[order[i]].m_pBody->m_vPos;
            const float dx = p.x - at.x;
            const float dz = p.z - at.z;
            // The squared distance over x and z is enough for ordering, so no root is taken and
            // height is ignored: offsets of 3 and 4 give 25. Dropping the fraction can turn nearly
            // equal distances into ties.
            distance[i] = static_cast<int32_t>(dx * dx + dz * dz);
        }
    }
    // Bubble sort, largest first, moving both arrays together: 4, 25, 9 becomes 25, 4, 9 and then
    // 25, 9, 4. The strict comparison is what keeps ties in list order.
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j + 1 < count - i; ++j) {
            if (distance[j] < distance[j + 1]) {
                std::swap(distance[j], distance[j + 1]);
                std::swap(order[j], order[j + 1]);
            }
        }
    }
    for (int i = 0; i < count; ++i) {
        if (__BT_CHR_NO_OK_AL(order[i])) {
            HitReaction(&m_aChrWork[order[i]], self, 0, knock, 0, 1, time);
        }
    }
    return 0;
}

// Sets the motion to one frame and holds it there. The hold lasts until cas_motion_range clears
// the flag.
int CBattle::cas_motion_hold(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint32_t frame = ReadU32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_motion_hold");
    BtChrObj* body = actor >= 0 ? m_aChrWork[actor].m_pBody : nullptr;
    if (body == nullptr) {
        return 0;
    }
    body->m_fFrame = static_cast<float>(frame);
    // Derived from the stored float rather than the operand, since a float cannot hold every
    // integer above 16777216. The end then equals the present frame exactly, and a following
    // cas_motion_wait passes at once.
    body->m_dwEndFrame = FrameWord(body->m_fFrame);
    body->m_dwStartFrame = frame;
    body->m_wFlags |= kMotionHeld;
    return 0;
}

// Plays the motion between two frames, backwards when end is below start. The sign of the play
// speed carries the direction, which cas_motion_wait relies on to know when the end is reached.
int CBattle::cas_motion_range(BtChrWork* self, BtScriptThread* thread)
{
    const uint8_t chr = ReadU8(thread);
    const uint32_t start = ReadU32(thread);
    const uint32_t end = ReadU32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_motion_range");
    BtChrObj* body = actor >= 0 ? m_aChrWork[actor].m_pBody : nullptr;
    if (body == nullptr) {
        return 0;
    }
    // Only the size of the old speed is kept, so an earlier backward range cannot flip the new
    // one.
    const float speed = std::fabs(body->m_fPlaySpeed);
    // A double holds any 32-bit frame number exactly, so the comparisons below lose nothing to
    // rounding.
    const double frame = body->m_fFrame;
    if (end == kToFrame) {
        // From where the motion stands to the start operand.
        body->m_dwEndFrame = start;
        body->m_dwStartFrame = FrameWord(body->m_fFrame);
        // At frame 12 with a start operand of 5, the motion plays backwards from 12 to 5.
        body->m_fPlaySpeed = frame <= start ? speed : -speed;
    } else {
        if (end < start) {
            body->m_fPlaySpeed = -speed;
            // A motion already inside the range goes on from where it is. For 30 down to 10, frame
            // 20 is kept, while frame 35 jumps to 30.
            if (frame <= end || frame >= start) {
                body->m_fFrame = static_cast<float>(start);
            }
        } else {
            body->m_fPlaySpeed = speed;
            // When start and end are equal this test holds for any ordinary frame, so the motion
            // is set to that frame.
            if (frame <= start || frame >= end) {
                body->m_fFrame = static_cast<float>(start);
            }
        }
        body->m_dwEndFrame = end;
        body->m_dwStartFrame = start;
    }
    body->m_wFlags &= static_cast<uint16_t>(~kMotionHeld);
    return 0;
}

// Holds the thread until the motion reaches its end frame. Without an actor or body there is
// nothing to wait for and the script goes on.
int CBattle::cas_motion_wait(BtChrWork* self, BtScriptThread* thread)
{
    const uint32_t begin = thread->m_Ip.m_dwOffset - 1;
    const uint8_t chr = ReadU8(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning()) {
        return 0;
    }
    const int32_t actor = SelectActor(self, thread, chr, "cas_motion_wait");
    const BtChrObj* body = actor >= 0 ? m_aChrWork[actor].m_pBody : nullptr;
    if (body == nullptr) {
        return 0;
    }
    const uint32_t frame = FrameWord(body->m_fFrame);
    // Backward play ends at or below the end frame, forward play at or above it. Fractions are
    // dropped first, so a backward motion to 10 already counts as ended at 10.9.
    const bool ended =
        body->m_fPlaySpeed < 0.0f ? body->m_dwEndFrame >= frame : frame >= body->m_dwEndFrame;
    return ended ? 0 : Rewind(thread, begin);
}

// Saves self's present pose and starts a blend from it over the given time in milliseconds. It
// does nothing when effects are skipped or the body has no model.
int CBattle::cas_motion_blend(BtChrWork* self, BtScriptThread* thread)
{
    ReadU8(thread); // the actor byte has no effect: the blend is always self's
    const uint32_t time = ReadU32(thread);
    if (m_bDecodeOnly != 0 || !thread->IsRunning() || m_bEffectSkip != 0 ||
        !HasSelf(self, "cas_motion_blend")) {
        return 0;
    }
    BtChrObj* body = self->m_pBody;
    // 30 frames a second.
    const uint32_t frames = (time / 100) * 3 + (time % 100) / 33;
    if (body == nullptr || frames == 0 || body->m_fFrame < 0.0f ||
        body->m_wBaseSlot >= kBaseEntries || body->m_pModelRoot == nullptr) {
        return 0;
    }
    body->m_nBlendFrame = static_cast<int32_t>(body->m_fFrame);
    // Must be worked out before the length and position are overwritten below, or the old blend
    // could no longer be recognised.
    const bool underWay = body->m_nBlendLength > 0 && body->m_nBlendPos < body->m_nBlendLength;
    const int32_t from = underWay ? -1 : body->m_nBlendFrame;
    body->m_nBlendLength = static_cast<int32_t>(frames);
    body->m_nBlendPos = 0;
    // The two frame arguments round differently: at frame 12.6 the first is 12, or -1 during a
    // blend, and the second is 13.
    body->m_pModelRoot->SaveBlendPose(from, static_cast<int32_t>(body->m_fFrame + 0.5f),
                                      static_cast<int32_t>(frames) + 1, nullptr);
    return 0;
}
