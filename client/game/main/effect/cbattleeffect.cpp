/*
 * Runs one effect from start to end. SetEffect (battle) and SetEffectField (field) claim a free
 * object, place it and start a first track; Calc then rebuilds the matrices, updates the parts and
 * lets RunEffThread free idle blocks and end the effect, while SubmitParts puts visible parts on
 * the manager's display lists. The flag kLive marks a claimed object, and the handle is an outside
 * pointer that is nulled when the effect ends or is let go. End marks the parts as ending and
 * leaves the rest to RunEffThread; Release frees everything at once.
 */
#include "game/main/effect/cbattleeffect.h"

#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/output_debug_window.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effect_links.h"
#include "graphics/cmodelnode.h"
#include "system/cpu.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr float kDegToRad = 0.0174533f;
constexpr float kRadToDeg = 57.29578f;
constexpr uint32_t kBattleViewMode = 0x40000;
constexpr uint16_t kDefFacesCamera = 0x10;
constexpr uint16_t kDefScreen = 0x20;
constexpr uint16_t kDefFollowsActor = 0x40;
constexpr uint16_t kDefFlatFollow = 0x400;
constexpr uint32_t kRenderHidden = 0x01;
constexpr uint32_t kRenderAdd = 0x04;
constexpr int kSphereLimit = 16;
constexpr uint32_t kStepMs = 66;

// World order and effect order differ by this swap, and swapping twice restores the original.
// Field characters and model nodes need it; a battle body's m_vPos is already in effect order.
CVector SwapYZ(const CVector& v)
{
    return {v.x, v.z, v.y, v.w};
}

CVector Add(const CVector& a, const CVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

CVector OrZero(const CVector* v)
{
    return v != nullptr ? *v : CVector(0.0f, 0.0f, 0.0f, 0.0f);
}

// The node's world position in effect order, w 1.
CVector NodePosition(const CModelNode* node)
{
    CVector p = SwapYZ(node->m_world.GetTranslation());
    p.w = 1.0f;
    return p;
}

CEffectMngr& Mngr()
{
    return g_pGlobal->m_EffectMngr;
}

} // namespace

// Overwrites the whole object and frees nothing, so SetEffect and SetEffectField call it only
// after the kLive test.
void CBattleEffect::Reset()
{
    *this = CBattleEffect();
    for (float& c : m_afLightColor) {
        c = 1.0f;
    }
}

// Keeps the address of the caller's pointer: Release, End and RunEffThread write null through it,
// so that pointer must stay in place until then.
void CBattleEffect::Attach(EffData* def, CModelNode* node, CBattleEffect* parent,
                           CBattleEffect** handle, int32_t persistent)
{
    m_pParent = parent;
    m_ppHandle = handle;
    for (float& c : m_afColor) {
        c = 1.0f;
    }
    m_dwHitCooldown = 500;
    CPU::AttachMovable(&m_pDef, def, 0, 0);
    m_pNode = node;
    if (parent != nullptr) {
        m_wFlags |= kHasParent;
    }
    if (persistent != 0) {
        m_wFlags |= kPersistent;
    }
}

