#pragma once

#include <cstdint>

#include "system/cvector.h"

class CModelNode;

// One vector key of a part's position, rotation, scale or offset-rotation
// track: the value is drawn between minimum and maximum when the part
// reaches the key's time.
struct EffVecKey {
    uint8_t m_nFlags; // relative, polar, target-based, times the emission index
    uint32_t m_dwTime; // ms
    float m_afMin[3];
    float m_afMax[3];
};

// One colour key of a part.
struct EffColorKey {
    uint32_t m_dwTime;       // ms
    uint16_t m_wRandomTime;  // random extra time
    uint8_t m_abColor[4];    // A, R, G, B
};

// One emitter of a track: what it starts, how many and when.
struct EffEmitter {
    uint8_t m_nKind;      // 0 parts of a track, else a child effect work
    uint8_t m_nTarget;    // the track (kind 0) or the sub-effect slot (0 or 1)
    uint8_t m_nLimit;     // emissions: 255 endless, 254 the work's target count
    uint8_t m_nCount;     // parts or works per emission
    uint8_t m_nTrigger;   // 0 timed, 1 on a bounce, 2 at the end of life
    uint8_t m_nPlacement; // placement code of what is started
    float m_fFirstTime;   // ms
    float m_fInterval;    // ms
    float m_fIntervalRange;
    float m_fTimer; // the emitter state's initial timer
};

// One track of an effect definition, decoded from its file record: the part
// definition every part of the track reads.
struct EffPartData {
    static constexpr int kMaxEmitters = 8;
    static constexpr int kMaxKeys = 4;
    static constexpr int kNameSize = 10;
    static constexpr uint8_t kShapeModel = 10;
    static constexpr uint8_t kStartable = 0x02; // start bits: the track may be started

    uint8_t m_nTrack;
    uint8_t polyType; // shape kind: 10 model part, 15 beam
    uint8_t m_nEmitters;
    uint8_t m_nStartBits;
    uint32_t m_dwRenderFlags;
    uint32_t m_dwFlags; // behaviour flags
    float m_fLife;      // ms; 0 = no end of life
    char m_szName[kNameSize]; // model base name, lower case
    uint8_t m_bHasBones;
    uint8_t m_nSpare;
    uint8_t m_nLayer; // display layer 0-11
    uint8_t m_nGrid;
    uint8_t m_nTexIndex; // 0-3
    uint8_t m_nPriority;
    uint8_t m_nColumn; // 0x02 / 0x04 texture columns; texture-swap marker
    uint8_t m_nMoveMode;
    float m_afRot[3]; // degrees
    float m_afCornerA[3];
    float m_afCornerB[3];
    float m_afUV[4]; // u0, v0, u1, v1
    CModelNode* m_pModel; // shape 10: the loaded model, else null
    float m_fTrailLife;
    float m_fRiseMin;
    float m_fRiseMax;
    float m_fGravity;
    float m_fBounce;
    float m_fFadeThreshold;
    float m_fHitRadius;
    float m_fCaptureFactor;
    float m_fShakeStrength;
    float m_fShakeTime;
    float m_afWobbleAmp[3];
    float m_afWobbleMin[3];
    float m_afWobbleMax[3];
    uint16_t m_awWobblePhase[3];
    uint16_t m_wShakeParam;
    uint16_t m_wSeId; // 0 and 0xFFFF = none
    uint16_t m_wExtraFlags;
    uint32_t m_dwStartTime;
    uint32_t m_dwLoopEnd;
    EffVecKey m_aPosKey[kMaxKeys];
    EffVecKey m_aRotKey[kMaxKeys];
    EffVecKey m_aScaleKey[kMaxKeys];
    EffVecKey m_aOffRotKey[kMaxKeys];
    EffColorKey m_aColorKey[kMaxKeys];
    EffColorKey m_aColor2Key[kMaxKeys];
    uint8_t m_anKeys[6]; // position, rotation, scale, offset rotation, colour, second colour
    uint16_t m_wUvMode;  // 1 scroll, 2 frames
    uint8_t m_nLastFrame;
    uint8_t m_nLoopFrame;
    float m_fScrollU; // per 10 ms
    float m_fScrollV;
    uint32_t m_dwFrameTime; // ms per UV frame
    uint32_t m_dwReserved;
    EffEmitter m_aEmitter[kMaxEmitters];

    bool HasSound() const { return m_wSeId != 0 && m_wSeId != 0xFFFF; }
    bool IsStartable() const { return (m_nStartBits & kStartable) != 0; }
};

// One cached effect definition ("EFF_%s" block): the header of its file,
// its textures, its part definitions and its sub-effects.
struct EffData {
    static constexpr int kTracks = 16;
    static constexpr int kTextures = 4;
    static constexpr int kSubEffects = 2;
    static constexpr int kPathSize = 20;
    static constexpr int kNameSize = 16;

    // State bits.
    static constexpr uint16_t kQueued = 0x01;
    static constexpr uint16_t kReading = 0x02;
    static constexpr uint16_t kWaitSe = 0x04;
    static constexpr uint16_t kSubPending = 0x08;
    static constexpr uint16_t kLoaded = 0x10;
    static constexpr uint16_t kFailed = 0x20;
    static constexpr uint16_t kReleasedWhileLoading = 0x40;
    static constexpr uint16_t kLoading = 0x0E;
    static constexpr uint16_t kNotReady = 0x0F;

    // Definition flags.
    static constexpr uint16_t kAlwaysCalc = 0x20;
    static constexpr uint16_t kPauseDraw = 0x80;

    uint16_t m_wRadius; // 255 = always calculated
    uint16_t m_wFlags;
    uint16_t m_wTrackMask;
    uint16_t m_wPlayCount;
    uint16_t m_wState;
    uint8_t m_abTrackLoad[kTracks]; // 2 model file read, 0x10 model set up
    char m_szPath[kPathSize];
    char m_aszTexName[kTextures][kNameSize];
    int16_t m_anTexId[kTextures]; // -1 = none
    EffPartData* m_apPart[kTracks];
    EffData* m_apSub[kSubEffects];
    char m_aszSubName[kSubEffects][kNameSize];
};
