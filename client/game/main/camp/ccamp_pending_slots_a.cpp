// The corvane slot menu as the arts page needs it: the slot order, the
// rows' enable bytes and the slot map reads. Its rows, its diagram over the
// corvane picture, its own help line and the shop's views are left out
// (logged once): the menu lists no row texts and draws only its frame and
// cursor.
#include <cstring>

#include "game/main/camp/ccampmenu.h"
#include "game/main/camp/ccorvanemenu.h"
#include "game/main/cglobal.h"
#include "system/debug_print.h"

namespace {

constexpr uint8_t kSlotOrder[CCorvaneMenu::kCharacters][CCorvaneMenu::kRows] = {
    {0, 2, 1, 6, 5, 4, 3}, {0, 4, 5, 6, 1, 2, 3}, {0, 3, 2, 1, 6, 5, 4}, {0, 4, 3, 2, 1, 6, 5},
    {0, 3, 4, 5, 6, 1, 2}, {0, 5, 4, 3, 2, 1, 6}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6},
    {0, 4, 3, 2, 1, 6, 5}, {0, 3, 4, 5, 6, 2, 1}, {0, 2, 1, 4, 5, 3, 6}, {0, 2, 1, 4, 5, 3, 6},
};
constexpr uint32_t kEnabled = 0xF0000000;

} // namespace

void CCorvaneMenu::OpenForCamp(CCampMenu& camp)
{
    static bool s_reported = false;
    DebugPrintOnce(s_reported, "CCorvaneMenu: the slot rows, the corvane diagram and the slot "
                               "help line are not built yet; the rows show no text\n");
    CGlobal& g = *camp.m_pGlobal;
    m_pGlobal = &g;
    m_pCamp = &camp;
    m_pParty = &camp;
    SetWindow(117, 48, 156, 82, 2, kRows, 0);
    if (m_ == nullptr) {
        return;
    }
    CWindowWork& w = *m_;
    w.m_Notify = {&CGlobal::NotifyHelp<&CGlobal::SetHelpWindowQuartzSlot>, &g};
    w.m_pdwValues = m_adwRowValue;
    w.m_pbEnable = m_abEnable;
    w.m_nLineCount = kRows;
    w.m_fFadeSpeed = 1.3f;
    w.m_dwSoundFlags = ~0x1u;
    w.m_wFlags |= kWorkValueGate;
    InitSlotOrder();
    Refresh();
    Open(1);
    g.AddWindow(this, 0, 1);
}

void CCorvaneMenu::InitSlotOrder()
{
    static_assert(sizeof(m_abSlotOrder) == sizeof(kSlotOrder));
    std::memcpy(m_abSlotOrder, kSlotOrder, sizeof(kSlotOrder));
}

uint8_t CCorvaneMenu::SlotOfRow(uint16_t chr, int32_t row) const
{
    if (chr >= kCharacters || row < 0 || row >= kRows) {
        static bool s_reported = false;
        if (!s_reported) {
            s_reported = true;
            DebugPrint("CCorvaneMenu: character %u row %d is outside the slot order; the centre "
                       "slot stands in\n",
                       chr, row);
        }
        return 0;
    }
    return m_abSlotOrder[chr][row];
}

void CCorvaneMenu::Refresh()
{
    const uint16_t chr = m_pParty != nullptr ? m_pParty->SelectedChrId() : CampPartyEntry::kEmpty;
    for (int i = 0; i < kRows; ++i) {
        const uint8_t slot = SlotOfRow(chr, i);
        // The help line reads the slot number from the row's value.
        m_adwRowValue[i] = kEnabled | slot;
        m_abEnable[i] = 0;
        if (chr < kCharacters) {
            const stQuartzSlot& s = g_pGlobal->m_SaveData.m_Quartz[chr][slot];
            m_abEnable[i] = s.m_wId != 0 || s.m_wLevel != 0 ? 1 : 0;
        }
    }
}

uint8_t CCampBase::GetQuartzSlotAt(int n) const
{
    return m_CorvaneMenu.SlotOfRow(SelectedChrId(), n);
}

uint8_t CCampBase::GetRowQuartzSlot() const
{
    return GetCursorQuartzSlot();
}
