// The markers that show the area of a pending action on the ground, the
// range rings of target selection, and showing and hiding the effects
// attached to an actor.
#include <algorithm>
#include <cmath>

#include "game/main/battle/battle_action_kinds.h"
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/bt_grid_cell.h"
#include "game/main/battle/cbattle.h"
#include "game/main/effect/cbattleeffect.h"
#include "game/main/effect/ceffectmngr.h"
#include "game/main/effect/effdata.h"
#include "system/cyr6calc.h"
#include "system/debug_print.h"
#include "system/le_bytes.h"

using namespace battle_act;

namespace {

// The loops over the units that can own markers or effects stop here, while a single marker number
// is checked against kActors.
constexpr int kGridUnits = 16;
constexpr int kRings = 16;
// These five are indices into the effect manager's m_apSystem. The fresh pair is used when a
// marker is put with fresh set, the plain pair otherwise.
constexpr int kCircle = 14;      // "range0"
constexpr int kStrip = 15;       // "range1"
constexpr int kFreshCircle = 17; // "range0b"
constexpr int kFreshStrip = 18;  // "range1b"
constexpr int kRing = 16;        // "range2"
// Smallest width or length of a marker: a target with a radius of 0.5 would give 1.0 and is drawn
// at 1.2.
constexpr float kMinScale = 1.2f;
constexpr int32_t kItemRecord = 3;
constexpr uint16_t kEnemyTint = 0x10; // an enemy's action that harms: red
constexpr uint16_t kPartyTint = 0x80; // a party action on its own side: blue
constexpr uint16_t kKeepOnKO = 0x40;  // a cast that goes on at a fallen target
constexpr uint16_t kAlgoCast = 6;
// Tested in the flags of an effect's definition, not in those of the running effect.
constexpr uint16_t kAttachedHidesToo = 0x40;

struct Colour {
    float r, g, b, a;
};
constexpr Colour kYellow = {1.0f, 0.8f, 0.0f, 1.0f};
constexpr Colour kBlue = {0.2f, 0.5f, 1.0f, 1.0f};
constexpr Colour kLightBlue = {0.5f, 0.7f, 1.0f, 1.0f};
constexpr Colour kRed = {1.0f, 0.4f, 0.4f, 1.0f};

// The z difference is passed first, so the angle is measured from the z axis. Both users store it
// in the x component of the marker's rotation, which holds the yaw here.
float YawToward(const CVector& from, float x, float z)
{
    return CYr6Calc::AngleDeg2D(z - from.z, x - from.x);
}

} // namespace

const uint8_t* CBattle::GetPendingRecord(const BtChrWork* actor) const
{
    // Items share the one record 3, whatever m_wActId says. The callers check the result for null
    // before they read flags from it.
    return GetMagicData(actor, actor->m_wActKind == kActItem ? kItemRecord : actor->m_wActId);
}

