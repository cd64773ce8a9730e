/*
 * Moves the camera over time through an array of channels, each holding one move, with m_wKind 0
 * while the slot is free. A Move method sets its goal at once when the time is 0; otherwise
 * StartMove records both ends, the start time and the duration. UpdateMoves then steps the
 * channels, and StepChannel blends between the ends, writes m_pParam and frees the channel after
 * the last step. A new move on a channel replaces the old one. The shake stays apart in m_vShake,
 * and ApplyShake adds it to a vector the caller passes in.
 */
#include <cmath>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/field/ccamera.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

// Battle actor 246 stands for the acting actor together with its targets.
constexpr uint16_t kActorAndTargets = 246;
// A distance goal closer than this to the current one counts as reached, so MoveDistance sets it
// directly and leaves the channel free.
constexpr float kDistanceEpsilon = 0.002f;
constexpr float kShakeRedraw = 10.0f; // ms between new shake offsets

// The comparison is exact and leaves out the fourth component, so goals that differ only there
// count as the same place.
bool SameXYZ(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// A uniform draw in [-amplitude / 2, amplitude / 2].
float ShakeDraw(float amplitude)
{
    // The low eight bits give 0 to 255, which the next line maps onto the range: with amplitude 4,
    // a draw of 0 gives -2 and 255 gives +2.
    const auto r = static_cast<float>(CrtRand() & 0xFF);
    return r / 255.0f * amplitude - amplitude / 2.0f;
}

} // namespace

// Returns null, after a log line, for a channel out of range, so callers must test the result
// before use. The text in what only names the caller in that log.
CameraMoveChannel* CCamera::ChannelFor(uint16_t channel, const char* what)
{
    if (channel < kChannels) {
        return &m_aChannel[channel];
    }
    DebugPrint("CCamera::%s: channel %u is not one of 0-7, ignored\n", what, channel);
    return nullptr;
}

// Both arrays must hold four floats. They are copied, so from may point straight into m_pParam,
// whose values change while the move runs. Nothing visible moves until the next StepChannel.
void CCamera::StartMove(CameraMoveChannel* ch, uint16_t kind, const float* from, const float* to,
                        uint32_t time, uint16_t option)
{
    ch->m_wKind = kind;
    ch->m_dwStart = Now();
    ch->m_dwTime = time;
    ch->m_wOption = option;
    std::memcpy(ch->m_afFrom, from, sizeof(ch->m_afFrom));
    std::memcpy(ch->m_afTo, to, sizeof(ch->m_afTo));
}

void CCamera::MoveTarget(const CVector& goal, uint32_t time, uint16_t channel, uint16_t option)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MoveTarget");
    if (ch == nullptr || m_pParam == nullptr) {
        return;
    }
    // Called for its side effect: the mesh hit under the goal updates m_nRequestedNode as the move
    // begins. The result is not used, so a goal off the meshes is still accepted.
    if (!InBattle() && HasCameraMeshes()) {
        TestCameraMesh(goal.x, goal.y, goal.z);
    }
    const float to[4] = {goal.x, goal.y, goal.z, goal.w};
    // The fourth component is still copied when x, y and z already match, and clearing the kind
    // stops an older move on this channel from dragging the target away again.
    if (time == 0 || SameXYZ(to, m_pParam->m_afTarget)) {
        std::memcpy(m_pParam->m_afTarget, to, sizeof(to));
        ch->m_wKind = 0;
        return;
    }
    StartMove(ch, kMoveTarget, m_pParam->m_afTarget, to, time, option);
}

// Shared start for moves of a single float. The component must be the slot StepChannel reads back
// for that kind: 0 for pitch and field of view, 1 for roll, 2 for yaw. With equalSetsAtOnce false,
// a move to the present value still keeps the channel busy for its whole time.
void CCamera::MoveValue(CameraMoveChannel* ch, uint16_t kind, int component, float* value,
                        float goal, uint32_t time, bool equalSetsAtOnce)
{
    if (time == 0 || (equalSetsAtOnce && goal == *value)) {
        *value = goal;
        ch->m_wKind = 0;
        return;
    }
    float from[4] = {};
    float to[4] = {};
    from[component] = *value;
    to[component] = goal;
    StartMove(ch, kind, from, to, time, 0);
}

