#include "game/main/field/field_chip.h"

#include <cstddef>

namespace field_chip {

namespace {

template <std::size_t N>
bool Listed(const uint32_t (&list)[N], uint32_t id)
{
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
    return (static_cast<int>((yaw - cameraYaw + 360.0f) / 45.0f + 0.5f) + 34) & 7;
}

} // namespace field_chip
