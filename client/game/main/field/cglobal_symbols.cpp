// The monster symbols: the per-step update, distance fading and the
// far-away rule, the stationary and the roaming behaviour with its wait,
// wander, chase and flee states, and noticing the party leader.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/main/cglobal.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/item/citemproc.h"
#include "game/main/savedata/chrwork.h"
#include "game/scenario/monster_def.h"
#include "host/system/crt_rand.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/saturate.h"
#include "system/sintable.h"

namespace {

// Runs the monster symbols as small state machines, one pass over the monster records per step.
// Visibility comes first and can freeze a distant symbol; then a stun counts down, or the
// stationary or roaming behaviour runs. A roaming symbol goes from deciding to wandering or
// chasing, then waits and decides again, while noticing the leader cuts in with a short wait that
// leads to a chase or flight. m_afHome and m_afTarget hold a position in their first three values
// and a radius in the fourth, and m_dwTimer counts down in waits but up while moving.
constexpr uint32_t kModeEncountRuns = 0x8000000;
constexpr uint16_t kQuartzFarSight = 160;
constexpr uint16_t kQuartzLevelBonus = 159;
constexpr float kDegToRad = 0.017453292f;
constexpr float kStartTurnRate = 0.4f;
constexpr uint32_t kNoticeInterval = 500;
constexpr int kSureFleeGap = 10;

float StepMs(const CGlobal& g)
{
    return g.m_Clock.m_fStep;
}

uint32_t StepMsInt(const CGlobal& g)
{
    // The fraction is dropped, so a step of 16.6 counts as 16 in the integer timers.
    return static_cast<uint32_t>(g.m_Clock.m_fStep);
}

CVector PosOf(const ChrWork& chr)
{
    return CVector(chr.m_afPos[0], chr.m_afPos[1], chr.m_afPos[2], 0.0f);
}

float DistSqXY(const float* a, const float* b)
{
    return CYr6Calc::DistanceSq2D(a[0], a[1], b[0], b[1]);
}

// The states both behaviours share: recovering after a battle (then
// deciding) and new (put at the spawn point).
void RecoverOrSpawn(CGlobal& g, ObjectWork* obj, const MonsterDef& def)
{
    if (obj->m_btSymbolState == kSymbolRecover) {
        if (g.SymbolRecover(obj, def)) {
            obj->m_btSymbolState = kSymbolDecide;
        }
    } else if (obj->m_btSymbolState == kSymbolNew) {
        g.PlaceSymbolAtSpawn(obj, def);
    }
}

} // namespace

// Returns the number of monster records, not the number of symbols updated; it is the same while
// paused.
int CGlobal::UpdateMonsterSymbols()
{
    const int base = m_Script.GetMonsterChrBase();
    const int count = m_Script.GetMonsterCount();
    const bool paused =
        m_Script.IsSceneThreadActive() || m_SaveData.TestMode(kModeEncountRuns) != 0;
    for (int i = 0; i < count; ++i) {
        const int sym = base + i;
        const uint8_t* record = m_Script.GetMonsterDef(i);
        if (paused || record == nullptr || sym >= m_SaveData.m_ObjectWorkNum ||
            sym >= m_SaveData.m_ChrWorkNum) {
            continue;
        }
        ObjectWork* obj = &m_SaveData.m_ObjectWork[sym];
        ChrWork* chr = &m_SaveData.m_ChrWork[sym];
        if ((chr->m_wFlags & ChrWork::kFlagOff) != 0 ||
            (obj->m_wFlags & ObjectWork::kFlagNotInUse) != 0 || obj->m_pChrWork != chr) {
            continue;
        }
        const MonsterDef def = ReadMonsterDef(record);
        // A symbol frozen by distance skips the stun countdown too, so its stun lasts until the
        // leader is near again.
        if (UpdateSymbolVisibility(obj, def)) {
            continue;
        }
        if (obj->m_btSymbolState == kSymbolStunned) {
            StunTick(obj);
            continue;
        }
        switch (ReadMonsterBehaviour(obj->m_abMonster).m_byAiType) {
        case MonsterBehaviour::kStationary:
            UpdateStationarySymbol(obj, def);
            break;
        case MonsterBehaviour::kRoaming:
            UpdateSymbolState(obj, def);
            break;
        default:
            break;
        }
        StepChrAnime(chr);
    }
    return count;
}

