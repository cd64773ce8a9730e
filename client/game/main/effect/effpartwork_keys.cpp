/*
 * Draws the values of a part's keys and loads them as segments with a start, an end and a timer. A
 * Step method reads its track's key index; key 0 also sets the part's current value, while later
 * keys turn the old segment end into the new start before the next end is drawn. The KeyValue
 * methods pick a random value between a key's minimum and maximum and apply the key's flags.
 * StepOffsetRotationKey and InitBallistic read the position segment, so StepPositionKey has to run
 * before them.
 */
#include <cmath>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effect_links.h"
#include "game/main/effect/effpart_math.h"
#include "game/main/effect/effpartwork.h"
#include "game/main/savedata/chrwork.h"
#include "system/cyr6calc.h"

// Key values, segment set-ups of the key tracks and the ballistic jump.

namespace {

// Bits of a position key. The rotation, offset rotation and scale keys share bit 0x01 with it but
// give other bits their own meaning.
constexpr uint8_t kKeyRelative = 0x01;
constexpr uint8_t kKeyRing = 0x02;
constexpr uint8_t kKeyTargetAtEmission = 0x04;
constexpr uint8_t kKeyTimesX = 0x08;
constexpr uint8_t kKeyTimesY = 0x10;
constexpr uint8_t kKeyTimesZ = 0x20;
constexpr uint8_t kKeyTargetCurrent = 0x40;
constexpr uint8_t kKeyNoCentre = 0x80;
constexpr float kDegToRad = 0.0174533f;

float Rnd(float a, float b)
{
    return a + RandUnit() * (b - a);
}

CVector Min(const EffVecKey& key)
{
    return {key.m_afMin[0], key.m_afMin[1], key.m_afMin[2], 0.0f};
}

CVector Max(const EffVecKey& key)
{
    return {key.m_afMax[0], key.m_afMax[1], key.m_afMax[2], 0.0f};
}

// p taken from world space into the work's rotated and scaled frame.
CVector IntoWork(const CVector& p, const CBattleEffect& work)
{
    CMatrix inverse;
    // The work's position takes no part here, so callers subtract it from a world point
    // beforehand.
    CYr6Calc::Invert(inverse, work.m_mRotate.Multiply(work.m_mScale));
    CVector out;
    CYr6Calc::TransformW(out, p, inverse);
    return out;
}

bool MovesAlongSegment(uint8_t mode)
{
    return mode == 1 || mode == 4;
}

// Keys at 0, 300 and 500 give 300, 200 and, for the last key, 0. Both times become float before
// the subtraction, so keys out of order give a negative length and not a wrapped integer.
float SegmentTime(const EffVecKey* keys, int i, int count)
{
    if (i + 1 >= count) {
        return 0.0f;
    }
    return static_cast<float>(keys[i + 1].m_dwTime) - static_cast<float>(keys[i].m_dwTime);
}

} // namespace

