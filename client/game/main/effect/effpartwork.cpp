/*
 * Runs one effect part frame by frame, with Update as the driver: clocks and key tracks move
 * first, then position, scale, rotation and colour are interpolated, then matrix, trail, final
 * colour and model follow from them. Each vector track keeps the two ends of its current segment,
 * a key index and a timer, and loads the next pair when the timer runs out. Ending takes two
 * stages: clearing kActive stops the motion, while emitters, beam children or a live trail can
 * still hold the slot until End frees it. Parent links point upwards only, so a dying part
 * searches its work's blocks for children.
 */
#include "game/main/effect/effpartwork.h"

#include <cmath>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/clocus2.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effpart_math.h"
#include "graphics/cmodelnode.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint32_t kBehaviourTrail = 0x40;
constexpr uint32_t kBehaviourLoop = 0x800;
constexpr uint32_t kBehaviourModelAnim = 0x20000000;
constexpr uint32_t kBehaviourModelStartTime = 0x800000;
constexpr uint32_t kBehaviourModelWholeTime = 0x200000;
constexpr uint32_t kBehaviourFrameLoop = 0x400000;
constexpr uint16_t kExtraStopOnBounce = 0x800;
constexpr uint8_t kBeamShape = 15;
constexpr uint16_t kTrailHidden = 0x01;
// Milliseconds to model time: 1000 ms gives 30.
constexpr float kModelTimeScale = 0.03f;

// In these modes a part with life 0 takes its progress and active state from its parent.
bool FollowsParent(uint8_t mode)
{
    return mode == 3 || mode == 6;
}

bool IsBallistic(uint8_t mode)
{
    return mode == 2 || mode == 5;
}

} // namespace

void KeyTimer::Init(float duration)
{
    m_fValue = 0.0f;
    m_fRate = duration > 0.0f ? 1.0f / duration : 0.0f;
}

bool KeyTimer::Step(float dt)
{
    m_fValue += m_fRate * dt;
    // The tolerance keeps rounding from costing an extra frame when the steps add up to just under
    // 1. Time past the end is dropped.
    if (m_fValue + 0.00001f >= 1.0f) {
        m_fValue = 1.0f;
        return true;
    }
    return false;
}

