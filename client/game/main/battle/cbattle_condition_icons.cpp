// The condition icons over the actors: one 16 x 16 icon per live condition
// in rows of eight, the last row centred, with the turns left as a small
// digit.
#include "game/main/battle/bt_condition_bits.h"
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "platform/cwindow.h"
#include "system/cyr6calc.h"

namespace {

constexpr uint16_t kFlagHidden = 0x8;
constexpr uint16_t kDispHidden = 0x10;
// Every condition but VANISH, CONDITION_GUARD and KO shows an icon.
constexpr uint32_t kShownConditions = 0x6FFF7FFF;
// Slots 0 to 31 are scanned, and the two arrays that gather the icons hold one entry per slot, so
// count can't overrun them.
constexpr int kShownSlots = 32;
constexpr int kRow = 8;
constexpr int32_t kIconSize = 16;
constexpr int32_t kRowStep = 20;
constexpr int32_t kAnchorLift = 48;
constexpr float kSheet = 256.0f;

} // namespace

// Gathers an actor's icons first and places them second, since centring the last row needs the
// final count. UpdateBodyScreenBoxes has to run before the loop, which takes the anchor from the
// boxes.
void CBattle::DrawConditionIcons()
{
    if (m_pGlobal == nullptr || IsSCraftPerformed() || (m_dwFlags & kFlagSCraft) != 0 ||
        m_bEffectSkip != 0) {
        return;
    }
    UpdateBodyScreenBoxes();
    const CWindow& window = m_pGlobal->m_Window;
    for (int n = 0; n < kGauges; ++n) {
        BtChrWork& work = m_aChrWork[n];
        const BtChrObj& body = m_aChrObj[n];
        if (work.IsEmptySlot() || (body.m_wFlags & kFlagHidden) != 0 ||
            (body.m_bDispFlags & kDispHidden) != 0) {
            continue;
        }
        const int32_t* box = body.m_anScreenRect;
        const auto ax =
            static_cast<int32_t>(static_cast<float>(box[0] + box[2]) * 0.5f * window.m_invScaleX);
        const int32_t ay =
            static_cast<int32_t>(static_cast<float>(box[1]) * window.m_invScaleY) - kAnchorLift;
        uint32_t alpha = body.m_dwColor >> 24;
        // Steps 12 and 15 keep just the top alpha bit: an opaque 255 becomes 128, and a body below
        // 128 gets alpha 0.
        if (m_nStep == 12 || m_nStep == 15) {
            alpha &= 0x80;
        }
        const uint32_t colour = alpha << 24 | 0x00FFFFFFu;

        const BtCondition* shown[kShownSlots];
        int32_t index[kShownSlots];
        int count = 0;
        for (int k = 0; k < kShownSlots; ++k) {
            const uint32_t bit = GetConditionBit(static_cast<uint32_t>(k));
            const BtCondition* slot =
                (bit & kShownConditions) != 0 ? FindCondition(&work, bit, 0) : nullptr;
            if (slot != nullptr) {
                shown[count] = slot;
                index[count] = k;
                ++count;
            }
        }
        if (count == 0) {
            continue;
        }
        // Full rows of eight above, the rest centred under them.
        int32_t full = (count - 1) / kRow;
        // Eleven icons give full = 1 and last = 2. The first eight go one row up at offsets -64 to
        // 48; then full drops to 0 and the remaining three, with r = 3, 2, 1, land at -24, -8 and
        // 8, which spans -24 to 24 around the anchor.
        const int32_t last = count - kRow * full - 1;
        int32_t i = 0;
        int32_t r = count;
        for (int k = 0; k < count; ++k) {
            if (i >= kRow) {
                --full;
                i = 0;
            }
            const int32_t offset = r > last + 1 ? kIconSize * i - 64 : 8 * last - kIconSize * r + 8;
            DrawConditionIcon(shown[k], index[k], ax + offset, ay - kRowStep * full, colour,
                              kIconSize, kIconSize);
            ++i;
            --r;
        }
    }
}

void CBattle::DrawConditionIcon(const BtCondition* slot, int32_t index, int32_t x, int32_t y,
                                uint32_t colour, int32_t width, int32_t height)
{
    float u = 0.0f;
    float v = 0.0f;
    // Indexes outside 0-33 take the empty cell (0, 0).
    GetConditionIconCell(slot, index, &u, &v);
    CYr6Calc::DrawTexRectWH(m_anTexSlot[0], x, y, width, height, u / kSheet, v / kSheet,
                            (u + kIconSize) / kSheet, (v + kIconSize) / kSheet, colour, 0, 0.0f);
    // The digit is a single character, so 0 and counts above 9, such as the 9999 of a permanent
    // condition, show the icon alone.
    if (slot == nullptr || slot->m_dwTurns < 1 || slot->m_dwTurns > 9 || m_pGlobal == nullptr) {
        return;
    }
    const auto turns = static_cast<float>(slot->m_dwTurns);
    // Digit cells are 8 texels wide in a row: 3 turns take u from 200 to 208. The digit ends 20
    // units below the icon's top, which is exactly kRowStep, so it stops where the next row
    // starts.
    CYr6Calc::DrawTexRectWH(m_pGlobal->m_nTexIcon, x + 9, y + 12, 8, 8,
                            (176.0f + 8.0f * turns) / kSheet, 0.953125f,
                            (184.0f + 8.0f * turns) / kSheet, 0.984375f, colour, 0, 0.0f);
}
