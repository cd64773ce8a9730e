// The per-frame state of the battle bodies: the model bodies' matrices,
// motion times and animation, the body fades, and the tints the frame
// draws them with (target choice, conditions, stealth).
#include <cmath>

#include "game/main/battle/battle_turn_steps.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/field/ccamera.h"
#include "graphics/cmodelnode.h"
#include "system/cyr6calc.h"

namespace {

// The per-body walks stop at this count, while the dimming pass in UpdateChrColours walks all
// kActors entries, so the two limits are not interchangeable.
constexpr int kBodies = 20;
constexpr uint16_t kFlagHidden = 0x8;
constexpr uint16_t kFlagMotionDone = 0x20;
constexpr uint16_t kFlagNotDrawn = 0x80;
constexpr uint16_t kDispCameraLocked = 0x8;
constexpr uint16_t kDispHidden = 0x10;
constexpr uint16_t kBaseEntries = 10;
constexpr float kDegToRad = 0.0174532925f;
// Once a motion is marked done, a frame within this distance of the end frame is pinned to it
// instead of being advanced again.
constexpr float kSnap = 0.1f;
constexpr uint32_t kBattleAuto = 0x20;
constexpr uint16_t kTeamRush = 9;
constexpr float kDim = 0.7f;
constexpr uint32_t kDimTarget = 0xFF000000u;
constexpr uint32_t kPartyTargetAdd = 0xFF0000FFu;
constexpr uint32_t kEnemyTargetAdd = 0xFFFF0000u;
constexpr uint32_t kRedMonster = 0x30073400;
constexpr uint32_t kRedMonsterAdd = 0xFF400000u;
constexpr uint32_t kPaleMonsters[2] = {0x30073000, 0x30073500};
constexpr uint32_t kPaleMonsterAdd = 0xFF800000u;
constexpr uint8_t kLastAreaTarget = 10;

// The condition tints, first match wins.
struct ConditionTint {
    // Only the first entry whose bit is set on the actor is applied, so the order of the table is
    // the priority: a body that is both burning and poisoned gets the burn tint alone.
    uint32_t bit;
    // A channel of 0xFF leaves the body's channel as it is; lower values darken it.
    uint32_t rgb;
};
constexpr ConditionTint kConditionTints[] = {
    {kCondBurn, 0xFFE0A0},      {kCondPetrify, 0xD0D0D0}, {kCondFreeze, 0xA0A0FF},
    {kCondParalysis, 0xE0FFE0}, {kCondPoison, 0xFFC0FF},
};

// Each colour channel multiplied by the tint's (alpha kept).
uint32_t MultiplyRgb(uint32_t colour, uint32_t rgb)
{
    uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t a = colour >> shift & 0xFF;
        const uint32_t b = rgb >> shift & 0xFF;
        // The division by 255 keeps full white neutral and rounds down: 0x80 under a tint channel
        // of 0xA0 gives 128 * 160 / 255 = 80.
        out |= (a * b / 255) << shift;
    }
    return out;
}

} // namespace

void CBattle::FadeInBody(BtChrWork* actor, uint32_t ms)
{
    if (actor->m_pBody != nullptr && m_pGlobal != nullptr) {
        m_pGlobal->m_ChrFade.ChrFadeIn(actor->m_pBody, static_cast<int32_t>(ms));
    }
}

void CBattle::FadeOutBody(BtChrWork* actor, uint32_t ms)
{
    if (actor->m_pBody != nullptr && m_pGlobal != nullptr) {
        m_pGlobal->m_ChrFade.ChrFadeOut(actor->m_pBody, static_cast<int32_t>(ms));
    }
}

bool CBattle::IsBodyFadeDone(const BtChrWork* actor) const
{
    // An actor without a body counts as finished, because FadeInBody and FadeOutBody do nothing
    // for it and a wait on the fade would otherwise never end.
    return actor->m_pBody == nullptr || actor->m_pBody->m_fFadeStep == 0.0f;
}

