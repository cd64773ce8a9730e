// Field characters' steps: the step length, the move along a heading with
// its free neighbours, the wall and character tests, the sprite animation
// and the walk or run choice, and the jump and fall curve.
#include <cmath>

#include "game/main/cglobal.h"
#include "game/scenario/monster_def.h"
#include "system/cyr6calc.h"
#include "system/sintable.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kCandidateTurn = 0.3141594f; // 18 degrees
// Nine headings in all, tried nearest first: straight on, then 18, 36, 54 and 72 degrees to either
// side.
constexpr int kCandidateTurns = 4;           // each way
constexpr float kStepHeight = 0.76f;
constexpr float kBlockXY = 0.6f;
constexpr float kBlockZ = 1.2f;
// The square of kBlockXY; the two have to change together.
constexpr float kBlockSq = 0.36f;
constexpr uint32_t kModeEvent = 0x80;
constexpr float kWalkCycleLength = 80.0f;
// An entry lasts ten units of the 80-unit cycle.
constexpr int kWalkCycle[8] = {0, 1, 2, 1, 0, 3, 4, 3};

} // namespace

// Speed is distance per 10 ms and m_fStep is in milliseconds: a speed of 0.02 over a 16 ms frame
// gives a step of 0.032.
float CGlobal::GetMoveStep(const ObjectWork* object) const
{
    return object->m_fSpeed * m_Clock.m_fStep / 10.0f;
}

// Takes the first free candidate and writes x and y; z is left as it was. A result of 1 does not
// prove that the character moved, because event mode also answers 1 when every candidate was
// blocked.
int CGlobal::MoveChrForward(ObjectWork* object, int flag)
{
    ChrWork* chr = object->m_pChrWork;
    if (flag != 0 || chr == nullptr) {
        return 0;
    }
    const float step = GetMoveStep(object);
    const float heading = object->m_fMoveYaw * kDegToRad;
    int moved = 0;
    for (int k = 0; k <= 2 * kCandidateTurns && moved == 0; ++k) {
        // The integer division gives the size of the turn and the parity of k its side: k = 0, 1,
        // 2, 3, 4 stands for 0, +18, -18, +36, -36 degrees.
        const float turn = static_cast<float>((k + 1) / 2) * kCandidateTurn;
        const int i = AngleTableIndex(k % 2 == 1 ? heading + turn : heading - turn);
        const float x = chr->m_afPos[0] + step * SinTable[i];
        const float y = chr->m_afPos[1] + step * CosTable[i];
        const float z = chr->m_afPos[2];
        // All three tests answer nonzero for a free spot. TestObjectHit comes last because it has
        // side effects, such as opening a door, which a spot already refused by a wall or a
        // character must not set off.
        if (TestWallHit(chr, x, y, z, 0) != 0 && TestChrHit(chr, x, y, z) != 0 &&
            TestObjectHit(chr, x, y, z) != 0) {
            chr->m_afPos[0] = x;
            chr->m_afPos[1] = y;
            moved = 1;
        }
    }
    return moved != 0 || m_SaveData.TestMode(kModeEvent) != 0 ? 1 : 0;
}

// Returns 1 when the way is free and 0 when it is blocked. The whole path from the present
// position is swept, so a long step cannot jump over a thin wall.
int CGlobal::TestWallHit(const ChrWork* chr, float x, float y, float z, int)
{
    if ((chr->m_wFlags & ChrWork::kFlagNoCollision) != 0 || m_Map.m_nHitMesh <= 0) {
        return 1;
    }
    const float r = chr->m_fRadius;
    // With the centre at z + r + 0.76, the lowest point of the capsule is 0.76 above the feet, and
    // anything lower does not stop the step.
    const CVector from(chr->m_afPos[0], chr->m_afPos[1], chr->m_afPos[2] + r + kStepHeight);
    const CVector to(x, y, z + r + kStepHeight);
    if (QueryCapsuleMeshes(m_Map.m_apHitMesh, m_Map.m_nHitMesh, from, to, r) != 0 ||
        QueryScriptWalls(from, to, r) != 0) {
        return 0;
    }
    return 1;
}

// Returns 1 for a free spot, 0 for a taken one. The party side passes through its own members and
// monsters, and monsters pass through the party side, but two monsters block each other.
int CGlobal::TestChrHit(const ChrWork* chr, float x, float y, float z)
{
    const uint16_t flags = chr->m_wFlags;
    const bool partySide = (flags & ChrWork::kFlagPartySide) != 0;
    if ((flags & ChrWork::kFlagNoCollision) != 0 ||
        (partySide && m_SaveData.TestMode(kModeEvent) != 0)) {
        return 1;
    }
    // Character i and object work i belong together, so the index is checked against the object
    // count before its flags are read.
    const auto isMonster = [this](int index) {
        return index >= 0 && index < m_SaveData.m_ObjectWorkNum &&
               (m_SaveData.m_ObjectWork[index].m_wFlags & ObjectWork::kFlagMonster) != 0;
    };
    const bool monster = isMonster(chr->m_nIndex);
    for (int i = 0; i < m_SaveData.m_ChrWorkNum; ++i) {
        const ChrWork& p = m_SaveData.m_ChrWork[i];
        if (&p == chr || (p.m_wFlags & (ChrWork::kFlagNoCollision | ChrWork::kFlagOff)) != 0) {
            continue;
        }
        const bool otherParty = (p.m_wFlags & ChrWork::kFlagPartySide) != 0;
        if ((partySide && (otherParty || isMonster(i))) || (monster && otherParty)) {
            continue;
        }
        const float dx = p.m_afPos[0] - x;
        const float dy = p.m_afPos[1] - y;
        const float dz = p.m_afPos[2] - z;
        // The axis limits reject distant characters cheaply and the circle decides: offsets of 0.5
        // and 0.4 pass the limits, but 0.41 is not below 0.36, so the spot is free.
        if (std::fabs(dx) < kBlockXY && std::fabs(dy) < kBlockXY && std::fabs(dz) < kBlockZ &&
            dx * dx + dy * dy < kBlockSq) {
            return 0;
        }
    }
    return 1;
}

