// Field characters' ground: standing on the map or on a placed object,
// stepping down small drops at once, falling along the jump curve, and
// the leader's talk target.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/main/cglobal.h"
#include "system/le_bytes.h"

namespace {

constexpr float kStepHeight = 0.76f;
constexpr float kFloor = -1000.0f;
constexpr uint32_t kGroundMask = 4;
constexpr float kMinRise = 0.01f;
constexpr int kStepMembers = 3;
constexpr uint16_t kNone = 255;
// Look points are returned as 128 plus their number, so 130 is look point 2 and lower values are
// character indices.
constexpr uint16_t kLookPointBase = 128;
constexpr int kLookPointBytes = 36;
constexpr uint16_t kNoScript = 0xFFFF;

float Sq(float v)
{
    return v * v;
}

} // namespace

// Finds the ground under a character and sets its height by snapping, stepping or falling. Returns
// 1 when the new place is refused and the position at entry is restored, otherwise 0, also when
// the character is exempt or no ground is found. The dash in RunFieldAttack relies on this result
// to undo its move.
int CGlobal::UpdateChrGround(ChrWork* chr, uint8_t snap, uint8_t force)
{
    const int index = chr->m_nIndex;
    if (index == 0) {
        if (CWindow* window = CWindow::Device(); window != nullptr) {
            window->m_cacheckcount = 0;
            window->m_cacheckbox = 0;
            window->m_cacheckplane = 0;
            window->m_cacheckpoly = 0;
        }
    }
    const float kept[4] = {chr->m_afPos[0], chr->m_afPos[1], chr->m_afPos[2], chr->m_afPos[3]};
    const bool riding =
        index >= 0 && index < CScript::kAttachSlots && m_Script.m_apAttachNode[index] != nullptr;
    if ((chr->m_wFlags & (ChrWork::kFlagOff | ChrWork::kFlagNoGround)) != 0 || riding ||
        m_Debug.m_bNoGround != 0 || index < 0 || index >= m_SaveData.m_ObjectWorkNum) {
        return 0;
    }
    ObjectWork* object = &m_SaveData.m_ObjectWork[index];
    // The search starts a step above the feet, so ground up to 0.76 higher is climbed; snapping
    // looks 1 unit higher still.
    const CVector top(chr->m_afPos[0], chr->m_afPos[1],
                      chr->m_afPos[2] + (snap != 0 ? kStepHeight + 1.0f : kStepHeight));
    // Keeps the lower end below the upper one even for a character under the floor: feet at -1200
    // give a top of -1199.24 and a bottom of -1200.24.
    const CVector bottom(chr->m_afPos[0], chr->m_afPos[1], std::fmin(kFloor, top.z - 1.0f));
    chr->m_pStandNode = nullptr;

    CVector mapPoint;
    CollisionHit hit;
    const bool mapHit =
        m_Map.m_nHitMesh > 0 && QueryMeshes(m_Map.m_apHitMesh, m_Map.m_nHitMesh, kGroundMask,
                                            bottom, top, &mapPoint, 0, &hit) != 0;
    CVector objectPoint;
    const bool objectHit = QueryObjectGround(chr, top, bottom, &objectPoint) != 0;
    // With nothing below, the height stays as it is and any fall ends, so the character does not
    // drop through a gap in the map.
    if (!mapHit && !objectHit) {
        EndJump(object);
        return 0;
    }
    float ground = mapHit ? mapPoint.z : objectPoint.z;
    if (mapHit && objectHit && objectPoint.z > ground) {
        ground = objectPoint.z;
    }
    if (mapHit && index < kStepMembers && hit.node != nullptr) {
        m_StepEffect.SetMaterial(index, hit.node->m_group);
    }
    if (snap != 0) {
        chr->m_afPos[2] = ground;
        return 0;
    }

    // Heights from here on are the feet raised by radius and step height, the same measure
    // GetFallHeight is compared in; line by line the offset cancels out again in feet.
    const float r = chr->m_fRadius;
    const float h = chr->m_afPos[2] + r + kStepHeight;
    const float rest = ground + r + kStepHeight;
    float z = rest;
    // A fall goes on along its curve until it reaches the ground, also
    // once the feet are less than a step above it.
    const bool inAir = (object->m_wFlags & ObjectWork::kFlagInAir) != 0;
    // The offsets cancel, so a fall begins when the feet are at least 0.76 above the ground. Over
    // ground at 10, feet at 10.5 are set down at once, while feet at 12 start a fall.
    if (h - ground >= r + 2.0f * kStepHeight || (inAir && h > rest)) {
        if (!inAir) {
            StartJump(object);
        }
        z = GetFallHeight(object);
        if (z <= rest) {
            z = rest;
            EndJump(object);
        }
    } else {
        EndJump(object);
    }
    const float feet = z - r - kStepHeight;
    // A change under 0.01 is not written, which spares the hit test on level ground; force runs
    // the test regardless.
    if (force == 0 && std::fabs(feet - chr->m_afPos[2]) < kMinRise) {
        return 0;
    }
    chr->m_afPos[2] = feet;
    // Despite the name, a nonzero result accepts the place here, and zero leads to the restore
    // below.
    if (TestChrHit(chr, chr->m_afPos[0], chr->m_afPos[1], chr->m_afPos[2]) != 0) {
        return 0;
    }
    std::memcpy(chr->m_afPos, kept, sizeof(kept));
    return 1;
}

