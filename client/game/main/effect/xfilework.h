#pragma once

#include <cstdint>

#include "system/cmatrix.h"
#include "system/cvector.h"

class CModelNode;

// A free-standing ".it3" model in the scene, outside any actor (battle props
// and set pieces). It owns its loaded tree and moves its position, scale,
// colour and animation time toward targets over time; the rotation is set at
// once. Durations and elapsed times share the update's unit (milliseconds).
class XFileWork {
public:
    // Every field to its default; a loaded tree is forgotten, not released.
    void Init();
    // Loads `path` as this work's model (the old tree goes to the effect
    // manager's deferred release); with `reset` the work is initialised
    // first. False when the file cannot be read (the work is left empty).
    bool Load(const char* path, bool reset);
    // Hands the model to the deferred release and initialises the work.
    void Release();
    void SetAnimeRate(float rate) { m_fAnimeRate = rate; }
    // Duration 0 moves at once.
    void MoveTo(float x, float y, float z, int32_t duration);
    // Angles in degrees, z first, then x, then y.
    void SetRotation(float x, float y, float z);
    void ScaleTo(float x, float y, float z, int32_t duration);
    // True only for flag 1 while the animation time has not reached its target.
    bool IsAnimePlaying(int32_t flag) const;
    void SetAnimeTarget(float time);
    void SetAnimeTime(float time);
    void SetColor(uint32_t argb, int32_t duration);
    void UpdateAnime(float elapsed);
    void Draw();
    // The loaded model's root, null when none is loaded.
    CModelNode* GetModel() const { return m_pModel; }

    CMatrix m_mWorld;
    CMatrix m_mSecond;
    CMatrix m_mRotation;
    CMatrix m_mScale;
    CVector m_vPos;
    CVector m_vPosStart;
    CVector m_vPosTarget;
    CVector m_vScaleStart;
    CVector m_vScaleTarget;
    CModelNode* m_pModel = nullptr;
    float m_fAnimeRate = 30.0f;
    float m_fScaleDuration = 0.0f;
    float m_fScaleElapsed = 0.0f;
    float m_fMoveDuration = 0.0f;
    float m_fMoveElapsed = 0.0f;
    float m_fAnimeTime = 0.0f;
    float m_fAnimeTarget = 0.0f;
    uint32_t m_dwColor = 0xFFFFFFFF;
    uint32_t m_dwColorStart = 0xFFFFFFFF;
    uint32_t m_dwColorTarget = 0xFFFFFFFF;
    float m_fColorElapsed = 0.0f;
    float m_fColorDuration = 0.0f;
    int32_t m_bHasBones = 0;
};