// Claims the object for a battle effect. If it is already live it is returned unchanged and the
// arguments are ignored.
CBattleEffect* CBattleEffect::SetEffect(CBattleEffect** handle, BtChrWork* source,
                                        BtChrWork* attached, const CVector* offset, void* user,
                                        const CVector* offset2, const CVector* rotation,
                                        const CVector* scale, CModelNode* node, EffData* def,
                                        CBattleEffect* parent, int32_t track, uint16_t flags,
                                        int32_t persistent, float ground)
{
    if ((m_wFlags & kLive) != 0) {
        return this;
    }
    Reset();
    m_pSource = source;
    m_pAttached = attached;
    m_pUser = user;
    m_wFlags = static_cast<uint16_t>(kLive | flags);
    m_fGround = ground;
    // A definition that follows its actor starts hidden when the source's body has display flag
    // 0x10; SubmitParts and TakeActorColor then skip it.
    if (source != nullptr && source->m_pBody != nullptr &&
        (source->m_pBody->m_bDispFlags & 0x10) != 0 && (def->m_wFlags & kDefFollowsActor) != 0) {
        m_wFlags |= kHidden;
    }
    Attach(def, node, parent, handle, 0);
    if (source != nullptr) {
        m_nTargetIndex = source->m_nTargetIndex;
        m_nTargetCount = source->m_nTargetCount;
        // m_anTarget holds kTargets entries, so a longer list is cut to keep the copy below in
        // bounds.
        if (m_nTargetCount > kTargets) {
            OutputDebugWindowAl("Effect TargetBuff tarin\n");
            PostEffectMessage("Effect TargetBuff tarin\n");
            m_nTargetCount = kTargets;
        }
        for (int i = 0; i < m_nTargetCount; ++i) {
            m_anTarget[i] = static_cast<uint8_t>(source->m_awTarget[i]);
        }
    }
    if (persistent != 0) {
        m_wFlags |= kPersistent;
    }
    m_vOffset = OrZero(offset);
    m_vOffset2 = OrZero(offset2);
    m_vRot = OrZero(rotation);
    m_vScale = scale != nullptr ? *scale : CVector(1.0f, 1.0f, 1.0f, 0.0f);
    // Must come after m_vRot is set and before the placement below, which turns the offset by the
    // m_mRotate built here.
    UpdateAttach(1);
    if (attached != nullptr && attached->m_pBody != nullptr) {
        CVector turned;
        CYr6Calc::TransformW(turned, m_vOffset, m_mRotate);
        m_vStart = Add(attached->m_pBody->m_vPos, turned);
    } else {
        m_vStart = m_vOffset;
    }
    // A node that is neither followed nor faced gives its position once, at the start. This
    // replaces the actor-based start, and the offset is added unturned.
    if (node != nullptr && (m_wFlags & (kFollow | kFaceYaw)) == 0) {
        m_vStart = Add(NodePosition(node), m_vOffset);
        if (node->IsShown() == 0) {
            PostEffectMessage("%s : 計算されないよ\n", node->m_name);
        }
    }
    m_vPos = m_vStart;
    CalcBaseMatrix(1);
    StartTrack(source, CVector(0.0f, 0.0f, 0.0f, 0.0f), nullptr, track, 0, attached, user, 0);
    return this;
}

CBattleEffect* CBattleEffect::SetEffectField(CBattleEffect** handle, ChrWork* owner,
                                             const CVector* offset, ChrWork* target,
                                             const CVector* offset2, const CVector& rotation,
                                             const CVector& scale, CModelNode* node, EffData* def,
                                             CBattleEffect* parent, int32_t track, uint16_t flags,
                                             int32_t persistent)
{
    if ((m_wFlags & kLive) != 0) {
        return this;
    }
    Reset();
    m_pOwner = owner;
    m_pTargetChr = target;
    m_wFlags = static_cast<uint16_t>(kLive | flags);
    Attach(def, node, parent, handle, persistent);
    // A child follows whenever its parent does, even if its own flags leave kFollow out.
    if (parent != nullptr) {
        m_wFlags |= parent->m_wFlags & kFollow;
    }
    m_vOffset = OrZero(offset);
    m_vOffset2 = OrZero(offset2);
    m_vRot = rotation;
    m_vScale = scale;
    UpdateAttach(1);
    if (owner != nullptr) {
        CVector turned;
        CYr6Calc::TransformW(turned, m_vOffset, m_mRotate);
        m_vPos = Add(SwapYZ(owner->Position()), turned);
    } else {
        m_vPos = m_vOffset;
    }
    // Only the offset is kept as the start, so a kDefScreen definition, which CalcBaseMatrix puts
    // back at m_vStart, ignores the owner's position unless kFollow is set.
    m_vStart = m_vOffset;
    CalcBaseMatrix(1);
    StartTrack(nullptr, CVector(0.0f, 0.0f, 0.0f, 0.0f), nullptr, track, 0, nullptr, nullptr, 0);
    return this;
}