// Places, moves or removes the marker of actor a for target b. b is an actor number or a special
// target value; a value that gives no place for the area removes the marker. With fresh set the
// old marker is replaced, otherwise it is changed in place.
void CBattle::SetAreaMarker(int32_t a, int32_t b, int32_t fresh)
{
    if (a < 0 || a >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[a];
    uint8_t kind = 0;
    float size = 0.0f;
    GetActionArea(actor, &kind, &size);
    const bool isActor = b >= 0 && b < kActors && IsPresent(m_aChrWork[b]);
    // Stays null for special target values and for absent actors, so the cases below use it as the
    // test for a real target.
    const BtChrWork* other = isActor ? &m_aChrWork[b] : nullptr;
    const bool cellSet = actor->m_anTargetCell[0] >= 0 && actor->m_anTargetCell[1] >= 0;
    const bool hasBody = actor->m_pBody != nullptr;

    bool put = false;
    bool strip = false;
    CVector pos;
    float yaw = 0.0f;
    float sx = 0.0f;
    float sz = 0.0f;
    if (b != kTgtInvalid && kind >= 1 && kind <= 19 && hasBody) {
        switch (kind) {
        case 1:
        case 4:
        case 2:
        case 5:
            // A fresh marker may be shown before the target list contains b. A later update
            // requires b to be in the list, or the marker goes.
            if (other != nullptr && (fresh != 0 || IsInTargetList(b))) {
                pos = PosOf(other);
                // Scales are diameters, hence the doubling. Kinds 1 and 4 fit the target's own
                // radius, 2 and 5 the size of the action's area.
                sx = sz = kind == 1 || kind == 4 ? 2.0f * other->m_fRadius : 2.0f * size;
                put = true;
            }
            break;
        case 6:
            if (other != nullptr && IsInTargetList(b)) {
                pos = PosOf(other);
                // On a party member the marker has a fixed radius of 0.5; elsewhere it has the
                // action's size.
                sx = sz = 2.0f * ((other->m_wFlags & kSidePartyBit) != 0 ? 0.5f : size);
                put = true;
            }
            break;
        case 3:
        case 12:
        case 17:
            // The strip needs something to point at: a present target, or a chosen cell with both
            // coordinates set.
            if (other != nullptr || (b == kTgtAreaCell && cellSet)) {
                pos = PosOf(actor);
                const float tx = other != nullptr ? PosOf(other).x : actor->m_anTargetCell[0];
                const float tz = other != nullptr ? PosOf(other).z : actor->m_anTargetCell[1];
                yaw = YawToward(pos, tx, tz);
                sx = size;
                // Kind 17 reaches as far as the target cell, the other two over the action's full
                // range.
                sz = kind == 17 ? std::sqrt(GroundDistanceSq(pos.x, pos.z, actor->m_anTargetCell[0],
                                                             actor->m_anTargetCell[1]))
                                : GetActionRange(actor, false);
                strip = true;
                put = true;
            }
            break;
        case 11:
        case 15:
        case 18:
        case 19:
            pos = CVector(actor->m_anTargetCell[0], 0.0f, actor->m_anTargetCell[1]);
            sx = sz = 2.0f * size;
            put = true;
            break;
        case 13:
            // A fixed place, independent of actor and target.
            pos = CVector(8.0f, 0.0f, 8.0f);
            sx = sz = 2.0f * size;
            put = true;
            break;
        case 14:
            pos = PosOf(actor);
            sx = sz = 2.0f * size;
            put = true;
            break;
        default:
            break;
        }
    }
    if (!put) {
        m_pEffectMngr->KillEffect(&actor->m_pAreaMarker);
        return;
    }
    // Lifts the marker off the ground, with a step of 0.001 per actor so that overlapping markers
    // do not share a height. Actor 5 gets 0.205 when fresh and 0.215 otherwise, on top of the
    // height of the place.
    pos.y += fresh != 0 ? 0.2f : 0.21f;
    pos.y += static_cast<float>(a) * 0.001f;

    const uint8_t* record = GetPendingRecord(actor);
    // Two little-endian bytes at offset 2 of the record. Without a record no flag counts, and the
    // colour follows from the sides alone.
    const uint16_t flags = record != nullptr ? ReadLE16(record + 2) : 0;
    Colour colour = kYellow;
    if ((actor->m_wFlags & kSideEnemyBit) != 0) {
        colour = (flags & kEnemyTint) != 0 ? kRed : kLightBlue;
    } else if ((other != nullptr && (other->m_wFlags & (kSidePartyBit | 0x2000)) != 0) ||
               (flags & kPartyTint) != 0) {
        colour = kBlue;
    }
    if (fresh != 0) {
        m_pEffectMngr->KillEffect(&actor->m_pAreaMarker);
    }
    const CVector rotation(yaw, 0.0f, 0.0f);
    const CVector scale(std::max(sx, kMinScale), 1.0f, std::max(sz, kMinScale));
    // Read after the kill above, because a fresh call relies on finding the pointer cleared. Only
    // then is a new effect put from the fresh slots.
    CBattleEffect* marker = actor->m_pAreaMarker;
    if (marker != nullptr) {
        marker->m_vPos = pos;
        marker->m_vRot = rotation;
        marker->m_vScale = scale;
        marker->UpdateAttach(0);
        marker->Calc(0.0f);
    } else {
        // The slot is chosen just when a marker is created. A live one keeps its shape, so
        // changing between circle and strip takes a call with fresh set.
        const int effect =
            strip ? (fresh != 0 ? kFreshStrip : kStrip) : (fresh != 0 ? kFreshCircle : kCircle);
        marker = m_pEffectMngr->PutEffect0(
            &actor->m_pAreaMarker, nullptr, nullptr, &pos, nullptr, nullptr, &rotation, &scale,
            nullptr, m_pEffectMngr->m_apSystem[effect], nullptr, 0, 0, 0, 0.0f, 0);
        if (marker == nullptr) {
            return;
        }
    }
    marker->m_afColor[0] = colour.r;
    marker->m_afColor[1] = colour.g;
    marker->m_afColor[2] = colour.b;
    marker->m_afColor[3] = colour.a;
    marker->m_afLightColor[0] = 0.0f;
    marker->m_afLightColor[1] = 0.0f;
    marker->m_afLightColor[2] = 0.0f;
    marker->m_afLightColor[3] = 1.0f;
}

// Keeps existing markers in line with units that move during step 10. It creates none, and leaves
// size and colour as SetAreaMarker set them.
void CBattle::UpdateAreaMarkers()
{
    if (m_nStep != 10) {
        return;
    }
    for (int n = 0; n < kGridUnits; ++n) {
        BtChrWork* actor = &m_aChrWork[n];
        CBattleEffect* marker = actor->m_pAreaMarker;
        if (marker == nullptr || actor->m_pBody == nullptr) {
            continue;
        }
        uint8_t kind = 0;
        GetActionArea(actor, &kind, nullptr);
        const uint16_t t = actor->m_awTarget[0];
        const bool hasTarget = t < kActors && IsPresent(m_aChrWork[t]);
        // Knocked out or vanished. The actor is still present in its slot, so hasTarget alone
        // would not show it.
        const bool gone = hasTarget && (m_aChrWork[t].Conditions() & (kCondKO | kCondVanish)) != 0;
        switch (kind) {
        case 1:
        case 2:
        case 4:
        case 5:
            if (!hasTarget) {
                break;
            }
            if (!gone) {
                marker->m_vPos = PosOf(&m_aChrWork[t]);
                // Added to the target's own height, so the marker rises with it. The strips below
                // are set to a height of their own instead.
                marker->m_vPos.y += 0.1f + static_cast<float>(n) * 0.001f;
                break;
            }
            {
                const uint8_t* record = GetPendingRecord(actor);
                // The marker outlives its target just for a knockout, during a cast whose record
                // has flag 0x40. A target that has merely vanished does not qualify. A kept marker
                // stays at its last position.
                const bool keep = actor->m_wPrevAlgo == kAlgoCast &&
                                  (m_aChrWork[t].Conditions() & kCondKO) != 0 &&
                                  record != nullptr && (ReadLE16(record + 2) & kKeepOnKO) != 0;
                if (!keep) {
                    m_pEffectMngr->KillEffect(&actor->m_pAreaMarker);
                }
            }
            break;
        case 3:
        case 17:
            if (!hasTarget) {
                break;
            }
            if (gone) {
                m_pEffectMngr->KillEffect(&actor->m_pAreaMarker);
                break;
            }
            marker->m_vPos = PosOf(actor);
            marker->m_vPos.y = 0.1f;
            // Position and direction follow both units, but the length does not: the scale is left
            // alone.
            marker->m_vRot.x =
                YawToward(PosOf(actor), PosOf(&m_aChrWork[t]).x, PosOf(&m_aChrWork[t]).z);
            break;
        case 12:
            // Aimed at the chosen cell, so this kind needs no target and follows the actor alone.
            marker->m_vPos = PosOf(actor);
            marker->m_vPos.y = 0.1f + static_cast<float>(n) * 0.001f;
            marker->m_vRot.x =
                YawToward(PosOf(actor), actor->m_anTargetCell[0], actor->m_anTargetCell[1]);
            break;
        default:
            break;
        }
    }
}

// Draws rings around the current actor or the chain members, depending on the kind of action. Old
// rings are killed slot by slot before new ones are put, as each slot holds a single pointer.
void CBattle::ShowRangeRings()
{
    if (m_nCurrentActor < 0 || m_nCurrentActor >= kActors) {
        return;
    }
    BtChrWork* actor = &m_aChrWork[m_nCurrentActor];
    if (actor->m_pBody == nullptr) {
        return;
    }
    // d is the diameter, so callers pass twice the range.
    auto ring = [this](int i, const BtChrWork* unit, float d) {
        CVector pos = PosOf(unit);
        pos.y += 0.11f;
        const CVector rotation(0.0f, 0.0f, 0.0f);
        const CVector scale(d, 1.0f, d);
        m_pEffectMngr->PutEffect0(&m_apRangeRing[i], nullptr, nullptr, &pos, nullptr, nullptr,
                                  &rotation, &scale, nullptr, m_pEffectMngr->m_apSystem[kRing],
                                  nullptr, 0, 0, 0, 0.0f, 0);
    };
    switch (actor->m_wActKind) {
    case 0:
    case 3:
    case 5: {
        KillRangeRings(0);
        const float d = GetActionRange(actor, true);
        ring(0, actor, 2.0f * d);
        break;
    }
    case 10: {
        // Worked out once from the current actor: all members of the chain get a ring of the same
        // size, unlike in case 9, where each has its own range.
        const float d = 2.0f * GetActionRange(actor, false);
        for (int i = 0; i < 4; ++i) {
            KillRangeRings(i);
            if (IsChainMember(i) && m_aChrWork[i].m_pBody != nullptr) {
                ring(i, &m_aChrWork[i], d);
            }
        }
        break;
    }
    case 9: {
        const uint8_t* record = GetPendingRecord(actor);
        // Leaves before any slot is touched, so rings already shown stay as they are.
        if (record != nullptr && static_cast<int16_t>(ReadLE16(record + 8)) == 100) {
            break;
        }
        for (int i = 0; i < 4; ++i) {
            KillRangeRings(i);
            if (!IsChainMember(i) || m_aChrWork[i].m_pBody == nullptr) {
                continue;
            }
            const float d = GetActionRange(&m_aChrWork[i], true);
            // An exact comparison of floats, which holds only if GetActionRange returns this very
            // root, about 24.04. It ends the loop: rings of earlier members remain, and later
            // slots are not visited.
            if (d == std::sqrt(578.0f)) {
                break;
            }
            ring(i, &m_aChrWork[i], 2.0f * d);
        }
        break;
    }
    default:
        break;
    }
}

// -1 clears every slot, 0 to 15 clears one, and other numbers do nothing.
void CBattle::KillRangeRings(int32_t n)
{
    if (n == -1) {
        for (CBattleEffect*& ring : m_apRangeRing) {
            m_pEffectMngr->KillEffect(&ring);
        }
    } else if (n >= 0 && n < kRings) {
        m_pEffectMngr->KillEffect(&m_apRangeRing[n]);
    }
}

void CBattle::HideAreaMarkers()
{
    for (int n = 0; n < kGridUnits; ++n) {
        HideAreaMarker(n);
    }
}

void CBattle::HideAreaMarker(int32_t n)
{
    if (n < 0 || n >= kActors) {
        return;
    }
    CBattleEffect* marker = m_aChrWork[n].m_pAreaMarker;
    if (marker != nullptr) {
        // The effect lives on and the actor keeps its pointer, so UpdateAreaMarkers still moves it
        // while hidden. SetAreaMarker does not clear the bit on a live marker; a fresh call puts a
        // new one.
        marker->m_wFlags |= CBattleEffect::kHidden;
    }
}

// Null stands for all units and is resolved by one call for each of them.
void CBattle::HideChrEffects(BtChrWork* actor)
{
    if (actor == nullptr) {
        for (int n = 0; n < kGridUnits; ++n) {
            HideChrEffects(&m_aChrWork[n]);
        }
        return;
    }
    for (int i = 0; i < 16; ++i) {
        CBattleEffect* work = actor->m_apAttached[i];
        if (work == nullptr) {
            continue;
        }
        // The first two slots are hidden whatever their definition says. The others need the flag
        // in their definition, and one without a definition stays visible.
        if (i < 2 ||
            (work->m_pDef != nullptr && (work->m_pDef->m_wFlags & kAttachedHidesToo) != 0)) {
            work->m_wFlags |= CBattleEffect::kHidden;
        }
    }
}

void CBattle::ShowChrEffects(BtChrWork* actor)
{
    if (actor == nullptr) {
        for (int n = 0; n < kGridUnits; ++n) {
            ShowChrEffects(&m_aChrWork[n]);
        }
        return;
    }
    // Not the exact reverse of hiding: the bit is cleared in every slot, so an effect that was
    // hidden for another reason becomes visible too.
    for (CBattleEffect* work : actor->m_apAttached) {
        if (work != nullptr) {
            work->m_wFlags &= static_cast<uint16_t>(~CBattleEffect::kHidden);
        }
    }
}
