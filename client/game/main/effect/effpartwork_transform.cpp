/*
 * Computes a part's world position and matrix for one step, then tests it for contact on the
 * field. CalcMatrix carries the placement twice, in effect axes (p, f) and in scene axes with y
 * and z exchanged (w, m), and the two must be changed together. It first applies the parent and
 * the offset rotation, then builds the matrix in the one form the flags choose, and last adds the
 * camera nudges. The results are stored before RunFieldHitTests, which reads them from the part.
 */
#include <cstdint>

#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/cfieldarealist.h"
#include "game/main/effect/effdata.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/effect/effpartwork.h"
#include "game/main/field/monster_symbols.h"
#include "game/main/savedata/chrwork.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"

namespace {

constexpr float kDegToRad = 0.0174533f;
// Behaviour flags.
constexpr uint32_t kNearNudge = 0x08;
constexpr uint32_t kCameraBillboard = 0x10;
constexpr uint32_t kUprightBillboard = 0x1000;
constexpr uint32_t kSymbolHit = 0x4000;
constexpr uint32_t kCameraAnchored = 0x10000;
constexpr uint32_t kPartyDamage = 0x20000;
constexpr uint32_t kEyeNudge = 0x8000000;
// Extra flags.
constexpr uint16_t kMotionAligned = 0x10;
// Movement modes.
constexpr uint8_t kFollowParentOffset = 3;
constexpr uint8_t kFollowParent = 6;
// Shapes.
constexpr uint8_t kShapeModel = EffPartData::kShapeModel;
constexpr uint8_t kShapeBeam = 15;
constexpr uint8_t kShapeUnscaledAnchor = 18;
constexpr uint32_t kBattleViewMode = 0x40000;
constexpr float kAnchorDistance = 11.0f;
constexpr float kEyeNudgeLength = 1.7f;

CVector Swapped(const CVector& v)
{
    CVector out;
    return CopySwapYZ(out, v);
}

bool IsZero(const CVector& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// Serves the effect axes, RotZXY the scene axes. Callers negate the angles here, because
// exchanging two axes mirrors space and reverses the sense of a turn.
CMatrix RotYXZ(const CVector& degrees)
{
    CMatrix m;
    return CYr6Calc::MakeRotYXZ(m, degrees.x * kDegToRad, degrees.y * kDegToRad,
                                degrees.z * kDegToRad);
}

CMatrix RotZXY(const CVector& degrees)
{
    CMatrix m;
    return CYr6Calc::MakeRotZXY(m, degrees.x * kDegToRad, degrees.y * kDegToRad,
                                degrees.z * kDegToRad);
}

CVector Transform(const CVector& p, const CMatrix& m)
{
    CVector out;
    return CYr6Calc::TransformW(out, p, m);
}

CMatrix SRT(const CVector& position, const CVector& scale, const CVector* angles, int flag)
{
    CMatrix m;
    return CYr6Calc::MakeTransformSRT(m, &position, &scale, angles, flag);
}

// The matrix's placement: its translation when its corner is 1, else the
// origin carried through it.
CVector Placement(const CMatrix& m)
{
    return m.m[3][3] == 1.0f ? m.GetTranslation() : Transform(CVector(), m);
}

CVector Mul(const CVector& a, const CVector& b)
{
    return CVector(a.x * b.x, a.y * b.y, a.z * b.z, a.w);
}

// Parts that hurt the party members they touch; parts that hit monster
// symbols. Only on the field.
void RunFieldHitTests(EffPartWork& part)
{
    CGlobal& global = *g_pGlobal;
    const uint32_t flags = part.m_pDef->m_dwFlags;
    if ((flags & (kPartyDamage | kSymbolHit)) == 0 || global.m_pBattle != nullptr ||
        global.m_SaveData.TestMode(kBattleViewMode) != 0) {
        return;
    }
    const CVector c = Placement(part.m_mWorld);
    // Only the x scale widens the hit radius, so an unevenly scaled part is still tested as a
    // sphere.
    const float r = part.m_pDef->m_fHitRadius * part.m_vScale.x;
    // A part with both flags tests the party alone. The test is not limited to one hit: each call
    // reports the members in reach and passes the work's cooldown along.
    if ((flags & kPartyDamage) != 0) {
        const int members = global.m_Script.GetFrontMemberNum();
        for (int i = 0; i < members && global.m_pChrWork != nullptr; ++i) {
            const CVector d = global.m_pChrWork[i].Position() - c;
            if (d.x * d.x + d.y * d.y + d.z * d.z <= r * r) {
                global.m_FieldArea.DamageChr(i, part.m_pWork->m_wFieldDamage,
                                             part.m_pWork->m_dwHitCooldown);
            }
        }
        return;
    }
    // Cleared by the first symbol hit below, so a part that has hit stops here while the flag
    // stays off.
    if ((part.m_nFlags & EffPartWork::kActive) == 0) {
        return;
    }
    const int base = global.m_Script.GetMonsterChrBase();
    const int count = global.m_Script.GetMonsterCount();
    for (int j = 0; j < count; ++j) {
        const int sym = base + j;
        // The number indexes both m_ChrWork and m_ObjectWork, so it has to be below both counts.
        if (sym >= global.m_SaveData.m_ChrWorkNum || sym >= global.m_SaveData.m_ObjectWorkNum) {
            break;
        }
        const ChrWork& chr = global.m_SaveData.m_ChrWork[sym];
        if ((chr.m_wFlags & (ChrWork::kFlagOff | ChrWork::kFlagHidden)) != 0) {
            continue;
        }
        const CVector d(chr.m_afPos[0] - c.x, chr.m_afPos[1] - c.y, chr.m_afPos[2] + 0.5f - c.z);
        // The two radii add up: 1 and 0.5 reach 1.5, compared squared as 2.25 to save a root.
        const float reach = r + chr.m_fRadius;
        if (d.x * d.x + d.y * d.y + d.z * d.z > reach * reach) {
            continue;
        }
        // Only the first hit of a part counts.
        part.m_nFlags &= static_cast<uint8_t>(~EffPartWork::kActive);
        // A symbol in the recover state still uses up the part's hit, but HitSymbol is not called
        // for it.
        if (global.m_SaveData.m_ObjectWork[sym].m_btSymbolState != kSymbolRecover) {
            global.HitSymbol(sym);
        }
        return;
    }
}

} // namespace

void EffPartWork::CalcMatrix(float dt)
{
    if (m_pDef == nullptr || m_pWork == nullptr) {
        return;
    }
    const EffPartData& def = *m_pDef;
    const CBattleEffect& work = *m_pWork;
    const CCamera& camera = g_pGlobal->m_Camera;
    CVector w = Swapped(m_vPos);

    const bool followsParent = def.m_nMoveMode == kFollowParent || def.m_nMoveMode == kFollowParentOffset;
    if (followsParent) {
        if (m_pParent != nullptr && def.m_nMoveMode == kFollowParent) {
            // In this mode the parent's position replaces the part's own, and the offset rotation
            // is not used.
            m_vPos = m_pParent->m_vPos;
            w = Swapped(m_pParent->m_vPos);
        } else if (m_pParent != nullptr) {
            // Here the part's position is an offset from its parent, and the rotation turns that
            // offset alone. The sum goes back into m_vPos, so a fresh offset is needed before the
            // next call: parent 10 and offset 2 give 12, and a repeat would give 22.
            const CVector e = Swapped(m_pParent->m_vPos);
            if (!IsZero(m_vOffRot)) {
                m_vPos = m_pParent->m_vPos + Transform(m_vPos, RotYXZ(m_vOffRot * -1.0f));
                w = e + Transform(w, RotZXY(m_vOffRot));
            } else {
                m_vPos = m_pParent->m_vPos + m_vPos;
                w = e + w;
            }
        }
    } else if (!IsZero(m_vOffRot)) {
        m_vPos = Transform(m_vPos, RotYXZ(m_vOffRot * -1.0f));
        w = Transform(w, RotZXY(m_vOffRot));
    }

    CVector p = m_vPos;
    // The billboard and motion-aligned forms take the work's scale from here. The plain form uses
    // the part's scale alone, since the work's matrices bring the rest.
    const CVector s = Swapped(Mul(m_vScale, work.m_vScale));
    const CVector workScene = Swapped(work.m_vPos);
    // Carries p and w from the work's frame into the world. Both must pass through it once, or the
    // stored position and the matrix would disagree.
    const auto anchor = [&](int32_t mode) {
        p = Transform(p, work.m_mRotate.Multiply(work.m_mScale)) + work.m_vPos;
        CMatrix swapped;
        MatrixSwapAxes(swapped, work.m_mScale, mode);
        w = Transform(w, work.m_mPartRotate.Multiply(swapped)) + workScene;
    };
    const CVector fixed(def.m_afRot[0], def.m_afRot[1], def.m_afRot[2]);
    const bool hasFixed = !IsZero(fixed);
    const bool worldSpace = (m_nFlags & kWorldSpace) != 0;

    CMatrix m;
    // The first matching form wins. Motion alignment changes how a camera billboard is turned, but
    // has no effect on an upright one.
    if ((def.m_dwFlags & kCameraBillboard) != 0) {
        if (worldSpace) {
            // A world-space part is placed by its own m_mBase, not by the work's present position
            // and rotation.
            w = Transform(w, m_mBase);
            p = Swapped(w);
        } else {
            anchor(2);
        }
        if ((def.m_wExtraFlags & kMotionAligned) != 0) {
            // m_vPrevWorldPos is in effect axes like p, so it is exchanged before it is compared
            // with w.
            CYr6Calc::MakeBillboardToward(m, w, &s, Swapped(m_vPrevWorldPos), w, 0);
        } else {
            const CVector turn = m_vRot * -1.0f;
            CYr6Calc::MakeBillboard(m, &w, &s, &turn, 0);
        }
        if (def.polyType == kShapeModel) {
            for (float& e : m.m[1]) {
                e = -e;
            }
        }
    } else if ((def.m_dwFlags & kUprightBillboard) != 0) {
        anchor(3);
        m = camera.m_mHeading;
        CYr6Calc::MakeTiltTransform(m, w, m_vRot, &s, 0);
    } else if ((def.m_wExtraFlags & kMotionAligned) != 0) {
        anchor(2);
        CYr6Calc::MakeDirTransform(m, w, &s, m_vRot, w - Swapped(m_vPrevWorldPos), 0);
    } else if ((def.m_dwFlags & kCameraAnchored) != 0) {
        // m_vPos is an offset from the point 11 view-direction lengths in front of the eye. The
        // work's position, rotation and scale are left out.
        const CVector u = Swapped(camera.m_vViewDir) * kAnchorDistance + m_vPos;
        p = Swapped(camera.m_vEye) + u;
        w = Swapped(p);
        const CVector scale = Swapped(m_vScale);
        CYr6Calc::MakeBillboardAngle(m, &w, &scale, m_vRot.z, 0);
    } else {
        const CVector s0 = Swapped(m_vScale);
        const CVector rotEffect = Swapped(m_vRot);
        const bool beam = def.polyType == kShapeBeam;
        CMatrix f = SRT(p, m_vScale, beam ? nullptr : &rotEffect, 1);
        m = SRT(w, s0, beam ? nullptr : &m_vRot, 0);
        // The fixed rotation goes to the left of the part's matrix and the work's matrix to the
        // right, so the fixed turn acts in the part's own space.
        if (hasFixed) {
            f = RotYXZ(fixed * -1.0f).Multiply(f);
            m = RotZXY(fixed).Multiply(m);
        }
        CMatrix k1;
        CMatrix k2;
        if (worldSpace) {
            // Only the work's scale is applied, so a world-space part does not move or turn along
            // with its work.
            k1 = SRT(CVector(), work.m_vScale, nullptr, 1);
            k2 = SRT(CVector(), Swapped(work.m_vScale), nullptr, 0);
        } else {
            if (def.polyType == kShapeUnscaledAnchor) {
                // This shape follows the work's rotation and position but not its scale.
                k1 = work.m_mRotate;
                k2 = work.m_mPartRotate;
            } else {
                CMatrix swapped;
                MatrixSwapAxes(swapped, work.m_mScale, 2);
                k1 = work.m_mScale.Multiply(work.m_mRotate);
                k2 = swapped.Multiply(work.m_mPartRotate);
            }
            k1.Translate(work.m_vPos.x, work.m_vPos.y, work.m_vPos.z);
            k2.Translate(workScene.x, workScene.y, workScene.z);
        }
        f = f.Multiply(k1);
        m = m.Multiply(k2);
        // Read after the work's matrix is in, so p includes the work's placement.
        p = Placement(f);
    }
    const bool plain = (def.m_dwFlags & (kCameraBillboard | kUprightBillboard | kCameraAnchored)) == 0 &&
                       (def.m_wExtraFlags & kMotionAligned) == 0;
    // The plain form has applied the fixed rotation already; doing it again here would turn the
    // part twice.
    if (!plain && hasFixed) {
        m = RotZXY(fixed).Multiply(m);
    }
    if ((def.m_dwFlags & kNearNudge) != 0) {
        // The nudges move the matrix alone. m_vWorldPos keeps the position without them, while the
        // field hit test, which reads m_mWorld, includes them.
        m.Translate(camera.m_vEyeOffset.x, camera.m_vEyeOffset.y, camera.m_vEyeOffset.z);
    }
    if ((def.m_dwFlags & kEyeNudge) != 0) {
        // Points from the look-at point to the eye, so the part is drawn 1.7 units towards the
        // camera.
        CVector d = camera.m_vEye - camera.m_vLookAt;
        d.Normalize();
        d = d * kEyeNudgeLength;
        m.Translate(d.x, d.y, d.z);
    }
    if (def.polyType == kShapeBeam) {
        // Records whether time moved in this step; a call with dt = 0 clears the flag.
        if (dt != 0.0f) {
            m_nFlags |= kBeamStepped;
        } else {
            m_nFlags &= static_cast<uint8_t>(~kBeamStepped);
        }
    }
    m_vWorldPos = p;
    m_mWorld = m;
    RunFieldHitTests(*this);
}