void CCamera::MoveYaw(float yaw, uint32_t time, uint16_t channel)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MoveYaw");
    if (ch == nullptr || m_pParam == nullptr) {
        return;
    }
    const float current = m_pParam->m_fYaw;
    const float goal = (m_pParam->m_wFlags & kFlagFixedEye) != 0 ? yaw - current : yaw;
    // StepChannel blends plain numbers and knows no wrap at 360, so a raw move from 350 to 10
    // would sweep back through 340 degrees. The goal is therefore picked relative to the current
    // angle.
    MoveValue(ch, kMoveYaw, 2, &m_pParam->m_fYaw, CYr6Calc::NearestAngle(current, goal), time,
              true);
}

void CCamera::MoveRotate(float yaw, float pitch, float roll, uint32_t time, uint16_t channel,
                         uint16_t option)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MoveRotate");
    if (ch == nullptr || m_pParam == nullptr) {
        return;
    }
    CameraParam& r = *m_pParam;
    // The order pitch, roll, yaw must match the kMoveRotate case in StepChannel. The fourth angle
    // is the same at both ends and is not written back.
    const float from[4] = {r.m_fPitch, r.m_fRoll, r.m_fYaw, r.m_fAngle4};
    const float to[4] = {CYr6Calc::NearestAngle(r.m_fPitch, pitch),
                         CYr6Calc::NearestAngle(r.m_fRoll, roll),
                         CYr6Calc::NearestAngle(r.m_fYaw, yaw), r.m_fAngle4};
    if (time == 0 || SameXYZ(from, to)) {
        r.m_fPitch = to[0];
        r.m_fRoll = to[1];
        r.m_fYaw = to[2];
        ch->m_wKind = 0;
        return;
    }
    StartMove(ch, kMoveRotate, from, to, time, option);
}

void CCamera::MoveDistance(float distance, uint32_t time, uint16_t channel, uint8_t /*unused*/,
                           uint16_t option)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MoveDistance");
    if (ch == nullptr || m_pParam == nullptr) {
        return;
    }
    const float current = GetDistance();
    if (time == 0 || std::fabs(distance - current) < kDistanceEpsilon) {
        SetDistance(distance);
        ch->m_wKind = 0;
        return;
    }
    // Slot 2 carries the distance, because the kMoveDistance case hands v[2] to SetDistance.
    const float from[4] = {0.0f, 0.0f, current, 0.0f};
    const float to[4] = {0.0f, 0.0f, distance, 0.0f};
    StartMove(ch, kMoveDistance, from, to, time, option);
}

void CCamera::MoveEyeOffset(const CVector& base, uint32_t time, uint16_t channel)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MoveEyeOffset");
    if (ch == nullptr || m_pParam == nullptr) {
        return;
    }
    const float to[4] = {base.x, base.y, base.z, base.w};
    // Setting at once passes on only x, y and z; base.w reaches m_afBase only through the last
    // step of a timed move.
    if (time == 0 || SameXYZ(to, m_pParam->m_afBase)) {
        SetEyeOffset(base.x, base.y, base.z);
        ch->m_wKind = 0;
        return;
    }
    StartMove(ch, kMoveEyeOffset, m_pParam->m_afBase, to, time, 0);
}

// The goal is taken as given, without the angle adjustment MoveYaw makes, so a roll from 0 to 720
// makes two full turns. MovePitch works the same way.
void CCamera::MoveRoll(float roll, uint32_t time, uint16_t channel)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MoveRoll");
    if (ch != nullptr && m_pParam != nullptr) {
        MoveValue(ch, kMoveRoll, 1, &m_pParam->m_fRoll, roll, time, false);
    }
}

void CCamera::MovePitch(float pitch, uint32_t time, uint16_t channel)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MovePitch");
    if (ch != nullptr && m_pParam != nullptr) {
        MoveValue(ch, kMovePitch, 0, &m_pParam->m_fPitch, pitch, time, false);
    }
}