// Drops a character onto the map's ground at or below its feet, ignoring placed objects. The
// search goes just 0.001 above the feet, so it does not climb. Feet below the floor are skipped,
// as the segment would be upside down.
void CGlobal::SnapChrToGround(ChrWork* chr)
{
    const int index = chr->m_nIndex;
    if (index >= 0 && index < m_SaveData.m_ObjectWorkNum &&
        (m_SaveData.m_ObjectWork[index].m_wFlags & ObjectWork::kFlagLanded) != 0) {
        return;
    }
    if (chr->m_afPos[2] + 0.001f < kFloor || m_Map.m_nHitMesh <= 0) {
        return;
    }
    const CVector start(chr->m_afPos[0], chr->m_afPos[1], kFloor);
    const CVector end(chr->m_afPos[0], chr->m_afPos[1], chr->m_afPos[2] + 0.001f);
    CVector point;
    if (QueryMeshes(m_Map.m_apHitMesh, m_Map.m_nHitMesh, kGroundMask, start, end, &point, 0,
                    nullptr) != 0) {
        chr->m_afPos[2] = point.z;
    }
}

// Raises a character that has sunk into the ground but does not lower one. With feet at 5 and
// radius 0.5 it searches from -15.5 to 6.5, and ground at 5.8 puts the feet at 5.85. Returns 1
// whenever ground was found, even if nothing moved.
int CGlobal::LiftChrOntoGround(ObjectWork* object)
{
    ChrWork* chr = object->m_pChrWork;
    if (chr == nullptr || (chr->m_wFlags & (ChrWork::kFlagOff | ChrWork::kFlagNoGround)) != 0) {
        return 0;
    }
    const float r = chr->m_fRadius;
    const CVector start(chr->m_afPos[0], chr->m_afPos[1], chr->m_afPos[2] - r - 20.0f);
    const CVector end(chr->m_afPos[0], chr->m_afPos[1], chr->m_afPos[2] + r + 1.0f);
    CVector point;
    const bool mapHit =
        m_Map.m_nHitMesh > 0 && QueryMeshes(m_Map.m_apHitMesh, m_Map.m_nHitMesh, kGroundMask, start,
                                            end, &point, 0, nullptr) != 0;
    if (mapHit && point.z > chr->m_afPos[2]) {
        chr->m_afPos[2] = point.z + 0.05f;
    }
    // Compares with the height the map test may just have raised, so the object counts only if it
    // is higher still. This query takes its upper end first, unlike QueryMeshes.
    const bool objectHit = QueryObjectGround(chr, end, start, &point) != 0;
    if (objectHit && point.z > chr->m_afPos[2]) {
        chr->m_afPos[2] = point.z + 0.05f;
    }
    return mapHit || objectHit ? 1 : 0;
}