// Sets the draw colours and returns true when the symbol is too far away to be updated this step.
// When m_wChrAllView is set, the colours are left alone and nothing is culled.
bool CGlobal::UpdateSymbolVisibility(ObjectWork* obj, const MonsterDef& def)
{
    if (m_wChrAllView != 0) {
        return false;
    }
    ChrWork* chr = obj->m_pChrWork;
    const ChrWork& leader = m_SaveData.m_ChrWork[0];
    // The fade, the blink and the encounter tint are the character's own
    // draw colours: the chip is drawn with the colour's alpha and the
    // second colour added.
    int alpha = 255;
    const float d2 = DistSqXY(chr->m_afPos, leader.m_afPos);
    float d = d2;
    // Past 1 unit d is the distance less 1; closer in it stays the squared distance, which is at
    // most 1 and so far below the limits used later.
    if (d2 > 1.0f) {
        d = std::sqrt(d2) - 1.0f;
        // At a distance of 8.5, d is 7.5 and alpha is 0.5 * 250 + 5 = 130. It falls to 5 at
        // distance 16 and is 0 beyond that.
        alpha = d > 15.0f ? 0 : static_cast<int>((15.0f - d) / 15.0f * 250.0f + 5.0f);
    }
    // Chasing, fleeing and short-wandering symbols stay opaque at any distance. The blink comes
    // later and can still hide them.
    if ((obj->m_wSymbolFlags & (SymbolFlags::kChase | SymbolFlags::kShortWander)) != 0) {
        alpha = 255;
    }
    chr->m_dwColor2 = (obj->m_wSymbolFlags & SymbolFlags::kEncounter) != 0 ? 0xFFFF0000u : 0u;
    if (obj->m_wBlinkTime != 0) {
        const uint32_t step = StepMsInt(*this);
        if (obj->m_wBlinkTime > step) {
            obj->m_wBlinkTime = static_cast<uint16_t>(obj->m_wBlinkTime - step);
            // The phase runs through four full turns in 360 clock units, so the symbol is hidden
            // for about half of each 90.
            const float phase = static_cast<float>(m_Clock.m_dwTime % 360) * 4.0f * kDegToRad;
            if (!m_Script.IsSceneThreadActive() && TableSin(phase) < 0.0f) {
                alpha = 0;
            }
        } else {
            obj->m_wBlinkTime = 0;
        }
    }
    chr->m_dwColor = static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu;
    if ((chr->m_wFlags & ChrWork::kFlagNeverCulled) != 0) {
        return false;
    }
    if (d > 40.0f) {
        const float spawn[2] = {static_cast<float>(def.m_nX) / 1000.0f,
                                static_cast<float>(def.m_nY) / 1000.0f};
        // Compares squares, so the leader has to be more than about 3.2 units from the spawn
        // point; a symbol is not put back right beside the leader.
        if (DistSqXY(leader.m_afPos, spawn) > 10.0f) {
            RespawnSymbolIfIdle(obj, def);
        }
        return true;
    }
    // Between 20 and 40 the symbol is frozen where it stands but not sent back to its spawn point.
    return d > 20.0f;
}

void CGlobal::RespawnSymbolIfIdle(ObjectWork* obj, const MonsterDef& def)
{
    // PlaceSymbolAtSpawn leaves the symbol in the deciding state, so this test keeps a distant
    // symbol from being placed again on every step. Other states, a chase included, are broken
    // off.
    if (obj->m_btSymbolState != kSymbolDecide) {
        PlaceSymbolAtSpawn(obj, def);
    }
}

void CGlobal::PlaceSymbolAtSpawn(ObjectWork* obj, const MonsterDef& def)
{
    ChrWork* chr = obj->m_pChrWork;
    // Positions in the record are in thousandths: 12500 becomes 12.5.
    chr->m_afPos[0] = static_cast<float>(def.m_nX) / 1000.0f;
    chr->m_afPos[1] = static_cast<float>(def.m_nY) / 1000.0f;
    chr->m_afPos[2] = static_cast<float>(def.m_nZ) / 1000.0f;
    chr->m_afPos[3] = 0.0f;
    chr->m_fFacing = static_cast<float>(def.m_wYaw);
    obj->m_btSymbolState = kSymbolDecide;
    // Drops chase, flight, encounter and half speed together, so nothing from the earlier life of
    // the symbol carries over.
    obj->m_wSymbolFlags = 0;
    obj->m_fTargetYaw = chr->m_fFacing;
    for (int k = 0; k < 3; ++k) {
        obj->m_afHome[k] = chr->m_afPos[k];
    }
    // The fourth value is how far from home the leader may be and still be noticed.
    // UpdateSymbolState replaces it when it starts a chase, a flight or a full wander.
    obj->m_afHome[3] = ReadMonsterBehaviour(obj->m_abMonster).m_byWanderRadius;
    obj->m_fTurnRate = kStartTurnRate;
    obj->m_nStuckCount = 0;
    obj->m_nBlockedSteps = 0;
    obj->m_dwNoticeInterval = kNoticeInterval;
    m_Emotion.Stop(static_cast<uint16_t>(chr->m_nIndex));
}

