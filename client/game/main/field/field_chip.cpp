/*
 * Works out how a field character is drawn: which sheet, which column of it, at what offset, and
 * where its projected shadow falls. The functions keep no state; their results follow from the
 * arguments and the constant id lists.
 */
#include "game/main/field/field_chip.h"

#include <cmath>
#include <cstddef>

#include "game/main/cglobal.h"

namespace field_chip {

namespace {

constexpr int kPartySlots = 8;
constexpr float kPartyStep = 0.025f;
constexpr float kChipSink = 0.005f;
constexpr float kProjectedHeightLimit = 1.25f;
constexpr float kProjectedLift = 0.1f;
constexpr uint16_t kFlagWalkAnime = 0x4000;
constexpr uint16_t kAnimeMoving = 1;
constexpr uint16_t kAnimeAttack = 2;

template <std::size_t N> bool Listed(const uint32_t (&list)[N], uint32_t id)
{
    // Bits above the low 20 are dropped, so 0x150090 matches 0x50090.
    const uint32_t key = id & kIdMask;
    for (uint32_t listed : list) {
        if (listed == key) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsHalfSizeChip(uint32_t id)
{
    return Listed(kHalfSizeChipIds, id);
}

bool IsRaisedChip(uint32_t id)
{
    return Listed(kRaisedChipIds, id);
}

int ChipColumn(float yaw, float cameraYaw)
{
    // Adding 360 keeps the value positive for small negative differences, 0.5 rounds to the
    // nearest 45 degrees, and 34 is 2 modulo 8. Yaw 90 with camera 0 gives 10 + 34 = 44, column 4.
    return (static_cast<int>((yaw - cameraYaw + 360.0f) / 45.0f + 0.5f) + 34) & 7;
}

stChipPlacement PlaceChip(const CMatrix& world, int index, const CVector& back, uint32_t id)
{
    stChipPlacement out{world, IsHalfSizeChip(id) ? 2 : 1};
    if (index >= 0 && index < kPartySlots) {
        const float behind = static_cast<float>(index) * kPartyStep;
        out.world.Translate(-back.x * behind, -back.y * behind, -back.z * behind);
    }
    if (IsRaisedChip(id)) {
        out.world.m[3][2] += kRaisedLift;
    }
    if (!OwnBaseline(id)) {
        out.world.m[3][2] -= kChipSink;
    }
    return out;
}

bool OwnBaseline(uint32_t id)
{
    // Unlike the lists, this compares the whole id with 0x850000, without the mask.
    return (id & 0xFF) == 2 || id == 0x850000;
}

CVector ProjectedShadowPosition(const CVector& position, CVector ground, float angle, float ratio)
{
    float height = position.z - ground.z;
    if (height > kProjectedHeightLimit) {
        height = kProjectedHeightLimit;
        ground.z = position.z - kProjectedHeightLimit;
    }
    // The height cap keeps the length above zero for a positive ratio: at 1.25 a ratio of 1 still
    // gives 0.09375, while 4/3 would give 0.
    const float length = (ratio - ratio * height * 0.75f) * 1.5f;
    return CVector(ground.x - std::sin(angle) * length, ground.y - std::cos(angle) * length,
                   ground.z + kProjectedLift);
}

stChipSprite SelectChipSprite(const ChrWork& chr, const ObjectWork* object, const CGlobal& global)
{
    if (chr.m_wAnime == kAnimeAttack) {
        // An attack slot out of range falls through to the standing set.
        const int slot = global.m_nAttackSlot;
        if (slot >= 0 && slot < CGlobal::kAttackSlots) {
            return {static_cast<uint32_t>(global.m_nAttackChrTex[slot]),
                    global.m_nAttackChrKind[slot]};
        }
    }
    bool moving = false;
    // A monster in this mode shows the moving set even at speed 0; others also need the walk flag
    // and some speed.
    if (chr.m_wAnime == kAnimeMoving && object != nullptr) {
        moving = ((chr.m_wFlags & kFlagWalkAnime) != 0 && object->m_fSpeed > 0.0f) ||
                 (object->m_wFlags & ObjectWork::kFlagMonster) != 0;
    }
    const int set = moving ? 1 : 0;
    return {chr.m_adwSpriteTex[set], chr.m_awSpriteKind[set]};
}

} // namespace field_chip