// Starts one part from a track of the definition; a track that is out of range, empty or not
// startable is silently ignored. In the battle view mode the part's behaviour flags may first act
// on the battle, and some outcomes return before a part is made.
void CBattleEffect::StartTrack(BtChrWork* source, const CVector& position,
                               EffPartWork* parentPart, int32_t track, uint8_t emission,
                               BtChrWork* target, void* data, uint8_t partFlags)
{
    if (m_pDef == nullptr || track < 0 || track >= EffData::kTracks) {
        return;
    }
    EffPartData* part = m_pDef->m_apPart[track];
    if (part == nullptr || !part->IsStartable()) {
        return;
    }
    CBattle* battle = EffectBattle();
    if (g_pGlobal->m_SaveData.TestMode(kBattleViewMode) != 0) {
        if (battle == nullptr) {
            return;
        }
        const uint32_t behaviour = part->m_dwFlags;
        if ((behaviour & 0x2000) != 0) {
            battle->HitReaction(target, source, 0, (behaviour & 0x400) != 0 ? 1 : 0, 0, 1, 50);
        }
        // GetHitResult answers whether the target evaded: a landed hit applies
        // the action's effects in place of the part, or starts no part (0x100).
        if ((behaviour & 0x01) != 0 && source != nullptr && target != nullptr &&
            !battle->GetHitResult(source, target)) {
            battle->ApplyActionEffects(source, target);
            return;
        }
        if ((behaviour & 0x100) != 0 && source != nullptr && target != nullptr) {
            // The source's target list holds actor indices, so the pointer is turned into one. A
            // target that is not in the list skips the hit test and its part starts.
            const long actor = target - battle->m_aChrWork;
            for (int i = 0; i < source->m_nTargetCount && i < kTargets; ++i) {
                if (source->m_awTarget[i] == actor) {
                    if (!battle->GetHitResult(source, target)) {
                        return;
                    }
                    break;
                }
            }
        } else if ((behaviour & 0x01) != 0) {
            battle->ApplyActionEffects(source, target);
        }
    }
    // Taking a slot does not mark it in use, so the return below, before InitPartWork, leaves it
    // free.
    EffPartWork* work = AllocPartWorks();
    if (work == nullptr) {
        return;
    }
    // Move modes 4 and 5 replace the target passed in with the effect's current one, whose actor
    // index also becomes the emission value. An invalid index or an empty actor slot starts no
    // part.
    if (part->m_nMoveMode == 4 || part->m_nMoveMode == 5) {
        const uint8_t aimed = GetTarget(255);
        if (battle == nullptr || !battle->__BT_CHR_NO_OK_AL(aimed) ||
            battle->m_aChrWork[aimed].IsEmptySlot()) {
            return;
        }
        target = &battle->m_aChrWork[aimed];
        emission = aimed;
    }
    Mngr().InitPartWork(position, emission, work, parentPart, part, static_cast<uint8_t>(track),
                        this, target, data, partFlags);
}

// Looks for a free slot in the existing blocks before allocating, so a new block is made only when
// each slot is in use. Null means that memory ran out or that the block table is full.
EffPartWork* CBattleEffect::AllocPartWorks()
{
    for (EffPartWork* block : m_apPartBlock) {
        if (block == nullptr) {
            continue;
        }
        for (int i = 0; i < EffPartWork::kPerBlock; ++i) {
            if ((block[i].m_nFlags & EffPartWork::kInUse) == 0) {
                return &block[i];
            }
        }
    }
    for (EffPartWork*& block : m_apPartBlock) {
        if (block != nullptr) {
            continue;
        }
        block = static_cast<EffPartWork*>(
            CPU::NewBack(static_cast<int32_t>(sizeof(EffPartWork) * EffPartWork::kPerBlock),
                         "eff_PartOne"));
        if (block == nullptr) {
            DebugPrint("%s : no memory for a part block\n", m_pDef != nullptr ? m_pDef->m_szPath : "");
            return nullptr;
        }
        // Zeroed memory makes each slot read as free and not emitting, which the scans here and in
        // RunEffThread rely on.
        std::memset(static_cast<void*>(block), 0, sizeof(EffPartWork) * EffPartWork::kPerBlock);
        return block;
    }
    m_nDebug |= 0x01;
    PostEffectMessage("%s : particle work tarin\n", m_pDef != nullptr ? m_pDef->m_szPath : "");
    return nullptr;
}