void CGlobal::UpdateStationarySymbol(ObjectWork* obj, const MonsterDef& def)
{
    switch (obj->m_btSymbolState) {
    case kSymbolDecide:
        obj->m_btSymbolState = kSymbolWait;
        break;
    case kSymbolWait:
        SymbolWait(obj, def);
        // The result is ignored, so a stationary symbol stays in the wait state. It does not look
        // for the leader either, since NoticeLeader is called from the roaming update.
        break;
    default:
        RecoverOrSpawn(*this, obj, def);
        break;
    }
}

void CGlobal::UpdateSymbolState(ObjectWork* obj, const MonsterDef& def)
{
    ChrWork* chr = obj->m_pChrWork;
    const ChrWork& leader = m_SaveData.m_ChrWork[0];
    const MonsterBehaviour behaviour = ReadMonsterBehaviour(obj->m_abMonster);
    const float speed = static_cast<float>(behaviour.m_nSpeed) / 1000.0f;
    // A reference, so that flags changed by the calls below are seen here and the other way round.
    uint16_t& flags = obj->m_wSymbolFlags;
    // Deciding takes no step of its own: it picks a chase or a wander, and the switch below runs
    // that state at once.
    if (obj->m_btSymbolState == kSymbolDecide) {
        flags &= static_cast<uint16_t>(~(SymbolFlags::kNoticed | SymbolFlags::kForcedNotice));
        obj->m_fTurnRate = kStartTurnRate;
        obj->m_dwTimer = 0;
        obj->m_nBlockedSteps = 0;
        if ((flags & (SymbolFlags::kFlee | SymbolFlags::kChase)) != 0) {
            const bool flee = (flags & SymbolFlags::kFlee) != 0;
            // Fleeing shares the chase state; the kFlee flag tells the two apart in CheckChaseEnd
            // and MoveSymbol.
            obj->m_btSymbolState = kSymbolChase;
            for (int k = 0; k < 3; ++k) {
                obj->m_afTarget[k] = leader.m_afPos[k];
            }
            // For a flight this is the distance from the leader at which it ends, for a chase the
            // distance at which the target is lost. The home radius below limits how far either
            // may stray.
            obj->m_afTarget[3] = flee ? 10.0f : 20.0f;
            obj->m_afHome[3] = flee ? 30.0f : 20.0f;
            obj->m_fSpeed = speed;
            obj->m_fTargetYaw = CYr6Calc::AngleDegTo(PosOf(*chr), PosOf(leader));
            if ((flags & SymbolFlags::kHalfSpeed) != 0) {
                obj->m_fSpeed *= 0.5f;
            }
            // Cleared after one use, so the slowdown holds for this chase and not the next.
            flags &= static_cast<uint16_t>(~SymbolFlags::kHalfSpeed);
            SetChrAnime(chr, 1);
        } else {
            obj->m_btSymbolState = kSymbolWander;
            float dist = 1.0f;
            // A short wander goes 1 unit from home and keeps the home radius it finds.
            if ((flags & SymbolFlags::kShortWander) == 0) {
                const int r = behaviour.m_byWanderRadius;
                const int lo = r >> 1;
                // Picks a distance between half the radius and the full radius: with r = 9, lo is
                // 4 and the result runs from 4 to 9. The factor is 1/255.
                dist = static_cast<float>((CrtRand() & 255) * (r - lo)) * 0.0039215684f +
                       static_cast<float>(lo);
                obj->m_afHome[3] = 10.0f;
            }
            const float turn = static_cast<float>(CrtRand() % 361) * kDegToRad;
            // The goal is measured from home and not from where the symbol stands, so repeated
            // wanders do not drift away.
            const CVector to(obj->m_afHome[0] + dist * TableSin(turn),
                             obj->m_afHome[1] + dist * TableCos(turn), obj->m_afHome[2]);
            obj->m_fSpeed = speed * 0.5f;
            obj->m_afTarget[0] = to.x;
            obj->m_afTarget[1] = to.y;
            obj->m_afTarget[2] = to.z;
            obj->m_afTarget[3] = 20.0f;
            obj->m_fTargetYaw = CYr6Calc::AngleDegTo(PosOf(*chr), to);
            // A wander starts facing its goal; a chase turns gradually through TurnSymbol.
            chr->m_fFacing = obj->m_fTargetYaw;
        }
    }

    switch (obj->m_btSymbolState) {
    case kSymbolWait:
        if (SymbolWait(obj, def)) {
            obj->m_btSymbolState = kSymbolDecide;
        }
        break;
    case kSymbolWander: {
        const int result = WanderStep(obj, def);
        // Reaching the goal earns a rest of 2000 ms. Giving up rests just 500 ms and makes the
        // next wander a short one.
        if (result != 0) {
            obj->m_btSymbolState = kSymbolWait;
            obj->m_dwTimer = 2000;
            obj->m_nStuckCount = 0;
            flags &= static_cast<uint16_t>(~SymbolFlags::kShortWander);
            if (result == 2) {
                obj->m_dwTimer = 500;
                flags |= SymbolFlags::kShortWander;
            }
        }
        break;
    }
    case kSymbolChase:
        if (CheckChaseEnd(obj, def)) {
            obj->m_btSymbolState = kSymbolWait;
            obj->m_dwTimer = 2000;
            obj->m_nStuckCount = 0;
        }
        break;
    default:
        RecoverOrSpawn(*this, obj, def);
        break;
    }

    // Runs after the state's own step, so noticing the leader overrides whatever state that step
    // chose.
    if (NoticeLeader(obj, chr, def)) {
        int diff = static_cast<int>(m_SaveData.GetPartyParameter(0)->m_wLevel) -
                   static_cast<int>(behaviour.m_byLevel);
        if (CItemProc::HasQuartz(m_SaveData.m_Party[0], kQuartzLevelBonus) != 0) {
            diff += 5;
        }
        // From a gap of 10 the chance is (10 * 10)^2 = 10,000 of 10,000: the
        // symbol always flees, so larger gaps are taken as 10.
        diff = std::min(diff, kSureFleeGap);
        uint16_t noticed = SymbolFlags::kChase;
        // The chance grows with the square of the level gap: a gap of 4 gives 40 * 40 = 1600 in
        // 10,000, or 16 percent. With no gap, or a stronger monster, the symbol chases.
        if (diff > 0 && CYr6Calc::RandN(10000) < (diff * 10) * (diff * 10)) {
            noticed = SymbolFlags::kChase | SymbolFlags::kFlee;
        }
        // The symbol pauses for 500 ms, then decides again, and the chase flag set below turns
        // that decision into a chase or flight.
        obj->m_btSymbolState = kSymbolWait;
        obj->m_dwTimer = 500;
        flags |= noticed;
    }
}

