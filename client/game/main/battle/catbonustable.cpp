/*
 * Keeps one bonus kind for each upcoming turn position and animates the matching icons along the
 * AT bar. Reset empties the eight slots and takes the battle pointer that the picks and Draw
 * depend on, so it has to run before Fill. Advance then shifts positions and starts tweens, while
 * Update runs those tweens and frees a slot once its closing flip ends. A slot's array index says
 * nothing about its turn; only its stored position does. An outgoing icon keeps its slot and
 * position 0 until freed, so lookups of the head must allow for two entries there.
 */
#include "game/main/battle/catbonustable.h"

#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"
#include "game/main/debug/dbg_btl_flags.h"
#include "host/system/crt_rand.h"

namespace {

constexpr float kFlipMs = 500.0f;
constexpr float kFollowMs = 300.0f;
constexpr int32_t kIconDx = 31; // from the bar slot's point to the bonus icon's
constexpr int32_t kIconDy = 10;
constexpr int kEnterSlot = 6;
constexpr uint8_t kEncounterSurprise = 4;
constexpr float kTexel = 1.0f / 256.0f;
constexpr int kTexBattle = 0;  // "battle.itp"
constexpr int kTexBattle2 = 1; // "battle2.itp"

int32_t BarX(int slot)
{
    return CActTurnWindow::sm_anSlotPos[slot][0] + kIconDx;
}

int32_t BarY(int slot)
{
    return CActTurnWindow::sm_anSlotPos[slot][1] + kIconDy;
}

// The head bonus's label in "battle2.itp": an optional plate and symbol
// (kinds 1-6), then the 80 x 16 text at (dx, dy) from the icon's point.
struct stBonusLabel {
    bool text;
    bool plate;
    float plateTop;
    uint32_t colour;
    float symbolU;
    int32_t dx;
    int32_t dy;
    float textTop;
};

// Indexed directly by bonus kind, so row order must follow the kind numbers. Rows 0, 13 and 15
// have neither text nor plate.
constexpr stBonusLabel kLabels[CAtBonusTable::kKinds] = {
    {false, false, 0.0f, 0, 0.0f, 0, 0, 0.0f},
    {true, true, 0.125f, 0xFFFFB030u, 0.6875f, -8, -2, 0.0625f},
    {true, true, 0.0f, 0xFFFFB030u, 0.6875f, -8, -2, 0.0625f},
    {true, true, 0.125f, 0xFFD0D0FFu, 0.6875f, -8, -2, 0.125f},
    {true, true, 0.0f, 0xFFD0D0FFu, 0.6875f, -8, -2, 0.125f},
    {true, true, 0.125f, 0xFF80FF80u, 0.625f, -8, -2, 0.1875f},
    {true, true, 0.0f, 0xFF80FF80u, 0.625f, -8, -2, 0.1875f},
    {true, false, 0.0f, 0, 0.0f, -12, -8, 0.4375f},
    {true, false, 0.0f, 0, 0.0f, -8, -8, 0.25f},
    {true, false, 0.0f, 0, 0.0f, -10, -8, 0.375f},
    {true, false, 0.0f, 0, 0.0f, -16, -8, 0.3125f},
    {true, false, 0.0f, 0, 0.0f, -14, -8, 0.5625f},
    {true, false, 0.0f, 0, 0.0f, -24, -8, 0.5f},
    {false, false, 0.0f, 0, 0.0f, 0, 0, 0.0f},
    {true, false, 0.0f, 0, 0.0f, 0, -8, 0.625f},
    {false, false, 0.0f, 0, 0.0f, 0, 0, 0.0f},
};

} // namespace

// --- stAtBonusSlot -------------------------------------------------------------------------------

void stAtBonusSlot::Clear()
{
    m_bActive = 0;
    m_bAnimating = 0;
    m_bLeaving = 0;
    m_byKind = 0;
    // 255 matches no turn position, so a freed slot cannot be found as the head.
    m_byPosition = kNoPosition;
}

void stAtBonusSlot::Show()
{
    m_bAnimating = 1;
    m_Sprite.SetScale(0.0f, 1.0f);
    m_Sprite.ScaleTo(1.0f, 1.0f, kFlipMs, 0);
}

void stAtBonusSlot::Hide()
{
    m_bAnimating = 1;
    m_bLeaving = 1;
    // The slot stays active and keeps its position during this tween; Update clears it afterwards.
    m_Sprite.ScaleTo(0.0f, 0.0f, kFlipMs, 0);
}

void stAtBonusSlot::Follow()
{
    // The position indexes the bar's point table, so free slots (255) and positions past the bar's
    // icons must stop here.
    if (m_bActive == 0 || m_byPosition >= CActTurnWindow::kIcons) {
        return;
    }
    m_bAnimating = 1;
    m_Sprite.MoveTo(static_cast<float>(BarX(m_byPosition)), static_cast<float>(BarY(m_byPosition)),
                    kFollowMs, 0);
}

