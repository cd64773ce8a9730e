#pragma once

#include <cstdint>

#include "game/main/effect/effpartwork.h"
#include "system/cmatrix.h"
#include "system/cvector.h"

class CModelNode;
struct BtChrWork;
struct ChrWork;
struct EffData;

// One running effect work: plays one track of a definition, whose parts
// start further parts and child works. The anchor (position, rotation,
// scale, the actors or characters it belongs to, a model node it rides on),
// the pool of part works, the child works and the colours are kept here.
class CBattleEffect {
public:
    static constexpr int kPartBlocks = 8;
    static constexpr int kChildren = 32;
    static constexpr int kTargets = 16;

    // Flags.
    static constexpr uint16_t kWaitEmit = 0x01;
    static constexpr uint16_t kWaitParts = 0x02;
    static constexpr uint16_t kInUse = 0x04;
    static constexpr uint16_t kPersistent = 0x08;
    static constexpr uint16_t kHasParent = 0x10;
    static constexpr uint16_t kHidden = 0x20;
    static constexpr uint16_t kFollow = 0x40;
    static constexpr uint16_t kFaceStep = 0x80;
    static constexpr uint16_t kFaceYaw = 0x100;
    static constexpr uint16_t kLive = kWaitEmit | kWaitParts | kInUse;

    void Reset();
    CBattleEffect* SetEffect(CBattleEffect** handle, BtChrWork* source, BtChrWork* attached,
                             const CVector* offset, void* user, const CVector* offset2,
                             const CVector* rotation, const CVector* scale, CModelNode* node,
                             EffData* def, CBattleEffect* parent, int32_t track, uint16_t flags,
                             int32_t persistent, float ground);
    CBattleEffect* SetEffectField(CBattleEffect** handle, ChrWork* owner, const CVector* offset,
                                  ChrWork* target, const CVector* offset2,
                                  const CVector& rotation, const CVector& scale, CModelNode* node,
                                  EffData* def, CBattleEffect* parent, int32_t track,
                                  uint16_t flags, int32_t persistent);
    void Calc(float dt);
    // Runs Calc with steps of 66 ms, time / 66 times; answers the count.
    int32_t CalcSteps(uint32_t time);
    void Release();
    void End();
    void StartTrack(BtChrWork* source, const CVector& position, EffPartWork* parentPart,
                    int32_t track, uint8_t emission, BtChrWork* target, void* data,
                    uint8_t partFlags);
    EffPartWork* AllocPartWorks();
    uint8_t GetTarget(uint8_t index) const;
    static CVector GetActorCentre(const BtChrWork* actor);
    void CalcBaseMatrix(int32_t force);
    void UpdateAttach(int32_t start);
    void TakeActorColor();
    void SubmitParts();
    void SetColor(float r, float g, float b, float a);
    bool IsFinished() const { return m_wFlags == 0; }
    // Gives the definition back: its play count falls and the reference is
    // unregistered.
    void DropDefinition();

    CMatrix m_mTranslate;
    CMatrix m_mRotate;
    CMatrix m_mPartRotate;
    CMatrix m_mScale;
    CMatrix m_mSavedPartRotate;
    CMatrix m_mSavedRotate;
    CVector m_vStart;
    CVector m_vPos;
    CVector m_vRot;
    CVector m_vAttachDir;
    CVector m_vScale;
    CVector m_vOffset;
    CVector m_vOffset2;
    ChrWork* m_pOwner;
    ChrWork* m_pTargetChr;
    BtChrWork* m_pSource;
    BtChrWork* m_pAttached;
    void* m_pUser;
    CModelNode* m_pNode;
    float m_fGround;
    EffPartWork* m_apPartBlock[kPartBlocks];
    CBattleEffect* m_pParent;
    CBattleEffect** m_ppHandle;
    CBattleEffect* m_apChild[kChildren];
    EffData* m_pDef;
    uint32_t m_dwSePlayed;
    uint32_t m_dwHitCooldown;
    uint16_t m_wFieldDamage;
    uint16_t m_wFlags;
    uint8_t m_bCalculated;
    uint8_t m_nPlacement;
    uint8_t m_anTarget[kTargets];
    uint8_t m_nTargetCount;
    uint8_t m_nTargetIndex;
    uint8_t m_bBattleHide;
    float m_afColor[4];
    float m_afLightColor[4];
    int16_t m_nDebug;
    int16_t m_nParts;
    uint16_t m_wTag; // set by the field area that started the work

private:
    void Attach(EffData* def, CModelNode* node, CBattleEffect* parent, CBattleEffect** handle,
                int32_t persistent);
};

// Ends the work's idle part blocks and the work itself when nothing of it
// runs any more.
void RunEffThread(CBattleEffect* work);
// The first free child slot of the work, or null (logged).
CBattleEffect** FindEmptyChildEffectWork(CBattleEffect* work);