// Counts m_dwTimer down and returns true once it has run out. The state is left to the caller,
// which is why waiting and recovering can share it.
bool CGlobal::SymbolWait(ObjectWork* obj, const MonsterDef& def)
{
    ChrWork* chr = obj->m_pChrWork;
    // After noticing the leader the symbol keeps turning toward it while it waits, but not when
    // the notice was forced by a hit.
    if ((obj->m_wSymbolFlags & SymbolFlags::kChase) != 0 &&
        (obj->m_wSymbolFlags & SymbolFlags::kForcedNotice) == 0) {
        obj->m_fTargetYaw = CYr6Calc::AngleDegTo(PosOf(*chr), PosOf(m_SaveData.m_ChrWork[0]));
        TurnSymbol(obj, def);
    }
    const uint32_t step = StepMsInt(*this);
    if (obj->m_dwTimer > step) {
        obj->m_dwTimer -= step;
        SetChrAnime(chr, 0);
        return false;
    }
    obj->m_dwTimer = 0;
    return true;
}

bool CGlobal::SymbolRecover(ObjectWork* obj, const MonsterDef& def)
{
    return SymbolWait(obj, def);
}

// Returns 0 while under way, 1 on reaching the goal and 2 on giving up.
int CGlobal::WanderStep(ObjectWork* obj, const MonsterDef& def)
{
    ChrWork* chr = obj->m_pChrWork;
    SetChrAnime(chr, 1);
    obj->m_dwTimer += StepMsInt(*this);
    // More than four obstructed steps drop the limit to 0, so the wander is given up now and not
    // after 20 seconds.
    const uint32_t limit = obj->m_nBlockedSteps > 4 ? 0 : 20000;
    if (obj->m_dwTimer > limit) {
        // More than 20 units from home (400 is 20 squared), the present position becomes the new
        // home, so the symbol does not keep trying for a place it may be unable to reach. The
        // radius in the fourth value is kept.
        if (DistSqXY(obj->m_afHome, chr->m_afPos) > 400.0f) {
            for (int k = 0; k < 3; ++k) {
                obj->m_afHome[k] = chr->m_afPos[k];
            }
        }
        return 2;
    }
    obj->m_fTargetYaw = CYr6Calc::AngleDegTo(
        PosOf(*chr), CVector(obj->m_afTarget[0], obj->m_afTarget[1], obj->m_afTarget[2]));
    TurnSymbol(obj, def);
    switch (MoveSymbol(obj, chr)) {
    case 2:
        return 1;
    case 0:
        // Height follows the ground after the horizontal move, since MoveSymbol changes x and y
        // alone.
        UpdateChrGround(chr, 0, 0);
        return 0;
    default:
        return 2;
    }
}