// Returns the nearest character to talk to, a look point or 255 for none, and as a second result
// sets m_wAttackTarget, which RunFieldAttack aims at.
uint16_t CGlobal::FindTalkTarget()
{
    m_wAttackTarget = kNone;
    if (m_SaveData.m_ChrWorkNum <= 0) {
        return kNone;
    }
    const ChrWork& leader = m_SaveData.m_ChrWork[0];
    const CVector l = leader.Position();
    const int count = std::min(m_SaveData.m_ObjectWorkNum, m_SaveData.m_ChrWorkNum);
    uint16_t npc = kNone;
    float npcSq = 0.0f;
    float attackSq = 0.0f;
    bool monsterClose = false;
    for (int i = 0; i < count; ++i) {
        const ChrWork& c = m_SaveData.m_ChrWork[i];
        const ObjectWork& o = m_SaveData.m_ObjectWork[i];
        if (c.m_fTalkValue == 0.0f ||
            (c.m_wFlags & (ChrWork::kFlagOff | ChrWork::kFlagHidden)) != 0) {
            continue;
        }
        const bool isNpc = (o.m_wFlags & ObjectWork::kFlagNpc) != 0 &&
                           o.m_btTalkSlot != ObjectWork::kNone &&
                           o.m_btTalkFunc != ObjectWork::kNone;
        const bool isMonster = (o.m_wFlags & ObjectWork::kFlagMonster) != 0;
        if (!isNpc && !isMonster) {
            continue;
        }
        const CVector d = c.Position() - l;
        const float dSq = d.LengthSq();
        if (isNpc) {
            // Two radii of the leader plus one of the other: with 0.5 for both the reach is 1.5,
            // compared as squares (2.25) to avoid a root.
            if (dSq < Sq(2.0f * leader.m_fRadius + c.m_fRadius) && (npc == kNone || dSq < npcSq)) {
                npc = static_cast<uint16_t>(i);
                npcSq = dSq;
            }
            continue;
        }
        if (dSq >= 100.0f) {
            continue;
        }
        const float flat = std::sqrt(d.x * d.x + d.y * d.y);
        // The division makes this the cosine of the angle to the leader's direction, given a
        // direction of unit length; above 0.9 means within about 26 degrees to either side. The
        // first test avoids dividing by zero for a monster straight above or below.
        if (flat > 0.0f && (d.x * m_vLeaderDir.x + d.y * m_vLeaderDir.y) / flat > 0.9f &&
            (m_wAttackTarget == kNone || dSq < attackSq)) {
            m_wAttackTarget = static_cast<uint16_t>(i);
            attackSq = dSq;
        }
        if (dSq < 16.0f && std::fabs(d.z) < 2.0f) {
            monsterClose = true;
        }
    }
    // A monster within 4 units, at a height difference under 2, blocks talking whichever way the
    // leader faces. Returning after the loop keeps the attack target already chosen.
    if (monsterClose) {
        return kNone;
    }

    int look = -1;
    float lookSq = 0.0f;
    const uint8_t* points = m_Script.GetLookPoints();
    for (int n = 0; points != nullptr && n < m_Script.GetLookPointCount(); ++n) {
        const uint8_t* p = points + static_cast<size_t>(n) * kLookPointBytes;
        if ((ReadLE16(p + 28) & 1) != 0 || ReadLE16(p + 30) == kNoScript ||
            ReadLE16(p + 32) == kNoScript) {
            continue;
        }
        // The record stores its height second, so the values at offsets 4 and 8 change places.
        const CVector at(ReadLEThousandths(p), ReadLEThousandths(p + 8), ReadLEThousandths(p + 4));
        const float range = ReadLEThousandths(p + 12) + leader.m_fRadius;
        const float dSq = (at - l).LengthSq();
        if (dSq < range * range && (look < 0 || dSq < lookSq)) {
            look = n;
            lookSq = dSq;
        }
    }
    // The nearer of the two wins, and at equal distance the character is preferred.
    if (look >= 0 && (npc == kNone || lookSq < npcSq)) {
        return static_cast<uint16_t>(kLookPointBase + look);
    }
    return npc;
}
