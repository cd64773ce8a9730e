/*
 * Starts one particle part of an effect from its definition: owner links, matrix, first keys,
 * random variation, life and sound. InitPartWork fills a slot supplied by the caller and returns
 * it, or null if there was none. The order matters, since the definition's values are set first,
 * some movement modes then replace the life, and the closing update with a zero step needs all of
 * it in place.
 */
#include <cmath>

#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/eff_sound.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effpart_math.h"
#include "game/main/effect/effpartwork.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr uint8_t kBeamShape = 15;
constexpr uint16_t kExtraStayAtStart = 0x01;
constexpr uint32_t kBehaviourShake = 0x20;
constexpr uint32_t kBehaviourSoundEachStart = 0x1000000;

// The work's part rotation times its scale matrix with the second and third
// scale factors exchanged, at the work's position in scene order.
CMatrix BaseMatrix(const CBattleEffect& work)
{
    // Works on a copy, so the exchange of factors does not touch the work's own scale matrix.
    CMatrix scale = work.m_mScale;
    const float y = scale.m[1][1];
    scale.m[1][1] = scale.m[2][2];
    scale.m[2][2] = y;
    CMatrix base = work.m_mPartRotate.Multiply(scale);
    base.m[3][0] += work.m_vPos.x;
    // The second and third coordinates change places here as the scale factors do: a position of
    // (1, 2, 3) adds (1, 3, 2) to the translation.
    base.m[3][1] += work.m_vPos.z;
    base.m[3][2] += work.m_vPos.y;
    return base;
}

// The part's camera shake on the shake channel: its strength and its
// "time" value are the horizontal and vertical amplitudes, its shake
// parameter the duration in ms; the first offset is drawn on the next step.
void StartShake(const EffPartData& def)
{
    g_pGlobal->m_Camera.StartShake(def.m_fShakeStrength, def.m_fShakeTime, 0.0f, def.m_wShakeParam,
                                   CCamera::kShakeChannel);
}

} // namespace