CVector EffPartWork::PositionKeyValue(int key, uint8_t emission)
{
    const EffVecKey& k = m_pDef->m_aPosKey[key];
    const CVector m = Min(k);
    const CVector M = Max(k);
    CVector box;
    // The flag groups are tried in order and the first match returns: ring, target cell, target
    // actor, plain box. The multiply and relative bits therefore count only for a plain key.
    if ((k.m_nFlags & kKeyRing) != 0) {
        const float radius = Rnd(m.z, M.z);
        const float height = Rnd(m.y, M.y);
        // On a ring x is an angle step in degrees, y the height and z the radius. A step of 90
        // with radius 2 puts emission 0 at z = 2 and emission 1 at x = 2.
        const float angle = Rnd(m.x, M.x) * static_cast<float>(emission) * kDegToRad;
        return {std::sin(angle) * radius, height, std::cos(angle) * radius, 1.0f};
    }
    const CBattleEffect& work = *m_pWork;
    const uint8_t aimed = k.m_nFlags & (kKeyTargetAtEmission | kKeyTargetCurrent);
    // Both aim bits together choose the source's target cell, at height 0. Without a source the
    // value is just the random box around the work's origin.
    if (aimed == (kKeyTargetAtEmission | kKeyTargetCurrent)) {
        CVector p(0.0f, 0.0f, 0.0f, 0.0f);
        if (work.m_pSource != nullptr) {
            p = CVector(work.m_pSource->m_anTargetCell[0], 0.0f, work.m_pSource->m_anTargetCell[1],
                        0.0f) -
                work.m_vPos;
        }
        p = IntoWork(p, work);
        CYr6Calc::RandomInBox(box, m, M);
        return {p.x + box.x, p.y + box.y, p.z + box.z, 1.0f};
    }
    if (aimed != 0) {
        CVector p(0.0f, 0.0f, 0.0f, 0.0f);
        CBattle* battle = EffectBattle();
        if (work.m_pSource != nullptr) {
            // 255 asks for the work's current target; otherwise the part's own m_nEmission picks
            // the target, not the argument.
            const uint8_t id = work.GetTarget(aimed == kKeyTargetCurrent ? 255 : m_nEmission);
            if (battle != nullptr && battle->__BT_CHR_NO_OK_AL(id) &&
                !battle->m_aChrWork[id].IsEmptySlot() &&
                battle->m_aChrWork[id].m_pBody != nullptr) {
                const BtChrObj& body = *battle->m_aChrWork[id].m_pBody;
                p = body.m_vPos;
                // A world-space part keeps the actor's absolute position; others get it relative
                // to the work and turned into its frame below.
                if ((m_nFlags & kWorldSpace) == 0) {
                    p -= work.m_vPos;
                }
                if ((k.m_nFlags & kKeyNoCentre) == 0) {
                    p += body.m_vCentre;
                }
            }
        } else if (work.m_pTargetChr != nullptr) {
            const CVector c = work.m_pTargetChr->Position();
            // The character's y and z change places on the way into effect axes: (1, 2, 3) enters
            // as (1, 3, 2).
            p = CVector(c.x, c.z, c.y, 0.0f) + work.m_vOffset2 - work.m_vPos;
        }
        if ((m_nFlags & kWorldSpace) == 0) {
            p = IntoWork(p, work);
        }
        CYr6Calc::RandomInBox(box, m, M);
        return {p.x + box.x, p.y + box.y, p.z + box.z, 1.0f};
    }
    CVector p;
    CYr6Calc::RandomInBox(p, m, M);
    const float e = static_cast<float>(emission);
    // A multiplied axis is drawn afresh and replaces the box value. With minimum and maximum both
    // 0.5, emissions 0, 1 and 2 land at 0, 0.5 and 1, which spreads them in a row.
    if ((k.m_nFlags & kKeyTimesX) != 0) {
        p.x = Rnd(m.x, M.x) * e;
    }
    if ((k.m_nFlags & kKeyTimesY) != 0) {
        p.y = Rnd(m.y, M.y) * e;
    }
    if ((k.m_nFlags & kKeyTimesZ) != 0) {
        p.z = Rnd(m.z, M.z) * e;
    }
    if ((k.m_nFlags & kKeyRelative) != 0) {
        // The origin is taken off here because it is added below, so the key counts from the
        // segment start. With origin 5, start 7 and p 1 the result is 1 + 2 + 5 = 8.
        p += m_avPosKey[0] - m_vOrigin;
    }
    CVector out = p + m_vOrigin;
    out.w = 1.0f;
    return out;
}

CVector EffPartWork::ScaleKeyValue(int key)
{
    const EffVecKey& k = m_pDef->m_aScaleKey[key];
    CVector p;
    CYr6Calc::RandomInBox(p, Min(k), Max(k));
    // One draw serves the three axes, which keeps the part's proportions.
    if ((k.m_nFlags & 0x02) != 0) {
        p.y = p.x;
        p.z = p.x;
    }
    if ((k.m_nFlags & kKeyRelative) != 0) {
        p += m_vScale;
    }
    return p;
}

CVector EffPartWork::RotationKeyValue(int key, uint8_t emission)
{
    const EffVecKey& k = m_pDef->m_aRotKey[key];
    const float e = static_cast<float>(emission);
    CVector p;
    p.x = Rnd(k.m_afMin[0], k.m_afMax[0]) * ((k.m_nFlags & 0x02) != 0 ? e : 1.0f);
    p.y = Rnd(k.m_afMin[1], k.m_afMax[1]) * ((k.m_nFlags & 0x04) != 0 ? e : 1.0f);
    p.z = Rnd(k.m_afMin[2], k.m_afMax[2]) * ((k.m_nFlags & 0x08) != 0 ? e : 1.0f);
    p.w = 1.0f;
    if ((k.m_nFlags & kKeyRelative) != 0) {
        // Relative to the rotation the part has at the moment of the draw, not to the stored
        // segment start.
        p += m_vRot;
    }
    return p;
}