// Index 255 means the current target, m_nTargetIndex; other values pick from the copied list. Out
// of range answers 0, which a list entry may also hold, so the result alone does not show a
// failure.
uint8_t CBattleEffect::GetTarget(uint8_t index) const
{
    if (index == 255) {
        return m_nTargetIndex < m_nTargetCount ? m_anTarget[m_nTargetIndex] : 0;
    }
    return index < m_nTargetCount ? m_anTarget[index] : 0;
}

CVector CBattleEffect::GetActorCentre(const BtChrWork* actor)
{
    if (actor == nullptr || actor->m_pBody == nullptr) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return Add(actor->m_pBody->m_vPos, actor->m_pBody->m_vCentre);
}

// Rebuilds position and matrices for a step; `force` does so even while effects are switched off.
// With kFollow the position comes anew from the node, else the attached actor, else the owner.
// Without it m_vPos keeps its value, or returns to m_vStart for kDefScreen.
void CBattleEffect::CalcBaseMatrix(int32_t force)
{
    if (m_pDef == nullptr || (force == 0 && Mngr().m_bEffectsOff != 0)) {
        return;
    }
    CVector p = m_vOffset;
    UpdateAttach(0);
    if ((m_pDef->m_wFlags & kDefFacesCamera) != 0) {
        CMatrix facing;
        facing.SetIdentity();
        facing.SetTranspose3x3(g_pGlobal->m_Camera.m_mView);
        facing.SetTranslation(CVector(0.0f, 0.0f, 0.0f, 0.0f));
        facing.m[3][3] = 1.0f;
        // UpdateAttach has just recomputed m_mRotate or restored it from the saved copy, which is
        // taken before this camera turn, so the turn does not pile up from step to step.
        m_mRotate = m_mRotate.Multiply(facing);
        m_mPartRotate = m_mRotate;
    }
    if ((m_pDef->m_wFlags & kDefScreen) != 0) {
        m_vPos = m_vStart;
    }
    // A child's offset is used as it stands; only an effect without a parent has it turned by its
    // own rotation.
    if ((m_wFlags & kHasParent) == 0) {
        CVector turned;
        CYr6Calc::TransformW(turned, p, m_mRotate);
        p = turned;
    }
    CYr6Calc::MakeScale(m_mScale, m_vScale.x, m_vScale.y, m_vScale.z);
    if ((m_wFlags & kFollow) != 0) {
        CVector a(0.0f, 0.0f, 0.0f, 0.0f);
        if (m_pNode != nullptr) {
            a = NodePosition(m_pNode);
        } else if (m_pAttached != nullptr && m_pAttached->m_pBody != nullptr) {
            a = m_pAttached->m_pBody->m_vPos;
        } else if (m_pOwner != nullptr) {
            a = SwapYZ(m_pOwner->Position());
        }
        // Drops the followed height (y in effect order), so only the offset decides how high the
        // effect sits.
        if ((m_pDef->m_wFlags & kDefFlatFollow) != 0) {
            a.y = 0.0f;
        }
        m_vPos = Add(p, a);
    }
    CYr6Calc::MakeTranslate(m_mTranslate, m_vPos.x, m_vPos.y, m_vPos.z);
}