// Moves a chasing or fleeing symbol one step and returns true when the pursuit is over. The target
// is renewed on each call because the leader moves.
bool CGlobal::CheckChaseEnd(ObjectWork* obj, const MonsterDef& def)
{
    ChrWork* chr = obj->m_pChrWork;
    const ChrWork& leader = m_SaveData.m_ChrWork[0];
    SetChrAnime(chr, 1);
    bool ended = false;
    if ((obj->m_wSymbolFlags & SymbolFlags::kFlee) != 0) {
        CVector away(chr->m_afPos[0] - leader.m_afPos[0], chr->m_afPos[1] - leader.m_afPos[1],
                     chr->m_afPos[2] - leader.m_afPos[2]);
        const float length = CYr6Calc::Length(away);
        // Aims 10 units further along the line away from the leader. If both stand on the same
        // spot the scale is 0, which avoids a division by zero and leaves the target at the symbol
        // itself.
        const float scale = length > 0.0f ? 10.0f / length : 0.0f;
        for (int k = 0; k < 3; ++k) {
            obj->m_afTarget[k] = chr->m_afPos[k] + (&away.x)[k] * scale;
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            obj->m_afTarget[k] = leader.m_afPos[k];
        }
    }
    obj->m_fTargetYaw = CYr6Calc::AngleDegTo(
        PosOf(*chr), CVector(obj->m_afTarget[0], obj->m_afTarget[1], obj->m_afTarget[2]));
    TurnSymbol(obj, def);
    const int result = MoveSymbol(obj, chr);
    if (result == 2) {
        DebugPrint("距離でチェイス終了\n");
        ended = true;
    } else if (result == 3) {
        ended = true;
    } else if (ReadMonsterBehaviour(obj->m_abMonster).m_nSpeed != 0) {
        obj->m_dwTimer += StepMsInt(*this);
        if (obj->m_dwTimer > 2000) {
            // Checked after more than 2000 ms: having moved less than about 1.4 units (the square
            // is 2) since the last stored position ends the pursuit.
            if (DistSqXY(obj->m_afProgress, chr->m_afPos) < 2.0f) {
                ended = true;
            } else {
                obj->m_dwTimer = 0;
                for (int k = 0; k < 4; ++k) {
                    obj->m_afProgress[k] = chr->m_afPos[k];
                }
            }
        }
    }
    if (ended) {
        m_Emotion.Add(static_cast<uint16_t>(chr->m_nIndex), 0.0f, 2.0f, 14, 15, 40, 2, 1.0f);
        // Both flags must go, or the next decision would start the same chase again.
        obj->m_wSymbolFlags &= static_cast<uint16_t>(~(SymbolFlags::kFlee | SymbolFlags::kChase));
        obj->m_wSymbolFlags |= SymbolFlags::kShortWander;
        return true;
    }
    UpdateChrGround(chr, 0, 0);
    return false;
}

