// The item page: the inventory list, the Use/Discard popup, the member who
// uses an item, and the field use of arts from the arts list.
#include <cstdio>

#include "game/main/camp/ccampmenu.h"
#include "game/main/cglobal.h"
#include "game/main/menu/message_text_code.h"
#include "system/debug_print.h"

namespace {

constexpr uint8_t kHelpSelect = 4;
constexpr uint8_t kKindKeyItem = 21;
constexpr int32_t kPopupColumns = 10;
constexpr uint8_t kPopupStyle = 2;
constexpr int kPopupUse = 0;
constexpr int kPopupDiscard = 1;
constexpr uint32_t kModeNoDiscard = 0x80000;
constexpr char kSelectItemUser[] = "Please select who will use the item.";
constexpr char kSelectArtsUser[] = "Select who will use arts.";
// Recipient kinds of arts that act on the whole party.
constexpr uint8_t kWholePartyKinds[] = {2, 5, 11, 13, 14, 15};

void ShowSelectHelp(CGlobal& g, const char* text)
{
    CInfoWindow& help = g.m_InfoWindow;
    help.SetHelpMode(kHelpSelect);
    help.SetFontSize(3, 0);
    help.SetText(text);
}

// A plain search of the table: kind 11 gives true, kind 3 gives false.
bool ActsOnWholeParty(uint8_t kind)
{
    for (const uint8_t k : kWholePartyKinds) {
        if (k == kind) {
            return true;
        }
    }
    return false;
}

} // namespace

void CCampMenu::OpenItemPage()
{
    m_ItemMenu.Setup(this);
    m_VyriteWindow.Open(*m_pGlobal);
}

void CCampMenu::CloseItemPage()
{
    m_ItemMenu.Close();
    m_VyriteWindow.Close();
}

// Runs the whole dialogue for one item before it returns: the popup and the member rows are modal
// loops. The item's data is copied first, so the flags tested after those loops are the ones the
// popup was built from.
void CCampMenu::UseOrDiscardItem(int32_t x, int32_t y, uint16_t id)
{
    CGlobal& g = *m_pGlobal;
    CItemProc& rules = g.m_ItemProc;
    ItemData item;
    rules.CopyItemData(&item, id);
    // Taken before anything can shrink the inventory. Each path that uses or removes the item then
    // calls BuildList and ClampAfterRemoval, in that order, so the cursor is held against the new
    // rows.
    m_ItemMenu.RememberCount();
    // Items of this type skip the popup: they are used at once with recipient 0.
    if (item.type == kKindKeyItem) {
        DebugPrint("CCampMenu::UseOrDiscardItem: item %u used\n", static_cast<unsigned>(id));
        rules.UseItem(id, 0);
        // A notebook may have used up items (cooking): the counts follow.
        m_ItemMenu.BuildList();
        m_ItemMenu.ClampAfterRemoval();
        return;
    }
    m_ItemPopup.m_pGlobal = &g;
    if (!m_ItemPopup.Setup(kPopupLines, kPopupStride, kPopupLines, &m_aPopupLine[0][0], nullptr,
                           m_abPopupEnable)) {
        m_ItemPopup.Release();
        return;
    }
    // Two conditions must hold: the item's own discard flag is set, and the save's mode bit
    // against discarding is clear.
    const bool discardable = (item.flags & CCampItemMenu::kFlagDiscard) != 0 &&
                             g.m_SaveData.TestMode2(kModeNoDiscard) == 0;
    // Both rows are added whatever the flags say, so row 0 stays Use and row 1 stays Discard; a
    // missing flag passes 0 instead of 1 for its row.
    m_ItemPopup.AddItem("  Use", 0, (item.flags & CCampItemMenu::kFlagUsable) != 0 ? 1 : 0);
    m_ItemPopup.AddItem("  Discard", 0, discardable ? 1 : 0);
    stWindowLayout layout;
    layout.x = x;
    layout.y = y;
    layout.visibleLines = kPopupLines;
    layout.columns = kPopupColumns;
    layout.lineCount = kPopupLines;
    layout.enable = m_abPopupEnable;
    m_ItemPopup.SetLayout(layout);
    m_ItemPopup.m_->m_bStyle = kPopupStyle;
    g.AddWindow(&m_ItemPopup, 0, 1);
    m_ItemPopup.Open(1);
    const int choice = g.RunMenuModal(&m_ItemPopup, 1, 0, 0, 0, 0, 0);
    g.RemoveWindow(&m_ItemPopup);
    // The choice is already in a local, so the popup can go before the member rows or the question
    // open. A result other than 0 or 1 passes both branches and leaves the item alone.
    m_ItemPopup.Release();
    if (choice == kPopupUse) {
        OpenChrSelect();
        // Stays 0 for an item with kFlagNoTarget, which skips the modal choice. OpenChrSelect has
        // run even then, so CloseChrSelect is needed on each way out.
        int recipient = 0;
        if ((item.flags & CCampItemMenu::kFlagNoTarget) == 0) {
            ShowSelectHelp(g, kSelectItemUser);
            m_ChrSelect.Open(1);
            const int row = g.RunMenuModal(&m_ChrSelect, 1, 0, 0, 0, 0, 0);
            // A row below 0 or past the filled entries uses nothing, and the cursor state is still
            // stored by CloseChrSelect. kEntries bounds the row as well as the current count.
            if (row < 0 || row >= m_nEntryCount || row >= kEntries) {
                CloseChrSelect();
                return;
            }
            recipient = GetChrIdAt(row);
        }
        DebugPrint("CCampMenu::UseOrDiscardItem: item %u used on %d\n", static_cast<unsigned>(id),
                   recipient);
        rules.UseItem(id, recipient);
        m_ItemMenu.BuildList();
        m_ItemMenu.ClampAfterRemoval();
        CloseChrSelect();
    } else if (choice == kPopupDiscard) {
        char question[64];
        std::snprintf(question, sizeof(question), "#5C%cDiscard this item?", kTextTypedOff);
        if (g.ConfirmYesNo(1, question, &CGlobal::DrawPlainBackdrop, -1, 0, 0) == 1) {
            rules.RemoveItem(id, 1);
            m_ItemMenu.BuildList();
            m_ItemMenu.ClampAfterRemoval();
        }
    }
}

