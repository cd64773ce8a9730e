// The field's placed hit areas that scripts define and flag.
#include <algorithm>
#include <iterator>

#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

// Range check shared by the three setters: a refused number is logged with the caller's name and
// changes nothing.
bool IsHitArea(const char* call, int n)
{
    if (n >= 0 && n < CGlobal::kHitAreas) {
        return true;
    }
    DebugPrint("CGlobal::%s: hit area %d is not one of 0-%d; refused\n", call, n,
               CGlobal::kHitAreas - 1);
    return false;
}

} // namespace

void CGlobal::SetHitAreaBox(int n, int type, float p0, float p1, float p2, float p3, float p4,
                            float p5)
{
    if (!IsHitArea("SetHitAreaBox", n)) {
        return;
    }
    stHitArea& area = m_aHitArea[n];
    // A negative id marks a free slot, so the count rises only when a free slot is filled: setting
    // area 5 twice counts it once. Flags are left alone here, so bits set earlier survive a new
    // box.
    if (area.id < 0) {
        ++m_nHitAreaCount;
    }
    area.id = n;
    area.type = type;
    const float params[6] = {p0, p1, p2, p3, p4, p5};
    std::copy(std::begin(params), std::end(params), std::begin(area.params));
}

void CGlobal::SetHitAreaFlags(int n, uint8_t bits)
{
    if (IsHitArea("SetHitAreaFlags", n)) {
        m_aHitArea[n].flags |= bits;
    }
}

void CGlobal::ClearHitAreaFlags(int n, uint8_t bits)
{
    if (IsHitArea("ClearHitAreaFlags", n)) {
        m_aHitArea[n].flags &= static_cast<uint8_t>(~bits);
    }
}

void CGlobal::ClearHitAreas()
{
    // Type and parameters stay behind; id -1 alone frees the slot, and SetHitAreaBox overwrites
    // both.
    for (stHitArea& area : m_aHitArea) {
        area.id = -1;
        area.flags = 0;
    }
    m_nHitAreaCount = 0;
}
