#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CBattleEffect;
class CLocus2;
struct BtChrWork;
struct EffEmitter;
struct EffPartData;

// The clock of one key track of a part: runs from 0 to 1.
struct KeyTimer {
    // Value 0 at rate 1 / duration; rate 0 (the clock stands) for a
    // duration not above 0.
    void Init(float duration);
    // Advances by `dt`; true (the value then 1) once the end is reached.
    bool Step(float dt);
    float Get() const { return m_fValue; }

    float m_fValue;
    float m_fRate;
};

// One emitter entry's state in a running part.
struct EffEmitterState {
    uint8_t m_bStarted;
    uint8_t m_nEmitted;
    float m_fTimer;
};

// One running part of an effect work: a particle or shape of one track.
// Works hold them in blocks of 8 ("eff_PartOne").
struct EffPartWork {
    static constexpr int kPerBlock = 8;
    // Flags.
    static constexpr uint8_t kActive = 0x01;
    static constexpr uint8_t kBeamStepped = 0x04;
    static constexpr uint8_t kInUse = 0x10;
    static constexpr uint8_t kWorldSpace = 0x20;

    // Timers and key indices, by track.
    static constexpr int kTimerColor = 0;
    static constexpr int kTimerColor2 = 1;
    static constexpr int kTimerPos = 2;
    static constexpr int kTimerScale = 3;
    static constexpr int kTimerRot = 4;
    static constexpr int kTimerOffRot = 5;
    static constexpr int kKeyPos = 0;
    static constexpr int kKeyRot = 1;
    static constexpr int kKeyOffRot = 2;
    static constexpr int kKeyScale = 3;
    static constexpr int kKeyColor = 4;
    static constexpr int kKeyColor2 = 5;

    // One frame of `dt` ms: clocks, keys, UV, ballistic height, matrix and
    // colour, emitters, and the end of the part once nothing holds it.
    void Update(float dt);
    // Frees the part; nothing for a free part.
    void End();
    void Clear();
    // Life 0 is endless (the progress stays).
    void SetLife(float life);
    // Segment set-ups of the six key tracks at their current indices;
    // `emission` multiplies the emission-scaled components of the keys.
    void StepPositionKey(uint8_t emission);
    void StepRotationKey(uint8_t emission);
    void StepOffsetRotationKey(uint8_t emission);
    void StepScaleKey();
    void StepColorKey();
    void StepColor2Key();
    // One key's value, each random component drawn afresh; `emission`
    // multiplies the ring angle and the emission-scaled components.
    CVector PositionKeyValue(int key, uint8_t emission);
    CVector ScaleKeyValue(int key);
    CVector RotationKeyValue(int key, uint8_t emission);
    CVector OffsetRotationKeyValue(int key, uint8_t emission);
    // The jump's rise speed and the time it takes, given to every track.
    void InitBallistic();
    void Wobble();
    void UpdateUV(float dt);
    void StartTrail();
    void UpdateTrail(float dt);
    static CVector GetActorOffset(const BtChrWork* actor);
    static CVector GetActorGroundOffset(const BtChrWork* actor);
    // The world matrix's translation row; the display layers sort by it.
    const float* GetWorldPosition() const { return m_mWorld.m[3]; }
    // The world matrix and world position from the part's position, scale
    // and rotations by its orientation mode and the work's anchor; runs the
    // field hit tests. Nothing without a definition.
    void CalcMatrix(float dt);
    // The final colours from the key colours, the work's colours, the facing
    // fade, the draw-phase tint and the point lights; each channel clamped
    // to 0-255. Nothing without a work or with render flag 0x01.
    void CalcColor();
    // Model parts: puts the screen capture on "Default" materials and the
    // definition's texture on "yr_null" ones (once per definition).
    void SwapTexture();

    CMatrix m_mWorld; // scene order
    CMatrix m_mBase;  // the work's anchor frozen at the part's start
    CVector m_avPosKey[2];
    CVector m_avScaleKey[2];
    CVector m_avRotKey[2];
    CVector m_avOffRotKey[2];
    CVector m_vOrigin;
    CVector m_vPos;
    CVector m_vScale;
    CVector m_vRot;
    CVector m_vOffRot;
    CVector m_vWorldPos;
    CVector m_vPrevWorldPos;
    float m_afWobbleAmp[3];
    CVector m_vWobblePeriod;
    uint32_t m_dwColor;  // A, R, G, B in memory order
    uint32_t m_dwColor2;
    EffEmitterState m_aEmitter[8];
    uint8_t m_bEnding;
    uint8_t m_bEmitting;
    BtChrWork* m_pTarget;
    uint32_t m_dwFinalColor;  // ARGB
    uint32_t m_dwFinalColor2; // ARGB
    KeyTimer m_aTimer[6]; // colour, second colour, position, scale, rotation, offset rotation
    uint32_t m_dwUvFrameLeft;
    float m_afUvOffset[2];
    uint8_t m_nRandomFrame;
    EffPartWork* m_pParent;
    CLocus2* m_pTrail;
    CBattleEffect* m_pWork;
    EffPartData* m_pDef; // null while the part is free
    float m_fTimeScale;
    float m_fRiseSpeed;
    float m_fFrameTime;
    float m_fTotalTime;
    float m_fLifeRate;
    float m_fLife;
    int16_t m_anWobblePhase[3];
    int16_t m_nBeamChildren;
    uint8_t m_nEmission;
    uint8_t m_nRandom;
    uint8_t m_nTrack;
    uint8_t m_nFlags;
    uint8_t m_anKeyIndex[6]; // position, rotation, offset rotation, scale, colour, second colour

private:
    bool IsActive() const { return (m_nFlags & kActive) != 0; }
    void AdvanceKeys(float dt);
    void RestartLoop();
    void FinishLife();
    void Interpolate();
    // Ballistic height; true when the part bounced.
    bool Fly();
    void AnimateModel();
    void RunEmitters(float dt, bool bounced);
    void Emit(const EffEmitter& entry, uint8_t w, uint8_t n);
    void EmitPart(const EffEmitter& entry, uint8_t w, uint8_t n);
    void EmitWork(const EffEmitter& entry, uint8_t w, uint8_t n);
    void EndIfDone();
    // Cuts the children of this part loose as it ends.
    void ReleaseChildren();
    CVector WorldTranslation() const;
};
