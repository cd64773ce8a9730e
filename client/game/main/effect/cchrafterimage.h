#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CGlobal;
class CGameClock;
struct BtChrObj;
struct ChrWork;

// Fading copies left behind a moving sprite character: at its interval a
// snapshot of the character's frame, place and colour is taken, and the
// snapshots are drawn with falling alpha until their life ends.
class CChrAfterImage {
public:
    static constexpr int kWorks = 32;

    struct Work {
        CMatrix m_mWorld;
        CVector m_vPos;
        ChrWork* m_pOwner = nullptr; // a field character, or
        BtChrObj* m_pBody = nullptr; // a battle body; both null = free
        uint32_t m_dwColor = 0;      // RGB of the owner's saved colour
        float m_fLife = 0.0f;        // 0-1, the alpha of the snapshot
        uint32_t m_dwColor2 = 0;
        int32_t m_nSheet = 0;
        uint32_t m_dwTexId = 0;
        uint16_t m_wDirection = 0;
        uint16_t m_wFrame = 0;
        int32_t m_nScreenY = 0;
        uint32_t m_dwTime = 0; // game clock at the snapshot
    };

    // All works free; links the global object, its clock and the camera's
    // two drawing matrices.
    void Init(CGlobal* global);
    void SetChr(ChrWork* chr, uint16_t interval, uint16_t divisor);
    void ClearChr(ChrWork* chr);
    // The same for a battle body.
    void SetChr(BtChrObj* body, uint16_t interval, uint16_t divisor);
    void ClearChr(BtChrObj* body);
    void Update(float elapsed);
    // Draws the snapshots of the characters in depth class 1 or 2, oldest first.
    void Draw(int32_t depthClass);

    Work m_aWork[kWorks];
    CGlobal* m_pGlobal = nullptr;
    const CGameClock* m_pClock = nullptr;
    const CMatrix* m_pView = nullptr;
    const CMatrix* m_pProjection = nullptr;
    float m_fCameraYaw = 0.0f; // degrees

private:
    // What a snapshot takes of a field character or a battle body.
    struct Source {
        ChrWork* m_pChr;
        BtChrObj* m_pBody;
        float* m_pCountdown;
        uint16_t m_wInterval;
        int32_t* m_pDepth;
        uint32_t m_dwSavedColor;
        CVector m_vPos; // engine order: x, depth, height
        const CMatrix* m_pWorld;
        uint32_t m_dwColor2;
        int32_t m_nSheet;
        uint32_t m_dwTexId;
        bool m_bFixed; // direction and frame come from the word
        uint16_t m_wWord;
        float m_fYaw; // degrees
    };
    static Source FieldSource(ChrWork& chr);
    static Source BodySource(BtChrObj& body);
    void Spawn(float elapsed);
    void Age(float elapsed);
    void SpawnFor(const Source& source, float elapsed);
};
