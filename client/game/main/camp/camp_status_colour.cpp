/*
 * Tints a status colour by ANDing it with a mask, so a mask can only remove colour bits, never add
 * them.
 */
#include "game/main/camp/camp_status_colour.h"

#include "game/main/cglobal.h"

namespace {

constexpr uint32_t kFullMask = 0xFFFFE35D;
constexpr uint32_t kLowMask = 0xFFFF4444;
constexpr uint32_t kCpFullMask = 0xFFFF7E04;
constexpr double kLowShare = 0.2;
constexpr uint32_t kCpFull = 100;

// The mask of a value against its maximum: full first, then low.
uint32_t GaugeMask(uint32_t value, uint32_t max)
{
    // Tested first, so 0 of 0 counts as full and not as low.
    if (value == max) {
        return kFullMask;
    }
    // With a maximum of 250, 50 is low and 51 is not.
    if (static_cast<double>(value) <= static_cast<double>(max) * kLowShare) {
        return kLowMask;
    }
    return 0xFFFFFFFF;
}

} // namespace

uint32_t CampStatusColour(int32_t kind, int32_t chrId, uint32_t colour)
{
    const PartyParameter& p = *g_pGlobal->m_SaveData.GetPartyParameter(chrId);
    switch (kind) {
    case kCampStatusHp:
        return colour & GaugeMask(p.m_dwHP, p.m_dwMaxHP);
    case kCampStatusEp:
        return colour & GaugeMask(p.m_wEP, p.m_wMaxEP);
    case kCampStatusCp:
        // CP is judged against a fixed 100, not against the member's maximum.
        if (p.m_wCP >= kCpFull) {
            return colour & kCpFullMask;
        }
        return p.m_wCP == 0 ? colour & kLowMask : colour;
    default:
        return colour;
    }
}
