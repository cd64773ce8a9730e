#include "game/main/battle/cbattle.h"

namespace {

// The grid file starts with a 4-byte header; cell (x, z) follows row by row.
constexpr int kGridHeader = 4;

} // namespace

uint8_t CBattle::GetBlockedCell(int32_t x, int32_t z) const
{
    if (x < 0 || x >= kGridCells || z < 0 || z >= kGridCells) {
        return 1;
    }
    return m_abGridFile[kGridHeader + kGridCells * z + x];
}