// Turns toward m_fTargetYaw by the shorter way and returns true when already there. The step is
// time times rate: 16 ms at 0.4 gives 6.4 degrees.
bool CGlobal::TurnSymbol(ObjectWork* obj, const MonsterDef&)
{
    ChrWork* chr = obj->m_pChrWork;
    float y = chr->m_fFacing;
    const float t = obj->m_fTargetYaw;
    if (y == t) {
        return true;
    }
    const float d = StepMs(*this) * obj->m_fTurnRate;
    if (t > y) {
        if (y + 360.0f - t > t - y) {
            y += d;
            if (y > t) {
                y = t;
            }
        } else {
            // This way round passes through 0. The step is not held at the target here; once the
            // angle has wrapped, the direct branches do that. From 10 toward 350, a step of 6.4
            // gives 3.6, the next one wraps to 357.2, and the third stops at 350.
            y -= d;
        }
    } else {
        if (t + 360.0f - y > y - t) {
            y -= d;
            if (y < t) {
                y = t;
            }
        } else {
            y += d;
        }
    }
    chr->m_fFacing = CYr6Calc::WrapDeg(y);
    return false;
}

// Returns 2 when the movement has reached its end, 3 when the symbol is stuck, and 0 otherwise,
// even if no free direction was found and it stayed in place.
int CGlobal::MoveSymbol(ObjectWork* obj, ChrWork* chr)
{
    const ChrWork& leader = m_SaveData.m_ChrWork[0];
    const float s = GetMoveStep(obj);
    const float y0 = chr->m_fFacing;
    // The end conditions are tested one step ahead, so the symbol stops before it crosses a limit.
    const float ahead[2] = {chr->m_afPos[0] + s * TableSin(y0 * kDegToRad),
                            chr->m_afPos[1] + s * TableCos(y0 * kDegToRad)};
    const float toTarget2 = DistSqXY(obj->m_afTarget, ahead);
    const float toHome2 = DistSqXY(obj->m_afHome, ahead);
    const float leash2 = obj->m_afHome[3] * obj->m_afHome[3];
    const float radius2 = obj->m_afTarget[3] * obj->m_afTarget[3];
    const uint16_t flags = obj->m_wSymbolFlags;
    bool ended = false;
    // Tested before kChase, because a fleeing symbol carries both flags.
    if ((flags & SymbolFlags::kFlee) != 0) {
        ended = toHome2 > leash2 || DistSqXY(leader.m_afPos, ahead) > radius2;
    } else if ((flags & SymbolFlags::kChase) != 0) {
        // The stopping distance grows with the character index: 4.5 units for index 3, 6 for index
        // 4. Symbols that chase together therefore stop at different distances.
        const float near = 1.5f * static_cast<float>(chr->m_nIndex);
        ended = toHome2 > leash2 || toTarget2 > radius2 ||
                ((obj->m_wFlags & ObjectWork::kFlagChase) != 0 && toTarget2 < near * near);
    } else {
        ended = toTarget2 < 1.0f;
    }
    if (ended) {
        obj->m_nStuckCount = 0;
        return 2;
    }
    if (obj->m_nStuckCount > 9) {
        obj->m_nStuckCount = 0;
        return 3;
    }
    // A symbol that keeps getting stuck tries wider turns.
    const float stepAngle = obj->m_nStuckCount > 4 ? 90.0f : 30.0f;
    int i = 0;
    for (; i < 5; ++i) {
        // Tries straight ahead, then alternates sides: facing 100 with a step of 30 gives 100,
        // 130, 70, 160 and 40.
        const float angle = (i & 1) != 0 ? y0 + static_cast<float>((i + 1) >> 1) * stepAngle
                                         : y0 - static_cast<float>(i >> 1) * stepAngle;
        const CVector candidate(chr->m_afPos[0] + s * TableSin(angle * kDegToRad),
                                chr->m_afPos[1] + s * TableCos(angle * kDegToRad), chr->m_afPos[2]);
        // These tests return nonzero when the way is free, so all three must hold before the
        // position changes.
        if (TestWallHit(chr, candidate.x, candidate.y, candidate.z, 0) != 0 &&
            TestChrHit(chr, candidate.x, candidate.y, candidate.z) != 0 &&
            TestObjectHit(chr, candidate.x, candidate.y, candidate.z) != 0) {
            chr->m_afPos[0] = candidate.x;
            chr->m_afPos[1] = candidate.y;
            obj->m_fTurnRate = std::fmin(obj->m_fTurnRate + 0.01f, kStartTurnRate);
            chr->m_fFacing = angle;
            if ((flags & SymbolFlags::kChase) != 0) {
                obj->m_fTargetYaw = angle;
            }
            if (obj->m_nStuckCount > 0) {
                --obj->m_nStuckCount;
            }
            break;
        }
        // A blocked direction slows turning by 0.1, down to 0.005; a successful move gives back
        // just 0.01, so turning recovers slowly.
        obj->m_fTurnRate = std::fmax(obj->m_fTurnRate - 0.1f, 0.005f);
    }
    // Adds the number of blocked directions, while a successful move has already taken 1 off.
    // Starting from 0, two fully blocked steps give 5 and then 10, and the next call reports the
    // symbol as stuck.
    obj->m_nStuckCount += i;
    if (i != 0) {
        // Counts steps whose straight way was blocked, even if a side way was free. It is reset by
        // a new decision or a respawn, and WanderStep gives up once it passes 4.
        ++obj->m_nBlockedSteps;
    }
    return 0;
}