// Works out the angles and rotation matrices. Set-up passes 1 and computes them in full; later
// steps recompute only with a facing flag and otherwise restore the saved matrices, since
// CalcBaseMatrix may have changed the working ones.
void CBattleEffect::UpdateAttach(int32_t start)
{
    m_vAttachDir = CVector(0.0f, 0.0f, 0.0f, 0.0f);
    const uint16_t facing = m_wFlags & (kFaceStep | kFaceYaw);
    if (start == 0 && facing == 0) {
        m_mRotate = m_mSavedRotate;
        m_mPartRotate = m_mSavedPartRotate;
        return;
    }
    CVector& dir = m_vAttachDir;
    if (m_pAttached != nullptr && m_pAttached->m_pBody != nullptr) {
        // A battle actor: its yaw is the turn about the height axis, the
        // direction's third angle, as for a field character; its two
        // further angles are the roll and the pitch.
        const BtChrObj& body = *m_pAttached->m_pBody;
        const CVector turned(body.m_fAngle3, body.m_fAngle2, body.m_fYaw, 0.0f);
        if (facing == (kFaceStep | kFaceYaw)) {
            dir = turned;
        } else if (facing == kFaceStep) {
            const float c = g_pGlobal->m_Camera.m_fViewAngle * kRadToDeg;
            // Snaps the yaw to the nearest 45 degree step counted from the camera: yaw 100 and
            // camera 30 give 430 / 45 + 0.5 = 10.06, cut to 10; then 42 & 7 = 2, so the angle is
            // 90 + 30 = 120.
            const int k = static_cast<int>((body.m_fYaw - c + 360.0f) / 45.0f + 0.5f);
            dir = CVector(0.0f, 0.0f, static_cast<float>(((k + 32) & 7) * 45) + c, 0.0f);
        } else if (facing == kFaceYaw) {
            dir = CVector(0.0f, 0.0f, body.m_fYaw, 0.0f);
        }
        // At the start a node effect takes the actor's full angles, whatever the facing flags say.
        if (start == 1 && m_pNode != nullptr) {
            dir = turned;
        }
    } else if (m_pOwner != nullptr) {
        // A field character: its rotation angles in the order the field
        // draws a figure lying in the world with them, its facing as the
        // yaw, the turn about the height axis (the direction's third angle,
        // as the rotation matrices below take it).
        const ChrWork& owner = *m_pOwner;
        if (facing == (kFaceStep | kFaceYaw)) {
            dir = CVector(owner.m_afRot[0], owner.m_afRot[1], owner.m_fFacing, 0.0f);
        } else if (facing == kFaceStep) {
            const float g = g_pGlobal->m_Camera.GetYaw();
            // Adding half a step before the division rounds to the nearest 45: facing 100 and
            // camera 30 give 92, 92 / 45 = 2, and the angle is 90 + 30 = 120.
            const int d = CYr6Calc::WrapDegInt(static_cast<int>(owner.m_fFacing + 22.5f - g) % 360);
            dir = CVector(0.0f, 0.0f, g + static_cast<float>(45 * (d / 45)), 0.0f);
        } else if (facing == kFaceYaw) {
            dir = CVector(0.0f, 0.0f, owner.m_fFacing, 0.0f);
        }
    }
    dir = Add(dir, m_vRot);
    if (m_pNode != nullptr && (start == 1 || (m_wFlags & kFaceYaw) != 0)) {
        CMatrix world;
        CMatrix identity;
        identity.SetIdentity();
        m_pNode->CalcWorldMatrix(identity, 0, &world, 0);
        const CMatrix m = GetMatrixRotation(world);
        if (m_pNode->IsShown() == 0) {
            PostEffectMessage("ファイル\"%s\" ノード\"%s\" : 計算されないよ\n",
                              m_pDef != nullptr ? m_pDef->m_szPath : "", m_pNode->m_name);
        }
        const CMatrix r = MakeRotateYMatrix(dir.x * kDegToRad)
                              .Multiply(MakeRotateXMatrix(dir.y * kDegToRad))
                              .Multiply(MakeRotateZMatrix(dir.z * kDegToRad));
        m_mRotate = m.Multiply(r);
        m_mPartRotate = m_mRotate;
    } else {
        CYr6Calc::MakeRotYXZ(m_mRotate, -dir.x * kDegToRad, -dir.y * kDegToRad, -dir.z * kDegToRad);
        CYr6Calc::MakeRotZXY(m_mPartRotate, dir.x * kDegToRad, dir.y * kDegToRad,
                             dir.z * kDegToRad);
    }
    m_mSavedRotate = m_mRotate;
    m_mSavedPartRotate = m_mPartRotate;
}

// The matrices come first so that the parts are updated against this step's placement;
// RunEffThread comes last because it may free blocks and end the effect.
void CBattleEffect::Calc(float dt)
{
    if (m_pDef == nullptr || (m_wFlags & kLive) == 0) {
        return;
    }
    ++Mngr().m_dwWorkSteps;
    m_nParts = 0;
    m_nDebug = 0;
    CalcBaseMatrix(0);
    for (EffPartWork* block : m_apPartBlock) {
        if (block != nullptr) {
            for (int i = 0; i < EffPartWork::kPerBlock; ++i) {
                block[i].Update(dt);
            }
        }
    }
    RunEffThread(this);
}