// A reused part slot still holds its last part's values (a life-0 part
// would inherit a finished life), so every start begins from a cleared part.
EffPartWork* CEffectMngr::InitPartWork(const CVector& position, uint8_t emission, EffPartWork* part,
                                       EffPartWork* parentPart, EffPartData* def, uint8_t track,
                                       CBattleEffect* work, BtChrWork* target, void* data,
                                       uint8_t partFlags)
{
    (void)data;
    // An empty slot is simply passed back as null. The definition must be valid, and the work as
    // well, since both are read below without a check; the parent may be null.
    if (part == nullptr) {
        return nullptr;
    }
    part->Clear();
    part->m_pTarget = target;
    part->m_vOrigin = position;
    part->m_pWork = work;
    part->m_nTrack = track;
    part->m_pDef = def;
    part->m_pParent = parentPart;
    // The caller's flags are kept and the two that mark the slot as taken are added.
    part->m_nFlags = static_cast<uint8_t>(partFlags | EffPartWork::kActive | EffPartWork::kInUse);
    part->m_nRandomFrame = static_cast<uint8_t>(CYr6Calc::RandN(def->m_nLastFrame + 1));
    // The count in the definition is also held to kMaxEmitters, the size of the arrays.
    for (int k = 0; k < def->m_nEmitters && k < EffPartData::kMaxEmitters; ++k) {
        part->m_aEmitter[k].m_fTimer = def->m_aEmitter[k].m_fTimer;
    }
    part->m_bEmitting = 1;
    // The parent counts its beam children, so it has to be known before this point.
    if (def->polyType == kBeamShape && parentPart != nullptr) {
        ++parentPart->m_nBeamChildren;
    }
    if ((partFlags & EffPartWork::kWorldSpace) != 0) {
        part->m_mBase.SetIdentity();
    } else {
        part->m_mBase = BaseMatrix(*work);
    }
    // The flag is added only after the base matrix has been chosen. Such a part therefore keeps
    // the work's matrix from the moment it starts, where a part passed in as world space gets the
    // identity.
    if ((def->m_wExtraFlags & kExtraStayAtStart) != 0) {
        part->m_nFlags |= EffPartWork::kWorldSpace;
    }
    if (parentPart != nullptr) {
        part->m_vRot = parentPart->m_vRot;
    }
    part->StartTrail();
    part->m_nEmission = emission;
    part->m_nRandom = static_cast<uint8_t>(CYr6Calc::RandN(256));
    part->StepPositionKey(emission);
    part->StepRotationKey(emission);
    part->StepScaleKey();
    part->StepOffsetRotationKey(emission);
    part->StepColorKey();
    part->StepColor2Key();
    // Picks a speed between the two limits: with 2 and 6, a random value of 0.5 gives 4.
    part->m_fRiseSpeed = def->m_fRiseMin + RandUnit() * (def->m_fRiseMax - def->m_fRiseMin);
    part->m_fTimeScale = 1.0f;
    part->m_fFrameTime = static_cast<float>(def->m_dwStartTime);
    part->m_fTotalTime = 0.0f;
    part->SetLife(def->m_fLife);
    for (int axis = 0; axis < 3; ++axis) {
        const uint16_t range = def->m_awWobblePhase[axis];
        // A range of 0 is caught first, as the remainder would divide by zero. A range of 360
        // gives phases from 0 to 359.
        part->m_anWobblePhase[axis] = static_cast<int16_t>(range != 0 ? CrtRand() % range : 0);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float a = def->m_afWobbleAmp[axis];
        // Spreads the amplitude evenly around zero: for 3, random values of 0, 0.5 and 1 give -3,
        // 0 and 3.
        part->m_afWobbleAmp[axis] = -a + RandUnit() * 2.0f * a;
    }
    CYr6Calc::RandomInBox(
        part->m_vWobblePeriod,
        CVector(def->m_afWobbleMin[0], def->m_afWobbleMin[1], def->m_afWobbleMin[2], 0.0f),
        CVector(def->m_afWobbleMax[0], def->m_afWobbleMax[1], def->m_afWobbleMax[2], 0.0f));
    const uint8_t mode = def->m_nMoveMode;
    if (mode == 2 || mode == 5) {
        part->InitBallistic();
    }
    if (mode == 1 || mode == 4) {
        // In these modes the life is a time per unit of distance. Keys 5 apart with a life of 200
        // give 1000, which replaces the life set above and also drives the rotation, scale and
        // colour timers, so they all finish with the move.
        const float t = CYr6Calc::Length(part->m_avPosKey[0] - part->m_avPosKey[1]) * def->m_fLife;
        part->m_aTimer[EffPartWork::kTimerRot].Init(t);
        part->m_aTimer[EffPartWork::kTimerScale].Init(t);
        part->m_aTimer[EffPartWork::kTimerColor].Init(t);
        part->m_aTimer[EffPartWork::kTimerColor2].Init(t);
        part->SetLife(t);
    }
    if ((def->m_dwFlags & kBehaviourShake) != 0) {
        StartShake(*def);
    }
    // Zero steps bring the part, its matrix and its trail to their starting state without moving
    // time on, so it can be drawn straight away.
    part->Update(0.0f);
    part->CalcMatrix(0.0f);
    part->UpdateTrail(0.0f);
    if (def->HasSound() && m_bEffectsOff == 0 && m_bSeMute == 0) {
        // One bit per track remembers that its sound has played in this work. Only 32 fit, so
        // tracks 0 and 32 would share a bit.
        const uint32_t bit = 1u << (def->m_nTrack & 31);
        // Many parts can start from the same track, and without this check each would play the
        // sound again. The behaviour flag asks for exactly that.
        if ((work->m_dwSePlayed & bit) == 0 || (def->m_dwFlags & kBehaviourSoundEachStart) != 0) {
            EffSoundPlayer::Current().Play(def->m_wSeId, 1, 0, 100, 0, 35, 0);
            work->m_dwSePlayed |= bit;
        }
    }
    part->SwapTexture();
    return part;
}