void CCamera::MoveFov(float fov, uint32_t time, uint16_t channel)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MoveFov");
    if (ch != nullptr && m_pParam != nullptr) {
        MoveValue(ch, kMoveFov, 0, &m_pParam->m_fFov, fov, time, true);
    }
}

// A shake with time 0 does not end here but on its next step, where StepChannel takes the move as
// complete.
void CCamera::StartShake(float horizontal, float vertical, float countdown, uint32_t time,
                         uint16_t channel)
{
    CameraMoveChannel* ch = ChannelFor(channel, "StartShake");
    if (ch == nullptr) {
        return;
    }
    // The from slots hold the two amplitudes rather than a starting position; StepShake reads them
    // back for each draw and ignores the to slots.
    const float from[4] = {horizontal, vertical, 0.0f, 0.0f};
    const float to[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    StartMove(ch, kMoveShake, from, to, time, 0);
    SetParamFlag(kFlagShake);
    // The first offset is the full amplitude, not a random draw. It stays until the countdown, in
    // milliseconds, runs out; after that StepShake draws a new one at its own interval.
    m_vShake.Set4(horizontal, 0.0f, vertical, 0.0f);
    m_fShakeCountdown = countdown;
}

// Writes out only when it returns true. In battle chr is an actor number or kActorAndTargets;
// otherwise it indexes the save data's character array.
bool CCamera::LookChrPosition(uint16_t chr, CVector* out)
{
    if (InBattle()) {
        const CBattle* battle = Battle();
        if (battle == nullptr) {
            return false;
        }
        auto bodyAt = [this](int actor, CVector* p) {
            const BtChrObj* body = ActorBody(static_cast<uint16_t>(actor));
            if (body == nullptr) {
                return false;
            }
            *p = body->m_vPos + body->m_vPosOffset;
            return true;
        };
        CVector p;
        if (chr == kActorAndTargets) {
            const int acting = battle->m_nActingActor;
            if (acting < 0 || acting >= CBattle::kActors || !bodyAt(acting, &p)) {
                return false;
            }
            const BtChrWork& work = battle->m_aChrWork[acting];
            int count = 1;
            // Targets that are out of range or have no body are skipped and not counted, so they
            // don't pull the average. An actor at x 0 with targets at 3 and 6 gives 9 / 3 = 3. The
            // count starts at 1 for the actor, so the division is never by zero.
            for (int i = 0; i < work.m_nTargetCount && i < 16; ++i) {
                CVector q;
                const uint16_t target = work.m_awTarget[i];
                if (target < CBattle::kActors && bodyAt(target, &q)) {
                    p += q;
                    ++count;
                }
            }
            p = p / static_cast<float>(count);
        } else if (chr >= CBattle::kActors || !bodyAt(chr, &p)) {
            return false;
        }
        // Battle positions have y and z exchanged on the way out, so callers get one axis order
        // from both branches.
        CopySwapYZ(*out, p);
        return true;
    }
    if (m_pSaveData == nullptr || m_pSaveData->m_ChrWork == nullptr ||
        chr >= m_pSaveData->m_ChrWorkNum) {
        return false;
    }
    *out = m_pSaveData->m_ChrWork[chr].Position();
    return true;
}

void CCamera::MoveLookChr(uint16_t chr, uint32_t time, uint16_t channel)
{
    CameraMoveChannel* ch = ChannelFor(channel, "MoveLookChr");
    if (ch == nullptr || m_pParam == nullptr) {
        return;
    }
    CVector p;
    // The position is looked up before anything changes, so an unknown character leaves the
    // channel and m_wFollowChr as they were.
    if (!LookChrPosition(chr, &p)) {
        DebugPrint("CCamera::MoveLookChr: %u names no character, ignored\n", chr);
        return;
    }
    // One followed character serves all channels: a second follow on another channel redirects the
    // first as well.
    m_wFollowChr = chr;
    if (time == 0) {
        SetTarget(p.x, p.y, p.z);
        ch->m_wKind = 0;
        return;
    }
    const float to[4] = {p.x, p.y, p.z, p.w};
    // StepLookChr uses only the duration from this record, as a measure of how fast to close in.
    // It does not free the channel, so the follow lasts until it is stopped or replaced.
    StartMove(ch, kMoveLookChr, m_pParam->m_afTarget, to, time, 0);
}

void CCamera::UpdateMoves()
{
    if (m_pParam == nullptr || (m_pClock != nullptr && m_pClock->IsPaused() != 0)) {
        return;
    }
    // The shake channel is stepped before the event test below, so a shake also runs outside
    // events. The loop further down stops short of this channel, so a move of another kind placed
    // here would not advance.
    if (m_aChannel[kShakeChannel].m_wKind == kMoveShake) {
        StepChannel(m_aChannel[kShakeChannel]);
    }
    if (!TestMode(kModeEvent) && !TestMode2(kModeEvent)) {
        return;
    }
    for (int i = 0; i < kShakeChannel; ++i) {
        StepChannel(m_aChannel[i]);
    }
}

void CCamera::StepChannel(CameraMoveChannel& ch)
{
    if (ch.m_wKind == 0) {
        return;
    }
    CameraParam& r = *m_pParam;
    float t = 1.0f;
    // The elapsed share of the duration: 250 ms into a 1000 ms move gives 0.25. A duration of 0
    // counts as complete, which also avoids dividing by zero.
    if (ch.m_dwTime != 0) {
        t = static_cast<float>(Now() - ch.m_dwStart) / static_cast<float>(ch.m_dwTime);
    }
    if (ch.m_wKind == kMoveShake) {
        StepShake(ch, t);
        return;
    }
    if (ch.m_wKind == kMoveLookChr) {
        StepLookChr(ch);
        return;
    }
    if (ch.m_wKind == kMoveLookFrame) {
        StepLookFrame(ch);
        return;
    }
    if (ch.m_wKind == kLookTargetsFit) {
        StepLookTargetsFit(ch);
        return;
    }
    const bool done = t >= 1.0f;
    // A nonzero option asks for constant speed, but only these three kinds heed it; the others are
    // eased through CosLerp.
    const bool linear = ch.m_wOption != 0 && (ch.m_wKind == kMoveTarget ||
                                               ch.m_wKind == kMoveRotate ||
                                               ch.m_wKind == kMoveDistance);
    const float f = done ? 1.0f : (linear ? t : CYr6Calc::CosLerp(0.0f, 1.0f, t));
    float v[4];
    for (int i = 0; i < 4; ++i) {
        // The last step copies the goal itself, so no rounding or overshoot from a long frame
        // remains.
        v[i] = done ? ch.m_afTo[i] : ch.m_afFrom[i] + (ch.m_afTo[i] - ch.m_afFrom[i]) * f;
    }
    switch (ch.m_wKind) {
    case kMoveTarget:
        // While the move runs only x, y and z are written; the fourth component jumps to its goal
        // with the last step.
        std::memcpy(r.m_afTarget, v, done ? sizeof(v) : 3 * sizeof(float));
        break;
    case kMoveEyeOffset:
        std::memcpy(r.m_afBase, v, done ? sizeof(v) : 3 * sizeof(float));
        break;
    case kMoveYaw:
        r.m_fYaw = v[2];
        break;
    case kMoveRotate:
        r.m_fPitch = v[0];
        r.m_fRoll = v[1];
        r.m_fYaw = v[2];
        break;
    case kMoveDistance:
        SetDistance(v[2]);
        break;
    case kMoveRoll:
        r.m_fRoll = v[1];
        break;
    case kMoveFov:
        r.m_fFov = v[0];
        break;
    case kMovePitch:
        r.m_fPitch = v[0];
        break;
    default:
        return; // kinds without a rule do nothing and never end
    }
    // The channel is freed only after the switch has written the final value.
    if (done) {
        ch.m_wKind = 0;
    }
}

// Covers the fraction StepMs / m_dwTime of the remaining gap, so the approach slows as it nears.
// With 16 ms steps and a time of 160, a gap of 10 shrinks by 1, then by 0.9. If the character
// can't be found, the target waits and the channel stays busy.
void CCamera::StepLookChr(CameraMoveChannel& ch)
{
    CVector p;
    if (!LookChrPosition(m_wFollowChr, &p)) {
        return;
    }
    CameraParam& r = *m_pParam;
    const CVector at(r.m_afTarget[0], r.m_afTarget[1], r.m_afTarget[2], 0.0f);
    const CVector gap(p.x - at.x, p.y - at.y, p.z - at.z, 0.0f);
    CVector next = p;
    if (ch.m_dwTime != 0) {
        const CVector d = gap * (StepMs() / static_cast<float>(ch.m_dwTime));
        // A step longer than the move's time would overshoot, so in that case next keeps the
        // character's own position.
        if (d.LengthSq() <= gap.LengthSq()) {
            next = at + d;
        }
    }
    SetTarget(next.x, next.y, next.z);
}

void CCamera::StepShake(CameraMoveChannel& ch, float t)
{
    if (t >= 1.0f) {
        ch.m_wKind = 0;
        ShakeOff();
        return;
    }
    m_fShakeCountdown -= StepMs();
    if (m_fShakeCountdown > 0.0f) {
        return;
    }
    // The countdown restarts at the full interval and drops any overshoot, so there is at most one
    // draw per step, even in a long frame.
    m_fShakeCountdown = kShakeRedraw;
    const float h = ch.m_afFrom[0];
    const float v = ch.m_afFrom[1];
    // The horizontal amplitude drives x and y with separate draws, the vertical one z. A zero
    // amplitude leaves its components unchanged.
    if (h != 0.0f) {
        m_vShake.x = ShakeDraw(h);
        m_vShake.y = ShakeDraw(h);
    }
    if (v != 0.0f) {
        m_vShake.z = ShakeDraw(v);
    }
}

void CCamera::ApplyShake(CVector* target) const
{
    if (m_pParam != nullptr && (m_pParam->m_wFlags & kFlagShake) != 0) {
        target->x += m_vShake.x;
        target->y += m_vShake.y;
        target->z += m_vShake.z;
    }
}

// Frees the channel and leaves the camera where the move had brought it. The shake's offset and
// flag are not touched here; StopAllMoves clears those through ShakeOff.
void CCamera::StopMove(uint16_t channel)
{
    if (channel == kAllChannels) {
        for (CameraMoveChannel& ch : m_aChannel) {
            ch.m_wKind = 0;
        }
        return;
    }
    if (CameraMoveChannel* ch = ChannelFor(channel, "StopMove")) {
        ch->m_wKind = 0;
    }
}

void CCamera::StopAllMoves()
{
    StopMove(kAllChannels);
    ShakeOff();
}

void CCamera::ShakeOff()
{
    m_vShake.Clear();
    ClearParamFlag(kFlagShake);
}

// Shakes and the two look kinds named here don't count as busy, so a wait on IsMoveDone isn't held
// up by them. A kMoveLookChr follow does count, for as long as it lasts.
bool CCamera::IsChannelBusy(int channel) const
{
    if (channel < 0 || channel >= kChannels) {
        return false;
    }
    const uint16_t kind = m_aChannel[channel].m_wKind;
    return kind != 0 && kind != kMoveShake && kind != kLookBoxCentre && kind != kLookTargetsFit;
}

int CCamera::IsMoveDone(uint8_t channel) const
{
    if (channel == kAnyChannel) {
        for (int i = 0; i < kChannels; ++i) {
            if (IsChannelBusy(i)) {
                return 0;
            }
        }
        return 1;
    }
    // A channel out of range counts as done, so a caller that waits for completion doesn't wait
    // forever.
    if (channel >= kChannels) {
        DebugPrint("CCamera::IsMoveDone: channel %u is not one of 0-7, counted as done\n", channel);
        return 1;
    }
    return IsChannelBusy(channel) ? 0 : 1;
}

// Maps mask bits to channels through a table, since the bit positions don't match the channel
// numbers: 0x41 asks about channels 0 and 1. Bits outside the table are ignored, and a mask of 0
// returns 1.
int CCamera::AreMovesDone(uint32_t mask) const
{
    static constexpr struct {
        uint32_t bit;
        int channel;
    } kBits[] = {{0x01, 0}, {0x40, 1}, {0x10, 2}, {0x20, 4}};
    for (const auto& b : kBits) {
        if ((mask & b.bit) != 0 && IsChannelBusy(b.channel)) {
            return 0;
        }
    }
    return 1;
}