CVector EffPartWork::OffsetRotationKeyValue(int key, uint8_t emission)
{
    const EffVecKey& k = m_pDef->m_aOffRotKey[key];
    const float e = static_cast<float>(emission);
    CVector p;
    CYr6Calc::RandomInBox(p, Min(k), Max(k));
    p.x = Rnd(k.m_afMin[0], k.m_afMax[0]) * ((k.m_nFlags & 0x02) != 0 ? e : 1.0f);
    p.y = Rnd(k.m_afMin[1], k.m_afMax[1]) * ((k.m_nFlags & 0x04) != 0 ? e : 1.0f);
    // The z bit is 0x10 here, where a rotation key uses 0x08.
    p.z = Rnd(k.m_afMin[2], k.m_afMax[2]) * ((k.m_nFlags & 0x10) != 0 ? e : 1.0f);
    if ((k.m_nFlags & kKeyRelative) != 0) {
        p += m_vOffRot;
    }
    return p;
}

void EffPartWork::StepPositionKey(uint8_t emission)
{
    const int i = m_anKeyIndex[kKeyPos];
    const int n = m_pDef->m_anKeys[0];
    // Past the last key nothing changes, neither the segment nor its timer.
    if (i > n - 1) {
        return;
    }
    if (i == 0) {
        m_avPosKey[0] = PositionKeyValue(0, emission);
        m_vPos = m_avPosKey[0];
    } else {
        m_avPosKey[0] = m_avPosKey[1];
        if (m_pDef->m_fGravity != 0.0f && m_pWork != nullptr) {
            // With gravity the new segment starts at minus the work's height, for example -3 for a
            // work at 3. This comes before the next draw, so a relative key builds on the changed
            // height.
            m_avPosKey[0].y = -m_pWork->m_vPos.y;
        }
    }
    m_avPosKey[1] = i + 1 < n ? PositionKeyValue(i + 1, emission) : m_avPosKey[0];
    if (MovesAlongSegment(m_pDef->m_nMoveMode)) {
        // In these modes m_fLife is a time per unit of distance: 4 units at 250 take 1000, which
        // also becomes the part's life. On the last key both ends are equal and the time is 0.
        const float t = CYr6Calc::Length(m_avPosKey[0] - m_avPosKey[1]) * m_pDef->m_fLife;
        m_aTimer[kTimerPos].Init(t);
        SetLife(t);
    } else {
        m_aTimer[kTimerPos].Init(SegmentTime(m_pDef->m_aPosKey, i, n));
    }
}

void EffPartWork::StepRotationKey(uint8_t emission)
{
    const int i = m_anKeyIndex[kKeyRot];
    const int n = m_pDef->m_anKeys[1];
    if (i > n - 1) {
        return;
    }
    if (i == 0) {
        m_avRotKey[0] = RotationKeyValue(0, emission);
        m_vRot = m_avRotKey[0];
    } else {
        // The end already drawn is reused, not drawn again, so random keys join without a jump.
        m_avRotKey[0] = m_avRotKey[1];
    }
    m_avRotKey[1] = i + 1 < n ? RotationKeyValue(i + 1, emission) : m_avRotKey[0];
    m_aTimer[kTimerRot].Init(SegmentTime(m_pDef->m_aRotKey, i, n));
}

void EffPartWork::StepScaleKey()
{
    const int i = m_anKeyIndex[kKeyScale];
    const int n = m_pDef->m_anKeys[2];
    if (i > n - 1) {
        return;
    }
    if (i == 0) {
        m_avScaleKey[0] = ScaleKeyValue(0);
        // Set before the next key is drawn, since a relative scale key adds to m_vScale: a first
        // key of 1 and a relative 0.5 make 1.5.
        m_vScale = m_avScaleKey[0];
    } else {
        m_avScaleKey[0] = m_avScaleKey[1];
    }
    m_avScaleKey[1] = i + 1 < n ? ScaleKeyValue(i + 1) : m_avScaleKey[0];
    m_aTimer[kTimerScale].Init(SegmentTime(m_pDef->m_aScaleKey, i, n));
}