void EffPartWork::Clear()
{
    // Nulls the trail pointer without releasing the trail, so a part that holds one must go
    // through End first.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void EffPartWork::SetLife(float life)
{
    if (life != 0.0f) {
        m_fLife = 0.0f;
        m_fLifeRate = 1.0f / life;
    } else {
        m_fLifeRate = 0.0f;
    }
}

void EffPartWork::Update(float dt)
{
    // These clocks run for inactive parts too, which may still be emitting.
    m_fFrameTime += dt;
    m_fTotalTime += dt;
    m_fLife += dt * m_fLifeRate;
    bool bounced = false;
    if (IsActive() && m_pDef != nullptr) {
        const EffPartData& def = *m_pDef;
        CEffectMngr& mngr = g_pGlobal->m_EffectMngr;
        if ((def.m_dwFlags & kBehaviourFrameLoop) != 0 &&
            m_fFrameTime > static_cast<float>(def.m_dwLoopEnd)) {
            // Jumps to the start time without carrying the excess: with start 200 and end 1000, a
            // time of 1010 becomes 200, not 210.
            m_fFrameTime = static_cast<float>(def.m_dwStartTime);
        }
        // A frame with dt 0 keeps the older position; otherwise both positions would become equal
        // and the last movement would be lost.
        if (dt != 0.0f) {
            m_vPrevWorldPos = m_vWorldPos;
        }
        ++mngr.m_dwPartsUpdated;
        if (m_pWork != nullptr) {
            ++m_pWork->m_nParts;
        }
        AdvanceKeys(dt);
        UpdateUV(dt);
        // Life 0 means rate 0, so such a part has no end of its own and must be stopped here.
        if (m_bEnding != 0 && def.m_fLife == 0.0f) {
            m_nFlags &= static_cast<uint8_t>(~kActive);
        }
        if (m_fLife >= 1.0f) {
            if ((def.m_dwFlags & kBehaviourLoop) != 0) {
                RestartLoop();
            } else {
                FinishLife();
            }
        }
        // Undoes the stop above while the parent is still active, so an endless follower that is
        // ending lives on until its parent stops.
        if (FollowsParent(def.m_nMoveMode) && def.m_fLife == 0.0f && m_pParent != nullptr &&
            (m_pParent->m_nFlags & kActive) != 0) {
            m_nFlags |= kActive;
        }
        if (def.m_nMoveMode <= 6) {
            if (FollowsParent(def.m_nMoveMode) && m_pParent != nullptr && def.m_fLife == 0.0f) {
                m_fLife = m_pParent->m_fLife;
                if ((m_pParent->m_nFlags & kActive) == 0) {
                    m_nFlags &= static_cast<uint8_t>(~kActive);
                }
            }
            // Asked again because the steps above may have cleared the flag; the end values set by
            // FinishLife must then not be overwritten.
            if (IsActive()) {
                Interpolate();
                if (IsBallistic(def.m_nMoveMode) && def.m_fGravity != 0.0f) {
                    bounced = Fly();
                }
            }
        }
        // Switching effects off skips only this visual work; clocks and emitters go on. The matrix
        // comes first because the trail and model read m_mWorld and the colour's lights read
        // m_vWorldPos.
        if (mngr.m_bEffectsOff == 0) {
            CalcMatrix(dt);
            UpdateTrail(dt);
            CalcColor();
            AnimateModel();
        }
    }
    if (m_bEmitting != 0) {
        RunEmitters(dt, bounced);
    }
    if (m_pDef != nullptr) {
        // Must stay last: it may free the part and null m_pDef.
        EndIfDone();
    }
}

void EffPartWork::AdvanceKeys(float dt)
{
    const uint8_t* counts = m_pDef->m_anKeys;
    struct Track {
        int key;
        int timer;
        uint8_t count;
    };
    // The definition counts its keys in the order position, rotation, scale, offset rotation,
    // colours, which differs from both the key index order and the timer order. This table ties
    // the three together.
    const Track tracks[] = {
        {kKeyPos, kTimerPos, counts[0]},     {kKeyScale, kTimerScale, counts[2]},
        {kKeyRot, kTimerRot, counts[1]},     {kKeyOffRot, kTimerOffRot, counts[3]},
        {kKeyColor, kTimerColor, counts[4]}, {kKeyColor2, kTimerColor2, counts[5]},
    };
    for (const Track& t : tracks) {
        uint8_t& index = m_anKeyIndex[t.key];
        // A track with one key has no segment to run. With 3 keys the index goes 0, 1, 2; the
        // timer then stays at 1, so the next frame moves the index to 3 and the track is skipped
        // from there on.
        if (t.count <= 1 || index >= t.count || !m_aTimer[t.timer].Step(dt)) {
            continue;
        }
        ++index;
        const bool more = index + 1 < t.count;
        switch (t.key) {
        case kKeyPos:
            // Past the last segment both ends become the final key, so interpolation gives that
            // value whatever the timer says.
            more ? StepPositionKey(0) : void(m_avPosKey[0] = m_avPosKey[1]);
            break;
        case kKeyScale:
            more ? StepScaleKey() : void(m_avScaleKey[0] = m_avScaleKey[1]);
            break;
        case kKeyRot:
            more ? StepRotationKey(0) : void(m_avRotKey[0] = m_avRotKey[1]);
            break;
        case kKeyOffRot:
            more ? StepOffsetRotationKey(0) : void(m_avOffRotKey[0] = m_avOffRotKey[1]);
            break;
        case kKeyColor:
            // Interpolate leaves a colour alone once no next key exists, so the final key is
            // written straight into it here.
            more ? StepColorKey()
                 : void(std::memcpy(&m_dwColor, m_pDef->m_aColorKey[t.count - 1].m_abColor, 4));
            break;
        default:
            more ? StepColor2Key()
                 : void(std::memcpy(&m_dwColor2, m_pDef->m_aColor2Key[t.count - 1].m_abColor, 4));
            break;
        }
    }
}

void EffPartWork::RestartLoop()
{
    const EffPartData& def = *m_pDef;
    for (int k = 0; k < def.m_nEmitters && k < EffPartData::kMaxEmitters; ++k) {
        m_aEmitter[k].m_fTimer = def.m_aEmitter[k].m_fTimer;
        m_aEmitter[k].m_nEmitted = 0;
    }
    m_vPos.Clear();
    m_vScale.Clear();
    m_vRot.Clear();
    m_vOffRot.Clear();
    // For a non-zero life this also puts the progress back to 0; without it the part would restart
    // on each frame.
    SetLife(def.m_fLife);
    // The indices must be 0 before the calls below, which set up the segment at the current index.
    std::memset(m_anKeyIndex, 0, sizeof(m_anKeyIndex));
    StepPositionKey(0);
    StepRotationKey(0);
    StepScaleKey();
    StepOffsetRotationKey(0);
    StepColorKey();
    StepColor2Key();
    // m_fTotalTime is left running, so wobble and UV scrolling continue without a jump.
    m_fFrameTime = 0.0f;
    // An ending loop plays its round to the end before it stops.
    if (m_bEnding != 0) {
        m_nFlags &= static_cast<uint8_t>(~kActive);
    }
}

void EffPartWork::FinishLife()
{
    // A part with life 0 gets here through its parent's progress and leaves its active state to
    // the parent.
    if (m_pDef->m_fLife != 0.0f) {
        m_nFlags &= static_cast<uint8_t>(~kActive);
    }
    m_fLife = 1.0f;
    m_vPos.x = m_avPosKey[1].x;
    m_vPos.z = m_avPosKey[1].z;
    // Under gravity the height belongs to Fly, and the key's y would make the part jump.
    if (m_pDef->m_fGravity == 0.0f) {
        m_vPos.y = m_avPosKey[1].y;
    }
    m_vScale = m_avScaleKey[1];
    m_vRot = m_avRotKey[1];
    m_vOffRot = m_avOffRotKey[1];
}

void EffPartWork::Interpolate()
{
    const EffPartData& def = *m_pDef;
    const uint8_t ci = m_anKeyIndex[kKeyColor];
    // Guards the read of key ci + 1 in the definition. The vector tracks below need no such test,
    // as they read the part's own segment pair.
    if (ci + 1 < def.m_anKeys[4]) {
        CYr6Calc::LerpColorBytes(reinterpret_cast<uint8_t*>(&m_dwColor),
                                 def.m_aColorKey[ci].m_abColor, def.m_aColorKey[ci + 1].m_abColor,
                                 m_aTimer[kTimerColor].Get());
    }
    const uint8_t c2 = m_anKeyIndex[kKeyColor2];
    if (c2 + 1 < def.m_anKeys[5]) {
        CYr6Calc::LerpColorBytes(reinterpret_cast<uint8_t*>(&m_dwColor2),
                                 def.m_aColor2Key[c2].m_abColor, def.m_aColor2Key[c2 + 1].m_abColor,
                                 m_aTimer[kTimerColor2].Get());
    }
    CYr6Calc::LerpVec(m_vScale, m_avScaleKey[0], m_avScaleKey[1], m_aTimer[kTimerScale].Get());
    CYr6Calc::LerpVec(m_vRot, m_avRotKey[0], m_avRotKey[1], m_aTimer[kTimerRot].Get());
    CYr6Calc::LerpVec(m_vOffRot, m_avOffRotKey[0], m_avOffRotKey[1], m_aTimer[kTimerOffRot].Get());
    CYr6Calc::LerpVec(m_vPos, m_avPosKey[0], m_avPosKey[1], m_aTimer[kTimerPos].Get());
    // Adds to m_vPos, so it must follow the line that rewrites it; otherwise the offsets would
    // pile up from frame to frame.
    Wobble();
}

bool EffPartWork::Fly()
{
    const EffPartData& def = *m_pDef;
    const float t = m_fTotalTime * 0.001f;
    // Height is v*t - g*t*t/2 + start, in seconds: rise speed 10, gravity 20, time scale 1 and
    // start 0 give 5 - 2.5 = 2.5 after 500 ms.
    m_vPos.y =
        m_fRiseSpeed * t - t * (t * (def.m_fGravity * m_fTimeScale)) * 0.5f + m_avPosKey[0].y;
    // The part's height is relative to its work, so the work's y is added before comparing with
    // the ground.
    if (def.m_fBounce == 0.0f || m_pWork == nullptr ||
        !(m_pWork->m_fGround > m_vPos.y + m_pWork->m_vPos.y)) {
        return false;
    }
    m_avPosKey[0].y = m_pWork->m_fGround - m_pWork->m_vPos.y;
    m_vPos.y = m_avPosKey[0].y;
    // Starts a new arc from the ground. Wobble and UV scrolling read the same clock and restart
    // with it.
    m_fTotalTime = 0.0f;
    // Gravity 20, one second since the last launch, time scale 1 and bounce 0.5 give a new rise
    // speed of 10.
    m_fRiseSpeed = def.m_fGravity * t * m_fTimeScale * def.m_fBounce;
    if ((def.m_wExtraFlags & kExtraStopOnBounce) != 0) {
        m_nFlags &= static_cast<uint8_t>(~kActive);
    }
    // Still true when the bounce has just stopped the part, so that the emitters learn of it.
    return true;
}

void EffPartWork::AnimateModel()
{
    const EffPartData& def = *m_pDef;
    if (def.polyType != EffPartData::kShapeModel || def.m_pModel == nullptr ||
        (def.m_dwFlags & kBehaviourModelAnim) == 0) {
        return;
    }
    float time;
    // The fixed start time wins over whole steps, where 1050 ms gives 31.5 and so 31. The last
    // case follows m_fFrameTime and with it the frame loop.
    if ((def.m_dwFlags & kBehaviourModelStartTime) != 0) {
        time = static_cast<float>(def.m_dwStartTime) * kModelTimeScale;
    } else if ((def.m_dwFlags & kBehaviourModelWholeTime) != 0) {
        time = std::floor(m_fTotalTime * kModelTimeScale);
    } else {
        time = m_fFrameTime * kModelTimeScale;
    }
    const CCamera& camera = g_pGlobal->m_Camera;
    if (def.m_bHasBones != 0) {
        def.m_pModel->UpdateTree(m_mWorld, &camera.m_mView, &camera.m_mProjection, time, 0, 0);
    } else {
        def.m_pModel->UpdateFlat(m_mWorld, &camera.m_mView, time);
    }
}

void EffPartWork::EndIfDone()
{
    const bool parentGone =
        FollowsParent(m_pDef->m_nMoveMode) && m_pParent != nullptr && m_pParent->m_nFlags == 0;
    // A follower whose parent is already free ends even while it is emitting or has beam children.
    if (!parentGone && (m_bEmitting != 0 || IsActive() || m_nBeamChildren != 0)) {
        return;
    }
    if (m_pTrail != nullptr) {
        // In other states the trail holds the part, and the test is repeated on the next update.
        if (m_pTrail->m_wState != 0 && m_pTrail->m_wState != 0xFFFF) {
            return;
        }
        m_pTrail->Release();
        m_pTrail->m_wState = 0;
        m_pTrail = nullptr;
    }
    End();
}

void EffPartWork::End()
{
    if (m_nFlags == 0) {
        return;
    }
    // Needs m_pDef and m_pParent, so it comes before they are cleared. The parent cannot end
    // normally until this count is back to 0.
    if (m_pDef != nullptr && m_pDef->polyType == kBeamShape && m_pParent != nullptr) {
        --m_pParent->m_nBeamChildren;
    }
    if (m_pTrail != nullptr) {
        m_pTrail->Release();
        m_pTrail->m_wState = 0;
        m_pTrail = nullptr;
    }
    ReleaseChildren();
    m_bEmitting = 0;
    m_bEnding = 1;
    m_pDef = nullptr;
    m_nFlags = 0;
    m_pParent = nullptr;
}

// A free part's slot may be taken by another part, and its block freed once
// all eight are free, so no part keeps pointing at it: parts that follow it
// stop and end through their own update, the others only lose the link.
void EffPartWork::ReleaseChildren()
{
    if (m_pWork == nullptr) {
        return;
    }
    for (EffPartWork* block : m_pWork->m_apPartBlock) {
        for (int i = 0; block != nullptr && i < kPerBlock; ++i) {
            EffPartWork& child = block[i];
            if (child.m_pParent != this) {
                continue;
            }
            child.m_pParent = nullptr;
            if (child.m_pDef != nullptr && FollowsParent(child.m_pDef->m_nMoveMode)) {
                child.m_nFlags &= static_cast<uint8_t>(~kActive);
                child.m_bEnding = 1;
            }
        }
    }
}

void EffPartWork::Wobble()
{
    for (int axis = 0; axis < 3; ++axis) {
        // Reads x, y and z as three consecutive floats, so CVector must keep that layout.
        const float period = (&m_vWobblePeriod.x)[axis];
        if (period == 0.0f) {
            continue;
        }
        // The period is the time per degree: 4500 ms at period 10 is 450, so 90 degrees, and with
        // phase 0 the full amplitude is added. The phase is in radians.
        const int degrees = SaturateToInt(m_fTotalTime / period) % 360;
        (&m_vPos.x)[axis] += std::sin(static_cast<float>(degrees) * 0.0174533f +
                                      static_cast<float>(m_anWobblePhase[axis])) *
                             m_afWobbleAmp[axis];
    }
}

void EffPartWork::UpdateUV(float dt)
{
    const EffPartData& def = *m_pDef;
    float& u = m_afUvOffset[0];
    float& v = m_afUvOffset[1];
    if (def.m_wUvMode == 1) {
        const float s = m_fTotalTime * 0.1f;
        const int whole = SaturateToInt(s);
        // Keeps the fraction of the scrolled distance in steps of 10 ms: 250 ms at scroll 0.1
        // gives 2.5 - 2 = 0.5.
        u = static_cast<float>(whole) * def.m_fScrollU -
            static_cast<float>(SaturateToInt(s * def.m_fScrollU));
        v = static_cast<float>(whole) * def.m_fScrollV -
            static_cast<float>(SaturateToInt(s * def.m_fScrollV));
        return;
    }
    if (def.m_wUvMode != 2) {
        u = 0.0f;
        v = 0.0f;
        return;
    }
    if (def.m_dwFrameTime == 0) {
        return;
    }
    const int64_t step = SaturateToInt(dt);
    // Compared in 64 bits so that the unsigned remainder and the signed step do not wrap.
    if (static_cast<int64_t>(m_dwUvFrameLeft) > step) {
        m_dwUvFrameLeft -= static_cast<uint32_t>(step);
        return;
    }
    m_dwUvFrameLeft = def.m_dwFrameTime;
    const float du = def.m_afUV[2] - def.m_afUV[0];
    const float dv = def.m_afUV[3] - def.m_afUV[1];
    // Both widths are divisors below.
    if (du == 0.0f || dv == 0.0f) {
        return;
    }
    u += du;
    if (u >= 1.0f) {
        u = 0.0f;
        v += dv;
    }
    // Column plus row times frames per row: u 0.5 and v 0.25 with frames of 0.25 by 0.25 give 2 +
    // 1 * 4 = 6.
    const int frame = SaturateToInt(static_cast<float>(SaturateToInt(u / du)) +
                                    static_cast<float>(SaturateToInt(v / dv)) * (1.0f / du));
    if (frame > def.m_nLastFrame) {
        const int perRow = UvFramesPerRow(du);
        // Loop frame 5 with four frames per row is column 1, row 1. UvFramesPerRow returns at
        // least 1, so the division holds.
        u = du * static_cast<float>(def.m_nLoopFrame % perRow);
        v = dv * static_cast<float>(def.m_nLoopFrame / perRow);
    }
}

void EffPartWork::StartTrail()
{
    m_pTrail = nullptr;
    if ((m_pDef->m_dwFlags & kBehaviourTrail) == 0) {
        return;
    }
    // With no free trail the pointer stays null and UpdateTrail does nothing.
    m_pTrail = CLocus2::FindFree();
    if (m_pTrail != nullptr && m_pWork != nullptr && m_pWork->m_pDef != nullptr) {
        m_pTrail->Init(m_pWork->m_pDef->m_anTexId[m_pDef->m_nTexIndex % EffData::kTextures]);
    }
}

void EffPartWork::UpdateTrail(float dt)
{
    // A frame with dt 0 adds no section to the trail, except at total time 0, where the first one
    // is laid.
    if (!IsActive() || m_pDef == nullptr || (m_pDef->m_dwFlags & kBehaviourTrail) == 0 ||
        (dt == 0.0f && m_fTotalTime != 0.0f) || m_pTrail == nullptr) {
        return;
    }
    CVector a;
    CVector b;
    // The trail's edge is the part's local x axis from -0.5 to 0.5, so it turns and scales with
    // the part.
    CYr6Calc::TransformW(a, CVector(-0.5f, 0.0f, 0.0f, 0.0f), m_mWorld);
    CYr6Calc::TransformW(b, CVector(0.5f, 0.0f, 0.0f, 0.0f), m_mWorld);
    const EffData* work = m_pWork != nullptr ? m_pWork->m_pDef : nullptr;
    const int16_t tex =
        work != nullptr ? work->m_anTexId[m_pDef->m_nTexIndex % EffData::kTextures] : int16_t{-1};
    const float* uv = m_pDef->m_afUV;
    m_pTrail->Start(tex, a, b, uv[0], uv[3], uv[2], uv[3], ArgbOf(m_dwColor), m_pDef->m_fTrailLife);
    if (m_pWork != nullptr && (m_pWork->m_wFlags & CBattleEffect::kHidden) != 0) {
        m_pTrail->m_wState |= kTrailHidden;
    } else {
        m_pTrail->m_wState &= static_cast<uint16_t>(~kTrailHidden);
    }
}

CVector EffPartWork::GetActorOffset(const BtChrWork* actor)
{
    if (actor == nullptr || actor->m_pBody == nullptr) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return actor->m_pBody->m_vCentre;
}

CVector EffPartWork::GetActorGroundOffset(const BtChrWork* actor)
{
    CVector v = GetActorOffset(actor);
    v.y = 0.0f;
    return v;
}

CVector EffPartWork::WorldTranslation() const
{
    CVector t;
    CYr6Calc::TransformW(t, CVector(0.0f, 0.0f, 0.0f, 0.0f), m_mWorld);
    // Swaps y and z to go from the matrix's scene order to the order of the part's positions: (1,
    // 2, 3) becomes (1, 3, 2).
    return {t.x, t.z, t.y, t.w};
}