// Runs once per sub-step of the frame. Each occupied slot first gets its new matrix and motion
// time from UpdateChrBody, and only then goes through FollowChrFrame. The step and steps pair lets
// UpdateChrBody leave the posing of the model to the last sub-step.
void CBattle::UpdateChrBodies(int32_t step, int32_t steps)
{
    if (m_anDisplaySwitch[1] != 0) {
        return;
    }
    for (int n = 0; n < kBodies; ++n) {
        if (m_aChrWork[n].IsEmptySlot()) {
            continue;
        }
        UpdateChrBody(n, m_fFrameTime, step, steps);
        FollowChrFrame(n);
    }
}

// Advances one model body: build the matrix, move the motion frame, store the matrix and count the
// blend if the body is visible, then pose the node tree on the last sub-step. Bodies without a
// model root are left untouched.
void CBattle::UpdateChrBody(int32_t actor, float dt, int32_t step, int32_t steps)
{
    if (actor < 0 || actor >= kActors || m_pGlobal == nullptr) {
        return;
    }
    BtChrObj& body = m_aChrObj[actor];
    CModelNode* root = body.m_pModelRoot;
    if (root == nullptr) {
        return;
    }
    const CCamera& camera = m_pCamera != nullptr ? *m_pCamera : m_pGlobal->m_Camera;
    // Starting from the stored matrix means that a body whose base slot is kBaseEntries or more
    // keeps its placement and motion frame, yet is still posed on the last sub-step.
    CMatrix m = body.m_mWorld;
    if (body.m_wBaseSlot < kBaseEntries) {
        if ((body.m_bDispFlags & kDispCameraLocked) != 0) {
            CYr6Calc::MakeBillboardBasis(m, camera.m_mView, nullptr);
            // Body positions hold the height in y, the world matrix holds it in z, so the last two
            // parts are swapped: (1, 2, 3) becomes (1, 3, 2). The camera-locked case leaves
            // m_vOffset out.
            m.SetTranslation(CVector(body.m_vPos.x, body.m_vPos.z, body.m_vPos.y, 0.0f));
        } else {
            CMatrix rotation;
            CMatrix scale;
            // Turned about the height axis (the third angle) by the z angle
            // and the yaw, tilted about x, leaned about y.
            CYr6Calc::MakeRotZXY(rotation, body.m_afAngle[1] * kDegToRad,
                                 body.m_afAngle[0] * kDegToRad,
                                 (body.m_afAngle[2] + body.m_fYaw) * kDegToRad);
            // The scale takes the same swap of height and depth as the position.
            CYr6Calc::MakeScale(scale, body.m_afModelScale[0], body.m_afModelScale[2],
                                body.m_afModelScale[1]);
            m = rotation.Multiply(scale);
            const CVector at = body.m_vPos + body.m_vOffset;
            m.SetTranslation(CVector(at.x, at.z, at.y, 0.0f));
        }
        const auto end = static_cast<float>(body.m_dwEndFrame);
        // The done flag alone does not stop the motion. If the end frame has since moved more than
        // kSnap away, the frame runs on from where it stands towards the new end.
        if ((body.m_wFlags & kFlagMotionDone) != 0 && std::fabs(body.m_fFrame - end) <= kSnap) {
            body.m_fFrame = end;
        } else {
            // The speed is scaled by a thousandth of dt: a dt of 33 at speed 30 moves the motion
            // 0.99 frames.
            body.m_fFrame += dt * body.m_fPlaySpeed * 0.001f;
            // A negative speed plays backwards, so the end frame is then the lower bound. Either
            // way an overshoot is cut back to the exact end frame below.
            const bool reached =
                body.m_fPlaySpeed >= 0.0f ? body.m_fFrame >= end : body.m_fFrame <= end;
            if (reached) {
                body.m_fFrame = end;
                body.m_wFlags |= kFlagMotionDone;
            }
        }
    }
    // A hidden body keeps its old matrix and its blend position, although its motion frame has
    // already advanced above.
    if ((body.m_wFlags & (kFlagNotDrawn | kFlagHidden)) == 0 &&
        (body.m_bDispFlags & kDispHidden) == 0) {
        body.m_mWorld = m;
        // The blend is counted in sub-steps, not in time, and a dt of zero holds it still.
        if (dt > 0.0f && body.m_nBlendPos < body.m_nBlendLength) {
            ++body.m_nBlendPos;
            if (body.m_nBlendPos >= body.m_nBlendLength) {
                // A length of zero makes the position test fail from here on, which is what ends
                // the blend.
                body.m_nBlendLength = 0;
            }
        }
    }
    // Posing the nodes once per frame is enough, since only the last matrix and time are drawn.
    // With two sub-steps, step 0 returns here and step 1 goes on.
    if (step + 1 != steps) {
        return;
    }
    float time = body.m_fFrame;
    // While a blend runs, the rounded frame and the sub-steps left (length 8 at position 3 gives
    // 5) go to SaveBlendPose, and the update below receives -1 instead of the frame.
    if (body.m_nBlendPos < body.m_nBlendLength) {
        root->SaveBlendPose(-1, static_cast<int32_t>(std::lround(body.m_fFrame)),
                            body.m_nBlendLength - body.m_nBlendPos, nullptr);
        time = -1.0f;
    }
    if (body.m_bHasBones != 0) {
        const CMatrix screen = camera.m_mView.Multiply(camera.m_mProjection);
        root->UpdateTree(body.m_mWorld, &screen, &camera.m_mView, time, nullptr, 0);
    } else {
        root->UpdateFlat(body.m_mWorld, &camera.m_mView, time);
    }
}