void EffPartWork::StepOffsetRotationKey(uint8_t emission)
{
    const int i = m_anKeyIndex[kKeyOffRot];
    const int n = m_pDef->m_anKeys[3];
    if (i > n - 1) {
        return;
    }
    if (i == 0) {
        m_avOffRotKey[0] = OffsetRotationKeyValue(0, emission);
        m_vOffRot = m_avOffRotKey[0];
    } else {
        m_avOffRotKey[0] = m_avOffRotKey[1];
    }
    m_avOffRotKey[1] = i + 1 < n ? OffsetRotationKeyValue(i + 1, emission) : m_avOffRotKey[0];
    if (MovesAlongSegment(m_pDef->m_nMoveMode)) {
        // Uses the length of the position segment, so that the turn ends together with the move.
        m_aTimer[kTimerOffRot].Init(CYr6Calc::Length(m_avPosKey[0] - m_avPosKey[1]) *
                                    m_pDef->m_fLife);
    } else {
        m_aTimer[kTimerOffRot].Init(SegmentTime(m_pDef->m_aOffRotKey, i, n));
    }
}

namespace {

void StepColorTrack(const EffColorKey* keys, int i, int n, uint32_t& colour, KeyTimer& timer)
{
    // Without this exit an empty track would reach keys[n - 1] below, which lies before the array.
    if (n == 0) {
        return;
    }
    if (i == 0) {
        std::memcpy(&colour, keys[0].m_abColor, sizeof(colour));
    }
    if (i < n - 1) {
        // Only the next key's random time is added: keys at 100 and 400 with a draw of 50 give
        // 350.
        timer.Init(static_cast<float>(keys[i + 1].m_dwTime) +
                   static_cast<float>(CYr6Calc::RandN(keys[i + 1].m_wRandomTime)) -
                   static_cast<float>(keys[i].m_dwTime));
    } else {
        // From the last key on the colour is set to that key's exact value and the timer is left
        // alone. A track with one key gets here at once.
        std::memcpy(&colour, keys[n - 1].m_abColor, sizeof(colour));
    }
}

} // namespace

void EffPartWork::StepColorKey()
{
    StepColorTrack(m_pDef->m_aColorKey, m_anKeyIndex[kKeyColor], m_pDef->m_anKeys[4], m_dwColor,
                   m_aTimer[kTimerColor]);
}

void EffPartWork::StepColor2Key()
{
    StepColorTrack(m_pDef->m_aColor2Key, m_anKeyIndex[kKeyColor2], m_pDef->m_anKeys[5], m_dwColor2,
                   m_aTimer[kTimerColor2]);
}

// Without a downward pull there is no arc to time: the part keeps the timing
// its keys gave it.
void EffPartWork::InitBallistic()
{
    const EffPartData& def = *m_pDef;
    float v = Rnd(def.m_fRiseMin, def.m_fRiseMax);
    const float k = def.m_fLife * 0.001f;
    m_fTimeScale = k != 0.0f ? k : 1.0f;
    m_fRiseSpeed = v;
    const float e = def.m_fGravity * m_fTimeScale;
    // Written as a negation so that a NaN also leaves here. Time scale and rise speed are already
    // stored by then.
    if (!(e > 0.0f)) {
        return;
    }
    float h = v * v / (2.0f * e);
    const float d = m_avPosKey[1].y - m_avPosKey[0].y;
    // The peak must reach the end point, or the root for the fall would be taken of a negative
    // number. With v = 10 and e = 10 the peak is 5; an end 8 higher raises it to 8.5 and v to
    // about 13.04.
    if (h < d) {
        h = d + 0.5f;
        v = std::sqrt(2.0f * e * h);
        m_fRiseSpeed = v;
    }
    // Time up to the peak plus time down from it to the end height. With v = 10, e = 10 and d = 0
    // this is 1 + 1, so total is 2000.
    const float t1 = v / e;
    const float t2 = std::sqrt(2.0f * e * (h - d)) / e;
    const float total = (t1 + t2) * 1000.0f;
    // The timers are all set to the flight time, replacing what the Step methods gave them, so the
    // tracks end when the part lands.
    for (KeyTimer& timer : m_aTimer) {
        timer.Init(total);
    }
    SetLife(total);
}
