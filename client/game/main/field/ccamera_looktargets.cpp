/*
 * Keeps the list of things the battle camera must hold in view and works out from it where to look
 * and how far away to stand. Adding a target looks up its named frame in the actor's model;
 * LookingTgt_Update then caches that frame's world matrix, and the box centre, look point and
 * distance fit read the cached matrix, so the refresh has to run before them. A target without a
 * found frame is measured by its actor's body instead. The look point and the distance fit also
 * depend on the view and projection left by the last camera Update. Used records sit packed at the
 * front of the array.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/effect_axes.h"
#include "game/main/field/ccamera.h"
#include "system/cplane.h"
#include "system/cyr6calc.h"

namespace {

constexpr float kActorBoxHalf = 1.0f;    // an actor target's box reaches 1 beyond its position
constexpr float kBoxCentreDrop = 1.5f;   // the box centre is taken this much lower
// Start value for a running minimum, negated for the maximum, so the first target replaces both.
constexpr float kBoxStart = 99999.0f;
constexpr int32_t kScreenBoxStart = 1000;
constexpr int32_t kScreenBoxLeftMargin = 16; // room kept left of each target on screen
constexpr int32_t kScreenBoxDrop = 16;       // the screen centre is taken this much lower
constexpr float kFitStep = 2.0f;

// Truncated to three decimals.
float ThreeDecimals(float v)
{
    // Cuts towards zero on both sides: 0.12378 gives 0.123 and -0.12378 gives -0.123.
    return std::trunc(v * 1000.0f) * 0.001f;
}

} // namespace

void CCamera::PostDebugMessage(const char* format, const char* text) const
{
    if (m_pGlobal == nullptr) {
        return;
    }
    char line[160];
    // Text beyond 159 characters is cut off here.
    std::snprintf(line, sizeof(line), format, text);
    m_pGlobal->m_Debug.AddMessage(line, 1);
}

const CBattle* CCamera::Battle() const
{
    return m_pGlobal != nullptr ? m_pGlobal->m_pBattle : nullptr;
}

const BtChrObj* CCamera::ActorBody(uint16_t key) const
{
    const CBattle* battle = Battle();
    if (battle == nullptr || key >= CBattle::kActors) {
        return nullptr;
    }
    return battle->m_aChrWork[key].m_pBody;
}

void CCamera::LookingTgt_Add(uint16_t key, const char* name, float size)
{
    if (m_nLookTargets >= kLookTargets) {
        return;
    }
    if (name == nullptr) {
        name = "";
    }
    // 39 characters plus the terminator just fill the 40-byte field; the strcpy below relies on
    // this test.
    if (std::strlen(name) >= LookTarget::kNameBytes) {
        PostDebugMessage("LookingTgt_Add : 名前長すぎ \"%s\"\n\n\n", name);
        return;
    }
    // A key already listed keeps its first name and size; the new ones are dropped without a
    // message.
    for (int i = 0; i < m_nLookTargets; ++i) {
        if (m_aLookTarget[i].m_wKey == key) {
            return;
        }
    }
    LookTarget& t = m_aLookTarget[m_nLookTargets];
    t = LookTarget{};
    t.m_wKey = key;
    std::strcpy(t.m_szName, name);
    t.m_fSize = size;
    // Runs before the count goes up, which works because the slot is passed by index. If the frame
    // is not found the target still joins the list and counts as the actor itself.
    LookingTgt_Rebuild(m_nLookTargets);
    ++m_nLookTargets;
}

void CCamera::LookingTgt_Remove(uint16_t key)
{
    if (key == kNoKey) {
        return;
    }
    for (int i = 0; i < m_nLookTargets; ++i) {
        if (m_aLookTarget[i].m_wKey != key) {
            continue;
        }
        for (int j = i + 1; j < m_nLookTargets; ++j) {
            m_aLookTarget[j - 1] = m_aLookTarget[j];
        }
        --m_nLookTargets;
        // The freed slot must be emptied, since a rebuild with a negative index walks all 16 slots
        // and would look up a name left behind.
        m_aLookTarget[m_nLookTargets] = LookTarget{};
        return;
    }
}

void CCamera::LookingTgt_Clear()
{
    ClearFollowChr();
    m_nLookTargets = 0;
    for (LookTarget& t : m_aLookTarget) {
        t = LookTarget{};
    }
}

void CCamera::LookingTgt_Rebuild(int32_t index)
{
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? kLookTargets - 1 : index;
    if (first >= kLookTargets || last >= kLookTargets) {
        return;
    }
    for (int i = first; i <= last; ++i) {
        LookTarget& t = m_aLookTarget[i];
        const BtChrObj* body = ActorBody(t.m_wKey);
        // Unused slots and targets meant as the actor itself have an empty name and are passed
        // over here.
        if (t.m_szName[0] == '\0' || body == nullptr || body->m_pModelRoot == nullptr) {
            continue;
        }
        t.m_pNode = CGlobal::FindNodeWithPrefix(body->m_pModelRoot, t.m_szName, "Frame");
        if (t.m_pNode == nullptr) {
            PostDebugMessage("LookingTgt_Rebuild : \"%s\" is not found.\n", t.m_szName);
        }
    }
}

// On false `out` is left untouched, so a caller that ignores the result, as LookingTgt_Update
// does, goes on with the matrix of the last successful step.
bool CCamera::CalcFrameMatrix(CModelNode* node, uint16_t actor, CMatrix* out)
{
    const BtChrObj* body = ActorBody(actor);
    if (body == nullptr) {
        return false;
    }
    if (node->IsShown() == 0) {
        PostDebugMessage("%s : 計算されないよ\n", node->m_name);
        return false;
    }
    node->CalcWorldMatrix(body->m_mWorld, body->m_fFrame, out, 1);
    return true;
}

void CCamera::LookingTgt_Update(uint32_t bits)
{
    if (Battle() == nullptr) {
        return;
    }
    if ((bits & 1) != 0) {
        for (int i = 0; i < m_nLookTargets; ++i) {
            LookTarget& t = m_aLookTarget[i];
            if (t.m_pNode != nullptr) {
                CalcFrameMatrix(t.m_pNode, t.m_wKey, &t.m_mWorld);
            }
        }
    }
    if ((bits & 2) != 0 && m_pLookFrame != nullptr) {
        CalcFrameMatrix(m_pLookFrame, m_wLookFrameActor, &m_mFrame);
    }
}

// Frames enter the box as points, actors as cubes reaching 1 to each side. With a frame at x 4 and
// an actor at x 10 the box spans 4 to 11 and its centre is 7.5.
void CCamera::CalcLookBoxCentre(CVector* out) const
{
    *out = CVector(0.0f, 0.0f, 0.0f, 0.0f);
    CVector lo(kBoxStart, kBoxStart, kBoxStart, 0.0f);
    CVector hi(-kBoxStart, -kBoxStart, -kBoxStart, 0.0f);
    bool any = false;
    auto grow = [&](const CVector& from, const CVector& to) {
        lo.Set3(std::min(lo.x, from.x), std::min(lo.y, from.y), std::min(lo.z, from.z));
        hi.Set3(std::max(hi.x, to.x), std::max(hi.y, to.y), std::max(hi.z, to.z));
        any = true;
    };
    for (int i = 0; i < m_nLookTargets; ++i) {
        const LookTarget& t = m_aLookTarget[i];
        if (t.m_pNode != nullptr) {
            const CVector p = t.m_mWorld.GetTranslation();
            grow(p, p);
        } else if (const BtChrObj* body = ActorBody(t.m_wKey)) {
            CVector p;
            // Battle positions carry the height in y, the camera in z, hence the exchange.
            CopySwapYZ(p, body->m_vPos + body->m_vPosOffset);
            const CVector r(kActorBoxHalf, kActorBoxHalf, kActorBoxHalf, 0.0f);
            grow(p - r, p + r);
        }
    }
    // Without this test an empty list would answer z -1.5 instead of the origin, because the drop
    // would still be applied.
    if (any) {
        *out = (lo + hi) * 0.5f;
        out->z -= kBoxCentreDrop;
        out->w = 0.0f;
    }
}

// Boxes the targets in screen pixels, turns the box centre back into a ray from the eye and cuts
// it with a level plane. Since the pixels come from the current view, the answer depends on where
// the camera stands at the call.
void CCamera::CalcLookPoint(CVector* out) const
{
    *out = CVector(0.0f, 0.0f, 0.0f, 0.0f);
    float width = 0.0f;
    float height = 0.0f;
    ScreenSize(&width, &height);
    const float screen[4] = {0.0f, 0.0f, width, height};
    int32_t x0 = kScreenBoxStart;
    int32_t x1 = -kScreenBoxStart;
    int32_t y0 = kScreenBoxStart;
    int32_t y1 = -kScreenBoxStart;
    float heightSum = 0.0f;
    int counted = 0;
    auto grow = [&](int32_t left, int32_t top, int32_t right, int32_t bottom, float up) {
        x0 = std::min(x0, left);
        x1 = std::max(x1, right);
        y0 = std::min(y0, top);
        y1 = std::max(y1, bottom);
        heightSum += up;
        ++counted;
    };
    for (int i = 0; i < m_nLookTargets; ++i) {
        const LookTarget& t = m_aLookTarget[i];
        if (t.m_pNode != nullptr) {
            const CVector p = t.m_mWorld.GetTranslation();
            CVector s;
            CYr6Calc::WorldToScreen(s, p, screen, &m_mProjection, &m_mView, nullptr, 0);
            const auto sx = static_cast<int32_t>(s.x);
            const auto sy = static_cast<int32_t>(s.y);
            // The margin widens only the left side, which shifts the centre left: a lone frame at
            // x 400 gives a box from 384 to 400 and a centre of 392.
            grow(sx - kScreenBoxLeftMargin, sy, sx, sy, p.z);
        } else if (const BtChrObj* body = ActorBody(t.m_wKey)) {
            const int32_t* r = body->m_anScreenRect;
            grow(r[0] - kScreenBoxLeftMargin, r[1], r[2], r[3], body->m_vPos.y);
        }
    }
    // Also guards the division by the count further down.
    if (counted == 0) {
        return;
    }
    const int32_t cx = x0 + (x1 - x0) / 2;
    const int32_t cy = y0 + (y1 - y0) / 2 + kScreenBoxDrop;
    // Undoes the projection: pixels become -1 to 1 across the screen, then a view-space offset at
    // depth 1. At width 640, cx 480 gives 0.5 before the division by the projection's x scale. The
    // y line is negated because screen y grows downwards.
    const float nx = ThreeDecimals((2.0f * static_cast<float>(cx) / width - 1.0f) /
                                   m_mProjection.m[0][0]);
    const float ny = ThreeDecimals(-(2.0f * static_cast<float>(cy) / height - 1.0f) /
                                   m_mProjection.m[1][1]);
    // The inverse view takes view space to world space, so its translation is the eye, where the
    // ray starts.
    const CMatrix toWorld = MatrixInverse(m_mView);
    CVector dir = TransformDir(CVector(nx, ny, 1.0f, 0.0f), toWorld);
    dir.w = 0.0f;
    const float level = heightSum / static_cast<float>(counted);
    const CPlane ground(0.0f, 0.0f, 1.0f, -level);
    CVector hit;
    // With no usable crossing the present look-at is answered, so a chasing camera stays put.
    if (ground.IntersectLine(hit, toWorld.GetTranslation(), dir) == 0) {
        *out = GetTarget();
        return;
    }
    *out = CVector(hit.x, hit.y, hit.z, 0.0f);
}

// Tries distances by really moving the camera: each trial sets the distance, runs Update for fresh
// matrices and asks the battle whether each target is on screen. The current look-at is kept, so
// the caller sets the one to be fitted first.
float CCamera::FitDistanceToTargets(float min, float max)
{
    CBattle* battle = m_pGlobal != nullptr ? m_pGlobal->m_pBattle : nullptr;
    if (battle == nullptr) {
        return (min + max) / 2.0f;
    }
    const float kept = GetDistance();
    float c = min;
    // With min 10 and max 15 the trials are 10, 12 and 14; if none fits, the loop ends with 16,
    // which is returned unclamped. When min is not below max nothing is tried and min comes back.
    for (int i = 0; c < max; c = min + kFitStep * static_cast<float>(++i)) {
        SetDistance(c);
        Update(0, 1);
        bool all = true;
        for (int k = 0; k < m_nLookTargets && all; ++k) {
            const LookTarget& t = m_aLookTarget[k];
            if (t.m_pNode != nullptr) {
                // The battle's test takes a body, so a frame is wrapped in a temporary one: its
                // position with y and z exchanged back, and a square box. A size of 2 gives the
                // corners (-2, 2) and (2, -2).
                BtChrObj stand{};
                CopySwapYZ(stand.m_vPos, t.m_mWorld.GetTranslation());
                stand.m_avScreenBox[0] = CVector(-t.m_fSize, t.m_fSize, 0.0f, 0.0f);
                stand.m_avScreenBox[1] = CVector(t.m_fSize, -t.m_fSize, 0.0f, 0.0f);
                all = battle->SetCameraTarget(&stand) != 0;
            } else if (const BtChrObj* body = ActorBody(t.m_wKey)) {
                all = battle->SetCameraTarget(body) != 0;
            }
        }
        if (all) {
            break;
        }
    }
    SetDistance(kept);
    // Setting the distance back is not enough; the eye and matrices still belong to the last trial
    // until this update.
    Update(0, 1);
    return c;
}