// Lets the player pick a recipient and casts from the selected member. The status window is closed
// for the choice and opened again at the end, whether or not the arts were used, and the cursor is
// kept apart from the item page's.
void CCampMenu::UseArtsOnMember(uint16_t arts)
{
    CGlobal& g = *m_pGlobal;
    MagicData magic;
    g.m_ItemProc.CopyMagicData(&magic, arts);
    const uint8_t recipientKind = magic.battle4[1];
    ShowSelectHelp(g, kSelectArtsUser);
    m_StatusWindow.Close();
    m_ChrSelect.Setup(this);
    m_ChrSelect.Open(1);
    m_ChrSelect.SetCursorState(m_dwArtsUseCursor);
    m_ChrSelect.ClampCursor();
    const bool wholeParty = ActsOnWholeParty(recipientKind);
    // Set before the modal loop, so the rows know during the choice that the arts take in
    // everyone.
    m_ChrSelect.m_nWholeParty = wholeParty ? 1 : 0;
    const int row = g.RunMenuModal(&m_ChrSelect, 1, 0, 0, 0, 0, 0);
    if (row >= 0 && row < m_nEntryCount && row < kEntries) {
        // For whole-party arts the row merely confirms: kind 5 with row 2 passes kWholeParty,
        // while kind 3 with row 2 passes the id of the member in entry 2.
        const int recipient = wholeParty ? CItemProc::kWholeParty : GetChrIdAt(row);
        g.m_ItemProc.UseArts(arts, SelectedChrId(), recipient);
    }
    // Outside the test above, so the cursor is remembered after a cancelled choice too.
    m_dwArtsUseCursor = m_ChrSelect.GetCursorState();
    m_ChrSelect.Close();
    m_StatusWindow.m_pGlobal = &g;
    m_StatusWindow.Open(this, nullptr, CCampStatusWindow::kPlain);
}