// Returns true on the step the symbol becomes aware of the leader, and shows the emotion and plays
// the sound then. A symbol already chasing or fleeing is not asked again.
bool CGlobal::NoticeLeader(ObjectWork* obj, ChrWork* chr, const MonsterDef&)
{
    uint16_t& flags = obj->m_wSymbolFlags;
    if ((flags & SymbolFlags::kChase) != 0) {
        return false;
    }
    if ((flags & SymbolFlags::kForcedNotice) == 0) {
        const ChrWork& leader = m_SaveData.m_ChrWork[0];
        const ObjectWork& leaderObj = m_SaveData.m_ObjectWork[0];
        const bool farSight = CItemProc::HasQuartz(m_SaveData.m_Party[0], kQuartzFarSight) != 0;
        // Squared ranges: 10 units with the quartz, 6 without.
        const float range2 = farSight ? 100.0f : 36.0f;
        int half = ReadMonsterBehaviour(obj->m_abMonster).m_byViewHalfAngle;
        if (leader.m_wAnime == 1) {
            half *= 2;
        }
        if (!farSight) {
            uint32_t interval = obj->m_dwNoticeInterval;
            // With the usual interval of 500 ms, a leader standing still is checked for every 2000
            // ms and within half the angle, one in animation 0 every 1000 ms.
            if (leaderObj.m_fSpeed == 0.0f) {
                interval *= 4;
                half >>= 1;
            } else if (leader.m_wAnime == 0) {
                interval *= 2;
            }
            if (obj->m_dwNoticeTime < interval) {
                obj->m_dwNoticeTime += StepMsInt(*this);
                return false;
            }
        }
        // Restarted whether or not the checks below succeed, so a failed look costs a full
        // interval.
        obj->m_dwNoticeTime = 0;
        if (farSight) {
            // The folded angle below is at most 180, so 360 lets the leader be noticed from any
            // side.
            half = 360;
        }
        const float leash = obj->m_afHome[3];
        if (DistSqXY(obj->m_afHome, leader.m_afPos) > leash * leash ||
            std::fabs(leader.m_afPos[2] - chr->m_afPos[2]) > 2.0f ||
            !(DistSqXY(chr->m_afPos, leader.m_afPos) < range2)) {
            return false;
        }
        const float heading = CYr6Calc::AngleDegTo(PosOf(*chr), PosOf(leader));
        // Widened to 64 bits because the absolute value of the lowest 32-bit integer does not fit
        // in 32 bits.
        const auto off = static_cast<int>(
            std::abs(int64_t{SaturateToInt32(chr->m_fFacing - heading)}) % 360);
        // Folds the difference to the shorter way round: facing 350 with the leader at 10 gives
        // 340, which counts as 20.
        if ((off < 360 - off ? off : 360 - off) > half) {
            return false;
        }
    }
    m_Emotion.Add(static_cast<uint16_t>(chr->m_nIndex), 0.0f, 2.0f, 2, 7, 40, 1, 1.0f);
    m_Se.SoundEffectPlay(28, 1, 0, 100, 0, 35, 0);
    flags |= SymbolFlags::kNoticed;
    return true;
}