void stAtBonusSlot::Update(float dt)
{
    if (m_bActive == 0 || m_bAnimating == 0) {
        return;
    }
    m_Sprite.Update(dt);
    // Flip and slide can overlap, so the slot settles only when no tween is left. For a leaving
    // icon the 500 ms flip outlasts the 300 ms slide.
    if (m_Sprite.IsAnimating(CAnimeSprite::kAnyTween) == 0) {
        m_bAnimating = 0;
        if (m_bLeaving != 0) {
            Clear();
        }
    }
}

// --- CAtBonusTable -------------------------------------------------------------------------------

void CAtBonusTable::Reset(uint8_t enabled, int32_t battleKind)
{
    (void)battleKind;
    m_bDisabled = enabled == 0 ? 1 : 0;
    m_bFilled = 0;
    m_pBattle = g_pGlobal != nullptr ? g_pGlobal->m_pBattle : nullptr;
    for (stAtBonusSlot& slot : m_aSlot) {
        slot.Clear();
    }
}

void CAtBonusTable::Fill()
{
    if (m_bDisabled != 0) {
        return;
    }
    m_bFilled = 1;
    for (int i = 0; i < kSlots; ++i) {
        SetSlot(i, 0);
    }
}

// With no free slot the request is dropped silently and no kind is drawn.
void CAtBonusTable::SetSlot(int position, int entering)
{
    for (stAtBonusSlot& slot : m_aSlot) {
        if (slot.m_bActive != 0) {
            continue;
        }
        slot.m_byKind = PickBonusKind(position);
        slot.m_byPosition = static_cast<uint8_t>(position);
        slot.m_bActive = 1;
        // Kinds from 1 on sit side by side in 16-texel cells: kind 8 gives u = 7 * 16 / 256 =
        // 0.4375. Kind 0 would give a negative u, but Draw skips it.
        const float u = static_cast<float>((slot.m_byKind - 1) * 16) * kTexel;
        slot.m_Sprite.Set(-8, -8, 8, 8, u, 144.0f * kTexel, u + 16.0f * kTexel, 160.0f * kTexel,
                          0xFFFFFFFFu, 0);
        const int at = entering != 0 ? kEnterSlot : position;
        slot.m_Sprite.SetPos(static_cast<int16_t>(BarX(at)), static_cast<int16_t>(BarY(at)));
        slot.Show();
        return;
    }
}

// Tests run in priority order and the first hit wins: debug chain, counter-driven chain, debug
// preset, opening critical, then the set-up row's weights. Moving a test changes the odds of all
// those after it.
uint8_t CAtBonusTable::PickBonusKind(int position)
{
    CGlobal* g = g_pGlobal;
    const CBattle* battle = m_pBattle;
    if (g == nullptr || battle == nullptr) {
        return kNone;
    }
    if (g->m_Debug.TestBattleFlag(kDbgInstantChain) && CrtRand() % 100 < 30) {
        return kChain;
    }
    if (battle->IsTutorialBattle()) {
        // A zero counter closes both chain routes below; the debug switch and the weights can
        // still give one.
        g->m_wAtChainCounter = 0;
    }
    int occupied = 0;
    for (int i = 0; i < 6; ++i) {
        occupied += battle->m_aChrWork[i].IsEmptySlot() ? 0 : 1;
    }
    const bool surprise = battle->m_nAdvantageKind == kEncounterSurprise;
    if (occupied > 1) {
        // Zeroing the counter limits this to one forced chain: later picks in the same Fill see 0
        // and fail both counter tests.
        if (g->m_wAtChainCounter >= 100) {
            g->m_wAtChainCounter = 0;
            return kChain;
        }
        // Positions 1 to `occupied` qualify, so four members allow 1-4 and never the head. The
        // roll comes first, so a random number is used up even when the other tests fail.
        if (CrtRand() % 100 < 30 && position > 0 && position < occupied + 1 &&
            g->m_wAtChainCounter != 0 && surprise) {
            g->m_wAtChainCounter = 0;
            return kChain;
        }
    }
    const uint8_t preset = g->m_Debug.m_byBonusPreset;
    // The upper bound keeps the kind inside the label table.
    if (preset != 0 && preset < kKinds && CrtRand() % 100 < 25) {
        return preset;
    }
    if (battle->m_byChainIndex == 0 && surprise && position < 5) {
        return kCritical;
    }
    const uint8_t* weights = battle->GetSetupBonusWeights();
    if (weights == nullptr) {
        return kNone;
    }
    int sum = 0;
    for (int k = 0; k < kKinds; ++k) {
        sum += weights[k];
    }
    // Also prevents a modulo by zero in the draw below.
    if (sum == 0) {
        return kNone;
    }
    // The draw and the running total keep their full width, so weights
    // summing above 255 still draw every kind by its share.
    const int r = CrtRand() % sum;
    int total = 0;
    for (int k = 0; k < kKinds; ++k) {
        // Each kind owns a half-open range as wide as its weight. With weights 60, 30, 10 and r =
        // 75, kind 0 covers 0-59 and kind 1 covers 60-89, so kind 1 is returned; a zero weight can
        // never match.
        if (total <= r && r < total + weights[k]) {
            return static_cast<uint8_t>(k);
        }
        total += weights[k];
    }
    return kNone;
}

