/*
 * Prepares, places, steps and draws the battle's status panels, and tells whether a character has
 * an S-Break craft set in the save data. ResetStatusPanels unbinds the panels from their actors,
 * then LayoutStatusPanels binds them by slot to the actor work entries and gives them their screen
 * places. Updating and drawing pass over the whole panel array and leave it to each panel to
 * handle having no actor.
 */
#include "game/main/battle/cbattle.h"
#include "game/main/cglobal.h"

namespace {

constexpr uint16_t kPartySide = 0x4000;
constexpr int kLargePanels = 4;
constexpr int kSmallPanelLast = 5;
constexpr int16_t kLargeY = 208;
constexpr int16_t kLargeStep = 104;
constexpr int16_t kSmallX = 448;
constexpr int16_t kSmallY = 160;
constexpr int16_t kSmallStep = 32;

} // namespace

void CBattle::ResetStatusPanels()
{
    for (int slot = 0; slot < kPartySlots; ++slot) {
        CBtStatusPanel& panel = m_aPanel[slot];
        panel.Set(this, nullptr, slot, 0);
        // The S-Break mark: a 48 x 32 cell of "battle1.itp", centred on its
        // point like the panel's other sprites, so that it stays clear of
        // the numbers right of it.
        panel.m_Mark.Set(-24, -16, 24, 16, 0.0f, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu, 0);
    }
    m_nHighlightActor = -1;
}

void CBattle::LayoutStatusPanels()
{
    for (int slot = 0; slot < kLargePanels; ++slot) {
        BtChrWork* actor = &m_aChrWork[slot];
        // A slot not on the party side still gets a shown large panel, only with a null actor, so
        // its place in the row stays filled.
        m_aPanel[slot].Set(this, (actor->m_wFlags & kPartySide) != 0 ? actor : nullptr, slot,
                           CBtStatusPanel::kLarge | CBtStatusPanel::kShown);
        m_aPanel[slot].SetPos(static_cast<int16_t>(kLargeStep * slot), kLargeY);
    }
    int16_t y = kSmallY;
    for (int slot = kLargePanels; slot <= kSmallPanelLast; ++slot) {
        BtChrWork* actor = &m_aChrWork[slot];
        // y moves up only for a slot that is used: with slots 4 and 5 filled they sit at 160 and
        // 128, with slot 5 alone it takes 160.
        if ((actor->m_wFlags & kPartySide) == 0) {
            continue;
        }
        m_aPanel[slot].Set(this, actor, slot, CBtStatusPanel::kSmall | CBtStatusPanel::kShown);
        m_aPanel[slot].SetPos(kSmallX, y);
        y = static_cast<int16_t>(y - kSmallStep);
    }
    m_nHighlightActor = -1;
}

void CBattle::UpdateStatusPanels(float dt)
{
    for (CBtStatusPanel& panel : m_aPanel) {
        panel.Update(dt);
    }
}

void CBattle::DrawStatusPanels()
{
    for (CBtStatusPanel& panel : m_aPanel) {
        panel.Draw(*this);
    }
}

bool CBattle::IsSCraftSet(const BtChrWork* actor) const
{
    const CSSaveData* save = m_pSaveData;
    if (save == nullptr && m_pGlobal != nullptr) {
        save = &m_pGlobal->m_SaveData;
    }
    // The character number is checked before it indexes the craft table, where 0 means that no
    // craft is set.
    return save != nullptr && actor != nullptr && actor->m_wChrNo < CSSaveData::kCharacters &&
           save->m_SBreakCraft[actor->m_wChrNo] != 0;
}