// Plays `time` milliseconds in fixed 66 ms steps and drops the remainder: 200 gives 3 steps, or
// 198 ms. If the effect ends on the way, the remaining Calc calls return at once but still count
// in the answer.
int32_t CBattleEffect::CalcSteps(uint32_t time)
{
    const int32_t steps = static_cast<int32_t>(time / kStepMs);
    for (int32_t i = 0; i < steps; ++i) {
        Calc(static_cast<float>(kStepMs));
    }
    return steps;
}

void CBattleEffect::DropDefinition()
{
    if (m_pDef != nullptr && m_pDef->m_wPlayCount > 0) {
        --m_pDef->m_wPlayCount;
    }
    CPU::DetachMovable(&m_pDef);
    m_pDef = nullptr;
}

// Frees blocks with no part in use or emitting, then ends the effect once nothing holds it:
// kWaitEmit waits for emitters, kWaitParts for parts, and after them come the children and
// kPersistent. Each early return leaves the effect live, to be tried again at the next step.
void RunEffThread(CBattleEffect* work)
{
    for (EffPartWork*& block : work->m_apPartBlock) {
        if (block == nullptr) {
            continue;
        }
        bool idle = true;
        for (int i = 0; i < EffPartWork::kPerBlock; ++i) {
            idle = idle && (block[i].m_nFlags & EffPartWork::kInUse) == 0 && block[i].m_bEmitting == 0;
        }
        if (idle) {
            CPU::Del(block);
            block = nullptr;
        }
    }
    if ((work->m_wFlags & CBattleEffect::kWaitEmit) != 0) {
        bool emitting = false;
        for (const EffPartWork* block : work->m_apPartBlock) {
            for (int i = 0; block != nullptr && i < EffPartWork::kPerBlock; ++i) {
                emitting = emitting || block[i].m_bEmitting != 0;
            }
        }
        if (emitting) {
            return;
        }
        // Cleared once met, so later steps no longer test for emitters here.
        work->m_wFlags &= static_cast<uint16_t>(~CBattleEffect::kWaitEmit);
    }
    if ((work->m_wFlags & CBattleEffect::kWaitParts) != 0) {
        bool inUse = false;
        for (const EffPartWork* block : work->m_apPartBlock) {
            for (int i = 0; block != nullptr && i < EffPartWork::kPerBlock; ++i) {
                inUse = inUse || (block[i].m_nFlags & EffPartWork::kInUse) != 0;
            }
        }
        if (inUse) {
            return;
        }
        work->m_wFlags &= static_cast<uint16_t>(~CBattleEffect::kWaitParts);
    }
    for (const CBattleEffect* child : work->m_apChild) {
        if (child != nullptr) {
            return;
        }
    }
    // A persistent effect stays live even without parts, until End clears the flag or Release is
    // called.
    if ((work->m_wFlags & CBattleEffect::kPersistent) != 0) {
        return;
    }
    work->m_wFlags = 0;
    if (work->m_ppHandle != nullptr) {
        if (work->m_pDef != nullptr) {
            DebugPrint("RunEffThread: \"%s\" [%p] End.\n", work->m_pDef->m_szPath,
                       static_cast<void*>(work->m_ppHandle));
        }
        *work->m_ppHandle = nullptr;
        work->m_ppHandle = nullptr;
    }
    work->DropDefinition();
}

// Ends the effect at once: each part is ended before its block is freed, and the children are
// killed too.
void CBattleEffect::Release()
{
    for (EffPartWork*& block : m_apPartBlock) {
        if (block == nullptr) {
            continue;
        }
        for (int i = 0; i < EffPartWork::kPerBlock; ++i) {
            block[i].End();
        }
        CPU::Del(block);
        block = nullptr;
    }
    DropDefinition();
    m_wFlags = 0;
    for (CBattleEffect*& child : m_apChild) {
        Mngr().KillEffect(&child);
    }
    if (m_ppHandle != nullptr) {
        *m_ppHandle = nullptr;
        m_ppHandle = nullptr;
    }
}