// Works in place on m_dwColor and m_dwAddColor in a fixed order: target dimming, fade step,
// condition tints, then the area markers. Each stage builds on the colours the one before it left.
void CBattle::UpdateChrColours()
{
    if (m_anDisplaySwitch[1] != 0 || m_pGlobal == nullptr) {
        return;
    }
    UpdateBodyScreenBoxes();

    if ((m_nStep == battle_turn::kStepTarget || m_nStep == battle_turn::kStepTeamRush) &&
        (m_dwFlags & kBattleAuto) == 0) {
        // The colours are saved before dimming so that the bodies that matter to the choice can be
        // given back their exact values afterwards.
        uint32_t saved[kActors][2];
        for (int n = 0; n < kActors; ++n) {
            BtChrObj& body = m_aChrObj[n];
            saved[n][0] = body.m_dwColor;
            saved[n][1] = body.m_dwAddColor;
            body.m_dwColor = CYr6Calc::LerpColor(body.m_dwColor, kDimTarget, kDim);
            body.m_dwAddColor = 0;
        }
        // The range check lets callers pass ids straight from their lists. Restoring the same
        // actor twice is harmless because the saved values do not change.
        const auto restore = [&](int32_t n) {
            if (n >= 0 && n < kActors) {
                m_aChrObj[n].m_dwColor = saved[n][0];
                m_aChrObj[n].m_dwAddColor = saved[n][1];
            }
        };
        const bool hasCurrent = m_nCurrentActor >= 0 && m_nCurrentActor < kActors;
        // During a team rush the acting actor gets no restore of its own; it stays dimmed unless
        // the candidates, chain members or targets below include it.
        if (hasCurrent && m_aChrWork[m_nCurrentActor].m_wActKind != kTeamRush) {
            restore(m_nCurrentActor);
        }
        for (int i = 0; i < m_wCandidateCount && i < 17; ++i) {
            if (m_apCandidate[i] != nullptr) {
                restore(m_apCandidate[i]->m_wNo);
            }
        }
        for (int i = 0; i < m_wChainMembers && i < kChainMembers; ++i) {
            restore(m_awChainMember[i]);
        }
        // Targets come last because their add colour has to replace the one that restore has just
        // put back.
        if (hasCurrent) {
            const BtChrWork& current = m_aChrWork[m_nCurrentActor];
            for (int i = 0; i < current.m_nTargetCount && i < 16; ++i) {
                const uint16_t t = current.m_awTarget[i];
                if (t == kNoActor) {
                    break;
                }
                // The first selected target is passed over while it is missing from the target
                // list, so it gets no highlight here.
                if (t >= kActors || (t == m_anTarget[0] && !IsInTargetList(t))) {
                    continue;
                }
                const BtChrWork& target = m_aChrWork[t];
                BtChrObj& body = m_aChrObj[t];
                body.m_dwColor = saved[t][0];
                if ((target.m_wFlags & kSidePartyBit) != 0) {
                    body.m_dwAddColor = kPartyTargetAdd;
                    continue;
                }
                body.m_dwAddColor = kEnemyTargetAdd;
                const bool pale =
                    target.m_dwDataId == kPaleMonsters[0] || target.m_dwDataId == kPaleMonsters[1];
                if (target.m_dwDataId == kRedMonster || pale) {
                    body.m_dwAddColor = pale ? kPaleMonsterAdd : kRedMonsterAdd;
                    const uint32_t red = body.m_dwColor >> 16 & 0xFF;
                    const uint32_t q = red / 4;
                    // Green is dropped and blue becomes a quarter of red: red 0xC0 gives q = 0x30,
                    // so the body turns to red 0xF0, green 0, blue 0x30 with its alpha kept.
                    body.m_dwColor = (body.m_dwColor & 0xFF000000u) | (red | q) << 16 | q;
                }
            }
        }
    }

    for (int n = 0; n < kBodies; ++n) {
        m_pGlobal->m_ChrFade.ChrFadeStep(&m_aChrObj[n], m_fFrameTime);
    }

    if ((m_dwFlags & kFlagSCraft) == 0) {
        for (int n = 0; n < kGauges; ++n) {
            BtChrWork& work = m_aChrWork[n];
            // A knocked-out actor gets neither a condition tint nor the stealth alpha.
            if (FindCondition(&work, kCondKO, 0) != nullptr) {
                continue;
            }
            BtChrObj& body = m_aChrObj[n];
            for (const ConditionTint& tint : kConditionTints) {
                if (FindCondition(&work, tint.bit, 0) != nullptr) {
                    body.m_dwColor = MultiplyRgb(body.m_dwColor, tint.rgb);
                    break;
                }
            }
            if (FindCondition(&work, kCondStealth, 0) != nullptr) {
                // A stealthed party member stays faintly visible, as alpha 0xFF masked with 0x88
                // gives 0x88. On the other side the alpha becomes 0 and the body vanishes.
                const uint32_t alpha =
                    (work.m_wFlags & kSidePartyBit) != 0 ? (body.m_dwColor >> 24 & 0x88) << 24 : 0;
                body.m_dwColor = (body.m_dwColor & 0x00FFFFFFu) | alpha;
            }
        }
    }

    for (int n = 0; n < kGauges; ++n) {
        BtChrWork& work = m_aChrWork[n];
        if (work.m_pAreaMarker == nullptr) {
            continue;
        }
        const uint8_t* record = GetPendingRecord(&work);
        const uint16_t first = work.m_awTarget[0];
        // The range test on the first target must precede its use as an index. The flag is
        // rewritten on each call, so the marker returns once the stealth ends.
        const bool hidden = record != nullptr && record[5] < kLastAreaTarget && first >= 8 &&
                            first < 16 &&
                            FindCondition(&m_aChrWork[first], kCondStealth, 0) != nullptr;
        work.m_pAreaMarker->m_bBattleHide = hidden ? 1 : 0;
    }
}