void CGlobal::StepChrAnime(ChrWork* chr)
{
    if ((chr->m_wFlags & ChrWork::kFlagAnimeHeld) != 0) {
        return;
    }
    const float stepMs = m_Clock.m_fStep;
    // Characters from this index on are animated by the script's table; without an entry there,
    // the frame stays as it is.
    if (chr->m_nIndex >= m_Script.GetMonsterChrBase()) {
        MonsterAnimeEntry entry{};
        if (m_Script.GetMonsterAnimeEntry(chr->m_nIndex, chr->m_wAnime, &entry)) {
            chr->m_wFrame = StepMonsterAnime(entry, &chr->m_fFramePos, stepMs, chr->m_wFrame);
        }
        return;
    }
    chr->m_fFramePos += chr->m_fAnimeSpeed * stepMs * 0.1f;
    // Subtracting keeps the remainder, so a long frame does not upset the rhythm. At rate 1.3 a
    // cycle takes about 615 ms.
    while (chr->m_fFramePos >= kWalkCycleLength) {
        chr->m_fFramePos -= kWalkCycleLength;
    }
    chr->m_wFrame = static_cast<uint16_t>(GetWalkFrame(static_cast<int>(chr->m_fFramePos) / 10));
}

int CGlobal::GetWalkFrame(int cycle)
{
    return kWalkCycle[cycle & 7];
}

void CGlobal::SelectWalkAnime(ObjectWork* object)
{
    ChrWork* chr = object->m_pChrWork;
    if (chr == nullptr || (chr->m_wFlags & ChrWork::kFlagAnimeFixed) != 0) {
        return;
    }
    const float speed = object->m_fSpeed;
    int anime = 0;
    float rate = 1.1f;
    if (speed > 0.019f) {
        anime = (chr->m_wFlags & ChrWork::kFlagPartySide) != 0 ? 1 : 0;
        rate = 1.3f;
    } else if (speed > 0.01f) {
        rate = 1.2f;
    }
    // Setting the same animation again changes nothing, so repeated calls do not restart the
    // cycle; the rate is renewed regardless.
    SetChrAnime(chr, anime);
    chr->m_fAnimeSpeed = rate;
}

void CGlobal::SetChrAnime(ChrWork* chr, int anime)
{
    if (chr->m_wAnime == anime) {
        return;
    }
    chr->m_wAnime = static_cast<uint16_t>(anime);
    chr->m_fFramePos = 0.0f;
    chr->m_wFrame = 0;
}

void CGlobal::StartJump(ObjectWork* object)
{
    object->m_wFlags = static_cast<uint16_t>((object->m_wFlags & ~ObjectWork::kFlagLanded) |
                                             ObjectWork::kFlagInAir);
    const ChrWork* chr = object->m_pChrWork;
    // The height kept is that of the raised collision centre, not of the feet; GetFallHeight
    // measures its drop from here.
    object->m_fJumpStartHeight =
        chr != nullptr ? chr->m_afPos[2] + chr->m_fRadius + kStepHeight : 0.0f;
    object->m_dwJumpTimer = 0;
}

void CGlobal::EndJump(ObjectWork* object)
{
    object->m_wFlags = static_cast<uint16_t>((object->m_wFlags | ObjectWork::kFlagLanded) &
                                             ~ObjectWork::kFlagInAir);
}

// Each call advances the timer, so call it once per frame. The drop is 9.81 * (ms / 400)^2: about
// 2.45 after 200 ms and 9.81 after 400 ms.
float CGlobal::GetFallHeight(ObjectWork* object)
{
    // The cast drops the fraction of a millisecond: a step of 16.7 counts as 16.
    object->m_dwJumpTimer += static_cast<uint32_t>(m_Clock.m_fStep);
    const float x = static_cast<float>(object->m_dwJumpTimer) / 400.0f;
    return object->m_fJumpStartHeight - 9.81f * x * x;
}

float CGlobal::GetChrAngle(const ChrWork* a, const ChrWork* b)
{
    return CYr6Calc::AngleDeg2D(b->m_afPos[1] - a->m_afPos[1], b->m_afPos[0] - a->m_afPos[0]);
}

float CGlobal::GetChrDistance(const ChrWork* a, const ChrWork* b)
{
    return (b->Position() - a->Position()).Length();
}