void CAtBonusTable::Advance()
{
    if (m_bDisabled != 0) {
        return;
    }
    // Positions must drop before the new bonus is added, so that 6 is vacant. After Fill,
    // positions 1-7 become 0-6 and the old head still holds the eighth slot, so the first Advance
    // adds nothing; once that slot is freed, the next one fills 6.
    for (stAtBonusSlot& slot : m_aSlot) {
        if (slot.m_bActive == 0 || slot.m_byPosition == stAtBonusSlot::kNoPosition) {
            continue;
        }
        if (slot.m_byPosition > 0) {
            --slot.m_byPosition;
        } else {
            slot.Hide();
        }
    }
    SetSlot(kEnterSlot, 1);
    for (stAtBonusSlot& slot : m_aSlot) {
        slot.Follow();
    }
}

uint8_t CAtBonusTable::GetActiveBonus() const
{
    for (const stAtBonusSlot& slot : m_aSlot) {
        // The leaving test matters because the outgoing icon shares position 0 with its successor
        // during the flip.
        if (slot.m_bActive != 0 && slot.m_bLeaving == 0 && slot.m_byPosition == 0) {
            return slot.m_byKind;
        }
    }
    return kNone;
}

void CAtBonusTable::Update(float dt)
{
    for (stAtBonusSlot& slot : m_aSlot) {
        slot.Update(dt);
    }
}

bool CAtBonusTable::IsBusy() const
{
    for (const stAtBonusSlot& slot : m_aSlot) {
        if (slot.m_bAnimating != 0) {
            return true;
        }
    }
    return false;
}

// Checks neither the active nor the leaving flag; if two slots share a position, the lower array
// index is returned.
stAtBonusSlot* CAtBonusTable::FindByPosition(int position)
{
    for (stAtBonusSlot& slot : m_aSlot) {
        if (slot.m_byPosition == position) {
            return &slot;
        }
    }
    return nullptr;
}

void CAtBonusTable::Draw()
{
    if (m_bDisabled != 0 || m_bFilled == 0 || m_pBattle == nullptr) {
        return;
    }
    const int32_t tex = m_pBattle->m_anTexSlot[kTexBattle];
    const int32_t tex2 = m_pBattle->m_anTexSlot[kTexBattle2];
    stAtBonusSlot* head = FindByPosition(0);
    if (head != nullptr) {
        // Overrides the slide's x on every draw, so the head moves only vertically; the label
        // below reads the same sprite position and stays with it.
        head->m_Sprite.m_x = static_cast<int16_t>(BarX(0));
    }
    for (stAtBonusSlot& slot : m_aSlot) {
        if (slot.m_byKind != kNone) {
            slot.m_Sprite.Draw(tex);
        }
    }
    // Guards the label table index as well as skipping a head without a bonus.
    if (head == nullptr || head->m_byKind == kNone || head->m_byKind >= kKinds) {
        return;
    }
    const int32_t x = head->m_Sprite.m_x;
    const int32_t y = head->m_Sprite.m_y;
    CYr6Calc::DrawTexRect(tex, 0, y, 128, y + 16, 0.0f, 0.5f, 0.5f, 0.5625f, 0xFFFFFFFFu, 0, 0.0f);
    const stBonusLabel& label = kLabels[head->m_byKind];
    if (label.plate) {
        CYr6Calc::DrawTexRect(tex2, x - 8, y - 20, x + 68, y + 12, 0.375f, label.plateTop, 0.625f,
                              label.plateTop + 0.125f, label.colour, 0, 0.0f);
        CYr6Calc::DrawTexRect(tex2, x + 56, y - 14, x + 72, y + 2, label.symbolU, 0.0f,
                              label.symbolU + 0.0625f, 0.0625f, label.colour, 0, 0.0f);
    }
    if (label.text) {
        CYr6Calc::DrawTexRectWH(tex2, x + label.dx, y + label.dy, 80, 16, 0.0f, label.textTop,
                                0.3125f, label.textTop + 0.0625f, 0xFFFFFFFFu, 0, 0.0f);
    }
}
