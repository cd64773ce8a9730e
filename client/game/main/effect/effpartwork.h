#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CBattleEffect;
class CLocus2;
struct BtChrWork;
struct EffPartData;

// The clock of one key track of a part: runs from 0 to 1.
struct KeyTimer {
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

    // Updates the part by `dt` ms and lets it emit; ends it (its parts
    // finish, it emits nothing more). Until part update exists both say so
    // once; no part is ever in use.
    void Update(float dt);
    void End();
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
};