// Asks the effect to finish; it stays live until RunEffThread finds nothing holding it. The handle
// is nulled now, so the owner's pointer no longer leads to an effect that is running out.
void CBattleEffect::End()
{
    m_wFlags &= static_cast<uint16_t>(~kPersistent);
    for (EffPartWork* block : m_apPartBlock) {
        for (int i = 0; block != nullptr && i < EffPartWork::kPerBlock; ++i) {
            block[i].m_bEnding = 1;
        }
    }
    for (CBattleEffect*& child : m_apChild) {
        Mngr().EndEffect(&child);
    }
    if (m_ppHandle != nullptr) {
        *m_ppHandle = nullptr;
        m_ppHandle = nullptr;
    }
}

// Answers the address of the slot, not its content, so the caller can fill it; null when each slot
// is taken. A filled slot keeps RunEffThread from ending the parent.
CBattleEffect** FindEmptyChildEffectWork(CBattleEffect* work)
{
    for (CBattleEffect*& child : work->m_apChild) {
        if (child == nullptr) {
            return &child;
        }
    }
    DebugPrintLv(0, "FindEmptyChildEffectWork: child eff-work tarin.\n");
    return nullptr;
}

// The field owner's colour wins over the attached actor's; with neither, the colour stays as it
// was.
void CBattleEffect::TakeActorColor()
{
    if (m_pDef == nullptr || (m_wFlags & kHidden) != 0 ||
        (m_pDef->m_wFlags & kDefFollowsActor) == 0) {
        return;
    }
    uint32_t colour;
    float alpha;
    if (m_pOwner != nullptr) {
        colour = m_pOwner->m_dwColor;
        alpha = m_pOwner->m_fVisibility;
    } else if (m_pAttached != nullptr && m_pAttached->m_pBody != nullptr) {
        colour = m_pAttached->m_pBody->m_dwColor;
        alpha = m_pAttached->m_pBody->m_fAlphaFactor;
    } else {
        return;
    }
    // The packed colour holds alpha, red, green and blue from the top byte down: 0x80FF4000 with a
    // factor of 0.5 gives red 1.0, green 0.251, blue 0 and alpha 0.502 * 0.5 = 0.251.
    m_afColor[0] = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    m_afColor[1] = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    m_afColor[2] = static_cast<float>(colour & 0xFF) / 255.0f;
    m_afColor[3] = static_cast<float>(colour >> 24) / 255.0f * alpha;
}

void CBattleEffect::SubmitParts()
{
    if ((m_wFlags & kHidden) != 0 || m_bCalculated == 0 || m_pDef == nullptr ||
        m_bBattleHide != 0) {
        return;
    }
    CEffectMngr& mngr = Mngr();
    for (EffPartWork* block : m_apPartBlock) {
        for (int i = 0; block != nullptr && i < EffPartWork::kPerBlock; ++i) {
            EffPartWork& part = block[i];
            if ((part.m_nFlags & EffPartWork::kActive) == 0 || part.m_pDef == nullptr) {
                continue;
            }
            const uint32_t render = part.m_pDef->m_dwRenderFlags;
            // Zero alpha shows nothing, and neither does black that is added to the picture, so
            // such parts take no list entry and do not raise the sphere count.
            if ((render & kRenderHidden) != 0 || (part.m_dwFinalColor >> 24) == 0 ||
                ((render & kRenderAdd) != 0 && (part.m_dwFinalColor & 0xFFFFFF) == 0)) {
                continue;
            }
            if ((render & 0x2000) != 0) {
                mngr.m_bHazeDrawn = 1;
            }
            const uint8_t shape = part.m_pDef->polyType;
            // Shape 3 counts as two spheres, shapes 4 and 16 as one. The count belongs to the
            // manager and is shared between effects: at 14 a shape 3 part makes it 16 and is still
            // added, at 15 it makes 17 and is left out.
            mngr.m_dwSphereCount += shape == 3 ? 2 : (shape == 4 || shape == 16) ? 1 : 0;
            if (mngr.m_dwSphereCount <= kSphereLimit) {
                mngr.m_aDispList[part.m_pDef->m_nLayer % CEffectMngr::kDispLists].AddOne(&part);
            }
        }
    }
}

void CBattleEffect::SetColor(float r, float g, float b, float a)
{
    m_afColor[0] = r;
    m_afColor[1] = g;
    m_afColor[2] = b;
    m_afColor[3] = a;
}
